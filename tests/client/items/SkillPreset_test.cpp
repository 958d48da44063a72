/*
 * Tests which version a SkillPreset reports after loading, and whether it logs the file as
 * corrupt. The two are separate: a readable preset with no usable version gives 0 silently, while
 * a wrong root, an empty file or a missing one gives 0 with an error.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "client/items/SkillPreset.h"
#include "core/LogLevel.h"
#include "support/LogCapture.h"

namespace {

struct PresetCase {
    const char* name;
    // Joined to that folder in the test body.
    const char* file; // below tests/client/fixtures/preset
    int32_t version;
    bool corrupt;
};

// Names the case in test listings.
void PrintTo(const PresetCase& test, std::ostream* out)
{
    *out << test.name;
}

class SkillPresetFile : public ::testing::TestWithParam<PresetCase> {};

} // namespace

TEST_P(SkillPresetFile, GivesItsVersion)
{
    // The preset loads in its constructor, so the capture has to be in place first.
    LogCapture log;
    SkillPreset preset(std::string("tests/client/fixtures/preset/") + GetParam().file);
    EXPECT_EQ(preset.GetVersion(), GetParam().version);
    // Compares both ways, so an unexpected error fails as well.
    EXPECT_EQ(log.Has(LogLevel::Error, "Skill preset is corrupt."), GetParam().corrupt);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, SkillPresetFile,
    ::testing::Values(PresetCase{"Version", "version.xml", 42, false}, PresetCase{"LastOfTwo", "twice.xml", 7, false},
                      PresetCase{"NotANumber", "notanumber.xml", 0, false},
                      PresetCase{"NoVersion", "noversion.xml", 0, false},
                      PresetCase{"OtherRoot", "otherroot.xml", 0, true}, PresetCase{"Empty", "empty.xml", 0, true},
                      PresetCase{"Missing", "missing.xml", 0, true}),
    [](const ::testing::TestParamInfo<PresetCase>& info) { return info.param.name; });

TEST(SkillPreset, TheSampleDataCarriesAVersion)
{
    // Zero is what a failed load reports.
    EXPECT_GT(SkillPreset::Instance()->GetVersion(), 0);
}
