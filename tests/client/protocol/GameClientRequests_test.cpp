/*
 * Checks what GameClient's Send methods put on the wire and when they refuse to send. The Requests
 * fixture connects a client to a test peer, gives it known own data and installs a recording
 * battle; its tests call the Send methods, let Received collect what arrived and compare it with
 * bytes built by the peer's writers. Container makes the client's data and PeerContainerOf the
 * peer's twin of it, and their ids, order and numbers must stay equal. The last test uses a client
 * that was not connected, where a log warning takes the place of the command.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/protocol/ClientLoopback.h"
#include "client/units/GameInfo.h"
#include "client/units/GameTeam.h"
#include "peer/PeerItemRecords.h"
#include "peer/PeerLobbyRecords.h"
#include "support/LogCapture.h"

namespace {

// The profile carries this id, and a battle turn is the player's own when turnPlayerId equals it.
constexpr int64_t OwnPlayer = 77;
const std::string OwnName = "Ilse";
constexpr int64_t OwnUnits[3] = {11, 12, 13};
// In none of the three team slots: requests that act for this unit are refused, while it may still
// be the target of one, as in SendExchangeRequest(unit, OtherUnit).
constexpr int64_t OtherUnit = 21;
const std::string NotConnected = "Cannot send data: game is not connected to server";

// The storage: an armour (id 1) and a pistol (id 2); each unit's container
// holds an armour (id 10 + slot) and a pistol (id 20 + slot), which the
// unit wears and holds in its first weapon slot.
IntrusivePtr<StuffItem> Item(uint16_t prototype, int64_t id, int16_t attrition)
{
    // The caller gives the attrition because it has to match the peer's twin of the item, such as
    // 40 for the armours and 30 for the pistols that Container makes.
    IntrusivePtr<StuffItem> item = MakeItem(prototype, id);
    item->SetCount(1);
    item->SetAttrition(attrition);
    return item;
}

// Prototype 100 is the armour and 200 the pistol. The armour goes in first because the contents
// are compared as bytes in order; swapping the two calls would break the comparison with
// PeerContainerOf.
IntrusivePtr<GameContainer> Container(int64_t id, int64_t armourId, int64_t pistolId)
{
    IntrusivePtr<GameContainer> container(new GameContainer(id, 8));
    container->AddStuff(Item(100, armourId, 40), -1);
    container->AddStuff(Item(200, pistolId, 30), -1);
    return container;
}

// The peer's twin of Container, with the same capacity of 8, the same order and the same
// attrition, so a change to one has to be made in the other. back() is the item pushed just
// before, so its attrition must be set before the next push.
PeerContainer PeerContainerOf(int64_t id, int64_t armourId, int64_t pistolId)
{
    PeerContainer container;
    container.id = id;
    container.capacity = 8;
    container.items.push_back(PeerStuffItem::Armor(armourId, 100));
    container.items.back().attrition = 40;
    container.items.push_back(PeerStuffItem::Weapon(pistolId, 200));
    container.items.back().attrition = 30;
    return container;
}

// Gives neither a clan nor a shop assortment; tests that need those add them. For slot 1 the
// result is unit 12, wearing armour 11 and holding pistol 21, with both items in container 51. The
// third equipped id is left alone and is expected to go out as 0.
void GiveOwnData(LobbyData& lobby)
{
    lobby.profile = new PlayerProfile(0, OwnName, 1);
    lobby.profile->playerId = OwnPlayer;
    for (int32_t slot = 0; slot < 3; ++slot)
        lobby.profile->teamUnitIds[slot] = OwnUnits[slot];
    lobby.storage = Container(40, 1, 2);
    for (int32_t slot = 0; slot < 3; ++slot) {
        lobby.units[slot] = new Unit(OwnPlayer, OwnUnits[slot]);
        lobby.units[slot]->SetEquippedStuffId(0, 10 + slot);
        lobby.units[slot]->SetEquippedStuffId(1, 20 + slot);
        lobby.unitContainers[slot] = Container(50 + slot, 10 + slot, 20 + slot);
    }
}

// What the peer expects of command 57 when every unit wears and holds what
// GiveOwnData gave it, apart from the equipped ids given here for slot 0.
PeerBytes ExpectedTransfer(uint64_t armourId, uint64_t firstWeaponId, uint64_t secondWeaponId)
{
    // The storage comes first, then for each slot three 8-byte ids followed by that unit's
    // container. For slot 2 that is 12, 22, 0 and container 52 with items 12 and 22.
    PeerWriter writer;
    PeerContainerOf(40, 1, 2).Write(writer);
    for (int32_t slot = 0; slot < 3; ++slot) {
        // Slot 0 alone takes its ids from the arguments. Its container is written with both items,
        // whatever ids are given.
        if (slot == 0)
            writer.Int(armourId).Int(firstWeaponId).Int(secondWeaponId);
        else
            writer.Int(uint64_t(10 + slot)).Int(uint64_t(20 + slot)).Int(uint64_t(0));
        PeerContainerOf(50 + slot, 10 + slot, 20 + slot).Write(writer);
    }
    return writer.Get();
}

// A game client connected to the peer, with the own player's data, the item
// fixtures and a battle that records what the requests ask of it.
class Requests : public ClientLoopback {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests may rely on a live
    // connection and complete own data.
    void SetUp() override
    {
        ClientLoopback::SetUp();
        ASSERT_TRUE(game->Init("127.0.0.1", peer.GetPort()));
        // Waits for the peer's side of the connection too, so that a test does not send before the
        // peer has it.
        ASSERT_TRUE(peer.PollUntil([&] { return peer.GetConnectionCount() == 1; }));
        // The lobby data belongs to the installed link, so the link has to come first: data given
        // before this call would stay in the link it replaces.
        game->SetCombatLink(combat);
        GiveOwnData(game->GetLobbyData());
    }

    // The commands the peer received, once it has count of them and no step
    // brings more.
    std::vector<PeerCommand> Received(size_t count)
    {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A caller therefore has to check the size before it indexes the result.
        EXPECT_TRUE(AwaitReceived(count));
        Step();
        // The extra step and this short run give surplus commands time to arrive, so that the
        // caller's size check catches a request that was sent twice or should have been refused.
        peer.RunFor(20);
        std::vector<PeerCommand> commands;
        for (const TestPeer::Received& received : peer.GetReceived())
            commands.push_back(received.command);
        return commands;
    }

    // No test reads it by name. As a member it exists before SetUp makes the first item and lasts
    // as long as the test.
    ItemPrototypes prototypes;
    IntrusivePtr<RecordingCombat> combat{new RecordingCombat()};
};

// One row of the table of accepted requests. The id is the expected command id and also decides,
// from 200 on, that the battle is switched on before the send.
struct Request {
    const char* name;
    std::function<bool(GameClient&)> send;
    int16_t id;
    PeerBytes payload;
};

// Lets a table row build its payload in place: the function writes into a fresh writer, whose
// bytes become the expected payload. The type passed to Int decides the width of the field, so the
// casts in the rows matter as much as the values.
PeerBytes Fields(const std::function<void(PeerWriter&)>& write)
{
    PeerWriter writer;
    write(writer);
    return writer.Get();
}

} // namespace

// Every request the client builds, as the peer receives it: the expected
// bytes come from the peer's own writers.
TEST_F(Requests, EveryRequestArrivesWithItsFieldsInOrder)
{
    // The unit used below needs an entry here, or SendMoveStep refuses it; the turn has to be the
    // own player's, or SendMapReady refuses.
    combat->stepUnits = {OwnUnits[0]};
    combat->turnPlayerId = OwnPlayer;
    LobbyData& lobby = game->GetLobbyData();
    lobby.shopAssortment = new ShopAssortment();
    // Four different bytes, so a wrong byte order or width shows in the payload of command 38.
    lobby.shopAssortment->version = 0x01020304;

    PeerClanRecord peerClan;
    // The product is unsigned: for skill 0 the subtraction wraps around and the cast to int16_t
    // brings back -300. The values rise by 100 per skill, so two exchanged skills are noticed.
    for (size_t skill = 0; skill < PeerUnitStats::kSkills; ++skill)
        peerClan.features.skills[skill] = int16_t(100 * skill - 300);
    lobby.clan = new ClanRecord(3, "Clan");
    // The client's features are read from the peer's encoding, so both sides start equal and
    // SendUnitStats has to reproduce those very bytes.
    ASSERT_TRUE(lobby.clan->features.Read(*PayloadOf(PeerEncode(peerClan.features))));

    GameTeam team;
    PeerGameTeam peerTeam;
    // One assignment fills the client's and the peer's record, here and for the game below, so
    // they cannot drift apart when a value is changed.
    team.name = peerTeam.name = "Wolves";
    for (int32_t unit = 0; unit < 3; ++unit) {
        team.unitNames[unit] = peerTeam.unitNames[unit] = "Unit" + std::to_string(unit);
        for (size_t slot = 0; slot < PeerUnitFace::kSlots; ++slot) {
            // Unit and slot both show in the number: slot 3 of unit 2 would hold 2003, so a face
            // written under the wrong unit or slot gives other bytes.
            team.faces[unit].base[slot] = peerTeam.faces[unit].base[slot] = int32_t(1000 * unit + slot);
            team.faces[unit].overlay[slot] = peerTeam.faces[unit].overlay[slot] = -int32_t(slot);
            // From slot 1 on the value lies above 32 bits (1 << 40), so a field cut to 32 bits
            // would arrive as 0.
            team.faces[unit].expiry[slot] = peerTeam.faces[unit].expiry[slot] = int64_t(slot) << 40;
        }
    }

    GameInfo newGame;
    PeerGameInfo peerNewGame;
    // Eight different bytes, for the same reason as the shop's version.
    newGame.gameId = peerNewGame.gameId = 0x1122334455667788ULL;
    newGame.entryFlag = peerNewGame.entryFlag = 1;
    newGame.kind = peerNewGame.kind = GameInfo::kClanWar;
    newGame.gameType = peerNewGame.gameType = 1;
    newGame.teamCount = peerNewGame.teamCount = 4;
    newGame.turnTime = peerNewGame.turnTime = 90;
    newGame.creator = peerNewGame.creator = OwnName;
    newGame.name = peerNewGame.name = "Evening";
    newGame.extraByte = peerNewGame.extraByte = 7;
    // 300 does not fit into one byte, so a field written too narrow is noticed.
    newGame.extraValue = peerNewGame.extraValue = 300;
    newGame.password = peerNewGame.password = "secret";
    newGame.mapSettingId = peerNewGame.mapSettingId = 3;
    newGame.seed = peerNewGame.seed = 12345;

    // The two containers share no id, so a request that writes them in the wrong order is caught.
    IntrusivePtr<GameContainer> offer = Container(60, 31, 32);
    IntrusivePtr<GameContainer> other = Container(61, 33, 34);
    const uint64_t equipped[3] = {31, 32, 0};
    // A negative coordinate and one above 255 put both the sign and the upper byte of the 16-bit
    // fields to the test.
    const Point16 cell(-2, 300);
    const int64_t unit = OwnUnits[0];

    // Rows are sent in table order and compared by index with what arrives, so the table fixes the
    // order of arrival too. Some values need the full width of their field: 60000 in Attack fits
    // uint16_t but not int16_t, and 1 << 40 in TradeMoney needs 64 bits. Kick and Ban share
    // command 106 and differ in the last byte alone.
    const std::vector<Request> requests = {
        {"MakeTeam", [&](GameClient& c) { return c.SendMakeTeam(team); }, 30, PeerEncode(peerTeam)},
        {"SelectProfile", [](GameClient& c) { return c.SendSelectProfile(-5); }, 32,
         Fields([](PeerWriter& w) { w.Int(int64_t(-5)); })},
        {"ShopRequest", [](GameClient& c) { return c.SendShopRequest(); }, 38,
         Fields([](PeerWriter& w) { w.Int(int32_t(0x01020304)); })},
        {"AwayStatus", [](GameClient& c) { return c.SendAwayStatus(true); }, 41, {1}},
        {"ClanFeatures", [](GameClient& c) { return c.SendUnitStats(); }, 43, PeerEncode(peerClan.features)},
        {"EnterLocation", [](GameClient& c) { return c.SendEnterLocation(-1); }, 51, {0xFF, 0xFF}},
        {"StuffTransfer", [](GameClient& c) { return c.SendStuffTransfer(); }, 57, ExpectedTransfer(10, 20, 0)},
        {"ApprovalAnswer", [](GameClient& c) { return c.SendApprovalAnswer(9, -1); }, 59,
         Fields([](PeerWriter& w) { w.Int(int32_t(9)).Int(int32_t(-1)); })},
        // Only the exact own name is refused.
        {"TradeRequest", [](GameClient& c) { return c.SendTradeRequest("ilse"); }, 76,
         Fields([](PeerWriter& w) { w.String("ilse"); })},
        {"TradeCancel", [](GameClient& c) { return c.SendTradeCancel(); }, 80, {}},
        {"TradeAddStuff", [](GameClient& c) { return c.SendTradeAddStuff(31); }, 81,
         Fields([](PeerWriter& w) { w.Int(int64_t(31)); })},
        {"TradeMoney", [](GameClient& c) { return c.SendTradeMoney(1LL << 40); }, 82,
         Fields([](PeerWriter& w) { w.Int(int64_t(1) << 40); })},
        {"TradeAgree", [](GameClient& c) { return c.SendTradeAnswer(true, 65); }, 83,
         Fields([](PeerWriter& w) { w.Int(int64_t(65)); })},
        {"TradeRefuse", [](GameClient& c) { return c.SendTradeAnswer(false, -65); }, 84,
         Fields([](PeerWriter& w) { w.Int(int64_t(-65)); })},
        {"TradeProposal", [&](GameClient& c) { return c.SendTradeProposal(*offer); }, 85,
         Fields([](PeerWriter& w) { w.Int(int16_t(2)).Int(int64_t(31)).Int(int64_t(32)); })},
        {"CreateGame", [&](GameClient& c) { return c.SendCreateGame(newGame); }, 101, PeerEncode(peerNewGame)},
        {"JoinGame", [](GameClient& c) { return c.SendJoinGame(8, "pass"); }, 104,
         Fields([](PeerWriter& w) { w.Int(int64_t(8)).String("pass"); })},
        {"GameSettings", [&](GameClient& c) { return c.SendGameSettings(newGame); }, 105,
         Fields([&](PeerWriter& w) { peerNewGame.WriteBase(w); })},
        {"Kick", [](GameClient& c) { return c.SendKickPlayer("Ann", false); }, 106,
         Fields([](PeerWriter& w) { w.String("Ann").Int(uint8_t(0)); })},
        {"Ban", [](GameClient& c) { return c.SendKickPlayer("Ann", true); }, 106,
         Fields([](PeerWriter& w) { w.String("Ann").Int(uint8_t(1)); })},
        {"MoveToSlot", [](GameClient& c) { return c.SendMoveToSlot(2, 9); }, 107, {2, 9}},
        {"SlotState", [](GameClient& c) { return c.SendSlotState(4, 1); }, 108, {4, 1}},
        {"Ready", [](GameClient& c) { return c.SendReady(true); }, 109, {1}},
        {"NotReady", [](GameClient& c) { return c.SendReady(false); }, 109, {0}},
        {"StartGame", [](GameClient& c) { return c.SendStartGame(); }, 110, {}},
        {"LeaveGame", [](GameClient& c) { return c.SendLeaveGame(); }, 201, {}},
        {"MoveStep", [&](GameClient& c) { return c.SendMoveStep(unit, cell); }, 208,
         Fields([&](PeerWriter& w) { w.Int(unit).Int(int16_t(-2)).Int(int16_t(300)); })},
        {"MapReady", [](GameClient& c) { return c.SendMapReady(); }, 212, {}},
        {"CellAction", [&](GameClient& c) { return c.SendCellAction(unit, cell); }, 213,
         Fields([&](PeerWriter& w) { w.Int(unit).Int(int16_t(-2)).Int(int16_t(300)); })},
        {"ExchangeRequest", [&](GameClient& c) { return c.SendExchangeRequest(unit, OtherUnit); }, 214,
         Fields([&](PeerWriter& w) { w.Int(unit).Int(OtherUnit); })},
        {"StuffExchange", [&](GameClient& c) { return c.SendStuffExchange(unit, *offer, *other); }, 215,
         Fields([&](PeerWriter& w) {
             // The acting unit comes first, then the containers in the order of the arguments.
             w.Int(unit);
             PeerContainerOf(60, 31, 32).Write(w);
             PeerContainerOf(61, 33, 34).Write(w);
         })},
        {"InventoryChange", [&](GameClient& c) { return c.SendInventoryChange(unit, equipped, *offer, *other); }, 217,
         Fields([&](PeerWriter& w) {
             // The three ids stand between the unit and the containers, and the empty third one is
             // still written as 0.
             w.Int(unit).Int(uint64_t(31)).Int(uint64_t(32)).Int(uint64_t(0));
             PeerContainerOf(60, 31, 32).Write(w);
             PeerContainerOf(61, 33, 34).Write(w);
         })},
        {"SwitchWeapon", [&](GameClient& c) { return c.SendSwitchWeapon(unit); }, 218,
         Fields([&](PeerWriter& w) { w.Int(unit); })},
        {"Attack", [&](GameClient& c) { return c.SendAttack(unit, cell, 60000); }, 219,
         Fields([&](PeerWriter& w) { w.Int(unit).Int(int16_t(-2)).Int(int16_t(300)).Int(uint16_t(60000)); })},
        {"UseItem", [&](GameClient& c) { return c.SendUseItem(unit, cell, 300); }, 220,
         Fields([&](PeerWriter& w) { w.Int(unit).Int(int16_t(-2)).Int(int16_t(300)).Int(uint16_t(300)); })},
        {"ApplyStuff", [&](GameClient& c) { return c.SendApplyStuff(unit, OtherUnit, 5); }, 221,
         Fields([&](PeerWriter& w) { w.Int(unit).Int(OtherUnit).Int(int64_t(5)); })},
        {"SpecialAction", [&](GameClient& c) { return c.SendSpecialAction(unit, 2); }, 222,
         Fields([&](PeerWriter& w) { w.Int(unit).Int(int32_t(2)); })},
        {"PlantTrap", [&](GameClient& c) { return c.SendPlantTrap(unit, 6); }, 223,
         Fields([&](PeerWriter& w) { w.Int(unit).Int(int64_t(6)); })},
    };

    // The battle's requests are those from 200 on; the transfer of stuff
    // needs the lobby.
    for (const Request& request : requests) {
        // Set anew for each row, since it can decide whether the send is accepted: 57 goes out
        // with the battle off, 217 with it on.
        combat->inCombat = request.id >= 200;
        EXPECT_TRUE(request.send(*game)) << request.name;
    }
    std::vector<PeerCommand> received = Received(requests.size());
    // Fatal, because the loop below indexes both lists with one counter and would read past the
    // end of a shorter one.
    ASSERT_EQ(received.size(), requests.size());
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(received[i].id, requests[i].id) << requests[i].name;
        EXPECT_EQ(received[i].payload, requests[i].payload) << requests[i].name;
    }
    // Step, exchange, cell action and attack made the battle busy, in order.
    EXPECT_EQ(combat->steps, (std::vector<std::string>{"SetBusyFor 1000", "ClosePopups", "SetBusyFor 1000",
                                                       "SetBusyFor 7000", "SetBusyFor 500"}));
}

namespace {

// One row of the table of refused requests: the battle state and the own data under which the send
// has to return false.
struct Refusal {
    const char* name;
    // Where the battle state is not itself the reason for the refusal, it is the one under which
    // the request could succeed, so the refusal must come from something else.
    bool inCombat;
    // Changes the own data GiveOwnData gave.
    std::function<void(LobbyData&)> prepare;
    std::function<bool(GameClient&)> send;
};

} // namespace

// A refused request sends nothing and leaves the battle as it was: after
// all of them the peer has only the cancel that follows.
TEST_F(Requests, RefusedRequestsSendNothingAndMakeNothingBusy)
{
    IntrusivePtr<GameContainer> offer = Container(60, 31, 32);
    const uint64_t equipped[3] = {};
    const Point16 cell(1, 1);
    auto keep = [](LobbyData&) {};
    // StepWithoutPoints uses an own unit that stepUnits leaves out. SwitchOfAnEmptyTeamSlot asks
    // for unit 0 while a team slot holds 0, so a matching id alone must not make a unit the
    // player's. ClanFeaturesWithoutAClan relies on GiveOwnData giving no clan.
    const std::vector<Refusal> refusals = {
        {"TradeWithSelf", false, keep, [](GameClient& c) { return c.SendTradeRequest(OwnName); }},
        {"TransferInBattle", true, keep, [](GameClient& c) { return c.SendStuffTransfer(); }},
        {"TransferBeforeOwnData", false, [](LobbyData& l) { l = LobbyData(); },
         [](GameClient& c) { return c.SendStuffTransfer(); }},
        {"TransferWithoutAUnit", false, [](LobbyData& l) { l.units[2].Reset(); },
         [](GameClient& c) { return c.SendStuffTransfer(); }},
        {"ClanFeaturesWithoutAClan", false, keep, [](GameClient& c) { return c.SendUnitStats(); }},
        {"StepOfAnotherUnit", true, keep, [&](GameClient& c) { return c.SendMoveStep(OtherUnit, cell); }},
        {"SwitchOfAnEmptyTeamSlot", true, [](LobbyData& l) { l.profile->teamUnitIds[2] = 0; },
         [](GameClient& c) { return c.SendSwitchWeapon(0); }},
        {"StepWithoutPoints", true, keep, [&](GameClient& c) { return c.SendMoveStep(OwnUnits[1], cell); }},
        {"StepWithoutProfile", true, [](LobbyData& l) { l.profile.Reset(); },
         [&](GameClient& c) { return c.SendMoveStep(OwnUnits[0], cell); }},
        {"CellActionOfAnotherUnit", true, keep, [&](GameClient& c) { return c.SendCellAction(OtherUnit, cell); }},
        {"ExchangeOfAnotherUnit", true, keep, [](GameClient& c) { return c.SendExchangeRequest(OtherUnit, 1); }},
        {"ExchangeOutsideBattle", false, keep, [](GameClient& c) { return c.SendExchangeRequest(OwnUnits[0], 1); }},
        {"StuffExchangeOfAnotherUnit", true, keep,
         [&](GameClient& c) { return c.SendStuffExchange(OtherUnit, *offer, *offer); }},
        {"StuffExchangeOutsideBattle", false, keep,
         [&](GameClient& c) { return c.SendStuffExchange(OwnUnits[0], *offer, *offer); }},
        {"InventoryOutsideBattle", false, keep,
         [&](GameClient& c) { return c.SendInventoryChange(OwnUnits[0], equipped, *offer, *offer); }},
        {"SwitchOfAnotherUnit", true, keep, [](GameClient& c) { return c.SendSwitchWeapon(OtherUnit); }},
        {"AttackOfAnotherUnit", true, keep, [&](GameClient& c) { return c.SendAttack(OtherUnit, cell, 200); }},
        {"UseOfAnotherUnit", true, keep, [&](GameClient& c) { return c.SendUseItem(OtherUnit, cell, 300); }},
        {"ApplyOfAnotherUnit", true, keep, [](GameClient& c) { return c.SendApplyStuff(OtherUnit, OwnUnits[0], 1); }},
        {"SpecialOfAnotherUnit", true, keep, [](GameClient& c) { return c.SendSpecialAction(OtherUnit, 0); }},
        {"TrapOfAnotherUnit", true, keep, [](GameClient& c) { return c.SendPlantTrap(OtherUnit, 1); }},
        {"TurnOfAnotherPlayer", true, keep, [](GameClient& c) { return c.SendMapReady(); }},
    };

    // OwnUnits[0] may step, so StepWithoutProfile has to fail on the missing profile. The turn
    // belongs to player 78, which the last row needs.
    combat->stepUnits = {OwnUnits[0]};
    combat->turnPlayerId = OwnPlayer + 1;
    for (const Refusal& refusal : refusals) {
        LobbyData& lobby = game->GetLobbyData();
        // Starts over for each row, because prepare may have removed data: after
        // TransferWithoutAUnit the third unit would be missing from the rows that follow. The
        // order matters, as prepare edits what GiveOwnData put there.
        lobby = LobbyData();
        GiveOwnData(lobby);
        refusal.prepare(lobby);
        combat->inCombat = refusal.inCombat;
        EXPECT_FALSE(refusal.send(*game)) << refusal.name;
        // An accepted request sets its busy time before the command is handed to the connection,
        // so a refusal has to be decided earlier still to leave no step.
        EXPECT_TRUE(combat->steps.empty()) << refusal.name;
        EXPECT_TRUE(gui->steps.empty()) << refusal.name;
        // Cleared so that one failing row does not make the rows after it fail too.
        combat->steps.clear();
        gui->steps.clear();
    }
    // An accepted SendMapReady sets the turn to 0; the refused one must leave the other player's
    // turn as it is.
    EXPECT_EQ(combat->turnPlayerId, OwnPlayer + 1);

    // Silence cannot be waited for, so an accepted request serves as a marker: whatever a refused
    // one had sent would arrive before it or raise the count.
    ASSERT_TRUE(game->SendTradeCancel());
    std::vector<PeerCommand> received = Received(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].id, 80);
}

// SendMapReady goes through while turnPlayerId is the player's id and then sets it to 0 itself,
// which is what makes the second call fail. ClosePopups must therefore be recorded once for two
// calls.
TEST_F(Requests, TheOwnTurnEndsOnceAndClosesTheBattlesPopups)
{
    combat->turnPlayerId = OwnPlayer;
    EXPECT_TRUE(game->SendMapReady());
    EXPECT_EQ(combat->turnPlayerId, 0);
    EXPECT_FALSE(game->SendMapReady());
    EXPECT_EQ(combat->steps, (std::vector<std::string>{"ClosePopups"}));

    // Turn 0 is nobody's, even for a profile that has no id yet.
    game->GetLobbyData().profile->playerId = 0;
    // turnPlayerId is still 0 from the first call, so the two ids are equal here and a plain
    // comparison would let the request through.
    EXPECT_FALSE(game->SendMapReady());

    ASSERT_TRUE(game->SendTradeCancel());
    // Two are expected: the one accepted end of turn, and the cancel as a marker behind the two
    // refused calls.
    std::vector<PeerCommand> received = Received(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].id, 212);
    EXPECT_EQ(received[1].id, 80);
}

// An equipped id whose item left the unit's container, or that does not fit
// its slot, goes out as 0 and stays 0 in the unit; the location screen then
// shows the cleaned units.
TEST_F(Requests, TheStuffTransferEmptiesSlotsOfItemsTheUnitNoLongerCarries)
{
    // Before the send the first unit names 10, 20 and 99 but carries just item 10, so 10, 0, 0
    // must remain. The second unit names two items it does carry, both in the wrong slot, and must
    // end with 0, 0, 0.
    LobbyData& lobby = game->GetLobbyData();
    // A reference into the lobby and not a copy, so the ids cleaned by the send can be read back
    // from it.
    Unit& unit = *lobby.units[0];
    // The pistol it holds left its container; slot 2 names an item nowhere.
    ASSERT_TRUE(lobby.unitContainers[0]->RemoveStuff(20));
    unit.SetEquippedStuffId(2, 99);

    // The armour of slot 0 in a weapon slot, the pistol in the armour slot.
    IntrusivePtr<Unit> swapped(new Unit(OwnPlayer, OwnUnits[1]));
    // Items 21 and 11 are both in container 51, so a check for presence alone would let them pass;
    // whether the item fits the slot has to be checked as well.
    swapped->SetEquippedStuffId(0, 21);
    swapped->SetEquippedStuffId(1, 11);
    lobby.units[1] = swapped;

    ASSERT_TRUE(game->SendStuffTransfer());
    for (int32_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(unit.GetEquippedStuffId(slot), slot == 0 ? 10u : 0u) << slot;
        EXPECT_EQ(swapped->GetEquippedStuffId(slot), 0u) << slot;
    }
    EXPECT_EQ(gui->steps, (std::vector<std::string>{"ShowPlayerStats"}));

    std::vector<PeerCommand> received = Received(1);
    ASSERT_EQ(received.size(), 1u);
    PeerWriter expected;
    PeerContainerOf(40, 1, 2).Write(expected);
    expected.Int(uint64_t(10)).Int(uint64_t(0)).Int(uint64_t(0));
    PeerContainer first = PeerContainerOf(50, 10, 20);
    // PeerContainerOf pushes the pistol last, so pop_back leaves the armour, as RemoveStuff(20)
    // did on the client's side.
    first.items.pop_back();
    first.Write(expected);
    // Cleaning touches the equipped ids and not the contents: container 51 still goes out with
    // both items.
    expected.Int(uint64_t(0)).Int(uint64_t(0)).Int(uint64_t(0));
    PeerContainerOf(51, 11, 21).Write(expected);
    // The third unit was left as it was and shows that valid ids pass unchanged.
    expected.Int(uint64_t(12)).Int(uint64_t(22)).Int(uint64_t(0));
    PeerContainerOf(52, 12, 22).Write(expected);
    EXPECT_EQ(received[0].id, 57);
    EXPECT_EQ(received[0].payload, expected.Get());
}

// The equipment requests field by field, with empty containers and with a
// medikit (14 bytes) and a weapon (27 bytes) in them.
TEST_F(Requests, EquipmentRequestsCarryIdsAndContainersInOrder)
{
    const PeerStuffItem peerMedkit = PeerStuffItem::Plain(31, 300, PeerMedikit);
    const PeerStuffItem peerWeapon = PeerStuffItem::Weapon(32, 200);
    // The sums further down rest on these two sizes, so they are checked first; a changed item
    // layout then fails here and not in a puzzling total.
    ASSERT_EQ(PeerEncode(peerMedkit).size(), 14u);
    ASSERT_EQ(PeerEncode(peerWeapon).size(), 27u);
    IntrusivePtr<GameContainer> working(new GameContainer(60, 8));
    IntrusivePtr<GameContainer> dropped(new GameContainer(0, 1000));
    // Item 32 is in neither container at the first send and still goes out as 32: the inventory
    // change passes the ids as given, unlike the stuff transfer, which clears them.
    const uint64_t worn[3] = {0, 32, 0};

    combat->inCombat = true;
    ASSERT_TRUE(game->SendInventoryChange(OwnUnits[0], worn, *working, *dropped));
    // Filled after the first send, whose payload has to show both containers empty all the same.
    // The attrition is taken from the peer's items so that the two sides agree on it.
    working->AddStuff(Item(300, 31, peerMedkit.attrition), -1);
    dropped->AddStuff(Item(200, 32, peerWeapon.attrition), -1);
    ASSERT_TRUE(game->SendInventoryChange(OwnUnits[0], worn, *working, *dropped));

    // The stuff transfer is refused during a battle.
    combat->inCombat = false;
    LobbyData& lobby = game->GetLobbyData();
    // The units keep the ids that GiveOwnData equipped, such as 10 and 20 in slot 0, while the
    // items behind them are gone.
    lobby.storage = new GameContainer(40, 8);
    for (int32_t slot = 0; slot < 3; ++slot)
        lobby.unitContainers[slot] = new GameContainer(50 + slot, 8);
    ASSERT_TRUE(game->SendStuffTransfer());

    std::vector<PeerCommand> received = Received(3);
    ASSERT_EQ(received.size(), 3u);
    PeerWriter emptyChange;
    emptyChange.Int(OwnUnits[0]).Int(uint64_t(0)).Int(uint64_t(32)).Int(uint64_t(0));
    PeerContainer{60, 8, {}, {}}.Write(emptyChange);
    PeerContainer{0, 1000, {}, {}}.Write(emptyChange);
    EXPECT_EQ(received[0].id, 217);
    // 8 bytes for the unit, 3 * 8 for the ids and 12 for each empty container: 8 + 24 + 24 = 56.
    EXPECT_EQ(received[0].payload.size(), 56u);
    EXPECT_EQ(received[0].payload, emptyChange.Get());

    PeerWriter change;
    change.Int(OwnUnits[0]).Int(uint64_t(0)).Int(uint64_t(32)).Int(uint64_t(0));
    PeerContainer{60, 8, {peerMedkit}, {}}.Write(change);
    PeerContainer{0, 1000, {peerWeapon}, {}}.Write(change);
    // An item adds just its own bytes, and the fixed part of a container stays at 12: 56 + 14 + 27
    // = 97.
    EXPECT_EQ(received[1].payload.size(), 56u + 14u + 27u);
    EXPECT_EQ(received[1].payload, change.Get());

    // Worn ids of items the empty containers no longer hold go out as 0.
    PeerWriter transfer;
    PeerContainer{40, 8, {}, {}}.Write(transfer);
    for (int32_t slot = 0; slot < 3; ++slot) {
        transfer.Int(uint64_t(0)).Int(uint64_t(0)).Int(uint64_t(0));
        PeerContainer{50 + slot, 8, {}, {}}.Write(transfer);
    }
    EXPECT_EQ(received[2].id, 57);
    // 12 for the storage and 24 + 12 for each of the three units: 12 + 3 * 36 = 120.
    EXPECT_EQ(received[2].payload.size(), 120u);
    EXPECT_EQ(received[2].payload, transfer.Get());
}

namespace {

// One row of the table of requests that pass their own checks and then fail at the connection.
struct Unsent {
    const char* name;
    std::function<bool(GameClient&)> send;
    // The busy time asked for before the send, 0 for none.
    int32_t busy;
};

} // namespace

// Without a connection every request is lost with one warning; a battle
// request still makes the battle busy first. The logout is silent.
TEST(RequestsWithoutConnection, FailWithTheWarningAndKeepTheirBusyTimes)
{
    // Declared before the items are made and destroyed after them, because locals go in reverse
    // order.
    ItemPrototypes prototypes;
    InputManager input(*Core::Instance());
    // Init is not called, so this client has no connection. The Requests fixture would make one,
    // hence the plain TEST.
    GameClient game(input);
    IntrusivePtr<RecordingCombat> combat(new RecordingCombat());
    combat->inCombat = true;
    combat->stepUnits = {OwnUnits[0]};
    // As in the fixture, the link comes before the data, or GiveOwnData would fill the lobby of
    // the link being replaced.
    game.SetCombatLink(combat);
    GiveOwnData(game.GetLobbyData());
    // Without a clan SendUnitStats is refused before it reaches the connection, and the warning
    // counted below would be missing.
    game.GetLobbyData().clan = new ClanRecord(3, "Clan");
    IntrusivePtr<GameContainer> offer = Container(60, 31, 32);
    const uint64_t equipped[3] = {};
    const Point16 cell(1, 1);
    const int64_t unit = OwnUnits[0];

    const std::vector<Unsent> requests = {
        {"ShopRequest", [](GameClient& c) { return c.SendShopRequest(); }, 0},
        {"ClanFeatures", [](GameClient& c) { return c.SendUnitStats(); }, 0},
        {"TradeRequest", [](GameClient& c) { return c.SendTradeRequest("Ann"); }, 0},
        {"TradeProposal", [&](GameClient& c) { return c.SendTradeProposal(*offer); }, 0},
        {"JoinGame", [](GameClient& c) { return c.SendJoinGame(1, ""); }, 0},
        {"LeaveGame", [](GameClient& c) { return c.SendLeaveGame(); }, 0},
        {"MoveStep", [&](GameClient& c) { return c.SendMoveStep(unit, cell); }, 1000},
        {"CellAction", [&](GameClient& c) { return c.SendCellAction(unit, cell); }, 1000},
        {"ExchangeRequest", [&](GameClient& c) { return c.SendExchangeRequest(unit, 5); }, 7000},
        {"InventoryChange", [&](GameClient& c) { return c.SendInventoryChange(unit, equipped, *offer, *offer); }, 0},
        {"Attack", [&](GameClient& c) { return c.SendAttack(unit, cell, 200); }, 500},
        {"PlantTrap", [&](GameClient& c) { return c.SendPlantTrap(unit, 5); }, 0},
    };
    for (const Unsent& request : requests) {
        // A new capture for each row, so the count below is that of one request.
        LogCapture log;
        EXPECT_FALSE(request.send(game)) << request.name;
        // A refusal returns false too; the warning is what proves that the request got as far as
        // the connection.
        EXPECT_EQ(log.Count(LogLevel::Warning, NotConnected), 1u)
            << request.name;
        // Stays empty for a busy time of 0, which then demands that the request left no step at
        // all.
        std::vector<std::string> busy;
        if (request.busy != 0)
            busy.push_back("SetBusyFor " + std::to_string(request.busy));
        EXPECT_EQ(combat->steps, busy) << request.name;
        combat->steps.clear();
    }

    // The turn is given up even though the end of it never left.
    combat->turnPlayerId = OwnPlayer;
    // This false differs from the one for another player's turn: the call passed its check and
    // gave up the turn, and just the send failed.
    EXPECT_FALSE(game.SendMapReady());
    EXPECT_EQ(combat->turnPlayerId, 0);

    LogCapture log;
    // This capture starts after the warning of the failed send above, so the empty list speaks for
    // the logout alone.
    game.SendLogout();
    EXPECT_TRUE(log.Messages().empty());
}
