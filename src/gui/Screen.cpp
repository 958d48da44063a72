#include "gui/Screen.h"

#include <vector>

#include "core/Config.h"
#include "core/Core.h"
#include "core/Log.h"
#include "gui/GameMouse.h"
#include "gui/InputManager.h"
#include "gui/KeyCodes.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"

void (*SetPointerCursor)(int32_t kind) = nullptr;
void (*ShowPointerHint)(const std::string& text) = nullptr;

namespace {
int32_t g_liveScreens = 0;
} // namespace

ScreenBase::ScreenBase()
{
    ++g_liveScreens;
}

ScreenBase::~ScreenBase()
{
    --g_liveScreens;
}

int32_t ScreenBase::GetLiveCount()
{
    return g_liveScreens;
}

void ScreenBase::Update()
{
    if (ScreenManager::Instance()->IsTopScreen(this) && Core::Instance()->IsActive())
        HandleInput();
}

Screen::Screen() : m_root(new GUIComponent())
{
    m_root->SetScreen(this);
    GameMouse* mouse = GameMouse::Current();
    if (mouse != nullptr && !mouse->IsVisible())
        mouse->SetVisible(true);
}

Screen::~Screen()
{
    // Components held beyond the screen must not point at it.
    m_root->SetScreen(nullptr);
}

void Screen::Update()
{
    // Removal may drop the manager's handle while this runs.
    IntrusivePtr<Screen> self(this);
    // On top again, the pointer is this screen's from this input step on.
    if (ScreenManager::Instance()->IsTopScreen(this))
        m_covered = false;
    ScreenBase::Update();
    if (!m_loaded)
        return;
    if (!m_shown) {
        if (ShowPointerHint != nullptr)
            ShowPointerHint("");
        Show();
    }
    if (m_dirty) {
        m_dirty = false;
        Refresh();
    }
    // A screen under another takes no keys, so its edit box shows no caret
    // there: frozen at its blink's last turn, it would show through a
    // dialog's dimmed backdrop or not, by chance.
    // A screen still fading in may already lie under a question.
    const bool top = ScreenManager::Instance()->IsTopScreen(this);
    const bool onTop = m_shown && top;
    // The screen that comes over this one takes the pointer: what it was
    // over here sees it go, hints and highlights included, as it would
    // had the pointer moved away. This runs before the screen above takes
    // its first input step, so the hint cleared here is never its own.
    if (m_shown && !top && !m_covered) {
        m_cursorSet = false;
        m_hintSet = false;
        m_root->LeavePointer();
        m_root->ClearPressed();
    }
    m_covered = !top;
    if (onTop != m_caretsShown) {
        m_caretsShown = onTop;
        m_root->ShowCarets(onTop);
    }
    if (!m_root->IsNodeAlive()) {
        ScreenManager::Instance()->RemoveScreen(self);
        if (GameMouse* mouse = GameMouse::Current())
            mouse->SetCursor(m_savedCursorKind, "");
        // Once only, even should the screen be updated again.
        const ScreenCallback completion = m_completion;
        m_completion = nullptr;
        if (completion != nullptr)
            completion(self);
    }
    m_lastUpdateTime = Core::Instance()->GetSystemTimer()->GetTime();
}

void Screen::Close(ScreenCallback callback)
{
    IntrusivePtr<Screen> self(this);
    m_closing = true;
    m_root->FireEvent(kEventDestroy, -10000, -10000);
    m_completion = callback;
}

void Screen::Show()
{
    m_shown = true;
    m_root->ShowTree(true);
}

bool Screen::HasPicturesPlaying() const
{
    std::vector<const HierarchyNode*> pending;
    if (m_root->GetNode())
        pending.push_back(m_root->GetNode().Get());
    while (!pending.empty()) {
        const HierarchyNode* node = pending.back();
        pending.pop_back();
        if (const SceneNode* scene = dynamic_cast<const SceneNode*>(node); scene != nullptr && scene->HasPendingKeys())
            return true;
        if (node->GetChildren()) {
            for (const IntrusivePtr<HierarchyNode>& child : node->GetChildren()->nodes)
                pending.push_back(child.Get());
        }
    }
    return false;
}

IntrusivePtr<GUIComponent> Screen::BindClick(const std::string& name, GUIHandler handler)
{
    IntrusivePtr<GUIComponent> component = GetComponent(name);
    if (component)
        component->SetHandler(kEventClick, handler);
    return component;
}

bool Screen::SetHandler(const std::string& name, int32_t index, GUIHandler handler)
{
    IntrusivePtr<GUIComponent> component = m_root->FindComponent(name);
    if (component == nullptr) {
        LogLine(LogLevel::Warning) << m_layoutPath << ": cannot set handler to component <" << name << ">";
        return false;
    }
    component->SetHandler(index, handler);
    return true;
}

IntrusivePtr<GUIComponent> Screen::GetComponent(const std::string& name) const
{
    IntrusivePtr<GUIComponent> component = m_root->FindComponent(name);
    if (component == nullptr)
        LogLine(LogLevel::Warning) << m_layoutPath << ": component not found: " << name;
    return component;
}

bool Screen::HasComponentAt(const Vector2& point) const
{
    for (const IntrusivePtr<GUIComponent>& hit : m_root->CollectComponentsAt(int32_t(point.x), int32_t(point.y))) {
        if (hit->IsVisible())
            return true;
    }
    return false;
}

void Screen::SetFocusIndex(const GUIComponent* component)
{
    int32_t counter = 0;
    m_root->IndexOf(component, counter, m_focusIndex);
}

void Screen::ReturnKeysHome()
{
    if (!m_keyHome || m_keyHome->IsFocused() || !m_keyHome->IsVisible() || !m_keyHome->IsEnabled())
        return;
    const GUIComponent* focused = m_root->FindFocused();
    if (focused != nullptr && focused->IsActiveEditbox())
        return;
    m_keyHome->SetFocus();
    SetFocusIndex(m_keyHome.Get());
}

void Screen::HandleInput()
{
    if (!m_shown)
        return;
    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    InputManager* input = ScreenManager::Instance()->GetInput();
    const int32_t character = input->GetChar();
    const int32_t key = input->GetKey();
    const int32_t wheel = input->GetMouseWheel();
    const bool leftDown = input->GetMouse()->IsLeftDown();
    const bool rightDown = input->GetMouse()->IsRightDown();
    // Only a step that brings nothing but the pointer may be skipped: a key,
    // a wheel turn and a quick click's press hold for one frame alone, and a
    // frame that follows a long one comes sooner than 2 ms after it.
    const bool news = character != 0 || key != 0 || wheel != 0 || leftDown != m_previousLeftDown ||
                      rightDown != m_previousRightDown;
    if (!(now > m_lastInputStep + 2 || news))
        return;
    m_lastInputStep = now;
    if (!m_root->IsNodeAlive() || !Core::Instance()->IsActive())
        return;
    const int32_t modifier = input->GetKeyboard()->GetModifier();
    const int32_t x = input->GetMouseX() - 400;
    const int32_t y = input->GetMouseY() - 300;
    DispatchInput(x, y, key, modifier, character, wheel, leftDown, rightDown);
}

void Screen::DispatchInput(int32_t x, int32_t y, int32_t key, int32_t modifier, int32_t character, int32_t wheel,
                           bool leftDown, bool rightDown)
{
    // A handler may close this screen: it and its tree stay alive to the end of the step.
    IntrusivePtr<Screen> self(this);
    IntrusivePtr<GUIComponent> root = m_root;
    m_pointerX = x;
    m_pointerY = y;
    m_wheel = wheel;
    m_leftDown = leftDown;
    m_rightDown = rightDown;

    if (key == KEY_TAB) {
        root->ClearFocus();
        const int32_t before = m_focusIndex;
        int32_t counter = 0;
        root->FocusNextEditbox(m_focusIndex, counter, m_focusIndex);
        if (m_focusIndex == before) {
            counter = 0;
            root->FocusNextEditbox(0, counter, m_focusIndex);
        }
    } else if (key == KEY_D && (modifier == KEY_LCONTROL || modifier == KEY_RCONTROL)) {
        bool& debugInfo = Config::Instance()->GetSettings().debugInfo;
        if (!debugInfo) {
            debugInfo = true;
        } else if (!DebugTaskProfile) {
            DebugTaskProfile = true;
        } else {
            debugInfo = false;
            DebugTaskProfile = false;
        }
    }

    ReturnKeysHome();

    m_stepBeforeX = m_previousPointerX;
    m_stepBeforeY = m_previousPointerY;
    m_previousPointerX = x;
    m_previousPointerY = y;
    m_previousKey = key;
    m_previousModifier = modifier;
    m_cursorSet = false;
    m_hintSet = false;

    root->ProcessInput(x, y, key, modifier, character);
    if (!leftDown && m_previousLeftDown)
        root->ClearPressed();
    m_previousLeftDown = leftDown;
    m_previousRightDown = rightDown;
}
