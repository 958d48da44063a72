#pragma once

#include <cstdint>

#include "core/RefCounted.h"
#include "platform/GraphicsDevice.h"

// The keyboard as the engine reads it: the held state of keys by engine key
// code (KeyCodes.h), and the held modifier key.
class KeyboardListener : public RefCounted {
public:
    // True while the key is held; codes without a virtual key never are.
    bool GetKeyState(int32_t keyCode) const;
    bool IsKeyUp(int32_t keyCode) const { return !GetKeyState(keyCode); }
    // The held modifier of highest priority: right Shift, left Shift, right
    // Ctrl, left Ctrl, Alt, right menu, left menu, right Windows key, left
    // Windows key; 0 when none is held. Keys that share a virtual key read
    // alike, so either Shift key gives KEY_RSHIFT and either Ctrl key
    // KEY_RCONTROL.
    int32_t GetModifier() const;
    // The first held key that is no modifier, Enter before all others, then
    // in code order; 0 when none. The held modifier goes to modifier.
    int32_t GetPressedKey(int32_t& modifier) const;

private:
    GraphicsRef m_graphics;
};
