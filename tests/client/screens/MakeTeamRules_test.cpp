/*
 * Checks the rules of team creation without a screen: what the appearance switchers offer, how
 * their indices become element ids, and which unit names are accepted, loaded and drawn. Choices
 * run from the face folder through BuildSwitcherValues into lists, from which SwitcherElement
 * picks by index. Names run from a preset file into a list, from which PickRandomName drops the
 * unacceptable ones before it draws. The draw is passed in as a function, so each test fixes its
 * outcome. The face folder is shared between tests, so the test that changes it sets it back.
 */
#include "client/screens/lobby/MakeTeamRules.h"

#include <gtest/gtest.h>

#include "client/units/GameTeam.h"
#include "support/LogCapture.h"
#include "client/units/FaceFixtures.h"

namespace {

const char kMakeTeamFaces[] = "tests/client/fixtures/maketeam/faces";
// Ends in a slash because the tests append bare file names.
const std::string kNames = "tests/client/fixtures/maketeam/names/";

// Hands out the given numbers in turn, then the last one again.
RandomDraw Sequence(std::vector<int32_t> numbers)
{
    // The lambda is mutable because it advances its own copy of next. With {4, 9} it gives 4, 9, 9
    // and so on. The list needs at least one number, since the last one is repeated for good.
    return [numbers, next = size_t(0)]() mutable { return numbers[std::min(next++, numbers.size() - 1)]; };
}

TEST(MakeTeamRules, HairStylesAreTheFirstThreeIdsEndingInOne)
{
    EXPECT_EQ(HairStyleChoices({611, 612, 621, 631, 641, 651}), (std::vector<int32_t>{611, 621, 631}));
    // Without an id ending in one there is no style at all; the other ids do not step in.
    EXPECT_EQ(HairStyleChoices({612, 702, 22}), std::vector<int32_t>{});
    EXPECT_EQ(HairStyleChoices({602, 601}), std::vector<int32_t>{601});
}

TEST(MakeTeamRules, SwitchersOfferThePermanentElementsOfTheGender)
{
    LogCapture log;
    UnitFaceRepository& faces = UseFaceFolder(kMakeTeamFaces);
    const SwitcherValues male = BuildSwitcherValues(faces, 1);
    EXPECT_EQ(male[HairSwitcher], (std::vector<int32_t>{611, 621, 631})) << "five styles, the timed one left out";
    EXPECT_EQ(male[HairColorSwitcher], (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(male[BodySwitcher], (std::vector<int32_t>{1, 3, 5})) << "cut to three";
    EXPECT_EQ(male[UndershirtSwitcher], (std::vector<int32_t>{701, 702}));
    EXPECT_EQ(male[TrousersSwitcher], (std::vector<int32_t>{1001, 1002}));
    EXPECT_EQ(male[BootsSwitcher], (std::vector<int32_t>{901}));

    const SwitcherValues female = BuildSwitcherValues(faces, 2);
    EXPECT_EQ(female[HairSwitcher], (std::vector<int32_t>{671}));
    EXPECT_EQ(female[BodySwitcher], (std::vector<int32_t>{2, 0, 0})) << "padded with nothing";
    EXPECT_TRUE(female[UndershirtSwitcher].empty());
    EXPECT_EQ(female[BootsSwitcher], (std::vector<int32_t>{901}));
    // The checks above are EXPECTs, which carry on after a failure, so the usual folder comes back
    // even when one fails.
    UseFaceFolder(FaceFixtureFolder);
}

TEST(MakeTeamRules, StepsWrapBothWays)
{
    struct Case {
        int32_t index, size, tag, expected;
    };
    // A plain remainder would not do for steps to the left: -1 % 3 is -1 in C++, while the
    // expected index is 2. The step of -4 from 1 gives -3, which lands on 0 after more than one
    // full turn. Size 0 must give 0 without a division.
    const Case cases[] = {
        {0, 3, -1, 2}, {2, 3, 1, 0}, {1, 3, 1, 2}, {1, 3, -4, 0}, {0, 1, 1, 0}, {0, 1, -1, 0}, {0, 0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepSwitcherIndex(c.index, c.size, c.tag), c.expected)
            << c.index << " of " << c.size << " by " << c.tag;
}

TEST(MakeTeamRules, TheHairColourIsAnOffsetOnTheStyle)
{
    SwitcherValues values;
    values[HairSwitcher] = {611, 621, 631};
    values[HairColorSwitcher] = {0, 1, 2};
    values[BodySwitcher] = {2, 0, 0};
    SwitcherIndices indices = {};
    indices[HairSwitcher] = 1;
    indices[HairColorSwitcher] = 2;
    // Index 1 picks style 621 and index 2 picks offset 2, so the element is 621 + 2 = 623.
    EXPECT_EQ(SwitcherElement(values, indices, HairSwitcher), 623);
    EXPECT_EQ(SwitcherElement(values, indices, HairColorSwitcher), 0) << "the colour is no element";
    EXPECT_EQ(SwitcherElement(values, indices, BodySwitcher), 2);
    indices[BodySwitcher] = 1;
    EXPECT_EQ(SwitcherElement(values, indices, BodySwitcher), 0);
    EXPECT_EQ(SwitcherElement(values, indices, UndershirtSwitcher), 0) << "no choices";
    // FaceSwitcherCount is one past the last switcher, so this checks an index out of range.
    EXPECT_EQ(SwitcherElement(values, indices, FaceSwitcherCount), 0);
}

TEST(MakeTeamRules, NamesAreRefusedEmptyOutsideTheAlphabetOrTakenInAnyCase)
{
    GameTeam team;
    team.unitNames[0] = "Orm";
    team.unitNames[1] = "Tove";
    struct Case {
        const char* name;
        int32_t currentUnit;
        bool accepted;
    };
    // Names are compared with the stored ones from the first unit up to and including the current
    // one. Hence "Tove" is taken at unit 1 but free at unit 0, where just "Orm" is looked at.
    const Case cases[] = {
        {"Sigvar", 1, true},      {"Sig_var-2", 1, true},   {"", 1, false},      {"orm", 1, false},
        {"ORM", 1, false},        {"tOVE", 1, false},       {"Tove", 0, true},   {"Sig var", 1, false},
        {"Sigv\xe4r", 1, false},  {"Sig%s", 1, false},      {"Sig.var", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNameAcceptable(c.name, team, c.currentUnit), c.accepted) << c.name << " at unit " << c.currentUnit;

    team.unitNames[2] = "Sigvar";
    EXPECT_FALSE(IsNameAcceptable("Sigvar", team, 2)) << "the third unit's own stored name is taken too";
}

TEST(MakeTeamRules, PresetsLoadInOrderOrLeaveTheListWithAWarning)
{
    EXPECT_EQ(NamePresetFile(1), "data/preset/male-unitname.xml");
    EXPECT_EQ(NamePresetFile(2), "data/preset/female-unitname.xml");

    std::vector<std::string> names;
    ASSERT_TRUE(LoadNamePresets(kNames + "three.xml", names));
    EXPECT_EQ(names, (std::vector<std::string>{"Orm", "bad name", "Sigvar", "Tove"}));
    // The list still holds the four names from three.xml, so a failed load that cleared or
    // extended it would show in the size.
    for (const char* file : {"wrong-root.xml", "broken.xml", "missing.xml", "empty.xml"}) {
        LogCapture log;
        EXPECT_FALSE(LoadNamePresets(kNames + file, names)) << file;
        EXPECT_EQ(names.size(), 4u) << file << " left the list";
        EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid name preset: " + kNames + file)) << file;
    }
}

TEST(MakeTeamRules, TheSampleListsHoldOnlyAcceptableDistinctNames)
{
    for (int32_t gender : {1, 2}) {
        std::vector<std::string> names;
        ASSERT_TRUE(LoadNamePresets(NamePresetFile(gender), names));
        EXPECT_GE(names.size(), 10u);
        GameTeam team;
        for (const std::string& name : names) {
            EXPECT_TRUE(IsNameAcceptable(name, team, 0)) << name;
            team.unitNames[0] = name;
        }
    }
}

TEST(MakeTeamRules, ARandomNameIsDrawnAmongTheAcceptableOnes)
{
    const std::vector<std::string> presets = {"Orm", "bad name", "Sigvar", "Tove"};
    GameTeam team;
    team.unitNames[0] = "ORM";
    // Acceptable for the second unit: Sigvar and Tove.
    EXPECT_EQ(PickRandomName(presets, team, 1, Sequence({0})), "Sigvar");
    EXPECT_EQ(PickRandomName(presets, team, 1, Sequence({1})), "Tove");
    // The draw is reduced by the number of acceptable names: 7 % 2 = 1, the second of Sigvar and
    // Tove.
    EXPECT_EQ(PickRandomName(presets, team, 1, Sequence({7})), "Tove");
    EXPECT_EQ(PickRandomName(presets, team, 0, Sequence({0})), "Sigvar") << "the unit's own stored name is compared";
    GameTeam later;
    // The first unit's name is empty here, so Orm, Sigvar and Tove all qualify and draw 1 is
    // Sigvar, although the second unit holds it.
    later.unitNames[1] = "Sigvar";
    EXPECT_EQ(PickRandomName(presets, later, 0, Sequence({1})), "Sigvar") << "later units' names are not";
}

TEST(MakeTeamRules, WithNoAcceptableNameTheDrawEndsEmptyWithOneLogLine)
{
    GameTeam team;
    team.unitNames[0] = "Orm";
    team.unitNames[1] = "tove";
    // Three ways to have no candidate: no presets, a name outside the alphabet, and names that are
    // all taken in some case.
    const std::vector<std::vector<std::string>> lists = {{}, {"bad name"}, {"orm", "TOVE", "Orm"}};
    for (const std::vector<std::string>& presets : lists) {
        LogCapture log;
        int32_t draws = 0;
        // The draw counts its calls, which shows that it is not asked when there are no candidates
        // and so no size to reduce by.
        EXPECT_EQ(PickRandomName(presets, team, 1, [&draws] { return ++draws; }), "");
        EXPECT_EQ(draws, 0) << "nothing to draw from";
        // The loader reported an empty list already.
        EXPECT_EQ(log.CountFrom(LogLevel::Warning), presets.empty() ? 0u : 1u) << testing::PrintToString(log.Messages());
    }
}

} // namespace
