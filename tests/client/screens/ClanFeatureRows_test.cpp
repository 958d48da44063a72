/*
 * Checks how clan features become text: first single values, then the whole block of rows under
 * its heading. The value tests need no language data; the row tests do, and use the text fixture.
 */
#include "client/screens/lobby/ClanFeatureRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "client/items/NameTables.h"
#include "client/items/StatBlock.h"
#include "gui/LanguageManager.h"
#include "gui/TextFixture.h"

namespace {

TEST(ClanFeatureRows, CountsAndSharesRoundHalfUpWithTheirSigns)
{
    // Whole-number features get a plus even before a minus, hence "+-2"; percentages get it only
    // when the rounded result is not negative. Halves go up: -2.5 gives -2, and 0.125 is 12.5
    // percent, shown as 13.
    const struct {
        int32_t feature;
        float value;
        const char* shown;
    } cases[] = {
        {0, 2.6f, "+3"},     {1, -2.4f, "+-2"},  {2, 2.5f, "+3"},      {3, -2.5f, "+-2"},
        {7, 0.4f, "+0"},     {8, 0.125f, "+13%"}, {9, -0.05f, "-5%"}, {16, 0.004f, "+0%"},
        {10, -0.004f, "+0%"}, {12, 1.0f, "+100%"}, {15, -0.126f, "-13%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatClanFeatureValue(c.feature, c.value), c.shown) << c.feature << " " << c.value;
}

TEST(ClanFeatureRows, ValuesOutOfAnyRangeStayWithinThirtyTwoBits)
{
    // Values beyond the range stop at the 32-bit limits, infinity included, and a NaN counts as 0.
    EXPECT_EQ(FormatClanFeatureValue(0, 1e30f), "+2147483647");
    EXPECT_EQ(FormatClanFeatureValue(8, -1e30f), "-2147483648%");
    EXPECT_EQ(FormatClanFeatureValue(2, std::numeric_limits<float>::infinity()), "+2147483647");
    EXPECT_EQ(FormatClanFeatureValue(2, std::nanf("")), "+0");
}

class ClanFeatureRowsText : public TextTest {
protected:
    static std::string Text(const std::string& key) { return LanguageManager::Instance()->GetLocalText(key); }
};

TEST_F(ClanFeatureRowsText, NoFeatureGivesNoHeading)
{
    StatBlock stats;
    stats.features[FeatureMaxMembers] = 20.0f;
    EXPECT_EQ(BuildClanFeatureRows(stats), "") << "the member limit has no row";
}

TEST_F(ClanFeatureRowsText, RowsFollowTheHeadingInFeatureOrder)
{
    StatBlock stats;
    // Set before feature 0, yet its row comes after it: the order follows the feature index.
    stats.features[FeatureHp] = 2.6f;
    stats.features[0] = -2.4f;
    stats.features[9] = 0.125f;
    stats.features[16] = -0.05f;
    stats.features[FeatureMaxMembers] = 20.0f;
    const std::string expected = "\n" + Text("Stat.clanmemberstats") + "\n" + Text("Stat.maxstuffweight") +
                                 "#{^180}+-2" + "\n" + Text("Stat.hp") + "#{^180}+3" + "\n" +
                                 Text("Stat.critical_chance") + "#{^180}+13%" + "\n" +
                                 Text("Stat.resistance_blind") + "#{^180}-5%";
    EXPECT_EQ(BuildClanFeatureRows(stats), expected);
    // A feature added without a language text would give a row with no name; this loop catches it.
    for (int32_t feature = 0; feature < kClanFeatureRowCount; ++feature)
        EXPECT_FALSE(Text(std::string("Stat.") + UnitStatNames[feature]).empty()) << UnitStatNames[feature];
}

} // namespace
