/*
 * Checks the lookups between key names, key codes and virtual keys, where 0 means no key in each
 * of them. Several codes can share a virtual key and the way back gives the lowest, so a round
 * trip may change the code: KEY_NUMPADENTER (107) goes to 13 and comes back as KEY_RETURN (28).
 */
#include "gui/KeyCodes.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/VirtualKeys.h"

namespace {

TEST(KeyCodes, NamesCountFromOneWithAltInserted)
{
    // KEY_ALT sits at 57, between KEY_LMENU and KEY_SPACE, and pushes the names after it up by
    // one. A name that is not found gives 0.
    const std::pair<const char*, int32_t> cases[] = {
        {"KEY_ESCAPE", 1},  {"KEY_0", 11},      {"KEY_RETURN", 28},    {"KEY_LSHIFT", 42},
        {"KEY_MULTIPLY", 55}, {"KEY_LMENU", 56}, {"KEY_ALT", 57},       {"KEY_SPACE", 58},
        {"KEY_F1", 60},     {"KEY_F12", 87},    {"KEY_NUMPADENTER", 107}, {"KEY_RCONTROL", 108},
        {"KEY_DELETE", 130}, {"KEY_APPS", 133}, {"KEY_MEDIASELECT", 145},
        // Names are compared exactly.
        {"key_escape", 0},  {"KEY_ESCAPE ", 0}, {"", 0},               {"KEY_NONE", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodeFromName(c.first), c.second) << c.first;
}

TEST(KeyCodes, VirtualKeysOfTheCodes)
{
    // Values outside the codes, such as -1 and 146, one past KEY_MEDIASELECT, get the same 0 as a
    // key without a virtual key.
    const std::pair<int32_t, int32_t> cases[] = {
        {KEY_ESCAPE, 27},  {KEY_1, 49},        {KEY_0, 48},         {KEY_Q, 'Q'},      {KEY_M, 'M'},
        {KEY_MINUS, 189},  {KEY_BACK, 8},      {KEY_RETURN, 13},    {KEY_NUMPADENTER, 13},
        {KEY_LCONTROL, 17}, {KEY_RCONTROL, 17}, {KEY_LSHIFT, 16},   {KEY_RSHIFT, 16},  {KEY_LMENU, 93},
        {KEY_RMENU, 93},   {KEY_APPS, 93},     {KEY_ALT, 18},       {KEY_F10, 121},    {KEY_F11, 122},
        {KEY_NUMPAD7, 103}, {KEY_NUMPAD0, 96}, {KEY_DIVIDE, 111},   {KEY_UP, 38},      {KEY_LWIN, 91},
        // Keys without a virtual key, and values that are no key code.
        {KEY_CAPITAL, 0},  {KEY_PRIOR, 0},     {KEY_NEXT, 0},       {KEY_SYSRQ, 0},    {KEY_F13, 0},
        {KEY_MEDIASELECT, 0}, {0, 0},          {146, 0},            {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodeToVirtualKey(c.first), c.second) << "key code " << c.first;
}

TEST(KeyCodes, SharedVirtualKeysReadAsTheLowestCode)
{
    // 93 is shared by KEY_LMENU (56), KEY_RMENU and KEY_APPS (133), and the first of them wins. 33
    // and 20 give 0, just as KEY_PRIOR and KEY_CAPITAL give 0 the other way.
    const std::pair<int32_t, int32_t> cases[] = {
        {13, KEY_RETURN}, {17, KEY_LCONTROL}, {16, KEY_LSHIFT}, {18, KEY_ALT}, {93, KEY_LMENU},
        {'A', KEY_A},     {46, KEY_DELETE},   {0, 0},           {33, 0},       {20, 0},
        {1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodeFromVirtualKey(c.first), c.second) << "virtual key " << c.first;
}

// Every key the engine can read must be one that the platform reports.
TEST(KeyCodes, EveryVirtualKeyComesFromAScancode)
{
    std::set<int> reported;
    // Scancodes that share a virtual key fall together in the set, so the count below is either 1
    // or 0.
    for (int scancode = 0; scancode < 512; ++scancode)
        reported.insert(VirtualKeyFromScancode(scancode));
    for (int32_t code = 1; code <= kLastKeyCode; ++code) {
        int32_t virtualKey = KeyCodeToVirtualKey(code);
        // Codes without a virtual key are passed over, since the platform has nothing to report
        // for them.
        if (virtualKey != 0) {
            EXPECT_EQ(reported.count(virtualKey), 1u) << "key code " << code;
        }
    }
}

} // namespace
