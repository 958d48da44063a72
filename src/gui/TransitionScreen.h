#pragma once

#include <cstdint>
#include <memory>

#include "core/IntrusivePtr.h"
#include "gui/Screen.h"
#include "scene/SceneNode.h"

// What a screen switch does while the picture is black: builds the next
// screen and adds it to the screen manager.
class TransitionAction {
public:
    virtual ~TransitionAction() = default;
    virtual void Run() = 0;
};

// A switch from one screen to the next behind a black fade: the picture
// darkens for 500 ms, then the transition takes out the screen on top below
// it (without its destroy pictures), runs its action and stays on top while
// the picture lightens again; at 1000 ms it removes itself. No screen takes
// input meanwhile. Times are the system clock's.
class TransitionScreen : public ScreenBase {
public:
    static constexpr int64_t kSwapTime = 500;
    static constexpr int64_t kEndTime = 1000;

    // Starts fading at once; add it to the screen manager with interval 0.
    TransitionScreen();
    ~TransitionScreen() override;

    // The transition owns the action.
    void SetAction(std::unique_ptr<TransitionAction> action) { m_action = std::move(action); }

    void Update() override;
    // A transition takes no input.
    void HandleInput() override {}

    const IntrusivePtr<SceneNode>& GetQuad() const { return m_quad; }
    bool IsSwapped() const { return m_swapped; }

private:
    int64_t m_startTime = 0;
    IntrusivePtr<SceneNode> m_quad;
    bool m_swapped = false;
    std::unique_ptr<TransitionAction> m_action;
};
