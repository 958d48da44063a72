/*
 * Drives the player card and the clan card as a server and a player would, and checks what they
 * show, which chat lines their buttons send and when they close. The first fixture hands encoded
 * payloads straight to a demo client that records what it sends; the second connects a game client
 * to a loopback peer that answers the cards' own requests. Both work in turns: a message or click
 * comes first, then frames run, then the screen manager is searched for the resulting card or box.
 * The viewer's profile in the lobby data decides which command buttons are visible.
 */
#include "client/screens/lobby/ClanInfoScreen.h"
#include "client/screens/lobby/PlayerInfoScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/protocol/WordFilter.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/screens/SentChat.h"
#include "client/units/LocationPlayerList.h"
#include "core/FormatText.h"
#include "demo/DemoScreens.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenFixture.h"
#include "net/DatagramManager.h"
#include "net/SocketClient.h"
#include "peer/PeerAccountCommands.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerPayload.h"
#include "peer/TestPeer.h"

namespace {

using ChatLines = std::vector<std::pair<std::string, std::string>>;

// Differs from the id 2 that the tests give Bob, so the cards shown belong to somebody other than
// the viewer.
constexpr int64_t kCardOwnId = 1;
constexpr int16_t kOwnClan = 5;

// The program's screen link over the demo's recording client; the viewer
// (id 1) leads clan 5 unless a test says otherwise. Cards arrive as the
// server sends them (36, 45).
class Cards : public ScreenTest {
protected:
    Cards()
    {
        world.client.SetGuiLink(new ScreenGuiLink());
        // The lobby data shares this object with the fixture, so a test can change own->flags
        // later and the next card is judged by the new flags.
        own = new PlayerProfile(0, "Haldor", 1);
        own->playerId = kCardOwnId;
        own->clanId = kOwnClan;
        own->flags = PlayerProfile::ClanLeaderFlag;
        world.client.GetLobbyData().profile = own;
    }

    // Builds a card with three units, ids 10 to 12. The rename test depends on these unit names,
    // and the clan stays at its default unless the test sets one.
    static PeerCard Card(const std::string& name, int64_t id)
    {
        PeerCard card;
        card.profile.name = name;
        card.profile.playerId = id;
        const char* const units[] = {"Ulf", "Brita", "Kern"};
        for (size_t unit = 0; unit < 3; ++unit) {
            card.units[unit].name = units[unit];
            card.units[unit].unitId = 10 + unit;
        }
        return card;
    }
    // Feeds the encoded card to the client and runs three frames before looking for the screen.
    // The client must accept the message, so a test that expects a refusal calls Receive itself.
    // The result is null when no player card is found, and is the same object as before when an
    // open card was refilled.
    IntrusivePtr<PlayerInfoScreen> ReceiveCard(const PeerCard& card)
    {
        EXPECT_TRUE(world.client.Receive(36, PeerPlayerCardCommand(card).payload));
        Frames(3);
        return IntrusivePtr<PlayerInfoScreen>(
            dynamic_cast<PlayerInfoScreen*>(screens->FindScreen(PlayerInfoScreenName).Get()));
    }
    // Works as ReceiveCard does, for a clan: only the id of the clan record is filled in, and the
    // members go out in the order given.
    IntrusivePtr<ClanInfoScreen> ReceiveClan(int16_t clanId, const std::vector<PeerPlayerInfo>& members)
    {
        PeerClanRecord clan;
        clan.id = clanId;
        PeerPlayerList list;
        list.entries = members;
        EXPECT_TRUE(world.client.Receive(45, PeerClanInfoCommand(clan, list).payload));
        Frames(3);
        return IntrusivePtr<ClanInfoScreen>(
            dynamic_cast<ClanInfoScreen*>(screens->FindScreen(ClanInfoScreenName).Get()));
    }
    // The clan defaults to the viewer's own; a test that shows another clan has to pass that id
    // here as well as to ReceiveClan.
    static PeerPlayerInfo Member(const std::string& name, uint8_t flags, uint16_t clan = kOwnClan)
    {
        PeerPlayerInfo member = PeerPlayerInfo::Named(name);
        member.flags = flags;
        member.clanId = clan;
        member.level = 7;
        return member;
    }
    // Null when the top screen is something other than a message box, which lets a test check that
    // a question did appear.
    MessageBoxScreen* TopBox() const { return dynamic_cast<MessageBoxScreen*>(screens->GetTopScreen().Get()); }
    // Clicks yes of the box on top and lets the box go and its callback run.
    void Yes()
    {
        MessageBoxScreen* box = TopBox();
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after a call to Yes still run.
        ASSERT_NE(box, nullptr);
        Click(box->GetComponent("yesbutton"));
        Frames(40);
    }
    bool IsCardOpen(const char* name) const { return bool(screens->FindScreen(name)); }
    static std::string Local(const std::string& key) { return LanguageManager::Instance()->GetLocalText(key); }
    std::string Caption(Screen& screen, const char* name) const { return screen.GetComponent(name)->GetCaption(); }

    DemoWorld world{input};
    IntrusivePtr<PlayerProfile> own;
    // The path is relative, so the tests have to be run from the directory that contains tests/.
    WordFilter filter{"tests/client/fixtures/wordfilter/phrases.xml"};
};

TEST_F(Cards, ThePlayerCardShowsWholeSixtyFourBitExperienceAndDamageAndTheQuitLine)
{
    PeerCard card = Card("Bob", 2);
    // Too big for 32 bits: cut down to them, 5000000123 would be shown as 705032827.
    card.profile.experience = 5000000123LL;
    card.profile.damageGiven = 6100000000LL;
    // This one still fits an unsigned 32-bit number but not a signed one, where it would turn
    // negative, so the two damage values catch different mistakes.
    card.profile.damageTaken = 4200000000LL;
    card.profile.unitsKilled = 12;
    card.profile.unitsLost = 3;
    // Six quits against 100 losses show the quit line, while five against 10 below hide it. The
    // share is far higher in the second case, so it is not a larger share of the losses that
    // brings the line up.
    card.profile.gamesLost = 100;
    card.profile.gamesQuit = 6;
    // A ban end of -1 means a ban without end, and the status line has its own text for it.
    card.profile.bannedUntil = -1;
    IntrusivePtr<PlayerInfoScreen> screen = ReceiveCard(card);
    ASSERT_TRUE(screen);
    EXPECT_EQ(Caption(*screen, "playerexpvalue"), "5000000123");
    // The caption puts damage taken before damage given, the reverse of the order in which the
    // fields are set above.
    EXPECT_EQ(Caption(*screen, "damagetakengivenvalue"), "4200000000 / 6100000000");
    EXPECT_EQ(Caption(*screen, "unitkilledlostvalue"), "12 / 3");
    EXPECT_TRUE(screen->GetComponent("gamequit")->IsVisible());
    EXPECT_EQ(screen->GetComponent("gamequit")->FindComponent("gamequitvalue")->GetCaption(), "6");
    EXPECT_EQ(Caption(*screen, "status"), Local("playerlocationstatus.bannedforever"));
    EXPECT_EQ(screen->GetComponent("unitpanel3")->FindComponent("unitname")->GetCaption(), "Kern");

    card.profile.gamesQuit = 5;
    card.profile.gamesLost = 10;
    IntrusivePtr<PlayerInfoScreen> again = ReceiveCard(card);
    EXPECT_EQ(again.Get(), screen.Get()) << "the open card is refilled";
    EXPECT_FALSE(screen->GetComponent("gamequit")->IsVisible());
    // A single screen in the manager shows that the second message did not stack another card on
    // the first.
    EXPECT_EQ(screens->GetScreenCount(), 1);
}

TEST_F(Cards, NoCardOpensOverAQuestion)
{
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "");
    screens->AddScreen(box, 0);
    Frames(3);
    // The client reports the message as not handled while the box is up, which is why ReceiveCard,
    // which expects success, is not used here.
    EXPECT_FALSE(world.client.Receive(36, PeerPlayerCardCommand(Card("Bob", 2)).payload));
    EXPECT_FALSE(IsCardOpen(PlayerInfoScreenName));
}

TEST_F(Cards, AListButtonAsksThenSendsItsLineAndClosesTheCard)
{
    PeerCard card = Card("Bob", 2);
    // Bob is put in the clan the viewer leads, which is what makes both clan buttons visible.
    card.profile.clanId = kOwnClan;
    IntrusivePtr<PlayerInfoScreen> screen = ReceiveCard(card);
    ASSERT_TRUE(screen);
    IntrusivePtr<GUIComponent> clan = screen->GetComponent("clanbtn");
    ASSERT_TRUE(clan->IsVisible());
    EXPECT_EQ(clan->GetTag(), 5);
    EXPECT_TRUE(screen->GetComponent("clanleaderbtn")->IsVisible());
    Click(clan);
    Frames(3);
    ASSERT_NE(TopBox(), nullptr);
    // The expected question is built from the same language entry as the screen's, so the check
    // does not depend on the wording of the translation.
    EXPECT_EQ(TopBox()->GetComponent("messagetext")->GetCaption(),
              FormatText(Local("msg.clan_ask_del"), std::string("Bob")));
    EXPECT_TRUE(SentChatLines(world.client).empty()) << "asked first";
    Yes();
    // The removal goes out as a join line with clan 0, and only after the box was answered.
    EXPECT_EQ(SentChatLines(world.client), (ChatLines{{"", "/joinclan Bob 0"}}));
    EXPECT_FALSE(IsCardOpen(PlayerInfoScreenName));
}

// The chat sender takes a line each half second: a cross button clicked
// sooner sends nothing, and its card stays for the next click.
TEST_F(Cards, ACrossButtonTheChatSenderRefusesKeepsItsCardForTheNextClick)
{
    bool refused = false;
    // Uses up the sender's turn, so that the click a few frames later comes too soon.
    ASSERT_TRUE(world.client.SendChat("", "/whois Bob", refused));
    PeerCard card = Card("Bob", 2);
    // The clan id on the card is what the button puts in its line, here "/claninfo 9".
    card.profile.clanId = 9;
    IntrusivePtr<PlayerInfoScreen> player = ReceiveCard(card);
    ASSERT_TRUE(player);
    Click(player->GetComponent("claninfobtn"));
    EXPECT_FALSE(player->IsClosing()) << "nothing was sent";
    EXPECT_EQ(SentChatLines(world.client), (ChatLines{{"", "/whois Bob"}}));
    // The refusal reaches the player as a chat message holding a language key, not as a box over
    // the card.
    IntrusivePtr<ChatMessage> told = world.chat.PopMessage();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->text, "$msg.antiflood");
    // After these frames the sender takes a line again, and the same button on the same card now
    // succeeds.
    Frames(30);
    Click(player->GetComponent("claninfobtn"));
    EXPECT_TRUE(player->IsClosing());
    EXPECT_EQ(SentChatLines(world.client), (ChatLines{{"", "/whois Bob"}, {"", "/claninfo 9"}}));

    // The "/claninfo 9" just sent has used up the turn again, and ReceiveClan runs only three
    // frames, so the first click on the clan card is refused in the same way.
    IntrusivePtr<ClanInfoScreen> clan = ReceiveClan(9, {Member("Bob", PlayerProfile::ClanLeaderFlag, 9)});
    ASSERT_TRUE(clan);
    Click(clan->GetComponent("playerinfobtn"));
    EXPECT_FALSE(clan->IsClosing()) << "nothing was sent";
    Frames(30);
    Click(clan->GetComponent("playerinfobtn"));
    EXPECT_TRUE(clan->IsClosing());
    EXPECT_EQ(SentChatLines(world.client).back(), (std::pair<std::string, std::string>{"", "/whois Bob"}));
    // One whois to start with and one line from each card: the two refused clicks left nothing
    // behind, not even a line sent late.
    EXPECT_EQ(SentChatLines(world.client).size(), 3u);
}

// A click that arrives together with a pointer jump acts where the pointer
// lands: on a card just opened with the pointer over a member's row, a move
// to "Player card" and the press in one step ask for the highlighted member;
// a jump onto another row highlights that row.
TEST_F(Cards, AClickThatArrivesWithAJumpActsWhereThePointerLands)
{
    IntrusivePtr<ClanInfoScreen> clan = ReceiveClan(
        9, {Member("Bob", PlayerProfile::ClanLeaderFlag, 9), Member("Ann", 0, 9), Member("Cid", 0, 9)});
    ASSERT_TRUE(clan);
    Frames(30);
    const IntrusivePtr<ListWidget>& members = clan->GetMemberList();
    ASSERT_EQ(members->GetItemCount(), 3);
    // Copied before any jump. The last check compares it with the member asked for while row 0 is
    // selected, so it also requires that the card opened with row 0 highlighted.
    const std::string highlighted = clan->GetSelectedMember()->name;
    // Three input steps: the pointer rests on the first component with no button down, then moves
    // and presses within one call, then releases on the spot. Splitting the middle step into a
    // move and a press would no longer test the jump.
    const auto jumpAndClick = [&](const IntrusivePtr<GUIComponent>& from, const IntrusivePtr<GUIComponent>& to) {
        const Vector3 rest = from->GetWorldPosition();
        const Vector3 at = to->GetWorldPosition();
        clan->DispatchInput(int32_t(rest.x), int32_t(rest.y), 0, 0, 0, 0, false, false);
        clan->DispatchInput(int32_t(at.x), int32_t(at.y), 0, 0, 0, 0, true, false);
        clan->DispatchInput(int32_t(at.x), int32_t(at.y), 0, 0, 0, 0, false, false);
    };
    jumpAndClick(members->GetCell(1), members->GetCell(2));
    EXPECT_EQ(members->GetSelection(), 2) << "the row it landed on";
    // The first jump ended on row 2 and selected it. Going back to row 0 while the pointer still
    // lies on row 2 makes it visible if leaving that row wrongly highlights it.
    members->SetSelection(0);
    jumpAndClick(members->GetCell(2), clan->GetComponent("playerinfobtn"));
    EXPECT_EQ(members->GetSelection(), 0) << "the row left keeps no highlight";
    EXPECT_EQ(SentChatLines(world.client), (ChatLines{{"", "/whois " + highlighted}}));
}

TEST_F(Cards, ARenameTheFilterOrTheNamesRefuseSendsNothingAndTagFiveRenamesTheThirdUnit)
{
    // The leader flag is replaced, so it is the 0x80 flag alone that makes the rename button
    // visible.
    own->flags = 0x80;
    // Names already carried by one of the three units are refused whatever their case, even
    // "KERN", which is the name of the very unit being renamed. "Sv en" matches none of them and
    // is left to the word filter.
    const struct {
        const char* name;
        bool sent;
    } cases[] = {{"ulf", false}, {"KERN", false}, {"Brita", false}, {"Sv en", false}, {"Sven", true}};
    for (const auto& c : cases) {
        IntrusivePtr<PlayerInfoScreen> screen = ReceiveCard(Card("Bob", 2));
        ASSERT_TRUE(screen) << c.name;
        // A refused rename is checked against everything the client sent, not just chat, so each
        // case has to start with an empty record.
        world.client.ClearSent();
        IntrusivePtr<GUIComponent> rename = screen->GetComponent("unitpanel1")->FindComponent("renamebtn");
        ASSERT_TRUE(rename->IsVisible()) << "moderators rename";
        // The button comes from the first unit's panel, but its tag picks the unit: tag 5 gives
        // the pending unit 2, counted from zero, which the chat line writes as 3, counted from
        // one.
        rename->SetTag(5);
        Click(rename);
        Frames(3);
        MessageBoxScreen* box = TopBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(PlayerInfoScreen::PendingRenameUnit(), 2);
        box->GetComponent("editbox")->SetCaption(c.name);
        Yes();
        if (c.sent) {
            EXPECT_EQ(SentChatLines(world.client), (ChatLines{{"", "/renameunit Bob 3 Sven"}}));
            EXPECT_FALSE(IsCardOpen(PlayerInfoScreenName));
        } else {
            EXPECT_TRUE(world.client.GetSent().empty()) << c.name;
            // The refusal opens a new box with the error text. Its own yes button has to be
            // pressed below, or it would still be on top when the next case sends its card.
            ASSERT_NE(TopBox(), nullptr) << c.name;
            EXPECT_EQ(TopBox()->GetComponent("messagetext")->GetCaption(), Local("Screen.MakeTeam.nexterror"))
                << c.name;
            EXPECT_TRUE(IsCardOpen(PlayerInfoScreenName)) << "the card stays";
            Yes();
        }
        Frame(1000);
    }
}

TEST_F(Cards, TheClanCardColoursTheLeaderAndOffersCommandsOnlyForOthers)
{
    IntrusivePtr<ClanInfoScreen> screen =
        ReceiveClan(kOwnClan, {Member("Bob", PlayerProfile::ClanLeaderFlag), Member("Ann", 0)});
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->GetMemberList());
    ASSERT_EQ(screen->GetMemberList()->GetItemCount(), 2);
    // The selection is set from code, so UpdateButtons is called before looking, to have the
    // buttons judged for the new row.
    screen->GetMemberList()->SetSelection(0);
    screen->UpdateButtons();
    EXPECT_TRUE(screen->GetComponent("playerinfobtn")->IsVisible());
    // The viewer leads this clan and could command its members, so it is the leader's row that
    // hides the two buttons; Ann's row below shows them.
    EXPECT_FALSE(screen->GetComponent("clandelbtn")->IsVisible()) << "the leader's row";
    EXPECT_FALSE(screen->GetComponent("clanleaderbtn")->IsVisible());
    screen->GetMemberList()->SetSelection(1);
    screen->UpdateButtons();
    EXPECT_TRUE(screen->GetComponent("clandelbtn")->IsVisible());
    EXPECT_TRUE(screen->GetComponent("clanleaderbtn")->IsVisible());
    Click(screen->GetComponent("clanleaderbtn"));
    Frames(3);
    ASSERT_NE(TopBox(), nullptr);
    EXPECT_EQ(TopBox()->GetComponent("messagetext")->GetCaption(),
              FormatText(Local("msg.clanleader_give"), std::string("Ann")));
    Yes();
    EXPECT_EQ(SentChatLines(world.client), (ChatLines{{"", "/clanleader Ann"}}));
    EXPECT_FALSE(IsCardOpen(ClanInfoScreenName));
}

TEST_F(Cards, ALeaderCommandsOnlyHisOwnClanAndAModeratorAnyClan)
{
    // The leader flag counts only in the viewer's own clan, 0x80 counts in any clan, and neither
    // 0x40 in another clan nor a profile without flags gives commands.
    const struct {
        uint8_t flags;
        int16_t shownClan;
        bool commands;
    } cases[] = {
        {PlayerProfile::ClanLeaderFlag, kOwnClan, true},
        {PlayerProfile::ClanLeaderFlag, 9, false},
        {0, kOwnClan, false},
        {0x80, 9, true},
        {0x40, 9, false},
    };
    for (const auto& c : cases) {
        own->flags = c.flags;
        // The only member is not a leader, since a leader's row hides the button whatever the
        // viewer may do.
        IntrusivePtr<ClanInfoScreen> screen = ReceiveClan(c.shownClan, {Member("Ann", 0, uint16_t(c.shownClan))});
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->GetComponent("clandelbtn")->IsVisible(), c.commands) << int(c.flags) << " " << c.shownClan;
        // Closes the card and lets it go, so that each case opens a new one under its own flags.
        screen->Close(nullptr);
        Frames(40);
    }
}

TEST_F(Cards, TheOwnClansCardRefreshesTheClanMateListAndAnotherDoesNot)
{
    IntrusivePtr<LocationPlayerList> mates(new LocationPlayerList());
    // One placeholder entry tells the outcomes apart: an untouched list has 1 entry, a replaced
    // one 3, and one that was merely added to would have 4.
    mates->Add(new PlayerInfo());
    world.client.SetPlayerList(GameClient::ClanMembers, mates);
    // Cleared after the list is set, so that a true flag later on can only come from a clan card.
    world.client.SetPlayerListChanged(GameClient::ClanMembers, false);
    ReceiveClan(9, {Member("Orm", 0, 9)});
    EXPECT_EQ(mates->GetCount(), 1);
    EXPECT_FALSE(world.client.IsPlayerListChanged(GameClient::ClanMembers));
    ReceiveClan(kOwnClan, {Member("Bob", PlayerProfile::ClanLeaderFlag), Member("Ann", 0), Member("Ulla", 0)});
    ASSERT_EQ(mates->GetCount(), 3);
    EXPECT_TRUE(mates->FindByName("Ulla"));
    EXPECT_TRUE(world.client.IsPlayerListChanged(GameClient::ClanMembers));
}

// A game client on the program's screen link, connected to the loopback
// peer, which answers "/whois Bob" with Bob's card and "/claninfo 5" with
// clan 5. A frame is one turn of the socket's task, so an answer comes a
// frame or two after its request, within the fade of the card that asked.
class CardsOverPeer : public ScreenTest {
protected:
    CardsOverPeer()
    {
        game.SetGuiLink(new ScreenGuiLink(game, *session));
        IntrusivePtr<PlayerProfile> own = new PlayerProfile(0, "Haldor", 1);
        own->playerId = kCardOwnId;
        game.GetLobbyData().profile = own;
        // The answers are registered before the client connects, so no request can arrive without
        // them. A chat command holds the recipient and then the text; a payload too short for both
        // is ignored, and so is any other text.
        peer.On(54, [](TestPeer& server, int connection, const PeerCommand& command) {
            PeerReader reader(command.payload);
            std::string recipient, text;
            if (!reader.String(recipient) || !reader.String(text))
                return;
            if (text == "/whois Bob")
                server.Send(connection, PeerPlayerCardCommand(Bob()));
            if (text == "/claninfo 5") {
                PeerClanRecord clan;
                clan.id = 5;
                PeerPlayerList members;
                members.entries = {PeerPlayerInfo::Named("Bob"), PeerPlayerInfo::Named("Ann")};
                server.Send(connection, PeerClanInfoCommand(clan, members));
            }
        });
        EXPECT_TRUE(peer.Listen()) << peer.GetError();
        EXPECT_TRUE(game.Init("127.0.0.1", peer.GetPort()));
        // Waits until the peer has seen the client, because the test sends to connection 0
        // straight away.
        EXPECT_TRUE(peer.PollUntil([&] { return peer.GetConnectionCount() == 1; }));
    }
    ~CardsOverPeer() override
    {
        // The client lets go first, then its channel is closed in the shared datagram manager,
        // which outlives this fixture and would otherwise carry the channel into the next test.
        game.Disconnect();
        DatagramManager::Instance()->CloseChannel(GameClient::Channel);
    }

    static PeerCard Bob()
    {
        PeerCard card;
        card.profile.name = "Bob";
        card.profile.playerId = 2;
        // Has to be the clan the peer answers for, since the card's clan button asks with this id.
        card.profile.clanId = 5;
        for (size_t unit = 0; unit < 3; ++unit)
            card.units[unit].unitId = 10 + unit;
        return card;
    }
    // The open card of the class that is not on its way out, once the
    // peer's answer has come; null when none came.
    template <class T>
    IntrusivePtr<T> AwaitCard()
    {
        IntrusivePtr<T> card;
        peer.PollUntil([&] {
            // Each poll of the peer also runs one frame as long as the socket's interval, so both
            // ends move forward together until the card is seen.
            Frame(SocketClient::Interval);
            for (const IntrusivePtr<ScreenBase>& open : screens->GetScreens()) {
                T* shown = dynamic_cast<T*>(open.Get());
                if (shown != nullptr && !shown->IsClosing())
                    card = shown;
            }
            return bool(card);
        });
        return card;
    }

    TestPeer peer;
    GameClient game{input};
    IntrusivePtr<CombatSession> session{new CombatSession()};
};

TEST_F(CardsOverPeer, EachCardsCrossButtonOpensTheOtherCardWhileItsOwnFadesOut)
{
    peer.Send(0, PeerPlayerCardCommand(Bob()));
    IntrusivePtr<PlayerInfoScreen> player = AwaitCard<PlayerInfoScreen>();
    ASSERT_TRUE(player);
    Frames(30);

    Click(player->GetComponent("claninfobtn"));
    ASSERT_TRUE(player->IsClosing());
    IntrusivePtr<ClanInfoScreen> clan = AwaitCard<ClanInfoScreen>();
    ASSERT_TRUE(clan) << "the clan card answers the player card's own request";
    // Has to be checked before the 40 frames below, which are enough for the fade to finish and
    // the card to be gone.
    EXPECT_TRUE(IsOpen(player.Get())) << "the player card was still fading";
    EXPECT_EQ(screens->GetTopScreen().Get(), clan.Get());
    ASSERT_EQ(clan->GetMemberList()->GetItemCount(), 2);
    Frames(40);
    EXPECT_FALSE(IsOpen(player.Get()));
    EXPECT_TRUE(IsOpen(clan.Get()));

    // Row 0 is Bob, the one player the peer has a card for; a request for Ann would get no answer.
    clan->GetMemberList()->SetSelection(0);
    clan->UpdateButtons();
    Click(clan->GetComponent("playerinfobtn"));
    ASSERT_TRUE(clan->IsClosing());
    IntrusivePtr<PlayerInfoScreen> again = AwaitCard<PlayerInfoScreen>();
    ASSERT_TRUE(again) << "the player card answers the clan card's own request";
    // The first card is still held by its pointer, so its address cannot have been used again and
    // a different address proves a new screen.
    EXPECT_NE(again.Get(), player.Get());
    EXPECT_TRUE(IsOpen(clan.Get())) << "the clan card was still fading";
    EXPECT_EQ(again->GetComponent("title")->GetCaption(), "Bob");
    Frames(40);
    EXPECT_FALSE(IsOpen(clan.Get()));
    EXPECT_EQ(screens->GetTopScreen().Get(), again.Get());
}

} // namespace
