/*
 * Drives the free functions behind the skills screen without opening it. A test pairs a saved
 * record with a live one in a UnitEdit, lets ComputeEditFigures derive free points and change
 * counters, and passes both on to the functions that word captions, set button states, change the
 * live record or decide whether the edit may be sent. Figures describe the records at the moment
 * they are computed, so a test that changes the live record computes them anew before the next
 * decision. The last tests cover value texts, colour prefixes and the exact bytes of the stats
 * command.
 */
#include "client/screens/unit/UnitPercRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "client/items/GameContainer.h"
#include "client/items/ItemFixtures.h"
#include "client/items/SkillPreset.h"
#include "client/screens/UnitPercFixtures.h"
#include "client/units/LevelPoints.h"
#include "core/util/file/MemoryFile.h"

namespace {

// Perk 6 unlocks this skill, so its points are what goes when that perk is removed.
const size_t kEnergy = 9;
// The last place in the skill list: the command bytes below hold twelve skills, 0 to 11.
const size_t kMedikit = 11;

// Members are built in declaration order, so the stuff folder already points at the fixtures when
// the preset instance is asked for. Swapping the two members would ask for it under the previous
// folder.
class UnitPercRulesTest : public TextTest {
protected:
    // The defaults stand for an edit with no give-backs, no container and no privilege, so a test
    // spells out only what its rule depends on.
    UnitEdit Edit(const UnitStats& saved, const UnitStats& live, int16_t level, int16_t backskill = 0,
                  int16_t backperk = 0, const GameContainer* container = nullptr, bool privileged = false) const
    {
        return UnitEdit{saved, live, level, backskill, backperk, container, privileged};
    }

    UnitPercData data;
    const SkillPreset& preset = *SkillPreset::Instance();
};

// One edit: the two records, level, give-backs and container, and what the
// figures say of it. The sample preset gives 2 skill points a level from
// level 2 and a perk point at levels 3, 6, 9, ...
struct FigureCase {
    // Goes into the trace, so that a failed check names its case.
    const char* name;
    IntrusivePtr<UnitStats> saved;
    IntrusivePtr<UnitStats> live;
    int16_t level;
    int16_t backskill;
    int16_t backperk;
    // When set, the loop puts one implant item into the container; otherwise the container is
    // empty, not null.
    bool implantCarried;
    // Points the level has given less those the live record spends; a point given back is
    // therefore free again.
    int16_t freeSkill;
    int16_t freePerk;
    // The four counters compare live with saved. Added and removed points are counted apart, and a
    // taken implant perk is not counted as added.
    int16_t skillAdded;
    int16_t skillRemoved;
    int16_t perksAdded;
    int16_t perksRemoved;
    // The free perk points, followed in brackets by the number of carried implants whose perk the
    // unit could still take, if there are such.
    const char* freePerkCaption;
    const char* backSkillCaption; // null: hidden
};

TEST_F(UnitPercRulesTest, FiguresFollowTheSavedAndLiveRecords)
{
    // Level 5 gives 4 x 2 = 8 skill points, so 4 spent leave 4 and 6 spent leave 2. Level 3 gives
    // 4 skill points and one perk point. An implant perk is not charged against that point, yet
    // removing a saved one with backperk adds one, hence 1 + 1 = 2. In the last case the saved
    // melee of -3 makes the record invalid: the 2 live points are neither charged nor counted as
    // added, and all 8 stay free.
    const FigureCase cases[] = {
        {"unchanged level 5 with 4 spent", MakeStats({{kMeleeSkill, 4}}, {}), MakeStats({{kMeleeSkill, 4}}, {}), 5, 0, 0,
         false, 4, 1, 0, 0, 0, 0, "1", nullptr},
        {"two increments", MakeStats({{kMeleeSkill, 4}}, {}), MakeStats({{kMeleeSkill, 5}, {kPistolSkill, 1}}, {}), 5, 0, 0, false,
         2, 1, 2, 0, 0, 0, "1", nullptr},
        {"one give-back of two", MakeStats({{kMeleeSkill, 4}}, {}), MakeStats({{kMeleeSkill, 3}}, {}), 5, 2, 0, false, 5, 1, 0,
         1, 0, 0, "1", "1"},
        {"two give-backs of two", MakeStats({{kMeleeSkill, 4}}, {}), MakeStats({{kMeleeSkill, 2}}, {}), 5, 2, 0, false, 6, 1, 0,
         2, 0, 0, "1", "0"},
        {"a perk taken", MakeStats({}, {}), MakeStats({}, {1}), 3, 0, 0, false, 4, 0, 0, 0, 1, 0, "0", nullptr},
        {"an implant perk taken costs nothing", MakeStats({}, {}), MakeStats({}, {kImplantPerk}), 3, 0, 0, false, 4,
         1, 0, 0, 0, 0, "1", nullptr},
        {"a held implant perk removed frees one", MakeStats({}, {kImplantPerk}), MakeStats({}, {}), 3, 0, 1, false, 4,
         2, 0, 0, 0, 1, "2", nullptr},
        {"a takeable implant carried", MakeStats({}, {1}), MakeStats({}, {1}), 3, 0, 0, true, 4, 0, 0, 0, 0, 0,
         "0 (1)", nullptr},
        {"an implant whose perk is held is no offer", MakeStats({}, {kImplantPerk}),
         MakeStats({}, {kImplantPerk}), 3, 0, 0, true, 4, 1, 0, 0, 0, 0, "1", nullptr},
        {"an invalid record counts nothing", MakeStats({{kMeleeSkill, -3}}, {}), MakeStats({{kMeleeSkill, 2}}, {}), 5, 0, 0,
         false, 8, 1, 0, 0, 0, 0, "1", nullptr},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit gets only a bare pointer to the container, so this local has to own it until
        // the checks of the case are done.
        IntrusivePtr<GameContainer> container = Holding(c.implantCarried ? std::vector<uint16_t>{kImplantItem}
                                                                         : std::vector<uint16_t>{});
        const UnitEdit edit = Edit(*c.saved, *c.live, c.level, c.backskill, c.backperk, container.Get());
        const EditFigures figures = ComputeEditFigures(edit);
        EXPECT_EQ(figures.freeSkillPoints, c.freeSkill);
        EXPECT_EQ(figures.freePerkPoints, c.freePerk);
        EXPECT_EQ(figures.counts.skillPointsAdded, c.skillAdded);
        EXPECT_EQ(figures.counts.skillPointsRemoved, c.skillRemoved);
        EXPECT_EQ(figures.counts.perksAdded, c.perksAdded);
        EXPECT_EQ(figures.counts.perksRemoved, c.perksRemoved);
        EXPECT_EQ(FreePerkCaption(figures), c.freePerkCaption);
        const FigureCaption back = BackSkillCaption(edit, figures);
        // The caption shows only when the edit has backskill. With 2 allowed and 2 used it reads
        // "0" and stays visible, so a used-up allowance differs from none.
        EXPECT_EQ(back.shown, c.backSkillCaption != nullptr);
        // A null expectation means hidden, and a null pointer is no string to compare the text
        // with.
        if (c.backSkillCaption != nullptr) {
            EXPECT_EQ(back.text, c.backSkillCaption);
        }
    }
}

TEST_F(UnitPercRulesTest, PointsComeFromThePresetsLevelRows)
{
    // The same record serves as saved and live, so nothing but the level and the four spent points
    // enters the figures. With the sample rows that is 8 x 2 - 4 = 12 skill points, and three perk
    // points from levels 3, 6 and 9.
    IntrusivePtr<UnitStats> saved = MakeStats({{kMeleeSkill, 4}}, {});
    const EditFigures figures = ComputeEditFigures(Edit(*saved, *saved, 9));
    EXPECT_EQ(figures.freeSkillPoints, SumSkillPointsToLevel(9) - 4);
    EXPECT_EQ(figures.freePerkPoints, SumPercPointsToLevel(9));
}

TEST_F(UnitPercRulesTest, IncrementsHideWithoutAFreePointAndStopAtTheCap)
{
    // Level 2 gives two points, both spent.
    IntrusivePtr<UnitStats> spent = MakeStats({{kMeleeSkill, 2}}, {});
    // 2 points given less 2 spent leave none. Running out of points hides the button but leaves it
    // enabled; the two flags answer different questions.
    const UnitEdit spentEdit = Edit(*spent, *spent, 2);
    ButtonState state = IncButtonState(spentEdit, ComputeEditFigures(spentEdit), int32_t(kMeleeSkill), preset);
    EXPECT_FALSE(state.shown);
    EXPECT_TRUE(state.enabled);

    // At level 60 melee's cap is 100 while 118 points came.
    IntrusivePtr<UnitStats> capped = MakeStats({{kMeleeSkill, 100}}, {});
    // 59 levels x 2 = 118 points less 100 spent leave 18, so the button shows and only the cap
    // disables it.
    UnitEdit edit = Edit(*capped, *capped, 60);
    state = IncButtonState(edit, ComputeEditFigures(edit), int32_t(kMeleeSkill), preset);
    EXPECT_TRUE(state.shown);
    EXPECT_FALSE(state.enabled);
    EXPECT_EQ(state.hint, "{skilldisablehint}");
    // Pistol stands at 0, below its cap, and the same 18 points are free, which shows that the cap
    // is checked for each skill on its own.
    state = IncButtonState(edit, ComputeEditFigures(edit), int32_t(kPistolSkill), preset);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.hint, "");
    // Privilege changes the hint alone here: the empty text becomes the preset's description of
    // the skill.
    edit.privileged = true;
    EXPECT_EQ(IncButtonState(edit, ComputeEditFigures(edit), int32_t(kPistolSkill), preset).hint,
              preset.BuildSkillText(int32_t(kPistolSkill), nullptr, false));
}

TEST_F(UnitPercRulesTest, RaisingNeedsAFreePoint)
{
    IntrusivePtr<UnitStats> saved = MakeStats({{kMeleeSkill, 2}}, {});
    IntrusivePtr<UnitStats> live = MakeStats({{kMeleeSkill, 2}}, {});
    // Level 2 gave two points and both are spent, so the call refuses and must leave the record as
    // it was.
    EXPECT_FALSE(RaiseSkill(*live, ComputeEditFigures(Edit(*saved, *live, 2)), int32_t(kMeleeSkill)));
    EXPECT_EQ(live->GetSkill(kMeleeSkill), 2);
    // Only the level differs from the call above: level 3 gives four points, two of them free.
    EXPECT_TRUE(RaiseSkill(*live, ComputeEditFigures(Edit(*saved, *live, 3)), int32_t(kMeleeSkill)));
    EXPECT_EQ(live->GetSkill(kMeleeSkill), 3);
    // One point is still free, 4 - 3, so the refusal comes from the index: 12 is one past the last
    // skill.
    EXPECT_FALSE(RaiseSkill(*live, ComputeEditFigures(Edit(*saved, *live, 3)), 12));
}

// The allowance is not stored as a countdown. What is left follows from comparing the live record
// with the saved one, so lowering the skill is itself what uses it up.
TEST_F(UnitPercRulesTest, BackskillTwoAllowsTwoGiveBacksAndRefusesTheThird)
{
    IntrusivePtr<UnitStats> saved = MakeStats({{kMeleeSkill, 4}}, {});
    IntrusivePtr<UnitStats> live = MakeStats({{kMeleeSkill, 4}}, {});
    std::vector<std::string> captions;
    for (int step = 0; step < 3; ++step) {
        // Edit and figures are made anew in each pass, because the previous pass lowered the live
        // record. The captions then run 2 - 0, 2 - 1 and 2 - 2.
        const UnitEdit edit = Edit(*saved, *live, 5, 2);
        const EditFigures figures = ComputeEditFigures(edit);
        captions.push_back(BackSkillCaption(edit, figures).text);
        const ButtonState state = DecButtonState(edit, figures, int32_t(kMeleeSkill));
        EXPECT_TRUE(state.shown);
        // Melee goes 4, 3, 2. At the third pass both give-backs are used, so the button is
        // disabled but stays visible to show its hint.
        EXPECT_EQ(state.enabled, step < 2) << step;
        EXPECT_EQ(state.hint, step < 2 ? "{DelSkill}" : "{cannotremoveskill}{needskillback}") << step;
        // True in the third pass as well, although melee then stays at 2. The result does not tell
        // whether a point was taken; the value has to be read for that.
        EXPECT_TRUE(LowerSkill(*live, edit, figures, int32_t(kMeleeSkill)));
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(live->GetSkill(kMeleeSkill), 2);
}

TEST_F(UnitPercRulesTest, APointOfThisEditAlwaysComesBack)
{
    // Two points above the saved value belong to this edit. Taking them back needs no backskill,
    // which is 0 here.
    IntrusivePtr<UnitStats> saved = MakeStats({{kMeleeSkill, 4}}, {});
    IntrusivePtr<UnitStats> live = MakeStats({{kMeleeSkill, 6}}, {});
    const UnitEdit edit = Edit(*saved, *live, 5);
    const EditFigures figures = ComputeEditFigures(edit);
    const ButtonState state = DecButtonState(edit, figures, int32_t(kMeleeSkill));
    EXPECT_TRUE(state.shown);
    EXPECT_TRUE(state.enabled);
    // One call takes one point, 6 to 5, and does not return to the saved value at once.
    EXPECT_TRUE(LowerSkill(*live, edit, figures, int32_t(kMeleeSkill)));
    EXPECT_EQ(live->GetSkill(kMeleeSkill), 5);

    // Without backskill a saved point stays and its button hides.
    IntrusivePtr<UnitStats> same = MakeStats({{kMeleeSkill, 4}}, {});
    // Live now equals saved, so the next point down would be a saved one and would need backskill.
    const UnitEdit unchanged = Edit(*saved, *same, 5);
    EXPECT_FALSE(DecButtonState(unchanged, ComputeEditFigures(unchanged), int32_t(kMeleeSkill)).shown);
    // As with a used-up allowance, the call returns true and leaves the value alone.
    EXPECT_TRUE(LowerSkill(*same, unchanged, ComputeEditFigures(unchanged), int32_t(kMeleeSkill)));
    EXPECT_EQ(same->GetSkill(kMeleeSkill), 4);
}

TEST_F(UnitPercRulesTest, AGiveBackNeverTakesASkillBelowZero)
{
    IntrusivePtr<UnitStats> saved = MakeStats({}, {});
    IntrusivePtr<UnitStats> live = MakeStats({}, {});
    // Three give-backs are allowed, so it is the value of 0 that hides the button, not a missing
    // allowance.
    const UnitEdit edit = Edit(*saved, *live, 5, 3);
    EXPECT_FALSE(DecButtonState(edit, ComputeEditFigures(edit), int32_t(kMeleeSkill)).shown);
    // The result is left unchecked on purpose of the rule tested here: whatever the call returns,
    // the value must stay at 0.
    LowerSkill(*live, edit, ComputeEditFigures(edit), int32_t(kMeleeSkill));
    EXPECT_EQ(live->GetSkill(kMeleeSkill), 0);
}

TEST_F(UnitPercRulesTest, ALossBlocksTheDecrementAndListsWhatGoes)
{
    // Perk 4 needs melee 3.
    IntrusivePtr<UnitStats> saved = MakeStats({{kMeleeSkill, 3}}, {4});
    // Melee stands exactly at what perk 4 needs, so a single step down to 2 would cost the perk.
    IntrusivePtr<UnitStats> live = MakeStats({{kMeleeSkill, 3}}, {4});
    // Five give-backs are far more than needed, which leaves the loss as the only thing that can
    // block.
    const UnitEdit edit = Edit(*saved, *live, 5, 5);
    const EditFigures figures = ComputeEditFigures(edit);
    // The function answers for a perk or for a skill: perk 0 stands for no perk, and in the perk
    // tests skill -1 stands for no skill.
    const std::string loss = BuildLossText(*live, 0, int32_t(kMeleeSkill));
    EXPECT_EQ(loss, "\n   {feature} {meleeperk}");
    const ButtonState state = DecButtonState(edit, figures, int32_t(kMeleeSkill));
    EXPECT_TRUE(state.shown);
    EXPECT_FALSE(state.enabled);
    EXPECT_EQ(state.hint, "{cannotremoveskill}{shouldremove}" + loss);
    // A loss makes the call return false, unlike a missing give-back, where it returns true
    // without changing the value.
    EXPECT_FALSE(LowerSkill(*live, edit, figures, int32_t(kMeleeSkill)));
    EXPECT_EQ(live->GetSkill(kMeleeSkill), 3);
    // Another skill costs nothing.
    EXPECT_EQ(BuildLossText(*live, 0, int32_t(kPistolSkill)), "");
}

TEST_F(UnitPercRulesTest, LossTextsOfPerkRemovals)
{
    // The text lists what else would go, not the removed perk itself: removing step 2 of the line
    // lists nothing, removing step 1 lists step 2. Losing perk 6 takes all 4 energy points with
    // it, and with no points there is no skill line to write.
    struct Case {
        const char* name;
        IntrusivePtr<UnitStats> live;
        uint16_t perk;
        const char* loss;
    } cases[] = {
        {"the next step of the line goes", MakeStats({}, {1, 2}), 1, "\n   {feature} {line} x 2"},
        {"the top step alone", MakeStats({}, {1, 2}), 2, ""},
        {"an unlocked skill goes whole", MakeStats({{kEnergy, 4}}, {6}), 6, "\n  #{s_energy} {energy} x 4"},
        {"an unlocked skill without points", MakeStats({}, {6}), 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildLossText(*c.live, c.perk, -1), c.loss);
    }
}

TEST_F(UnitPercRulesTest, PerkRemovalButton)
{
    // The record all cases are compared with: perks 1 and 2 are saved ones, while the implant perk
    // in a case belongs to the edit.
    IntrusivePtr<UnitStats> saved = MakeStats({}, {1, 2});
    // A saved perk needs backperk, and with none the button hides although its hint is still
    // filled in. In "backperk spent" perk 2 has already gone, so 1 - 1 leaves nothing for perk 1;
    // having had an allowance keeps the button visible. In the last case the allowance would do,
    // but step 2 rests on step 1.
    struct Case {
        const char* name;
        IntrusivePtr<UnitStats> live;
        int16_t backperk;
        uint16_t perk;
        bool shown;
        bool enabled;
        const char* hint;
    } cases[] = {
        {"a saved perk without backperk", MakeStats({}, {1, 2}), 0, 2, false, false,
         "{cannotremoveperk}{needperkback}"},
        {"a saved perk with backperk", MakeStats({}, {1, 2}), 1, 2, true, true, "{DelPerk}"},
        {"backperk spent", MakeStats({}, {1}), 1, 1, true, false, "{cannotremoveperk}{needperkback}"},
        {"a perk of this edit", MakeStats({}, {1, 2, kImplantPerk}), 0, kImplantPerk, true, true, "{DelPerk}"},
        {"a loss blocks", MakeStats({}, {1, 2}), 1, 1, true, false,
         "{cannotremoveperk}{shouldremove}\n   {feature} {line} x 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skill give-backs stay at 0, since only the perk allowance may matter to this button.
        const UnitEdit edit = Edit(*saved, *c.live, 5, 0, c.backperk);
        const ButtonState state = PerkRemovalState(edit, ComputeEditFigures(edit), c.perk);
        EXPECT_EQ(state.shown, c.shown);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.hint, c.hint);
    }
}

TEST_F(UnitPercRulesTest, RemovingAPerkOnlyWhenNothingElseFalls)
{
    IntrusivePtr<UnitStats> live = MakeStats({}, {1, 2});
    // Perk 2 builds on perk 1, so the call refuses and must not remove either of them.
    EXPECT_FALSE(RemovePerkIfAlone(*live, 1));
    EXPECT_TRUE(live->HasPerk(1));
    EXPECT_TRUE(RemovePerkIfAlone(*live, 2));
    EXPECT_FALSE(live->HasPerk(2));
    // Perk 2 has just gone; removing a perk the unit does not hold reports false.
    EXPECT_FALSE(RemovePerkIfAlone(*live, 2));
}

TEST_F(UnitPercRulesTest, AnImplantNeedsNoFreePoint)
{
    // Perk 1 uses up the single perk point of level 3, so nothing below can be paid for with a
    // point.
    IntrusivePtr<UnitStats> saved = MakeStats({}, {1});
    IntrusivePtr<UnitStats> live = MakeStats({}, {1});
    IntrusivePtr<GameContainer> container = Holding({kImplantItem, kImplantItem});
    const UnitEdit edit = Edit(*saved, *live, 3, 0, 0, container.Get());
    const EditFigures figures = ComputeEditFigures(edit);
    EXPECT_EQ(figures.freePerkPoints, 0);
    // Two items of the same perk count twice, and offer it once.
    EXPECT_EQ(FreePerkCaption(figures), "0 (2)");
    // The result is a set, so two items with the same perk give one entry, while the caption
    // counts the items.
    EXPECT_EQ(CollectImplantPerks(*live, container.Get()), (std::set<uint16_t>{kImplantPerk}));
    EXPECT_TRUE(CanOfferPerks(edit, figures));
    // The arguments after the perk are level and free points. With 0 points neither perk 4 nor
    // perk 6 can be taken; perk 4 lacks its melee as well.
    EXPECT_FALSE(AddPerkIfAllowed(*live, 4, 3, figures.freePerkPoints));
    EXPECT_FALSE(AddPerkIfAllowed(*live, 6, 3, figures.freePerkPoints));
    // The implant perk passes with the same 0 points. The call is not handed the container, so
    // carrying the item is for the caller to establish.
    EXPECT_TRUE(AddPerkIfAllowed(*live, kImplantPerk, 3, figures.freePerkPoints));
    EXPECT_TRUE(live->HasPerk(kImplantPerk));
    // The items are still in the container, but a held perk is no longer on offer.
    EXPECT_TRUE(CollectImplantPerks(*live, container.Get()).empty());

    // Without points and without a container there is nothing to offer; the next edit differs only
    // in its privilege, which alone is enough.
    const UnitEdit empty = Edit(*saved, *saved, 3);
    EXPECT_FALSE(CanOfferPerks(empty, ComputeEditFigures(empty)));
    const UnitEdit privileged = Edit(*saved, *saved, 3, 0, 0, nullptr, true);
    EXPECT_TRUE(CanOfferPerks(privileged, ComputeEditFigures(privileged)));
}

TEST_F(UnitPercRulesTest, AddingAPerkNeedsItsRequirements)
{
    // Each call below is given one free point, so a refusal can only come from the perk itself:
    // melee 2 is short of 3, level 5 is short of 10, and the fixtures have no perk 99.
    IntrusivePtr<UnitStats> live = MakeStats({{kMeleeSkill, 2}}, {});
    EXPECT_FALSE(AddPerkIfAllowed(*live, 4, 5, 1));
    EXPECT_FALSE(AddPerkIfAllowed(*live, 12, 5, 1));
    EXPECT_FALSE(AddPerkIfAllowed(*live, 99, 5, 1));
    live->SetSkill(kMeleeSkill, 3);
    EXPECT_TRUE(AddPerkIfAllowed(*live, 4, 5, 1));
}

TEST_F(UnitPercRulesTest, TheQuestionListsTheNonZeroCountersInOrder)
{
    // In the second case melee goes from 3 to 1, two points, and perk 2 goes, one perk; the
    // unchanged pistol adds nothing. The implant perk is left out just as it is in the figures, so
    // only the bare question remains.
    struct Case {
        const char* name;
        IntrusivePtr<UnitStats> saved;
        IntrusivePtr<UnitStats> live;
        const char* question;
    } cases[] = {
        {"a skill point and a perk", MakeStats({{kMeleeSkill, 1}}, {}), MakeStats({{kMeleeSkill, 2}}, {1}),
         "{ChangeUnitQuery}{skillscore} x 1{perkscore} x 1"},
        {"give-backs", MakeStats({{kMeleeSkill, 3}, {kPistolSkill, 1}}, {1, 2}), MakeStats({{kMeleeSkill, 1}, {kPistolSkill, 1}}, {1}),
         "{ChangeUnitQuery}{backskillscore} x 2{backperkscore} x 1"},
        {"an implant perk is not listed", MakeStats({}, {}), MakeStats({}, {kImplantPerk}), "{ChangeUnitQuery}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit allows no give-backs, yet they are listed: the text reports the counters and
        // does not judge whether the edit may be sent.
        EXPECT_EQ(BuildChangeQuestion(ComputeEditFigures(Edit(*c.saved, *c.live, 9))), c.question);
    }
}

TEST_F(UnitPercRulesTest, ChangesAreSkillsOrPerks)
{
    IntrusivePtr<UnitStats> saved = MakeStats({{kMeleeSkill, 2}}, {1});
    EXPECT_FALSE(HasStatChanges(*MakeStats({{kMeleeSkill, 2}}, {1}), *saved));
    EXPECT_TRUE(HasStatChanges(*MakeStats({{kMeleeSkill, 3}}, {1}), *saved));
    EXPECT_TRUE(HasStatChanges(*MakeStats({{kMeleeSkill, 2}}, {1, 6}), *saved));
    // Both records hold one perk, so comparing the number of perks would miss this change; the ids
    // have to be compared.
    EXPECT_TRUE(HasStatChanges(*MakeStats({{kMeleeSkill, 2}}, {6}), *saved));
}

TEST_F(UnitPercRulesTest, SendableOnlyWithinTheGiveBacks)
{
    IntrusivePtr<UnitStats> saved = MakeStats({{kMeleeSkill, 4}}, {1, 6});
    // Against the saved record this gives back one melee point and perk 6, so each allowance has
    // to be at least 1.
    IntrusivePtr<UnitStats> live = MakeStats({{kMeleeSkill, 3}}, {1});
    struct Case {
        int16_t backskill;
        int16_t backperk;
        bool sendable;
    } cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}, {3, 3, true}};
    for (const Case& c : cases) {
        const UnitEdit edit = Edit(*saved, *live, 5, c.backskill, c.backperk);
        EXPECT_EQ(IsEditSendable(edit, ComputeEditFigures(edit)), c.sendable) << c.backskill << " " << c.backperk;
    }
    // Perk 4 without its melee.
    IntrusivePtr<UnitStats> invalid = MakeStats({}, {4});
    // The allowances are ample and nothing changed, so what refuses the edit is the record: it
    // holds perk 4 with melee 0.
    const UnitEdit broken = Edit(*invalid, *invalid, 5, 5, 5);
    EXPECT_FALSE(IsEditSendable(broken, ComputeEditFigures(broken)));
}

TEST_F(UnitPercRulesTest, TheFirstUnitWithPointsToSpend)
{
    // Level 3: four skill points and one perk point.
    const auto unit = [](std::initializer_list<std::pair<size_t, int16_t>> skills,
                         std::initializer_list<uint16_t> perks) {
        // The prepared record is assigned over the new unit's own statistics, so that the unit
        // ends up with just the listed skills and perks.
        IntrusivePtr<Unit> made(new Unit());
        made->GetStats()->Assign(*MakeStats(skills, perks));
        return made;
    };
    // A unit is found when either kind of point is left: 4 skill points but no perk, or a perk but
    // only 3 of 4 skill points. 0 is also the answer when no unit has points or all positions are
    // null, so it does not prove that the first unit has any.
    struct Case {
        const char* name;
        IntrusivePtr<Unit> units[3];
        int32_t expected;
    } cases[] = {
        {"all spent", {unit({{kMeleeSkill, 4}}, {1}), unit({{kPistolSkill, 4}}, {1}), unit({{kMeleeSkill, 4}}, {6})}, 0},
        {"the second lacks a perk", {unit({{kMeleeSkill, 4}}, {1}), unit({{kPistolSkill, 4}}, {}), unit({{kMeleeSkill, 4}}, {})}, 1},
        {"the third lacks a skill point", {unit({{kMeleeSkill, 4}}, {1}), unit({{kPistolSkill, 4}}, {1}), unit({{kMeleeSkill, 3}}, {1})},
         2},
        {"an empty team", {nullptr, nullptr, nullptr}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstUnitWithPoints(c.units, 3), c.expected);
    }
}

TEST(UnitPercTexts, FeatureValues)
{
    // Features 0, 2 and 4 are rounded to whole numbers, 8, 9 and 16 shown as signed percentages,
    // and 17 has no text. Zero gives an empty text, tested before rounding: 0.004 is not zero and
    // shows as +0%. The number is held in 16 bits, so 40000 becomes 40000 - 65536 = -25536. NaN
    // gives 0.
    struct Case {
        size_t feature;
        float value;
        const char* text;
    } cases[] = {
        {0, 12.5f, "13"},     {2, 12.4f, "12"},     {4, -2.6f, "-3"},     {2, 0.0f, ""},
        {8, 0.004f, "+0%"},   {8, -0.05f, "-5%"},   {9, 0.25f, "+25%"},   {16, 1.0f, "+100%"},
        {17, 5.0f, ""},       {0, 40000.0f, "-25536"}, {2, std::nanf(""), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeatureValueText(c.feature, c.value), c.text) << c.feature << " " << c.value;
}

TEST(UnitPercTexts, ChangeColours)
{
    // The saved value comes first and the live one second, so 3, 4 is a raise.
    EXPECT_EQ(ChangeColourPrefix(3, 4), "#{!0xFF22FF22}");
    EXPECT_EQ(ChangeColourPrefix(4, 3), "#{!0xFFFF2200}");
    EXPECT_EQ(ChangeColourPrefix(4, 4), "");
}

TEST_F(UnitPercRulesTest, UnitStatsCommandBytes)
{
    // The second argument is the id that opens the payload; the 9 appears nowhere in it.
    Unit unit(9, 5);
    UnitStats& stats = *unit.GetStats();
    // A new unit holds the placeholder perk 0, which would otherwise add to the perk count and
    // list.
    stats.RemovePerk(0);
    stats.SetSkill(kMeleeSkill, 3);
    stats.SetSkill(kMedikit, 2);
    // Added in descending order, while the payload has to list the perks ascending, 7 before 12.
    stats.AddPerk(12);
    stats.AddPerk(7);
    MemoryFile payload;
    WriteUnitStatsPayload(unit, payload);
    // Eight bytes of unit id, lowest byte first, then melee as the first 16-bit skill.
    std::vector<uint8_t> expected = {5, 0, 0, 0, 0, 0, 0, 0, 3, 0};
    // Zeros for skills 1 to 10: 8 + 11 x 2 = 30, which puts the next byte pair at skill 11.
    expected.resize(30, 0);
    // In pairs: 2 points in the last skill, a count of 2 perks, then perks 7 and 12.
    for (uint8_t byte : {2, 0, 2, 0, 7, 0, 12, 0})
        expected.push_back(byte);
    // Checks the expectation built by hand, not the code: 8 for the id, 12 x 2 for skills, 2 for
    // the count and 2 x 2 for perks make 38.
    ASSERT_EQ(expected.size(), 38u);
    EXPECT_EQ(BytesOf(payload), expected);
}

} // namespace
