/*
 * Plays a server's approval requests into a recording client and checks which question screen
 * opens, what it says and which answers go back. A test usually calls Receive, which leaves the
 * request in the queue, then Poll, which gives the queue a turn to open a screen or to answer by
 * itself. Shown finds that screen, Answer clicks one of its buttons, and Answers decodes what the
 * client recorded as sent. Expiry and the queue's later turns are reached by passing milliseconds
 * to Frame.
 */
#include "client/screens/lobby/ApproveScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/protocol/ApprovalQueue.h"
#include "client/protocol/UserConfig.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/units/LocationPlayerList.h"
#include "core/Core.h"
#include "core/FormatText.h"
#include "core/util/file/MemoryFile.h"
#include "gui/RichText.h"
#include "demo/DemoScreens.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenFixture.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerLobbyRecords.h"
#include "peer/PeerPayload.h"
#include "support/TempFolder.h"

namespace {

const char kLobbyLayout[] = "tests/client/fixtures/cards/lobby.xml";
const char kRoomLayout[] = "tests/client/fixtures/cards/room.xml";

// The program's screen link over the demo's recording client, a queue,
// chat log and settings of the test's own; requests arrive as the server
// sends them (command 59) and the chat polling gives the queue its turns.
class Approvals : public ScreenTest {
protected:
    Approvals()
    {
        world.client.SetGuiLink(new ScreenGuiLink());
        // Off from the start, so a request is refused for an ignored name only in the test that
        // turns the flag on.
        config.GetSettings().flags[UserSettings::IgnoreRequest] = 0;
    }

    // The default time-out of 60000 ms outlasts the tests that are not about expiry. A failed
    // ASSERT here returns from this helper alone; the calling test runs on.
    void Receive(int32_t number, int32_t kind, const std::string& name = "Ann", int32_t timeout = 60000)
    {
        PeerApprovalRequest request;
        request.number = number;
        request.kind = kind;
        request.text = name;
        request.timeout = timeout;
        ASSERT_TRUE(world.client.Receive(59, PeerApprovalRequestCommand(request).payload));
    }
    // A screen polls the chat, as every screen with a chat panel does once a frame.
    void Poll() { world.chat.HasMessages(); }

    // Null when no approve screen is listed, so the result also serves as a yes or no. A non-null
    // result holds a reference to the screen for as long as the caller keeps it.
    IntrusivePtr<ApproveScreen> Shown() const
    {
        return IntrusivePtr<ApproveScreen>(
            dynamic_cast<ApproveScreen*>(screens->FindScreen(ApproveScreenName).Get()));
    }
    // Number and answer of each approval answer sent.
    std::vector<std::pair<int32_t, int32_t>> Answers() const
    {
        std::vector<std::pair<int32_t, int32_t>> answers;
        for (const RecordingGameClient::SentCommand& sent : world.client.GetSent()) {
            // Command 59 carries the request in and the answer out; whatever else the client sent
            // is skipped, and the answers stay in sending order.
            if (sent.id != 59)
                continue;
            PeerReader reader(sent.payload);
            int32_t number = 0;
            int32_t answer = 0;
            // The number comes first, then the answer; swapping the reads would swap the pairs
            // that the tests compare.
            EXPECT_TRUE(reader.Int(number) && reader.Int(answer));
            answers.push_back({number, answer});
        }
        return answers;
    }
    void Ignore(const std::string& name)
    {
        // The player is known by name alone, which is what a request carries in its text.
        IntrusivePtr<LocationPlayerList> ignored(new LocationPlayerList());
        IntrusivePtr<PlayerInfo> player(new PlayerInfo());
        player->name = name;
        ignored->Add(player);
        world.client.SetPlayerList(GameClient::Ignored, ignored);
    }
    // Clicks the button of the shown request and lets the screen go.
    void Answer(const char* button)
    {
        IntrusivePtr<ApproveScreen> shown = Shown();
        ASSERT_TRUE(shown);
        Click(shown->GetComponent(button));
        // Closing takes frames, so the screen gets forty of them before the caller asks Shown
        // again.
        Frames(40);
    }
    static std::string Local(const std::string& key) { return LanguageManager::Instance()->GetLocalText(key); }

    // Members are built in this order: folder has to stand before config, which takes its path
    // from it. The queue is handed to nobody; that it exists is enough for received requests to
    // land in it, as GetCount shows.
    DemoWorld world{input};
    ApprovalQueue queue;
    TempFolder folder;
    UserConfig config{folder.Path() + "/"};
};

// The newest request goes first: 9 and then 10 arrive, 10 is shown and accepted, and 9 follows
// with a refusal.
TEST_F(Approvals, OfTwoFriendInvitationsTheSecondShowsFirstAndEachButtonSendsItsTag)
{
    Receive(9, ApprovalRequest::FriendListInvite, "Ann");
    Receive(10, ApprovalRequest::FriendListInvite, "Bob");
    Poll();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->GetRequest()->number, 10);
    EXPECT_EQ(Shown()->GetComponent("messagetext")->GetCaption(),
              FormatText(Local("msg.friendlist_invite"), std::string("Bob")));
    // Polling while request 10 is on screen must leave 9 waiting, so the screen count stays at
    // one.
    Frame();
    Poll();
    EXPECT_EQ(screens->GetScreenCount(), 1) << "one approve screen at a time";
    Answer("yesbutton");
    EXPECT_FALSE(Shown());
    // The queue has just had a turn, so the clock moves on a second before the next poll is
    // expected to open something.
    Frame(1000);
    Poll();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->GetRequest()->number, 9);
    Answer("nobutton");
    EXPECT_EQ(Answers(), (std::vector<std::pair<int32_t, int32_t>>{{10, kAcceptAnswer}, {9, kRefuseAnswer}}));
    ASSERT_EQ(world.client.GetSent().size(), 2u);
    // Two 32-bit integers, low byte first: request number 9, then the answer 1, which is
    // kRefuseAnswer.
    EXPECT_EQ(world.client.GetSent()[1].payload, (std::vector<uint8_t>{9, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(queue.GetCount(), 0u);
}

// A clicked button's tag is sent as the answer, so the tags in the layout file have to agree with
// the constants in the code.
TEST_F(Approvals, TheLayoutsButtonTagsAreTheAnswersAndRefusalIsTheAutomaticOne)
{
    Receive(4, ApprovalRequest::ClanInvite);
    Poll();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->GetComponent("yesbutton")->GetTag(), kAcceptAnswer);
    EXPECT_EQ(Shown()->GetComponent("nobutton")->GetTag(), kRefuseAnswer);
    EXPECT_EQ(Shown()->GetComponent("cancelbutton")->GetTag(), kCancelAnswer);
}

// The request lives 2000 ms. Fifteen frames of 100 ms reach 1500 and nothing is sent; ten more
// reach 2500, past the limit, and one cancel goes out.
TEST_F(Approvals, AShownRequestThatExpiresIsCancelledOnce)
{
    Receive(3, ApprovalRequest::ClanLeaderChange, "Ann", 2000);
    Poll();
    ASSERT_TRUE(Shown());
    // The screen below polls the chat every frame, sweeping when it may.
    for (int frame = 0; frame < 15; ++frame) {
        Frame(100);
        Poll();
    }
    EXPECT_TRUE(Answers().empty());
    for (int frame = 0; frame < 10; ++frame) {
        Frame(100);
        Poll();
    }
    EXPECT_EQ(Answers(), (std::vector<std::pair<int32_t, int32_t>>{{3, kCancelAnswer}}));
    Frames(40);
    EXPECT_FALSE(Shown());
    // The frames in which the screen closes must not send a second answer for the same request.
    EXPECT_EQ(Answers().size(), 1u);
}

TEST_F(Approvals, AnIgnoredPlayersRequestIsRefusedUnseenOnlyWhenTheSettingSaysSo)
{
    Ignore("Orm");
    config.GetSettings().flags[UserSettings::IgnoreRequest] = 1;
    Receive(5, ApprovalRequest::FriendListInvite, "Orm");
    Poll();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Answers(), (std::vector<std::pair<int32_t, int32_t>>{{5, kRefuseAnswer}}));

    // Orm is still on the ignored list, so the flag is the one thing that lets request 6 through
    // to the screen.
    config.GetSettings().flags[UserSettings::IgnoreRequest] = 0;
    Receive(6, ApprovalRequest::FriendListInvite, "Orm");
    Frame(1000);
    Poll();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->GetRequest()->number, 6);
}

// The server gets a refusal although the player sees nothing, so a kind the client cannot word
// does not stay unanswered.
TEST_F(Approvals, AnUnknownKindIsRefusedAndLogged)
{
    Receive(12, 9);
    Poll();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Answers(), (std::vector<std::pair<int32_t, int32_t>>{{12, kRefuseAnswer}}));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Approval request 12 of unknown kind 9 refused"));
}

TEST_F(Approvals, NothingOpensWhileCommandsAreHeldBack)
{
    Receive(2, ApprovalRequest::FriendListInvite);
    world.client.SetDispatchPaused(true);
    Poll();
    EXPECT_FALSE(Shown());
    world.client.SetDispatchPaused(false);
    // No time passes between the two polls: a poll during the pause must neither lose the request
    // nor delay the next one.
    Poll();
    EXPECT_TRUE(Shown());
}

// A trade invitation opens only while the lobby is the single screen; until then it stays queued
// and its time runs.
TEST_F(Approvals, ATradeInvitationWaitsForTheLobbyAloneAndExpiresUnansweredMeanwhile)
{
    Open(kLobbyLayout);
    IntrusivePtr<Screen> room = Open(kRoomLayout);
    Frames(3);
    Receive(7, ApprovalRequest::TradeInvite, "Ann", 3000);
    Poll();
    EXPECT_FALSE(Shown()) << "the room is open too";
    // 4000 ms is past the request's 3000, so the next poll removes it. Unlike a request that
    // expires on screen, it sends no cancel.
    Frame(4000);
    Poll();
    EXPECT_EQ(queue.GetCount(), 0u) << "swept";
    EXPECT_TRUE(Answers().empty());

    // Arrives while the room is still open and has the long default time-out, so it outlives the
    // closing and the extra second.
    Receive(8, ApprovalRequest::TradeInvite);
    room->Close(nullptr);
    Frames(40);
    ASSERT_EQ(screens->GetScreenCount(), 1);
    Frame(1000);
    Poll();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->GetRequest()->number, 8);
}

TEST_F(Approvals, TheGameClockStandsWhileTheScreenOrAnyMessageBoxIsOpen)
{
    // The count is shared by the whole program, so the test compares against its starting value
    // and not against zero.
    const int32_t boxesBefore = MessageBoxScreen::GetOpenCount();
    Receive(1, ApprovalRequest::FriendListInvite);
    Poll();
    ASSERT_TRUE(Shown());
    EXPECT_FALSE(Core::Instance()->GetGameTimer()->IsRunning());
    // The approve screen counts as a message box, and the game clock stands until the last of them
    // has closed. Here two are open, and closing the first must not start the clock.
    EXPECT_EQ(MessageBoxScreen::GetOpenCount(), boxesBefore + 1);
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "");
    screens->AddScreen(box, 0);
    Frames(3);
    IntrusivePtr<ApproveScreen> approve = Shown();
    approve->GetComponent("nobutton")->Click(true);
    // The test lets go of its own pointer, which would otherwise keep the closed screen alive.
    approve = nullptr;
    Frames(40);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Core::Instance()->GetGameTimer()->IsRunning()) << "the box still holds it";
    box->Close(nullptr);
    box = nullptr;
    Frames(40);
    EXPECT_EQ(MessageBoxScreen::GetOpenCount(), boxesBefore);
    EXPECT_TRUE(Core::Instance()->GetGameTimer()->IsRunning());
}

// Opens the screen directly with a layout path that does not exist. The request leaves the queue
// without an answer, and neither the box count nor the clock may change for a screen that never
// came up.
TEST_F(Approvals, AScreenWithoutItsLayoutDropsTheRequestAndNeverStopsTheClock)
{
    Receive(11, ApprovalRequest::FriendListInvite);
    const int32_t boxesBefore = MessageBoxScreen::GetOpenCount();
    EXPECT_FALSE(ShowNextApproval("tests/client/fixtures/cards/missing.xml"));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_TRUE(Answers().empty());
    EXPECT_EQ(MessageBoxScreen::GetOpenCount(), boxesBefore);
    EXPECT_TRUE(Core::Instance()->GetGameTimer()->IsRunning());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Approval request 11 dropped: no approve screen"));
}

// The clan is found in two steps: the player's name gives clan id 4 from the location list, and
// the brief list gives that id the name Ravens.
TEST_F(Approvals, ClanQuestionsNameTheClanOfTheAskingPlayerAndMarkUpInNamesStaysText)
{
    IntrusivePtr<LocationPlayerList> players(new LocationPlayerList());
    IntrusivePtr<PlayerInfo> ann(new PlayerInfo());
    ann->name = "A#{nn";
    ann->clanId = 4;
    players->Add(ann);
    world.client.SetPlayerList(GameClient::LocationPlayers, players);
    IntrusivePtr<ClanBriefList> clans(new ClanBriefList());
    PeerClanBriefList brief;
    brief.entries.push_back(PeerClanBrief{4, 1, "Ravens"});
    PeerWriter writer;
    brief.Write(writer);
    IntrusivePtr<MemoryFile> file(new MemoryFile(0));
    file->Write(writer.Get().data(), long(writer.Get().size()));
    // Writing leaves the position at the end, so the file is wound back for Read to find the
    // record.
    file->Seek(0, BaseFile::SeekBegin);
    ASSERT_TRUE(clans->Read(*file));
    world.client.SetClanBriefList(clans);

    ApprovalRequest request(1, 0, ApprovalRequest::ClanInvite);
    request.text = "A#{nn";
    const std::string clanPart = ApprovalClanPart(world.client, "A#{nn");
    EXPECT_EQ(clanPart, "#{clan4} Ravens");
    // The player's name is escaped so that its "#{" shows as text, while the clan part goes in as
    // it is because its "#{clan4}" is meant as markup.
    EXPECT_EQ(BuildApprovalMessage(request, clanPart),
              FormatText(Local("msg.clan_invite"), EscapeMarkup("A#{nn"), std::string("#{clan4} Ravens")));
    EXPECT_EQ(ApprovalClanPart(world.client, "a#{nn"), "") << "exactly the name";
    // A kind that has no question gives an empty message, even with a clan part at hand.
    request.kind = 5;
    EXPECT_EQ(BuildApprovalMessage(request, clanPart), "");
}

} // namespace
