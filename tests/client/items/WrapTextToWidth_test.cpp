/*
 * Checks how a text is broken into lines for a given pixel width in the fixture font. The table
 * supplies text, width, cut flag and lead, and a single parameterized test compares the returned
 * lines with the expected ones. The rows show tokens moving down whole, line breaks ending a line,
 * and the lead using up room on the first line without appearing in the result.
 */
#include "client/items/WrapTextToWidth.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gui/TextFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Every character of the fixture font is 8 pixels wide; a Cyrillic letter
// has no glyph and measures as the blank.
struct WrapCase {
    const char* name;
    std::string text;
    float width;
    // With this set, a run of more than 25 letters is shortened; without it the run stays whole,
    // even when it is wider than the line.
    bool cut;
    std::string lead;
    Lines expected;
};

void PrintTo(const WrapCase& test, std::ostream* out)
{
    *out << test.name;
}

class Wrap : public TextTest, public ::testing::WithParamInterface<WrapCase> {
protected:
    FixtureFonts fonts{font};
};

// One character past the 25 that stay whole. These 26 letters take 208 pixels and would fit a
// 400-pixel line, yet they shrink to ten letters and three dots, so the cut goes by length and not
// by width.
const std::string kLetters26 = "abcdefghijklmnopqrstuvwxyz";
const std::string kCyrillic26(26, '\xE0');

} // namespace

TEST_P(Wrap, LinesFitTheWidthTokenByToken)
{
    const WrapCase& test = GetParam();
    EXPECT_EQ(WrapTextToWidth(test.text, test.width, 0, test.cut, test.lead), test.expected);
}

// GoogleTest builds the test names from the first field, so it must be unique and hold just
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, Wrap,
    ::testing::Values(
        WrapCase{"Empty", "", 80, true, "", {}},
        WrapCase{"FitsWhole", "ab, cd", 80, true, "", {"ab, cd"}},
        // "ab" ", " "cd": a run of other characters is a token of its own.
        WrapCase{"TokenClasses", "ab, cd", 32, true, "", {"ab, ", "cd"}},
        WrapCase{"ExactWidthFits", "abcd", 32, true, "", {"abcd"}},
        WrapCase{"BlanksStayAtTheStartOfAContinuedLine", "abcd  ef", 40, true, "", {"abcd", "  ef"}},
        WrapCase{"CodePageLettersAreWordCharacters", "\xE0\xE1\xE2-x", 24, true, "", {"\xE0\xE1\xE2", "-x"}},
        WrapCase{"ATokenWiderThanTheLineStandsAlone", "ab abcdefgh ab", 40, false, "", {"ab ", "abcdefgh", " ab"}},
        WrapCase{"AFullStopGoesDownWithItsWord", "ab cd.", 40, true, "", {"ab ", "cd."}},
        WrapCase{"MarksAfterABlankMayStartALine", "ab cd !", 40, true, "", {"ab cd", " !"}},
        WrapCase{"TwoLineBreaksGiveAnEmptyLine", "a\n\nb", 80, true, "", {"a", "", "b"}},
        WrapCase{"ATrailingLineBreakGivesAnEmptyLastLine", "a\n", 80, true, "", {"a", ""}},
        WrapCase{"ALineBreakTakesNoRoom", "abcd\nef", 32, true, "", {"abcd", "ef"}},
        WrapCase{"LongWordCut", "x " + kLetters26, 400, true, "", {"x abcdefghij..."}},
        WrapCase{"LongCodePageWordCut", kCyrillic26, 400, true, "", {std::string(10, '\xE0') + "..."}},
        WrapCase{"LongRunOfOtherCharactersCutWithoutDots", std::string(26, '-') + "a", 400, true, "",
                 {std::string(10, '-') + "a"}},
        WrapCase{"TwentyFiveCharactersStayWhole", kLetters26.substr(0, 25), 400, true, "", {kLetters26.substr(0, 25)}},
        WrapCase{"NothingCutWithoutTheFlag", kLetters26, 400, false, "", {kLetters26}},
        // A lead of 5 characters leaves 5 for the first line.
        WrapCase{"TheLeadTakesRoomOnTheFirstLine", "abc def", 80, true, "Ann: ", {"abc ", "def"}},
        WrapCase{"ALeadWiderThanTheLineStandsAlone", "ab", 80, true, "Annabelle-Marie: ", {"", "ab"}},
        // A lead of 28 letters measures whole (224 pixels), uncut.
        WrapCase{"TheLeadCountsWhole", "abc", 240, true, kLetters26 + ": ", {"", "abc"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return info.param.name; });
