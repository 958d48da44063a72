/*
 * Tells which keys are held by turning engine key codes into virtual keys and asking the graphics
 * device.
 */
#include "gui/KeyboardListener.h"

#include <algorithm>
#include <iterator>

#include "gui/KeyCodes.h"

namespace {

// In rising priority: the last one held wins.
const int32_t kModifiers[] = {KEY_LWIN, KEY_RWIN, KEY_LMENU, KEY_RMENU, KEY_ALT,
                              KEY_LCONTROL, KEY_RCONTROL, KEY_LSHIFT, KEY_RSHIFT};

bool IsModifier(int32_t keyCode)
{
    return std::find(std::begin(kModifiers), std::end(kModifiers), keyCode) != std::end(kModifiers);
}

} // namespace

bool KeyboardListener::GetKeyState(int32_t keyCode) const
{
    return m_graphics->GetKeyState(KeyCodeToVirtualKey(keyCode));
}

int32_t KeyboardListener::GetModifier() const
{
    int32_t modifier = 0;
    // The loop runs to the end: with Ctrl and Shift held, KEY_RCONTROL is overwritten by
    // KEY_LSHIFT, then by KEY_RSHIFT.
    for (int32_t code : kModifiers) {
        if (GetKeyState(code))
            modifier = code;
    }
    return modifier;
}

int32_t KeyboardListener::GetPressedKey(int32_t& modifier) const
{
    modifier = GetModifier();
    // Enter's code lies above those of the digits, so the scan alone would prefer a held digit.
    if (GetKeyState(KEY_RETURN))
        return KEY_RETURN;
    for (int32_t code = 1; code <= kLastKeyCode; ++code) {
        if (code != KEY_RETURN && !IsModifier(code) && GetKeyState(code))
            return code;
    }
    return 0;
}
