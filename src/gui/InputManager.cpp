#include "gui/InputManager.h"

#include "core/CodePage.h"
#include "core/Log.h"
#include "gui/KeyCodes.h"

InputManager::InputManager() : InputManager(*Core::Instance())
{
}

InputManager::InputManager(Core& core)
    : m_systemTimer(core.GetSystemTimer()), m_mouse(new MouseListener()), m_keyboard(new KeyboardListener()),
      m_task(new Task())
{
    // Input is read when asked for; the task keeps the input service in the
    // frame's task list like every other service.
    m_task->SetName("InputManager");
    core.GetTaskManager()->AddTask(m_task, 0);

    // Reading the system's button exchange means clearing it; it is given
    // back at once so the player's setting stays as it was.
    if (m_graphics->SwapMouseButtons(false)) {
        m_graphics->SwapMouseButtons(true);
        m_mouse->m_swapped = true;
        LogLine(LogLevel::Hint) << "Mouse buttons swapped";
    }
}

InputManager::~InputManager()
{
    // The task list holds the task: it leaves with the manager at the next
    // frame instead of running on for good, a frame's cost for every manager
    // ever made.
    m_task->Kill();
}

int32_t InputManager::GetKey()
{
    int virtualKey = m_graphics->GetKey();
    if (virtualKey != 0)
        StampInput();
    return KeyCodeFromVirtualKey(virtualKey);
}

int32_t InputManager::GetChar() const
{
    unsigned char c = 0;
    if (!UnicodeToCodePage(m_graphics->GetChar(), c))
        return '?';
    return c;
}

int32_t InputManager::TakeCoordinate(bool horizontal)
{
    float x = 0;
    float y = 0;
    m_graphics->GetMousePos(x, y);
    int32_t coordinate = static_cast<int32_t>(horizontal ? x : y);
    int32_t& last = horizontal ? m_mouse->m_lastX : m_mouse->m_lastY;
    if (coordinate != last)
        StampInput();
    last = coordinate;
    return coordinate;
}

int32_t InputManager::GetMouseX()
{
    return TakeCoordinate(true);
}

int32_t InputManager::GetMouseY()
{
    return TakeCoordinate(false);
}

int32_t InputManager::GetMouseWheel() const
{
    return m_graphics->GetMouseWheel();
}
