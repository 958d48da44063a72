/*
 * Plays the server's side of a demo battle. A fight is built from a game start, which sets units
 * and doors on fixed cells; requests then pass through one dispatcher that changes the units,
 * doors and score and returns the commands to send. Ending the turn plays the opponents by simple
 * rules, one unit after another, and hands the turn back unless the fight is over. Every change of
 * place must keep the units' seen marks current, because they decide whether an opponent's cell is
 * told to the client. The last function ties the fights to a test peer's connections.
 */
#include "peer/PeerDemoFight.h"

#include "peer/PeerDemoBattle.h"
#include "peer/PeerDemoMap.h"
#include "peer/PeerDemoRules.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{

// Open ground of sample map 1 with seed 7, by team slot: the own units at
// the left, the other side's a few cells to the right (three players at
// most), all within each other's sight and the rifle's reach. The short
// battle stands in the north; the whole one below the shed, whose door is
// a few steps from the own units.
const PeerMapCell ShortOwnCells[] = {{20, 8}, {19, 10}, {18, 9}};
// Start takes one cell for each unit without a bound, so the short battle's start must bring no
// more than three units a side.
const PeerMapCell ShortOtherCells[] = {{26, 8}, {27, 6}, {27, 10}};
const PeerMapCell OwnCells[] = {{24, 41}, {26, 41}, {28, 41}, {24, 43}, {26, 43}, {28, 43},
                                {24, 39}, {26, 39}, {28, 39}};
const PeerMapCell OtherCells[] = {{33, 40}, {34, 42}, {33, 44}, {36, 40}, {37, 42},
                                  {36, 44}, {39, 41}, {39, 43}, {39, 45}};
// Map item kinds of a door and of a unit.
const int8_t DoorItemKind = 1;
const int8_t UnitItemKind = 4;
// A shot's hit: neither a blow (0) nor a trap (10); and the bit of a normal
// hit.
const int8_t ShotDamageKind = 1;
const uint8_t NormalHit = 0x02;
// Action hints: none, a door opened, a door closed.
const int8_t NoHint = -1;
const int8_t DoorOpenedHint = 1;
const int8_t DoorClosedHint = 2;
const uint8_t DoorClosed = 0;
const uint8_t DoorOpen = 1;
// Battle results.
const int32_t Won = 1;
const int32_t Lost = 2;
const int32_t Drawn = 3;
const int32_t ExperiencePerDamage = 2;
const int32_t ExperiencePerKill = 25;


PeerMapItem MapRecord(int8_t kind, uint8_t state, int16_t x, int16_t y, int64_t id)
{
    PeerMapItem record;
    record.kind = kind;
    record.state = state;
    record.x = x;
    record.y = y;
    record.id = id;
    return record;
}

// The unit id and the cell that begin a request.
struct UnitCell
{
    int64_t unitId = 0;
    int16_t x = 0;
    int16_t y = 0;

    // Reads in wire order and stops at the first field that fails. It leaves the rest of the
    // payload unread, so a longer request such as a shot can go on with its weapon id.
    bool Read(PeerReader& reader) { return reader.Int(unitId) && reader.Int(x) && reader.Int(y); }
};

// A request of a unit id and a cell alone.
std::optional<UnitCell> UnitCellOf(const PeerBytes& payload)
{
    // Bytes left over make the request invalid, just as missing ones do.
    PeerReader reader(payload);
    UnitCell request;
    if (!request.Read(reader) || reader.Left() != 0)
        return std::nullopt;
    return request;
}


} // namespace

// Straight-line distance in cells: from (20, 8) to (26, 8) it is 6, and to a diagonal neighbour
// about 1.41. Walls and doors play no part.
float DemoFightDistance(const PeerFightUnit& from, int16_t x, int16_t y)
{
    return std::hypot(float(x - from.x), float(y - from.y));
}

// Diagonal neighbours count, and so does the unit's own cell; a caller that must not accept that
// cell has to rule it out itself, as Step does.
bool DemoFightBeside(const PeerFightUnit& unit, int16_t x, int16_t y)
{
    return std::abs(x - unit.x) <= 1 && std::abs(y - unit.y) <= 1;
}

PeerCommand DemoFightPoints(const PeerFightUnit& unit, int8_t hint)
{
    return PeerActionHint(unit.id, unit.state.movePoints, unit.state.commonPoints, hint);
}

PeerMapItem PeerFightUnit::Record() const
{
    PeerMapItem record = MapRecord(UnitItemKind, 0, x, y, id);
    record.team = team;
    record.radius = DemoFightViewRadius;
    return record;
}

PeerMapItem PeerFightDoor::Record() const
{
    return MapRecord(DoorItemKind, state, x, y, id);
}

// Takes the whole battle's setup and then moves the units to the short battle's cells. The short
// mark makes a single shot pass the turn to the opponent.
PeerDemoFight PeerDemoFight::Start()
{
    PeerDemoFight fight = Whole(DemoBattleStart(DemoBattleCheckWord), DemoBattlePlayerId);
    fight.shortFight = true;
    size_t own = 0;
    size_t other = 0;
    for (PeerFightUnit& unit : fight.units)
    {
        const PeerMapCell& cell = fight.IsOwn(unit) ? ShortOwnCells[own++] : ShortOtherCells[other++];
        unit.x = cell.x;
        unit.y = cell.y;
    }
    return fight;
}

PeerDemoFight PeerDemoFight::Whole(const PeerGameStart& start, int64_t ownPlayerId)
{
    PeerDemoFight fight;
    fight.ownPlayerId = ownPlayerId;
    fight.turnPlayerId = ownPlayerId;
    // The own team has to be known before the next loop, which takes every player of another team
    // as an opponent.
    for (const PeerGamePlayer& player : start.players)
        if (player.profile.playerId == ownPlayerId)
            fight.ownTeam = player.team;
    for (const PeerGamePlayer& player : start.players)
        if (player.team != fight.ownTeam)
            fight.opponentIds.push_back(player.profile.playerId);
    size_t ownPlaced = 0;
    size_t otherPlaced = 0;
    // The own player's units first, then his team-mates', then the other side's.
    for (int pass : {0, 1, 2})
        for (const PeerCombatUnit& combatUnit : start.units)
        {
            // Units do not name their owner, so he is found by looking for the unit's id in the
            // players' team lists.
            const int64_t unitId = int64_t(combatUnit.unit.unitId);
            const auto owner = std::find_if(start.players.begin(), start.players.end(), [&](const PeerGamePlayer& p) {
                const auto& ids = p.profile.teamUnitIds;
                return std::find(ids.begin(), ids.end(), unitId) != ids.end();
            });
            // A unit nobody lists gets -1, which equals no pass. It is therefore skipped before
            // owner is dereferenced below.
            const int side = owner == start.players.end()          ? -1
                             : owner->profile.playerId == ownPlayerId ? 0
                             : owner->team == fight.ownTeam           ? 1
                                                                      : 2;
            if (side != pass)
                continue;
            const bool own = side < 2;
            // Team-mates go on in the own row where the own player's units stopped: with three own
            // units, theirs start at the fourth cell. Each row has nine cells, and a unit beyond
            // them is left out of the fight.
            const PeerMapCell* cell = nullptr;
            if (own && ownPlaced < std::size(OwnCells))
                cell = &OwnCells[ownPlaced++];
            if (!own && otherPlaced < std::size(OtherCells))
                cell = &OtherCells[otherPlaced++];
            if (!cell)
                continue;
            PeerFightUnit unit;
            unit.id = unitId;
            unit.ownerId = owner->profile.playerId;
            unit.team = combatUnit.team;
            unit.x = cell->x;
            unit.y = cell->y;
            unit.state = combatUnit.state;
            unit.maxHitPoints = DemoFightMaxHitPoints(combatUnit.level, combatUnit.unit.stats.perks);
            fight.units.push_back(unit);
            if (side == 0 && combatUnit.unit.equippedIds[1] == uint64_t(DemoFightRifleItemId))
                fight.riflemanId = unitId;
        }
    int64_t doorId = DemoFightFirstDoorId;
    // Doors get consecutive ids in the map's order, and all of them start closed.
    for (const PeerMapCell& cell : PeerDemoMapDoors())
        fight.doors.push_back(PeerFightDoor{doorId++, cell.x, cell.y, DoorClosed});
    // Called to bring the seen marks in line with the placing. The returned records are dropped,
    // as Opening sends a record for every unit anyway.
    fight.SightChanges();
    return fight;
}

std::vector<PeerCommand> PeerDemoFight::Opening() const
{
    std::vector<PeerMapItem> records;
    for (const PeerFightUnit& unit : units)
        records.push_back(SightRecord(unit));
    // What a unit carries goes to its figure, which the placing makes.
    std::vector<PeerCommand> opening = {PeerMapItems(records)};
    for (const PeerFightUnit& unit : units)
        opening.push_back(PeerUnitEquipment(unit.id, EquipmentOf(unit)));
    // The turn comes after the units and their equipment, so the client has its figures before
    // anybody may act.
    opening.push_back(PeerTurnChange(turnPlayerId, turnTime));
    return opening;
}

bool PeerDemoFight::InSight(const PeerFightUnit& unit) const
{
    // One living viewer of the own side within the radius is enough. Only distance counts, so
    // opening or closing a door never changes sight.
    return std::any_of(units.begin(), units.end(), [&](const PeerFightUnit& viewer) {
        return IsOnOwnSide(viewer) && viewer.IsAlive() && DemoFightDistance(viewer, unit.x, unit.y) <= DemoFightViewRadius;
    });
}

PeerMapItem PeerDemoFight::SightRecord(const PeerFightUnit& unit) const
{
    PeerMapItem record = unit.Record();
    // An opponent out of sight is sent at cell (-1, -1), so the client learns that the unit exists
    // but not where it is.
    if (!IsOnOwnSide(unit) && !unit.seen)
        record.x = record.y = -1;
    return record;
}

// Flips the mark of each living opponent whose visibility has changed and returns only those
// records. A second call without a move in between returns nothing. It is meant for moves of the
// own side, which can change the sight of several opponents at once.
std::vector<PeerMapItem> PeerDemoFight::SightChanges()
{
    std::vector<PeerMapItem> changed;
    for (PeerFightUnit& unit : units)
    {
        if (IsOnOwnSide(unit) || !unit.IsAlive() || unit.seen == InSight(unit))
            continue;
        unit.seen = !unit.seen;
        changed.push_back(SightRecord(unit));
    }
    return changed;
}

void PeerDemoFight::MoveOpponent(PeerFightUnit& unit, int16_t x, int16_t y, std::vector<PeerCommand>& out)
{
    const bool wasSeen = unit.seen;
    unit.x = x;
    unit.y = y;
    unit.seen = InSight(unit);
    // A move from hidden to hidden sends nothing. One that ends out of sight is still sent, with
    // the hidden cell, so that the figure disappears at the client.
    if (wasSeen || unit.seen)
        out.push_back(PeerMapItems({SightRecord(unit)}));
}

// Finds the fallen too, unlike the search by cell. The pointer leads into the units, so it holds
// only while that vector is not resized.
PeerFightUnit* PeerDemoFight::FindUnit(int64_t id)
{
    for (PeerFightUnit& unit : units)
        if (unit.id == id)
            return &unit;
    return nullptr;
}

PeerFightUnit* PeerDemoFight::FindUnitAt(int16_t x, int16_t y)
{
    // The fallen are passed over: they block no step, keep no door open and take no further hits.
    for (PeerFightUnit& unit : units)
        if (unit.x == x && unit.y == y && unit.IsAlive())
            return &unit;
    return nullptr;
}

PeerFightDoor* PeerDemoFight::FindDoorAt(int16_t x, int16_t y)
{
    for (PeerFightDoor& door : doors)
        if (door.x == x && door.y == y)
            return &door;
    return nullptr;
}

int PeerDemoFight::CountAlive(bool own) const
{
    return int(std::count_if(units.begin(), units.end(),
                             [&](const PeerFightUnit& unit) { return unit.IsAlive() && IsOnOwnSide(unit) == own; }));
}

PeerGameResult PeerDemoFight::Result() const
{
    PeerGameResult result;
    result.unitsKilled = score.unitsKilled;
    result.unitsLost = score.unitsLost;
    result.damageTaken = score.damageTaken;
    result.damageGiven = score.damageGiven;
    // The order decides the edge cases. A beaten other side is a win whatever the damage; a beaten
    // own side is a loss even when it gave more than it took. With both sides standing, as at the
    // turn limit, the damage is compared, and equal sums are a draw.
    if (CountAlive(false) == 0 || (CountAlive(true) > 0 && score.damageGiven > score.damageTaken))
        result.outcome = Won;
    else if (CountAlive(true) == 0 || score.damageGiven < score.damageTaken)
        result.outcome = Lost;
    else
        result.outcome = Drawn;
    // Example: 30 damage given and one kill make 30 * 2 + 25 = 85 experience, whatever the
    // outcome.
    result.experience = score.damageGiven * ExperiencePerDamage + score.unitsKilled * ExperiencePerKill;
    result.elapsedTime = clock ? clock() - startedAt : 0;
    return result;
}

// An empty answer means the request was refused. That covers requests after the finish or outside
// the own player's turn, unknown ids and whatever the single actions turn down.
std::vector<PeerCommand> PeerDemoFight::Answer(const PeerCommand& request)
{
    if (finished || turnPlayerId != ownPlayerId)
        return {};
    switch (request.id)
    {
    case 208:
        return OnUnitCell(request.payload, &PeerDemoFight::Step);
    case 212:
        return EndTurn(request.payload);
    case 213:
        return OnUnitCell(request.payload, &PeerDemoFight::UseDoor);
    case 214:
        return OpenExchange(request.payload);
    case 215:
        return Exchange(request.payload);
    case 217:
        return ChangeInventory(request.payload);
    case 218:
        return SwitchWeapons(request.payload);
    case 219:
        return Shoot(request.payload);
    case 220:
        return Look(request.payload);
    case 221:
        return Treat(request.payload);
    case 222:
        return SpecialAction(request.payload);
    case 223:
        return PlantTrap(request.payload);
    default:
        return {};
    }
}

// The gate for requests that name a unit: null for an unknown id, a unit that is not the own
// player's, or a fallen one.
PeerFightUnit* PeerDemoFight::OwnUnit(int64_t id)
{
    PeerFightUnit* unit = FindUnit(id);
    return unit && IsOwn(*unit) && unit->IsAlive() ? unit : nullptr;
}

bool PeerDemoFight::IsFree(int16_t x, int16_t y)
{
    // The inside test stands first, so the map is asked about blocking only for cells it has. A
    // closed door blocks its cell, an open one does not.
    if (!PeerDemoMapInside(x, y) || PeerDemoMapBlocks(x, y) || FindUnitAt(x, y))
        return false;
    const PeerFightDoor* door = FindDoorAt(x, y);
    return !door || door->state == DoorOpen;
}

std::vector<PeerCommand> PeerDemoFight::OnUnitCell(const PeerBytes& payload, UnitCellAction action)
{
    const std::optional<UnitCell> request = UnitCellOf(payload);
    // Without a valid request the unit stays null, so the request is dereferenced below only when
    // it was read.
    PeerFightUnit* unit = request ? OwnUnit(request->unitId) : nullptr;
    if (!unit)
        return {};
    return (this->*action)(*unit, request->x, request->y);
}

std::vector<PeerCommand> PeerDemoFight::Step(PeerFightUnit& unit, int16_t x, int16_t y)
{
    PeerUnitState& state = unit.state;
    const bool onItsCell = x == unit.x && y == unit.y;
    // A step that is not allowed changes nothing, but is still answered with the unit's real cell
    // and points, which puts the client's picture right.
    if (DemoFightBeside(unit, x, y) && !onItsCell && IsFree(x, y) && state.movePoints + state.commonPoints > 0)
    {
        unit.x = x;
        unit.y = y;
        // Move points go first and common points only when none are left: from 1 and 4, two steps
        // lead to 0 and 4, then 0 and 3.
        if (state.movePoints > 0)
            --state.movePoints;
        else
            --state.commonPoints;
    }
    // The sight is compared only after the unit stands on its new cell; the opponents it uncovers
    // or loses go into the same command.
    std::vector<PeerMapItem> records = {unit.Record()};
    for (const PeerMapItem& record : SightChanges())
        records.push_back(record);
    return {PeerMapItems(records), DemoFightPoints(unit, NoHint)};
}

std::vector<PeerCommand> PeerDemoFight::Shoot(const PeerBytes& payload)
{
    PeerReader reader(payload);
    UnitCell request;
    uint16_t weaponId = 0;
    if (!request.Read(reader) || !reader.Int(weaponId) || reader.Left() != 0)
        return {};
    const int16_t x = request.x;
    const int16_t y = request.y;
    PeerFightUnit* unit = OwnUnit(request.unitId);
    if (!unit)
        return {};
    // What the unit holds decides, where the battle knows the squad; else
    // only the rifleman carries the rifle.
    const int slot = SquadSlot(unit->id);
    // A grenade branches off before the checks of the hand, so it does not have to be what the
    // unit holds.
    if (slot >= 0 && weaponId == DemoFightGrenadeId)
        return Throw(*unit, x, y);
    const PeerStuffItem* hand = slot >= 0 ? InHand(slot) : nullptr;
    const bool holdsRifle = slot >= 0 ? hand && hand->prototypeId == DemoFightRifleId : request.unitId == riflemanId;
    // A hand without a weapon fights with the fists, as the client's does.
    const bool barehanded = slot >= 0 ? !hand || hand->kind != PeerWeapon : request.unitId != riflemanId;
    const bool rifle = holdsRifle && weaponId == DemoFightRifleId;
    const bool fists = barehanded && weaponId == DemoFightFistsId;
    // No damage range for this weapon at this distance refuses the shot, just as too few points
    // do.
    const std::optional<PeerDamageRange> damage = DemoFightDamageAt(weaponId, DemoFightDistance(*unit, x, y));
    const int8_t cost = fists ? DemoFightBlowCost : DemoFightShotCost;
    if (!(rifle || fists) || !damage || unit->state.commonPoints < cost)
        return {};
    // The squad's own ammunition where the battle knows the squad, else the
    // rifleman's one box; a blow takes none.
    const PeerStuffItem* ammo = rifle && slot >= 0 ? CarriedAmmo(slot) : nullptr;
    const bool loaded = fists || (slot >= 0 ? ammo != nullptr : ammoLeft >= DemoFightBulletsPerShot);
    if (!loaded)
        return {};
    // Points and ammunition are taken only after every check has passed, so a refused shot costs
    // nothing.
    unit->state.commonPoints = int8_t(unit->state.commonPoints - cost);
    int64_t ammoId = 0;
    if (ammo)
    {
        // The id is copied before UseUp, so nothing has to read through the ammunition pointer
        // afterwards.
        ammoId = ammo->id;
        UseUp(slot, ammoId, DemoFightBulletsPerShot);
    }
    else if (rifle)
    {
        ammoId = DemoFightAmmoItemId;
        ammoLeft = int16_t(ammoLeft - DemoFightBulletsPerShot);
    }
    std::vector<PeerCommand> answer;
    Fire(*unit, x, y, Draw(*damage), weaponId, ammoId, answer);
    if (shortFight)
    {
        // In the short battle one shot ends the own turn: with the turn elsewhere, Answer refuses
        // further requests. Without an opponent the turn goes to id 0.
        turnPlayerId = opponentIds.empty() ? 0 : opponentIds.front();
        answer.push_back(PeerTurnChange(turnPlayerId, turnTime));
        return answer;
    }
    FinishWhenOver(false, answer);
    return answer;
}

void PeerDemoFight::Fire(PeerFightUnit& shooter, int16_t x, int16_t y, int16_t damage, uint16_t weaponId,
                         int64_t ammoId, std::vector<PeerCommand>& out)
{
    PeerShot shot;
    shot.shooterId = shooter.id;
    shot.fromX = shooter.x;
    shot.fromY = shooter.y;
    shot.targetX = x;
    shot.targetY = y;
    shot.weaponId = weaponId;
    shot.ammoId = ammoId;
    // Whoever lives on the cell is hit, of either side. An empty cell gives a shot result without
    // a damage command.
    PeerFightUnit* target = FindUnitAt(x, y);
    if (!target)
    {
        out.push_back(PeerShotResult(shot));
        return;
    }
    // The damage is applied before anything is sent, because the shot carries the kill mark and
    // the damage command the state after the hit.
    shot.killer = Hurt(*target, damage) ? 1 : 0;
    out.push_back(PeerShotResult(shot));
    out.push_back(PeerDamage(target->id, target->state, NormalHit, ShotDamageKind));
}

bool PeerDemoFight::Hurt(PeerFightUnit& target, int16_t damage)
{
    // Only the hit points still there count: a hit of 40 on a unit with 25 takes 25, and 25 goes
    // into the score.
    const int16_t taken = std::min(damage, target.state.hitPoints);
    target.state.hitPoints = int16_t(target.state.hitPoints - taken);
    const bool killed = !target.IsAlive();
    if (IsOwn(target))
    {
        score.damageTaken += taken;
        score.unitsLost = int16_t(score.unitsLost + (killed ? 1 : 0));
    }
    else if (!IsOnOwnSide(target))
    {
        score.damageGiven += taken;
        score.unitsKilled = int16_t(score.unitsKilled + (killed ? 1 : 0));
    }
    return killed;
}

std::vector<PeerCommand> PeerDemoFight::UseDoor(PeerFightUnit& unit, int16_t x, int16_t y)
{
    PeerFightDoor* door = FindDoorAt(x, y);
    if (!door || !DemoFightBeside(unit, x, y) || unit.state.commonPoints < DemoFightDoorCost)
        return {};
    // Nobody is shut in a doorway.
    if (door->state == DoorOpen && FindUnitAt(x, y))
        return {};
    door->state = door->state == DoorOpen ? DoorClosed : DoorOpen;
    unit.state.commonPoints = int8_t(unit.state.commonPoints - DemoFightDoorCost);
    // The state has already been switched here, so the hint names what was just done to the door.
    return {PeerMapItems({door->Record()}), DemoFightPoints(unit, door->state == DoorOpen ? DoorOpenedHint : DoorClosedHint)};
}

std::vector<PeerCommand> PeerDemoFight::EndTurn(const PeerBytes& payload)
{
    if (!payload.empty())
        return {};
    std::vector<PeerCommand> answer = {PeerActionDone(ownPlayerId)};
    for (int64_t opponentId : opponentIds)
    {
        turnPlayerId = opponentId;
        answer.push_back(PeerTurnChange(opponentId, turnTime));
        for (PeerFightUnit& unit : units)
            if (unit.ownerId == opponentId && unit.IsAlive())
            {
                // One unit of the first opponent, chosen by its slot, scouts instead of fighting;
                // the others shoot or come closer.
                if (unit.id == DemoBattleUnitId(opponentIds.front(), DemoFightScoutSlot))
                    Scout(unit, answer);
                else
                    OpponentActs(unit, answer);
                // Checked after each unit, so that nobody acts any more once the own side has
                // fallen.
                if (FinishWhenOver(false, answer))
                    return answer;
            }
    }
    // The turn is compared before it is counted up: with a limit of 5, ending turn 5 finishes the
    // fight.
    if (FinishWhenOver(turn >= turnLimit, answer))
        return answer;
    ++turn;
    for (PeerFightUnit& unit : units)
        if (IsOwn(unit) && unit.IsAlive())
        {
            // Only the own player's living units are refilled, and each new state is sent before
            // the turn change that lets him act.
            unit.state.movePoints = DemoFightMovePoints;
            unit.state.commonPoints = DemoFightCommonPoints;
            answer.push_back(DemoFightPoints(unit, NoHint));
        }
    turnPlayerId = ownPlayerId;
    answer.push_back(PeerTurnChange(ownPlayerId, turnTime));
    return answer;
}

void PeerDemoFight::OpponentActs(PeerFightUnit& unit, std::vector<PeerCommand>& out)
{
    const PeerFightUnit* nearest = nullptr;
    for (const PeerFightUnit& other : units)
        if (IsOnOwnSide(other) && other.IsAlive() &&
            (!nearest || DemoFightDistance(unit, other.x, other.y) < DemoFightDistance(unit, nearest->x, nearest->y)))
            nearest = &other;
    if (!nearest)
        return;
    const int16_t targetX = nearest->x;
    const int16_t targetY = nearest->y;
    if (DemoFightDistance(unit, targetX, targetY) <= DemoFightOpponentReach)
        return Fire(unit, targetX, targetY, DemoFightOpponentDamage, DemoFightRifleId, 0, out);
    // The free neighbouring cell nearest to the target, when it is nearer
    // than the unit's own.
    const PeerMapCell step =
        BestStep(unit, [&](int16_t x, int16_t y) { return -std::hypot(float(targetX - x), float(targetY - y)); });
    if (step.x != unit.x || step.y != unit.y)
        MoveOpponent(unit, step.x, step.y, out);
}

// Looks at the eight neighbours row by row and takes a cell only when it is strictly better, so
// the first of equals wins. The unit's own cell comes back when nothing beats it, which callers
// read as staying put.
PeerMapCell PeerDemoFight::BestStep(const PeerFightUnit& unit, const std::function<float(int16_t, int16_t)>& worth)
{
    float best = worth(unit.x, unit.y);
    PeerMapCell step{unit.x, unit.y};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int16_t x = int16_t(unit.x + dx);
            const int16_t y = int16_t(unit.y + dy);
            if ((dx != 0 || dy != 0) && IsFree(x, y) && worth(x, y) > best)
            {
                best = worth(x, y);
                step = PeerMapCell{x, y};
            }
        }
    return step;
}

void PeerDemoFight::Scout(PeerFightUnit& unit, std::vector<PeerCommand>& out)
{
    // A path left from the last turn means the scout has fled, so this turn it walks back, newest
    // cell first. It stops at the first cell that is no longer free, and the path is cleared even
    // then, so the next turn starts a new flight.
    if (!scoutPath.empty())
    {
        for (auto back = scoutPath.rbegin(); back != scoutPath.rend() && IsFree(back->x, back->y); ++back)
            MoveOpponent(unit, back->x, back->y, out);
        scoutPath.clear();
        return;
    }
    // Each step to the free cell beside that lies farthest from the nearest
    // unit of the own side, while that is farther than where it stands.
    const auto nearest = [&](int16_t x, int16_t y) {
        float least = 1e9f;
        for (const PeerFightUnit& other : units)
            if (IsOnOwnSide(other) && other.IsAlive())
                least = std::min(least, DemoFightDistance(other, x, y));
        return least;
    };
    // MoveOpponent renews the seen mark after each step, so the flight ends as soon as the scout
    // is out of sight or its steps are used up.
    for (int steps = 0; steps < DemoFightScoutSteps && unit.seen; ++steps)
    {
        const PeerMapCell step = BestStep(unit, nearest);
        if (step.x == unit.x && step.y == unit.y)
            return;
        // The cell being left is noted, not the one entered, so the way back ends where the flight
        // began.
        scoutPath.push_back(PeerMapCell{unit.x, unit.y});
        MoveOpponent(unit, step.x, step.y, out);
    }
}

int16_t PeerDemoFight::Draw(const PeerDamageRange& range)
{
    // A linear congruential row: plain, and the same on every machine.
    drawState = drawState * 1103515245u + 12345u;
    // Both ends can be drawn: 10 to 14 gives a span of 5 and values from 10 to 14. A maximum below
    // the minimum gives a span of 1, hence the minimum.
    const int32_t span = std::max(range.maximum - range.minimum, 0) + 1;
    // The upper bits are used because the low bits of such a row repeat after short cycles.
    return int16_t(range.minimum + int32_t((drawState >> 16) % uint32_t(span)));
}

// Returns false and sends nothing while both sides stand and turns remain. Otherwise it closes the
// fight and appends the result, then the updated stats if there are any, then the commands held
// for the end. Callers must add nothing for the running game after true.
bool PeerDemoFight::FinishWhenOver(bool turnsDone, std::vector<PeerCommand>& out)
{
    if (!turnsDone && CountAlive(true) > 0 && CountAlive(false) > 0)
        return false;
    finished = true;
    turnPlayerId = 0;
    const PeerGameResult result = Result();
    out.push_back(PeerGameFinished(result));
    if (ownStats)
    {
        PeerProfile& profile = ownStats->profile;
        profile.experience += result.experience;
        profile.unitsKilled += result.unitsKilled;
        profile.unitsLost += result.unitsLost;
        profile.damageGiven += result.damageGiven;
        profile.damageTaken += result.damageTaken;
        // A draw raises neither counter, though its experience and damage are still added.
        profile.gamesWon += result.outcome == Won ? 1 : 0;
        profile.gamesLost += result.outcome == Lost ? 1 : 0;
        out.push_back(KeepOwnSquad());
    }
    out.insert(out.end(), afterFinish.begin(), afterFinish.end());
    return true;
}

std::vector<PeerCommand> PeerDemoFight::Leave()
{
    // Leaving a finished fight changes nothing, so a game already booked is not counted as lost on
    // top.
    if (finished)
        return {};
    finished = true;
    turnPlayerId = 0;
    if (!ownStats)
        return {};
    // A game left is a game lost, and counted apart as quit.
    ++ownStats->profile.gamesLost;
    ++ownStats->profile.gamesQuit;
    return {KeepOwnSquad()};
}

PeerCommand PeerDemoFight::KeepOwnSquad()
{
    // Needs ownStats, which both callers check first. The keeper gets the same stats that are then
    // sent to the client.
    if (keepSquad)
        keepSquad(*ownStats);
    return PeerPlayerStatsCommand(*ownStats);
}

std::shared_ptr<PeerDemoFight> PeerDemoFights::Find(int connection) const
{
    // A connection without a fight of its own falls back to the shared one, which may be null;
    // callers have to check.
    const auto found = byConnection.find(connection);
    return found != byConnection.end() ? found->second : shared;
}

std::shared_ptr<PeerDemoFights> ScriptDemoFights(TestPeer& peer)
{
    auto fights = std::make_shared<PeerDemoFights>();
    // This list and the switch in Answer belong together: an id missing here never reaches the
    // fight, and one without a case there is noted as refused.
    for (int16_t id : {208, 212, 213, 214, 215, 217, 218, 219, 220, 221, 222, 223})
        peer.On(id, [fights](TestPeer& server, int connection, const PeerCommand& command) {
            // The fight is looked up for each command, so fights may be added to the returned
            // object after the handlers are set. The handlers share ownership of it.
            const std::shared_ptr<PeerDemoFight> fight = fights->Find(connection);
            const std::vector<PeerCommand> answer = fight ? fight->Answer(command) : std::vector<PeerCommand>();
            if (answer.empty())
                return server.Note("command " + std::to_string(command.id) + " refused");
            for (const PeerCommand& reply : answer)
                server.Send(connection, reply);
        });
    // Leaving does not go through Answer, so it works during an opponent's turn as well. A payload
    // that is not empty is ignored.
    peer.On(201, [fights](TestPeer& server, int connection, const PeerCommand& command) {
        const std::shared_ptr<PeerDemoFight> fight = fights->Find(connection);
        if (!fight || !command.payload.empty())
            return;
        for (const PeerCommand& reply : fight->Leave())
            server.Send(connection, reply);
    });
    return fights;
}
