#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/Singleton.h"
#include "gui/GameMouse.h"
#include "gui/Screen.h"

class InputManager;

// The open screens, oldest first: the last one is the top screen, the only
// one that takes input. Every screen added is also a task of the Core's task
// manager. The manager owns the game mouse and installs the services the
// application asks of the GUI (closing all screens, counting them, the
// debug text).
//
// Instance makes the program's manager on the input manager's Instance; a
// manager made directly (tests) is the instance while it lives.
class ScreenManager : public DirectSingleton<ScreenManager> {
public:
    ScreenManager();
    explicit ScreenManager(InputManager& input);
    ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Puts the screen on top and lists it as a task run every interval
    // milliseconds (screens use 0: every frame). A screen already open
    // stays where it is.
    void AddScreen(const IntrusivePtr<ScreenBase>& screen, int32_t interval);
    // Removes the screen (the top screen for null) from the list and its
    // task; false, with an error, when no screen is open.
    bool RemoveScreen(IntrusivePtr<ScreenBase> screen);
    // Removes every screen.
    void RemoveAll();

    // The oldest open screen of exactly that name; null for none.
    IntrusivePtr<ScreenBase> FindScreen(const std::string& name) const;
    IntrusivePtr<ScreenBase> GetTopScreen() const;
    bool IsTopScreen(const ScreenBase* screen) const;
    int32_t GetScreenCount() const { return int32_t(m_screens.size()); }
    const PtrList<ScreenBase>& GetScreens() const { return m_screens; }

    const IntrusivePtr<GameMouse>& GetGameMouse() const { return m_gameMouse; }
    InputManager* GetInput() const { return &m_input; }

private:
    InputManager& m_input;
    IntrusivePtr<GameMouse> m_gameMouse;
    PtrList<ScreenBase> m_screens;
};
