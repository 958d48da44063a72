/*
 * Feeds shot results into a combat session and checks what they leave behind: the time the queue
 * is held, the points, ammunition and wear taken, the projectile and flash keys, and the recorded
 * pops, sounds, scrolls and placed effects. A test sets up turn, visibility and equipment through
 * the fixture, builds a record with Shot, passes it to OnShotResult and then reads the session and
 * the unit. Effects are recorded as plain text lines, so expectations are whole strings that must
 * match in wording, order of parts and spacing. Tests that loop over a case table reuse one
 * session, so whatever an earlier case left there has to be reset or measured as a difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/combat/BattleFixture.h"
#include "client/combat/ClickRules.h"
#include "client/combat/ShotRules.h"
#include "client/combat/ThreePointParabola.h"
#include "client/units/UnitFaceManager.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"

namespace {

// The fixture's weapons for shots (tests/client/fixtures/battle/stuff/weapon/shots.xml).
const uint16_t kLoudRifle = 951;
const uint16_t kBlinder = 952;
const uint16_t kClassless = 953;
const uint16_t kBayonetRifle = 954;
const uint16_t kPlainGrenade = 955;

// Both markups become part of the expected pop line, so a change of a single digit in the
// session's own markup makes the comparison fail.
const std::string WarningMarkup = "#{!0xFFFF2200!0xFFFF2200!0xFFFFFF00!0xFFFFFF00}";
const std::string KillerMarkup = "#{!0xFFFF22FF!0xFFFF22FF!0xFFFFFFFF!0xFFFFFFFF}";

// The status pop line the session records for a line-2 text and picture.
std::string PopLine(const Point16& cell, int32_t delay, const std::string& markup, const std::string& key,
                    const std::string& picture)
{
    // The picture follows a double bar, so a pop without a picture, such as the kamikaze or
    // knock-out one, is a line that ends in the two bars.
    return "pop " + RecordingSession::Cell(cell) + " +" + std::to_string(delay) + " |" + markup + LocalText(key) + "||" +
           picture;
}

// GoogleTest builds a new fixture object for each TEST_F, so nothing carries over between tests,
// while the cases of a loop inside one test do share session, units and visibility.
class CombatSessionShots : public BattleFixture {
protected:
    // Only fills in the record; nothing happens until it is given to OnShotResult. With the
    // defaults the shot has no flags, no killer and an ammunition id of 0. Killer and ammunition
    // come after the flags, so a test that names a clip has to write out both zeros first.
    static ShotRecord Shot(int64_t shooter, const Point16& from, const Point16& target, uint16_t weapon,
                           uint8_t flags = 0, uint8_t killer = 0, int64_t ammo = 0)
    {
        ShotRecord shot;
        shot.shooterId = shooter;
        shot.from = from;
        shot.target = target;
        shot.weaponId = weapon;
        shot.flags = flags;
        shot.killer = killer;
        shot.ammoId = ammo;
        return shot;
    }
    // Tests compare this for exact equality, so game time must not advance between the shot and
    // this call.
    int32_t HoldLeft() const { return int32_t(session->GetQueueHoldUntil() - GameNow()); }
    int32_t CommonPoints(int64_t unitId) const { return UnitOf(unitId)->GetState().commonPoints; }
    // Writes into the session's own visibility grid, so the change lasts until it is overwritten.
    // Call this before See, which marks a single cell and leaves the others as they are.
    void SeeNothing() { session->GetVisibleCells()->Fill(0); }
    void See(const Point16& cell) { session->GetVisibleCells()->AtPoint(cell) = 1; }
    // Screen y grows downwards, which is why the tests subtract from y to get a point above a
    // cell.
    Vector2 LayerOf(const Point16& cell) const { return MapView::Instance()->CellToScreen(cell, false); }
    // The pop the shooter's cell shows when its weapon's last ammunition is gone.
    std::string OutOfAmmoPop() const
    {
        // The delay is a fixed 300: the rifle cases and the grenade cases both expect this same
        // line.
        return PopLine(OwnACell(), 300, WarningMarkup, "Message.OutOfAmmo", "/object/status/eff_out_of_ammo.xml");
    }
    bool HasEffect(const std::string& line) const
    {
        // Compares the whole line and ignores its position among the effects. A test that cares
        // about order or about extra lines compares the list from Effects instead.
        return std::find(session->effects.begin(), session->effects.end(), line) != session->effects.end();
    }
};

TEST_F(CombatSessionShots, GrenadeOverFiveCellsHoldsAndArcs)
{
    // The last argument is the equipment slot, here the first one; leaving it out puts the item in
    // the pack.
    const int64_t grenade = Give(kOwnA, kGrenade, 3, 1);
    const Point16 target(7, 2);
    // Read before the shot, so that the expected charge comes from the item as it was when thrown.
    const int16_t cost = UnitOf(kOwnA)->GetContainer()->FindStuff(grenade)->GetUseCost(&UnitOf(kOwnA)->GetStats());
    ASSERT_TRUE(session->OnShotResult(Shot(kOwnA, OwnACell(), target, kGrenade)));

    // Five cells at 120 each give the hold of 600. The splash placed below lives 620, which is 20
    // longer than the hold; the rocket test shows the same margin with 260 against 240.
    EXPECT_EQ(HoldLeft(), 600);
    EXPECT_EQ(CommonPoints(kOwnA), 10 - cost);
    EXPECT_TRUE(HasEffect("place 7,2 /object/effect/splash.xml life 620 layer 5"));
    const ShotPictures& pictures = session->GetShotPictures();
    EXPECT_EQ(pictures.projectiles, 1);
    EXPECT_EQ(pictures.particles, 1);
    EXPECT_EQ(pictures.smokes, 0);
    // An assertion that stops the test, because front, back and the fixed indices below would read
    // outside a shorter list.
    ASSERT_EQ(pictures.lastProjectile.size(), size_t(ProjectileKeyCount));
    // The parabola through the keys passes the middle 100 above the chord's
    // middle; it starts 60 above the thrower.
    const Vector2 start = LayerOf(OwnACell()) + Vector2(0.0f, -60.0f);
    const Vector2 end = LayerOf(target);
    const std::vector<ProjectileKey>& keys = pictures.lastProjectile;
    EXPECT_NEAR(keys.front().position.y, start.y, 0.05f);
    EXPECT_NEAR(keys.back().position.y, end.y, 0.05f);
    const float middleX = (start.x + end.x) / 2.0f;
    // Three keys with different x fix the parabola, so its height at the middle can be computed
    // even though no key need lie there. The expected rise is 100, where the 40 a cell of the
    // grenade without a minimum would give 200 over five cells.
    EXPECT_NEAR(ThreePointParabola(keys[0].position, keys[2].position, keys[5].position, middleX),
                (start.y + end.y) / 2 - 100.0f, 0.1f);
    for (size_t i = 0; i < keys.size(); ++i) {
        // Keys are 100 apart and start at 0, so key 3 has time 300. The throw is visible, so each
        // key carries the shown colour.
        EXPECT_EQ(keys[i].time, int64_t(100 * i));
        EXPECT_EQ(keys[i].colour, ProjectileShownColour);
    }
}

TEST_F(CombatSessionShots, GrenadeWithoutMinimumArcsFinitely)
{
    // Without a minimum distance the arc measures in cells: 40 a cell.
    SetTurn(kEnemyPlayer);
    const Point16 target(8, 4);
    ASSERT_TRUE(session->OnShotResult(Shot(kEnemy, EnemyCell(), target, kPlainGrenade)));
    // Four cells at 120 give 480, the same pace as the other grenade, and four cells at 40 give
    // the rise of 160 checked at the end.
    EXPECT_EQ(HoldLeft(), 480);
    const std::vector<ProjectileKey>& keys = session->GetShotPictures().lastProjectile;
    ASSERT_EQ(keys.size(), size_t(ProjectileKeyCount));
    // A floating-point division by a zero distance does not stop the program but yields infinity
    // or NaN, so the coordinates of each key are tested for it.
    for (const ProjectileKey& key : keys) {
        EXPECT_TRUE(std::isfinite(key.position.x));
        EXPECT_TRUE(std::isfinite(key.position.y));
    }
    const Vector2 start = LayerOf(EnemyCell()) + Vector2(0.0f, -60.0f);
    const Vector2 end = LayerOf(target);
    EXPECT_NEAR(ThreePointParabola(keys[0].position, keys[2].position, keys[5].position, (start.x + end.x) / 2.0f),
                (start.y + end.y) / 2 - 160.0f, 0.1f);
}

TEST_F(CombatSessionShots, RocketFliesStraightFromAboveTheShooter)
{
    Give(kOwnA, kLauncher, 1, 1);
    const Point16 target(6, 2);
    ASSERT_TRUE(session->OnShotResult(Shot(kOwnA, OwnACell(), target, kLauncher)));
    // Four cells at 60 give 240, half of what a grenade needs for the same way.
    EXPECT_EQ(HoldLeft(), 240);
    const std::vector<ProjectileKey>& keys = session->GetShotPictures().lastProjectile;
    ASSERT_EQ(keys.size(), size_t(ProjectileKeyCount));
    // The rocket starts 30 above its cell, not 60 like a thrown grenade.
    const Vector2 start = LayerOf(OwnACell()) + Vector2(0.0f, -30.0f);
    const Vector2 line = LayerOf(target) - start;
    EXPECT_NEAR(keys.front().position.x, start.x, 1e-3f);
    EXPECT_NEAR(keys.front().position.y, start.y, 1e-3f);
    for (const ProjectileKey& key : keys) {
        const Vector2 along = key.position - start;
        // The cross product is zero when the key lies on the line from start to target. It grows
        // with the length of that line, so the tolerance of 1.0 allows a sideways error of 1.0
        // divided by the length, well below one unit on a long flight.
        EXPECT_NEAR(along.x * line.y - along.y * line.x, 0.0f, 1.0f);
    }
    EXPECT_TRUE(HasEffect("place 6,2 /object/effect/splash.xml life 260 layer 5"));
    EXPECT_EQ(session->GetShotPictures().smokes, 1);
}

TEST_F(CombatSessionShots, ThrowStraightDownTheScreenFliesOnALine)
{
    // Cells (2, 2) and (4, 0) share their layer x.
    SetTurn(kEnemyPlayer);
    // This is the premise of the test. A parabola giving y for x cannot pass through two different
    // heights at one x, so the flight needs a straight line here; if the projection changed and
    // the cells no longer shared x, the ordinary arc would be tested instead.
    ASSERT_FLOAT_EQ(LayerOf(Point16(2, 2)).x, LayerOf(Point16(4, 0)).x);
    ASSERT_TRUE(session->OnShotResult(Shot(kEnemy, Point16(4, 0), Point16(2, 2), kGrenade)));
    const std::vector<ProjectileKey>& keys = session->GetShotPictures().lastProjectile;
    ASSERT_EQ(keys.size(), size_t(ProjectileKeyCount));
    for (const ProjectileKey& key : keys) {
        EXPECT_FLOAT_EQ(key.position.x, LayerOf(Point16(2, 2)).x);
        EXPECT_TRUE(std::isfinite(key.position.y));
    }
    EXPECT_NEAR(keys.back().position.y, LayerOf(Point16(2, 2)).y, 1e-3f);
}

TEST_F(CombatSessionShots, MineShowsTheTrapTextAndItsSplash)
{
    // The trap is its own shooter and fires at its own cell. The distance is zero, so the hold of
    // 500 cannot come from a time per cell as it does for grenades and rockets.
    ASSERT_TRUE(session->OnShotResult(Shot(kTrapObject, TrapCell(), TrapCell(), kMineWeapon)));
    EXPECT_EQ(HoldLeft(), 500);
    EXPECT_TRUE(HasEffect("textpop 6,2 +0 " + LocalText("Message.Trap")));
    EXPECT_TRUE(HasEffect("place 6,2 /object/effect/splash-trap.xml life 0 layer 5"));
    EXPECT_EQ(session->GetShotPictures().projectiles, 0);
    EXPECT_EQ(session->GetShotPictures().particles, 0);
    // Both the recorded line and the expected one are built from the localised text, so they would
    // also agree if the text were empty. This makes sure there is something to show.
    EXPECT_FALSE(LocalText("Message.Trap").empty());
}

TEST_F(CombatSessionShots, SoundsFollowSilencerAndSight)
{
    // An unsilenced rifle is heard even when neither end is seen. A silenced one is heard, with
    // its own sound, as soon as either the shooter's or the target's cell is visible.
    const struct {
        const char* name;
        uint8_t flags;
        bool shooterSeen;
        bool targetSeen;
        std::vector<std::string> sounds;
    } cases[] = {
        {"unseen silenced shot", ShotRecord::Silenced, false, false, {}},
        {"unseen rifle shot", 0, false, false, {"sound /sound/shot.ogg"}},
        {"silenced shot at a seen target", ShotRecord::Silenced, false, true, {"sound /sound/shot-silenced.ogg"}},
        {"silenced shot from a seen shooter", ShotRecord::Silenced, true, false, {"sound /sound/shot-silenced.ogg"}},
        {"seen rifle shot", 0, true, true, {"sound /sound/shot.ogg"}},
    };
    SetTurn(kEnemyPlayer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Effects pile up over the cases, and the comparison below is with the complete list of
        // sounds.
        session->effects.clear();
        SeeNothing();
        if (c.shooterSeen)
            See(EnemyCell());
        if (c.targetSeen)
            See(OwnACell());
        ASSERT_TRUE(session->OnShotResult(Shot(kEnemy, EnemyCell(), OwnACell(), kLoudRifle, c.flags)));
        EXPECT_EQ(session->Effects("sound "), c.sounds);
        // Sight and silencer change what is heard but not the timing: the queue is held for 300 in
        // all five cases.
        EXPECT_EQ(HoldLeft(), 300);
    }
}

TEST_F(CombatSessionShots, UnseenGrenadeAndBlowAreSilent)
{
    SetTurn(kEnemyPlayer);
    SeeNothing();
    // Unlike the rifle, which is heard unseen, these two stay silent. The grenade goes first, and
    // its keys are still the last recorded projectile after the knife's blow, which is what the
    // check after the loop relies on.
    for (uint16_t weapon : {kGrenade, kKnife}) {
        SCOPED_TRACE(weapon);
        session->effects.clear();
        ASSERT_TRUE(session->OnShotResult(Shot(kEnemy, EnemyCell(), Point16(8, 6), weapon)));
        EXPECT_TRUE(session->Effects("sound ").empty());
        EXPECT_TRUE(session->Effects("scroll ").empty());
    }
    // Unseen all the way, the grenade flies hidden.
    for (const ProjectileKey& key : session->GetShotPictures().lastProjectile)
        EXPECT_EQ(key.colour, ProjectileHiddenColour);
}

TEST_F(CombatSessionShots, LastBulletRemovesTheAmmoAndPopsOutOfAmmo)
{
    // This rifle takes three bullets a shot, so a clip of 10 keeps 7, and a clip of 2 is removed
    // instead of going below zero. The pop depends on the remaining ammunition as a whole: with
    // clips of 1 and 30 the first is removed, but the second keeps the pop away.
    const struct {
        const char* name;
        std::vector<int16_t> clips;
        bool clipRemoved;
        int16_t countLeft;
        bool pop;
    } cases[] = {
        {"the last bullet of the last clip", {1}, true, 0, true},
        {"three bullets out of two", {2}, true, 0, true},
        {"a full clip left beside the empty one", {1, 30}, true, 0, false},
        {"bullets left in the clip", {10}, false, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session->effects.clear();
        // Needed before each case, since the 30 bullets left by the third one would otherwise
        // still count as ammunition.
        UnitOf(kOwnA)->GetContainer()->Clear();
        Give(kOwnA, kLoudRifle, 1, 1);
        // Stays 0 until the first clip is given, so the shot names the first clip of the case and
        // the others merely lie in the pack.
        int64_t clip = 0;
        for (int16_t count : c.clips) {
            const int64_t id = Give(kOwnA, kRifleAmmo, count);
            if (clip == 0)
                clip = id;
        }
        ASSERT_TRUE(session->OnShotResult(Shot(kOwnA, OwnACell(), EnemyCell(), kLoudRifle, 0, 0, clip)));
        const IntrusivePtr<StuffItem> left = UnitOf(kOwnA)->GetContainer()->FindStuff(clip);
        EXPECT_EQ(!left, c.clipRemoved);
        // FindStuff gives a null pointer once the clip is gone, and a failed EXPECT does not stop
        // the test, so the count may be read only behind this check.
        if (left) {
            EXPECT_EQ(left->GetCount(), c.countLeft);
        }
        EXPECT_EQ(HasEffect(OutOfAmmoPop()), c.pop);
    }
}

// A grenade takes no ammunition: it is its own, and the shot names the
// piece thrown, which leaves its stack. "Out of ammo!" pops only once no
// grenade is left, not while grenades remain, after a throw or the suicide.
TEST_F(CombatSessionShots, AGrenadeIsOutOfAmmoOnlyWithItsLastPiece)
{
    // A countLeft of 0 means that the thrown stack is gone. With stacks of 1 and 2 the first
    // disappears, yet the second still holds grenades, so nothing pops.
    const struct {
        const char* name;
        std::vector<int16_t> stacks;
        uint8_t flags;
        int16_t countLeft;
        bool pop;
    } cases[] = {
        {"a throw from three", {3}, 0, 2, false},
        {"the suicide with grenades left", {3}, ShotRecord::Kamikaze, 2, false},
        {"the last of a stack, another in the pack", {1, 2}, 0, 0, false},
        {"the very last", {1}, 0, 0, true},
        {"the suicide with the very last: he is past needing any", {1}, ShotRecord::Kamikaze, 0, false},
    };
    const std::string pop = OutOfAmmoPop();
    UnitOf(kOwnA)->GetStats().effects[EffectGrenadeInventory] = 1;
    // Gives the throw's cost from the prototype alone, without an item in the container, which is
    // emptied and refilled for each case.
    ItemHintSource grenade;
    grenade.SetPrototype(kGrenade);
    const int32_t throwCost = grenade.GetUseCost(&UnitOf(kOwnA)->GetStats());
    // If both costs were equal, the check at the end of the loop could not tell which of them was
    // charged.
    ASSERT_NE(throwCost, SpecialActionCost(kKamikazeAction));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session->effects.clear();
        // Each throw deducts from the common points, so they are put back to 10 before the next
        // one.
        SetPoints(kOwnA, 0, 10);
        UnitOf(kOwnA)->GetContainer()->Clear();
        int64_t thrown = 0;
        for (int16_t count : c.stacks) {
            // The first stack goes into slot 1 and is the one the shot names; -1 leaves any
            // further stack in the pack.
            const int64_t id = Give(kOwnA, kGrenade, count, thrown == 0 ? 1 : -1);
            if (thrown == 0)
                thrown = id;
        }
        ASSERT_TRUE(session->OnShotResult(Shot(kOwnA, OwnACell(), Point16(2, 6), kGrenade, c.flags, 0, thrown)));
        const IntrusivePtr<StuffItem> left = UnitOf(kOwnA)->GetContainer()->FindStuff(thrown);
        EXPECT_EQ(left ? left->GetCount() : 0, c.countLeft);
        EXPECT_EQ(HasEffect(pop), c.pop);
        // The suicide is charged what the server charges for it.
        const bool suicide = (c.flags & ShotRecord::Kamikaze) != 0;
        // The suicide's cost replaces the throw's cost; the two are not added.
        EXPECT_EQ(CommonPoints(kOwnA), 10 - (suicide ? SpecialActionCost(kKamikazeAction) : throwCost));
    }
}

TEST_F(CombatSessionShots, AmmunitionTheContainerDoesNotHoldIsNotDeducted)
{
    Give(kOwnA, kLoudRifle, 1, 1);
    const int64_t clip = Give(kOwnA, kRifleAmmo, 5);
    // No item has the id 99999. The shot is still accepted, but the clip that is there keeps its 5
    // bullets and no pop appears.
    ASSERT_TRUE(session->OnShotResult(Shot(kOwnA, OwnACell(), EnemyCell(), kLoudRifle, 0, 0, 99999)));
    EXPECT_EQ(UnitOf(kOwnA)->GetContainer()->FindStuff(clip)->GetCount(), 5);
    EXPECT_TRUE(session->Effects("pop ").empty());
}

TEST_F(CombatSessionShots, WornOutFirstWeaponGivesWayToTheSecond)
{
    // Attrition counts down. From 1 the shot uses up the rifle, which is removed, and the pistol
    // moves from slot 2 to slot 1, leaving slot 2 at 0. From 5 it falls to 4 and both slots stay
    // as they were.
    const struct {
        const char* name;
        int16_t attrition;
        bool removed;
    } cases[] = {
        {"last point of wear", 1, true},
        {"wear left", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnitOf(kOwnA)->GetContainer()->Clear();
        const int64_t rifle = Give(kOwnA, kRifle, 1, 1);
        const int64_t pistol = Give(kOwnA, kPistol, 1, 2);
        UnitOf(kOwnA)->GetContainer()->FindStuff(rifle)->SetAttrition(c.attrition);
        ASSERT_TRUE(session->OnShotResult(Shot(kOwnA, OwnACell(), EnemyCell(), kRifle)));
        const IntrusivePtr<Unit>& record = UnitOf(kOwnA)->GetUnit();
        const IntrusivePtr<StuffItem> left = UnitOf(kOwnA)->GetContainer()->FindStuff(rifle);
        EXPECT_EQ(!left, c.removed);
        if (c.removed) {
            EXPECT_EQ(record->GetEquippedStuffId(1), uint64_t(pistol));
            EXPECT_EQ(record->GetEquippedStuffId(2), 0u);
            // Checks the item that slot 1 resolves to, as well as the id in the unit's record, so
            // both views of the slot must agree after the move.
            EXPECT_EQ(UnitOf(kOwnA)->GetEquippedStuff(1)->GetPrototypeId(), kPistol);
        } else {
            EXPECT_EQ(left->GetAttrition(), c.attrition - 1);
            EXPECT_EQ(record->GetEquippedStuffId(1), uint64_t(rifle));
            EXPECT_EQ(record->GetEquippedStuffId(2), uint64_t(pistol));
        }
    }
}

TEST_F(CombatSessionShots, WornOutSecondWeaponLeavesTheSlotsAlone)
{
    // The rifle in slot 2 is one point from being used up, so if the pistol's shot wore it too, it
    // would vanish and the check below would fail.
    const int64_t pistol = Give(kOwnA, kPistol, 1, 1);
    const int64_t rifle = Give(kOwnA, kRifle, 1, 2);
    // The active weapon is the one in slot 1; a shot with it wears it only.
    UnitOf(kOwnA)->GetContainer()->FindStuff(rifle)->SetAttrition(1);
    ASSERT_TRUE(session->OnShotResult(Shot(kOwnA, OwnACell(), EnemyCell(), kPistol)));
    EXPECT_TRUE(UnitOf(kOwnA)->GetContainer()->FindStuff(rifle));
    EXPECT_EQ(UnitOf(kOwnA)->GetUnit()->GetEquippedStuffId(1), uint64_t(pistol));
}

TEST_F(CombatSessionShots, CameraFollowsOtherSidesShotsAtSeenTargets)
{
    // The shooter is the enemy in each case; what changes is whose turn it is. The camera moves on
    // another side's turn, an ally's included, if the target cell is visible, and stays put on the
    // player's own turn.
    const struct {
        const char* name;
        int64_t turn;
        bool targetSeen;
        bool scrolls;
    } cases[] = {
        {"enemy's shot at a seen cell", kEnemyPlayer, true, true},
        {"enemy's shot at an unseen cell", kEnemyPlayer, false, false},
        {"ally's turn", kAllyPlayer, true, true},
        {"own turn", kOwnPlayer, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session->effects.clear();
        SetTurn(c.turn);
        See(Point16(2, 6));
        // Visibility carries over from case to case, so an unseen target has to be cleared
        // explicitly, not merely left unmarked.
        if (!c.targetSeen)
            session->GetVisibleCells()->AtPoint(Point16(2, 6)) = 0;
        ASSERT_TRUE(session->OnShotResult(Shot(kEnemy, EnemyCell(), Point16(2, 6), kLoudRifle)));
        EXPECT_EQ(session->Effects("scroll "),
                  c.scrolls ? std::vector<std::string>{"scroll 2,6"} : std::vector<std::string>{});
    }
}

TEST_F(CombatSessionShots, OwnShooterPaysThePoints)
{
    const StatBlock& stats = UnitOf(kOwnA)->GetStats();
    // A cost of -1 means that the equipped item is asked for its use cost. The built-in knife
    // needs a written number, because the weapon fired there is not the item in the slot.
    const struct {
        const char* name;
        uint16_t equipped;
        uint16_t shot;
        int32_t cost;
    } cases[] = {
        {"rifle", kRifle, kRifle, -1},
        {"pistol", kPistol, kPistol, -1},
        // The knife built into the rifle costs the knife's points.
        {"built-in knife", kBayonetRifle, kKnife, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnitOf(kOwnA)->GetContainer()->Clear();
        SetPoints(kOwnA, 10, 10);
        const int64_t weapon = Give(kOwnA, c.equipped, 1, 1);
        const int32_t cost =
            c.cost >= 0 ? c.cost : UnitOf(kOwnA)->GetContainer()->FindStuff(weapon)->GetUseCost(&stats);
        // A cost of zero would let the next checks pass without anything having been charged.
        ASSERT_GT(cost, 0);
        ASSERT_TRUE(session->OnShotResult(Shot(kOwnA, OwnACell(), EnemyCell(), c.shot)));
        EXPECT_EQ(CommonPoints(kOwnA), 10 - cost);
        // The shot is paid from the common points alone, and no action mode is left active
        // afterwards.
        EXPECT_EQ(UnitOf(kOwnA)->GetState().movePoints, 10);
        EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode);
    }
    // Another side's shooter pays nothing here: the server's state says it.
    SetPoints(kEnemy, 10, 10);
    ASSERT_TRUE(session->OnShotResult(Shot(kEnemy, EnemyCell(), OwnACell(), kRifle)));
    EXPECT_EQ(CommonPoints(kEnemy), 10);
}

TEST_F(CombatSessionShots, RefusedShotsChangeNothingButTheLastShot)
{
    const struct {
        const char* name;
        uint16_t weapon;
        bool grenadeFromPack;
    } cases[] = {
        {"unknown weapon", 4321, false},
        {"not a weapon", kMedikit, false},
        {"grenade from a pack without grenades", kGrenade, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session->effects.clear();
        UnitOf(kOwnA)->GetContainer()->Clear();
        SetPoints(kOwnA, 10, 10);
        Give(kOwnA, kRifle, 1, 1);
        // Set in each case, also to 0, so that throwing from the pack is enabled for the third
        // case alone.
        UnitOf(kOwnA)->GetStats().effects[EffectGrenadeInventory] = c.grenadeFromPack ? 1 : 0;
        // Compared as a value from before the shot, because a refused shot must leave the hold as
        // it was, whatever it was.
        const int64_t holdBefore = session->GetQueueHoldUntil();
        // The knock-out flag and the killer are there to provoke pops, so the empty effects list
        // below shows that the refusal comes before any of them.
        const ShotRecord shot = Shot(kOwnA, OwnACell(), EnemyCell(), c.weapon, ShotRecord::KnockOut, 1);
        EXPECT_FALSE(session->OnShotResult(shot));
        // The record is stored even though the shot is refused, so the last shot is not proof of
        // an accepted one.
        EXPECT_EQ(session->GetLastShot().weaponId, c.weapon);
        EXPECT_EQ(CommonPoints(kOwnA), 10);
        EXPECT_TRUE(session->effects.empty());
        EXPECT_EQ(session->GetQueueHoldUntil(), holdBefore);
    }
}

TEST_F(CombatSessionShots, GrenadeFromThePackIsTheThrownItem)
{
    // The rifle is in hand while the grenades lie in the pack, so the throw must find its item and
    // its cost there and not in slot 1.
    Give(kOwnA, kRifle, 1, 1);
    const int64_t grenade = Give(kOwnA, kGrenade, 3);
    UnitOf(kOwnA)->GetStats().effects[EffectGrenadeInventory] = 1;
    const int32_t cost = UnitOf(kOwnA)->GetContainer()->FindStuff(grenade)->GetUseCost(&UnitOf(kOwnA)->GetStats());
    ASSERT_TRUE(session->OnShotResult(Shot(kOwnA, OwnACell(), Point16(2, 6), kGrenade)));
    EXPECT_EQ(CommonPoints(kOwnA), 10 - cost);
}

TEST_F(CombatSessionShots, StatusPopsRiseAsTheShotLands)
{
    // The killer, broken weapon and kamikaze pops rise at the shooter and need his cell to be
    // visible; the knock-out pop rises at the target and needs that cell instead. A trap can be a
    // killer but gets no kamikaze pop. Shooter 77777 matches no unit, so his pop lands at -1,-1,
    // not at the 5,5 given in the shot.
    const struct {
        const char* name;
        int64_t shooter;
        Point16 from;
        uint8_t flags;
        uint8_t killer;
        bool shooterSeen;
        bool targetSeen;
        std::vector<std::string> pops;
        std::vector<std::string> sounds;
    } cases[] = {
        {"killer", kEnemy, EnemyCell(), 0, 1, true, true,
         {PopLine(EnemyCell(), 300, KillerMarkup, "Message.Killer", "/object/status/eff_killer.xml")}, {}},
        {"killer unseen", kEnemy, EnemyCell(), 0, 1, false, true, {}, {}},
        {"trap killer", kTrapObject, TrapCell(), 0, 1, true, true,
         {PopLine(TrapCell(), 300, KillerMarkup, "Message.Killer", "/object/status/eff_killer.xml")}, {}},
        {"nobody's killer", 77777, Point16(5, 5), 0, 1, true, true,
         {PopLine(Point16(-1, -1), 300, KillerMarkup, "Message.Killer", "/object/status/eff_killer.xml")}, {}},
        {"weapon broken", kEnemy, EnemyCell(), ShotRecord::WeaponBroken, 0, true, false,
         {PopLine(EnemyCell(), 300, WarningMarkup, "Message.BrokenWeapon", "/object/status/eff_broken_weapon.xml")},
         {"sound /sound/weaponbroken.ogg"}},
        {"weapon broken unseen", kEnemy, EnemyCell(), ShotRecord::WeaponBroken, 0, false, true, {}, {}},
        {"kamikaze", kEnemy, EnemyCell(), ShotRecord::Kamikaze, 0, true, false,
         {PopLine(EnemyCell(), 300, WarningMarkup, "Message.Kamikaze", "")}, {}},
        {"trap's kamikaze", kTrapObject, TrapCell(), ShotRecord::Kamikaze, 0, true, true, {}, {}},
        {"knock-out", kEnemy, EnemyCell(), ShotRecord::KnockOut, 0, false, true,
         {PopLine(OwnACell(), 300, WarningMarkup, "Message.KnockOut", "")}, {"sound /sound/damage_critical.ogg"}},
        {"knock-out unseen", kEnemy, EnemyCell(), ShotRecord::KnockOut, 0, true, false, {}, {}},
    };
    SetTurn(kEnemyPlayer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session->effects.clear();
        SeeNothing();
        if (c.shooterSeen)
            See(c.from);
        if (c.targetSeen)
            See(OwnACell());
        // The pistol has no sound of its own, so only the pops' sounds play.
        ASSERT_TRUE(session->OnShotResult(Shot(c.shooter, c.from, OwnACell(), kPistol, c.flags, c.killer)));
        EXPECT_EQ(session->Effects("pop "), c.pops);
        EXPECT_EQ(session->Effects("sound "), c.sounds);
    }
}

TEST_F(CombatSessionShots, MuzzlePicturesFollowTheWeaponClass)
{
    // The rifle draws both a particle and smoke, the knife and the grenade a particle without
    // smoke, and a weapon without a class nothing. The figure still turns and takes its pose in
    // all four cases.
    const struct {
        const char* name;
        uint16_t weapon;
        int32_t particles;
        int32_t smokes;
    } cases[] = {
        {"rifle", kLoudRifle, 1, 1},
        {"knife", kKnife, 1, 0},
        {"grenade", kGrenade, 1, 0},
        {"weapon without a class", kClassless, 0, 0},
    };
    SetTurn(kEnemyPlayer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be a copy. The counts keep running over the cases, and a reference to the live
        // ones would move along with the shot and make each difference 0.
        const ShotPictures before = session->GetShotPictures();
        ASSERT_TRUE(session->OnShotResult(Shot(kEnemy, EnemyCell(), Point16(8, 6), c.weapon)));
        EXPECT_EQ(session->GetShotPictures().particles - before.particles, c.particles);
        EXPECT_EQ(session->GetShotPictures().smokes - before.smokes, c.smokes);
        // The figure turns to the target, north of it, and strikes its pose.
        const IntrusivePtr<UnitFaceManager>& figure = UnitOf(kEnemy)->GetMapNode()->GetFigure();
        // The index is built from the step between shooter and target, here two cells with y
        // decreasing, which is north.
        EXPECT_EQ(figure->GetDirection(), UnitFaceManager::GetDirectionIndex(Point16(0, -2)));
        EXPECT_EQ(figure->GetMotion(), FaceActing);
    }
    // An unseen shooter draws nothing at its muzzle.
    SeeNothing();
    const ShotPictures before = session->GetShotPictures();
    ASSERT_TRUE(session->OnShotResult(Shot(kEnemy, EnemyCell(), Point16(8, 6), kLoudRifle)));
    EXPECT_EQ(session->GetShotPictures().particles, before.particles);
}

TEST_F(CombatSessionShots, BlindingWeaponFlashesAsTheShotLands)
{
    SetTurn(kEnemyPlayer);
    // The ordinary rifle goes first to show that a plain shot adds no flash, so the count of 1
    // afterwards belongs to the second weapon.
    ASSERT_TRUE(session->OnShotResult(Shot(kEnemy, EnemyCell(), OwnACell(), kLoudRifle)));
    EXPECT_EQ(session->GetShotPictures().flashes, 0);
    ASSERT_TRUE(session->OnShotResult(Shot(kEnemy, EnemyCell(), OwnACell(), kBlinder)));
    EXPECT_EQ(session->GetShotPictures().flashes, 1);
    const std::vector<FlashKey>& keys = session->GetShotPictures().lastFlash;
    ASSERT_EQ(keys.size(), 3u);
    // The flash starts at 300, when the shot lands, is white at its middle key and ends at 1100,
    // which is 800 later.
    EXPECT_EQ(keys[0].time, 300);
    EXPECT_EQ(keys[1].colour, FlashWhiteColour);
    EXPECT_EQ(keys[2].time, 1100);
}

} // namespace
