/*
 * Checks the texts for a game's type and team count, and the rules for names. The text tests
 * compare with the language's own entries and so need the fixture; the name tests work on plain
 * strings and do without it.
 */
#include <gtest/gtest.h>

#include "client/items/NameTables.h"
#include "client/units/GameTexts.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "gui/TextFixture.h"

namespace {

// The program's language makes its icons within the fixture's application.
using GameTexts = TextTest;

} // namespace

TEST_F(GameTexts, GameTypesHaveTextsOfTheirOwn)
{
    EXPECT_FALSE(FormatGameType(0).empty());
    EXPECT_EQ(FormatGameType(1), LocalText("Screen.NewGame.GameType1"));
    EXPECT_NE(FormatGameType(0), FormatGameType(1));
}

TEST_F(GameTexts, TeamCountsOfNoneOrTheLimitReadAsOnePlayerPerTeam)
{
    const std::string alone = LocalText("Screen.NewGame.teamcount0");
    ASSERT_FALSE(alone.empty());
    // The first number is the team count, the second the limit: 4 of 4 and 0 of 5 read alike, 3 of
    // 5 doesn't.
    EXPECT_EQ(FormatTeamCount(4, 4), alone);
    EXPECT_EQ(FormatTeamCount(0, 5), alone);
    const std::string three = FormatTeamCount(3, 5);
    EXPECT_NE(three, alone);
    EXPECT_NE(three.find('3'), std::string::npos);
    // A percent sign left over would mean that the placeholder wasn't filled.
    EXPECT_EQ(three.find('%'), std::string::npos);
}

TEST(GameNames, NamesTakeOnlyLatinLettersDigitsUnderscoreAndDash)
{
    struct Case {
        const char* text;
        bool valid;
    };
    for (const Case& c : {Case{"", false}, Case{"two words", false}, Case{"Team_7-b", true}, Case{"x", true},
                          Case{"abc%", false}, Case{"\xC0\xE1", false}, Case{"tab\t", false}})
        EXPECT_EQ(IsValidName(c.text), c.valid) << c.text;
    // The length is given so that the zero byte stays inside the string; from the literal alone it
    // would end after "ab".
    EXPECT_FALSE(IsValidName(std::string("ab\0cd", 5)));
    EXPECT_TRUE(IsValidName(NameAlphabet));
}

TEST(GameNames, PercentSignsAreMasked)
{
    EXPECT_EQ(MaskPercentSigns("100%% win"), "100?? win");
    EXPECT_EQ(MaskPercentSigns("%s%d"), "?s?d");
    EXPECT_EQ(MaskPercentSigns("plain"), "plain");
}
