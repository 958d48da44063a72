/*
 * Checks how the combat session answers damage updates and map item updates. The damage tests put
 * a unit into an old state, call OnDamage with a new one and compare the strings collected in the
 * session's effects, order included, with the expected ones; they also look at the queue hold and
 * at the state the unit keeps. The map tests build on the same fixture and feed OnMapItems lists
 * of records for doors, containers, trap objects and units. Session and level live through a whole
 * test, so loops over cases reset what the last pass left behind.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/combat/BattleFixture.h"
#include "client/combat/CombatMarkup.h"
#include "client/combat/MapTrap.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "support/LogCapture.h"

namespace {

// An armour of the fixture stuff that wears out after two hits.
const uint16_t kVest = 961;

// The lookup happens at the time of the call, so an expected string must be built while the test's
// language is loaded. A constant at namespace scope would ask too early.
std::string Text(const char* key)
{
    return LanguageManager::Instance()->GetLocalText(key);
}

// Held as std::string so that expected effects can be joined with +, which does not work between
// two plain character pointers.
const std::string Damage = CombatMarkup::Damage;
const std::string Healing = CombatMarkup::Healing;
const std::string Shock = CombatMarkup::Shock;
const std::string NormalPicture = "/object/status/eff_damage_normal.xml";
const std::string ShockPicture = "/object/status/eff_damage_shock.xml";

// The sample languages carry every text damage and map updates show.
class DamageTexts : public TextTest {};

TEST_F(DamageTexts, BothSampleLanguagesHaveThem)
{
    for (const char* file : {"data/language/english.xml", "data/language/russian1251.xml"}) {
        // Made anew in each pass, so the lookups below read this file's texts and not those of the
        // file before.
        const FixtureLanguage language(file);
        for (const char* key : {"Message.Melee", "Message.Trap", "Message.Cure", "Message.Critical", "Message.Scratch",
                                "Message.Poison", "Message.Shock", "Message.Blind", "Message.BrokenArmor",
                                "gamehint.enemyunit", "gamehint.container"})
            EXPECT_FALSE(Text(key).empty()) << file << ": " << key;
    }
}

// Base for the tests that feed new unit states to OnDamage. The language is a member, so it is
// there before a test body builds its expected strings and lasts until the body has ended.
class DamageTest : public BattleFixture {
protected:
    // The pops read the sample language's texts.
    const FixtureLanguage language{"data/language/english.xml"};

    // The unit's state with other hit points and shock.
    CombatUnitState StateOf(int64_t unitId, int16_t hitPoints, float shock) const
    {
        // This is a copy: the unit keeps its stored state, which the session needs as the old side
        // of the comparison when the changed copy is passed to OnDamage.
        CombatUnitState state = UnitOf(unitId)->GetState();
        state.hitPoints = hitPoints;
        state.shock = shock;
        return state;
    }
    // The last shot came from the cell.
    void ShotFrom(const Point16& from, uint8_t flags)
    {
        // The target is fixed to the ally's cell, so this helper suits tests that hurt kAlly;
        // another victim would need a shot with its own cell.
        ShotRecord shot;
        shot.from = from;
        shot.target = AllyCell();
        shot.flags = flags;
        session->SetLastShot(shot);
    }
};

// Runs hits, heals and shock through one session and compares the complete list of effects, so an
// extra effect or a changed order fails as well as a missing one.
TEST_F(DamageTest, TheHitsOfTheTable)
{
    // The ally that is hit stands on 3,3 and the shot comes from the enemy's cell 8,8.
    const std::string hitEffect = "place 3,3 /object/effect/damage.xml life 0 layer 2";
    const std::string marker = "direction 3,3 from 8,8";
    struct Case {
        const char* name;
        int16_t oldHp;
        int16_t newHp;
        float oldShock;
        float newShock;
        uint8_t flags;
        int8_t kind;
        uint8_t shotFlags;
        bool shooterSeen;
        std::vector<std::string> effects;
    };
    // After the cell and the delay a pop has four fields split by bars: heading, text, number and
    // picture. Heading and text are empty here, and the number is the loss, 40 - 25 = 15.
    const std::string normalPop = "pop 3,3 +0 ||" + Damage + "15|" + NormalPicture;
    // The number shown is the difference between old and new state: 40 - 20 = 20 for the heal,
    // 0.25 - 0.1 = 15% for the shock, 40 - 37 = 3 for the loss without flags, which is shown as
    // poison. A shock pop after a damage pop waits 100, alone it starts at 0. The direction marker
    // is left out just when the shot is silenced (shot flag 0x01) and the shooter's cell is not
    // visible; either one alone keeps it.
    const Case cases[] = {
        {"40 to 25, a normal hit", 40, 25, 0.0f, 0.0f, 0x02, 5, 0, true, {hitEffect, marker, normalPop}},
        {"normal wins over critical", 40, 25, 0.0f, 0.0f, 0x06, 5, 0, true, {hitEffect, marker, normalPop}},
        {"a heal of 20", 20, 40, 0.0f, 0.0f, 0x00, 5, 0, true,
         {"pop 3,3 +0 |" + Healing + Text("Message.Cure") + "|" + Healing + "20|/object/status/eff_healing.xml",
          "playlist /sound/group_medikit.xml"}},
        {"shock after a hit", 40, 25, 0.1f, 0.25f, 0x02, 5, 0, true,
         {hitEffect, marker, normalPop,
          "pop 3,3 +100 |" + Shock + Text("Message.Shock") + "|" + Shock + "15%|" + ShockPicture,
          "sound /sound/damage_shock.ogg"}},
        {"shock alone", 40, 40, 0.1f, 0.25f, 0x00, 5, 0, true,
         {hitEffect, "pop 3,3 +0 |" + Shock + Text("Message.Shock") + "|" + Shock + "15%|" + ShockPicture,
          "sound /sound/damage_shock.ogg"}},
        {"a silenced shot from an unseen cell", 40, 25, 0.0f, 0.0f, 0x02, 5, 0x01, false, {hitEffect, normalPop}},
        {"a silenced shot from a seen cell", 40, 25, 0.0f, 0.0f, 0x02, 5, 0x01, true,
         {hitEffect, marker, normalPop}},
        {"an unsilenced shot from an unseen cell", 40, 25, 0.0f, 0.0f, 0x02, 5, 0x00, false,
         {hitEffect, marker, normalPop}},
        {"a loss without flags", 40, 37, 0.0f, 0.0f, 0x00, 5, 0x00, true,
         {hitEffect,
          "pop 3,3 +0 |" + std::string(CombatMarkup::Poison) + Text("Message.Poison") + "|" + CombatMarkup::Poison +
              "3|/object/status/eff_damage_poison.xml",
          "sound /sound/damage_poison.ogg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session->effects.clear();
        // The old state is written straight into the unit, past OnDamage, so the setup adds no
        // effects of its own.
        UnitOf(kAlly)->GetState() = StateOf(kAlly, c.oldHp, c.oldShock);
        ShotFrom(EnemyCell(), c.shotFlags);
        // Set in both directions, because the visibility grid keeps the value of the case before.
        session->GetVisibleCells()->At(EnemyCell().x, EnemyCell().y) = c.shooterSeen ? 1 : 0;
        // Taken anew for each case, since an earlier hit has already moved the hold forward.
        const int64_t holdBefore = session->GetQueueHoldUntil();
        ASSERT_TRUE(session->OnDamage(kAlly, StateOf(kAlly, c.newHp, c.newShock), c.flags, c.kind));
        EXPECT_EQ(session->effects, c.effects);
        // A case whose list starts with the hit effect must hold the queue for the damage time.
        // The heal has no hit effect and must leave the hold as the case before set it.
        EXPECT_EQ(session->GetQueueHoldUntil(),
                  c.effects.front() == hitEffect ? GameNow() + CombatSession::DamageHoldTime : holdBefore);
        EXPECT_EQ(UnitOf(kAlly)->GetState().hitPoints, c.newHp);
        EXPECT_FLOAT_EQ(UnitOf(kAlly)->GetState().shock, c.newShock);
    }
}

// With source kind -1 and no flags, the fall from 2000 to -1000 shows no number, yet the hit
// effect and the shock of 20% still appear and the unit still dies. The shock pop starts at +0
// because no damage pop comes before it.
TEST_F(DamageTest, ASourcelessLossOf3000PopsNoHitPointsButKills)
{
    UnitOf(kAlly)->GetState() = StateOf(kAlly, 2000, 0.0f);
    ASSERT_TRUE(session->OnDamage(kAlly, StateOf(kAlly, -1000, 0.2f), 0x00, -1));
    EXPECT_EQ(session->effects,
              (std::vector<std::string>{
                  "place 3,3 /object/effect/damage.xml life 0 layer 2",
                  "pop 3,3 +0 |" + Shock + Text("Message.Shock") + "|" + Shock + "20%|" + ShockPicture,
                  "sound /sound/damage_shock.ogg"}));
    EXPECT_NE(UnitOf(kAlly)->GetRemovalTime(), 0) << "the death happens";
    // UnitOf still finds the dead unit, as the line above shows; only the search for active units
    // must miss it. That is also why the next OnDamage is refused.
    EXPECT_FALSE(session->GetUnits()->FindActiveUnit(uint64_t(kAlly)));
    EXPECT_FALSE(session->OnDamage(kAlly, StateOf(kAlly, 10, 0.0f), 0x02, 5)) << "a removed unit takes nothing";
}

// The loss is 30000 - (-10000) = 40000. Kept in 16 signed bits it would wrap to -25536 and look
// like a gain, so the test wants the full number in the pop and no healing sound.
TEST_F(DamageTest, ALossBeyondSixteenBitsIsNoHeal)
{
    UnitOf(kAlly)->GetState() = StateOf(kAlly, 30000, 0.0f);
    ASSERT_TRUE(session->OnDamage(kAlly, StateOf(kAlly, -10000, 0.0f), 0x02, 5));
    EXPECT_EQ(session->Effects("pop "),
              std::vector<std::string>{"pop 3,3 +0 ||" + Damage + "40000|" + NormalPicture});
    EXPECT_TRUE(session->Effects("playlist ").empty()) << "no medikit";
    EXPECT_EQ(UnitOf(kAlly)->GetState().hitPoints, -10000);
    EXPECT_FALSE(UnitOf(kAlly)->IsAlive());
}

TEST_F(DamageTest, AUnitOffTheLevelChangesWithoutShowingIt)
{
    // This cell lies outside the level, so there is no place to show anything, although the flags
    // and the lost hit points would call for effects.
    Place(kAlly, Point16(-1000, -1000));
    CombatUnitState state = StateOf(kAlly, 10, 0.5f);
    state.movePoints = 3;
    state.blindness = 0.4f;
    ASSERT_TRUE(session->OnDamage(kAlly, state, 0x04 | 0x08 | 0x10 | 0x40, 0));
    EXPECT_TRUE(session->effects.empty());
    // The new state is taken over as a whole, including fields such as the move points that have
    // no effect of their own here.
    EXPECT_EQ(UnitOf(kAlly)->GetState().hitPoints, 10);
    EXPECT_EQ(UnitOf(kAlly)->GetState().movePoints, 3);
    EXPECT_FLOAT_EQ(UnitOf(kAlly)->GetState().blindness, 0.4f);
}

// The state passed in is built from the ally, but the id 4242 belongs to no unit. The ally's 50
// hit points at the end show that the update did not land on the unit the state came from.
TEST_F(DamageTest, AnUnknownUnitChangesNothing)
{
    const int64_t holdBefore = session->GetQueueHoldUntil();
    EXPECT_FALSE(session->OnDamage(4242, StateOf(kAlly, 1, 0.0f), 0x02, 5));
    EXPECT_TRUE(session->effects.empty());
    EXPECT_EQ(session->GetQueueHoldUntil(), holdBefore);
    EXPECT_EQ(UnitOf(kAlly)->GetState().hitPoints, 50);
}

// The steps share one unit and one vest, so their order matters: hit points go 50, 48, 45, 45, 40
// while the vest's remaining wear goes 2, 1, 1 and then to its end.
TEST_F(DamageTest, HitsWearTheArmourUntilItGoes)
{
    // The last argument is the equipment slot; slot 0 is the one checked below.
    const int64_t vest = Give(kAlly, kVest, 1, 0);
    const IntrusivePtr<GameContainer> container = UnitOf(kAlly)->GetContainer();
    struct Step {
        uint8_t flags;
        int16_t newHp;
        int16_t attrition;
        bool kept;
    };
    // Wear needs both a normal or critical flag and a real loss. Flags 0x06 hold both bits and
    // still take one point, from 2 to 1. The third step has the flag but stays at 45, so nothing
    // is taken.
    const Step steps[] = {
        {0x01, 48, 2, true},  // a scratch does not wear it
        {0x06, 45, 1, true},  // normal and critical wear it once
        {0x02, 45, 1, true},  // no loss, no wear
        {0x04, 40, 0, false}, // worn out: removed and unequipped
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(int(step.flags));
        ASSERT_TRUE(session->OnDamage(kAlly, StateOf(kAlly, step.newHp, 0.0f), step.flags, 5));
        IntrusivePtr<StuffItem> item = container->FindStuff(vest);
        EXPECT_EQ(bool(item), step.kept);
        // The slot must be emptied together with the container; an id left in it would point to an
        // item that is no longer there.
        EXPECT_EQ(UnitOf(kAlly)->GetUnit()->GetEquippedStuffId(0), step.kept ? uint64_t(vest) : 0u);
        // After the last step there is no item to ask, so the attrition of 0 in the table is not
        // compared.
        if (item) {
            EXPECT_EQ(item->GetAttrition(), step.attrition);
        }
    }
}

// Several flags in one update must each show, without covering one another: the pops start at 0,
// 100, 200 and 300. Source kind 10 puts the trap text in the heading, which stays empty for kind 5
// in the table of hits.
TEST_F(DamageTest, ShieldsAndStatesShowOverTheUnit)
{
    // The ally starts with 50 hit points, so 45 gives the 5 in the first pop; blindness rising to
    // 0.3 gives the 30%.
    CombatUnitState state = StateOf(kAlly, 45, 0.0f);
    state.blindness = 0.3f;
    ASSERT_TRUE(session->OnDamage(kAlly, state, 0x02 | 0x08 | 0x10 | 0x20 | 0x40, 10));
    const std::string blind = CombatMarkup::Blindness;
    const std::string poison = CombatMarkup::Poison;
    const std::string warning = CombatMarkup::Warning;
    EXPECT_EQ(session->Effects("pop "),
              (std::vector<std::string>{
                  "pop 3,3 +0 " + Text("Message.Trap") + "||" + Damage + "5|" + NormalPicture,
                  "pop 3,3 +100 |" + blind + Text("Message.Blind") + "|" + blind +
                      "30%|/object/status/eff_damage_blind.xml",
                  "pop 3,3 +200 |" + poison + Text("Message.Poison") + "||/object/status/eff_damage_poison.xml",
                  "pop 3,3 +300 |" + warning + Text("Message.BrokenArmor") + "||/object/status/eff_broken_armor.xml",
              }));
    // The list is complete: the poison flag shows a pop without a number and plays no sound,
    // unlike the loss without flags in the table of hits.
    EXPECT_EQ(session->Effects("sound "),
              (std::vector<std::string>{"sound /sound/damage_blind.ogg", "sound /sound/armorbroken.ogg"}));
    EXPECT_EQ(session->Effects("place 3,3 /object/effect/shield"),
              (std::vector<std::string>{"place 3,3 /object/effect/shield-turtle.xml life 0 layer 5",
                                        "place 3,3 /object/effect/shield-shelter.xml life 0 layer 5"}));
}

// Looks at the real scene node instead of a recorded string: where it stands, how it is turned and
// how it fades.
TEST_F(DamageTest, TheDirectionMarkerPointsFromTheShooterAndFades)
{
    const MapView& view = *MapView::Instance();
    const IntrusivePtr<SceneNode>& layer = view.GetMapLayer();
    ASSERT_TRUE(layer);
    // One shooter stands diagonally from the ally on 3,3, one in the same column and one in the
    // same row, so swapped axes or a wrong sign would show in the angle.
    for (const Point16& from : {EnemyCell(), Point16(3, 8), Point16(0, 3)}) {
        SCOPED_TRACE(RecordingSession::Cell(from));
        // Markers of earlier passes may still hang on the layer, so the new one is found as the
        // child that was not there before the call.
        std::set<const HierarchyNode*> before;
        // The child list can be null while the layer has no children. After the call it must
        // exist, so the second loop does without the check.
        if (layer->GetChildren())
            for (const IntrusivePtr<HierarchyNode>& child : layer->GetChildren()->nodes)
                before.insert(child.Get());
        // The qualified name switches virtual dispatch off, so CombatSession's own version runs
        // and adds a node to the layer.
        session->CombatSession::ShowHitDirection(AllyCell(), from);
        const SceneNode* marker = nullptr;
        for (const IntrusivePtr<HierarchyNode>& child : layer->GetChildren()->nodes)
            if (!before.count(child.Get()))
                marker = NodeAs<SceneNode>(child.Get());
        ASSERT_TRUE(marker);
        const Vector2 unit = view.CellToScreen(AllyCell(), false);
        // The vector runs from the unit to the shooter; the added half turn reverses it, so the
        // marker is turned along the way the shot came.
        EXPECT_FLOAT_EQ(marker->GetRotation(), (view.CellToScreen(from, false) - unit).GetAngle() + 3.14159265f);
        EXPECT_FLOAT_EQ(marker->GetPosition().x, unit.x);
        EXPECT_FLOAT_EQ(marker->GetPosition().y, unit.y);
        EXPECT_EQ(marker->GetLayer(), 2);
        // The node's lifetime ends together with its last key at 800, so it goes just when it has
        // become fully transparent.
        EXPECT_EQ(marker->GetTimeout(), marker->Now() + 800);
        ASSERT_EQ(marker->GetKeys().size(), 2u);
        // The colour stays white and only its top byte, the opacity, falls from 0xFF to 0 between
        // 100 and 800, while the marker shrinks to 0.8.
        const AnimationKey& shown = *marker->GetKeys()[0];
        const AnimationKey& gone = *marker->GetKeys()[1];
        EXPECT_EQ(shown.GetTime(), marker->Now() + 100);
        EXPECT_EQ(shown.GetColour(), 0xFFFFFFFFu);
        EXPECT_EQ(gone.GetTime(), marker->Now() + 800);
        EXPECT_EQ(gone.GetColour(), 0x00FFFFFFu);
        EXPECT_FLOAT_EQ(gone.GetScale().x, 0.8f);
        EXPECT_FLOAT_EQ(gone.GetScale().y, 0.8f);
    }
}

// The sample data's map objects, whose bag has a picture, while it lives;
// then the map fixtures again.
struct SampleMapObjects {
    SampleMapObjects() { MapPrototypeRepository::Instance()->SetFolder(PrototypeFolder); }
    ~SampleMapObjects() { MapPrototypeRepository::Instance()->SetFolder(MapFixtureFolder); }
    // A copy would run the destructor a second time and switch the folder back while the first
    // object still needs the sample data.
    SampleMapObjects(const SampleMapObjects&) = delete;
    SampleMapObjects& operator=(const SampleMapObjects&) = delete;
};

// Base for the map update tests: builds records as an update would carry them and sets up what is
// to change, so that a test has only to call OnMapItems and look at the result.
class MapItemsTest : public DamageTest {
protected:
    // The kind tells what the id belongs to: 1 is a door, 2 a container, 3 a trap object and 4 a
    // unit. A state of -1 means that the thing is gone.
    static IntrusivePtr<MapItemRecord> Record(int32_t kind, int64_t id, const Point16& cell, int8_t state,
                                              uint8_t team, float radius = 0.0f)
    {
        // The record takes the id in two halves, low 32 bits first; 4242 becomes 4242 and 0. The
        // cast to unsigned comes before the shift, so no sign bits are drawn in.
        IntrusivePtr<MapItemRecord> record(
            new MapItemRecord(kind, state, cell, uint32_t(uint64_t(id)), uint32_t(uint64_t(id) >> 32)));
        record->team = team;
        record->radius = radius;
        return record;
    }
    // An own unit's record that also lights the whole level.
    static IntrusivePtr<MapItemRecord> OwnUnit(int64_t id, const Point16& cell)
    {
        return Record(4, id, cell, 0, kOwnTeam, 20.0f);
    }
    // Unit 1101 walks (2,2) -> (1,2) -> (1,3) -> (1,4) and has asked for
    // its first step.
    void StartWalk()
    {
        session->SetWayPoints(new WayPointManager({OwnACell(), Point16(1, 2), Point16(1, 3), Point16(1, 4)}, *session));
        session->GetWayPoints()->Step();
        // A failed ASSERT leaves only this helper, not the test that called it. The request 208 is
        // cleared afterwards, so that a later look at the sent ids finds just the next step.
        ASSERT_EQ(SentIds(), std::vector<int16_t>{208});
        sent.clear();
    }
    void HideTrap()
    {
        // Moves the trap object off the map, so that the next record with its real cell counts as
        // coming into sight.
        session->GetMapObjects()->Find(uint64_t(kTrapObject))->SetCell(Point16(-1, -1000), kOwnTeam,
                                                                       MapTrapPictures());
    }
    // The marks are told from the units' lights by their radius of exactly 0; a record that lights
    // the level has a larger one.
    size_t SeeThroughMarks() const
    {
        size_t count = 0;
        for (const ViewSource& source : level->GetViewSources())
            count += source.radius == 0.0f ? 1 : 0;
        return count;
    }
};

// Both units start off the level and arrive in one update, but the camera goes just to the first
// of them, on 2,2. The update also has to build the obstacle grid, in which the chest's cell is
// blocked.
TEST_F(MapItemsTest, FirstPlacingTheOwnUnitsMovesTheCameraOnce)
{
    Place(kOwnA, Point16(-1000, -1000));
    Place(kOwnB, Point16(-1000, -1000));
    session->OnMapItems({OwnUnit(kOwnA, OwnACell()), OwnUnit(kOwnB, OwnBCell())});
    EXPECT_EQ(session->Effects("scroll "), std::vector<std::string>{"scroll 2,2"});
    EXPECT_EQ(UnitOf(kOwnA)->GetCell(), OwnACell());
    EXPECT_EQ(UnitOf(kOwnB)->GetCell(), OwnBCell());
    EXPECT_GE(session->GetQueueHoldUntil(), GameNow() + CombatSession::MapItemsHoldTime);
    ASSERT_TRUE(session->GetObstacleGrid());
    EXPECT_NE(session->GetObstacleGrid()->At(ChestCell().x, ChestCell().y), 0);
}

TEST_F(MapItemsTest, WhatComesIntoSightStopsTheWalk)
{
    struct Case {
        const char* name;
        bool enemy;
        bool trap;
        bool chest;
        bool bag;
        std::vector<std::string> sounds;
        std::string highlight;
        bool walks;
    };
    const std::string enemySound = "sound /sound/lookedenemy.ogg";
    const std::string containerSound = "sound /sound/lookedcontainer.ogg";
    // There is one highlight however much comes into sight, and it marks the last newcomer: the
    // trap on 6,2 or the bag on 2,7 rather than the enemy on 8,8. A bag alone lets the walk go on;
    // an enemy, a trap beside him or a chest ends it. A trap sounds like an enemy.
    const Case cases[] = {
        {"an enemy and a trap", true, true, false, false, {enemySound, enemySound}, "6,2", false},
        {"an enemy", true, false, false, false, {enemySound}, "8,8", false},
        {"a bag", false, false, false, true, {containerSound}, "2,7", true},
        {"a chest", false, false, true, false, {containerSound}, "4,2", false},
        {"an enemy, then a bag", true, false, false, true, {enemySound, containerSound}, "2,7", false},
        {"nothing new", false, false, false, false, {}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has moved the unit to (1,2), so it goes back to the start of the path
        // before a new walk begins.
        Place(kOwnA, OwnACell());
        StartWalk();
        session->effects.clear();
        std::vector<IntrusivePtr<MapItemRecord>> records{OwnUnit(kOwnA, Point16(1, 2))};
        if (c.enemy) {
            // The enemy must be out of sight first; a unit already on the level would not be a
            // newcomer.
            Place(kEnemy, Point16(-1000, -1000));
            records.push_back(Record(4, kEnemy, EnemyCell(), 0, kEnemyTeam));
        }
        if (c.trap) {
            HideTrap();
            records.push_back(Record(3, kTrapObject, TrapCell(), 0, kEnemyTeam));
        }
        if (c.chest) {
            // The record below brings state 1, and it is this change from 0 that makes a container
            // count as newly seen.
            ChestItem()->SetState(0);
            records.push_back(Record(2, kChestId, ChestCell(), 1, 0));
        }
        if (c.bag) {
            BagItem()->SetState(0);
            records.push_back(Record(2, kBagId, BagCell(), 1, 0));
        }
        session->OnMapItems(records);
        EXPECT_EQ(session->Effects("sound "), c.sounds);
        const std::vector<std::string> highlights = session->Effects("place ");
        if (c.highlight.empty()) {
            EXPECT_TRUE(highlights.empty());
        } else {
            EXPECT_EQ(highlights, std::vector<std::string>{"place " + c.highlight +
                                                           " /object/effect/highlight.xml life 0 layer 5"});
        }
        // A stopped walk loses its way points and sends nothing, while a walk that goes on asks
        // for its next step within the same update.
        EXPECT_EQ(bool(session->GetWayPoints()), c.walks);
        EXPECT_EQ(SentIds(), c.walks ? std::vector<int16_t>{208} : std::vector<int16_t>{}) << "the next step";
        sent.clear();
    }
}

TEST_F(MapItemsTest, DoorsSoundUnlessSeenThroughAnOptic)
{
    struct Case {
        bool optic;
        int8_t state;
        std::vector<std::string> playlists;
    };
    // The states alternate between 1 and 0, so from the second case on each record really changes
    // the door.
    const Case cases[] = {
        {false, 1, {"playlist /sound/group_door_open.xml"}},
        {false, 0, {"playlist /sound/group_door_close.xml"}},
        {true, 1, {}},
        {true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.optic ? "through an optic, " : "") + "state " + std::to_string(c.state));
        session->effects.clear();
        // The flag counts for one update only: OnMapItems must have cleared it by the end, or
        // later doors would stay silent too.
        session->SetOpticViewChanged(c.optic);
        session->OnMapItems({OwnUnit(kOwnA, OwnACell()), Record(1, kDoorId, DoorCell(), c.state, 0)});
        EXPECT_EQ(session->Effects("playlist "), c.playlists);
        EXPECT_EQ(DoorItem()->GetState(), c.state) << "the door changes either way";
        EXPECT_FALSE(session->IsOpticViewChanged());
    }
}

// The fade depends on the body on the same cell: it ends 5000 ms after the removal, so 250 ms
// later 4750 ms are left. After 2000 ms, or when the last hit points of -5000 mark a unit that
// left the battle, the bag is there at once.
TEST_F(MapItemsTest, ABagDroppedWhereAUnitDiedFadesInAsTheBodyGoes)
{
    struct Case {
        const char* name;
        int64_t unitId;
        Point16 cell;
        int16_t lastHp;
        int64_t since;
        int64_t fade;
    };
    // Each case drops its bag on a cell of its own, with a body of its own.
    const Case cases[] = {
        {"died 250 ms ago", kAlly, Point16(5, 5), 0, 250, 4750},
        {"left the battle 250 ms ago", kEnemy, Point16(7, 5), -5000, 250, 0},
        {"died 2000 ms ago", kOwnB, Point16(9, 5), 0, 2000, 0},
    };
    const SampleMapObjects pictures;
    int64_t bagId = 7700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.unitId, c.cell);
        UnitOf(c.unitId)->GetState().hitPoints = c.lastHp;
        // Sets the removal time from which the age of the body is counted, so it has to run before
        // the clock moves on.
        session->RemoveDeadUnits();
        ASSERT_NE(UnitOf(c.unitId)->GetRemovalTime(), 0);
        Advance(c.since);
        // The id is new to the level, so a record of state 0 makes a bag. The ids run from 7701 to
        // 7703.
        session->OnMapItems({Record(2, ++bagId, c.cell, 0, 0)});
        IntrusivePtr<MapItem> bag = level->FindItemById(bagId);
        ASSERT_TRUE(bag);
        EXPECT_EQ(bag->GetPrototype()->GetName(), "bag");
        EXPECT_EQ(bag->GetCell(), c.cell);
        EXPECT_EQ(bag->GetState(), 0);
        ASSERT_FALSE(bag->GetElementNodes().empty());
        const IntrusivePtr<SceneNode>& picture = bag->GetElementNodes().front();
        if (c.fade == 0) {
            EXPECT_TRUE(picture->GetKeys().empty()) << "shown at once";
        } else {
            ASSERT_FALSE(picture->GetKeys().empty());
            // Measured from the node's present time, the last key gives the rest of the fade.
            EXPECT_EQ(picture->GetKeys().back()->GetTime() - picture->Now(), c.fade);
        }
    }
    // A container record whose id the level knows at another cell is ignored.
    const size_t items = level->GetItems().size();
    // The id is now 7703, whose bag lies on (9,5). The record names another cell and must neither
    // move that bag nor add a second one.
    session->OnMapItems({Record(2, bagId, Point16(10, 10), 0, 0)});
    EXPECT_EQ(level->GetItems().size(), items);
    EXPECT_EQ(level->FindItemById(bagId)->GetCell(), Point16(9, 5));
}

// An unknown container with state 0 would become a bag; with -1 there is nothing to remove, so it
// is logged. A door is not made from a record at all.
TEST_F(MapItemsTest, UnknownItemsAndDoorsAreLogged)
{
    LogCapture log;
    session->OnMapItems({Record(2, 4242, Point16(9, 1), -1, 0), Record(1, 4343, Point16(9, 2), 1, 0)});
    EXPECT_TRUE(log.Has(LogLevel::Warning, "MapItem not found. ID: 4242, type: 2"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "MapDynObj: Unknown Gate ID: 4343"));
    EXPECT_FALSE(level->FindItemById(4343)) << "no door appears";
    EXPECT_FALSE(level->FindItemById(4242)) << "a gone record drops no bag";
}

TEST_F(MapItemsTest, GoneItemsLeaveTheLevelWithTheirPictures)
{
    const int64_t droppedId = 7801;
    {
        // The sample folder is needed only while the bag is made, so the block ends here and the
        // map fixtures are back for the rest of the test.
        const SampleMapObjects pictures;
        IntrusivePtr<MapObjectProto> prototype = MapPrototypeRepository::Instance()->FindMapObjectProto("bag");
        IntrusivePtr<MapItem> dropped = new MapItem(Point16(9, 9), prototype);
        dropped->SetId(droppedId);
        dropped->SetState(1);
        level->AddItem(dropped);
    }
    // This pointer keeps the bag alive after the level has let go of it, so that its pictures can
    // still be counted.
    IntrusivePtr<MapItem> bag = level->FindItemById(droppedId);
    ASSERT_FALSE(bag->GetElementNodes().empty());
    session->OnMapItems({Record(2, droppedId, Point16(9, 9), -1, 0)});
    EXPECT_FALSE(level->FindItemById(droppedId));
    EXPECT_TRUE(bag->GetElementNodes().empty()) << "its pictures went too";

    // A trap's object leaves the battle only when destroyed where it is seen.
    // Unit 1101 stands where it sees the trap's cell.
    session->OnMapItems({OwnUnit(kOwnA, Point16(6, 4)), Record(3, kTrapObject, TrapCell(), -1, kEnemyTeam)});
    ASSERT_TRUE(session->GetMapObjects()->Find(uint64_t(kTrapObject)));
    EXPECT_LT(session->GetMapObjects()->Find(uint64_t(kTrapObject))->GetCell().x, 0) << "hidden off the map";
    // The cast turns 254 into -2. Where -1 only hid the object off the map, this state removes it.
    session->OnMapItems({Record(3, kTrapObject, TrapCell(), int8_t(254), kEnemyTeam)});
    EXPECT_FALSE(session->GetMapObjects()->Find(uint64_t(kTrapObject)));
}

// Each update must drop the marks of the one before; if they stayed, the loop would have gathered
// 40 of them by its end.
TEST_F(MapItemsTest, SeeThroughMarksAreThoseOfTheLastUpdate)
{
    session->OnMapItems({OwnUnit(kOwnA, OwnACell())});
    // The own unit's lights are counted once as a base, because they stay through the enemy's
    // updates.
    const size_t lights = level->GetViewSources().size() - SeeThroughMarks();
    for (int16_t step = 0; step < 40; ++step) {
        // The cell changes between x 8, 9 and 10, so an old mark left in place would differ from
        // the expected cell.
        const Point16 cell(int16_t(8 + step % 3), 9);
        session->OnMapItems({Record(4, kEnemy, cell, 0, kEnemyTeam)});
        ASSERT_EQ(SeeThroughMarks(), 1u) << "the enemy alone, step " << step;
        ASSERT_EQ(level->GetViewSources().size(), lights + 1);
        const ViewSource& mark = level->GetViewSources().back();
        EXPECT_EQ(mark.cell, cell);
        EXPECT_EQ(mark.value, 0);
    }
    // With the container hints on, closed containers are marked too.
    session->SetMarkersWanted(true);
    session->OnMapItems({Record(4, kEnemy, EnemyCell(), 0, kEnemyTeam)});
    EXPECT_EQ(SeeThroughMarks(), 3u) << "the enemy, the chest and the bag";
}

// A label is given once per newcomer. It stays with the unit's map node, so an enemy who returns
// is announced by sound again but gets no second label.
TEST_F(MapItemsTest, NewcomersGetOneHintLabel)
{
    session->SetMarkersWanted(true);
    Place(kEnemy, Point16(-1000, -1000));
    ChestItem()->SetState(0);
    session->OnMapItems({Record(4, kEnemy, EnemyCell(), 0, kEnemyTeam), Record(2, kChestId, ChestCell(), 1, 0)});
    EXPECT_EQ(session->Effects("hintlabel "),
              (std::vector<std::string>{"hintlabel 8,8 " + Text("gamehint.enemyunit") + " over figure",
                                        "hintlabel 4,2 " + Text("gamehint.container")}));
    EXPECT_EQ(session->GetEnemyMarkerCount(), 1u);
    EXPECT_EQ(session->GetItemMarkerCount(), 1u);
    EXPECT_TRUE(UnitOf(kEnemy)->GetMapNode()->GetHintLabel());

    // Seen again after going out of sight: the label it has stays the one.
    session->effects.clear();
    Place(kEnemy, Point16(-1, -1));
    session->OnMapItems({Record(4, kEnemy, EnemyCell(), 0, kEnemyTeam)});
    EXPECT_EQ(session->Effects("sound "), std::vector<std::string>{"sound /sound/lookedenemy.ogg"});
    EXPECT_TRUE(session->Effects("hintlabel ").empty());
    EXPECT_EQ(session->GetEnemyMarkerCount(), 1u);
}

} // namespace
