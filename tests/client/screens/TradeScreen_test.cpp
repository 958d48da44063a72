/*
 * Drives a TradeScreen on a recording client and checks what the player sees and what goes to the
 * server. Input arrives in two ways: gestures, called on the screen's static handlers or its
 * buttons, and server commands, received through the client and its screen link. Results are read
 * from the containers, lists, captions and buttons, the recorded sounds and the commands sent. The
 * storage must be set before the screen opens, since the screen takes its stock from it. The input
 * memory is static, so the fixture resets it before and after a test.
 */
#include "client/screens/trade/TradeScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/screens/TradeFixtures.h"
#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/WordFilter.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/screens/SentChat.h"
#include "client/units/Unit.h"
#include "core/FormatText.h"
#include "demo/DemoScreens.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/RichText.h"
#include "gui/ScreenFixture.h"
#include "peer/PeerItemRecords.h"
#include "peer/PeerLobbyRecords.h"
#include "peer/PeerShopCommands.h"

namespace {

// Serves as profile id, player id and id of the storage container. A trade update with this
// container id therefore replaces the storage record, which the ids 77 and 88 used further down do
// not.
const int64_t kTradeOwnId = 500;
// Windows virtual keys and buttons.
const int kReturnKey = 13;
const int kShiftKey = 16;
const int kRightButton = 2;

// These texts carry the prefix that SoundRecordingLink puts before a name, so they compare
// directly with its record.
const char kLookedEnemy[] = "PlaySound /sound/lookedenemy.ogg";
const char kDropped[] = "PlaySound /sound/stuffdropped.ogg";
const char kExchanged[] = "PlaySound /sound/exchange_complete.ogg";
const char kRefused[] = "PlaySound /sound/exchange_failed.ogg";

// Expected captions are looked up by key, so the tests hold whatever the wording of the language
// is.
std::string Local(const std::string& key)
{
    return LanguageManager::Instance()->GetLocalText(key);
}

// The program's screen link, with the sounds recorded instead of played.
class SoundRecordingLink : public ScreenGuiLink {
public:
    void PlaySound(const std::string& name) override { sounds.push_back("PlaySound " + name); }
    std::vector<std::string> sounds;
};

// Builds the server's form of a container. The items keep the order of the ids, and their number
// is not checked against the capacity.
PeerContainer PeerStock(int64_t id, int16_t capacity, const std::vector<int64_t>& ids)
{
    PeerContainer container;
    container.id = id;
    container.capacity = capacity;
    for (int64_t stuff : ids)
        container.items.push_back(PeerStuffItem::Plain(stuff, kTradedMedkit, PeerMedikit));
    return container;
}

// An entry's value is its stuff id. While an item is held its entry is missing here, though the
// container overload in the fixtures still reports it. This overload hides that one from plain
// lookup inside the namespace; calls with a GameContainer find it through the type of their
// argument.
std::vector<int64_t> StuffIdsIn(const ListWidget& list)
{
    std::vector<int64_t> ids;
    for (int32_t index = 0; index < list.GetItemCount(); ++index)
        ids.push_back(list.GetItem(index)->GetValue());
    return ids;
}

// The trade screen on the demo's recording client, whose own player has a
// storage of 60 places; the program's screen link, so that the trade
// commands reach the screen, with its sounds recorded. Strings travel with
// 16-bit lengths, as start-up sets.
class Trade : public ScreenTest {
protected:
    Trade()
    {
        // Members are built before this body runs, so link is ready although it is declared after
        // world.
        world.client.SetGuiLink(link);
        LobbyData& lobby = world.client.GetLobbyData();
        lobby.profile = new PlayerProfile(kTradeOwnId, "Haldor", 1);
        lobby.profile->playerId = kTradeOwnId;
        GiveStorage(StuffIds(1, 5));
        // Static state outlives a screen; without the reset, a press left over from one test could
        // change what the first release of the next one means.
        TradeScreen::SharedInput() = TradeScreen::InputMemory();
        TradeScreen::Pressed() = TradeScreen::PressMemory();
    }
    ~Trade() override
    {
        // Held keys, the inactive window and the input memory would carry over into the next test.
        // The destructor puts them back even when an ASSERT ended the test early.
        for (int key : {kReturnKey, kShiftKey, kRightButton})
            graphics->Hold(key, false);
        Core::Instance()->SetActive(true);
        TradeScreen::SharedInput() = TradeScreen::InputMemory();
        TradeScreen::Pressed() = TradeScreen::PressMemory();
    }

    void GiveStorage(const std::vector<int64_t>& ids, int16_t capacity = 60)
    {
        // Takes the way of a server record, encoded and then read, instead of filling the
        // container by hand. The lobby gets a new container object; an open screen works on its
        // own copy, so call this before Open(). A failed ASSERT leaves this helper but not the
        // test, and the old storage stays.
        IntrusivePtr<MemoryFile> record = PayloadOf(PeerEncode(PeerStock(kTradeOwnId, capacity, ids)));
        IntrusivePtr<GameContainer> storage(new GameContainer());
        ASSERT_TRUE(storage->Read(*record));
        world.client.GetLobbyData().storage = storage;
    }

    // Opened on top and through its first run, with nothing sent or played.
    IntrusivePtr<TradeScreen> Open()
    {
        IntrusivePtr<TradeScreen> screen = new TradeScreen(world.client);
        screens->AddScreen(screen, 0);
        // The first run belongs to opening the screen; what was sent or played up to here is
        // thrown away, so the tests count from zero.
        Frame();
        world.client.ClearSent();
        link->sounds.clear();
        return screen;
    }

    // The partner's proposal as the server sends it.
    void Propose(const std::vector<int64_t>& ids, int16_t free, const std::string& name = "Tove")
    {
        PeerPlayerInfo partner = PeerPlayerInfo::Named(name);
        // The free places travel as a number of their own and need not agree with the 60 places of
        // the partner's record. The size check goes by the number: 2 free is too small for 3 items
        // even when that record is empty.
        const PeerCommand command = PeerTradeProposal(PeerEncode(partner), free, PeerEncode(PeerStock(0, 60, ids)));
        ASSERT_TRUE(world.client.Receive(command.id, command.payload));
    }
    void Receive(const PeerCommand& command) { world.client.Receive(command.id, command.payload); }

    std::vector<std::string> Sent() const { return SentCommandTexts(world.client); }
    // The proposal the offer of the ids makes.
    static std::string Proposal(const std::vector<int64_t>& ids)
    {
        // Command 85 is a 16-bit count followed by 64-bit ids, low byte first; the cast gives the
        // count its two bytes. {5, 7} becomes 02 00, then 05 and 07, each followed by seven zero
        // bytes.
        PeerWriter writer;
        writer.Int(int16_t(ids.size()));
        for (int64_t id : ids)
            writer.Int(id);
        return CommandText(85, writer.Get());
    }

    // The handlers are static and take a list and a position, so a gesture needs no mouse
    // coordinates. The position counts the entries shown, which leave out a held item.
    static void Press(TradeScreen& screen, int32_t list, int32_t position)
    {
        TradeScreen::OnListPress(screen.GetList(list), position);
    }
    static void Release(TradeScreen& screen, int32_t list, int32_t position)
    {
        TradeScreen::OnListRelease(screen.GetList(list), position);
    }
    // Press and release on the same entry leave the item held. A press on one list with the
    // release on another is a drag, which puts the item down there.
    static void LeftClick(TradeScreen& screen, int32_t list, int32_t position)
    {
        Press(screen, list, position);
        Release(screen, list, position);
    }
    static std::vector<int64_t> Stock(const TradeScreen& screen) { return StuffIdsIn(*screen.GetContainer(0)); }
    static std::vector<int64_t> Offer(const TradeScreen& screen) { return StuffIdsIn(*screen.GetContainer(1)); }
    // A component that does not exist counts as not shown, so an expected false does not prove
    // that the name is right. Enabled answers the same way, while Caption needs an existing
    // component.
    static bool Shows(const TradeScreen& screen, const char* name)
    {
        IntrusivePtr<GUIComponent> component = screen.GetComponent(name);
        return component && component->GetVisibleFlag();
    }
    static bool Enabled(const TradeScreen& screen, const char* name)
    {
        IntrusivePtr<GUIComponent> component = screen.GetComponent(name);
        return component && component->IsEnabled();
    }
    static std::string Caption(const TradeScreen& screen, const char* name)
    {
        return screen.GetComponent(name)->GetCaption();
    }
    static std::vector<std::string> ChatLines(const TradeScreen& screen)
    {
        std::vector<std::string> lines;
        for (int32_t line = 0; line < screen.GetChatList()->GetLineCount(); ++line)
            lines.push_back(screen.GetChatList()->GetLine(line));
        return lines;
    }

    ItemPrototypes prototypes;
    // The path is relative, so the tests must run from the folder that contains tests/.
    WordFilter filter{"tests/client/fixtures/wordfilter/phrases.xml"};
    // Destroyed before the filter and the prototypes, as members go in reverse order.
    DemoWorld world{input};
    // The instance the screen reads as well, which is how messages added by a test reach its chat
    // list.
    ChatLog& chat = *ChatLog::Instance();
    IntrusivePtr<SoundRecordingLink> link{new SoundRecordingLink()};
};

} // namespace

// Gestures.

TEST_F(Trade, AClickPicksAnEntryUpAndAPressOnTheOtherListPutsItThere)
{
    IntrusivePtr<TradeScreen> screen = Open();
    EXPECT_FALSE(Enabled(*screen, "dropbutton"));
    // Entry 1 is the item with id 2, as the ids start at 1.
    LeftClick(*screen, 0, 1);
    ASSERT_TRUE(screen->GetHeld().item);
    EXPECT_EQ(screen->GetHeld().item->GetId(), 2);
    EXPECT_EQ(StuffIdsIn(*screen->GetList(0)), (std::vector<int64_t>{1, 3, 4, 5})) << "its entry leaves the list";
    EXPECT_EQ(Stock(*screen), (std::vector<int64_t>{1, 2, 3, 4, 5})) << "the item stays in its container";
    EXPECT_TRUE(Enabled(*screen, "dropbutton"));
    EXPECT_TRUE(Sent().empty());

    // The press alone puts the item down and sends the new offer; it does not wait for the
    // release.
    Press(*screen, 1, 0);
    EXPECT_FALSE(screen->GetHeld().item);
    EXPECT_EQ(Stock(*screen), (std::vector<int64_t>{1, 3, 4, 5}));
    EXPECT_EQ(Offer(*screen), (std::vector<int64_t>{2}));
    EXPECT_EQ(StuffIdsIn(*screen->GetList(1)), (std::vector<int64_t>{2}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{Proposal({2})}));
    EXPECT_FALSE(Enabled(*screen, "dropbutton"));
    Release(*screen, 1, 0);
    EXPECT_EQ(Sent().size(), 1u) << "a release on the pressed entry does nothing more";
}

// Nothing is held when the screen opens: the throw-away button is drawn as
// off, the same picture a throw leaves it with, and on again once an item is
// picked up.
TEST_F(Trade, TheThrowAwayButtonIsDrawnOffWhileNothingIsHeld)
{
    IntrusivePtr<TradeScreen> screen = Open();
    const IntrusivePtr<GUIComponent> drop = screen->GetComponent("dropbutton");
    ASSERT_TRUE(drop && drop->GetNode());
    EXPECT_FALSE(drop->IsEnabled());
    // The picture is compared besides the enabled flag, since the two could disagree: a button may
    // be off and still carry its earlier texture.
    const std::string off = drop->GetNode()->GetTextureName();
    EXPECT_EQ(off, "/texture/gui/button-disabled.png");
    LeftClick(*screen, 0, 1);
    ASSERT_TRUE(drop->IsEnabled());
    EXPECT_NE(drop->GetNode()->GetTextureName(), off);
    screen->CancelDrag();
    EXPECT_EQ(drop->GetNode()->GetTextureName(), off);
}

TEST_F(Trade, ADragPutsDownAndAPressOnTheOwnListReordersIt)
{
    IntrusivePtr<TradeScreen> screen = Open();
    Press(*screen, 0, 0);
    // Position 3 lies past the end of the empty offer, so the item is simply appended.
    Release(*screen, 1, 3);
    EXPECT_EQ(Offer(*screen), (std::vector<int64_t>{1}));
    // The stock is now {2, 3, 4, 5}, so entry 3 is 5, and the press at 0 puts it in front. This
    // leaves the offer as it was, yet the offer is sent a second time.
    LeftClick(*screen, 0, 3);
    Press(*screen, 0, 0);
    EXPECT_EQ(Stock(*screen), (std::vector<int64_t>{5, 2, 3, 4}));
    EXPECT_EQ(StuffIdsIn(*screen->GetList(0)), (std::vector<int64_t>{5, 2, 3, 4}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{Proposal({1}), Proposal({1})})) << "each move sends the offer";
}

TEST_F(Trade, AFullListLeavesTheItemHeldAndTheRightButtonPutsItBack)
{
    // Without abilities the own offer has the 50 places of every storage.
    GiveStorage(StuffIds(1, 55));
    // The 55 items fit the 60 places of the storage but not the 50 of the offer: moveleft takes 1
    // to 50, leaves 51 to 55 and sends a single proposal for the whole move.
    IntrusivePtr<TradeScreen> screen = Open();
    Click(screen->GetComponent("moveleft"));
    ASSERT_EQ(Offer(*screen).size(), 50u) << "moveleft stops at the first item without room";
    EXPECT_EQ(Stock(*screen), StuffIds(51, 5));
    EXPECT_EQ(Sent(), (std::vector<std::string>{Proposal(StuffIds(1, 50))}));

    // Entry 2 of 51 to 55 is 53. While it is held the list shows 4 entries, and the refused
    // put-down must not send anything.
    LeftClick(*screen, 0, 2);
    Press(*screen, 1, 0);
    ASSERT_TRUE(screen->GetHeld().item) << "the offer is full";
    EXPECT_EQ(screen->GetList(0)->GetItemCount(), 4);
    EXPECT_EQ(Sent().size(), 1u);

    // The button stays down for one run so that the screen can notice it; the second run lets it
    // see the release.
    graphics->Hold(kRightButton, true);
    Frame();
    graphics->Hold(kRightButton, false);
    Frame();
    EXPECT_FALSE(screen->GetHeld().item);
    EXPECT_EQ(StuffIdsIn(*screen->GetList(0)), StuffIds(51, 5)) << "the entry is back where it was";
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(Trade, ARightClickMovesTheEntryToTheEndOfTheOtherListAndThePartnersListTakesNothing)
{
    IntrusivePtr<TradeScreen> screen = Open();
    // Entry 3 is the item 4. The stock is then {1, 2, 3, 5}, so entry 0 is 1, and appending gives
    // {4, 1}, the order of the clicks.
    TradeScreen::OnListRightClick(screen->GetList(0), 3);
    TradeScreen::OnListRightClick(screen->GetList(0), 0);
    EXPECT_EQ(Offer(*screen), (std::vector<int64_t>{4, 1}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{Proposal({4}), Proposal({4, 1})}));

    Propose({90, 91}, 50);
    world.client.ClearSent();
    const std::vector<int64_t> stock = Stock(*screen);
    // List 2 gets a click, a right click and a drag between its own entries; neither the
    // containers nor the sent commands may change.
    LeftClick(*screen, 2, 0);
    TradeScreen::OnListRightClick(screen->GetList(2), 1);
    Press(*screen, 2, 1);
    Release(*screen, 2, 0);
    EXPECT_FALSE(screen->GetHeld().item);
    EXPECT_EQ(StuffIdsIn(*screen->GetContainer(2)), (std::vector<int64_t>{90, 91}));
    EXPECT_EQ(Stock(*screen), stock);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Trade, SortingSendsNothingAndDroppingAsksThenSendsTheDropAndTheOffer)
{
    GiveStorage({9, 4, 7});
    IntrusivePtr<TradeScreen> screen = Open();
    // Picks up 4, so that the sort has a pick-up to end.
    LeftClick(*screen, 0, 1);
    Click(screen->GetComponent("sortbutton1"));
    EXPECT_FALSE(screen->GetHeld().item) << "sorting ends the pick-up";
    EXPECT_EQ(Stock(*screen), (std::vector<int64_t>{9, 7, 4})) << "descending stuff ids";
    EXPECT_TRUE(Sent().empty());

    // After the sort, entry 1 is 7, the id in the payload of command 81 below.
    LeftClick(*screen, 0, 1);
    Click(screen->GetComponent("dropbutton"));
    EXPECT_EQ(MessageBoxScreen::GetOpenCount(), 1);
    EXPECT_TRUE(Sent().empty()) << "the question comes first";
    // Calls the confirm handler directly instead of clicking in the box. The drop goes out before
    // the offer, and the offer is sent even though it is empty.
    TradeScreen::OnDropConfirmed(nullptr);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"81: 07 00 00 00 00 00 00 00", Proposal({})}));
    EXPECT_EQ(link->sounds, std::vector<std::string>{kDropped});
    EXPECT_EQ(Stock(*screen), (std::vector<int64_t>{9, 4}));
    EXPECT_FALSE(screen->GetHeld().item);
}

TEST_F(Trade, TheCountCaptionTurnsOrangeWhenTheContainerIsFull)
{
    struct Row {
        int32_t items;
        uint32_t colour;
        const char* text;
    };
    for (const Row& row : {Row{60, 0xFFFF7711, "60/60"}, Row{59, 0xFFFFFFFF, "59/60"}}) {
        GiveStorage(StuffIds(1, row.items));
        // Each row needs a new screen because the stock is taken at opening; the old one is
        // removed at the end of the row.
        IntrusivePtr<TradeScreen> screen = Open();
        IntrusivePtr<GUIComponent> count = screen->GetComponent("countvalue1");
        EXPECT_EQ(count->GetCaption(), row.text);
        EXPECT_EQ(count->GetCaptionColour(), row.colour) << row.items;
        screens->RemoveScreen(screen);
    }
}

TEST_F(Trade, ShiftSendsAReplyAndEnterHeldSendsOnce)
{
    IntrusivePtr<TradeScreen> screen = Open();
    IntrusivePtr<GUIComponent> box = screen->GetComponent("inputbox");
    // The box is refilled on each of the four steps, so an Enter that repeated while held would
    // send further lines. One line in the record shows that holding the key counts as a single
    // press.
    graphics->Hold(kReturnKey, true);
    for (int step = 0; step < 4; ++step) {
        box->SetCaption("deal?");
        Frame(600);
    }
    graphics->Hold(kReturnKey, false);
    Frame();
    EXPECT_EQ(SentChatLines(world.client), (std::vector<std::pair<std::string, std::string>>{{"", "deal?"}}));

    // With shift down the line goes to the last private sender; the line sent by Enter above had
    // an empty recipient.
    chat.SetLastPrivateSender("Tove");
    graphics->Hold(kShiftKey, true);
    Frame(600);
    box->SetCaption("yes");
    screen->GetComponent("saybutton")->Click(true);
    EXPECT_EQ(SentChatLines(world.client).back(), (std::pair<std::string, std::string>{"Tove", "yes"}));
    EXPECT_EQ(box->GetCaption(), "");
}

// Negotiation.

TEST_F(Trade, BeforeTheFirstProposalTheTradeWaitsForThePartner)
{
    IntrusivePtr<TradeScreen> screen = Open();
    // With an item on offer, the missing proposal is what keeps the trade button off.
    TradeScreen::OnListRightClick(screen->GetList(0), 0);
    EXPECT_EQ(Caption(*screen, "errorinfo"), FormatText(Local("Screen.Trade.WaitingOpponent"), 0));
    EXPECT_EQ(Caption(*screen, "info"), Local("Screen.Trade.PutYourStuff"));
    EXPECT_TRUE(Shows(*screen, "tradebutton"));
    EXPECT_FALSE(Enabled(*screen, "tradebutton")) << "even with an offer";
    EXPECT_FALSE(Shows(*screen, "frame3"));
    EXPECT_FALSE(Shows(*screen, "agreebutton"));
    EXPECT_FALSE(Shows(*screen, "disagreebutton"));
}

TEST_F(Trade, TheSizeErrorsShowTheirCountThroughTheCheckedFormatter)
{
    GiveStorage(StuffIds(1, 58));
    IntrusivePtr<TradeScreen> screen = Open();
    // 58 in stock and 3 to come are one too many for 60 places. Giving one item away leaves 57 + 3
    // = 60, which fits and clears the error.
    Propose({90, 91, 92}, 50);
    const std::string ownError = FormatText(Local("Screen.Trade.MsgErrOwnContainerSmall"), 1);
    EXPECT_EQ(Caption(*screen, "errorinfo"), ownError);
    // The caption comparison would also pass if the text dropped its number on both sides, so the
    // number is looked for separately.
    EXPECT_NE(ownError.find('1'), std::string::npos);
    EXPECT_FALSE(Enabled(*screen, "tradebutton"));
    TradeScreen::OnListRightClick(screen->GetList(0), 0);
    EXPECT_EQ(Caption(*screen, "errorinfo"), "");
    EXPECT_TRUE(Enabled(*screen, "tradebutton"));

    // Now the partner's side is too small: 3 items against 2 free places, with nothing offered by
    // him, is 1 too many. The new screen starts without a proposal, so one has to be sent again.
    GiveStorage(StuffIds(1, 10));
    screens->RemoveScreen(screen);
    screen = Open();
    for (int32_t item = 0; item < 3; ++item)
        TradeScreen::OnListRightClick(screen->GetList(0), 0);
    Propose({}, 2);
    EXPECT_EQ(Caption(*screen, "errorinfo"), FormatText(Local("Screen.Trade.MsgErrPartnerContainerSmall"), 1));
    EXPECT_FALSE(Enabled(*screen, "tradebutton"));
}

TEST_F(Trade, TwoEmptyOffersShowNoErrorAndCannotBeTraded)
{
    IntrusivePtr<TradeScreen> screen = Open();
    // With 40 free places there is no size error, so the button is off because neither side offers
    // anything.
    Propose({}, 40);
    EXPECT_EQ(Caption(*screen, "errorinfo"), "");
    EXPECT_FALSE(Enabled(*screen, "tradebutton"));
    EXPECT_TRUE(Shows(*screen, "frame3"));
}

TEST_F(Trade, ThePartnersNameReachesItsCaptionAsPlainText)
{
    IntrusivePtr<TradeScreen> screen = Open();
    // Holds printf conversions and a markup tag. The name must enter the text as an argument with
    // its markup escaped; as part of the format, its %n and %s would be acted on. The partner
    // record itself keeps the name unescaped.
    const std::string name = "%n%s#{!0xFF00FF00}";
    Propose({}, 40, name);
    EXPECT_EQ(Caption(*screen, "opponentpropose"), FormatText(Local("Screen.Trade.OpponentPropose"), EscapeMarkup(name)));
    EXPECT_NE(Caption(*screen, "opponentpropose").find("%n%s"), std::string::npos);
    ASSERT_TRUE(screen->GetPartner());
    EXPECT_EQ(screen->GetPartner()->name, name);
}

TEST_F(Trade, TradeSendsTheCheckSumAndTheServerWalksTheStates)
{
    GiveStorage({5, 7, 8});
    IntrusivePtr<TradeScreen> screen = Open();
    // Entry 0 twice takes 5 and then 7, as the remaining entries move up.
    TradeScreen::OnListRightClick(screen->GetList(0), 0);
    TradeScreen::OnListRightClick(screen->GetList(0), 0);
    EXPECT_EQ(Sent().back(), "85: 02 00 05 00 00 00 00 00 00 00 07 00 00 00 00 00 00 00");
    Propose({100}, 40);
    world.client.ClearSent();
    ASSERT_TRUE(Enabled(*screen, "tradebutton"));

    Click(screen->GetComponent("tradebutton"));
    // The check sum is 5 + 7 + 100 = 112, which is 0x70, sent as eight bytes with the low byte
    // first.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"82: 70 00 00 00 00 00 00 00"}));
    // The click itself moves the screen to state 2, without an answer from the server. The lists
    // are locked there, so the offer behind the check sum just sent cannot be changed by a gesture
    // on them.
    EXPECT_EQ(screen->GetState(), 2);
    EXPECT_EQ(Caption(*screen, "info"), Local("Screen.Trade.WaitingOpponentAgree"));
    EXPECT_FALSE(Shows(*screen, "tradebutton"));
    EXPECT_TRUE(Shows(*screen, "disagreebutton"));
    EXPECT_FALSE(Shows(*screen, "agreebutton"));
    EXPECT_FALSE(screen->GetList(0)->GetComponent()->IsEnabled());
    EXPECT_FALSE(screen->GetComponent("frame2")->IsEnabled());
    EXPECT_EQ(link->sounds, std::vector<std::string>{kLookedEnemy});

    Receive(PeerTradeRefresh());
    EXPECT_EQ(screen->GetState(), 3);
    EXPECT_TRUE(Shows(*screen, "agreebutton"));
    // Agree and disagree send the same check sum under 83 and 84 and leave the state alone, which
    // is why both can be clicked in turn here.
    Click(screen->GetComponent("agreebutton"));
    Click(screen->GetComponent("disagreebutton"));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"82: 70 00 00 00 00 00 00 00", "83: 70 00 00 00 00 00 00 00",
                                                "84: 70 00 00 00 00 00 00 00"}));
    EXPECT_EQ(screen->GetState(), 3) << "the server decides";
    Click(screen->GetComponent("okbutton"));
    EXPECT_EQ(Sent().back(), "80");
}

TEST_F(Trade, TheServersReadyGivesTheDealQueryFromAnyStateAndClosesTheDropQuestion)
{
    IntrusivePtr<TradeScreen> screen = Open();
    Propose({100}, 40);
    LeftClick(*screen, 0, 0);
    Click(screen->GetComponent("dropbutton"));
    ASSERT_EQ(MessageBoxScreen::GetOpenCount(), 1);
    link->sounds.clear();
    // The refresh arrives in state 0, with an item held and the drop question on top. Entering the
    // deal query removes the question and gives the held entry back to its list, which shows 5
    // entries again.
    Receive(PeerTradeRefresh());
    EXPECT_EQ(screen->GetState(), 3);
    EXPECT_EQ(screens->GetTopScreen().Get(), screen.Get());
    EXPECT_EQ(screens->GetScreenCount(), 1) << "the question is gone";
    EXPECT_FALSE(screen->GetHeld().item) << "the pick-up ends";
    EXPECT_EQ(screen->GetList(0)->GetItemCount(), 5);
    EXPECT_EQ(link->sounds, std::vector<std::string>{kLookedEnemy});
    Receive(PeerTradeRefresh());
    EXPECT_EQ(link->sounds.size(), 2u) << "again, even in the same state";
}

TEST_F(Trade, TheResultPlaysAndSaysItsLineOnlyAfterADecision)
{
    struct Row {
        int32_t state;
        bool exchanged;
        const char* sound;
        const char* line;
    };
    // State 0 means that no decision was pending. A result then plays nothing, says nothing and
    // leaves the partner's offer in place, even when it reports an exchange.
    const Row rows[] = {
        {2, true, kExchanged, "Screen.Trade.MsgStuffExchanged"},
        {3, false, kRefused, "Screen.Trade.MsgOpponentDisagree"},
        {3, true, kExchanged, "Screen.Trade.MsgStuffExchanged"},
        {0, false, nullptr, nullptr},
        {0, true, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        IntrusivePtr<TradeScreen> screen = Open();
        Propose({50, 51}, 10);
        if (row.state != 0)
            screen->SetState(row.state);
        // Cleared after the state change, so that a sound from entering the decision is not taken
        // for the result's.
        link->sounds.clear();
        // The list already holds the welcome line, so the expected lines are built on what is
        // there.
        const std::vector<std::string> before = ChatLines(*screen);
        const int32_t offered = screen->GetList(2)->GetItemCount();
        ASSERT_GT(offered, 0) << "the partner has proposed";
        Receive(PeerTradeResult(row.exchanged));
        EXPECT_EQ(screen->GetState(), 0);
        // After an exchange the partner's offer is his no more.
        const bool exchanged = row.exchanged && row.line != nullptr;
        EXPECT_EQ(screen->GetList(2)->GetItemCount(), exchanged ? 0 : offered) << row.state << row.exchanged;
        std::vector<std::string> expected = before;
        if (row.line != nullptr)
            expected.push_back(Local(row.line));
        EXPECT_EQ(ChatLines(*screen), expected) << row.state << row.exchanged;
        EXPECT_EQ(link->sounds, row.sound ? std::vector<std::string>{row.sound} : std::vector<std::string>{});
        screens->RemoveScreen(screen);
    }
}

TEST_F(Trade, AProposalInTheWaitReturnsToTheOffers)
{
    IntrusivePtr<TradeScreen> screen = Open();
    TradeScreen::OnListRightClick(screen->GetList(0), 0);
    Propose({100}, 40);
    Click(screen->GetComponent("tradebutton"));
    ASSERT_EQ(screen->GetState(), 2);
    // The check sum already sent covered only the item 100, so it no longer matches the offers.
    // The screen goes back to state 0 and unlocks the lists, and the trade button has to be
    // pressed anew.
    Propose({100, 101}, 39);
    EXPECT_EQ(screen->GetState(), 0);
    EXPECT_EQ(StuffIdsIn(*screen->GetList(2)), (std::vector<int64_t>{100, 101}));
    EXPECT_EQ(screen->GetPartnerFree(), 39);
    EXPECT_TRUE(Shows(*screen, "tradebutton"));
    EXPECT_TRUE(screen->GetList(0)->GetComponent()->IsEnabled());
}

// The new storage empties the offer; an offer that held stuff is sent empty,
// so that the server's offer and the check sum stay those the screen shows.
TEST_F(Trade, TheNewStorageReplacesTheStockAndEmptiesTheOfferSendingItOnlyWhenItHeldStuff)
{
    struct Row {
        const char* what;
        bool offered;
        std::vector<std::string> sent;
    };
    const Row rows[] = {
        {"nothing offered", false, {}},
        {"a piece offered", true, {Proposal({})}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GiveStorage(StuffIds(1, 5));
        IntrusivePtr<TradeScreen> screen = Open();
        if (row.offered)
            TradeScreen::OnListRightClick(screen->GetList(0), 0);
        // Both rows also hold an item, to show that the new storage ends a pick-up.
        LeftClick(*screen, 0, 0);
        // Removes the proposal sent by the right click, so that what is recorded from here on
        // comes from the update.
        world.client.ClearSent();
        Receive(PeerTradeUpdate(PeerEncode(PeerStock(kTradeOwnId, 60, {40, 41}))));
        EXPECT_EQ(Stock(*screen), (std::vector<int64_t>{40, 41}));
        EXPECT_TRUE(Offer(*screen).empty());
        EXPECT_EQ(StuffIdsIn(*screen->GetList(0)), (std::vector<int64_t>{40, 41}));
        EXPECT_EQ(screen->GetList(1)->GetItemCount(), 0);
        EXPECT_FALSE(screen->GetHeld().item);
        EXPECT_EQ(Sent(), row.sent);
        // Both offers are empty, as no partner has proposed in this test, so the sum is 0.
        EXPECT_EQ(screen->GetCheckSum(), 0);
        // The lobby's record has to follow too, not just the stock on the screen.
        ASSERT_TRUE(world.client.GetLobbyData().storage);
        EXPECT_EQ(StuffIdsIn(*world.client.GetLobbyData().storage), (std::vector<int64_t>{40, 41}));
        screens->RemoveScreen(screen);
    }
}

// The server may offer from a unit's inventory, or from a container the
// records do not know: the screen shows it either way; only a unit's record
// is replaced.
TEST_F(Trade, AContainerOfAnyIdReachesTheScreen)
{
    IntrusivePtr<TradeScreen> screen = Open();
    LobbyData& lobby = world.client.GetLobbyData();
    // The unit under key 1 has the id 77 that the first row's container carries; that container is
    // then expected in unitContainers under the same key.
    lobby.units[1] = new Unit(kTradeOwnId, 77);
    const IntrusivePtr<GameContainer> storage = lobby.storage;
    struct Row {
        int64_t id;
        std::vector<int64_t> stock;
        bool unitRecord;
    };
    const Row rows[] = {{77, {60}, true}, {88, {61, 62}, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Receive(PeerTradeUpdate(PeerEncode(PeerStock(row.id, 30, row.stock))));
        EXPECT_EQ(Stock(*screen), row.stock);
        EXPECT_EQ(StuffIdsIn(*screen->GetList(0)), row.stock);
        // Compares the pointers, so even an equal copy put in the record's place would fail.
        EXPECT_EQ(lobby.storage, storage) << "the storage record stays";
    }
    // Checked after both rows: container 88 belongs to no unit here and must not have replaced the
    // {60} that came with 77.
    ASSERT_TRUE(lobby.unitContainers[1]);
    EXPECT_EQ(StuffIdsIn(*lobby.unitContainers[1]), (std::vector<int64_t>{60}));
}

// Screen life.

TEST_F(Trade, EnteringADecisionStopsRemovingScreensWhenNoneIsLeft)
{
    // The screen is deliberately not added to the stack. Entering a decision removes screens from
    // the top until this one is reached, and since it is not there, the loop has to end at an
    // empty stack.
    IntrusivePtr<TradeScreen> screen = new TradeScreen(world.client);
    screens->AddScreen(new MessageBoxScreen(kMessageBoxConfirm, ""), 0);
    ASSERT_EQ(screens->GetScreenCount(), 1);
    screen->SetState(3);
    EXPECT_EQ(screens->GetScreenCount(), 0);
    EXPECT_EQ(screen->GetState(), 3);
}

TEST_F(Trade, TheFirstRunReleasesTheHeldBackCommandsEvenWithTheWindowInactive)
{
    // The window is inactive from before the opening, so the release cannot depend on the screen
    // being in use. The fixture's destructor makes it active again.
    Core::Instance()->SetActive(false);
    world.client.SetDispatchPaused(true);
    IntrusivePtr<TradeScreen> screen = new TradeScreen(world.client);
    screens->AddScreen(screen, 0);
    EXPECT_TRUE(world.client.IsDispatchPaused());
    Frame();
    EXPECT_FALSE(world.client.IsDispatchPaused());
    // Paused once more by hand: a screen that released the commands on each run would undo a pause
    // set later by someone else.
    world.client.SetDispatchPaused(true);
    Frame();
    EXPECT_TRUE(world.client.IsDispatchPaused()) << "only the first run";
}

TEST_F(Trade, TheChatWelcomesAndShowsOneMessagePerRun)
{
    IntrusivePtr<TradeScreen> screen = Open();
    EXPECT_EQ(ChatLines(*screen), std::vector<std::string>{Local("Screen.Trade.Welcome")});
    chat.Add(ChatMessage("Tove", "", "first"));
    chat.Add(ChatMessage("Tove", "", "second"));
    // Two messages are waiting, yet this run takes just the older one; the second follows with the
    // next run, so the order of arrival is kept.
    Frame();
    ASSERT_EQ(ChatLines(*screen).size(), 2u);
    EXPECT_NE(ChatLines(*screen)[1].find("first"), std::string::npos);
    Frame();
    ASSERT_EQ(ChatLines(*screen).size(), 3u);
    EXPECT_NE(ChatLines(*screen)[2].find("second"), std::string::npos);
}

TEST_F(Trade, TheDemoEntryOpensWithBothOffers)
{
    // The demo's stuff is the sample data's.
    StuffRepository::Instance()->SetFolder(PrototypeFolder);
    const DemoScreen* entry = FindDemoScreen("TradeScreen");
    ASSERT_NE(entry, nullptr);
    // Keeps the screen alive while the raw pointer from the cast below is in use.
    IntrusivePtr<Screen> opened = entry->open(world);
    TradeScreen* screen = dynamic_cast<TradeScreen*>(opened.Get());
    ASSERT_NE(screen, nullptr);
    // The sample data decides how many items there are, so the test asks only that no list is
    // empty.
    EXPECT_GT(screen->GetList(0)->GetItemCount(), 0);
    EXPECT_GT(screen->GetList(1)->GetItemCount(), 0);
    EXPECT_GT(screen->GetList(2)->GetItemCount(), 0);
    EXPECT_TRUE(screen->GetPartner());
}
