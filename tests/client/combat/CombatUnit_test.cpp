/*
 * Checks the rules CombatUnit applies to its own numbers and how it is filled from a server
 * record. The first tests set state and stats directly and run tables of cases through action
 * points, costs, rounding, hit points, load and equipment. The read tests write a record with the
 * peer classes, hand the bytes to Read and compare the fields, also for records cut short. The
 * last test joins both sides: it reads the demo battle's units and compares the hit points and
 * damage ranges of the server with those the client works out.
 */
#include "client/combat/CombatUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/items/SkillPreset.h"
#include "client/items/StuffRepository.h"
#include "core/util/file/MemoryFile.h"
#include "client/items/ItemFixtures.h"
#include "peer/PeerCombatCommands.h"
#include "peer/PeerDemoBattle.h"
#include "peer/PeerDemoRules.h"
#include "peer/PeerItemRecords.h"
#include "support/LogCapture.h"

namespace {

// A unit with both pools and its maxima as given.
IntrusivePtr<CombatUnit> UnitWithPoints(int8_t move, int8_t common, float maxMove = 0.0f, float maxCommon = 0.0f)
{
    // The maxima default to 0, which suits the spending tests: they look only at what is left in
    // the pools.
    IntrusivePtr<CombatUnit> unit = new CombatUnit();
    unit->GetState().movePoints = move;
    unit->GetState().commonPoints = common;
    unit->GetStats().features[FeatureApMove] = maxMove;
    unit->GetStats().features[FeatureApCommon] = maxCommon;
    return unit;
}

} // namespace

TEST(CombatUnitPoints, SpendingTakesMovePointsFirstOnlyWhenAsked)
{
    struct Case {
        int8_t move;
        int8_t common;
        int16_t cost;
        bool moveFirst;
        int8_t moveLeft;
        int8_t commonLeft;
    };
    // With move points first, a cost of 3 against 2 and 5 takes both move points and 1 common
    // point, leaving 0 and 4. Without it the common pool pays alone, 5 - 3 = 2, and the move
    // points stay even when the common pool runs dry.
    const Case cases[] = {
        {2, 5, 3, true, 0, 4},
        {2, 5, 3, false, 2, 2},
        {2, 5, 1, true, 1, 5},
        // More than both pools empties them without going below 0.
        {2, 5, 20, true, 0, 0},
        {2, 5, 20, false, 2, 0},
        {0, 0, 1, true, 0, 0},
        // A negative cost never adds points.
        {2, 5, -3, true, 2, 5},
        {2, 5, -3, false, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.move) << "/" << int(c.common) << " cost " << c.cost << " move first "
                                        << c.moveFirst);
        IntrusivePtr<CombatUnit> unit = UnitWithPoints(c.move, c.common);
        // The amount paid is not checked against the pools by the caller: a cost of 20 against 7
        // points is a valid call that simply leaves nothing.
        unit->SpendActionPoints(c.cost, c.moveFirst);
        EXPECT_EQ(unit->GetActionPoints(CombatUnit::PointsMove), c.moveLeft);
        EXPECT_EQ(unit->GetActionPoints(CombatUnit::PointsCommon), c.commonLeft);
    }
}

TEST(CombatUnitPoints, PointKindsCountThePoolsAndWhatTheTurnUsed)
{
    struct Case {
        int8_t move;
        int8_t common;
        float maxMove;
        float maxCommon;
        int32_t kind;
        int32_t points;
    };
    // Used points are the two rounded maxima less what both pools still hold. For maxima 3.5 and
    // 4.49 with 1 and 2 points left that is 4 + 4 - 3 = 5. Each maximum is rounded by itself
    // before the sum. A kind outside the four known ones, such as 4 or -1, gives 0.
    const Case cases[] = {
        {3, 5, 3.0f, 5.0f, CombatUnit::PointsCommon, 5},
        {3, 5, 3.0f, 5.0f, CombatUnit::PointsMove, 3},
        {3, 5, 3.0f, 5.0f, CombatUnit::PointsLeft, 8},
        // Full pools at the start of a turn: nothing used yet.
        {3, 5, 3.0f, 5.0f, CombatUnit::PointsUsed, 0},
        // The maxima round half up: 3.5 is 4, 4.49 is 4.
        {1, 2, 3.5f, 4.49f, CombatUnit::PointsUsed, 5},
        {3, 5, 3.0f, 5.0f, 4, 0},
        {3, 5, 3.0f, 5.0f, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " maxima " << c.maxMove << "/" << c.maxCommon);
        EXPECT_EQ(UnitWithPoints(c.move, c.common, c.maxMove, c.maxCommon)->GetActionPoints(c.kind), c.points);
    }
}

TEST(CombatUnitPoints, ActionCostsComeFromTheTableAndTheSwitchEffect)
{
    LogCapture log;
    struct Case {
        int32_t action;
        int8_t switchEffect;
        int16_t cost;
        bool warned;
    };
    // The switch effect is added to the base cost of 1 for switching weapons alone: 1 + 2 = 3 and
    // 1 - 1 = 0, while 1 - 2 = -1 is raised to 0. A step still costs 1 with an effect of 5.
    const Case cases[] = {
        {CombatUnit::ActionStep, 5, 1, false},
        {CombatUnit::ActionCellObject, 0, 1, false},
        {CombatUnit::ActionSpare, 0, 1, false},
        {CombatUnit::ActionExchange, 0, 1, false},
        {CombatUnit::ActionExchangePreview, 0, 2, false},
        {CombatUnit::ActionSortInventory, 0, 2, false},
        {CombatUnit::ActionSwitchWeapon, 0, 1, false},
        {CombatUnit::ActionSwitchWeapon, 2, 3, false},
        {CombatUnit::ActionSwitchWeapon, -1, 0, false},
        // Never a negative cost that would add points.
        {CombatUnit::ActionSwitchWeapon, -2, 0, false},
        {CombatUnit::ActionSwitchWeapon, -128, 0, false},
        // Outside the table: refused, never read past it.
        {7, 0, 0, true},
        {-1, 0, 0, true},
        {1000000, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " effect " << int(c.switchEffect));
        // One capture serves all cases, so a warning from the case before would otherwise count
        // for this one.
        log.Clear();
        IntrusivePtr<CombatUnit> unit = new CombatUnit();
        unit->GetStats().effects[EffectSwitchWeaponAp] = c.switchEffect;
        EXPECT_EQ(unit->GetActionCost(c.action), c.cost);
        // Compared with the flag in both directions: a known action must not log this warning, and
        // an unknown one must name its number.
        EXPECT_EQ(log.Has(LogLevel::Warning, "No cost for action " + std::to_string(c.action)), c.warned);
    }
}

TEST(CombatUnitPoints, MaximaAreRoundedHalfUpAndClampedTo16Bits)
{
    struct Case {
        float value;
        int16_t rounded;
    };
    // Halves go up, not away from zero: -0.5 becomes 0, and -1.6 becomes -2 as the nearest whole
    // number. The value has to be clamped before it is narrowed, because converting a float
    // outside the range of the target integer type is undefined in C++. A value that is not a
    // number fails every ordered comparison, so it needs a result of its own, which is 0.
    const Case cases[] = {
        {99.6f, 100},
        {99.5f, 100},
        {99.49f, 99},
        {-0.5f, 0},
        {-1.6f, -2},
        {32767.4f, 32767},
        {40000.0f, 32767},
        {1e30f, 32767},
        {-1e30f, -32768},
        {std::numeric_limits<float>::infinity(), 32767},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        IntrusivePtr<CombatUnit> unit = new CombatUnit();
        unit->GetStats().features[FeatureHp] = c.value;
        EXPECT_EQ(unit->GetRoundedFeature(FeatureHp), c.rounded);
    }
}

TEST(CombatUnitHitPoints, ChangesClampBelowAndAtTheRoundedMaximum)
{
    struct Case {
        int16_t hitPoints;
        float maxHp;
        int16_t change;
        int16_t result;
    };
    // The sum is held between -10000 and the rounded maximum: 50 - 20000 stops at -10000, and 50 +
    // 1000 stops at 100, since 99.6 rounds up. In 16 bits 32000 + 32000 would come out as -1536,
    // and -10000 - 32768 as 22768, turning a heal into a loss and a loss into a heal.
    const Case cases[] = {
        {50, 100.0f, -20000, -10000},
        {50, 99.6f, 1000, 100},
        {50, 100.0f, -10, 40},
        {50, 100.0f, 0, 50},
        // Above the maximum already: a change of 0 clamps.
        {150, 100.0f, 0, 100},
        {-10000, 100.0f, -1, -10000},
        // Summed in 32 bits: the 16-bit sums would wrap.
        {32000, 40000.0f, 32000, 32767},
        {-10000, 100.0f, -32768, -10000},
        {-9000, 100.0f, 32767, 100},
        // Without a maximum (stats that give no hit points) nothing caps the
        // server's value, which a cap of 0 would turn into a death.
        {5, 0.0f, 3, 8},
        {5, 0.0f, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hitPoints << " of " << c.maxHp << " by " << c.change);
        IntrusivePtr<CombatUnit> unit = new CombatUnit();
        unit->GetState().hitPoints = c.hitPoints;
        unit->GetStats().features[FeatureHp] = c.maxHp;
        // Even a change of 0 goes through the clamp, so the call can alter hit points that were
        // above the maximum.
        unit->ChangeHp(c.change);
        EXPECT_EQ(unit->GetState().hitPoints, c.result);
    }
}

TEST(CombatUnitLoad, OverloadNeedsAContainerHeavierThanTheRoundedLimit)
{
    // Not used by name: it is created for its effect and stays alive until the test ends, while
    // Holding makes items from prototype numbers.
    ItemPrototypes prototypes;
    // Armour 100 weighs 4.
    const int32_t weight = Holding({100})->GetTotalWeight();
    // A weight of 0 would make the limits around it meaningless, so the test stops here if the
    // fixture gives none.
    ASSERT_GT(weight, 0);
    struct Case {
        bool container;
        float limit;
        bool overloaded;
    };
    // The limit is rounded before the comparison, and only a greater weight overloads. With a
    // weight of 4, a limit of 3.5 rounds to 4 and still carries it, while 3.4 rounds to 3 and does
    // not. A limit of 0 overloads a unit with a container, but a unit without one is never
    // overloaded.
    const Case cases[] = {
        {false, 0.0f, false},
        {true, float(weight), false},
        {true, float(weight) - 0.5f, false},
        {true, float(weight) - 0.6f, true},
        {true, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit);
        IntrusivePtr<CombatUnit> unit = new CombatUnit();
        unit->GetStats().features[FeatureMaxStuffWeight] = c.limit;
        if (c.container)
            unit->SetContainer(Holding({100}));
        EXPECT_EQ(unit->IsOverloaded(), c.overloaded);
    }
}

TEST(CombatUnitStuff, EquippedWeaponsComeFromTheContainerOrAreBareHands)
{
    ItemPrototypes prototypes;
    // Items 1 to 6: armour 100, weapon 200, upgrades 701 (a sword carrying
    // weapon 204), 705 (a sword carrying none), 706 (a silencer carrying 100)
    // and 700.
    const IntrusivePtr<GameContainer> container = Holding({100, 200, 701, 705, 706, 700});
    struct Case {
        int32_t slot;
        uint64_t equippedId;
        bool withContainer;
        int32_t prototype; // -1: none
        bool sameItem;
    };
    // Slots 1 and 2 hold weapons. A weapon in the container is returned as that very item, and an
    // upgrade that carries a weapon gives the carried one, as 701 gives 204. Anything else in
    // those slots ends in bare hands: armour, an upgrade without a weapon, an empty slot or an
    // unknown id. Other slots give nothing, and neither does a unit that has no container.
    const Case cases[] = {
        {1, 2, true, 200, true},
        {2, 2, true, 200, true},
        {1, 3, true, 204, false},
        {1, 4, true, CombatUnit::kBareHandsPrototype, false},
        {1, 5, true, CombatUnit::kBareHandsPrototype, false},
        {2, 1, true, CombatUnit::kBareHandsPrototype, false},
        // An empty slot, or an id the container lacks.
        {1, 0, true, CombatUnit::kBareHandsPrototype, false},
        {2, 99, true, CombatUnit::kBareHandsPrototype, false},
        {0, 2, true, -1, false},
        {3, 2, true, -1, false},
        {-1, 2, true, -1, false},
        {1, 2, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " holding " << c.equippedId);
        // A new unit and record for each case, so no equipment carries over from one slot to the
        // next.
        IntrusivePtr<CombatUnit> unit = new CombatUnit();
        IntrusivePtr<Unit> record = new Unit(1, 1);
        record->SetEquippedStuffId(c.slot, c.equippedId);
        unit->SetUnit(record);
        if (c.withContainer)
            unit->SetContainer(container);
        IntrusivePtr<StuffItem> item = unit->GetEquippedStuff(c.slot);
        // Here no item is the right answer, so the case ends before the checks that would read
        // through the pointer.
        if (c.prototype < 0) {
            EXPECT_FALSE(item);
            continue;
        }
        // Stops the test on a null item, which the next lines would otherwise dereference.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->GetPrototypeId(), c.prototype);
        // This compares pointers, not contents: bare hands and a carried weapon are objects of
        // their own, not entries of the container under the equipped id.
        EXPECT_EQ(item == container->FindStuff(int64_t(c.equippedId)), c.sameItem);
    }
}

TEST(CombatUnitStuff, TheFirstSlotIsTheArmourInTheContainer)
{
    ItemPrototypes prototypes;
    const IntrusivePtr<GameContainer> container = Holding({100, 200});
    IntrusivePtr<CombatUnit> unit = new CombatUnit();
    // The accessor has to cope with a unit that has neither record nor container; the steps below
    // add one at a time and expect null until both are there.
    EXPECT_FALSE(unit->GetFirstSlotStuff()) << "no container, no record";
    IntrusivePtr<Unit> record = new Unit(1, 1);
    record->SetEquippedStuffId(0, 1);
    unit->SetUnit(record);
    EXPECT_FALSE(unit->GetFirstSlotStuff()) << "no container";
    unit->SetContainer(container);
    EXPECT_EQ(unit->GetFirstSlotStuff(), container->FindStuff(1));
    // The unit shares this record through the pointer, so a change made after SetUnit shows in the
    // next look-up.
    record->SetEquippedStuffId(0, 7);
    EXPECT_FALSE(unit->GetFirstSlotStuff()) << "an id the container lacks";
}

namespace {

// Unit perk 1 of the unit fixtures gives hp 10.
class CombatUnitReadTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The repository is a shared instance, so TearDown has to set the normal folder again or
        // later tests would read these fixtures.
        StuffRepository::Instance()->SetFolder("tests/client/fixtures/units");
    }
    void TearDown() override
    {
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
    }

    PeerBytes Record(uint16_t level) const
    {
        PeerWriter writer;
        // The order is fixed by what Read expects: level, clan id, state, team, then the unit
        // record. The clan id is 7 and the team 2, the numbers the first read test looks for.
        writer.Int(level).Int(uint16_t(7));
        state.Write(writer);
        writer.Int(uint8_t(2));
        unit.Write(writer);
        return writer.Get();
    }

    PeerUnitState state;
    PeerUnit unit;
    LogCapture log;
};

} // namespace

TEST_F(CombatUnitReadTest, ARecordFillsTheUnitAndItsStatsForTheLevel)
{
    // Each field gets a value of its own, so two fields read in the wrong order cannot pass
    // unnoticed.
    state.hitPoints = 33;
    state.value = -5;
    state.movePoints = 3;
    state.commonPoints = 4;
    state.shock = 0.25f;
    state.poison = 6;
    state.blindness = 0.5f;
    unit.ownerId = 11;
    unit.unitId = 12;
    unit.stats.perks = {1};
    IntrusivePtr<CombatUnit> combat = new CombatUnit();
    ASSERT_TRUE(combat->Read(*PayloadOf(Record(5))));
    EXPECT_EQ(combat->GetLevel(), 5);
    EXPECT_EQ(combat->GetClanId(), 7);
    EXPECT_EQ(combat->GetTeam(), 2);
    EXPECT_EQ(combat->GetState().hitPoints, 33);
    EXPECT_EQ(combat->GetState().value, -5);
    EXPECT_EQ(combat->GetActionPoints(CombatUnit::PointsMove), 3);
    EXPECT_EQ(combat->GetActionPoints(CombatUnit::PointsCommon), 4);
    EXPECT_FLOAT_EQ(combat->GetState().shock, 0.25f);
    EXPECT_EQ(combat->GetState().poison, 6);
    EXPECT_FLOAT_EQ(combat->GetState().blindness, 0.5f);
    EXPECT_EQ(combat->GetOwnerId(), 11u);
    EXPECT_EQ(combat->GetUnitId(), 12u);
    // The expected hit points are the perk's 10 plus the sum for level 5. That sum is asked from
    // the preset, so the test holds when the level tables change.
    const int32_t levelHp = SkillPreset::Instance()->SumLevelValues(5, true).hp;
    EXPECT_FLOAT_EQ(combat->GetStats().features[FeatureHp], 10.0f + float(levelHp));
    // The defaults the record leaves alone.
    EXPECT_EQ(combat->GetRelation(), 2);
    EXPECT_TRUE(combat->IsMale());
    EXPECT_EQ(combat->GetCell().x, -1);
    EXPECT_EQ(combat->GetCell().y, -1);
    EXPECT_EQ(combat->GetRemovalTime(), 0);
}

TEST_F(CombatUnitReadTest, ARecordCutShortIsDroppedWholeAndLoggedOnce)
{
    unit.unitId = 12;
    const PeerBytes whole = Record(5);
    IntrusivePtr<CombatUnit> combat = new CombatUnit();
    // A good record at level 3 comes first, so that a failed read of the level 5 record can be
    // seen to have left the unit as it was.
    ASSERT_TRUE(combat->Read(*PayloadOf(Record(3))));
    const uint64_t unitId = combat->GetUnitId();
    // Every length short of the whole is tried, from an empty record to one that lacks only its
    // last byte, so the cut falls inside each field once.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        log.Clear();
        const PeerBytes cut(whole.begin(), whole.begin() + long(length));
        EXPECT_FALSE(combat->Read(*PayloadOf(cut)));
        EXPECT_EQ(combat->GetLevel(), 3);
        EXPECT_EQ(combat->GetUnitId(), unitId);
        // Exactly one warning: a failure must not go unreported, nor be logged again for each
        // field after the cut.
        EXPECT_EQ(log.CountFrom(LogLevel::Warning), 1u);
    }
    // The same unit still accepts a complete record after all those failures.
    EXPECT_TRUE(combat->Read(*PayloadOf(whole)));
    EXPECT_EQ(combat->GetLevel(), 5);
}

// The demo server's battle as the client reads it: every unit starts at
// the hit points its stats give, and the server's damage over a distance is
// the range the client previews for the sample rifle, grenade and fists.
TEST(CombatUnitDemoBattle, TheDemoServersHitPointsAndDamageAreTheClientsOwn)
{
    const PeerGameStart start = DemoBattleStart(DemoBattleCheckWord);
    // Without units the loop below would check nothing and the test would pass.
    ASSERT_FALSE(start.units.empty());
    for (const PeerCombatUnit& record : start.units) {
        SCOPED_TRACE(record.unit.unitId);
        IntrusivePtr<CombatUnit> unit = new CombatUnit();
        // The unit is filled from the written bytes, not from the struct, so the writing and
        // reading of a record are tested along with the numbers.
        PeerWriter writer;
        record.Write(writer);
        ASSERT_TRUE(unit->Read(*PayloadOf(writer.Get())));
        // The client works out this maximum from the record's stats, while the server sent its hit
        // points as a number; a difference would start a unit hurt or above its maximum.
        EXPECT_EQ(unit->GetRoundedFeature(FeatureHp), record.state.hitPoints);
        for (const uint16_t weaponId : {DemoFightRifleId, DemoFightGrenadeId, DemoFightFistsId}) {
            IntrusivePtr<StuffItem> weapon = new ItemHintSource();
            weapon->SetPrototype(weaponId);
            // The loop goes one past the weapon's reach, so it also covers distances where neither
            // side should give a range. Steps of 0.5 are exact in binary, so the distance gathers
            // no rounding error on the way.
            for (float distance = 0.0f; distance <= DemoFightReach(weaponId) + 1.0f; distance += 0.5f) {
                SCOPED_TRACE(testing::Message() << weaponId << " at " << distance);
                int16_t minimum = 0;
                int16_t maximum = 0;
                // The unit's own stats go into the preview, so the comparison is made anew for
                // each unit of the battle.
                const bool previewed = weapon->GetDamageAt(distance, -1.0f, minimum, maximum, &unit->GetStats());
                const std::optional<PeerDamageRange> dealt = DemoFightDamageAt(weaponId, distance);
                // Both sides must first agree on whether the weapon does damage at this distance
                // at all; the two limits are compared only when it does.
                ASSERT_EQ(dealt.has_value(), previewed);
                if (dealt) {
                    EXPECT_EQ(dealt->minimum, minimum);
                    EXPECT_EQ(dealt->maximum, maximum);
                }
            }
        }
    }
}
