#include "peer/PeerDemoBattle.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerAccounts.h"
#include "peer/PeerCommandIds.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoMap.h"
#include "peer/PeerDemoRoom.h"
#include "peer/PeerPayload.h"
#include "peer/PeerSquadStore.h"
#include "peer/TestPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{


// A squad as the lobby hands it out: three units, nothing in their hands.
PeerPlayerStats LobbySquad()
{
    PeerPlayerStats squad;
    squad.profile.playerId = PeerFirstSquadId;
    squad.profile.name = "Wayfarer";
    for (size_t slot = 0; slot < 3; ++slot)
    {
        squad.profile.teamUnitIds[slot] = int64_t(11 + slot);
        squad.units[slot].unitId = 11 + slot;
        squad.containers[slot].id = int64_t(101 + slot);
    }
    squad.containers[0].items = {PeerStuffItem::Plain(5, 300, PeerMedikit)};
    return squad;
}

// The pieces of the item of that id in the container; 0 without it.
int16_t FoughtPieces(const PeerContainer& container, int64_t id)
{
    for (const PeerStuffItem& item : container.items)
        if (item.id == id)
            return item.count;
    return 0;
}

std::vector<int64_t> ItemIds(const PeerContainer& container)
{
    std::vector<int64_t> ids;
    for (const PeerStuffItem& item : container.items)
        ids.push_back(item.id);
    return ids;
}

std::vector<PeerMapItem> Records(const PeerCommand& command)
{
    PeerReader reader(command.payload);
    int16_t count = 0;
    EXPECT_TRUE(reader.Int(count));
    std::vector<PeerMapItem> records(size_t(std::max<int16_t>(count, 0)));
    for (PeerMapItem& record : records)
        EXPECT_TRUE(record.Read(reader));
    return records;
}

// Where the squad's items stand: each id in one pack only, and each worn id
// in one slot of the unit whose pack holds it.
void ExpectEachItemInOnePlace(const PeerPlayerStats& squad, const std::string& when)
{
    std::map<int64_t, size_t> packOf;
    for (size_t slot = 0; slot < squad.containers.size(); ++slot)
        for (const PeerStuffItem& item : squad.containers[slot].items)
            EXPECT_TRUE(packOf.emplace(item.id, slot).second) << when << ": item " << item.id << " in two packs";
    for (size_t slot = 0; slot < squad.units.size(); ++slot)
    {
        std::set<uint64_t> worn;
        for (const uint64_t id : squad.units[slot].equippedIds)
        {
            if (id == 0)
                continue;
            EXPECT_TRUE(worn.insert(id).second) << when << ": unit " << slot << " wears " << id << " twice";
            const auto pack = packOf.find(int64_t(id));
            EXPECT_TRUE(pack != packOf.end() && pack->second == slot)
                << when << ": unit " << slot << " wears " << id << ", which its pack does not hold";
        }
    }
}

// The prototype of the item the squad's unit wears in that slot; 0 for none.
int16_t WornPrototype(const PeerPlayerStats& squad, size_t unit, size_t slot)
{
    for (const PeerStuffItem& item : squad.containers[unit].items)
        if (uint64_t(item.id) == squad.units[unit].equippedIds[slot])
            return int16_t(item.prototypeId);
    return 0;
}

// The host's game "Dawn" of two teams with the guests seated.
PeerDemoRoom DawnRoom(int guests)
{
    PeerGameInfo made;
    made.name = "Dawn";
    PeerDemoRoom room = PeerDemoRoom::Hosted(made, PeerDemoFirstGameId, "Wayfarer");
    room.SeatGuests(guests);
    return room;
}

} // namespace

// The battle's rifle goes into the first unit's hands with its ammunition,
// the scope and the trap beside what the unit carried; a squad armed already is left
// as it is.
TEST(PeerDemoBattle, TheSquadIsArmedOnceWithTheRifle)
{
    const PeerPlayerStats armed = DemoFightArmed(LobbySquad());
    EXPECT_EQ(armed.units[0].equippedIds[1], uint64_t(DemoFightRifleItemId));
    EXPECT_EQ(armed.units[1].equippedIds[1], 0u);
    EXPECT_EQ(ItemIds(armed.containers[0]), (std::vector<int64_t>{5, DemoFightRifleItemId, DemoFightAmmoItemId, DemoFightScopeItemId,
                                                         DemoFightTrapItemId}));
    EXPECT_EQ(PeerPlayerStatsCommand(DemoFightArmed(armed)).payload, PeerPlayerStatsCommand(armed).payload);
}

// A full pack takes nothing more: the battle's pieces for it go into the
// storage while that has room, the rifle into the first pack with a place,
// and a piece in the storage is not worn; a second arming adds nothing.
TEST(PeerDemoBattle, TheBattlesPiecesFillNoContainerPastItsPlaces)
{
    const struct
    {
        const char* what;
        std::array<size_t, 3> packs;
        size_t stored;
        int rifleman; // -1: nobody holds the battle's rifle
        std::vector<int64_t> storageGets;
    } cases[] = {
        {"the first pack full", {30, 0, 0}, 4, 1, {DemoFightScopeItemId, DemoFightTrapItemId}},
        {"every pack full", {30, 30, 30}, 4, -1,
         {DemoFightRifleItemId, DemoFightAmmoItemId, DemoFightScopeItemId, DemoFightBandageItemId, DemoFightGrenadeItemId,
          DemoFightTrapItemId}},
        {"every pack and the storage full", {30, 30, 30}, 30, -1, {}},
        {"room everywhere", {0, 0, 0}, 4, 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PeerPlayerStats squad = LobbySquad();
        int64_t next = 10000;
        for (size_t slot = 0; slot < 3; ++slot)
        {
            squad.containers[slot].items.clear();
            for (size_t piece = 0; piece < c.packs[slot]; ++piece)
                squad.containers[slot].items.push_back(PeerStuffItem::Plain(next++, 999, PeerOptic));
        }
        std::vector<int64_t> stored;
        for (size_t piece = 0; piece < c.stored; ++piece)
        {
            squad.storage.items.push_back(PeerStuffItem::Plain(next, 999, PeerOptic));
            stored.push_back(next++);
        }
        const PeerPlayerStats armed = DemoFightArmed(squad);
        for (const PeerContainer& container : armed.containers)
            EXPECT_LE(container.items.size(), size_t(container.capacity)) << container.id;
        EXPECT_LE(armed.storage.items.size(), size_t(armed.storage.capacity));
        for (int64_t id : c.storageGets)
            stored.push_back(id);
        EXPECT_EQ(ItemIds(armed.storage), stored);
        for (size_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(armed.units[slot].equippedIds[1] == uint64_t(DemoFightRifleItemId), int(slot) == c.rifleman)
                << slot;
        ExpectEachItemInOnePlace(armed, c.what);
        EXPECT_EQ(PeerPlayerStatsCommand(DemoFightArmed(armed)).payload, PeerPlayerStatsCommand(armed).payload);
    }
}

// A room's battle begins with the armed squad, the game start of the
// room's game on sample map 1 (seed 7) with the check word given, every
// unit placed and the own turn; its fight knows the room's players.
TEST(PeerDemoBattle, ARoomsBattleBeginsWithTheGameStartOfItsGame)
{
    const struct
    {
        const char* name;
        std::vector<std::string> opponents;
        int32_t checkWord;
        size_t otherPlayers;
    } cases[] = {
        {"two guests", {"Ann", "Tove"}, DemoBattleCheckWord, 2},
        {"nobody else", {}, DemoBattleCheckWord + 1, 1},
        {"more guests than the battle takes", {"A", "B", "C", "D"}, 5, DemoBattleMaxOpponents},
    };
    for (const auto& test : cases)
    {
        PeerDemoFightSetup setup;
        setup.game.gameId = 21;
        setup.game.name = "Dawn";
        setup.game.mapSettingId = 3;
        setup.game.seed = 99;
        setup.game.turnTime = 45;
        setup.own = LobbySquad();
        setup.opponents = test.opponents;
        setup.checkWord = test.checkWord;
        setup.turnLimit = 2;
        setup.afterFinish = {PeerCommand{51, {1}}};
        const PeerDemoFightBegin begin = BeginDemoFight(setup);

        std::vector<int16_t> ids;
        for (const PeerCommand& command : begin.commands)
            ids.push_back(command.id);
        // Every unit's equipment between the placing and the own turn.
        std::vector<int16_t> expected = {33, 204, 210};
        expected.insert(expected.end(), begin.fight->units.size(), int16_t(205));
        expected.push_back(211);
        ASSERT_EQ(ids, expected) << test.name;
        EXPECT_EQ(begin.commands[0].payload, PeerPlayerStatsCommand(DemoFightArmed(setup.own)).payload) << test.name;

        const PeerBytes& start = begin.commands[1].payload;
        PeerReader reader(start);
        PeerGameInfo game;
        ASSERT_TRUE(game.Read(reader)) << test.name;
        EXPECT_EQ(game.gameId, 21u) << test.name;
        EXPECT_EQ(game.name, "Dawn") << test.name;
        EXPECT_EQ(game.mapSettingId, 1) << test.name;
        EXPECT_EQ(game.seed, 7u) << test.name;
        ASSERT_GE(start.size(), 4u);
        const PeerBytes last(start.end() - 4, start.end());
        PeerReader tail(last);
        int32_t checkWord = 0;
        ASSERT_TRUE(tail.Int(checkWord));
        EXPECT_EQ(checkWord, test.checkWord) << test.name;

        const std::vector<PeerMapItem> records = Records(begin.commands[2]);
        ASSERT_EQ(records.size(), 3 + 3 * test.otherPlayers) << test.name;
        for (size_t index = 0; index < records.size(); ++index)
        {
            EXPECT_EQ(records[index].team, index < 3 ? 1 : 2) << test.name << " " << index;
            EXPECT_FALSE(PeerDemoMapBlocks(records[index].x, records[index].y)) << test.name << " " << index;
        }
        EXPECT_EQ(records[0].id, 11) << test.name;
        EXPECT_EQ(begin.commands.back().payload, PeerTurnChange(PeerFirstSquadId, 45000).payload)
            << test.name << ": the game's turn time";

        const PeerDemoFight& fight = *begin.fight;
        EXPECT_EQ(fight.ownPlayerId, PeerFirstSquadId) << test.name;
        EXPECT_EQ(fight.riflemanId, 11) << test.name;
        EXPECT_EQ(fight.opponentIds.size(), test.otherPlayers) << test.name;
        EXPECT_EQ(fight.turnLimit, 2) << test.name;
        EXPECT_FALSE(fight.shortFight) << test.name;
        ASSERT_EQ(fight.afterFinish.size(), 1u) << test.name;
        EXPECT_TRUE(fight.ownStats) << test.name;
    }
}

// A room's battle stands the room's seated guests of the other teams on the
// other side, those of the player's team on his, and sends the player back
// to his location after it.
TEST(PeerDemoBattle, TheSetupOfARoomTakesItsGuestsAndLocation)
{
    PeerDemoRoom room = DawnRoom(2);
    const PeerDemoFightSetup setup = DemoFightSetupOf(room, LobbySquad(), 77);
    std::vector<std::string> seated;
    std::vector<std::string> mates;
    for (size_t slot = 0; slot < room.slots.slots.size(); ++slot)
    {
        const PeerTeamSlotTable::Slot& seat = room.slots.slots[slot];
        if (seat.state == 1 && seat.occupant.name != "Wayfarer")
            (room.TeamOf(int(slot)) == room.TeamOf(0) ? mates : seated).push_back(seat.occupant.name);
    }
    ASSERT_EQ(seated.size() + mates.size(), 2u);
    EXPECT_EQ(setup.opponents, seated);
    EXPECT_EQ(setup.allies, mates);
    EXPECT_EQ(setup.game.gameId, PeerDemoFirstGameId);
    EXPECT_EQ(setup.checkWord, 77);
    const std::vector<PeerCommand> back = PeerDemoAreaEntry("Wayfarer", PeerDemoArea);
    ASSERT_EQ(setup.afterFinish.size(), back.size());
    for (size_t index = 0; index < back.size(); ++index)
        EXPECT_EQ(setup.afterFinish[index].payload, back[index].payload) << index;
}

// The start of a room's game begins the room's battle for the squad the
// connection selected, in the connection's place of the registry; before a
// selection nothing starts.
TEST(PeerDemoBattle, ARoomsStartBeginsItsBattleForTheConnectionsSquad)
{
    PeerDemoRoom room = DawnRoom(1);
    auto fights = std::make_shared<PeerDemoFights>();
    auto store = std::make_shared<PeerSquadStore>(std::make_shared<PeerAccounts>());
    TestPeer peer;
    const auto start = DemoFightOnStart(fights, 55, store);
    start(peer, 3, room);
    EXPECT_FALSE(fights->Find(3)) << "no squad selected";
    store->Select(3, PeerFirstSquadId, LobbySquad);
    start(peer, 3, room);
    ASSERT_TRUE(fights->Find(3));
    EXPECT_FALSE(fights->Find(4));
    const PeerDemoFight& fight = *fights->Find(3);
    ASSERT_TRUE(fight.ownStats);
    EXPECT_EQ(fight.ownStats->profile.name, "Wayfarer");
    EXPECT_EQ(fight.ownPlayerId, PeerFirstSquadId);
    EXPECT_EQ(fight.opponentIds.size(), 1u);
    EXPECT_EQ(fight.CountAlive(false), 3);
    const std::vector<PeerCommand> back = PeerDemoAreaEntry("Wayfarer", PeerDemoArea);
    ASSERT_EQ(fight.afterFinish.size(), back.size());
    for (size_t index = 0; index < back.size(); ++index)
        EXPECT_EQ(fight.afterFinish[index].payload, back[index].payload) << index;
}

// The doors of the sample map, in the order of their ids.
TEST(PeerDemoBattle, TheSampleMapHasItsTwoDoorsAndTheFightKnowsThem)
{
    const std::vector<PeerMapCell> doors = PeerDemoMapDoors();
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_EQ(doors[0].x, 26);
    EXPECT_EQ(doors[0].y, 38);
    EXPECT_EQ(doors[1].x, 44);
    EXPECT_EQ(doors[1].y, 40);
    PeerDemoFight fight = PeerDemoFight::Start();
    ASSERT_TRUE(fight.FindDoorAt(44, 40));
    EXPECT_EQ(fight.FindDoorAt(44, 40)->id, DemoFightFirstDoorId + 1);
    EXPECT_EQ(fight.FindDoorAt(44, 40)->state, 0);
}

// A room's team-mates of the player stand on his side: his team in the game
// start, beside his units, taking no turn against him; the other team's
// players stand on the other side.
TEST(PeerDemoBattle, TeamMatesOfTheRoomFightOnThePlayersSide)
{
    PeerDemoRoom room = DawnRoom(3);
    std::vector<std::string> mates;
    std::vector<std::string> others;
    for (size_t slot = 1; slot < room.slots.slots.size(); ++slot)
        if (room.slots.slots[slot].state == 1)
            (room.TeamOf(int(slot)) == room.TeamOf(0) ? mates : others).push_back(room.slots.slots[slot].occupant.name);
    ASSERT_FALSE(mates.empty()) << "a room of three guests in two teams seats one beside the host";
    ASSERT_FALSE(others.empty());

    const PeerDemoFightSetup setup = DemoFightSetupOf(room, LobbySquad(), 77);
    EXPECT_EQ(setup.allies, mates);
    EXPECT_EQ(setup.opponents, others);
    const PeerDemoFightBegin begin = BeginDemoFight(setup);
    const PeerDemoFight& fight = *begin.fight;
    EXPECT_EQ(fight.opponentIds.size(), others.size()) << "team-mates take no turn against the player";
    EXPECT_EQ(fight.CountAlive(true), int(3 * (1 + mates.size())));
    EXPECT_EQ(fight.CountAlive(false), int(3 * others.size()));
    for (const PeerFightUnit& unit : fight.units)
    {
        EXPECT_EQ(unit.team, fight.IsOnOwnSide(unit) ? 1 : 2) << unit.id;
        EXPECT_FALSE(PeerDemoMapBlocks(unit.x, unit.y)) << unit.id;
        for (const PeerFightUnit& other : fight.units)
            EXPECT_TRUE(&other == &unit || other.x != unit.x || other.y != unit.y) << unit.id << " shares its cell";
    }
}

// The squad a battle leaves (its experience, what it used up) is kept in
// the store, and the server's next battle starts from it, not from the
// squad before.
TEST(PeerDemoBattle, TheNextBattleStartsFromTheSquadTheLastOneLeft)
{
    PeerDemoRoom room = DawnRoom(1);
    auto fights = std::make_shared<PeerDemoFights>();
    auto store = std::make_shared<PeerSquadStore>(std::make_shared<PeerAccounts>());
    const PeerDemoCustomer& kept = store->Select(3, PeerFirstSquadId, LobbySquad);
    TestPeer peer;
    const auto start = DemoFightOnStart(fights, 55, store);
    int32_t firstTotal = 0;
    for (int battle = 1; battle <= 2; ++battle)
    {
        start(peer, 3, room);
        PeerDemoFight& fight = *fights->Find(3);
        const int32_t before = fight.ownStats->profile.experience;
        PeerFightUnit& target = *std::find_if(fight.units.begin(), fight.units.end(),
                                              [&](const PeerFightUnit& unit) { return !fight.IsOnOwnSide(unit); });
        fight.FindUnit(fight.riflemanId)->x = int16_t(target.x - 2);
        fight.FindUnit(fight.riflemanId)->y = target.y;
        for (PeerFightUnit& unit : fight.units)
            if (!fight.IsOnOwnSide(unit))
                unit.state.hitPoints = 0;
        target.state.hitPoints = 1;
        fight.Answer(
            PeerCommand{219, PeerWriter().Int(fight.riflemanId).Int(target.x).Int(target.y).Int(DemoFightRifleId).Get()});
        ASSERT_TRUE(fight.finished) << battle;
        EXPECT_GT(kept.stats.profile.experience, before) << battle;
        EXPECT_EQ(kept.stats.profile.experience, fight.ownStats->profile.experience) << battle;
        EXPECT_EQ(FoughtPieces(kept.stats.containers[0], DemoFightAmmoItemId),
                  DemoFightAmmoCount - battle * DemoFightBulletsPerShot)
            << "the box the battle gave loses what each shot took";
        if (battle == 2)
        {
            EXPECT_EQ(before, firstTotal) << "the second battle began with the first one's experience";
        }
        firstTotal = kept.stats.profile.experience;
    }
}

// An evening in which the first battle's rifleman swaps his rifle into the
// second slot: every later battle starts with it back in his hand and his
// second slot as his pack has it, no item in two slots or two packs, and
// every own figure's equipment (205) shows what the squad (33) holds.
TEST(PeerDemoBattle, ASwapInOneBattlePutsNoItemInTwoPlacesInTheNext)
{
    PeerDemoRoom room = DawnRoom(1);
    auto fights = std::make_shared<PeerDemoFights>();
    auto store = std::make_shared<PeerSquadStore>(std::make_shared<PeerAccounts>());
    store->Select(3, PeerFirstSquadId, LobbySquad);
    TestPeer peer;
    const auto start = DemoFightOnStart(fights, 55, store);
    for (int battle = 1; battle <= 3; ++battle)
    {
        const std::string when = "battle " + std::to_string(battle);
        start(peer, 3, room);
        PeerDemoFight& fight = *fights->Find(3);
        const PeerPlayerStats& squad = *fight.ownStats;
        ExpectEachItemInOnePlace(squad, when);
        EXPECT_EQ(squad.units[0].equippedIds[1], uint64_t(DemoFightRifleItemId)) << when;
        EXPECT_EQ(squad.units[0].equippedIds[2], 0u) << when;
        for (const PeerCommand& command : fight.Opening())
        {
            if (command.id != 205)
                continue;
            PeerReader reader(command.payload);
            int64_t unitId = 0;
            PeerEquippedStuff shown;
            ASSERT_TRUE(reader.Int(unitId) && shown.Read(reader) && reader.Left() == 0) << when;
            for (size_t unit = 0; unit < squad.units.size(); ++unit)
            {
                if (int64_t(squad.units[unit].unitId) != unitId)
                    continue;
                EXPECT_EQ(shown.weapons[0].prototypeId, WornPrototype(squad, unit, 1)) << when << " unit " << unit;
                EXPECT_EQ(shown.weapons[1].prototypeId, WornPrototype(squad, unit, 2)) << when << " unit " << unit;
            }
        }

        // The swap, then the battle won with the rifleman's fists.
        const int64_t rifleman = fight.riflemanId;
        EXPECT_EQ(Ids(fight.Answer(PeerCommand{218, PeerWriter().Int(rifleman).Get()})),
                  (std::vector<int16_t>{218, 205, 206}))
            << when;
        ExpectEachItemInOnePlace(*fight.ownStats, when + " after the swap");
        PeerFightUnit& target = *std::find_if(fight.units.begin(), fight.units.end(),
                                              [&](const PeerFightUnit& unit) { return !fight.IsOnOwnSide(unit); });
        for (PeerFightUnit& unit : fight.units)
            if (!fight.IsOnOwnSide(unit))
                unit.state.hitPoints = 0;
        target.state.hitPoints = 1;
        fight.FindUnit(rifleman)->x = int16_t(target.x - 1);
        fight.FindUnit(rifleman)->y = target.y;
        fight.Answer(PeerCommand{219, PeerWriter().Int(rifleman).Int(target.x).Int(target.y).Int(DemoFightFistsId).Get()});
        ASSERT_TRUE(fight.finished) << when;
    }
}
