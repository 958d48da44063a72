/*
 * Checks the numbers SkillPreset derives from its files: values of one level, sums up to a level,
 * the skill percent allowed at a level, and the bonuses and texts made from the factors. Each test
 * builds its own preset from a path instead of using the singleton, mostly from one small fixture
 * whose values the expected results depend on.
 */
#include <gtest/gtest.h>

#include "client/items/StatBlock.h"
#include "client/items/SkillPreset.h"
#include "core/LogLevel.h"
#include "peer/PeerDemoRules.h"
#include "gui/TextFixture.h"
#include "support/LogCapture.h"

namespace {

const char* const LevelsFile = "tests/client/fixtures/preset/levels.xml";

// The first two index skills, the other three index the statistics a skill can improve.
const int32_t Pistol = 1;
const int32_t Medikit = 11;
const int32_t Accuracy = 0;
const int32_t Dispersion = 1;
const int32_t Power = 8;

TEST(SkillPresetValues, OnlyLevel2To100IndexTheRows)
{
    SkillPreset preset(LevelsFile);
    // level1, level101, level7x and level07 touch nothing; the second
    // level5 replaces only its hp.
    const struct {
        // Levels below 2 and levels without an entry give zeros, while 101 gives the same as 100.
        int16_t level;
        int32_t hp, force;
        int16_t perc, skill;
    } rows[] = {{0, 0, 0, 0, 0},   {1, 0, 0, 0, 0},          {2, 5, 7, 1, 3},   {5, 4, 1, 30000, 2},
                {7, 0, 0, 0, 0},   {99, 0, 0, 0, 0},         {100, 10, 20, 2, 1}, {101, 10, 20, 2, 1},
                {-3, 0, 0, 0, 0}};
    for (const auto& row : rows) {
        // With false only the row of this level counts; with true the rows up to it are added
        // together.
        const SkillPreset::LevelValues values = preset.SumLevelValues(row.level, false);
        EXPECT_EQ(values.hp, row.hp) << row.level;
        EXPECT_EQ(values.force, row.force) << row.level;
        EXPECT_EQ(values.perc, row.perc) << row.level;
        EXPECT_EQ(values.skill, row.skill) << row.level;
    }
}

TEST(SkillPresetValues, CumulativeSumsRepeatRow100AndWrapAt16Bits)
{
    SkillPreset preset(LevelsFile);
    const SkillPreset::LevelValues one = preset.SumLevelValues(1, true);
    EXPECT_EQ(one.hp, 0);
    EXPECT_EQ(one.skill, 0);
    const SkillPreset::LevelValues five = preset.SumLevelValues(5, true);
    EXPECT_EQ(five.hp, 5 + 4);
    EXPECT_EQ(five.force, 7 + 1);
    EXPECT_EQ(five.perc, 30001);
    // 3 from level 2 and 2 from level 5; the levels between add nothing.
    EXPECT_EQ(five.skill, 5);
    // Rows 2, 5 and 100, then row 100 again for levels 101 and 102.
    const SkillPreset::LevelValues beyond = preset.SumLevelValues(102, true);
    EXPECT_EQ(beyond.hp, 5 + 4 + 3 * 10);
    EXPECT_EQ(beyond.force, 7 + 1 + 3 * 20);
    EXPECT_EQ(beyond.skill, 3 + 2 + 3 * 1);
    // 1 + 30000 + 3 x 2 wraps past 32767.
    EXPECT_EQ(beyond.perc, int16_t(30007 - 65536));
}

// The demo's server counts the skill points of a level by its own rule:
// the sample preset gives the same at every level.
TEST(SkillPresetValues, TheDemoServerCountsTheSampleSkillPoints)
{
    SkillPreset preset("data/preset/skillactions.xml");
    // A preset that failed to load has version 0 and sums of zero, so the comparison would mean
    // nothing.
    ASSERT_NE(preset.GetVersion(), 0);
    // Going on to 120 includes the levels past 100, where the last row is counted again each time.
    for (int16_t level = 0; level <= 120; ++level)
        EXPECT_EQ(DemoSkillPointsToLevel(level), preset.SumLevelValues(level, true).skill) << level;
}

TEST(SkillPresetValues, The32BitSumsWrapToo)
{
    SkillPreset preset("tests/client/fixtures/preset/hugehp.xml");
    // The total of 4000000000 does not fit a signed 32-bit number and comes out as -294967296.
    EXPECT_EQ(preset.SumLevelValues(3, true).hp, int32_t(4000000000u - 4294967296u));
}

TEST(SkillPresetValues, SkillCapsFollowTheEnablingLevel)
{
    SkillPreset preset(LevelsFile);
    const struct {
        // The percent is 2 for each level from the enabling one on, at most 100. Pistol starts at
        // level 10: level 58 gives 49 x 2 = 98 and level 59 reaches 100. Skill 0 starts at level
        // 1, and skills outside the table, -1 and 12, give 0.
        int32_t skill, level, percent;
    } cases[] = {{Pistol, 1, 0},   {Pistol, 9, 0},   {Pistol, 10, 2},  {Pistol, 58, 98}, {Pistol, 59, 100},
                 {Pistol, 300, 100}, {0, 1, 2},      {0, 2, 4},        {0, 50, 100},     {-1, 50, 0},
                 {12, 50, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(preset.GetSkillPercent(c.skill, c.level), c.percent) << c.skill << " at " << c.level;
    }
}

TEST(SkillPresetValues, BonusesUseOnlyPositiveSkillValues)
{
    SkillPreset preset(LevelsFile);
    StatBlock block;
    block.skills[Pistol] = 10;
    block.skills[Medikit] = -4;
    // The bonus is the factor times the skill value: 0.01 x 10 here, and -0.5 x 10 on the next
    // line.
    EXPECT_FLOAT_EQ(preset.GetSkillBonus(Accuracy, Pistol, &block), 0.1f);
    EXPECT_FLOAT_EQ(preset.GetSkillBonus(Dispersion, Pistol, &block), -5.0f);
    EXPECT_EQ(preset.GetSkillBonus(Power, Medikit, &block), 0.0f) << "a negative skill value gives no bonus";
    // A missing block, an unknown skill and a statistic past the last one each give zero instead
    // of reading outside the tables.
    EXPECT_EQ(preset.GetSkillBonus(Accuracy, Pistol, nullptr), 0.0f);
    EXPECT_EQ(preset.GetSkillBonus(Accuracy, -1, &block), 0.0f);
    EXPECT_EQ(preset.GetSkillBonus(9, Pistol, &block), 0.0f);
    // Names compare exactly: skill_Pistol sets nothing.
    EXPECT_FLOAT_EQ(preset.GetFactor(Pistol, Accuracy), 0.01f);
}

TEST(SkillPresetValues, ACorruptPresetKeepsTheDefaults)
{
    LogCapture log;
    SkillPreset preset("tests/client/fixtures/preset/otherroot.xml");
    EXPECT_TRUE(log.Has(LogLevel::Error, "Skill preset is corrupt."));
    EXPECT_EQ(preset.GetVersion(), 0);
    EXPECT_EQ(preset.SumLevelValues(100, true).hp, 0);
    // By default a skill is enabled from level 1, so one level gives 2 percent, unlike level 10 in
    // the other fixture.
    EXPECT_EQ(preset.GetSkillPercent(Pistol, 1), 2);
    EXPECT_EQ(preset.GetSkillPercent(Pistol, 60), 100);
    EXPECT_EQ(preset.GetFactor(Medikit, Power), 0.0f);
}

// The language loads icon sets, whose pictures must come from the
// fixture's application.
class SkillPresetText : public TextTest {};

TEST_F(SkillPresetText, DescribesTheFactors)
{
    SkillPreset preset(LevelsFile);
    // A skill without factors in this fixture, so its descriptions have nothing to list.
    const int32_t Shotgun = 2;
    StatBlock trained;
    trained.skills[Pistol] = 10;
    trained.skills[Shotgun] = 3;
    StatBlock untrained;
    const struct {
        int32_t skill;
        const StatBlock* block;
        // Asks for the names of the improved statistics without figures; a block whose skill value
        // is zero gives the same text.
        bool generic;
        std::string text;
    } cases[] = {
        {Pistol, nullptr, true, "Each point improves:\nAccuracy\nDispersion"},
        {Pistol, &untrained, false, "Each point improves:\nAccuracy\nDispersion"},
        // 0.01 x 100 x 10 points, and |-0.5 x 10|.
        {Pistol, &trained, false, "Accuracy: 10.0%\nDispersion: 5.00"},
        // Without a block the factors show for one point.
        {Pistol, nullptr, false, "Each point improves:\nAccuracy: 1.0%\nDispersion: 0.50"},
        {Shotgun, nullptr, true, "Each point improves:"},
        {Shotgun, &trained, false, ""},
        {-1, &trained, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(preset.BuildSkillText(c.skill, c.block, c.generic), c.text) << c.skill << " " << c.generic;
    }
}

} // namespace
