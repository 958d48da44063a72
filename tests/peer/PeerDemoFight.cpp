#include "peer/PeerDemoFight.h"

#include "peer/PeerDemoBattle.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

// Open ground of sample map 1 with seed 7, by team slot: the own units at
// the left, the other player's a few cells to the right, all within each
// other's sight and the rifle's reach.
const int16_t OwnCells[3][2] = {{20, 8}, {19, 10}, {18, 9}};
const int16_t OtherCells[3][2] = {{26, 8}, {27, 6}, {27, 10}};
// How far the rifle reaches, in cells.
const float RifleReach = 16.0f;
// A map item update of one unit's state.
const int8_t UnitItemKind = 4;
// A shot's hit: neither a blow (0) nor a trap (10); and the bit of a normal
// hit.
const int8_t ShotDamageKind = 1;
const uint8_t NormalHit = 0x02;
const int8_t NoHint = -1;

} // namespace

PeerMapItem PeerFightUnit::Record() const
{
    PeerMapItem record;
    record.kind = UnitItemKind;
    record.x = x;
    record.y = y;
    record.id = id;
    record.team = team;
    record.radius = DemoFightViewRadius;
    return record;
}

PeerDemoFight PeerDemoFight::Start()
{
    PeerDemoFight fight;
    const struct
    {
        int64_t playerId;
        uint8_t team;
        const int16_t (*cells)[2];
    } sides[] = {{DemoBattlePlayerId, 1, OwnCells}, {DemoBattleEnemyId, 2, OtherCells}};
    for (const auto& side : sides)
        for (int64_t slot = 0; slot < 3; ++slot)
        {
            PeerFightUnit unit;
            unit.id = DemoBattleUnitId(side.playerId, slot);
            unit.ownerId = side.playerId;
            unit.team = side.team;
            unit.x = side.cells[slot][0];
            unit.y = side.cells[slot][1];
            fight.units.push_back(unit);
        }
    fight.turnPlayerId = DemoBattlePlayerId;
    return fight;
}

std::vector<PeerCommand> PeerDemoFight::Opening() const
{
    std::vector<PeerMapItem> records;
    for (const PeerFightUnit& unit : units)
        records.push_back(unit.Record());
    return {PeerMapItems(records), PeerTurnChange(turnPlayerId, DemoFightTurnTime)};
}

PeerFightUnit* PeerDemoFight::FindUnit(int64_t id)
{
    for (PeerFightUnit& unit : units)
        if (unit.id == id)
            return &unit;
    return nullptr;
}

PeerFightUnit* PeerDemoFight::FindUnitAt(int16_t x, int16_t y)
{
    for (PeerFightUnit& unit : units)
        if (unit.x == x && unit.y == y && unit.state.hitPoints > 0)
            return &unit;
    return nullptr;
}

std::vector<PeerCommand> PeerDemoFight::Answer(const PeerCommand& request)
{
    if (turnPlayerId != DemoBattlePlayerId)
        return {};
    if (request.id == 208)
        return Step(request.payload);
    if (request.id == 219)
        return Shoot(request.payload);
    return {};
}

std::vector<PeerCommand> PeerDemoFight::Step(const PeerBytes& payload)
{
    PeerReader reader(payload);
    int64_t unitId = 0;
    int16_t x = 0;
    int16_t y = 0;
    if (!reader.Int(unitId) || !reader.Int(x) || !reader.Int(y) || reader.Left() != 0)
        return {};
    PeerFightUnit* unit = FindUnit(unitId);
    if (!unit || unit->ownerId != DemoBattlePlayerId || unit->state.hitPoints <= 0)
        return {};
    PeerUnitState& state = unit->state;
    const bool adjacent = std::abs(x - unit->x) <= 1 && std::abs(y - unit->y) <= 1 && (x != unit->x || y != unit->y);
    if (adjacent && !FindUnitAt(x, y) && state.movePoints + state.commonPoints > 0)
    {
        unit->x = x;
        unit->y = y;
        if (state.movePoints > 0)
            --state.movePoints;
        else
            --state.commonPoints;
    }
    return {PeerMapItems({unit->Record()}),
            PeerActionHint(unit->id, state.movePoints, state.commonPoints, NoHint)};
}

std::vector<PeerCommand> PeerDemoFight::Shoot(const PeerBytes& payload)
{
    PeerReader reader(payload);
    int64_t unitId = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t weaponId = 0;
    if (!reader.Int(unitId) || !reader.Int(x) || !reader.Int(y) || !reader.Int(weaponId) || reader.Left() != 0)
        return {};
    PeerFightUnit* unit = FindUnit(unitId);
    // Only the first unit carries the rifle.
    if (!unit || unitId != DemoBattleUnitId(DemoBattlePlayerId, 0) || unit->state.hitPoints <= 0 ||
        weaponId != DemoFightRifleId)
        return {};
    const float reach = std::hypot(float(x - unit->x), float(y - unit->y));
    if (reach > RifleReach || unit->state.commonPoints < DemoFightShotCost || ammoLeft < DemoFightBulletsPerShot)
        return {};
    unit->state.commonPoints = int8_t(unit->state.commonPoints - DemoFightShotCost);
    ammoLeft = int16_t(ammoLeft - DemoFightBulletsPerShot);
    PeerShot shot;
    shot.shooterId = unit->id;
    shot.fromX = unit->x;
    shot.fromY = unit->y;
    shot.targetX = x;
    shot.targetY = y;
    shot.weaponId = weaponId;
    shot.ammoId = DemoFightAmmoItemId;
    std::vector<PeerCommand> answer = {PeerShotResult(shot)};
    if (PeerFightUnit* target = FindUnitAt(x, y))
    {
        target->state.hitPoints = int16_t(std::max(target->state.hitPoints - DemoFightDamage, 0));
        answer.push_back(PeerDamage(target->id, target->state, NormalHit, ShotDamageKind));
    }
    turnPlayerId = DemoBattleEnemyId;
    answer.push_back(PeerTurnChange(turnPlayerId, DemoFightTurnTime));
    return answer;
}

void ScriptDemoFight(TestPeer& peer, std::shared_ptr<PeerDemoFight> fight)
{
    for (int16_t id : {int16_t(208), int16_t(219)})
        peer.On(id, [fight](TestPeer& server, int connection, const PeerCommand& command) {
            const std::vector<PeerCommand> answer = fight->Answer(command);
            if (answer.empty())
                return server.Note("command " + std::to_string(command.id) + " refused");
            for (const PeerCommand& reply : answer)
                server.Send(connection, reply);
        });
}
