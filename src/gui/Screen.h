#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/Vector.h"
#include "gui/EventAction.h"
#include "gui/GUIComponent.h"

// What components ask of the game mouse: the pointer's shape (0 arrow,
// 1 hand, 2 custom) and the hint beside it ("" removes it). The game mouse
// installs these; until it does, both do nothing.
extern void (*SetPointerCursor)(int32_t kind);
extern void (*ShowPointerHint)(const std::string& text);

// One page or dialog of the interface: the root of a component tree and the
// input state of its input step, which samples the input manager and passes
// the input down the tree.
class Screen : public RefCounted {
public:
    Screen();
    ~Screen() override;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The input step; nothing before the screen has shown itself.
    virtual void HandleInput();
    // Steps 5 on of the input step with the sampled input: Tab focus, the
    // debug key, then the component tree.
    void DispatchInput(int32_t x, int32_t y, int32_t key, int32_t modifier, int32_t character, int32_t wheel,
                       bool leftDown, bool rightDown);
    // Marks the screen shown and shows the root's tree (the screen's first update).
    void Show();

    // False, with a warning, for a name no component below the root has.
    bool SetHandler(const std::string& name, int32_t index, GUIHandler handler);
    IntrusivePtr<GUIComponent> GetComponent(const std::string& name) const;
    // Whether a visible component is hit at the point.
    bool HasComponentAt(const Vector2& point) const;
    // The focus index becomes the component's depth-first position.
    void SetFocusIndex(const GUIComponent* component);

    const IntrusivePtr<GUIComponent>& GetRoot() const { return m_root; }
    const std::string& GetLayoutPath() const { return m_layoutPath; }
    void SetLayoutPath(const std::string& path) { m_layoutPath = path; }
    bool IsShown() const { return m_shown; }
    int32_t GetLayer() const { return m_layer; }
    void SetLayer(int32_t layer) { m_layer = layer; }
    int32_t GetFocusIndex() const { return m_focusIndex; }
    int32_t GetPointerX() const { return m_pointerX; }
    int32_t GetPointerY() const { return m_pointerY; }
    bool IsLeftDown() const { return m_leftDown; }
    bool IsRightDown() const { return m_rightDown; }
    int32_t GetWheel() const { return m_wheel; }
    bool WasLeftDown() const { return m_previousLeftDown; }
    bool IsCursorSet() const { return m_cursorSet; }
    void SetCursorSet() { m_cursorSet = true; }
    bool IsHintSet() const { return m_hintSet; }
    void SetHintSet() { m_hintSet = true; }

private:
    std::string m_layoutPath;
    int32_t m_previousPointerX = -10000;
    int32_t m_previousPointerY = -10000;
    int32_t m_previousKey = 0;
    int32_t m_previousModifier = 0;
    bool m_previousLeftDown = false;
    bool m_previousRightDown = false;
    int32_t m_pointerX = -1000;
    int32_t m_pointerY = -1000;
    bool m_leftDown = false;
    bool m_rightDown = false;
    int32_t m_wheel = 0;
    bool m_shown = false;
    int32_t m_focusIndex = -1;
    bool m_cursorSet = false;
    bool m_hintSet = false;
    int32_t m_layer = 2;
    IntrusivePtr<GUIComponent> m_root;
    int64_t m_lastInputStep = 0;
};
