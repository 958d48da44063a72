#include "peer/PeerDemoBattle.h"

#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoRoom.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLogin.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <chrono>

namespace
{

const char* const SampleOpponent = "Torvald";
const uint8_t OwnTeam = 1;
const uint8_t OtherTeam = 2;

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

bool Holds(const PeerContainer& container, int64_t itemId)
{
    return std::any_of(container.items.begin(), container.items.end(),
                       [&](const PeerStuffItem& item) { return item.id == itemId; });
}

int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

PeerPlayerStats DemoFightArmed(PeerPlayerStats squad)
{
    squad.units[0].equippedIds[1] = uint64_t(DemoFightRifleItemId);
    PeerContainer& container = squad.containers[0];
    if (!Holds(container, DemoFightRifleItemId))
        container.items.push_back(PeerStuffItem::Weapon(DemoFightRifleItemId, DemoFightRifleId));
    if (!Holds(container, DemoFightAmmoItemId))
        container.items.push_back(
            PeerStuffItem::Plain(DemoFightAmmoItemId, DemoFightAmmoId, PeerSupply, DemoFightAmmoCount));
    return squad;
}

PeerPlayerStats DemoBattleSquad()
{
    PeerPlayerStats stats;
    stats.profile = PlayerProfile(DemoBattlePlayerId, "Haldor");
    stats.storage.id = DemoBattlePlayerId * 100;
    for (int64_t slot = 0; slot < 3; ++slot)
    {
        stats.units[size_t(slot)] = SquadUnit(DemoBattlePlayerId, slot);
        stats.containers[size_t(slot)].id = DemoBattleUnitId(DemoBattlePlayerId, slot);
    }
    return DemoFightArmed(stats);
}

PeerGameStart DemoFightStart(const PeerGameInfo& game, const PeerPlayerStats& own,
                             const std::vector<std::string>& opponents, int32_t checkWord)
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
        start.units.push_back(combatUnit);
    }
    const size_t count = std::min(opponents.size(), DemoBattleMaxOpponents);
    for (size_t index = 0; index < count; ++index)
    {
        const int64_t playerId = DemoBattleEnemyId + int64_t(index);
        PeerGamePlayer other;
        other.team = OtherTeam;
        other.colourIndex = int8_t(index + 1);
        other.profile = PlayerProfile(playerId, opponents[index]);
        start.players.push_back(other);
        for (int64_t slot = 0; slot < 3; ++slot)
        {
            PeerCombatUnit combatUnit;
            combatUnit.level = uint16_t(other.profile.level);
            combatUnit.team = OtherTeam;
            combatUnit.unit = SquadUnit(playerId, slot);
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

PeerDemoFightSetup DemoFightSetupOf(const PeerDemoRoom& room, const PeerPlayerStats& own, int32_t checkWord)
{
    PeerDemoFightSetup setup;
    setup.game = room.game;
    setup.own = own;
    setup.checkWord = checkWord;
    for (const PeerTeamSlotTable::Slot& slot : room.slots.slots)
        if (slot.state == 1 && slot.occupant.name != room.own)
            setup.opponents.push_back(slot.occupant.name);
    setup.afterFinish = PeerDemoAreaEntry(room.own, room.area);
    return setup;
}

PeerDemoFightBegin BeginDemoFight(const PeerDemoFightSetup& setup)
{
    const PeerPlayerStats own = DemoFightArmed(setup.own);
    const std::vector<std::string> opponents =
        setup.opponents.empty() ? std::vector<std::string>{SampleOpponent} : setup.opponents;
    const PeerGameStart start = DemoFightStart(setup.game, own, opponents, setup.checkWord);
    PeerDemoFightBegin begin;
    begin.fight = std::make_shared<PeerDemoFight>(PeerDemoFight::Whole(start, own.profile.playerId));
    begin.fight->turnLimit = setup.turnLimit;
    begin.fight->ownStats = own;
    begin.fight->afterFinish = setup.afterFinish;
    begin.fight->clock = SteadyMilliseconds;
    begin.fight->startedAt = SteadyMilliseconds();
    PeerWriter writer;
    start.Write(writer);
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
    fights.byConnection[connection] = begin.fight;
}

std::function<void(TestPeer& peer, int connection, const PeerDemoRoom& room)>
DemoFightOnStart(std::shared_ptr<PeerDemoFights> fights, int32_t checkWord, PeerDemoSquadOf squadOf)
{
    return [fights, checkWord, squadOf](TestPeer& peer, int connection, const PeerDemoRoom& room) {
        StartDemoFight(peer, connection, *fights, DemoFightSetupOf(room, squadOf(connection, room.own), checkWord));
    };
}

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
    fight->startedAt = SteadyMilliseconds();
    if (whole)
    {
        fight->ownStats = DemoBattleSquad();
        fight->afterFinish = {PeerDemoLocationCommand(fight->ownStats->profile.name)};
    }
    for (const PeerCommand& command : fight->Opening())
        login.afterEntry.push_back(command);
    ScriptLogin(peer, login);
    ScriptDemoFights(peer)->shared = fight;
}
