#pragma once

#include <cstdint>

#include "core/RefCounted.h"
#include "platform/GraphicsDevice.h"

// The mouse buttons as the player means them: when the system exchanged the
// left and right buttons, the listener exchanges them back. It also keeps the
// position that the input manager reported last.
class MouseListener : public RefCounted {
public:
    bool IsLeftDown() const;
    bool IsRightDown() const;
    bool IsMiddleDown() const;

    bool IsSwapped() const { return m_swapped; }

private:
    friend class InputManager;

    GraphicsRef m_graphics;
    bool m_swapped = false;
    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
};
