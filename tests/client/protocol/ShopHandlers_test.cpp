/*
 * Sends single commands to a game client that has no connection and checks what each one leaves
 * behind: the account's cash, the lobby's assortment and containers, the steps recorded by the
 * screens, and the logged warnings. The Peer helpers build the bytes, Arrived turns them into a
 * command and HandleCommand runs it. A battle or a closed trade screen keeps the trade handlers
 * from reading their payload, so the tests set both up on the recording gui and combat before
 * dispatching.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/ShopHandlers.h"
#include "core/Core.h"
#include "peer/PeerLobbyRecords.h"
#include "peer/PeerShopCommands.h"
#include "support/LogCapture.h"
#include "support/MemoryBytes.h"

namespace {

constexpr int64_t PlayerId = 500;
constexpr int64_t UnitIds[LobbyData::UnitCount] = {10, 11, 12};

// A game client without a connection whose screens and battle record their
// steps. With own data it knows the player (id 500), the three units (10,
// 11, 12) with their containers and the storage, cash 100 and an
// assortment of version 5.
class ShopHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The items' prototypes are loaded before any test captures the log.
        ASSERT_TRUE(StuffRepository::Instance()->FindStuffPrototype(300));
        game.SetGuiLink(gui);
        game.SetCombatLink(combat);
        game.GetAccount().cash = 100;
    }

    // Separate from SetUp so that a test can also run without these records. The storage carries
    // the player's id, 500, and each unit container the id of its unit; the trade update cases
    // address them by these ids. Version 5 marks the old assortment, as opposed to the 41 that
    // arrives.
    void GiveOwnData()
    {
        LobbyData& lobby = game.GetLobbyData();
        lobby.profile = new PlayerProfile(0, "Own", 1);
        lobby.profile->playerId = PlayerId;
        lobby.storage = new GameContainer(PlayerId, 50);
        for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
            lobby.units[slot] = new Unit(PlayerId, UnitIds[slot]);
            lobby.unitContainers[slot] = new GameContainer(UnitIds[slot], 10);
        }
        lobby.shopAssortment = new ShopAssortment();
        lobby.shopAssortment->version = 5;
    }

    // The command as it arrives: its payload after the id bytes, null for
    // one without fields.
    static IntrusivePtr<Command> Arrived(const PeerCommand& command, const PeerBytes& extra = {})
    {
        PeerBytes message = PeerCommandToMessage(command);
        // The extra bytes go behind the complete message, so they are what remains after the last
        // field the handler reads.
        message.insert(message.end(), extra.begin(), extra.end());
        return UnpackCommand(FileOf(message));
    }

    ItemPrototypes prototypes;
    NullGraphicsScope graphics;
    // The client is built from input, so input has to stay declared above it. Destruction runs in
    // reverse, the client before its input.
    InputManager input{*Core::Instance()};
    GameClient game{input};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    IntrusivePtr<RecordingCombat> combat{new RecordingCombat()};
};

// Writes into the first part, so parts must be at least 1. The default of 3 is the number the
// client reads.
PeerShopAssortment NewShop(int32_t version, size_t parts = 3)
{
    PeerShopAssortment shop;
    shop.version = version;
    shop.parts.resize(parts);
    shop.parts[0].items = {{7, 250, 0}};
    return shop;
}

// The warnings and worse: the game client notes each command it dispatches
// as a hint.
std::vector<std::string> LinesOf(const LogCapture& log)
{
    std::vector<std::string> lines;
    for (const LogCapture::Line& line : log.Lines())
        if (line.level >= LogLevel::Warning.GetValue())
            lines.push_back(line.message);
    return lines;
}

// 38 ------------------------------------------------------------------------

struct ShopDataCase {
    const char* name;
    PeerCommand command;
    PeerBytes extra;
    bool shopOpen;
    // The return value of HandleCommand. False does not mean that nothing was stored, as the
    // leftover cases show.
    bool handled;
    // 100 is the sum from SetUp, left alone; 2500 is the command's value, stored. Likewise version
    // 5 is the old assortment and 41 the new one.
    int64_t cash;
    int32_t version;
    std::vector<std::string> steps;
    std::vector<std::string> lines;
};

class ShopData : public ShopHandlerTest, public ::testing::WithParamInterface<ShopDataCase> {};

// A chain of 17 categories is one level more than the 16 that are accepted. It sits in the last of
// the three parts; the first two are well formed.
PeerCommand DeepShop()
{
    PeerShopAssortment shop = NewShop(41);
    shop.parts[2].root = PeerShopCategory::Chain(17);
    return PeerShopData(2500, &shop);
}

// Drops the last byte, which leaves 1 byte for a closing field of 2, the sizes named in the
// expected log line.
PeerCommand CutShop()
{
    PeerShopAssortment shop = NewShop(41);
    PeerCommand command = PeerShopData(2500, &shop);
    command.payload.pop_back();
    return command;
}

PeerCommand Shop(int32_t version, size_t parts = 3)
{
    PeerShopAssortment shop = NewShop(version, parts);
    return PeerShopData(2500, &shop, -9);
}

const char* const Refused = "ShopCategory: tree deeper than 16 levels refused";

} // namespace

// Leftover bytes are noticed only after storing: cash and assortment are then already replaced,
// yet the command counts as unhandled and no screen is told. A payload that fails while it is
// being read leaves both values as they were, so neither may be stored before the assortment has
// been read.
TEST_P(ShopData, StoresCashAndAssortmentTogetherThenShowsTheShop)
{
    const ShopDataCase& test = GetParam();
    GiveOwnData();
    // An open shop screen turns the expected step from ShowShop into UpdateShopCash; the
    // assortment in the lobby is replaced either way.
    if (test.shopOpen)
        gui->openScreens.insert("ShopScreen");
    LogCapture log;
    EXPECT_EQ(game.HandleCommand(Arrived(test.command, test.extra)), test.handled);
    EXPECT_EQ(game.GetAccount().cash, test.cash);
    ASSERT_TRUE(game.GetLobbyData().shopAssortment);
    EXPECT_EQ(game.GetLobbyData().shopAssortment->version, test.version);
    EXPECT_EQ(gui->steps, test.steps);
    EXPECT_EQ(LinesOf(log), test.lines);
}

// Leftovers are counted in bytes: one appended byte gives 1, and five parts instead of three leave
// two empty parts over, 32 bytes or 16 each. GoogleTest requires the generated names to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Payloads, ShopData,
    ::testing::Values(
        ShopDataCase{"FlagZeroKeepsTheOldAssortmentAndOpens", PeerShopData(2500, nullptr), {}, false, true, 2500, 5,
                     {"ShowShop"}, {}},
        ShopDataCase{"NewAssortment", Shop(41), {}, false, true, 2500, 41, {"ShowShop"}, {}},
        ShopDataCase{"WhileTheShopIsOpenOnlyTheCash", Shop(41), {}, true, true, 2500, 41, {"UpdateShopCash"}, {}},
        ShopDataCase{"LeftoverBytesStoreButShowNothing", Shop(41), {0}, false, false, 2500, 41, {},
                     {"---->>>  Stream has unprocessed data: 1"}},
        ShopDataCase{"FivePartsLeaveBytes", Shop(41, 5), {}, false, false, 2500, 41, {},
                     {"---->>>  Stream has unprocessed data: 32"}},
        ShopDataCase{"RefusedAssortmentKeepsCashAndAssortment", DeepShop(), {}, false, false, 100, 5, {}, {Refused}},
        ShopDataCase{"CutShortKeepsCashAndAssortment", CutShop(), {}, false, false, 100, 5, {},
                     {"ShopCategory: record cut short: a field of 2 bytes, with 1 left"}},
        ShopDataCase{"NoFields", PeerCommand{PeerShopDataId, {}}, {}, false, false, 100, 5, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs without GiveOwnData, so the handler has to manage with no profile, units or earlier
// assortment. The price 250 comes from NewShop and shows that the items were decoded, not just the
// version.
TEST_F(ShopHandlerTest, ShopDataNeedsNoOwnDataBefore)
{
    EXPECT_TRUE(game.HandleCommand(Arrived(Shop(41))));
    ASSERT_TRUE(game.GetLobbyData().shopAssortment);
    EXPECT_EQ(game.GetLobbyData().shopAssortment->version, 41);
    EXPECT_EQ(game.GetLobbyData().shopAssortment->parts[0]->items[0]->price, 250);
}

// 78 ------------------------------------------------------------------------

namespace {

// The item's id is derived from the container's, 12 giving 1200 and 900 giving 90000, so a test
// can recognise an arrived container by its content.
PeerContainer ContainerOf(int64_t id)
{
    PeerContainer container;
    container.id = id;
    container.capacity = 20;
    container.items.push_back(PeerStuffItem::Plain(id * 100, 300, PeerMedikit, 2));
    return container;
}

// -1: none of the own containers; 3: the storage; else the unit slot.
struct TradeUpdateCase {
    const char* name;
    int64_t id;
    bool ownData;
    bool inCombat;
    bool tradeOpen;
    int32_t replaced;
    bool handled;
    // Whatever it is, an arrived container reaches the trade screen.
    bool toScreen;
};

class TradeUpdate : public ShopHandlerTest, public ::testing::WithParamInterface<TradeUpdateCase> {};

} // namespace

TEST_P(TradeUpdate, ReplacesTheOwnContainerOfItsIdAndHandsItToTheScreen)
{
    const TradeUpdateCase& test = GetParam();
    if (test.ownData)
        GiveOwnData();
    if (test.tradeOpen)
        gui->openScreens.insert("TradeScreen");
    combat->inCombat = test.inCombat;
    LobbyData& lobby = game.GetLobbyData();
    // Held as owning pointers, so the old containers stay alive and a new one cannot reuse an old
    // address and pass for it. The order gives test.replaced its meaning as an index: 0 to 2 are
    // the units, 3 the storage.
    const IntrusivePtr<GameContainer> before[] = {lobby.unitContainers[0], lobby.unitContainers[1],
                                                  lobby.unitContainers[2], lobby.storage};
    IntrusivePtr<Command> command = Arrived(PeerTradeUpdate(PeerEncode(ContainerOf(test.id))));
    LogCapture log;
    EXPECT_EQ(game.HandleCommand(command), test.handled);
    const IntrusivePtr<GameContainer> after[] = {lobby.unitContainers[0], lobby.unitContainers[1],
                                                 lobby.unitContainers[2], lobby.storage};
    for (int32_t index = 0; index < 4; ++index) {
        if (index == test.replaced) {
            ASSERT_TRUE(after[index]);
            EXPECT_EQ(after[index]->GetItems().at(0)->GetId(), test.id * 100);
            if (test.toScreen) {
                EXPECT_EQ(after[index], gui->ownTradeContainer) << "the same container goes to the screen";
            }
        } else {
            EXPECT_EQ(after[index], before[index]) << index;
        }
    }
    if (test.toScreen) {
        EXPECT_EQ(gui->steps, std::vector<std::string>{"SetOwnTradeContainer " + std::to_string(test.id)});
    } else {
        EXPECT_TRUE(gui->steps.empty());
    }
    // The unhandled cases are turned away before decoding: the position is still 2, just behind
    // the command's id bytes.
    if (!test.handled) {
        EXPECT_EQ(command->GetPayload()->GetPosition(), 2) << "nothing read";
    }
    EXPECT_TRUE(LinesOf(log).empty()) << testing::PrintToString(LinesOf(log));
}

// An id that matches no own container, 77 here, still counts as handled and reaches the screen,
// and so does 12 when no own data was given. In these cases only a battle or a closed trade screen
// stops the command.
INSTANTIATE_TEST_SUITE_P(Containers, TradeUpdate,
                         ::testing::Values(
                             TradeUpdateCase{"UnitTwo", 12, true, false, true, 2, true, true},
                             TradeUpdateCase{"UnitZero", 10, true, false, true, 0, true, true},
                             TradeUpdateCase{"Storage", PlayerId, true, false, true, 3, true, true},
                             TradeUpdateCase{"UnknownIdReplacesNoRecord", 77, true, false, true, -1, true, true},
                             TradeUpdateCase{"NoOwnDataYet", 12, false, false, true, -1, true, true},
                             TradeUpdateCase{"InABattle", 12, true, true, true, -1, false, false},
                             TradeUpdateCase{"NoTradeScreen", 12, true, false, false, -1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three bad payloads: a count of 4000 over a single item, a container short of its last byte, and
// no bytes. Each has to fail before the container of unit 12 is swapped or the screen is told, and
// unlike an update dropped for a battle it must leave a log line.
TEST_F(ShopHandlerTest, ATradeUpdateCutShortOrCountingTooManyItemsChangesNothing)
{
    GiveOwnData();
    gui->openScreens.insert("TradeScreen");
    PeerContainer forged = ContainerOf(12);
    forged.count = 4000;
    PeerBytes cut = PeerEncode(ContainerOf(12));
    cut.pop_back();
    for (const PeerBytes& payload : {PeerEncode(forged), cut, PeerBytes()}) {
        IntrusivePtr<GameContainer> before = game.GetLobbyData().unitContainers[2];
        LogCapture log;
        EXPECT_FALSE(game.HandleCommand(Arrived(PeerTradeUpdate(payload))));
        EXPECT_EQ(game.GetLobbyData().unitContainers[2], before);
        EXPECT_TRUE(gui->steps.empty());
        EXPECT_FALSE(LinesOf(log).empty());
    }
}

// 77, 82, 83, 84 --------------------------------------------------------------

namespace {

struct TradeStepCase {
    const char* name;
    PeerCommand command;
    bool inCombat;
    bool tradeOpen;
    // The state the trade screen is in when the command arrives. The expected change appears in
    // steps.
    int32_t state;
    bool handled;
    std::vector<std::string> steps;
};

class TradeSteps : public ShopHandlerTest, public ::testing::WithParamInterface<TradeStepCase> {};

const char* const ToZero = "SetTradeState 0";

} // namespace

TEST_P(TradeSteps, FollowTheTradeOutsideBattles)
{
    const TradeStepCase& test = GetParam();
    combat->inCombat = test.inCombat;
    if (test.tradeOpen)
        gui->openScreens.insert("TradeScreen");
    gui->tradeState = test.state;
    LogCapture log;
    EXPECT_EQ(game.HandleCommand(Arrived(test.command)), test.handled);
    EXPECT_EQ(gui->steps, test.steps);
    EXPECT_TRUE(LinesOf(log).empty());
}

// A result brings a sound and a message in states 2 and 3 here, while in 0 and 1 it just sets the
// state back to 0. The partner's offer is cleared after an exchange but not after a refusal. The
// order of the steps is part of the comparison.
INSTANTIATE_TEST_SUITE_P(
    Commands, TradeSteps,
    ::testing::Values(
        TradeStepCase{"OpenTrade", PeerOpenTrade(), false, false, 0, true, {"ShowTrade"}},
        TradeStepCase{"OpenTradeInABattle", PeerOpenTrade(), true, false, 0, false, {}},
        TradeStepCase{"DealOffered", PeerTradeRefresh(), false, true, 1, true, {"SetTradeState 3"}},
        TradeStepCase{"DealOfferedWithoutScreen", PeerTradeRefresh(), false, false, 1, false, {}},
        TradeStepCase{"DealOfferedInABattle", PeerTradeRefresh(), true, true, 1, false, {}},
        TradeStepCase{"ExchangedWhileWaitingForAgreement",
                      PeerTradeResult(true),
                      false,
                      true,
                      2,
                      true,
                      {"PlaySound /sound/exchange_complete.ogg", "AddTradeMessage Screen.Trade.MsgStuffExchanged",
                       "ClearTradePartnerOffer", ToZero}},
        TradeStepCase{"RefusedWhileTheDealIsOffered",
                      PeerTradeResult(false),
                      false,
                      true,
                      3,
                      true,
                      {"PlaySound /sound/exchange_failed.ogg", "AddTradeMessage Screen.Trade.MsgOpponentDisagree", ToZero}},
        TradeStepCase{"ExchangedInStateOneOnlyResets", PeerTradeResult(true), false, true, 1, true, {ToZero}},
        TradeStepCase{"RefusedInStateZeroOnlyResets", PeerTradeResult(false), false, true, 0, true, {ToZero}},
        TradeStepCase{"ExchangedWithoutScreen", PeerTradeResult(true), false, false, 2, false, {}},
        TradeStepCase{"RefusedInABattle", PeerTradeResult(false), true, true, 2, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// 85 ------------------------------------------------------------------------

namespace {

PeerCommand Proposal(const PeerBytes& extra = {})
{
    PeerPlayerInfo partner = PeerPlayerInfo::Named("Ann");
    partner.areaId = 3;
    partner.gameName = "Duel";
    PeerBytes offer = PeerEncode(ContainerOf(900));
    offer.insert(offer.end(), extra.begin(), extra.end());
    return PeerTradeProposal(PeerEncode(partner), -3, offer);
}

} // namespace

// The step ties three fields together: partner Ann, container 900, value -3. The item id 90000 is
// 900 * 100 from ContainerOf and shows that the offer's content arrived, not just its id.
TEST_F(ShopHandlerTest, AProposalShowsThePartnerHisOfferAndTheValue)
{
    gui->openScreens.insert("TradeScreen");
    LogCapture log;
    EXPECT_TRUE(game.HandleCommand(Arrived(Proposal())));
    EXPECT_EQ(gui->steps, std::vector<std::string>{"ShowTradeProposal Ann 900 -3"});
    ASSERT_TRUE(gui->tradePartner && gui->tradeOffer);
    EXPECT_EQ(gui->tradePartner->gameName, "Duel") << "the long entry";
    EXPECT_EQ(gui->tradeOffer->GetItems().at(0)->GetId(), 90000);
    EXPECT_TRUE(LinesOf(log).empty());
}

// Each round leaves one reason to refuse: first the battle with the screen open, then the closed
// screen without a battle. The three extra bytes would bring the leftover warning if the handler
// read to the end, so position 2 and the empty log together show that it stops before reading.
TEST_F(ShopHandlerTest, AProposalInABattleOrWithoutScreenIsDroppedUnreadAndUnlogged)
{
    gui->openScreens.insert("TradeScreen");
    combat->inCombat = true;
    for (bool open : {true, false}) {
        if (!open) {
            combat->inCombat = false;
            gui->openScreens.clear();
        }
        IntrusivePtr<Command> command = Arrived(Proposal(), {1, 2, 3});
        LogCapture log;
        EXPECT_FALSE(game.HandleCommand(command));
        EXPECT_EQ(command->GetPayload()->GetPosition(), 2);
        EXPECT_TRUE(LinesOf(log).empty()) << "no leftover warning";
        EXPECT_TRUE(gui->steps.empty());
    }
}

// Unlike shop data, which stays stored when bytes are left over, a proposal reaches the screen
// only once its payload has been used up.
TEST_F(ShopHandlerTest, AProposalWithLeftoverBytesIsDroppedWithTheWarning)
{
    gui->openScreens.insert("TradeScreen");
    LogCapture log;
    EXPECT_FALSE(game.HandleCommand(Arrived(Proposal(), {7, 7})));
    EXPECT_EQ(LinesOf(log), std::vector<std::string>{"---->>>  Stream has unprocessed data: 2"});
    EXPECT_TRUE(gui->steps.empty());
}

// Tries the lengths from 0 up to one byte short of the whole. Length 0 has to leave a line as
// well, whereas shop data without fields is refused silently.
TEST_F(ShopHandlerTest, EveryCutOfAProposalIsDroppedWithALogLine)
{
    gui->openScreens.insert("TradeScreen");
    const PeerBytes whole = Proposal().payload;
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        LogCapture log;
        EXPECT_FALSE(game.HandleCommand(
            Arrived(PeerCommand{PeerTradeProposalId, PeerBytes(whole.begin(), whole.begin() + long(cut))})))
            << cut;
        EXPECT_FALSE(LinesOf(log).empty()) << cut;
    }
    EXPECT_TRUE(gui->steps.empty());
}

// The count of 30000 stands over a single item. One line is expected, the refusal itself, with no
// further complaints from decoding items that are not there.
TEST_F(ShopHandlerTest, AProposalWhoseOfferCountsTooManyItemsIsRefusedBeforeReadingThem)
{
    gui->openScreens.insert("TradeScreen");
    PeerContainer forged = ContainerOf(900);
    forged.count = 30000;
    LogCapture log;
    EXPECT_FALSE(game.HandleCommand(
        Arrived(PeerTradeProposal(PeerEncode(PeerPlayerInfo::Named("Ann")), 1, PeerEncode(forged)))));
    EXPECT_EQ(LinesOf(log).size(), 1u);
    EXPECT_TRUE(gui->steps.empty());
}
