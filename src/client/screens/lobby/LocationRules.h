#pragma once

#include <array>
#include <cstdint>
#include <string>

// The lobby's row of six page tabs: from x = -400 on, the selected tab takes
// 168 units (its icon and caption), every other visible tab 54 (its icon),
// and hidden tabs none; the line under the tabs ends where they end.
constexpr int32_t kLocationTabCount = 6;

struct PageTabRow {
    // When the current page's tab is hidden: the first visible page, to be
    // selected instead (-1 without any); nothing is placed then.
    int32_t selectInstead = -1;
    bool placed = false;
    // Each visible tab's centre x, and its width: its share of the row less
    // a gap to the next tab, so that a selected tab's caption fits it.
    std::array<float, kLocationTabCount> x = {};
    std::array<int32_t, kLocationTabCount> width = {};
    // Where the line under the tabs goes.
    float lineX = 0.0f;
};

PageTabRow LayoutPageTabRow(const std::array<bool, kLocationTabCount>& visible, int32_t current);

// A typed game name without the blanks at its ends; other white space stays.
std::string TrimGameName(const std::string& name);
