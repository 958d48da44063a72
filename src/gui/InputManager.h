#pragma once

#include <cstdint>

#include "core/Core.h"
#include "core/IntrusivePtr.h"
#include "core/Singleton.h"
#include "core/Task.h"
#include "core/Timer.h"
#include "gui/KeyboardListener.h"
#include "gui/MouseListener.h"
#include "platform/GraphicsDevice.h"

// The one source of keyboard and mouse input: the key and character of the
// frame, the mouse and wheel, the two listeners, and the time of the
// player's last input (which decides the away status).
class InputManager : public Singleton<InputManager> {
public:
    // A manager of its own (tests) on a core of its own; like the program's
    // one, it lists its task "InputManager" with the core's task manager.
    explicit InputManager(Core& core);
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    IntrusivePtr<MouseListener> GetMouse() const { return m_mouse; }
    IntrusivePtr<KeyboardListener> GetKeyboard() const { return m_keyboard; }

    // The key code of the key pressed this frame (repeats included), 0 when
    // none; a key without a code stamps the input time but reads as 0.
    int32_t GetKey();
    // The character typed this frame as a byte of the system's code page
    // (Windows-1251), '?' for a character it lacks; 8, 9, 13 and 27 for
    // Backspace, Tab, Enter and Escape; 0 when none.
    int32_t GetChar() const;
    // Window pixels, truncated; each stamps the input time when its value
    // differs from the one it gave last time.
    int32_t GetMouseX();
    int32_t GetMouseY();
    // Notches turned this frame, forward positive.
    int32_t GetMouseWheel() const;

    // Milliseconds of the system timer at the player's last key or mouse
    // move; 0 before any. The game client resets it when the player returns.
    int64_t GetLastInputTime() const { return m_lastInputTime; }
    void SetLastInputTime(int64_t time) { m_lastInputTime = time; }

private:
    friend class Singleton<InputManager>;
    // The program's one manager, on the one Core.
    InputManager();

    void StampInput() { m_lastInputTime = m_systemTimer->GetTime(); }
    // The mouse's x or y, stamped when it moved since it was taken last.
    int32_t TakeCoordinate(bool horizontal);

    IntrusivePtr<Timer> m_systemTimer;
    int64_t m_lastInputTime = 0;
    // Declared so that destruction lets go of the device, then the task,
    // then the keyboard and the mouse.
    IntrusivePtr<MouseListener> m_mouse;
    IntrusivePtr<KeyboardListener> m_keyboard;
    IntrusivePtr<Task> m_task;
    GraphicsRef m_graphics;
};
