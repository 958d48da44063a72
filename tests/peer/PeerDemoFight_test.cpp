#include "peer/PeerDemoFight.h"
#include "peer/PeerDemoBattle.h"
#include "peer/PeerPayload.h"

#include <gtest/gtest.h>

#include <algorithm>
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

std::vector<int16_t> Ids(const std::vector<PeerCommand>& commands)
{
    std::vector<int16_t> ids;
    for (const PeerCommand& command : commands)
        ids.push_back(command.id);
    return ids;
}

} // namespace

// The opening places all six units where the fight keeps them, each team
// seeing, and gives the own player the turn.
TEST(PeerDemoFight, TheOpeningPlacesEveryUnitAndGivesTheOwnTurn)
{
    const PeerDemoFight fight = PeerDemoFight::Start();
    const std::vector<PeerCommand> opening = fight.Opening();
    ASSERT_EQ(Ids(opening), (std::vector<int16_t>{210, 211}));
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
    PeerReader turn(opening[1].payload);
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

    PeerUnitState hit = target.state;
    hit.hitPoints = int16_t(target.state.hitPoints - DemoFightDamage);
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
        EXPECT_EQ(fight.FindUnit(FirstOther)->state.hitPoints, PeerUnitState().hitPoints) << test.name;
    }
}
