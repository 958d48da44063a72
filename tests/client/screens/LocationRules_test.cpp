/*
 * Pins down how the lobby's tabs are laid out, which page is asked for when the current one is
 * hidden, and how game names are trimmed. A layout either places the tabs or names a page to
 * select instead, and with nothing to select it does neither.
 */
#include "client/screens/lobby/LocationRules.h"

#include <gtest/gtest.h>

namespace {

struct TabCase {
    const char* name;
    std::array<bool, kLocationTabCount> visible;
    int32_t current;
    std::array<float, kLocationTabCount> x;
    float lineX;
};

// Tabs run from -400 and x is the centre of each. With the first of three selected, that is -400 +
// 84 = -316, then -232 + 27 = -205 and -178 + 27 = -151; lineX is the right end, -124. Hidden tabs
// keep x 0.
TEST(PageTabRow, TheSelectedTabTakes168AndEveryOtherVisibleTab54)
{
    const TabCase cases[] = {
        {"three tabs, first selected", {true, true, true, false, false, false}, 0, {-316, -205, -151, 0, 0, 0}, -124},
        {"four tabs, third selected", {true, true, true, false, false, true}, 2, {-373, -319, -208, 0, 0, -97}, -70},
        {"all six, last selected", {true, true, true, true, true, true}, 5, {-373, -319, -265, -211, -157, -46}, 38},
        {"a hidden tab takes no room", {true, false, true, false, true, false}, 4, {-373, 0, -319, 0, -208, 0}, -124},
        {"one tab alone", {false, true, false, false, false, false}, 1, {0, -316, 0, 0, 0, 0}, -232},
    };
    for (const TabCase& c : cases) {
        const PageTabRow row = LayoutPageTabRow(c.visible, c.current);
        EXPECT_TRUE(row.placed) << c.name;
        EXPECT_EQ(row.selectInstead, -1) << c.name;
        for (int32_t page = 0; page < kLocationTabCount; ++page) {
            EXPECT_FLOAT_EQ(row.x[size_t(page)], c.x[size_t(page)]) << c.name << ", tab " << page;
            // The drawn width is 2 less than the room taken: 166 of 168 and 52 of 54.
            const int32_t width = !c.visible[size_t(page)] ? 0 : page == c.current ? 166 : 52;
            EXPECT_EQ(row.width[size_t(page)], width) << c.name << ", tab " << page;
        }
        EXPECT_FLOAT_EQ(row.lineX, c.lineX) << c.name;
    }
}

TEST(PageTabRow, AHiddenCurrentTabAsksForTheFirstVisiblePage)
{
    const PageTabRow row = LayoutPageTabRow({false, false, true, false, true, true}, 3);
    EXPECT_FALSE(row.placed);
    EXPECT_EQ(row.selectInstead, 2);

    const PageTabRow none = LayoutPageTabRow({false, false, false, false, false, false}, 3);
    EXPECT_FALSE(none.placed);
    EXPECT_EQ(none.selectInstead, -1);
}

TEST(PageTabRow, NothingBeforeAPageIsSelected)
{
    const PageTabRow row = LayoutPageTabRow({true, true, true, true, true, true}, -1);
    EXPECT_FALSE(row.placed);
    EXPECT_EQ(row.selectInstead, -1);
}

TEST(TrimGameName, OnlyBlanksAtTheEndsGo)
{
    // Blanks here are spaces: tabs stay, and so do spaces inside the name.
    const std::pair<const char*, const char*> cases[] = {
        {"  Dawn raid  ", "Dawn raid"}, {"   ", ""}, {"", ""}, {"\tDawn\t", "\tDawn\t"}, {" a  b ", "a  b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimGameName(c.first), c.second) << '"' << c.first << '"';
}

} // namespace
