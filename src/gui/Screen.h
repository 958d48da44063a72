#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/Task.h"
#include "core/Vector.h"
#include "gui/EventAction.h"
#include "gui/GUIComponent.h"

class XMLElement;

// What components ask of the game mouse: the pointer's shape (0 arrow,
// 1 hand, 2 custom) and the hint beside it ("" removes it). The game mouse
// installs these; until it does, both do nothing.
extern void (*SetPointerCursor)(int32_t kind);
extern void (*ShowPointerHint)(const std::string& text);

// Every open screen is a task that the screen manager lists; only the top
// screen of the manager takes input, and only while the window is active.
class ScreenBase : public Task {
public:
    ScreenBase();
    ~ScreenBase() override;
    ScreenBase(const ScreenBase&) = delete;
    ScreenBase& operator=(const ScreenBase&) = delete;

    // Runs the input step when this is the top screen and the window is active.
    void Update() override;
    // The input step.
    virtual void HandleInput() = 0;

    // Screen objects alive in the process (the debug line shows it).
    static int32_t GetLiveCount();
};

class Screen;
// The screen of that class a component belongs to; null for none or another class.
template <class T>
T* ScreenOf(const IntrusivePtr<GUIComponent>& component);
// Runs once a closed screen has gone: it is out of the manager's list by then.
using ScreenCallback = void (*)(IntrusivePtr<Screen> screen);

// One page or dialog of the interface: a root component whose tree comes
// from a layout file, the input state of its input step, and its closing.
// The screen's name is its task name, which the layout file sets.
//
// Derived screens call Load with their layout and then bind their handlers;
// the screen shows at its first update, and Close plays the "destroy"
// pictures, after which the screen removes itself.
class Screen : public ScreenBase {
public:
    Screen();
    ~Screen() override;

    // Reads the layout file (a resource path such as "/gui/confirmscreen.xml")
    // into the root; false, and the screen never shows, when it fails.
    bool Load(const std::string& path);
    // Closes the screen: the tree plays its "destroy" pictures, and once the
    // root's has expired the screen leaves the manager and callback (which
    // replaces an earlier one; null for none) runs with it.
    void Close(ScreenCallback callback);

    // Shows the screen at its first update and removes it once the root's
    // picture has expired.
    void Update() override;
    // The input step; nothing before the screen has shown itself.
    void HandleInput() override;
    // Steps 5 on of the input step with the sampled input: Tab focus, the
    // debug key, then the component tree.
    void DispatchInput(int32_t x, int32_t y, int32_t key, int32_t modifier, int32_t character, int32_t wheel,
                       bool leftDown, bool rightDown);
    // Marks the screen shown and shows the root's tree (the screen's first update).
    void Show();

    // The one way a model change reaches a screen: it is marked, and the
    // screen's update refreshes it at most once a frame, once it shows.
    void MarkDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }

    // Whether a picture of the tree still has keys to play (the create
    // pictures fading or moving in); a screen that draws more than its tree
    // adds what plays there.
    virtual bool HasPicturesPlaying() const;

    // False, with a warning, for a name no component below the root has.
    bool SetHandler(const std::string& name, int32_t index, GUIHandler handler);
    IntrusivePtr<GUIComponent> GetComponent(const std::string& name) const;
    // The component of that name with the click handler; null, silently,
    // for a layout without it.
    IntrusivePtr<GUIComponent> BindClick(const std::string& name, GUIHandler handler);
    // Whether a visible component is hit at the point.
    bool HasComponentAt(const Vector2& point) const;
    // The focus index becomes the component's depth-first position.
    void SetFocusIndex(const GUIComponent* component);
    // The edit box that takes the keys back, at the next input step, when no
    // box that can be seen holds the focus (the focused one's page was
    // hidden): a lobby's chat line. Null for none.
    void SetKeyHome(const IntrusivePtr<GUIComponent>& box) { m_keyHome = box; }

    // Reads one component body of a layout into the component; false, with an
    // error, for a body without elements.
    bool LoadComponent(const IntrusivePtr<GUIComponent>& component, const XMLElement& element);

    const IntrusivePtr<GUIComponent>& GetRoot() const { return m_root; }
    // The root as a reference of the caller's own, for code that builds
    // pictures and widgets over the screen.
    IntrusivePtr<GUIComponent> GetRootNode() const { return m_root; }
    const std::string& GetLayoutPath() const { return m_layoutPath; }
    void SetLayoutPath(const std::string& path) { m_layoutPath = path; }
    bool IsLoaded() const { return m_loaded; }
    bool IsShown() const { return m_shown; }
    // Whether Close has been asked: the screen plays its way out.
    bool IsClosing() const { return m_closing; }
    int32_t GetLayer() const { return m_layer; }
    void SetLayer(int32_t layer) { m_layer = layer; }
    int32_t GetFocusIndex() const { return m_focusIndex; }
    int32_t GetPointerX() const { return m_pointerX; }
    int32_t GetPointerY() const { return m_pointerY; }
    bool IsLeftDown() const { return m_leftDown; }
    bool IsRightDown() const { return m_rightDown; }
    int32_t GetWheel() const { return m_wheel; }
    bool WasLeftDown() const { return m_previousLeftDown; }
    // Whether another screen lies over this one: the pointer is that one's,
    // so this one's components show no hint or pointer shape, and its edit
    // boxes no caret, whatever sets their text or focus meanwhile.
    bool IsCovered() const { return m_covered; }
    // The pointer of the input step before the one running.
    int32_t GetStepBeforeX() const { return m_stepBeforeX; }
    int32_t GetStepBeforeY() const { return m_stepBeforeY; }
    bool IsCursorSet() const { return m_cursorSet; }
    void SetCursorSet() { m_cursorSet = true; }
    bool IsHintSet() const { return m_hintSet; }
    void SetHintSet() { m_hintSet = true; }
    // System clock milliseconds of the last update, 0 before the first.
    int64_t GetLastUpdateTime() const { return m_lastUpdateTime; }

protected:
    // Sets everything the screen shows from its model, so a repeat is
    // harmless; derived screens call it at the end of their constructor.
    virtual void Refresh() {}

private:
    void ReturnKeysHome();

    bool m_dirty = false;
    bool m_ignoreCaptionScale = false;
    bool m_loaded = false;
    std::string m_layoutPath;
    int32_t m_previousPointerX = -10000;
    int32_t m_previousPointerY = -10000;
    // The pointer of the input step before the one running.
    int32_t m_stepBeforeX = -10000;
    int32_t m_stepBeforeY = -10000;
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
    // Whether the focused edit box's caret shows: only while on top.
    bool m_caretsShown = true;
    bool m_covered = false;
    bool m_closing = false;
    int32_t m_focusIndex = -1;
    int64_t m_lastUpdateTime = 0;
    int32_t m_savedCursorKind = 0;
    bool m_cursorSet = false;
    bool m_hintSet = false;
    int32_t m_layer = 2;
    IntrusivePtr<GUIComponent> m_root;
    IntrusivePtr<GUIComponent> m_keyHome;
    ScreenCallback m_completion = nullptr;
    int64_t m_lastInputStep = 0;
};

template <class T>
T* ScreenOf(const IntrusivePtr<GUIComponent>& component)
{
    return component ? dynamic_cast<T*>(component->GetScreen()) : nullptr;
}
