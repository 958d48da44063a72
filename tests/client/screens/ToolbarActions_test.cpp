/*
 * Checks the row of toolbar buttons built for a unit in battle: which actions are offered, in what
 * order, and with what cost, count, label, icon and enabled state. The main fixture holds one
 * inventory, one stat block and one unit; a test fills these, and each call to Actions() builds a
 * new row from their current state. Smaller tests cover the hotkeys, the labels, the search for a
 * team mate and the inventory hint without building a row. The last two fixtures swap in other
 * item data and other texts, to test the limit on buttons and texts with stray format conversions.
 */
#include "client/screens/battle/ToolbarActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/combat/ClickRules.h"
#include "client/combat/CombatUnit.h"
#include "client/items/ItemFixtures.h"
#include "client/units/Unit.h"
#include "gui/KeyCodes.h"
#include "support/LogCapture.h"

namespace {

// Prototypes of the item fixtures.
const uint16_t kPistol = 200;
const uint16_t kGrenade = 202;
const uint16_t kKnife = 204;
const uint16_t kLauncher = 210;
const uint16_t kMedkit = 300;
const uint16_t kTrap = 500;
const uint16_t kOptic = 600;
// An upgrade has its own prototype, apart from the item it yields: in the tests below
// kSwordUpgrade leads to kKnife and kLauncherUpgrade to kLauncher.
const uint16_t kSwordUpgrade = 701;
const uint16_t kLauncherUpgrade = 702;
const uint16_t kOpticUpgrade = 704;

// State lasts through a whole test, so loops over cases must clear the inventory or overwrite the
// inputs they vary. A case would otherwise see what the one before it left.
class ToolbarActionsTest : public ItemTextTest {
protected:
    // Puts a new item into the inventory under an id of its own. A negative count keeps whatever
    // MakeItem set, while 0 is a real count and is written, which is how a test gets an empty
    // stack.
    IntrusivePtr<StuffItem> Carry(uint16_t prototype, int16_t count = -1)
    {
        IntrusivePtr<StuffItem> item = MakeItem(prototype, ++lastId);
        if (count >= 0)
            item->SetCount(count);
        inventory->AddStuff(item, -1);
        return item;
    }

    // Connects the unit to the fixture's inventory and stats, then builds the row. Weapons, points
    // and effects must be set before the call, as a row already returned is not updated.
    std::vector<ToolbarAction> Actions()
    {
        unit.inventory = inventory.Get();
        unit.stats = &stats;
        return BuildToolbarActions(unit);
    }

    // Reduces a row to its prototypes, so that content and order are compared at once. The suicide
    // has no item behind it and appears as 0.
    static std::vector<uint16_t> Prototypes(const std::vector<ToolbarAction>& actions)
    {
        std::vector<uint16_t> ids;
        for (const ToolbarAction& action : actions)
            ids.push_back(action.record.prototypeId);
        return ids;
    }

    // Raised before use, so the first id is 1. Clearing the inventory does not reset it, and later
    // cases go on with new ids.
    int64_t lastId = 0;
    IntrusivePtr<GameContainer> inventory{new GameContainer(1, 60)};
    StatBlock stats;
    ToolbarUnit unit;
};

TEST_F(ToolbarActionsTest, NoFirstWeaponEmptiesTheRowEvenWithMedikits)
{
    Carry(kMedkit, 2);
    Carry(kOptic);
    stats.effects[EffectGrenadeAutouse] = 1;
    unit.commonPoints = 10;
    EXPECT_TRUE(Actions().empty());
    // Only the weapon changes between the two calls, so it alone opens the row. The optic then
    // comes before the medikit although it was added after it: the row does not follow the
    // inventory's order.
    const IntrusivePtr<StuffItem> knife = MakeItem(kKnife);
    unit.firstWeapon = knife.Get();
    EXPECT_EQ(Prototypes(Actions()), (std::vector<uint16_t>{kOptic, kMedkit}));
}

// The knife brings no button of its own, so the row holds the medikit or nothing. Stacks of 2 and
// 3 give one button with count 5, while a lone stack of 0 gives no button at all.
TEST_F(ToolbarActionsTest, MedikitStacksMergeIntoOneCountAndASingleOneHasNoLabel)
{
    const IntrusivePtr<StuffItem> knife = MakeItem(kKnife);
    unit.firstWeapon = knife.Get();
    unit.commonPoints = 10;
    struct Case {
        std::vector<int16_t> stacks;
        int32_t count;
        const char* label;
    } cases[] = {{{2, 3}, 5, "5"}, {{1}, 1, ""}, {{4}, 4, "4"}, {{0}, -1, nullptr}};
    for (const Case& c : cases) {
        // Without this the stacks would add up over the cases: the second would count 2 + 3 + 1 =
        // 6 instead of 1.
        inventory->Clear();
        for (int16_t stack : c.stacks)
            Carry(kMedkit, stack);
        const std::vector<ToolbarAction> actions = Actions();
        if (c.label == nullptr) {
            EXPECT_TRUE(actions.empty()) << "an empty stack offers nothing";
            continue;
        }
        ASSERT_EQ(actions.size(), 1u) << c.count;
        EXPECT_EQ(actions[0].record.prototypeId, kMedkit);
        // An item's record has -1 here, where a special action's record holds its index.
        EXPECT_EQ(actions[0].record.value, -1);
        EXPECT_EQ(actions[0].count, c.count);
        EXPECT_EQ(ToolbarCountLabel(actions[0].count), c.label);
        // The merged button points to the item in the inventory itself, not to a copy.
        EXPECT_EQ(actions[0].item, inventory->GetStuffAt(0)) << "the first item of the prototype";
    }
}

// The launcher counts the items of its ammunition, not the rounds in them.
TEST_F(ToolbarActionsTest, ALauncherWithoutAmmunitionShowsNoCountAndIsDisabled)
{
    // Stacks of 1, 1 and 4 hold six rounds but are three items, so the count is 3. Counts 0 and 1
    // both give an empty label, and only the enabled flag tells them apart. The 20 points are
    // enough for the launcher, which leaves the ammunition to decide.
    const IntrusivePtr<StuffItem> pistol = MakeItem(kPistol);
    pistol->SetOwnUpgradeId(2, kLauncherUpgrade);
    unit.firstWeapon = pistol.Get();
    unit.commonPoints = 20;
    struct Case {
        std::vector<int16_t> grenades;
        int32_t count;
        bool enabled;
    } cases[] = {{{}, 0, false}, {{2}, 1, true}, {{2, 3}, 2, true}, {{1, 1, 4}, 3, true}};
    for (const Case& c : cases) {
        inventory->Clear();
        for (int16_t stack : c.grenades)
            Carry(kGrenade, stack);
        const std::vector<ToolbarAction> actions = Actions();
        ASSERT_FALSE(actions.empty());
        // The launcher comes first because the suicide's effect is not set in this test.
        const ToolbarAction& launcher = actions[0];
        EXPECT_EQ(launcher.record.prototypeId, kLauncherUpgrade) << "the slot's, which the battle matches";
        EXPECT_EQ(launcher.item->GetPrototypeId(), kLauncher) << "the weapon the upgrade makes of the pistol";
        EXPECT_TRUE(launcher.upgrade);
        EXPECT_EQ(launcher.icon, "/object/status/upgrade_gui_icon_subgrenade.xml");
        EXPECT_EQ(launcher.count, c.count);
        EXPECT_EQ(ToolbarCountLabel(launcher.count), c.count > 1 ? std::to_string(c.count) : "");
        EXPECT_EQ(launcher.enabled, c.enabled) << c.count;
    }
}

// The grenade may be in either hand. Without the effect, or with knives in both hands, the button
// is missing even at 5 points; with too few points it stays in the row but is disabled.
TEST_F(ToolbarActionsTest, TheSuicideNeedsAGrenadeInHandItsEffectAndOnePoint)
{
    const IntrusivePtr<StuffItem> grenade = MakeItem(kGrenade);
    const IntrusivePtr<StuffItem> knife = MakeItem(kKnife);
    struct Case {
        const StuffItem* first;
        const StuffItem* second;
        int8_t effect;
        int32_t points;
        bool offered;
        bool enabled;
    } cases[] = {
        {grenade.Get(), nullptr, 1, 1, true, true},  {knife.Get(), grenade.Get(), 1, 1, true, true},
        {grenade.Get(), nullptr, 1, 0, true, false}, {grenade.Get(), nullptr, 0, 5, false, false},
        {knife.Get(), knife.Get(), 1, 5, false, false},
    };
    for (const Case& c : cases) {
        unit.firstWeapon = c.first;
        unit.secondWeapon = c.second;
        unit.commonPoints = c.points;
        stats.effects[EffectGrenadeAutouse] = c.effect;
        const std::vector<ToolbarAction> actions = Actions();
        // The suicide takes the first place whenever it is offered. The row may be empty when it
        // is not, so the emptiness test has to come first.
        const bool offered = !actions.empty() && actions[0].record.value == kKamikazeAction;
        ASSERT_EQ(offered, c.offered) << c.points << " " << int(c.effect);
        if (!offered)
            continue;
        EXPECT_EQ(actions[0].record.prototypeId, 0);
        EXPECT_EQ(actions[0].enabled, c.enabled) << c.points;
        EXPECT_EQ(ToolbarCostLabel(actions[0].cost), "#{ap} 1");
        EXPECT_EQ(actions[0].icon, "/object/status/kamikaze.xml");
        EXPECT_EQ(actions[0].hint, "kamikaze;aprequire(1)");
    }
}

// Index 0 costs 1 point. Indexes 1, -1 and 1000000 have no cost, and 10 points do not enable them,
// so a cost of 0 here does not mean free.
TEST_F(ToolbarActionsTest, SpecialActionsBeyondTheCostTableStayDisabledWithoutACost)
{
    struct Case {
        int32_t index;
        int32_t points;
        bool enabled;
        int32_t cost;
    } cases[] = {{0, 1, true, 1}, {0, 0, false, 1}, {1, 10, false, 0}, {-1, 10, false, 0}, {1000000, 10, false, 0}};
    for (const Case& c : cases) {
        const ToolbarAction action = SpecialAction(c.index, c.points);
        EXPECT_EQ(action.record.value, c.index);
        EXPECT_EQ(action.enabled, c.enabled) << c.index;
        EXPECT_EQ(action.cost, c.cost) << c.index;
        EXPECT_EQ(ToolbarCostLabel(action.cost).empty(), c.cost == 0) << c.index;
        EXPECT_EQ(action.hint.find("aprequire") != std::string::npos, c.cost != 0) << c.index;
        ToolbarActionRecord record;
        // Only the index is set, so the cost under the pointer must come from it alone and agree
        // with the button's cost.
        record.value = c.index;
        EXPECT_EQ(ToolbarActionCost(record, &stats, nullptr), c.cost) << c.index;
    }
    EXPECT_EQ(SpecialActionCost(0), 1);
    // The lookup itself answers -1 for an index without a cost, while the action and the pointer
    // turn that into 0, which shows as an empty label.
    EXPECT_EQ(SpecialActionCost(1), -1);
}

// A prototype in the record is enough to find the cost: no carried item and no weapon is passed.
// The expected value comes from a newly made item under the same stats.
TEST_F(ToolbarActionsTest, ThePointerCostIsTheItemsUseCostOrNothing)
{
    ToolbarActionRecord record;
    EXPECT_EQ(ToolbarActionCost(record, &stats, nullptr), 0) << "an empty record";
    record.prototypeId = kMedkit;
    EXPECT_EQ(ToolbarActionCost(record, &stats, nullptr), MakeItem(kMedkit)->GetUseCost(&stats));
    // Keeps the comparison above from passing merely because both sides are 0.
    EXPECT_NE(ToolbarActionCost(record, &stats, nullptr), 0);
    record.prototypeId = kTrap;
    EXPECT_EQ(ToolbarActionCost(record, &stats, nullptr), MakeItem(kTrap)->GetUseCost(&stats));
}

// The expected order is suicide, the three upgrades, carried optic, grenade, trap, medikit. The
// items are added in another order, so the row cannot simply follow the inventory.
TEST_F(ToolbarActionsTest, ButtonsComeInTheirOrderWithTheirIcons)
{
    const IntrusivePtr<StuffItem> pistol = MakeItem(kPistol);
    pistol->SetOwnUpgradeId(3, kSwordUpgrade);
    pistol->SetOwnUpgradeId(2, kLauncherUpgrade);
    pistol->SetOwnUpgradeId(1, kOpticUpgrade);
    const IntrusivePtr<StuffItem> grenade = MakeItem(kGrenade);
    unit.firstWeapon = pistol.Get();
    unit.secondWeapon = grenade.Get();
    unit.commonPoints = 30;
    Carry(kMedkit, 1);
    Carry(kTrap);
    Carry(kGrenade, 2);
    Carry(kGrenade, 1);
    Carry(kOptic);
    stats.effects[EffectGrenadeAutouse] = 1;
    // The effect decides only whether carried grenades get a button. The launcher counts two
    // grenade items on both passes, and the grenade in the second hand is not among them.
    for (int8_t grenadesInHand : {0, 1}) {
        stats.effects[EffectGrenadeInventory] = grenadesInHand;
        const std::vector<ToolbarAction> actions = Actions();
        std::vector<uint16_t> expected = {0, kSwordUpgrade, kLauncherUpgrade, kOpticUpgrade, kOptic, kTrap, kMedkit};
        // The grenade goes between the carried optic at index 4 and the trap. Indexes 0 to 4 stay
        // as they are, so the checks below hold on both passes.
        if (grenadesInHand)
            expected.insert(expected.begin() + 5, kGrenade);
        EXPECT_EQ(Prototypes(actions), expected) << int(grenadesInHand);
        ASSERT_GE(actions.size(), 5u);
        EXPECT_EQ(actions[1].icon, "/object/status/upgrade_gui_icon_subsword.xml");
        EXPECT_EQ(actions[1].item->GetPrototypeId(), kKnife) << "the blade the upgrade carries";
        EXPECT_EQ(actions[1].cost, actions[1].item->GetUseCost(&stats));
        // The weapon is passed along because the record names the upgrade, 701, while the cost
        // belongs to the blade, 204.
        EXPECT_EQ(ToolbarActionCost(actions[1].record, &stats, pistol.Get()), actions[1].cost)
            << "the pointer shows the blade's cost too";
        EXPECT_EQ(actions[3].icon, "/object/status/upgrade_gui_icon_optic.xml");
        EXPECT_EQ(actions[4].icon, "") << "a carried optic shows its own view";
        EXPECT_EQ(actions[4].count, -1);
        for (size_t i = 1; i < 4; ++i) {
            EXPECT_TRUE(actions[i].upgrade) << i;
            EXPECT_EQ(actions[i].count, i == 2 ? 2 : -1) << i << ": the launcher's two grenade items";
        }
        if (grenadesInHand) {
            EXPECT_EQ(actions[5].count, 2) << "two grenade items, whatever their counts";
            // The medikit and the trap were added first, so index 2 is the first of the two
            // grenade items.
            EXPECT_EQ(actions[5].item, inventory->GetStuffAt(2));
        }
    }
}

// Grenades and traps show how many items of the kind the unit carries,
// whatever their counts; a medikit shows the uses of all its items.
TEST_F(ToolbarActionsTest, GrenadesAndTrapsCountTheirItemsMedikitsTheirUses)
{
    const IntrusivePtr<StuffItem> knife = MakeItem(kKnife);
    unit.firstWeapon = knife.Get();
    unit.commonPoints = 10;
    // Without this effect the carried grenades would get no button and their cases would find an
    // empty row.
    stats.effects[EffectGrenadeInventory] = 1;
    struct Case {
        uint16_t prototype;
        std::vector<int16_t> stacks;
        int32_t count;
    } cases[] = {
        {kGrenade, {2, 1}, 2}, {kGrenade, {5}, 1},  {kTrap, {3, 3, 1}, 3},
        {kTrap, {1}, 1},       {kMedkit, {2, 1}, 3}, {kMedkit, {4}, 4},
    };
    // The same stacks of 2 and 1 give 2 for grenades, as two items, but 3 for medikits, as 2 + 1
    // uses.
    for (const Case& c : cases) {
        inventory->Clear();
        for (int16_t stack : c.stacks)
            Carry(c.prototype, stack);
        const std::vector<ToolbarAction> actions = Actions();
        ASSERT_EQ(actions.size(), 1u) << c.prototype;
        EXPECT_EQ(actions[0].record.prototypeId, c.prototype);
        EXPECT_EQ(actions[0].count, c.count) << c.prototype << " in " << c.stacks.size() << " items";
    }
}

// Both the mate and the effect are needed: with either one missing the record's kind stays 0 and
// the medikit is not marked as treating the mate.
TEST_F(ToolbarActionsTest, AMedikitBesideATeamMateTreatsItWithTheCureEffect)
{
    const IntrusivePtr<StuffItem> knife = MakeItem(kKnife);
    unit.firstWeapon = knife.Get();
    unit.commonPoints = 10;
    Carry(kMedkit, 2);
    Carry(kTrap);
    struct Case {
        bool mate;
        int8_t cure;
        uint8_t kind;
    } cases[] = {{true, 1, 1}, {false, 1, 0}, {true, 0, 0}};
    for (const Case& c : cases) {
        unit.mateBeside = c.mate;
        stats.effects[EffectCureOther] = c.cure;
        const std::vector<ToolbarAction> actions = Actions();
        // The trap comes before the medikit in the row, although it was added after it.
        ASSERT_EQ(actions.size(), 2u);
        EXPECT_EQ(actions[1].record.prototypeId, kMedkit);
        EXPECT_EQ(actions[1].record.kind, c.kind) << c.mate << int(c.cure);
        EXPECT_EQ(actions[1].treatsMate, c.kind == 1);
        EXPECT_EQ(actions[0].record.kind, 0) << "a trap treats nobody";
    }
}

TEST_F(ToolbarActionsTest, ItemsNeedTheirCostInCommonPointsAndTheirRequirements)
{
    const IntrusivePtr<StuffItem> knife = MakeItem(kKnife);
    unit.firstWeapon = knife.Get();
    Carry(kMedkit, 2);
    const int32_t cost = MakeItem(kMedkit)->GetUseCost(&stats);
    // The cost is read from the fixture item, not written down here. A cost of 0 would make the
    // case one point short meaningless and leave the label empty.
    ASSERT_GT(cost, 0);
    // One point short, exact and one over: having exactly the cost is enough.
    for (int32_t points : {cost - 1, cost, cost + 1}) {
        unit.commonPoints = points;
        const std::vector<ToolbarAction> actions = Actions();
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].cost, cost);
        EXPECT_EQ(actions[0].enabled, points >= cost) << points;
        EXPECT_EQ(ToolbarCostLabel(actions[0].cost), "#{ap} " + std::to_string(cost));
    }
}

// Indexes start at 0, so the eleventh button is index 10. The first ten take F1 to F10, then the
// row goes on with NumLock and not F11. An index outside 0 to 19 gives 0, meaning no key.
TEST(ToolbarKeys, TheEleventhButtonListensToNumLockAndNoneBeyondTheTwentieth)
{
    struct Case {
        int32_t index;
        int32_t key;
    } cases[] = {{0, KEY_F1},       {9, KEY_F10},      {10, KEY_NUMLOCK}, {11, KEY_SCROLL}, {15, KEY_SUBTRACT},
                 {19, KEY_ADD},     {20, 0},           {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ToolbarHotkey(c.index), c.key) << c.index;
    EXPECT_EQ(KEY_F1, 60) << "the first key code of the row";
}

// A count of -1 belongs to buttons that count nothing, such as a carried optic, and must not show
// up as a number.
TEST(ToolbarLabels, CountsAboveOneAndCostsOtherThanZero)
{
    EXPECT_EQ(ToolbarCountLabel(5), "5");
    EXPECT_EQ(ToolbarCountLabel(1), "");
    EXPECT_EQ(ToolbarCountLabel(0), "");
    EXPECT_EQ(ToolbarCountLabel(-1), "");
    EXPECT_EQ(ToolbarCostLabel(0), "");
    EXPECT_EQ(ToolbarCostLabel(4), "#{ap} 4");
}

// From cell 5,5 a diagonal neighbour is about 1.41 cells away and counts, while 7,5 is 2 cells
// away and does not. A mate with 0 hit points or a unit of another team does not count even at
// 6,6, but 1 hit point is enough.
TEST(ToolbarRules, ATeamMateStandsBesideWithinOnePointSixCells)
{
    const auto place = [](uint8_t team, int16_t x, int16_t y, int16_t hitPoints) {
        IntrusivePtr<CombatUnit> unit = new CombatUnit();
        unit->SetTeam(team);
        unit->SetCell(Point16(x, y));
        unit->GetState().hitPoints = hitPoints;
        return unit;
    };
    const IntrusivePtr<CombatUnit> self = place(1, 5, 5, 10);
    struct Case {
        uint8_t team;
        int16_t x;
        int16_t y;
        int16_t hitPoints;
        bool beside;
    } cases[] = {{1, 6, 6, 10, true}, {1, 5, 4, 10, true},  {1, 7, 5, 10, false},
                 {1, 6, 6, 0, false}, {2, 6, 6, 10, false}, {1, 4, 6, 1, true}};
    for (const Case& c : cases) {
        // The unit is in its own list in each case, so the false cases also show that it does not
        // find itself.
        const CombatUnitList::Units units = {self, place(c.team, c.x, c.y, c.hitPoints)};
        EXPECT_EQ(HasMateBeside(*self, units, 1), c.beside) << c.x << "," << c.y << " team " << int(c.team);
    }
    EXPECT_FALSE(HasMateBeside(*self, {self}, 1)) << "the unit itself";
}

// The first case just passes, and each of the four false ones changes a single input of it. The
// limits are therefore 4 items and 2 points, with no experience and the hint not yet shown.
TEST(ToolbarRules, TheInventoryHintIsForANewcomerWithStuffAndPointsOnce)
{
    struct Case {
        bool shown;
        int64_t experience;
        int32_t items;
        int32_t points;
        bool wanted;
    } cases[] = {{false, 0, 4, 2, true},  {true, 0, 4, 2, false}, {false, 1, 4, 2, false},
                 {false, 0, 3, 2, false}, {false, 0, 4, 1, false}, {false, 0, 9, 9, true}};
    for (const Case& c : cases)
        EXPECT_EQ(WantsInventoryHint(c.shown, c.experience, c.items, c.points), c.wanted)
            << c.shown << c.experience << c.items << c.points;
}

// More medikit kinds than buttons, beside a stick.
class ManyMedikits : public TextTest {
protected:
    // The old folder is saved in the initializer, before the body replaces it.
    ManyMedikits() : m_previous(StuffRepository::Instance()->GetFolder())
    {
        StuffRepository::Instance()->SetFolder("tests/client/fixtures/toolbar");
    }
    // The repository is shared by the whole process, so a folder left in place would reach the
    // tests that run afterwards. The destructor runs even when an assertion ends the test early.
    ~ManyMedikits() override { StuffRepository::Instance()->SetFolder(m_previous); }

    EchoLanguage language;

private:
    std::string m_previous;
};

TEST_F(ManyMedikits, OnlyTheFirstTwentyActionsGetAButton)
{
    IntrusivePtr<GameContainer> inventory = new GameContainer(1, 60);
    // Adds 22 kinds, highest id first. If the row followed the inventory it would begin with 3021;
    // it must begin with 3000 and stop at 3019, leaving out the last two.
    for (uint16_t id = 3021; id >= 3000; --id)
        inventory->AddStuff(MakeItem(id, id), -1);
    // A unit without a first weapon gets an empty row, so the stick is needed for the medikits to
    // appear.
    const IntrusivePtr<StuffItem> stick = MakeItem(3100);
    StatBlock stats;
    ToolbarUnit unit;
    unit.firstWeapon = stick.Get();
    unit.inventory = inventory.Get();
    unit.stats = &stats;
    unit.commonPoints = 5;
    const std::vector<ToolbarAction> actions = BuildToolbarActions(unit);
    ASSERT_EQ(actions.size(), size_t(kToolbarButtonCount));
    for (size_t i = 0; i < actions.size(); ++i)
        EXPECT_EQ(actions[i].record.prototypeId, 3000 + i) << "the repository's order";
}

// Texts that ask for more than the panel gives them.
class HostileTexts : public TextTest {
protected:
    // Members are built in the order they are declared, so the log exists before the language does
    // and outlives it.
    LogCapture log;
    FixtureLanguage language{"tests/client/fixtures/toolbar/hostile.xml"};
};

TEST_F(HostileTexts, TheCostTextIsFormattedCheckedAndItsConversionsKeptAsText)
{
    const ToolbarAction action = SpecialAction(kKamikazeAction, 1);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(action.hint.rfind("%s%s", 0), 0u) << "the suicide's text is shown, never formatted";
    // In the printf family %n writes to memory through an argument, so it must come out as plain
    // text.
    EXPECT_NE(action.hint.find("%n"), std::string::npos) << "a conversion never executed stays as written";
    EXPECT_GT(log.CountFrom(LogLevel::Warning), 0u) << "the mismatch is logged";
    // A large field width, if carried out, would pad the hint far beyond this limit.
    EXPECT_LT(action.hint.size(), 200u) << "no width of thousands";
}

} // namespace
