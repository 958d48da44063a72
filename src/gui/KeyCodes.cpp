/*
 * Translates between key names, engine key codes and virtual keys through one table built from the
 * header's list, so a key's code is also its index there.
 */
#include "gui/KeyCodes.h"

namespace {

struct KeyEntry {
    const char* name;
    int32_t virtualKey;
};

// Indexed by key code; entry 0 stands for "no key" and matches no name.
const KeyEntry kKeys[] = {
    {"", 0},
#define TALVIK_KEY_ENTRY(name, virtualKey) {#name, virtualKey},
    TALVIK_KEY_CODES(TALVIK_KEY_ENTRY)
#undef TALVIK_KEY_ENTRY
};

static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == kLastKeyCode + 1, "one entry per key code");
static_assert(kLastKeyCode == 145, "the key codes end at 145");

} // namespace

int32_t KeyCodeFromName(const std::string& name)
{
    for (int32_t code = 1; code <= kLastKeyCode; ++code) {
        if (name == kKeys[code].name)
            return code;
    }
    return 0;
}

int32_t KeyCodeToVirtualKey(int32_t keyCode)
{
    if (keyCode < 1 || keyCode > kLastKeyCode)
        return 0;
    return kKeys[keyCode].virtualKey;
}

int32_t KeyCodeFromVirtualKey(int32_t virtualKey)
{
    // Many entries hold 0, so without this test 0 would come back as KEY_CAPITAL, the first of
    // them.
    if (virtualKey == 0)
        return 0;
    // Virtual key 13 stops at KEY_RETURN and never reaches KEY_NUMPADENTER.
    for (int32_t code = 1; code <= kLastKeyCode; ++code) {
        if (kKeys[code].virtualKey == virtualKey)
            return code;
    }
    return 0;
}
