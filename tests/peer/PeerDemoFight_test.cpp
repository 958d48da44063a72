#include "peer/PeerDemoFight.h"
#include "peer/PeerCommandIds.h"
#include "peer/PeerDemoBattle.h"
#include "peer/PeerPayload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace
{

const int64_t Rifleman = DemoBattleUnitId(DemoBattlePlayerId, 0);
const int64_t SecondOwn = DemoBattleUnitId(DemoBattlePlayerId, 1);
const int64_t FirstOther = DemoBattleUnitId(DemoBattleEnemyId, 0);

PeerCommand MoveStep(int64_t unitId, int16_t x, int16_t y)
{
    return PeerCommand{208, PeerWriter().Int(unitId).Int(x).Int(y).Get()};
}

PeerCommand Attack(int64_t unitId, int16_t x, int16_t y, uint16_t weaponId = DemoFightRifleId)
{
    return PeerCommand{219, PeerWriter().Int(unitId).Int(x).Int(y).Int(weaponId).Get()};
}

// The records of a 210.
std::vector<PeerMapItem> UnitRecords(const PeerCommand& command)
{
    EXPECT_EQ(command.id, 210);
    PeerReader reader(command.payload);
    int16_t count = 0;
    reader.Int(count);
    std::vector<PeerMapItem> records(size_t(std::max<int16_t>(count, 0)));
    for (PeerMapItem& record : records)
        EXPECT_TRUE(record.Read(reader));
    EXPECT_EQ(reader.Left(), 0u);
    return records;
}

struct Points
{
    int64_t unitId = 0;
    int8_t move = 0;
    int8_t common = 0;
    int8_t hint = 0;
};

Points PointsOf(const PeerCommand& command)
{
    EXPECT_EQ(command.id, 206);
    Points points;
    PeerReader reader(command.payload);
    EXPECT_TRUE(reader.Int(points.unitId) && reader.Int(points.move) && reader.Int(points.common) &&
                reader.Int(points.hint));
    EXPECT_EQ(reader.Left(), 0u);
    return points;
}

// The unit and the weapons in hand and in the second slot of a 205.
struct Carrying
{
    int64_t unitId = 0;
    PeerEquippedStuff equipment;
};

Carrying CarryingOf(const PeerCommand& command)
{
    EXPECT_EQ(command.id, 205);
    Carrying carrying;
    PeerReader reader(command.payload);
    EXPECT_TRUE(reader.Int(carrying.unitId) && carrying.equipment.Read(reader));
    EXPECT_EQ(reader.Left(), 0u);
    return carrying;
}

// The hit points a 207 leaves the unit.
int16_t HitPointsOf(const PeerCommand& command)
{
    EXPECT_EQ(command.id, 207);
    PeerReader reader(command.payload);
    int64_t unitId = 0;
    int16_t hitPoints = 0;
    EXPECT_TRUE(reader.Int(unitId) && reader.Int(hitPoints));
    return hitPoints;
}

} // namespace

// The opening places all six units where the fight keeps them, each team
// seeing, tells what each carries and gives the own player the turn.
TEST(PeerDemoFight, TheOpeningPlacesEveryUnitAndGivesTheOwnTurn)
{
    const PeerDemoFight fight = PeerDemoFight::Start();
    const std::vector<PeerCommand> opening = fight.Opening();
    ASSERT_EQ(Ids(opening), (std::vector<int16_t>{210, 205, 205, 205, 205, 205, 205, 211}));
    const std::vector<PeerMapItem> records = UnitRecords(opening[0]);
    ASSERT_EQ(records.size(), fight.units.size());
    for (size_t index = 0; index < records.size(); ++index)
    {
        const PeerFightUnit& unit = fight.units[index];
        EXPECT_EQ(records[index].kind, 4);
        EXPECT_EQ(records[index].id, unit.id);
        EXPECT_EQ(records[index].team, unit.ownerId == DemoBattlePlayerId ? 1 : 2) << unit.id;
        EXPECT_EQ(records[index].x, unit.x);
        EXPECT_EQ(records[index].y, unit.y);
        EXPECT_EQ(records[index].radius, DemoFightViewRadius);
    }
    for (size_t index = 0; index < fight.units.size(); ++index)
    {
        const Carrying carrying = CarryingOf(opening[1 + index]);
        const PeerFightUnit& unit = fight.units[index];
        EXPECT_EQ(carrying.unitId, unit.id);
        const bool rifle = unit.ownerId != DemoBattlePlayerId || unit.id == Rifleman;
        EXPECT_EQ(carrying.equipment.weapons[0].prototypeId, rifle ? DemoFightRifleId : 0) << unit.id;
    }
    PeerReader turn(opening.back().payload);
    int64_t playerId = 0;
    int32_t time = 0;
    ASSERT_TRUE(turn.Int(playerId) && turn.Int(time));
    EXPECT_EQ(playerId, DemoBattlePlayerId);
    EXPECT_EQ(time, DemoFightTurnTime);
}

// Each step is answered with the unit's cell and its points: a step that
// fits moves it for one point (move points first), one that does not keeps
// it where it stood and its points as they were.
TEST(PeerDemoFight, AStepMovesOneCellForOnePointOrKeepsTheUnit)
{
    const struct
    {
        const char* name;
        int dx;
        int dy;
        int8_t movePoints;
        int8_t commonPoints;
        bool moves;
        int8_t moveLeft;
        int8_t commonLeft;
    } cases[] = {
        {"straight", 1, 0, 4, 6, true, 3, 6},
        {"diagonal", -1, 1, 4, 6, true, 3, 6},
        {"common points once move points are gone", 0, -1, 0, 2, true, 0, 1},
        {"two cells", 2, 0, 4, 6, false, 4, 6},
        {"its own cell", 0, 0, 4, 6, false, 4, 6},
        {"no points", 1, 0, 0, 0, false, 0, 0},
    };
    for (const auto& test : cases)
    {
        PeerDemoFight fight = PeerDemoFight::Start();
        PeerFightUnit& unit = *fight.FindUnit(Rifleman);
        unit.state.movePoints = test.movePoints;
        unit.state.commonPoints = test.commonPoints;
        const int16_t fromX = unit.x;
        const int16_t fromY = unit.y;
        const std::vector<PeerCommand> answer =
            fight.Answer(MoveStep(Rifleman, int16_t(fromX + test.dx), int16_t(fromY + test.dy)));
        ASSERT_EQ(Ids(answer), (std::vector<int16_t>{210, 206})) << test.name;
        const std::vector<PeerMapItem> records = UnitRecords(answer[0]);
        ASSERT_EQ(records.size(), 1u) << test.name;
        EXPECT_EQ(records[0].id, Rifleman) << test.name;
        EXPECT_EQ(records[0].x, test.moves ? fromX + test.dx : fromX) << test.name;
        EXPECT_EQ(records[0].y, test.moves ? fromY + test.dy : fromY) << test.name;
        EXPECT_EQ(fight.FindUnit(Rifleman)->x, records[0].x) << test.name;
        const Points points = PointsOf(answer[1]);
        EXPECT_EQ(points.unitId, Rifleman) << test.name;
        EXPECT_EQ(points.move, test.moveLeft) << test.name;
        EXPECT_EQ(points.common, test.commonLeft) << test.name;
        EXPECT_EQ(points.hint, -1) << test.name;
    }
}

// A step onto a cell where another unit stands keeps the walker.
TEST(PeerDemoFight, AStepOntoAnotherUnitKeepsTheWalker)
{
    PeerDemoFight fight = PeerDemoFight::Start();
    PeerFightUnit& walker = *fight.FindUnit(SecondOwn);
    PeerFightUnit& other = *fight.FindUnit(Rifleman);
    other.x = int16_t(walker.x + 1);
    other.y = walker.y;
    const std::vector<PeerCommand> answer = fight.Answer(MoveStep(SecondOwn, other.x, other.y));
    ASSERT_EQ(Ids(answer), (std::vector<int16_t>{210, 206}));
    EXPECT_EQ(UnitRecords(answer[0]).at(0).x, walker.x);
    EXPECT_EQ(PointsOf(answer[1]).move, 4);
}

// Requests that are not exactly their fields, or name no own unit, get
// nothing.
TEST(PeerDemoFight, BadRequestsGetNothing)
{
    PeerCommand longer = MoveStep(Rifleman, 21, 8);
    longer.payload.push_back(0);
    PeerCommand shorter = Attack(Rifleman, 26, 8);
    shorter.payload.pop_back();
    const struct
    {
        const char* name;
        PeerCommand request;
    } cases[] = {
        {"a step with a byte more", longer},
        {"an attack a byte short", shorter},
        {"a step of the other player's unit", MoveStep(FirstOther, 25, 8)},
        {"a step of an unknown unit", MoveStep(77, 21, 8)},
        {"another command", PeerCommand{213, PeerWriter().Int(Rifleman).Int(int16_t(21)).Int(int16_t(8)).Get()}},
    };
    for (const auto& test : cases)
    {
        PeerDemoFight fight = PeerDemoFight::Start();
        EXPECT_TRUE(fight.Answer(test.request).empty()) << test.name;
        EXPECT_EQ(fight.FindUnit(Rifleman)->x, PeerDemoFight::Start().FindUnit(Rifleman)->x) << test.name;
    }
}

// The rifle at the other player's unit: the shot with the ammunition it used,
// the unit's damage, the other player's turn; after it nothing is answered.
TEST(PeerDemoFight, AShotHitsTheUnitOnTheCellAndEndsTheTurn)
{
    PeerDemoFight fight = PeerDemoFight::Start();
    const PeerFightUnit shooter = *fight.FindUnit(Rifleman);
    const PeerFightUnit target = *fight.FindUnit(FirstOther);
    const std::vector<PeerCommand> answer = fight.Answer(Attack(Rifleman, target.x, target.y));
    ASSERT_EQ(Ids(answer), (std::vector<int16_t>{209, 207, 211}));

    PeerShot shot;
    shot.shooterId = Rifleman;
    shot.fromX = shooter.x;
    shot.fromY = shooter.y;
    shot.targetX = target.x;
    shot.targetY = target.y;
    shot.weaponId = DemoFightRifleId;
    shot.ammoId = DemoFightAmmoItemId;
    EXPECT_EQ(answer[0].payload, PeerShotResult(shot).payload);

    // Inside what the client previews for the rifle over that distance.
    const PeerDamageRange range =
        DemoFightDamageAt(DemoFightRifleId, DemoFightDistance(shooter, target.x, target.y)).value();
    PeerUnitState hit = target.state;
    hit.hitPoints = HitPointsOf(answer[1]);
    EXPECT_GE(hit.hitPoints, target.state.hitPoints - range.maximum);
    EXPECT_LE(hit.hitPoints, target.state.hitPoints - range.minimum);
    EXPECT_EQ(answer[1].payload, PeerDamage(FirstOther, hit, 0x02, 1).payload);
    EXPECT_EQ(answer[2].payload, PeerTurnChange(DemoBattleEnemyId, DemoFightTurnTime).payload);

    EXPECT_EQ(fight.FindUnit(Rifleman)->state.commonPoints, shooter.state.commonPoints - DemoFightShotCost);
    EXPECT_EQ(fight.ammoLeft, DemoFightAmmoCount - DemoFightBulletsPerShot);
    EXPECT_TRUE(fight.Answer(MoveStep(Rifleman, int16_t(shooter.x + 1), shooter.y)).empty());
    EXPECT_TRUE(fight.Answer(Attack(Rifleman, target.x, target.y)).empty());
    EXPECT_EQ(fight.ammoLeft, DemoFightAmmoCount - DemoFightBulletsPerShot);
}

// A shot at an empty cell hurts nobody but still ends the turn.
TEST(PeerDemoFight, AShotAtAnEmptyCellEndsTheTurnWithoutDamage)
{
    PeerDemoFight fight = PeerDemoFight::Start();
    const std::vector<PeerCommand> answer = fight.Answer(Attack(Rifleman, 24, 8));
    EXPECT_EQ(Ids(answer), (std::vector<int16_t>{209, 211}));
    EXPECT_EQ(fight.turnPlayerId, DemoBattleEnemyId);
}

// An attack the rifleman cannot make is refused and changes nothing.
TEST(PeerDemoFight, AnAttackThatDoesNotFitIsRefused)
{
    const struct
    {
        const char* name;
        int64_t unitId;
        int16_t x;
        uint16_t weaponId;
        int8_t commonPoints;
        int16_t ammo;
    } cases[] = {
        {"another weapon", Rifleman, 26, 13, 6, DemoFightAmmoCount},
        {"a unit without the rifle", SecondOwn, 26, DemoFightRifleId, 6, DemoFightAmmoCount},
        {"beyond the rifle's reach", Rifleman, 37, DemoFightRifleId, 6, DemoFightAmmoCount},
        {"too few points", Rifleman, 26, DemoFightRifleId, DemoFightShotCost - 1, DemoFightAmmoCount},
        {"too little ammunition", Rifleman, 26, DemoFightRifleId, 6, DemoFightBulletsPerShot - 1},
    };
    for (const auto& test : cases)
    {
        PeerDemoFight fight = PeerDemoFight::Start();
        fight.FindUnit(test.unitId)->state.commonPoints = test.commonPoints;
        fight.ammoLeft = test.ammo;
        EXPECT_TRUE(fight.Answer(Attack(test.unitId, test.x, 8, test.weaponId)).empty()) << test.name;
        EXPECT_EQ(fight.turnPlayerId, DemoBattlePlayerId) << test.name;
        EXPECT_EQ(fight.ammoLeft, test.ammo) << test.name;
        EXPECT_EQ(fight.FindUnit(FirstOther)->state.hitPoints, fight.FindUnit(FirstOther)->maxHitPoints) << test.name;
    }
}

namespace
{

const int64_t SecondOther = DemoBattleUnitId(DemoBattleEnemyId, 1);
const int64_t ThirdOther = DemoBattleUnitId(DemoBattleEnemyId, 2);
const int64_t ThirdOwn = DemoBattleUnitId(DemoBattlePlayerId, 2);
const PeerCommand EndOfTurn{212, {}};

PeerDemoFight WholeFight()
{
    return PeerDemoFight::Whole(DemoBattleStart(DemoBattleCheckWord), DemoBattlePlayerId);
}

PeerCommand DoorAction(int64_t unitId, int16_t x, int16_t y)
{
    return PeerCommand{213, PeerWriter().Int(unitId).Int(x).Int(y).Get()};
}

void Place(PeerDemoFight& fight, int64_t unitId, int16_t x, int16_t y)
{
    PeerFightUnit& unit = *fight.FindUnit(unitId);
    unit.x = x;
    unit.y = y;
}

// Three cells north of the own unit, where it is the nearest own unit.
void PlaceWithinReach(PeerDemoFight& fight, int64_t unitId, const PeerFightUnit& own)
{
    Place(fight, unitId, own.x, int16_t(own.y - 3));
}

// The unit and hit points of a 207.
std::pair<int64_t, int16_t> HitOf(const PeerCommand& command)
{
    EXPECT_EQ(command.id, 207);
    PeerReader reader(command.payload);
    std::pair<int64_t, int16_t> hit;
    EXPECT_TRUE(reader.Int(hit.first) && reader.Int(hit.second));
    return hit;
}

// The player of a 211 or a 212.
int64_t PlayerOf(const PeerCommand& command)
{
    PeerReader reader(command.payload);
    int64_t playerId = 0;
    EXPECT_TRUE(reader.Int(playerId));
    return playerId;
}

PeerGameResult ResultOf(const PeerCommand& command)
{
    EXPECT_EQ(command.id, 202);
    PeerReader reader(command.payload);
    PeerGameResult result;
    EXPECT_TRUE(reader.Int(result.unitsKilled) && reader.Int(result.unitsLost) && reader.Int(result.damageTaken) &&
                reader.Int(result.damageGiven) && reader.Int(result.outcome) && reader.Int(result.experience) &&
                reader.Int(result.elapsedTime) && reader.Int(result.last));
    EXPECT_EQ(reader.Left(), 0u);
    return result;
}

float Gap(const PeerFightUnit& a, const PeerFightUnit& b)
{
    return std::hypot(float(a.x - b.x), float(a.y - b.y));
}

} // namespace

// A step of the whole battle goes only onto open ground of the sample map:
// not into a tree, a closed door or off the map; a fallen unit's cell is
// free again.
TEST(PeerDemoFight, AStepKeepsToTheMapsFreeCells)
{
    const struct
    {
        const char* name;
        int16_t fromX;
        int16_t fromY;
        int16_t toX;
        int16_t toY;
        bool fallenThere;
        bool moves;
    } cases[] = {
        {"open ground", 20, 8, 21, 9, false, true},
        {"a tree", 11, 3, 12, 3, false, false},
        {"a closed door", 26, 39, 26, 38, false, false},
        {"the door's frame", 26, 39, 27, 38, false, false},
        {"off the map", 0, 0, -1, 0, false, false},
        {"a fallen unit's cell", 20, 8, 21, 8, true, true},
    };
    for (const auto& test : cases)
    {
        PeerDemoFight fight = WholeFight();
        Place(fight, Rifleman, test.fromX, test.fromY);
        if (test.fallenThere)
        {
            Place(fight, SecondOwn, test.toX, test.toY);
            fight.FindUnit(SecondOwn)->state.hitPoints = 0;
        }
        const std::vector<PeerCommand> answer = fight.Answer(MoveStep(Rifleman, test.toX, test.toY));
        ASSERT_EQ(Ids(answer), (std::vector<int16_t>{210, 206})) << test.name;
        const PeerMapItem record = UnitRecords(answer[0]).at(0);
        EXPECT_EQ(record.x, test.moves ? test.toX : test.fromX) << test.name;
        EXPECT_EQ(record.y, test.moves ? test.toY : test.fromY) << test.name;
        EXPECT_EQ(PointsOf(answer[1]).move, test.moves ? DemoFightMovePoints - 1 : DemoFightMovePoints) << test.name;
    }
}

// A door next to the unit opens and closes for a common point, with the
// door's new state and the unit's points and hint; doors out of reach, cells
// that are no door's, a doorway with a unit in it and a unit without points
// are refused.
TEST(PeerDemoFight, ADoorOpensAndClosesNextToTheUnit)
{
    const struct
    {
        const char* name;
        uint8_t doorState;
        int16_t unitX;
        int16_t unitY;
        int16_t cellX;
        int8_t commonPoints;
        bool someoneInTheDoorway;
        bool done;
        int8_t hint;
    } cases[] = {
        {"open a closed door", 0, 26, 39, 26, 6, false, true, 1},
        {"close an open door", 1, 25, 39, 26, 6, false, true, 2},
        {"open it without points", 0, 26, 39, 26, 0, false, false, 0},
        {"two cells away", 0, 26, 40, 26, 6, false, false, 0},
        {"the frame beside it", 0, 26, 39, 27, 6, false, false, 0},
        {"close it on a unit", 1, 25, 39, 26, 6, true, false, 0},
    };
    for (const auto& test : cases)
    {
        PeerDemoFight fight = WholeFight();
        PeerFightDoor& door = *fight.FindDoorAt(26, 38);
        door.state = test.doorState;
        Place(fight, SecondOwn, test.unitX, test.unitY);
        fight.FindUnit(SecondOwn)->state.commonPoints = test.commonPoints;
        if (test.someoneInTheDoorway)
            Place(fight, ThirdOwn, 26, 38);
        const std::vector<PeerCommand> answer = fight.Answer(DoorAction(SecondOwn, test.cellX, 38));
        if (!test.done)
        {
            EXPECT_TRUE(answer.empty()) << test.name;
            EXPECT_EQ(door.state, test.doorState) << test.name;
            continue;
        }
        ASSERT_EQ(Ids(answer), (std::vector<int16_t>{210, 206})) << test.name;
        const std::vector<PeerMapItem> records = UnitRecords(answer[0]);
        ASSERT_EQ(records.size(), 1u) << test.name;
        EXPECT_EQ(records[0].kind, 1) << test.name;
        EXPECT_EQ(records[0].id, DemoFightFirstDoorId) << test.name;
        EXPECT_EQ(records[0].x, 26) << test.name;
        EXPECT_EQ(records[0].y, 38) << test.name;
        EXPECT_EQ(records[0].state, 1 - test.doorState) << test.name;
        EXPECT_EQ(door.state, 1 - test.doorState) << test.name;
        const Points points = PointsOf(answer[1]);
        EXPECT_EQ(points.unitId, SecondOwn) << test.name;
        EXPECT_EQ(points.common, test.commonPoints - DemoFightDoorCost) << test.name;
        EXPECT_EQ(points.hint, test.hint) << test.name;
    }
}

// Once open, the doorway is a free cell to step into.
TEST(PeerDemoFight, AnOpenDoorLetsAUnitThrough)
{
    PeerDemoFight fight = WholeFight();
    Place(fight, SecondOwn, 26, 39);
    ASSERT_FALSE(fight.Answer(DoorAction(SecondOwn, 26, 38)).empty());
    const std::vector<PeerCommand> answer = fight.Answer(MoveStep(SecondOwn, 26, 38));
    ASSERT_EQ(Ids(answer), (std::vector<int16_t>{210, 206}));
    EXPECT_EQ(UnitRecords(answer[0]).at(0).y, 38);
    EXPECT_EQ(fight.FindUnit(SecondOwn)->y, 38);
}

// In the whole battle a shot leaves the turn with the player and takes what
// the rifle's preview over the distance promised; a hit that takes the last
// hit points marks the shot as a kill, and the unit leaves the battle: its
// cell is free and the score counts it.
TEST(PeerDemoFight, AShotOfTheWholeBattleDamagesAndAFallenUnitLeaves)
{
    PeerDemoFight start = WholeFight();
    const PeerFightUnit aimed = *start.FindUnit(FirstOther);
    const PeerDamageRange range =
        DemoFightDamageAt(DemoFightRifleId, DemoFightDistance(*start.FindUnit(Rifleman), aimed.x, aimed.y)).value();
    const struct
    {
        const char* name;
        int16_t hitPoints;
        bool killed;
    } cases[] = {
        {"a full unit", aimed.maxHitPoints, false},
        {"no more than the least hit", range.minimum, true},
        {"fewer points than the hit", int16_t(range.minimum - 3), true},
    };
    for (const auto& test : cases)
    {
        PeerDemoFight fight = start;
        PeerFightUnit& target = *fight.FindUnit(FirstOther);
        target.state.hitPoints = test.hitPoints;
        const std::vector<PeerCommand> answer = fight.Answer(Attack(Rifleman, target.x, target.y));
        ASSERT_EQ(Ids(answer), (std::vector<int16_t>{209, 207})) << test.name;
        const std::optional<PeerShot> shot = PeerShotOf(answer[0]);
        ASSERT_TRUE(shot) << test.name;
        EXPECT_EQ(shot->shooterId, Rifleman) << test.name;
        EXPECT_EQ(shot->killer, test.killed ? 1 : 0) << test.name;
        const auto [unitId, left] = HitOf(answer[1]);
        EXPECT_EQ(unitId, FirstOther) << test.name;
        if (test.killed)
        {
            EXPECT_EQ(left, 0) << test.name;
        }
        else
        {
            EXPECT_TRUE(left >= test.hitPoints - range.maximum && left <= test.hitPoints - range.minimum)
                << test.name << ": " << left;
        }
        EXPECT_EQ(fight.turnPlayerId, DemoBattlePlayerId) << test.name;
        EXPECT_EQ(fight.FindUnitAt(target.x, target.y) != nullptr, !test.killed) << test.name;
        EXPECT_EQ(fight.score.damageGiven, test.hitPoints - left) << test.name;
        EXPECT_EQ(fight.score.unitsKilled, test.killed ? 1 : 0) << test.name;
        EXPECT_EQ(fight.CountAlive(false), test.killed ? 2 : 3) << test.name;
    }
}

// The damage over a distance is what the client's preview shows: the
// rifle's 9 to 15 near, falling toward 2 at its reach of 16 ("Damage 5-7"
// nine cells away), the grenade's 15 to 25 toward 1 at its reach of 8
// ("8-13" four cells away); nothing beyond the reach or for a weapon
// without a rule.
TEST(PeerDemoFight, TheDamageOverADistanceIsThePreviews)
{
    const struct
    {
        uint16_t weaponId;
        float distance;
        std::optional<std::pair<int16_t, int16_t>> range;
    } cases[] = {
        {DemoFightRifleId, 0.0f, std::make_pair(int16_t(9), int16_t(15))},
        {DemoFightRifleId, 9.06f, std::make_pair(int16_t(5), int16_t(7))},
        {DemoFightRifleId, 16.0f, std::make_pair(int16_t(2), int16_t(2))},
        {DemoFightRifleId, 16.01f, std::nullopt},
        {DemoFightGrenadeId, 4.0f, std::make_pair(int16_t(8), int16_t(13))},
        {DemoFightGrenadeId, 3.0f, std::make_pair(int16_t(9), int16_t(16))},
        {DemoFightGrenadeId, 8.5f, std::nullopt},
        {DemoFightScopeId, 1.0f, std::nullopt},
    };
    for (const auto& test : cases)
    {
        const std::optional<PeerDamageRange> range = DemoFightDamageAt(test.weaponId, test.distance);
        ASSERT_EQ(range.has_value(), test.range.has_value()) << test.weaponId << " at " << test.distance;
        if (range)
        {
            EXPECT_EQ(std::make_pair(range->minimum, range->maximum), *test.range)
                << test.weaponId << " at " << test.distance;
        }
    }
}

// A unit's full hit points are the base perk's, the medic perk's and what
// the levels add, as the client's stats give them.
TEST(PeerDemoFight, EveryUnitStartsWithTheHitPointsOfItsStats)
{
    EXPECT_EQ(DemoFightMaxHitPoints(1, {0}), 50);
    EXPECT_EQ(DemoFightMaxHitPoints(3, {0}), 56);
    EXPECT_EQ(DemoFightMaxHitPoints(3, {0, DemoFightMedicPerk}), 66);
    EXPECT_EQ(DemoFightMaxHitPoints(26, {0}), 50 + 23 * 3 + 2 * 4);
    const PeerGameStart start = DemoBattleStart(DemoBattleCheckWord);
    PeerDemoFight fight = WholeFight();
    ASSERT_EQ(start.units.size(), fight.units.size());
    for (const PeerCombatUnit& unit : start.units)
    {
        const int16_t full = DemoFightMaxHitPoints(unit.level, unit.unit.stats.perks);
        EXPECT_EQ(unit.state.hitPoints, full) << unit.unit.unitId;
        const PeerFightUnit& fighting = *fight.FindUnit(int64_t(unit.unit.unitId));
        EXPECT_EQ(fighting.maxHitPoints, full);
        EXPECT_EQ(fighting.state.hitPoints, full);
    }
    EXPECT_EQ(fight.FindUnit(SecondOwn)->maxHitPoints, 66) << "the medic's perk";
}

// The end of the own turn: the turn done, the other side's turn in which a
// unit within its reach shoots the nearest own unit and the others step
// toward theirs, then full points for every own unit and the own turn again.
TEST(PeerDemoFight, TheOtherSideTakesAShortTurnAndTheTurnComesBack)
{
    PeerDemoFight fight = WholeFight();
    const PeerFightUnit rifleman = *fight.FindUnit(Rifleman);
    PlaceWithinReach(fight, FirstOther, rifleman);
    PeerDemoFight before = fight;
    fight.FindUnit(Rifleman)->state.movePoints = 0;
    fight.FindUnit(Rifleman)->state.commonPoints = 1;
    const std::vector<PeerCommand> answer = fight.Answer(EndOfTurn);
    const std::vector<int16_t> ids = Ids(answer);
    // The shot, the stepper's step, the scout's walk out of sight, the own
    // units' points and the own turn.
    ASSERT_GE(ids.size(), 10u);
    ASSERT_EQ(std::vector<int16_t>(ids.begin(), ids.begin() + 5), (std::vector<int16_t>{212, 211, 209, 207, 210}));
    ASSERT_EQ(std::vector<int16_t>(ids.end() - 4, ids.end()), (std::vector<int16_t>{206, 206, 206, 211}));
    EXPECT_EQ(PlayerOf(answer[0]), DemoBattlePlayerId);
    EXPECT_EQ(PlayerOf(answer[1]), DemoBattleEnemyId);

    const std::optional<PeerShot> shot = PeerShotOf(answer[2]);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->shooterId, FirstOther);
    EXPECT_EQ(shot->targetX, rifleman.x);
    EXPECT_EQ(shot->targetY, rifleman.y);
    EXPECT_EQ(HitOf(answer[3]), std::make_pair(Rifleman, int16_t(rifleman.maxHitPoints - DemoFightOpponentDamage)));
    EXPECT_EQ(fight.score.damageTaken, DemoFightOpponentDamage);

    // The stepper moved one cell, nearer to the nearest own unit.
    const PeerMapItem record = UnitRecords(answer[4]).at(0);
    const PeerFightUnit& was = *before.FindUnit(SecondOther);
    EXPECT_EQ(record.id, SecondOther);
    EXPECT_LE(std::abs(record.x - was.x), 1);
    EXPECT_LE(std::abs(record.y - was.y), 1);
    float nearestBefore = 1000.0f;
    float nearestAfter = 1000.0f;
    for (const PeerFightUnit& own : before.units)
        if (own.ownerId == DemoBattlePlayerId)
        {
            nearestBefore = std::min(nearestBefore, Gap(was, own));
            nearestAfter = std::min(nearestAfter, Gap(*fight.FindUnit(SecondOther), own));
        }
    EXPECT_LT(nearestAfter, nearestBefore);
    EXPECT_TRUE(std::all_of(answer.begin() + 5, answer.end() - 4, [](const PeerCommand& command) {
        return command.id == 210 && UnitRecords(command).at(0).id == ThirdOther;
    })) << "the rest of the other side's turn is the scout's";

    for (size_t index = answer.size() - 4; index < answer.size() - 1; ++index)
    {
        const Points points = PointsOf(answer[index]);
        EXPECT_EQ(points.move, DemoFightMovePoints);
        EXPECT_EQ(points.common, DemoFightCommonPoints);
    }
    EXPECT_EQ(PointsOf(answer[answer.size() - 4]).unitId, Rifleman);
    EXPECT_EQ(PlayerOf(answer.back()), DemoBattlePlayerId);
    EXPECT_EQ(fight.turnPlayerId, DemoBattlePlayerId);
    EXPECT_EQ(fight.turn, 2);
}

// An end of turn with bytes, or in the other side's turn, gets nothing.
TEST(PeerDemoFight, AnEndOfTurnOutOfPlaceGetsNothing)
{
    PeerDemoFight fight = WholeFight();
    EXPECT_TRUE(fight.Answer(PeerCommand{212, {0}}).empty());
    fight.turnPlayerId = DemoBattleEnemyId;
    EXPECT_TRUE(fight.Answer(EndOfTurn).empty());
    EXPECT_EQ(fight.turn, 1);
}

// The battle ends when one side has no unit left or the last turn is over:
// the result with what the own side did, the squad with the experience
// added, the commands after the battle; then no request is answered.
TEST(PeerDemoFight, TheBattleEndsWithTheResultWhenASideIsGoneOrTheTurnsAreOver)
{
    const PeerCommand location{51, {7}};
    const struct
    {
        const char* name;
        bool lastOtherFalls;
        bool lastOwnFalls;
        int turnLimit;
        int32_t outcome;
        int16_t killed;
        int16_t lost;
        int32_t given;
        int32_t taken;
    } cases[] = {
        {"the other side's last unit falls", true, false, 6, 1, 1, 0, 5, 0},
        {"the own side's last unit falls", false, true, 6, 2, 0, 1, 0, 5},
        {"the last turn is over", false, false, 1, 3, 0, 0, 0, 0},
    };
    for (const auto& test : cases)
    {
        PeerDemoFight fight = WholeFight();
        PeerPlayerStats squad = DemoBattleSquad();
        squad.profile.experience = 100;
        fight.ownStats = squad;
        fight.afterFinish = {location};
        fight.turnLimit = test.turnLimit;
        fight.startedAt = 1000;
        fight.clock = [] { return int64_t(61000); };
        std::vector<PeerCommand> answer;
        if (test.lastOtherFalls)
        {
            fight.FindUnit(SecondOther)->state.hitPoints = 0;
            fight.FindUnit(ThirdOther)->state.hitPoints = 0;
            fight.FindUnit(FirstOther)->state.hitPoints = 5;
            const PeerFightUnit& target = *fight.FindUnit(FirstOther);
            answer = fight.Answer(Attack(Rifleman, target.x, target.y));
        }
        else
        {
            if (test.lastOwnFalls)
            {
                fight.FindUnit(SecondOwn)->state.hitPoints = 0;
                fight.FindUnit(ThirdOwn)->state.hitPoints = 0;
                fight.FindUnit(Rifleman)->state.hitPoints = 5;
                PlaceWithinReach(fight, FirstOther, *fight.FindUnit(Rifleman));
            }
            answer = fight.Answer(EndOfTurn);
        }
        ASSERT_GE(answer.size(), 3u) << test.name;
        const std::vector<int16_t> ids = Ids(answer);
        EXPECT_EQ(std::vector<int16_t>(ids.end() - 3, ids.end()), (std::vector<int16_t>{202, 33, 51})) << test.name;
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 211), test.lastOtherFalls ? 0 : 1) << "no own turn again";
        const PeerGameResult result = ResultOf(answer[answer.size() - 3]);
        EXPECT_EQ(result.outcome, test.outcome) << test.name;
        EXPECT_EQ(result.unitsKilled, test.killed) << test.name;
        EXPECT_EQ(result.unitsLost, test.lost) << test.name;
        EXPECT_EQ(result.damageGiven, test.given) << test.name;
        EXPECT_EQ(result.damageTaken, test.taken) << test.name;
        EXPECT_EQ(result.experience, test.given * 2 + test.killed * 25) << test.name;
        EXPECT_EQ(result.elapsedTime, 60000) << test.name;
        squad.profile.experience += result.experience;
        squad.profile.unitsKilled += test.killed;
        squad.profile.unitsLost += test.lost;
        squad.profile.damageGiven += test.given;
        squad.profile.damageTaken += test.taken;
        squad.profile.gamesWon += test.outcome == 1 ? 1 : 0;
        squad.profile.gamesLost += test.outcome == 2 ? 1 : 0;
        // The rifleman's shot took its bullets from the box he carries.
        for (PeerStuffItem& item : squad.containers[0].items)
            if (test.lastOtherFalls && item.id == DemoFightAmmoItemId)
                item.count = int16_t(item.count - DemoFightBulletsPerShot);
        EXPECT_EQ(answer[answer.size() - 2].payload, PeerPlayerStatsCommand(squad).payload) << test.name;
        EXPECT_EQ(answer.back().payload, location.payload) << test.name;

        EXPECT_TRUE(fight.finished) << test.name;
        EXPECT_TRUE(fight.Answer(MoveStep(SecondOwn, 20, 11)).empty()) << test.name;
        EXPECT_TRUE(fight.Answer(EndOfTurn).empty()) << test.name;
    }
}

// The scout of the other side slips out of the own side's sight in its
// first turn, its record going out at no cell as it leaves, and walks back
// into sight the next turn; a step of an own unit that brings it into view,
// or takes it out, tells its record with the step.
TEST(PeerDemoFight, TheScoutLeavesTheOwnSidesSightAndComesBack)
{
    PeerDemoFight fight = WholeFight();
    const PeerFightUnit origin = *fight.FindUnit(ThirdOther);
    const auto scoutRecords = [](const std::vector<PeerCommand>& answer) {
        std::vector<PeerMapItem> records;
        for (const PeerCommand& command : answer)
            if (command.id == 210)
                for (const PeerMapItem& record : UnitRecords(command))
                    if (record.id == ThirdOther)
                        records.push_back(record);
        return records;
    };
    const auto outOfSight = [&](const PeerFightUnit& scout) {
        return std::none_of(fight.units.begin(), fight.units.end(), [&](const PeerFightUnit& own) {
            return fight.IsOnOwnSide(own) && DemoFightDistance(own, scout.x, scout.y) <= DemoFightViewRadius;
        });
    };

    const std::vector<PeerMapItem> away = scoutRecords(fight.Answer(EndOfTurn));
    ASSERT_GE(away.size(), 2u);
    for (size_t index = 0; index + 1 < away.size(); ++index)
        EXPECT_GE(away[index].x, 0) << "seen while it walks in sight";
    EXPECT_EQ(away.back().x, -1) << "out of sight: no cell";
    EXPECT_EQ(away.back().y, -1);
    const PeerFightUnit& scout = *fight.FindUnit(ThirdOther);
    EXPECT_FALSE(scout.seen);
    EXPECT_TRUE(outOfSight(scout)) << scout.x << "," << scout.y;

    const std::vector<PeerMapItem> back = scoutRecords(fight.Answer(EndOfTurn));
    ASSERT_FALSE(back.empty());
    for (const PeerMapItem& record : back)
        EXPECT_GE(record.x, 0) << "only seen steps are told";
    EXPECT_EQ(back.back().x, origin.x);
    EXPECT_EQ(back.back().y, origin.y);
    EXPECT_TRUE(fight.FindUnit(ThirdOther)->seen);
}

// An own unit's step that brings an unseen unit of the other side within
// its view tells that unit's record with the step's; the step back takes it
// out of sight again.
TEST(PeerDemoFight, AnOwnStepTellsWhoComesIntoAndGoesOutOfSight)
{
    PeerDemoFight fight = WholeFight();
    Place(fight, ThirdOther, 45, 45);
    Place(fight, Rifleman, 32, 45);
    fight.FindUnit(ThirdOther)->seen = false;
    const std::vector<PeerCommand> near = fight.Answer(MoveStep(Rifleman, 33, 45));
    ASSERT_EQ(Ids(near), (std::vector<int16_t>{210, 206}));
    std::vector<PeerMapItem> records = UnitRecords(near[0]);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, Rifleman);
    EXPECT_EQ(records[1].id, ThirdOther);
    EXPECT_EQ(records[1].x, 45);
    EXPECT_EQ(records[1].y, 45);
    EXPECT_TRUE(fight.FindUnit(ThirdOther)->seen);

    records = UnitRecords(fight.Answer(MoveStep(Rifleman, 32, 45)).at(0));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].id, ThirdOther);
    EXPECT_EQ(records[1].x, -1);
    EXPECT_FALSE(fight.FindUnit(ThirdOther)->seen);
    EXPECT_EQ(UnitRecords(fight.Answer(MoveStep(Rifleman, 31, 45)).at(0)).size(), 1u) << "unseen, nothing more";
}

// A battle that knows the squad tells what each own unit wears: the
// gunner's rifle, the medic's bare hands, the grenade in the grenadier's
// second slot.
TEST(PeerDemoFight, TheOpeningTellsWhatTheSquadWears)
{
    PeerDemoFight fight = WholeFight();
    fight.ownStats = DemoBattleSquad();
    const PeerEquippedStuff gunner = fight.EquipmentOf(*fight.FindUnit(Rifleman));
    EXPECT_EQ(gunner.weapons[0].prototypeId, DemoFightRifleId);
    EXPECT_EQ(gunner.weapons[1].prototypeId, 0);
    const PeerEquippedStuff medic = fight.EquipmentOf(*fight.FindUnit(SecondOwn));
    EXPECT_EQ(medic.weapons[0].prototypeId, 0);
    const PeerEquippedStuff grenadier = fight.EquipmentOf(*fight.FindUnit(ThirdOwn));
    EXPECT_EQ(grenadier.weapons[0].prototypeId, 0);
    EXPECT_EQ(grenadier.weapons[1].prototypeId, DemoFightGrenadeId);
    size_t told = 0;
    for (const PeerCommand& command : fight.Opening())
        if (command.id == 205)
        {
            const Carrying carrying = CarryingOf(command);
            EXPECT_EQ(PeerEncode(carrying.equipment), PeerEncode(fight.EquipmentOf(*fight.FindUnit(carrying.unitId))));
            ++told;
        }
    EXPECT_EQ(told, fight.units.size());
}
