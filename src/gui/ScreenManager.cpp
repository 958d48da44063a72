/*
 * Keeps the list of open screens and the Core's task list in step: AddScreen enters a screen in
 * both, and RemoveScreen takes it out of both. The constructor also adds the game mouse as a task
 * and gives the application plain functions, which find the manager through Instance. The
 * destructor takes those functions back.
 */
#include "gui/ScreenManager.h"

#include <algorithm>

#include "core/Core.h"
#include "core/Log.h"
#include "gui/InputManager.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"
#include "scene/EngineApplication.h"

namespace {

void RemoveAllScreens()
{
    ScreenManager::Instance()->RemoveAll();
}

void CountScreens(int32_t& open, int32_t& alive)
{
    open = ScreenManager::Instance()->GetScreenCount();
    alive = ScreenBase::GetLiveCount();
}

// The font is tested first, so without font 0 no layout is tried and the result is false.
bool BuildDebugText(const IntrusivePtr<SceneNode>& node, const std::string& text)
{
    return LanguageManager::Instance()->GetFont(0) != nullptr &&
           LayoutRichText(text, node, 0, 0xFF000000, -1, 0xFF000000);
}

} // namespace

ScreenManager::ScreenManager() : ScreenManager(*InputManager::Instance()) {}

ScreenManager::ScreenManager(InputManager& input) : m_input(input), m_gameMouse(new GameMouse(input))
{
    Core::Instance()->GetTaskManager()->AddTask(m_gameMouse, 0);
    EngineApplication* app = EngineApplication::Instance();
    app->removeAllScreens = &RemoveAllScreens;
    app->countScreens = &CountScreens;
    app->buildDebugText = &BuildDebugText;
}

ScreenManager::~ScreenManager()
{
    // The tasks may outlive the manager in the task list: they must not draw
    // or take input any more, and the pointer leaves the picture now.
    for (const IntrusivePtr<ScreenBase>& screen : m_screens)
        screen->Kill();
    m_screens.clear();
    m_gameMouse->Kill();
    m_gameMouse->Release();
    EngineApplication* app = EngineApplication::Instance();
    // The functions call Instance, so they must not stay reachable once the manager is gone.
    app->removeAllScreens = nullptr;
    app->countScreens = nullptr;
    app->buildDebugText = nullptr;
}

void ScreenManager::AddScreen(const IntrusivePtr<ScreenBase>& screen, int32_t interval)
{
    // A screen that a builder has already opened keeps its one place and task.
    if (std::find(m_screens.begin(), m_screens.end(), screen) != m_screens.end())
        return;
    m_screens.push_back(screen);
    Core::Instance()->GetTaskManager()->AddTask(screen, int64_t(interval));
}

// Taken by value for two reasons: null can be replaced by the top screen, and the copy keeps the
// screen alive while its list entry is erased.
bool ScreenManager::RemoveScreen(IntrusivePtr<ScreenBase> screen)
{
    if (m_screens.empty()) {
        LogLine(LogLevel::Error) << "Failed to remove screen - have no screen";
        return false;
    }
    if (screen == nullptr)
        screen = m_screens.back();
    // A failure here is only logged. The screen must leave the list all the same, or the loop in
    // RemoveAll would never end.
    if (!Core::Instance()->GetTaskManager()->RemoveTask(screen))
        LogLine(LogLevel::Error) << "Failed to remove screen task";
    m_screens.remove(screen);
    return true;
}

// Null picks the last entry each time, so the screens go from newest to oldest.
void ScreenManager::RemoveAll()
{
    // Emptying an empty manager (a shutdown after the screens went) is no error.
    while (!m_screens.empty())
        RemoveScreen(nullptr);
}

IntrusivePtr<ScreenBase> ScreenManager::FindScreen(const std::string& name) const
{
    for (const IntrusivePtr<ScreenBase>& screen : m_screens) {
        if (screen->GetName() == name)
            return screen;
    }
    return nullptr;
}

IntrusivePtr<ScreenBase> ScreenManager::GetTopScreen() const
{
    return m_screens.empty() ? nullptr : m_screens.back();
}

// With no screen open the answer is false, even for null.
bool ScreenManager::IsTopScreen(const ScreenBase* screen) const
{
    return !m_screens.empty() && m_screens.back().Get() == screen;
}
