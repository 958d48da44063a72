/*
 * Reads each button's virtual key from the graphics device; m_swapped exchanges the keys for left
 * and right, while the middle one stays the same.
 */
#include "gui/MouseListener.h"

namespace {
// The virtual keys of the buttons.
const int kLeftButton = 1;
const int kRightButton = 2;
const int kMiddleButton = 4;
} // namespace

bool MouseListener::IsLeftDown() const
{
    return m_graphics->GetKeyState(m_swapped ? kRightButton : kLeftButton);
}

bool MouseListener::IsRightDown() const
{
    return m_graphics->GetKeyState(m_swapped ? kLeftButton : kRightButton);
}

bool MouseListener::IsMiddleDown() const
{
    return m_graphics->GetKeyState(kMiddleButton);
}
