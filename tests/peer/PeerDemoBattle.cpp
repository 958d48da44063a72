/*
 * Sets up demo battles: it arms a squad, lays out both sides as a game start, and ties the
 * commands to a PeerDemoFight that carries the battle on. A battle from a room runs through
 * DemoFightOnStart, DemoFightSetupOf, BeginDemoFight and StartDemoFight, which files the fight
 * under its connection. ScriptDemoBattle instead puts a fixed battle behind the login and shares
 * one fight. Arming comes before the game start is built, because hit points depend on the perks
 * it may add.
 */
#include "peer/PeerDemoBattle.h"

#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoRoom.h"
#include "peer/PeerDemoRules.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLogin.h"
#include "peer/PeerSquadStore.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

namespace
{

// Stands in as the other side when a setup names no opponents, and is the opponent of the fixed
// battle.
const char* const SampleOpponent = "Torvald";
const uint8_t OwnTeam = 1;
const uint8_t OtherTeam = 2;

// The unit ids come from DemoBattleUnitId, as they do in SquadUnit, so the profile's team and the
// units listed for the player agree.
PeerProfile PlayerProfile(int64_t playerId, const std::string& name)
{
    PeerProfile profile;
    profile.playerId = playerId;
    profile.name = name;
    profile.level = int16_t(PeerDemoLevelOf(name));
    for (int64_t slot = 0; slot < 3; ++slot)
        profile.teamUnitIds[size_t(slot)] = DemoBattleUnitId(playerId, slot);
    return profile;
}

PeerUnit SquadUnit(int64_t playerId, int64_t slot)
{
    PeerUnit unit;
    unit.ownerId = uint64_t(playerId);
    unit.unitId = uint64_t(DemoBattleUnitId(playerId, slot));
    unit.name = "Unit " + std::to_string(slot + 1);
    unit.face.base[0] = 1;
    unit.face.base[6] = 601;
    unit.stats = PeerDemoUnitStats();
    return unit;
}

// Compares item ids, not prototypes: it asks for this very piece, not one of its sort.
bool Holds(const PeerContainer& container, int64_t itemId)
{
    return std::any_of(container.items.begin(), container.items.end(),
                       [&](const PeerStuffItem& item) { return item.id == itemId; });
}

bool HasRoom(const PeerContainer& container)
{
    // A negative capacity counts as 0. Cast straight to size_t it would become a huge number, and
    // the container would never be full.
    return container.items.size() < size_t(std::max<int16_t>(container.capacity, 0));
}

// A piece the battle hands the squad: into the unit's pack while it has
// room, else into the storage while that has room, never past a container's
// places nor beside the same piece elsewhere. Whether the pack holds it.
bool Give(PeerPlayerStats& squad, size_t slot, const PeerStuffItem& item)
{
    PeerContainer& pack = squad.containers[slot];
    // A piece already in the pack counts as given, so a squad that kept it from an earlier battle
    // can be armed again without a second copy.
    if (Holds(pack, item.id))
        return true;
    if (Holds(squad.storage, item.id) ||
        std::any_of(squad.containers.begin(), squad.containers.end(),
                    [&](const PeerContainer& other) { return Holds(other, item.id); }))
        return false;
    if (HasRoom(pack))
    {
        pack.items.push_back(item);
        return true;
    }
    if (HasRoom(squad.storage))
        squad.storage.items.push_back(item);
    // False covers both a piece put into storage and one dropped for lack of room. Callers must
    // not equip it in either case.
    return false;
}

// Whether the unit of the slot holds stuff of that prototype in its hand.
bool HoldsInHand(const PeerPlayerStats& squad, size_t slot, uint16_t prototypeId)
{
    // Place 1 of equippedIds is the hand and 0 means it is empty. The id must also match an item
    // in the unit's own container; an id alone does not count.
    const int64_t hand = int64_t(squad.units[slot].equippedIds[1]);
    const std::vector<PeerStuffItem>& items = squad.containers[slot].items;
    return hand != 0 && std::any_of(items.begin(), items.end(), [&](const PeerStuffItem& item) {
               return item.id == hand && item.prototypeId == prototypeId;
           });
}

// The unit that carries a rifle takes it in hand: out of its second slot
// (where a swap in the last battle left it) by swapping the slots back, or
// out of its pack; the slot of that unit, or none.
std::optional<size_t> TakeCarriedRifle(PeerPlayerStats& squad)
{
    for (size_t slot = 0; slot < squad.units.size(); ++slot)
        for (const PeerStuffItem& item : squad.containers[slot].items)
        {
            if (item.prototypeId != DemoFightRifleId)
                continue;
            std::array<uint64_t, 3>& worn = squad.units[slot].equippedIds;
            // The swap keeps the former hand weapon as the second one. In the other branch the
            // rifle's id replaces the hand's; the weapon it displaces stays in the container but
            // is no longer in hand.
            if (worn[2] == uint64_t(item.id))
                std::swap(worn[1], worn[2]);
            else
                worn[1] = uint64_t(item.id);
            return slot;
        }
    return std::nullopt;
}

// A steady clock does not jump when the system time is set. The fight's startedAt and its clock
// both use it, so the two can be subtracted.
int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Works on its own copy and returns it, leaving the caller's squad as it was. The rifle is settled
// first because the ammunition must go to the unit that holds it. Packs fill in the order of the
// calls, so with few places left the later pieces are the ones that go to storage.
PeerPlayerStats DemoFightArmed(PeerPlayerStats squad)
{
    const auto give = [&](size_t slot, const PeerStuffItem& item) { return Give(squad, slot, item); };
    size_t rifleman = 0;
    // Ends at units.size() when nobody has the rifle in hand, which the test below takes as
    // "none".
    while (rifleman < squad.units.size() && !HoldsInHand(squad, rifleman, DemoFightRifleId))
        ++rifleman;
    if (rifleman == squad.units.size())
    {
        // Never the battle's rifle beside one the squad carries: one item
        // would stand in two places.
        const std::optional<size_t> carrier = TakeCarriedRifle(squad);
        rifleman = carrier.value_or(0);
        if (!carrier)
        {
            // The first unit whose pack has a place for it.
            while (rifleman + 1 < squad.units.size() && !HasRoom(squad.containers[rifleman]))
                ++rifleman;
            // Equipped only when the pack took it, or the hand would name an item the unit does
            // not carry.
            if (give(rifleman, PeerStuffItem::Weapon(DemoFightRifleItemId, DemoFightRifleId)))
                squad.units[rifleman].equippedIds[1] = uint64_t(DemoFightRifleItemId);
        }
    }
    // Give may add to this same vector, but only after the search has finished, and carried is not
    // used again.
    const std::vector<PeerStuffItem>& carried = squad.containers[rifleman].items;
    if (std::none_of(carried.begin(), carried.end(),
                     [](const PeerStuffItem& item) { return item.prototypeId == DemoFightAmmoId; }))
        give(rifleman, PeerStuffItem::Plain(DemoFightAmmoItemId, DemoFightAmmoId, PeerSupply, DemoFightAmmoCount));
    // No search by prototype here: Give alone keeps the scope from being added twice, by its item
    // id.
    give(0, PeerStuffItem::Plain(DemoFightScopeItemId, DemoFightScopeId, PeerOptic));
    // Skips a perk the unit has, so arming a squad again does not pile up copies.
    const auto givePerk = [&](size_t slot, uint16_t perk) {
        std::vector<uint16_t>& perks = squad.units[slot].stats.perks;
        if (std::find(perks.begin(), perks.end(), perk) == perks.end())
            perks.push_back(perk);
    };
    // A squad that bought its own keeps what it has: only one that has
    // none of a kind gets the battle's.
    const auto hasKind = [&](int32_t kind, uint16_t prototypeId) {
        for (const PeerContainer& container : squad.containers)
            for (const PeerStuffItem& item : container.items)
                if (item.kind == kind && (prototypeId == 0 || item.prototypeId == prototypeId))
                    return true;
        return false;
    };
    if (!hasKind(PeerMedikit, 0))
    {
        give(1, PeerStuffItem::Plain(DemoFightBandageItemId, DemoFightBandageId, PeerMedikit, DemoFightBandageUses));
        // The medic treats team-mates too.
        givePerk(1, DemoFightMedicPerk);
    }
    if (!hasKind(PeerWeapon, DemoFightGrenadeId))
    {
        PeerStuffItem grenade = PeerStuffItem::Weapon(DemoFightGrenadeItemId, DemoFightGrenadeId);
        grenade.count = DemoFightGrenadeCount;
        // give comes first in the condition, so the grenades are handed over even when the second
        // slot is taken; a weapon already there keeps its place.
        if (give(2, grenade) && squad.units[2].equippedIds[2] == 0)
            squad.units[2].equippedIds[2] = uint64_t(DemoFightGrenadeItemId);
        // The grenadier throws them from his pack as well.
        givePerk(2, DemoFightGrenadierPerk);
    }
    if (!hasKind(PeerTrap, 0))
        give(0, PeerStuffItem::Plain(DemoFightTrapItemId, DemoFightTrapId, PeerTrap));
    return squad;
}

// The packs get their ids and capacity before DemoFightArmed runs, since it fills each one only up
// to its capacity. A pack has the same id as its unit.
PeerPlayerStats DemoBattleSquad()
{
    PeerPlayerStats stats;
    stats.profile = PlayerProfile(DemoBattlePlayerId, "Haldor");
    stats.storage.id = DemoBattlePlayerId * 100;
    for (int64_t slot = 0; slot < 3; ++slot)
    {
        stats.units[size_t(slot)] = SquadUnit(DemoBattlePlayerId, slot);
        stats.containers[size_t(slot)].id = DemoBattleUnitId(DemoBattlePlayerId, slot);
        stats.containers[size_t(slot)].capacity = DemoUnitPlaces;
    }
    return DemoFightArmed(stats);
}

// Lists the own player first, then the opponents, then the allies, with the units in the same
// order. Names beyond DemoBattleMaxOpponents or DemoBattleMaxAllies are left out. The map setting
// and seed of the given game are replaced in the copy.
PeerGameStart DemoFightStart(const PeerGameInfo& game, const PeerPlayerStats& own,
                             const std::vector<std::string>& opponents, int32_t checkWord,
                             const std::vector<std::string>& allies)
{
    PeerGameStart start;
    start.game = game;
    start.game.mapSettingId = 1;
    start.game.seed = 7;
    start.checkWord = checkWord;
    PeerGamePlayer player;
    player.team = OwnTeam;
    player.colourIndex = 0;
    player.profile = own.profile;
    start.players.push_back(player);
    for (const PeerUnit& unit : own.units)
    {
        PeerCombatUnit combatUnit;
        // The squad's level: what a unit may use and its hit points go by it.
        combatUnit.level = uint16_t(own.profile.level);
        combatUnit.team = OwnTeam;
        combatUnit.unit = unit;
        // Reads the perks as they are now, so a squad must be armed before it comes here.
        combatUnit.state.hitPoints = DemoFightMaxHitPoints(combatUnit.level, unit.stats.perks);
        start.units.push_back(combatUnit);
    }
    // Team-mates take the ids after the other side's.
    const size_t count = std::min(opponents.size(), DemoBattleMaxOpponents);
    const size_t mates = std::min(allies.size(), DemoBattleMaxAllies);
    for (size_t index = 0; index < count + mates; ++index)
    {
        // One index runs over both lists. With two opponents and one ally, index 2 is allies[0];
        // its player id is DemoBattleEnemyId + DemoBattleMaxOpponents, however few opponents there
        // are, and its colour index is 3.
        const bool ally = index >= count;
        const int64_t playerId =
            DemoBattleEnemyId + int64_t(ally ? DemoBattleMaxOpponents + index - count : index);
        PeerGamePlayer other;
        other.team = ally ? OwnTeam : OtherTeam;
        other.colourIndex = int8_t(index + 1);
        other.profile = PlayerProfile(playerId, ally ? allies[index - count] : opponents[index]);
        start.players.push_back(other);
        for (int64_t slot = 0; slot < 3; ++slot)
        {
            PeerCombatUnit combatUnit;
            combatUnit.level = uint16_t(other.profile.level);
            combatUnit.team = other.team;
            combatUnit.unit = SquadUnit(playerId, slot);
            combatUnit.state.hitPoints = DemoFightMaxHitPoints(combatUnit.level, combatUnit.unit.stats.perks);
            start.units.push_back(combatUnit);
        }
    }
    return start;
}

PeerGameStart DemoBattleStart(int32_t checkWord)
{
    PeerGameInfo game;
    game.gameId = DemoBattleGameId;
    game.name = "Demo battle";
    return DemoFightStart(game, DemoBattleSquad(), {SampleOpponent}, checkWord);
}

// Splits the people seated in the room into allies and opponents, as seen by the room's own
// player, whose seat is skipped.
PeerDemoFightSetup DemoFightSetupOf(const PeerDemoRoom& room, const PeerPlayerStats& own, int32_t checkWord)
{
    PeerDemoFightSetup setup;
    setup.game = room.game;
    setup.own = own;
    setup.checkWord = checkWord;
    const int ownTeam = room.TeamOf(room.FindSlot(room.own));
    for (size_t slot = 0; slot < room.slots.slots.size(); ++slot)
    {
        const PeerTeamSlotTable::Slot& seat = room.slots.slots[slot];
        if (seat.state != 1 || seat.occupant.name == room.own)
            continue;
        // Without a team of his own the player has no mates: the check for ownTeam >= 0 keeps two
        // negative results from counting as the same team.
        const bool mate = ownTeam >= 0 && room.TeamOf(int(slot)) == ownTeam;
        (mate ? setup.allies : setup.opponents).push_back(seat.occupant.name);
    }
    setup.afterFinish = room.AreaEntry();
    return setup;
}

// Prepares a fight without sending anything. The armed squad goes into the stats command, the game
// start and ownStats alike, so all three describe the same items.
PeerDemoFightBegin BeginDemoFight(const PeerDemoFightSetup& setup)
{
    const PeerPlayerStats own = DemoFightArmed(setup.own);
    const std::vector<std::string> opponents =
        setup.opponents.empty() ? std::vector<std::string>{SampleOpponent} : setup.opponents;
    const PeerGameStart start = DemoFightStart(setup.game, own, opponents, setup.checkWord, setup.allies);
    PeerDemoFightBegin begin;
    begin.fight = std::make_shared<PeerDemoFight>(PeerDemoFight::Whole(start, own.profile.playerId));
    begin.fight->turnLimit = setup.turnLimit;
    // The game's turn time is in seconds.
    if (setup.game.turnTime > 0)
        begin.fight->turnTime = int32_t(setup.game.turnTime) * 1000;
    begin.fight->ownStats = own;
    begin.fight->afterFinish = setup.afterFinish;
    begin.fight->keepSquad = setup.keepSquad;
    begin.fight->clock = SteadyMilliseconds;
    begin.fight->startedAt = SteadyMilliseconds();
    PeerWriter writer;
    start.Write(writer);
    // The order is the order of sending: the squad's stats, the game start, then the fight's
    // opening commands.
    begin.commands = {PeerPlayerStatsCommand(own), PeerGameStarted(writer.Get())};
    for (const PeerCommand& command : begin.fight->Opening())
        begin.commands.push_back(command);
    return begin;
}

void StartDemoFight(TestPeer& peer, int connection, PeerDemoFights& fights, const PeerDemoFightSetup& setup)
{
    const PeerDemoFightBegin begin = BeginDemoFight(setup);
    for (const PeerCommand& command : begin.commands)
        peer.Send(connection, command);
    // Replaces any fight still filed under this connection.
    fights.byConnection[connection] = begin.fight;
}

std::function<void(TestPeer& peer, int connection, const PeerDemoRoom& room)>
DemoFightOnStart(std::shared_ptr<PeerDemoFights> fights, int32_t checkWord, std::shared_ptr<PeerSquadStore> store)
{
    return [fights, checkWord, store](TestPeer& peer, int connection, const PeerDemoRoom& room) {
        const PeerDemoCustomer* squad = store->Selected(connection);
        // Without a selected squad there is nothing to arm, so the start is noted and no fight is
        // made.
        if (!squad)
            return peer.Note("battle: no squad selected for the game of " + room.own);
        PeerDemoFightSetup setup = DemoFightSetupOf(room, squad->stats, checkWord);
        // The fight holds this callback, and the callback holds the store, which therefore lives
        // at least as long as the fight.
        setup.keepSquad = [store, connection](const PeerPlayerStats& fought) {
            store->KeepFought(connection, fought);
        };
        StartDemoFight(peer, connection, *fights, setup);
        // What the battle hands the squad is the squad's from its start on,
        // should the player leave before its end.
        store->KeepFought(connection, *fights->byConnection[connection]->ownStats);
    };
}

// Queues the whole start behind the login: squad stats, game start, then the opening, in the order
// BeginDemoFight uses. With whole the fight is built from the start and can lead back to the
// player's location; otherwise it is the one PeerDemoFight::Start gives.
void ScriptDemoBattle(TestPeer& peer, int32_t checkWord, bool whole)
{
    PeerLogin login;
    login.afterEntry.push_back(PeerPlayerStatsCommand(DemoBattleSquad()));
    PeerWriter writer;
    const PeerGameStart start = DemoBattleStart(checkWord);
    start.Write(writer);
    login.afterEntry.push_back(PeerGameStarted(writer.Get()));
    auto fight = std::make_shared<PeerDemoFight>(whole ? PeerDemoFight::Whole(start, DemoBattlePlayerId)
                                                       : PeerDemoFight::Start());
    fight->clock = SteadyMilliseconds;
    // Taken when the script is set up, not when a player logs in.
    fight->startedAt = SteadyMilliseconds();
    if (whole)
    {
        // Set before the next line, which reads the player's name from it.
        fight->ownStats = DemoBattleSquad();
        fight->afterFinish = {PeerDemoLocationCommand(fight->ownStats->profile.name)};
    }
    for (const PeerCommand& command : fight->Opening())
        login.afterEntry.push_back(command);
    ScriptLogin(peer, login);
    // No connection exists yet to file the fight under, so it is set as the shared one.
    ScriptDemoFights(peer)->shared = fight;
}
