/*
 * Pins down how an attack order is judged and refused, how its damage and hit chance are shown,
 * which zones are planned for a shot, and the shape of the cone. Most tests are tables with a
 * trace per row, so a failure says which case broke. The order table starts from inputs that pass
 * and applies changes to them, which makes the verdict depend on those changes alone. The cone is
 * checked by geometry instead of stored corners: its tip is scaled up and compared with
 * LayerVector, a separate statement of how cells map to the layer.
 */
#include "client/combat/AttackCheckRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// An attack every check lets through: 5 points for a cost of 4, 3 rounds, a
// target 4 cells away within 2 to 6, damage known and a clear line.
AttackCheckInputs Passing()
{
    AttackCheckInputs inputs;
    // No value sits on its limit: one point to spare (5 against 4), and a distance of 4 inside 2
    // to 6. Each single change below can therefore break one check without touching another.
    inputs.commonPoints = 5;
    inputs.cost = 4;
    inputs.usesAmmunition = true;
    inputs.ammunition = 3;
    inputs.distance = 4.0f;
    inputs.minDistance = 2.0f;
    inputs.maxDistance = 6.0f;
    inputs.damageKnown = true;
    inputs.lineClear = true;
    return inputs;
}

const char* KeyOf(AttackCheck check)
{
    // AttackRefusalKey may return null, from which a std::string must not be built. The empty
    // string stands for it, as in the rows without a message.
    const char* key = AttackRefusalKey(check);
    return key ? key : "";
}

// Rows that break several checks at once fix the order: points, ammunition, range, damage, line.
// Reordering the checks would change which refusal the player is told.
TEST(AttackCheckRules, TheFirstFailingCheckInAFixedOrderDecides)
{
    using Change = std::function<void(AttackCheckInputs&)>;
    // Each change goes just past one limit of Passing: 3 points for a cost of 4, distance 1.0
    // under the minimum of 2, and 6.5 over the maximum of 6.
    const auto noPoints = [](AttackCheckInputs& in) { in.commonPoints = 3; };
    const auto noAmmunition = [](AttackCheckInputs& in) { in.ammunition = 0; };
    const auto near = [](AttackCheckInputs& in) { in.distance = 1.0f; };
    const auto far = [](AttackCheckInputs& in) { in.distance = 6.5f; };
    const auto noDamage = [](AttackCheckInputs& in) { in.damageKnown = false; };
    const auto closed = [](AttackCheckInputs& in) { in.lineClear = false; };
    struct Row {
        const char* name;
        std::vector<Change> changes;
        AttackCheck expected;
        const char* key;
    };
    // Limits are inclusive and compared without tolerance. Distance 6.0 passes, while
    // nextafter(6.0f, 7.0f), the very next float, is already too far; the same holds downwards
    // from 2.0.
    const std::vector<Row> rows = {
        {"everything fits", {}, AttackCheck::Passed, ""},
        {"points exactly the cost", {[](AttackCheckInputs& in) { in.commonPoints = 4; }}, AttackCheck::Passed, ""},
        {"points before everything", {noPoints, noAmmunition, far, closed}, AttackCheck::NotEnoughPoints,
         "Message.NotEnoughtAP"},
        {"ammunition before range", {noAmmunition, near, noDamage}, AttackCheck::NoAmmunition,
         "Message.NotEnoughtAmmo"},
        {"negative ammunition counts as none", {[](AttackCheckInputs& in) { in.ammunition = -2; }},
         AttackCheck::NoAmmunition, "Message.NotEnoughtAmmo"},
        {"a weapon without ammunition goes on to the range", {noAmmunition, far,
          [](AttackCheckInputs& in) { in.usesAmmunition = false; }}, AttackCheck::TargetFar, "Message.TargetFar"},
        {"minimum before damage", {near, noDamage, closed}, AttackCheck::TargetNear, "Message.TargetNear"},
        {"maximum before damage", {far, noDamage, closed}, AttackCheck::TargetFar, "Message.TargetFar"},
        {"damage before the line", {noDamage, closed}, AttackCheck::NoDamage, ""},
        {"the line last", {closed}, AttackCheck::LineClosed, "Message.TargetClosed"},
        {"exactly the minimum passes", {[](AttackCheckInputs& in) { in.distance = 2.0f; }}, AttackCheck::Passed, ""},
        {"exactly the maximum passes", {[](AttackCheckInputs& in) { in.distance = 6.0f; }}, AttackCheck::Passed, ""},
        {"just past the maximum", {[](AttackCheckInputs& in) { in.distance = std::nextafter(6.0f, 7.0f); }},
         AttackCheck::TargetFar, "Message.TargetFar"},
        {"just inside the minimum", {[](AttackCheckInputs& in) { in.distance = std::nextafter(2.0f, 1.0f); }},
         AttackCheck::TargetNear, "Message.TargetNear"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh inputs for each row, since the changes write into them and would otherwise carry
        // over.
        AttackCheckInputs inputs = Passing();
        for (const Change& change : row.changes)
            change(inputs);
        const AttackCheck check = CheckAttackOrder(inputs);
        // The key alone could not tell Passed from NoDamage, as both rows expect an empty one, so
        // the verdict is compared too.
        EXPECT_EQ(int(check), int(row.expected));
        EXPECT_EQ(std::string(KeyOf(check)), row.key);
    }
}

TEST(AttackCheckRules, DamageRangesAndHitChancesAsShown)
{
    // Equal ends collapse into one number, zero included.
    EXPECT_EQ(FormatDamageRange(7, 7), "7");
    EXPECT_EQ(FormatDamageRange(3, 12), "3-12");
    EXPECT_EQ(FormatDamageRange(0, 0), "0");
    // Percentages round to the nearest whole: 0.754 gives 75 and 0.756 gives 76. So 0.996 shows as
    // 100 although the hit is not certain.
    const std::vector<std::pair<float, int32_t>> chances = {
        {0.0f, 0}, {1.0f, 100}, {0.754f, 75}, {0.756f, 76}, {0.5f, 50}, {0.994f, 99}, {0.996f, 100}};
    for (const auto& chance : chances)
        EXPECT_EQ(HitPercent(chance.first), chance.second) << chance.first;
}

TEST(AttackCheckRules, TheZonesOfEachWeaponInAndOutOfRange)
{
    struct Row {
        const char* name;
        float distance, minimum, maximum, angle;
        bool explosive;
        bool rings, inner, sector, blast, marks;
    };
    // Out of range, on either side, brings the rings, and a minimum of 2.0 or more adds the inner
    // one. The cone needs a target in range and a wide enough angle: 0.5 has one, 0.1 has none.
    // The blast follows the explosive flag at every distance, and the marks vanish only for an
    // explosive out of range.
    const std::vector<Row> rows = {
        {"a shotgun in range: its cone", 3.0f, 0.0f, 6.0f, 0.5f, false, false, false, true, false, true},
        {"a pistol in range: only the marks", 3.0f, 0.0f, 8.0f, 0.0f, false, false, false, false, false, true},
        {"a cone of 0.1 is no cone", 3.0f, 0.0f, 8.0f, 0.1f, false, false, false, false, false, true},
        {"a shotgun out of range: the rings", 7.0f, 0.0f, 6.0f, 0.5f, false, true, false, false, false, true},
        {"a pistol out of range: the rings", 9.0f, 0.0f, 8.0f, 0.0f, false, true, false, false, false, true},
        {"a minimum of 2.0 adds the inner ring", 9.0f, 2.0f, 8.0f, 0.0f, false, true, true, false, false, true},
        {"a minimum below 2.0 does not", 9.0f, 1.9f, 8.0f, 0.0f, false, true, false, false, false, true},
        {"too near shows the rings too", 1.0f, 2.0f, 8.0f, 0.5f, false, true, true, false, false, true},
        {"a grenade in range: the blast", 5.0f, 2.0f, 8.0f, 0.0f, true, false, false, false, true, true},
        {"a grenade out of range: rings and blast, no marks", 9.0f, 2.0f, 8.0f, 0.0f, true, true, true, false, true,
         false},
        {"a grenade too near: no marks", 1.0f, 2.0f, 8.0f, 0.0f, true, true, true, false, true, false},
        {"exactly at the maximum is in range", 6.0f, 2.0f, 6.0f, 0.5f, false, false, false, true, false, true},
        {"exactly at the minimum is in range", 2.0f, 2.0f, 6.0f, 0.0f, true, false, false, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ShotZonePlan plan = PlanShotZones(row.distance, row.minimum, row.maximum, row.angle, row.explosive);
        EXPECT_EQ(plan.rings, row.rings);
        EXPECT_EQ(plan.innerRing, row.inner);
        EXPECT_EQ(plan.sector, row.sector);
        EXPECT_EQ(plan.blastCircle, row.blast);
        EXPECT_EQ(plan.targetMarks, row.marks);
    }
}

// The layer vector of a cell vector: a step along x moves (30, -15), one
// along y (30, 15).
Vector2 LayerVector(const Vector2& cells)
{
    // Diagonal steps cancel one axis: (4, -4) gives (0, -120) and (-1, -1) gives (-60, 0).
    return Vector2(30.0f * (cells.x + cells.y), 15.0f * (cells.y - cells.x));
}

TEST(AttackCheckRules, TheConeReachesTheMaximumAlongTheAim)
{
    const float sqrt2 = std::sqrt(2.0f);
    // Lengths other than 1 and negative parts show that the corners depend on the direction of the
    // aim, not on its length.
    const std::vector<Vector2> aims = {{1.0f, 0.0f}, {0.0f, 3.0f}, {-2.0f, 5.0f}, {4.0f, -4.0f}, {-1.0f, -1.0f}};
    for (const Vector2& aim : aims) {
        for (float angle : {0.2f, 0.5f, 1.2f}) {
            SCOPED_TRACE(std::to_string(aim.x) + "," + std::to_string(aim.y) + " angle " + std::to_string(angle));
            Vector2 corners[4];
            // Stops the test on failure, because the corners mean nothing unless the call
            // succeeds.
            ASSERT_TRUE(SectorCorners(aim, angle, corners));
            // Scaled as the sector is drawn, the tip lies on the aim, the
            // maximum (here the aim's length) away.
            const float maximum = aim.Length();
            // For the aim (1, 0), corner 0 must be (0.7071, -0.7071): times 60 / sqrt2 and 30 /
            // sqrt2 that is (30, -15), the layer vector of one cell along x.
            const Vector2 tip(corners[0].x * 60.0f / sqrt2 * maximum, corners[0].y * 30.0f / sqrt2 * maximum);
            const Vector2 expected = LayerVector(aim);
            EXPECT_NEAR(tip.x, expected.x, 1e-3f);
            EXPECT_NEAR(tip.y, expected.y, 1e-3f);
            // With unit lengths the dot products below are plain cosines. Corner 0 needs no check
            // of its own, since the tip already fixes its length.
            EXPECT_NEAR(corners[1].Length(), 1.0f, 1e-5f);
            EXPECT_NEAR(corners[3].Length(), 1.0f, 1e-5f);
            EXPECT_NEAR(corners[0].Dot(corners[1]), std::cos(angle / 2.0f), 1e-5f);
            EXPECT_NEAR(corners[0].Dot(corners[3]), std::cos(angle / 2.0f), 1e-5f);
            // One edge on each side of the aim.
            const float left = corners[0].x * corners[1].y - corners[0].y * corners[1].x;
            // The cosines are the same for an edge on either side, so the signs of the two cross
            // products must differ. Which edge comes first is left open.
            const float right = corners[0].x * corners[3].y - corners[0].y * corners[3].x;
            EXPECT_LT(left * right, 0.0f);
            // Corner 2 is the cone's point, at the origin.
            EXPECT_FLOAT_EQ(corners[2].x, 0.0f);
            EXPECT_FLOAT_EQ(corners[2].y, 0.0f);
        }
    }
}

TEST(AttackCheckRules, AnAimAtTheShootersOwnCellHasNoCone)
{
    // A zero aim has no direction, and normalising it would divide by zero. The sevens are
    // markers: finding them afterwards shows that the refusal did not overwrite them.
    Vector2 corners[4] = {{7.0f, 7.0f}, {7.0f, 7.0f}, {7.0f, 7.0f}, {7.0f, 7.0f}};
    EXPECT_FALSE(SectorCorners(Vector2(0.0f, 0.0f), 0.5f, corners));
    for (const Vector2& corner : corners) {
        EXPECT_FALSE(std::isnan(corner.x));
        EXPECT_FLOAT_EQ(corner.x, 7.0f);
    }
}

} // namespace
