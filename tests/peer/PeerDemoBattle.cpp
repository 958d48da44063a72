#include "peer/PeerDemoBattle.h"

#include "peer/PeerDemoFight.h"
#include "peer/PeerLogin.h"

#include <memory>

namespace
{

PeerProfile PlayerProfile(int64_t playerId, const char* name)
{
    PeerProfile profile;
    profile.playerId = playerId;
    profile.name = name;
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
    if (playerId == DemoBattlePlayerId && slot == 0)
        unit.equippedIds[1] = uint64_t(DemoFightRifleItemId);
    return unit;
}

} // namespace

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
    stats.containers[0].items = {PeerStuffItem::Weapon(DemoFightRifleItemId, DemoFightRifleId),
                                 PeerStuffItem::Plain(DemoFightAmmoItemId, DemoFightAmmoId, PeerSupply,
                                                      DemoFightAmmoCount)};
    return stats;
}

PeerGameStart DemoBattleStart(int32_t checkWord)
{
    PeerGameStart start;
    start.game.gameId = DemoBattleGameId;
    start.game.name = "Demo battle";
    start.game.mapSettingId = 1;
    start.game.seed = 7;
    start.checkWord = checkWord;
    const struct
    {
        int64_t id;
        const char* name;
        uint8_t team;
    } sides[] = {{DemoBattlePlayerId, "Haldor", 1}, {DemoBattleEnemyId, "Torvald", 2}};
    for (const auto& side : sides)
    {
        PeerGamePlayer player;
        player.team = side.team;
        player.colourIndex = int8_t(side.team - 1);
        player.profile = PlayerProfile(side.id, side.name);
        start.players.push_back(player);
        for (int64_t slot = 0; slot < 3; ++slot)
        {
            PeerCombatUnit unit;
            unit.team = side.team;
            unit.unit = SquadUnit(side.id, slot);
            start.units.push_back(unit);
        }
    }
    return start;
}

void ScriptDemoBattle(TestPeer& peer, int32_t checkWord)
{
    PeerLogin login;
    login.afterEntry.push_back(PeerPlayerStatsCommand(DemoBattleSquad()));
    PeerWriter writer;
    DemoBattleStart(checkWord).Write(writer);
    login.afterEntry.push_back(PeerGameStarted(writer.Get()));
    auto fight = std::make_shared<PeerDemoFight>(PeerDemoFight::Start());
    for (const PeerCommand& command : fight->Opening())
        login.afterEntry.push_back(command);
    ScriptLogin(peer, login);
    ScriptDemoFight(peer, fight);
}
