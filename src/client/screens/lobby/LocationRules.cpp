/*
 * Works out the place of the lobby's page tabs and trims typed game names, as plain functions of
 * their arguments that keep no state and touch no widget.
 */
#include "client/screens/lobby/LocationRules.h"

namespace {

constexpr float kRowStart = -400.0f;
constexpr float kSelectedHalfWidth = 84.0f;
constexpr float kOtherHalfWidth = 27.0f;
constexpr float kTabGap = 2.0f;

} // namespace

PageTabRow LayoutPageTabRow(const std::array<bool, kLocationTabCount>& visible, int32_t current)
{
    PageTabRow row;
    if (current < 0 || current >= kLocationTabCount)
        return row;
    // With every tab hidden each pass writes -1 again, so the caller can tell that there is no
    // page to turn to.
    if (!visible[size_t(current)]) {
        for (int32_t page = 0; page < kLocationTabCount && row.selectInstead < 0; ++page)
            row.selectInstead = visible[size_t(page)] ? page : -1;
        return row;
    }
    row.placed = true;
    float x = kRowStart;
    int32_t shown = 0;
    // With tabs 0 to 2 visible and 1 current, the centres are -373, -262 and -151, the widths 52,
    // 166 and 52, and lineX is -124, the right end of tab 2.
    for (int32_t page = 0; page < kLocationTabCount; ++page) {
        if (!visible[size_t(page)])
            continue;
        const float half = page == current ? kSelectedHalfWidth : kOtherHalfWidth;
        x += half;
        row.x[size_t(page)] = x;
        row.width[size_t(page)] = int32_t(2.0f * half - kTabGap);
        x += half;
        ++shown;
    }
    row.lineX = float(shown - 1) * 2.0f * kOtherHalfWidth + kRowStart + 2.0f * kSelectedHalfWidth;
    return row;
}

std::string TrimGameName(const std::string& name)
{
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    // For two blanks, "a b" and one blank, first is 2 and the last non-blank 4, so three
    // characters remain.
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}
