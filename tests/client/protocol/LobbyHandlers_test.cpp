/*
 * Checks how a game client takes in the lobby's commands: own clan, another clan's card, chat
 * lines, world information, approval requests, the game list and the game room. Peer structures
 * are packed into commands and handed to a handler directly or through the client's dispatch, and
 * the result is read from the lobby data, the chat log, the approval queue, the location areas and
 * the steps the recording screens noted. Damaged commands are produced by cutting the payload at
 * each length or adding a byte, and the log lines are counted. The location areas belong to a
 * shared manager and outlive a test, so tests that compare them set their starting values first.
 * The last test sends three of the commands over a real connection instead.
 */
#include "client/protocol/LobbyHandlers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/WireBytes.h"
#include "client/items/StuffRepository.h"
#include "client/levelgen/LocationManager.h"
#include "client/protocol/ApprovalQueue.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/UserConfig.h"
#include "client/units/ShownGames.h"
#include "core/Core.h"
#include "gui/RichText.h"
#include "peer/PeerLobbyCommands.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"

namespace {

// The start of the line logged when a handler finishes with bytes still unread. The tests append
// the number of bytes left, which is "1" after WithExtraByte.
const std::string Unprocessed = "---->>>  Stream has unprocessed data: ";

// The command as the client unpacks it, its payload cut to length bytes.
IntrusivePtr<Command> CommandOf(const PeerCommand& command, size_t length = SIZE_MAX)
{
    // With the default length the payload stays whole, which is how Dispatch uses it;
    // ExpectEveryCutDropped passes shorter lengths.
    return new Command(command.id, PayloadOf(command.payload, length));
}

// Works on its own copy, so a test can go on using the command it passed in.
PeerCommand WithExtraByte(PeerCommand command)
{
    // The byte comes after everything the handler reads, so the fields themselves are still
    // complete and only the check for leftover bytes can object.
    command.payload.push_back(0x5A);
    return command;
}

// The default creator and title are four letters each. The cut positions in
// AGameListCutShortKeepsTheGamesBeforeTheCutAndIsNotRedrawn count on these 8 bytes, so other
// defaults would shift them.
PeerGameInfo PeerGame(uint64_t id, uint8_t started = 0, const std::string& creator = "Host",
                      const std::string& name = "Raid")
{
    PeerGameInfo game;
    game.gameId = id;
    game.entryFlag = started;
    game.creator = creator;
    game.name = name;
    return game;
}

// Takes the waiting lines out of the log as "sender>recipient:text". Because the log is empty
// afterwards, a loop over cases can call this once per row without seeing lines of the row before.
std::vector<std::string> ChatTexts(ChatLog& chat)
{
    std::vector<std::string> texts;
    while (IntrusivePtr<ChatMessage> message = chat.PopMessage())
        texts.push_back(message->sender + ">" + message->recipient + ":" + message->text);
    return texts;
}

// Every cut of the command's payload is dropped with exactly one log line;
// unchanged (cut) checks the model after each.
template <class Handle, class Unchanged>
void ExpectEveryCutDropped(const PeerCommand& command, Handle handle, Unchanged unchanged)
{
    // Runs from an empty payload to one byte short of the whole, so the complete command is not
    // tried here.
    for (size_t cut = 0; cut < command.payload.size(); ++cut) {
        // A fresh capture for each cut makes the count below belong to that cut alone. Whatever
        // the handle callback does besides calling the handler must therefore log nothing, or the
        // count is no longer one.
        LogCapture log;
        EXPECT_FALSE(handle(CommandOf(command, cut))) << "cut at " << cut;
        EXPECT_EQ(log.Messages().size(), 1u) << "cut at " << cut << ": " << (log.Messages().empty() ? std::string() : log.Messages().front());
        // The model is not reset between cuts, so damage done by one cut would also show up at the
        // following ones unless the callback restores the state itself.
        unchanged(cut);
    }
}

// A game client of the test's own with recording links, its own user
// settings, chat log and approval queue.
class LobbyCommands : public WireTest {
protected:
    void SetUp() override
    {
        WireTest::SetUp();
        game.SetGuiLink(gui);
        game.SetCombatLink(combat);
        // A clan's features reach the item repository, whose creation is
        // logged: made here, so a test alone counts the lines its command
        // logs and nothing else.
        StuffRepository::Instance();
    }

    // Through the dispatch, as the client's step hands it on.
    bool Dispatch(const PeerCommand& command) { return game.HandleCommand(CommandOf(command)); }

    // A replacing game list of these games.
    void ListGames(const std::vector<PeerGameInfo>& games)
    {
        // Goes through the real handler rather than filling the list by hand. The location screen
        // must be open, since the handler refuses the list without it, and it stays open for the
        // rest of the test.
        PeerGameList list;
        list.replace = 1;
        for (const PeerGameInfo& listed : games)
            list.games.push_back({listed, 0});
        gui->openScreens.insert("LocationScreen");
        ASSERT_TRUE(OnCommandGameList(game, CommandOf(PeerGameListCommand(list))));
        // Forgets the redraw this setup caused, so a test sees only the steps of its own command.
        gui->steps.clear();
    }

    // The order of these members matters: the settings take their path from the folder, and the
    // game client is built from the input manager, so each must come after what it uses.
    TempFolder folder;
    UserConfig config{folder.Path() + "/"};
    // The handlers are given only the game client and the command, yet their lines and requests
    // arrive in this log and the queue below. A test can therefore inspect both directly.
    ChatLog chat;
    ApprovalQueue approvals;
    InputManager input{*Core::Instance()};
    GameClient game{input};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    IntrusivePtr<RecordingCombat> combat{new RecordingCombat()};
};

} // namespace

// A false result alone could mean either an unknown id or a handler that refused the missing
// payload. The absent "unknown command" warning tells the two apart.
TEST_F(LobbyCommands, EveryLobbyIdReachesItsHandlerAndACommandWithoutPayloadDoesNothing)
{
    for (int16_t id : {42, 45, 54, 55, 59, 102, 103}) {
        LogCapture log;
        EXPECT_FALSE(game.HandleCommand(new Command(id))) << id;
        EXPECT_FALSE(log.Has(LogLevel::Warning, "Client: unknown command: " + std::to_string(id))) << id;
    }
    EXPECT_EQ(game.GetLobbyData().clan, nullptr);
    EXPECT_EQ(approvals.GetCount(), 0u);
    EXPECT_EQ(chat.GetCount(), 0u);
    EXPECT_TRUE(gui->steps.empty());
}

// Own clan, 42.

TEST_F(LobbyCommands, TheOwnClanIsReadInPlaceAndItsPageFollowsOnlyInTheLobby)
{
    // The clan is updated in all the rows; only the page depends on the screen. In the third row
    // the location screen is open but combat is on, so no page follows, and in the fourth the
    // screen is closed.
    struct Case {
        bool inCombat;
        bool locationOpen;
        bool hadClan;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {false, true, false, {"ShowClanInfo"}},
        {false, true, true, {"ShowClanInfo"}},
        {true, true, true, {}},
        {false, false, false, {}},
    };
    for (const Case& row : cases) {
        combat->inCombat = row.inCombat;
        gui->steps.clear();
        gui->openScreens.clear();
        if (row.locationOpen)
            gui->openScreens.insert("LocationScreen");
        IntrusivePtr<ClanRecord> before = row.hadClan ? new ClanRecord(3, "Old") : nullptr;
        // Keeping a second reference holds the old record alive, so the pointer comparison further
        // down proves that the handler wrote into the existing record and did not put a new one in
        // its place.
        game.GetLobbyData().clan = before;

        PeerClanRecord clan;
        clan.id = 12;
        clan.experience = 48000;
        clan.level = 3;
        clan.name = "Wolves";
        EXPECT_TRUE(Dispatch(PeerClanRecordCommand(clan)));

        IntrusivePtr<ClanRecord> own = game.GetLobbyData().clan;
        ASSERT_NE(own, nullptr);
        if (row.hadClan) {
            EXPECT_EQ(own, before);
        }
        EXPECT_EQ(own->id, 12);
        EXPECT_EQ(own->experience, 48000);
        EXPECT_EQ(own->level, 3);
        EXPECT_EQ(own->name, "Wolves");
        EXPECT_EQ(gui->steps, row.steps);
    }
}

TEST_F(LobbyCommands, AnOwnClanCutShortChangesNothing)
{
    PeerClanRecord clan;
    clan.name = "Wolves";
    // An ability makes the payload longer, so some cuts fall inside the ability list, after the
    // plain fields.
    clan.abilities.entries.push_back({30, 5});
    PeerCommand command = PeerClanRecordCommand(clan);
    // With the screen open and no combat, a wrongly accepted clan would record a step, which gives
    // the final check on the steps its meaning.
    gui->openScreens.insert("LocationScreen");
    // Both starting points count: a partly read clan must not overwrite an existing record, and
    // must not leave a new one behind where there was none.
    for (bool hadClan : {false, true}) {
        game.GetLobbyData().clan = hadClan ? new ClanRecord(3, "Old") : nullptr;
        ExpectEveryCutDropped(
            command, [&](IntrusivePtr<Command> cut) { return OnCommandClanRecord(game, cut); },
            [&](size_t cut) {
                IntrusivePtr<ClanRecord> own = game.GetLobbyData().clan;
                EXPECT_EQ(own ? own->name : "none", hadClan ? "Old" : "none") << cut;
            });
    }
    EXPECT_TRUE(gui->steps.empty());
}

// Another clan's card, 45.

TEST_F(LobbyCommands, AClanCardIsShownUnlessAnApprovalABoxOrAPlayerCardIsOnTop)
{
    // A suppressed card also makes the handler return false, so the one flag stands for both the
    // result and whether a step is recorded.
    struct Case {
        std::string topScreen;
        bool shown;
    };
    const Case cases[] = {
        {"", true},
        {"LocationScreen", true},
        {"ClanInfoScreen", true},
        {"ApproveScreen", false},
        {"PopupScreen", false},
        {"PlayerInfoScreen", false},
    };
    PeerClanRecord clan;
    clan.id = 40;
    clan.name = "Ravens";
    PeerPlayerList members;
    members.entries = {PeerPlayerInfo::Named("Ann"), PeerPlayerInfo::Named("Bob")};
    // Marks Bob as the leader. He is second in the list, so the leader check below fails if the
    // flags are lost or the first member is simply taken.
    members.entries[1].flags = 4;
    for (const Case& row : cases) {
        gui->topScreen = row.topScreen;
        gui->steps.clear();
        gui->shownClan = nullptr;
        EXPECT_EQ(Dispatch(PeerClanInfoCommand(clan, members)), row.shown) << row.topScreen;
        if (!row.shown) {
            EXPECT_TRUE(gui->steps.empty()) << row.topScreen;
            continue;
        }
        // The step holds the clan's id and the number of members: 40 and 2.
        EXPECT_EQ(gui->steps, std::vector<std::string>{"ShowClanCard 40 2"}) << row.topScreen;
        EXPECT_EQ(gui->shownClan->name, "Ravens");
        EXPECT_EQ(gui->shownMembers->GetAt(0)->name, "Ann");
        EXPECT_EQ(gui->shownMembers->FindClanLeader()->name, "Bob");
    }
    // Another clan's card never touches the own clan.
    EXPECT_EQ(game.GetLobbyData().clan, nullptr);
}

TEST_F(LobbyCommands, AClanCardCutShortOrWithBytesLeftIsNotShown)
{
    PeerClanRecord clan;
    PeerPlayerList members;
    members.entries = {PeerPlayerInfo::Named("Ann")};
    PeerCommand command = PeerClanInfoCommand(clan, members);
    ExpectEveryCutDropped(
        command, [&](IntrusivePtr<Command> cut) { return OnCommandClanInfo(game, cut); },
        [&](size_t cut) { EXPECT_TRUE(gui->steps.empty()) << cut; });

    // A member count beyond what the bytes hold is refused before any entry.
    members.count = 40000;
    LogCapture log;
    EXPECT_FALSE(OnCommandClanInfo(game, CommandOf(PeerClanInfoCommand(clan, members))));
    EXPECT_EQ(log.Messages().size(), 1u);

    log.Clear();
    // Drops the forced count so that the command is well formed again and the extra byte is its
    // only flaw.
    members.count.reset();
    EXPECT_FALSE(OnCommandClanInfo(game, CommandOf(WithExtraByte(PeerClanInfoCommand(clan, members)))));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{Unprocessed + "1"});
    EXPECT_TRUE(gui->steps.empty());
}

// Chat line, 54.

TEST_F(LobbyCommands, AChatLineGoesToTheChatLogAsItCame)
{
    struct Case {
        std::string sender;
        std::string recipient;
        std::string text;
        std::vector<std::string> logged;
    };
    // Recipients and texts are expected untouched: "$" stays as it is, and a "$msg." text is still
    // the key with its arguments, not a translated sentence. The last row shows that a dropped
    // empty line still counts as a handled command.
    const Case cases[] = {
        {"Ann", "", "hello all", {"Ann>:hello all"}},
        {"Ann", "$", "to the team", {"Ann>$:to the team"}},
        {"Ann", "Bob", "psst", {"Ann>Bob:psst"}},
        {"", "", "$msg.newgame|Eve|Dawn", {">:$msg.newgame|Eve|Dawn"}},
        // The chat log drops a line without text.
        {"Ann", "", "", {}},
    };
    for (const Case& row : cases) {
        EXPECT_TRUE(Dispatch(PeerChatMessageCommand(row.sender, row.recipient, row.text))) << row.text;
        EXPECT_EQ(ChatTexts(chat), row.logged) << row.text;
    }
}

TEST_F(LobbyCommands, AChatLineCutShortOrWithBytesLeftIsDropped)
{
    PeerCommand command = PeerChatMessageCommand("Ann", "Bob", "psst");
    ExpectEveryCutDropped(
        command, [&](IntrusivePtr<Command> cut) { return OnCommandChatMessage(game, cut); },
        [&](size_t cut) { EXPECT_EQ(chat.GetCount(), 0u) << cut; });
    LogCapture log;
    EXPECT_FALSE(OnCommandChatMessage(game, CommandOf(WithExtraByte(command))));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{Unprocessed + "1"});
    EXPECT_EQ(chat.GetCount(), 0u);
}

// World information, 55. The program's locations: areas 11 and 12 in world
// 1, area 21 in world 2.

namespace {

struct AreaInfo {
    int16_t online;
    int16_t clan;
};

// An unknown area gives -1 for both values. Since a cleared area gives 0, a missing area cannot
// pass for a cleared one in the checks on the online count.
AreaInfo InfoOf(uint16_t areaId)
{
    IntrusivePtr<LocationArea> area = LocationManager::Instance()->FindArea(areaId);
    return area ? AreaInfo{area->onlineCount, area->controllingClan} : AreaInfo{-1, -1};
}

// The function returns nothing because a failing ASSERT leaves by a plain return. That ends only
// this helper, not the test that called it.
void SetInfo(uint16_t areaId, int16_t online, int16_t clan)
{
    IntrusivePtr<LocationArea> area = LocationManager::Instance()->FindArea(areaId);
    ASSERT_NE(area, nullptr);
    area->onlineCount = online;
    area->controllingClan = clan;
}

} // namespace

TEST_F(LobbyCommands, WorldInformationStartsFromNothingAndSkipsUnknownAreasWithOneWarningEach)
{
    // The first row puts the unknown area 999 before area 12, so 12 reaching 30 and 7 proves that
    // reading goes on after the warning. In the second row the clan 65535 comes out as -1, the
    // same 16 bits read as a signed number, and the areas change although the closed screen shows
    // nothing.
    struct Case {
        std::vector<PeerWorldArea> areas;
        bool locationOpen;
        std::vector<std::string> warnings;
        int16_t online11, clan11, online12, clan12;
    };
    const Case cases[] = {
        {{{999, 5, 5}, {12, 30, 7}}, true, {"Proceed_World_Info(): Unknown area ID: 999"}, 0, 0, 30, 7},
        {{{11, 4, 65535}, {21, 9, 1}}, false, {}, 4, -1, 0, 0},
        {{}, true, {}, 0, 0, 0, 0},
    };
    for (const Case& row : cases) {
        // Both areas start with values other than zero, so a 0 afterwards can only come from the
        // handler's clearing. In the first row area 11 is not listed and falls from 50 to 0.
        SetInfo(11, 50, 2);
        SetInfo(12, 60, 3);
        gui->steps.clear();
        gui->openScreens.clear();
        if (row.locationOpen)
            gui->openScreens.insert("LocationScreen");
        LogCapture log;
        PeerWorldInfo world;
        world.areas = row.areas;
        EXPECT_TRUE(Proceed_World_Info(game, CommandOf(PeerWorldInfoCommand(world))));
        EXPECT_EQ(log.Messages(), row.warnings);
        EXPECT_EQ(InfoOf(11).online, row.online11);
        EXPECT_EQ(InfoOf(11).clan, row.clan11);
        EXPECT_EQ(InfoOf(12).online, row.online12);
        EXPECT_EQ(InfoOf(12).clan, row.clan12);
        EXPECT_EQ(gui->steps, row.locationOpen ? std::vector<std::string>{"ShowWorldList 0"}
                                               : std::vector<std::string>{});
    }
}

TEST_F(LobbyCommands, WorldInformationWithANegativeCountOnlyClears)
{
    SetInfo(21, 8, 8);
    PeerWorldInfo world;
    // Sent in place of the real number of areas. A negative count is no error: the handler returns
    // true, reads no area and still resets what was there.
    world.count = -3;
    EXPECT_TRUE(Proceed_World_Info(game, CommandOf(PeerWorldInfoCommand(world))));
    EXPECT_EQ(InfoOf(21).online, 0);
    EXPECT_EQ(InfoOf(21).clan, 0);
}

TEST_F(LobbyCommands, WorldInformationThatCannotHoldItsCountChangesNothing)
{
    gui->openScreens.insert("LocationScreen");
    PeerWorldInfo world;
    world.areas = {{11, 1, 1}, {12, 2, 2}};
    PeerCommand command = PeerWorldInfoCommand(world);
    // The 50 differs both from the 1 that the command carries and from the 0 of a clearing, so it
    // proves that a cut command is refused before the old values are wiped.
    SetInfo(11, 50, 2);
    ExpectEveryCutDropped(
        command, [&](IntrusivePtr<Command> cut) { return Proceed_World_Info(game, cut); },
        [&](size_t cut) { EXPECT_EQ(InfoOf(11).online, 50) << cut; });
    // Claims three areas while the bytes hold two. The size is compared with the count first, so
    // the two complete areas are not applied either.
    world.count = 3;
    LogCapture log;
    EXPECT_FALSE(Proceed_World_Info(game, CommandOf(PeerWorldInfoCommand(world))));
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(InfoOf(11).online, 50);
    EXPECT_TRUE(gui->steps.empty());

    // Bytes left: what was read stays, the world list is not redrawn.
    world.count.reset();
    log.Clear();
    EXPECT_FALSE(Proceed_World_Info(game, CommandOf(WithExtraByte(PeerWorldInfoCommand(world)))));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{Unprocessed + "1"});
    EXPECT_EQ(InfoOf(11).online, 1);
    EXPECT_TRUE(gui->steps.empty());
}

// Approval requests, 59.

TEST_F(LobbyCommands, TradeInvitationsQueueBehindAndOtherRequestsBeforeEveryWaitingOne)
{
    // Moves the system timer on before the requests arrive, so the creation time compared at the
    // end is that of their arrival.
    ManualClock clock;
    clock.Advance(2500);
    Core::Instance()->GetSystemTimer()->Update();
    IntrusivePtr<PlayerProfile> own(new PlayerProfile(0, "Me", 1));
    own->playerId = 77;
    game.GetLobbyData().profile = own;

    struct Case {
        int32_t kind;
        int64_t id;
    };
    // The kind travels after the text: 2 goes behind, 0, 1 and 3 go before.
    const Case pushed[] = {{2, 201}, {0, 100}, {2, 202}, {1, 101}, {3, 103}};
    int32_t number = 9;
    for (const Case& row : pushed) {
        PeerApprovalRequest request;
        request.number = ++number;
        request.id = row.id;
        request.text = "Ann" + std::to_string(row.id);
        request.kind = row.kind;
        request.timeout = 15000;
        EXPECT_TRUE(Dispatch(PeerApprovalRequestCommand(request))) << row.id;
    }
    std::vector<int64_t> waiting;
    for (const IntrusivePtr<ApprovalRequest>& request : approvals.GetRequests())
        waiting.push_back(request->id);
    // Step by step: 201; then 100, 201; then 100, 201, 202; then 101 in front; then 103 in front.
    // Invitations keep their order of arrival, while the others stand newest first.
    EXPECT_EQ(waiting, (std::vector<int64_t>{103, 101, 100, 201, 202}));

    const ApprovalRequest& first = *approvals.GetRequests().front();
    // The counter starts at 9 and is raised before each use, so the five requests carry 10 to 14
    // and the last to arrive, now in front, has 14.
    EXPECT_EQ(first.number, 14);
    EXPECT_EQ(first.kind, ApprovalRequest::ClanLeaderChange);
    EXPECT_EQ(first.text, "Ann103");
    EXPECT_EQ(first.timeout, 15000);
    // The value is not part of the request sent; it is the id of the own profile set above.
    EXPECT_EQ(first.value, 77);
    EXPECT_EQ(first.created, Core::Instance()->GetSystemTimer()->GetTime());
}

TEST_F(LobbyCommands, ARequestCutShortOrWithBytesLeftIsNotQueued)
{
    PeerApprovalRequest request;
    request.kind = 2;
    PeerCommand command = PeerApprovalRequestCommand(request);
    ExpectEveryCutDropped(
        command, [&](IntrusivePtr<Command> cut) { return OnCommandApprovalRequest(game, cut); },
        [&](size_t cut) { EXPECT_EQ(approvals.GetCount(), 0u) << cut; });
    LogCapture log;
    EXPECT_FALSE(OnCommandApprovalRequest(game, CommandOf(WithExtraByte(command))));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{Unprocessed + "1"});
    EXPECT_EQ(approvals.GetCount(), 0u);
    // Without an own profile the request still waits, for no one's id.
    EXPECT_TRUE(OnCommandApprovalRequest(game, CommandOf(command)));
    EXPECT_EQ(approvals.GetRequests().front()->value, 0);
}

// Game list, 102.

TEST_F(LobbyCommands, WithoutTheLocationScreenTheGameListIsNotProcessed)
{
    ListGames({PeerGame(5)});
    gui->openScreens.clear();
    PeerGameList list;
    list.replace = 1;
    list.games = {{PeerGame(6), 0}};
    // The second command has no payload at all, yet logs the same line as the complete one, so the
    // screen is checked before the payload.
    for (IntrusivePtr<Command> command : {CommandOf(PeerGameListCommand(list)), IntrusivePtr<Command>(new Command(102))}) {
        LogCapture log;
        EXPECT_FALSE(OnCommandGameList(game, command));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Recieved game list unprocessed"});
    }
    EXPECT_EQ(ShownGames(gui->GetLobbyGames()), std::vector<std::string>{"5"});
    EXPECT_TRUE(gui->steps.empty());
}

TEST_F(LobbyCommands, AReplacingGameListIsShownWaitingGamesFirstEachByIdWithoutAnnouncements)
{
    ListGames({PeerGame(40), PeerGame(41)});
    PeerGameList list;
    list.replace = 1;
    // The number beside each game is its password flag. The ids arrive unsorted, and any started
    // value other than 0 counts, as the 7 of game 2 shows. Id -4 travels unsigned but sorts before
    // 3 as a signed number, giving -4, 3 and then the started 2 and 9; the former games 40 and 41
    // are gone.
    list.games = {{PeerGame(9, 1), 0}, {PeerGame(uint64_t(-4)), 1}, {PeerGame(3, 0, "Eve", "Dawn"), 1}, {PeerGame(2, 7), 0}};
    list.games[2].game.turnTime = 95;
    list.games[2].game.extraByte = 6;
    EXPECT_TRUE(OnCommandGameList(game, CommandOf(PeerGameListCommand(list))));
    EXPECT_EQ(ShownGames(gui->GetLobbyGames()), (std::vector<std::string>{"-4", "3", "2*", "9*"}));
    IntrusivePtr<GameInfo> dawn = gui->GetLobbyGames().FindGame(3);
    EXPECT_EQ(dawn->creator, "Eve");
    EXPECT_EQ(dawn->name, "Dawn");
    EXPECT_EQ(dawn->turnTime, 95);
    EXPECT_EQ(dawn->extraByte, 6);
    EXPECT_EQ(dawn->hasPassword, 1);
    EXPECT_EQ(gui->steps, std::vector<std::string>{"UpdateGameList"});
    EXPECT_EQ(chat.GetCount(), 0u);
}

TEST_F(LobbyCommands, AMergedGameListEditsTheListAndAnnouncesNewWaitingGames)
{
    // The list starts as 5, 7, 3* in each row. An empty title or creator means removal. An
    // announcement needs a new waiting game, and is held back only when the creator is ignored and
    // the setting is on as well.
    struct Case {
        const char* name;
        PeerGameInfo received;
        bool ignoredCreator;
        bool ignoreSettingOn;
        std::vector<std::string> shown;
        std::vector<std::string> chat;
    };
    // A bar separates the arguments of the announcement, so a bar within a title is replaced by
    // the byte A6, and a "#" is escaped to "##{<0}" to show as typed. The title with bars is
    // written as several literals because b and c are hexadecimal digits and would otherwise be
    // read as part of the escape before them.
    const Case cases[] = {
        {"EmptyTitleRemovesSilently", PeerGame(5, 0, "Host", ""), false, true, {"7", "3*"}, {}},
        {"EmptyCreatorRemovesSilently", PeerGame(3, 0, "", "Raid"), false, true, {"5", "7"}, {}},
        {"RemovingAnUnknownGameIsIgnored", PeerGame(8, 0, "", ""), false, true, {"5", "7", "3*"}, {}},
        {"NewGameIsAnnounced", PeerGame(6, 0, "Eve", "Dawn"), false, true, {"5", "6", "7", "3*"},
         {">:$msg.newgame|Eve|Dawn"}},
        {"IgnoredCreatorWithTheSettingOn", PeerGame(6, 0, "Eve", "Dawn"), true, true, {"5", "6", "7", "3*"}, {}},
        {"IgnoredCreatorWithTheSettingOff", PeerGame(6, 0, "Eve", "Dawn"), true, false, {"5", "6", "7", "3*"},
         {">:$msg.newgame|Eve|Dawn"}},
        {"TypedMarkUpIsAnnouncedAsTyped", PeerGame(6, 0, "#{afk}Eve", "#[*2]Dawn"), false, true,
         {"5", "6", "7", "3*"}, {">:$msg.newgame|" + EscapeMarkup("#{afk}Eve") + "|" + EscapeMarkup("#[*2]Dawn")}},
        {"MarkupInNamesShowsAsTyped", PeerGame(6, 0, "#{afk}", "#[x]"), false, true, {"5", "6", "7", "3*"},
         {">:$msg.newgame|##{<0}{afk}|##{<0}[x]"}},
        {"ABarInATitleNeverSplitsTheArguments", PeerGame(6, 0, "Eve", "a|b|c"), false, true, {"5", "6", "7", "3*"},
         {">:$msg.newgame|Eve|a\xA6" "b\xA6" "c"}},
        {"StartedGameIsNeverAnnounced", PeerGame(1, 1, "Eve", "Dawn"), false, false, {"5", "7", "1*", "3*"}, {}},
        {"AGameThatStartsMovesDown", PeerGame(5, 1), false, true, {"7", "3*", "5*"}, {}},
    };
    for (const Case& row : cases) {
        // Each row needs the full starting list again, since the merge of the row before has
        // edited it.
        ListGames({PeerGame(5), PeerGame(7), PeerGame(3, 1)});
        IntrusivePtr<LocationPlayerList> ignored(new LocationPlayerList());
        if (row.ignoredCreator) {
            IntrusivePtr<PlayerInfo> eve(new PlayerInfo());
            eve->name = "Eve";
            ignored->Add(eve);
        }
        // Set in every row, also when empty, so that an ignored Eve does not carry over to the
        // next one.
        game.SetPlayerList(GameClient::Ignored, ignored);
        config.GetSettings().flags[UserSettings::IgnoreGameCreate] = row.ignoreSettingOn ? 1 : 0;

        PeerGameList list;
        list.games = {{row.received, 1}};
        EXPECT_TRUE(OnCommandGameList(game, CommandOf(PeerGameListCommand(list)))) << row.name;
        EXPECT_EQ(ShownGames(gui->GetLobbyGames()), row.shown) << row.name;
        EXPECT_EQ(ChatTexts(chat), row.chat) << row.name;
        // The list is redrawn once even when nothing in it changed, as with the removal of an
        // unknown game.
        EXPECT_EQ(gui->steps, std::vector<std::string>{"UpdateGameList"}) << row.name;
    }
}

TEST_F(LobbyCommands, AMergedUpdateChangesOnlyTheStartedFlagTypeTeamsTurnTimeAndTheByteAfterTheTexts)
{
    PeerGameInfo listed = PeerGame(5);
    listed.kind = 1;
    listed.gameType = 0;
    listed.extraValue = 300;
    ListGames({listed});
    // Held to show below that the merge edits this very entry and does not replace it.
    IntrusivePtr<GameInfo> before = gui->GetLobbyGames().FindGame(5);

    // Every field set here differs from the listed game, so each one that is wrongly taken over,
    // or wrongly left, changes the description.
    PeerGameInfo update = PeerGame(5, 1, "Other", "Renamed");
    update.kind = 2;
    update.gameType = 1;
    update.teamCount = 4;
    update.turnTime = 110;
    update.extraByte = 9;
    update.extraValue = -7;
    PeerGameList list;
    list.games = {{update, 1}};
    EXPECT_TRUE(OnCommandGameList(game, CommandOf(PeerGameListCommand(list))));

    IntrusivePtr<GameInfo> after = gui->GetLobbyGames().FindGame(5);
    EXPECT_EQ(after, before);
    // The started flag, type, 4 teams, turn time 110 and byte 9 come from the update. Host, Raid
    // and 300 are still those first listed; Other, Renamed and -7 do not appear.
    EXPECT_EQ(DescribeListedGame(*after), "5 1 1 4 110 9|Host|Raid|1 300 0 0");
}

TEST_F(LobbyCommands, AGameListWithBytesLeftKeepsWhatItAppliedButIsNotRedrawn)
{
    ListGames({PeerGame(5)});
    PeerGameList list;
    list.games = {{PeerGame(6, 0, "Eve", "Dawn"), 0}};
    LogCapture log;
    EXPECT_FALSE(OnCommandGameList(game, CommandOf(WithExtraByte(PeerGameListCommand(list)))));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{Unprocessed + "1"});
    // Game 6 was complete when the extra byte was noticed, and it is not taken back.
    EXPECT_EQ(ShownGames(gui->GetLobbyGames()), (std::vector<std::string>{"5", "6"}));
    EXPECT_TRUE(gui->steps.empty());
}

TEST_F(LobbyCommands, AGameListCutShortKeepsTheGamesBeforeTheCutAndIsNotRedrawn)
{
    PeerGameList list;
    list.games = {{PeerGame(6), 0}, {PeerGame(7), 1}};
    PeerCommand command = PeerGameListCommand(list);
    // The first game ends after the flag, the count and its 22 bytes with
    // two four-letter texts.
    const size_t firstEnd = 3 + 22 + 8;
    ExpectEveryCutDropped(
        command,
        [&](IntrusivePtr<Command> cut) {
            // Game 6 stays in the list once a cut lets it through, so the list is put back before
            // each cut. This runs while the log lines are being counted, so listing the games must
            // not log anything.
            ListGames({PeerGame(5)});
            return OnCommandGameList(game, cut);
        },
        [&](size_t cut) {
            // A cut that leaves no room for both games' smallest form is
            // refused before any game; later cuts keep the first game.
            bool countFits = cut >= 3 + 2 * 22;
            // The first game ends at byte 33, but the room for two smallest games needs 47. Cuts
            // of 0 to 46 bytes therefore leave only game 5, and those from 47 on add game 6 while
            // game 7 is incomplete.
            std::vector<std::string> shown = countFits && cut >= firstEnd ? std::vector<std::string>{"5", "6"}
                                                                           : std::vector<std::string>{"5"};
            EXPECT_EQ(ShownGames(gui->GetLobbyGames()), shown) << cut;
            EXPECT_TRUE(gui->steps.empty()) << cut;
        });
}

TEST_F(LobbyCommands, AGameListCountBeyondItsBytesChangesNothing)
{
    ListGames({PeerGame(5)});
    PeerGameList list;
    // Asks for a replacement, so game 5 surviving shows that the count is checked before the old
    // list is emptied.
    list.replace = 1;
    list.games = {{PeerGame(6), 0}};
    list.count = 60000;
    LogCapture log;
    EXPECT_FALSE(OnCommandGameList(game, CommandOf(PeerGameListCommand(list))));
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(ShownGames(gui->GetLobbyGames()), std::vector<std::string>{"5"});
    EXPECT_TRUE(gui->steps.empty());
}

// Game room, 103.

TEST_F(LobbyCommands, TheGameRoomIsFilledWhenOpenAndOpenedOtherwise)
{
    PeerGameInfo room = PeerGame(31, 0, "Eve", "Dawn");
    room.teamCount = 3;
    PeerTeamSlotTable slots;
    slots.slots[0].state = 1;
    slots.slots[0].occupant = PeerPlayerInfo::Named("Eve");
    slots.slots[4].state = -1;
    slots.readyFlags = {1, 0, 1};
    // The same command is sent both ways: only the name of the step differs, while the game and
    // the slots handed to the screen must be equal.
    for (bool open : {true, false}) {
        gui->steps.clear();
        gui->openScreens.clear();
        if (open)
            gui->openScreens.insert("PreGameScreen");
        EXPECT_TRUE(Dispatch(PeerPreGameSettingsCommand(room, slots)));
        EXPECT_EQ(gui->steps, std::vector<std::string>{open ? "ShowPreGameSettings 31" : "OpenPreGameScreen 31"});
        EXPECT_EQ(gui->shownGame->creator, "Eve");
        EXPECT_EQ(gui->shownGame->teamCount, 3);
        EXPECT_EQ(gui->shownSlots.GetSlotState(0), 1);
        EXPECT_EQ(gui->shownSlots.occupants[0]->name, "Eve");
        EXPECT_EQ(gui->shownSlots.GetSlotState(4), -1);
        EXPECT_EQ(gui->shownSlots.readyFlags[2], 1);
    }
}

TEST_F(LobbyCommands, AGameRoomCutShortIsNeitherFilledNorOpened)
{
    PeerTeamSlotTable slots;
    slots.slots[1].state = 1;
    slots.slots[1].occupant = PeerPlayerInfo::Named("Ann");
    PeerCommand command = PeerPreGameSettingsCommand(PeerGame(31), slots);
    // No screen is open here, so a cut that got through would record the opening of the room.
    ExpectEveryCutDropped(
        command, [&](IntrusivePtr<Command> cut) { return OnCommandPreGameSettings(game, cut); },
        [&](size_t cut) { EXPECT_TRUE(gui->steps.empty()) << cut; });
}

// Over the connection: the peer sends the world map, the own clan and the
// game list of the lobby's opening.

namespace {

class LobbyWorldOpening : public ClientLoopback {
protected:
    void SetUp() override
    {
        ClientLoopback::SetUp();
        ASSERT_TRUE(game->Init("127.0.0.1", peer.GetPort()));
        // Waits until the peer has accepted the connection, as the test then sends to connection
        // 0.
        ASSERT_TRUE(peer.PollUntil([&] { return peer.GetConnectionCount() == 1; }));
    }

    ChatLog chat;
};

} // namespace

TEST_F(LobbyWorldOpening, ThePeersWorldMapOwnClanAndGameListReachTheModel)
{
    // Opened before anything is sent: without this screen the world and the clan would record no
    // step and the game list would be refused, so the wait for three steps could not succeed.
    gui->openScreens.insert("LocationScreen");
    // Area 11 is not in the message sent, so it must drop from 50 to 0.
    SetInfo(11, 50, 2);
    PeerWorldInfo world;
    world.areas = {{12, 17, 40}, {21, 3, 0}};
    PeerClanRecord clan;
    clan.id = 40;
    clan.name = "Ravens";
    PeerGameList list;
    list.replace = 1;
    list.games = {{PeerGame(9, 1, "Eve", "Dusk"), 0}, {PeerGame(4, 0, "Ann", "Dawn"), 1}};

    peer.Send(0, PeerWorldInfoCommand(world));
    peer.Send(0, PeerClanRecordCommand(clan));
    peer.Send(0, PeerGameListCommand(list));
    // Each of the three commands records one step, so the third step means that all of them were
    // handled. Their order in the check below is the order of sending.
    ASSERT_TRUE(StepUntil([&] { return gui->steps.size() == 3; }));

    EXPECT_EQ(gui->steps, (std::vector<std::string>{"ShowWorldList 0", "ShowClanInfo", "UpdateGameList"}));
    EXPECT_EQ(InfoOf(11).online, 0);
    EXPECT_EQ(InfoOf(12).online, 17);
    EXPECT_EQ(InfoOf(12).clan, 40);
    EXPECT_EQ(InfoOf(21).online, 3);
    ASSERT_NE(game->GetLobbyData().clan, nullptr);
    EXPECT_EQ(game->GetLobbyData().clan->name, "Ravens");
    EXPECT_EQ(ShownGames(gui->GetLobbyGames()), (std::vector<std::string>{"4", "9*"}));
    EXPECT_EQ(gui->GetLobbyGames().FindGame(4)->hasPassword, 1);
}
