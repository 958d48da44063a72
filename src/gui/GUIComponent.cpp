/*
 * Runs a tree of interface components, each with a picture node, a caption, and actions and
 * handlers bound to events. ProcessInput goes through the tree, children first, and turns the
 * pointer and key state into FireEvent calls. FireEvent gives the built-in response, lets
 * ApplyEventAction swap in a copy of the action's picture, and calls the handler last. A swap
 * rehangs the children's pictures and rebuilds the caption through SetCaption, which fires an
 * event of its own. Handlers can change the tree in the middle of all this, so methods that fire
 * events hold a reference to the component and walk copies of child lists.
 */
#include "gui/GUIComponent.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/Core.h"
#include "core/Log.h"
#include "core/WarningTally.h"
#include "gui/Font.h"
#include "gui/KeyCodes.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"
#include "gui/Screen.h"
#include "scene/EngineApplication.h"
#include "scene/VectorMath.h"
#include "sound/SoundRepository.h"

namespace {

// The position is the GUIEvent value, so 10 gives "destroy". The names are also the keys of
// m_eventActions: moving or renaming one cuts off the actions bound under it.
const char* const kEventNames[kEventCount] = {
    "none",   "click",   "rightclick", "mousein",  "mouseout", "mousemove",       "mouseleftpressed",
    "mouseleftreleased", "change",     "create",   "destroy",  "onenable",        "ondisable",
    "onshow", "onhide",  "mousewheelfront",         "mousewheelback", ""};

// Events that the system fires itself carry this position.
const int32_t kNoPosition = -10000;

void PlayDefaultSound(const std::string& name)
{
    if (!name.empty())
        SoundRepository::Instance()->Play(name);
}

void SetNodeVisible(const IntrusivePtr<SceneNode>& node, bool visible)
{
    if (node != nullptr)
        node->SetVisible(visible, true, true);
}

} // namespace

// These play only for buttons with no action bound to the event. An empty name turns the sound
// off, as PlayDefaultSound skips it.
std::string DefaultClickSound = "/sound/mouseclick.wav";
std::string DefaultMouseInSound = "/sound/mouseover.wav";
std::string DefaultMouseOutSound = "/sound/mouseout.wav";

const char* EventName(int32_t index)
{
    return index >= 0 && index < kEventCount ? kEventNames[index] : "";
}

GUIComponent::GUIComponent() = default;

// Without a parent on a screen the component stays outside the tree and has no picture; methods
// that use m_node test for that.
GUIComponent::GUIComponent(GUIComponent* parent, const IntrusivePtr<SceneNode>& node, int32_t type)
{
    m_type = type;
    if (parent == nullptr || parent->m_screen == nullptr)
        return;
    // Comes first for two reasons: it sets m_screen, which is used just below, and the parent's
    // reference keeps the component alive when FireEvent's own reference is released.
    parent->AddChild(IntrusivePtr<GUIComponent>(this));

    IntrusivePtr<SceneNode> picture = node != nullptr ? NodeAs<SceneNode>(node->DeepClone(false)) : new SceneNode();
    picture->SetLayer(m_screen->GetLayer(), true);
    IntrusivePtr<EventAction> create = new EventAction(nullptr, nullptr, picture);
    m_eventActions[EventName(kEventCreate)] = create;
    // Applied here so that m_node exists and its size can be read. This first picture is only
    // stored; the create event below applies the action again, and that second pass attaches the
    // picture to the parent's.
    ApplyEventAction(*create);
    m_width = int32_t(m_node->GetQuad().width);
    m_height = int32_t(m_node->GetQuad().height);
    FireEvent(kEventCreate, kNoPosition, kNoPosition);
}

GUIComponent::~GUIComponent()
{
    // Children held elsewhere outlive this parent.
    for (const IntrusivePtr<GUIComponent>& child : m_children)
        child->m_parent = nullptr;
    if (m_node == nullptr)
        return;
    // Done before expiring, so the pictures of children that live on no longer hang under the
    // node. The caption, caret and selection are then off it too, which is why they are expired
    // one by one.
    m_node->RemoveAllChildren();
    for (const IntrusivePtr<SceneNode>& node : {m_node, m_captionNode, m_caretNode, m_selectionNode}) {
        if (node != nullptr)
            node->Expire(true);
    }
}

// Tree

IntrusivePtr<GUIComponent> GUIComponent::FindComponent(const std::string& name) const
{
    // Searches depth first, so with duplicate names a match deep under an early child wins over a
    // later direct child. The component itself is not tested.
    for (const IntrusivePtr<GUIComponent>& child : m_children) {
        if (child->m_name == name)
            return child;
        IntrusivePtr<GUIComponent> found = child->FindComponent(name);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

// Moves the child's place in the tree and gives its whole subtree this screen. Its picture is not
// rehung here.
void GUIComponent::AddChild(const IntrusivePtr<GUIComponent>& child)
{
    if (child->m_parent != nullptr)
        child->m_parent->RemoveChild(child);
    m_children.push_back(child);
    child->m_parent = this;
    child->SetScreen(m_screen);
}

void GUIComponent::SetScreen(Screen* screen)
{
    m_screen = screen;
    for (const IntrusivePtr<GUIComponent>& child : m_children)
        child->SetScreen(screen);
}

bool GUIComponent::RemoveChild(const IntrusivePtr<GUIComponent>& child)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (*it == child) {
            // The links are cleared before the erase, because the list may hold the last reference
            // to the child.
            child->m_parent = nullptr;
            // Kept elsewhere, it may outlive the screen it left.
            child->SetScreen(nullptr);
            m_children.erase(it);
            return true;
        }
    }
    return false;
}

PtrList<GUIComponent> GUIComponent::CollectComponentsAt(int32_t x, int32_t y)
{
    PtrList<GUIComponent> hits;
    for (const IntrusivePtr<GUIComponent>& child : m_children) {
        if (child->HitTest(x, y))
            hits.push_back(child);
        // A child is searched even when it was not hit itself, since its own children may lie
        // outside it. A component comes before its descendants in the list, and hidden ones are
        // included.
        hits.splice(hits.end(), child->CollectComponentsAt(x, y));
    }
    return hits;
}

// State

bool GUIComponent::IsEnabled() const
{
    // One disabled ancestor is enough. The flags further down stay as they are, so enabling the
    // ancestor again brings back the earlier state.
    for (const GUIComponent* c = this; c != nullptr; c = c->m_parent) {
        if (!c->m_enabled)
            return false;
    }
    return true;
}

bool GUIComponent::IsVisible() const
{
    for (const GUIComponent* c = this; c != nullptr; c = c->m_parent) {
        if (!c->m_visible)
            return false;
    }
    return true;
}

bool GUIComponent::IsNodeAlive() const
{
    return m_node != nullptr && m_node->IsAlive();
}

bool GUIComponent::IsAnimating() const
{
    return m_node != nullptr && m_node->HasPendingKeys();
}

int32_t GUIComponent::EffectiveLayer() const
{
    // A layer set on the component (0 or more) wins, then the screen's layer; without a screen it
    // is 2.
    if (m_layer >= 0 || m_screen == nullptr)
        return m_layer >= 0 ? m_layer : 2;
    return m_screen->GetLayer();
}

// Positions

void GUIComponent::SetPosition(float x, float y, float z)
{
    if (m_node != nullptr)
        m_node->SetPositionXYZ(x, y, z);
}

void GUIComponent::SetPositionVector(const Vector3& position)
{
    SetPosition(position.x, position.y, position.z);
}

Vector3 GUIComponent::GetPosition() const
{
    if (m_node == nullptr) {
        LogLine(LogLevel::Error) << "GUIComponent::GetPosition: SceneNode is NULL (" << m_name << ")";
        return Vector3();
    }
    return m_node->GetPosition();
}

Vector3 GUIComponent::GetWorldPosition() const
{
    if (m_node == nullptr) {
        LogLine(LogLevel::Error) << "GUIComponent::GetWorldPosition: SceneNode is NULL (" << m_name << ")";
        return Vector3();
    }
    return m_node->GetWorldPosition();
}

Vector2 GUIComponent::GetHitCentre() const
{
    const Vector3 world = GetWorldPosition();
    return Vector2(world.x + float(m_centreOffsetX), world.y + float(m_centreOffsetY));
}

bool GUIComponent::HitTest(int32_t x, int32_t y)
{
    if (m_width == 0 || m_height == 0)
        return false;
    const Vector2 centre = GetHitCentre();
    const float cx = centre.x;
    const float cy = centre.y;
    // The halves are whole numbers and both edges are excluded: width 5 gives 2, so around centre
    // 100 the whole pixels 99 to 101 hit. A width of 1 gives 0 and is never hit. Visibility plays
    // no part.
    const float halfWidth = float(m_width / 2);
    const float halfHeight = float(m_height / 2);
    return cx - halfWidth < float(x) && float(x) < cx + halfWidth && cy - halfHeight < float(y) &&
           float(y) < cy + halfHeight;
}

// Pictures

IntrusivePtr<SceneNode> GUIComponent::HangingPoint() const
{
    // An explicit host wins over the parent's picture. Null means neither exists, and the node
    // then goes directly to the application.
    if (m_hostNode != nullptr)
        return m_hostNode;
    return m_parent != nullptr ? m_parent->m_node : nullptr;
}

// Looks up the hanging point anew, so it has to run while the host and parent are still those the
// node was attached under.
void GUIComponent::DetachNode(const IntrusivePtr<SceneNode>& node)
{
    IntrusivePtr<SceneNode> point = HangingPoint();
    if (point != nullptr)
        point->RemoveChild(node, true);
    else
        EngineApplication::Instance()->RemoveNode(node, true, true, false);
}

void GUIComponent::AttachNode(const IntrusivePtr<SceneNode>& node)
{
    IntrusivePtr<SceneNode> point = HangingPoint();
    if (point != nullptr)
        point->AddChild(node);
    else
        EngineApplication::Instance()->AddNode(node, true, true);
}

bool GUIComponent::HoldsChildPicture(const HierarchyNode* node) const
{
    for (const IntrusivePtr<GUIComponent>& child : m_children) {
        if (child->m_node.Get() == node)
            return true;
    }
    return false;
}

// m_pictureParts lists the nodes that came with the current picture, as opposed to those hung on
// it later.
bool GUIComponent::IsPicturePart(const IntrusivePtr<HierarchyNode>& node) const
{
    return std::find(m_pictureParts.begin(), m_pictureParts.end(), node) != m_pictureParts.end();
}

void GUIComponent::ApplyEventAction(const EventAction& action)
{
    const bool visible = m_visible;
    // Works on a copy, so the action can be played again. The copy's animation starts at the
    // present time.
    IntrusivePtr<SceneNode> picture = NodeAs<SceneNode>(action.node->DeepClone(false));
    IntrusivePtr<Timer> clock = Core::Instance()->GetSystemTimer();
    picture->SetTimer(clock, true, true);
    picture->Start(clock->GetTime(), true);
    // Noted before anything else is hung on the picture; the next swap uses the list to tell which
    // nodes go with the old one.
    std::vector<IntrusivePtr<HierarchyNode>> pictureParts;
    if (IntrusivePtr<ChildSet> parts = picture->GetChildren())
        pictureParts.assign(parts->nodes.begin(), parts->nodes.end());

    if (m_node == nullptr) {
        m_node = picture;
        m_pictureParts.swap(pictureParts);
    } else {
        const IntrusivePtr<SceneNode> old = m_node;
        // A picture at the origin takes over the old position: with the old one at (40, 20, 0) it
        // goes there, while one made at (5, 0, 0) stays and so moves the component. Texture, and
        // quad with scale, are likewise taken over when the new picture has none, so an action's
        // node need only hold what changes.
        if (Length(picture->GetPosition()) < 0.00001f && Length(old->GetPosition()) > 0.00001f) {
            const Vector3& p = old->GetPosition();
            picture->SetPositionXYZ(p.x, p.y, p.z);
        }
        if (picture->GetTextureName().empty() && !old->GetTextureName().empty())
            picture->SetTextureByName(old->GetTextureName());
        if (picture->GetQuad().IsEmpty() && picture->GetQuad().HasPlainColours()) {
            picture->SetQuad(old->GetQuad());
            picture->SetScale(old->GetScale(), true);
        }
        // Pictures a screen hung on this one (a unit's figure on its
        // button) stay on whatever picture the component shows next; the
        // old picture's own parts go with it, the caption is built again
        // and the children's pictures come below.
        std::vector<IntrusivePtr<HierarchyNode>> carried;
        if (IntrusivePtr<ChildSet> children = old->GetChildren()) {
            for (const IntrusivePtr<HierarchyNode>& node : children->nodes) {
                if (node.Get() != m_captionNode.Get() && !HoldsChildPicture(node.Get()) && !IsPicturePart(node))
                    carried.push_back(node);
            }
        }
        old->RemoveAllChildren();
        // Dropped so that SetCaption below does not try to take it off the new picture, where it
        // never hung.
        m_captionNode.Reset();
        DetachNode(old);
        m_node = picture;
        m_pictureParts.swap(pictureParts);
        for (const IntrusivePtr<HierarchyNode>& node : carried)
            m_node->AddChild(node);
        for (const IntrusivePtr<GUIComponent>& child : m_children) {
            // A child with a host node of its own hangs elsewhere and is not affected by the swap.
            if (child->m_node != nullptr && child->m_hostNode == nullptr)
                m_node->AddChild(child->m_node);
        }
        AttachNode(m_node);
    }
    m_node->SetLayer(EffectiveLayer(), true);
    // The playlist is used only when there is no sound.
    if (action.sound != nullptr)
        action.sound->Play();
    else if (action.playlist != nullptr)
        action.playlist->Play();
    SetCaption(m_caption);
    // With a parent, the parent's whole tree is refreshed, which fires no event. A component
    // without one goes through SetVisible, which fires only if the change event above altered
    // m_visible.
    if (m_parent != nullptr)
        m_parent->ShowTree(m_parent->IsVisible());
    else
        SetVisible(visible);
}

void GUIComponent::SetAttachment(const IntrusivePtr<SceneNode>& host)
{
    if (m_node == nullptr) {
        m_hostNode = host;
        return;
    }
    // The node comes off the old hanging point before m_hostNode changes, as HangingPoint depends
    // on it. A null host puts the picture back under the parent's.
    IntrusivePtr<SceneNode> point = HangingPoint();
    if (point != nullptr)
        point->RemoveChild(m_node, true);
    m_hostNode = host;
    point = HangingPoint();
    if (point != nullptr)
        point->AddChild(m_node);
}

// Visibility, enabling, captions

void GUIComponent::ShowEditParts(bool shown)
{
    // The caret and selection show only in the focused box, and not while another screen covers
    // this one.
    const bool editing = m_focused && shown && !CaretCovered();
    SetNodeVisible(m_selectionNode, editing);
    SetNodeVisible(m_caretNode, editing);
}

bool GUIComponent::CaretCovered() const
{
    return m_screen != nullptr && m_screen->IsCovered();
}

void GUIComponent::ShowCarets(bool show)
{
    const bool visible = show && m_visible;
    ShowEditParts(visible);
    for (const IntrusivePtr<GUIComponent>& child : m_children)
        child->ShowCarets(visible);
}

// The argument says whether everything above is visible. It is combined with m_visible at each
// level without changing that flag, so a child hidden on its own stays hidden when its parent is
// shown again.
void GUIComponent::ShowTree(bool show)
{
    // Components outside any screen show at once; a screen's tree stays
    // hidden until the screen's first update shows it.
    const bool visible = m_visible && show && (m_screen == nullptr || m_screen->IsShown());
    SetNodeVisible(m_node, visible);
    ShowEditParts(visible);
    for (const IntrusivePtr<GUIComponent>& child : PtrList<GUIComponent>(m_children))
        child->ShowTree(visible);
}

void GUIComponent::SetVisible(bool show)
{
    IntrusivePtr<GUIComponent> self(this);
    if (m_visible != show) {
        m_visible = show;
        // Fires after the flag has changed but before the pictures follow. A handler may call
        // SetVisible again, so the lines below read the state anew instead of using the argument.
        FireEvent(show ? kEventOnShow : kEventOnHide, kNoPosition, kNoPosition);
    }
    if (!m_visible)
        m_hovered = false;
    ShowTree(IsVisible());
    ShowEditParts(IsVisible());
}

void GUIComponent::SetEnabled(bool enable)
{
    if (m_enabled == enable)
        return;
    m_enabled = enable;
    FireEvent(enable ? kEventOnEnable : kEventOnDisable, kNoPosition, kNoPosition);
}

void GUIComponent::SetCaptionCorners(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4)
{
    m_captionCorners[0] = c1;
    m_captionCorners[1] = c2;
    m_captionCorners[2] = c3;
    m_captionCorners[3] = c4;
}

// Without relay the colour waits for the next SetCaption, so several settings can be changed for
// one rebuild. With relay the change event fires although the text is the same.
void GUIComponent::SetCaptionColour(uint32_t colour, bool relay)
{
    m_captionColour = colour;
    if (relay)
        SetCaption(m_caption);
}

void GUIComponent::SetCaptionShadow(int32_t type, uint32_t colour, bool relay)
{
    m_captionShadowType = type;
    m_captionShadowColour = colour;
    if (relay)
        SetCaption(m_caption);
}

void GUIComponent::SetCaption(const std::string& text)
{
    // Without a picture the text is not even stored.
    if (m_node == nullptr)
        return;
    IntrusivePtr<GUIComponent> self(this);
    // A text with many unknown icon tags (a server's line) gives one warning.
    WarningTally tally;
    const bool editable = IsEditbox() && m_caretNode != nullptr;
    // The selection's ends are indexes into the text and could lie past the end of a shorter one;
    // -1 means none.
    if (editable && text.size() < m_caption.size()) {
        m_selectionAnchor = -1;
        m_selectionEnd = -1;
    }
    // Stored before the event, so a handler sees the new text. As the handler may set yet another
    // caption, the rest reads m_caption and not the argument.
    m_caption = text;
    FireEvent(kEventChange, kNoPosition, kNoPosition);

    IntrusivePtr<Font> font = LanguageManager::Instance()->GetFontOrFirst(m_fontIndex);
    if (m_captionNode != nullptr) {
        // The caret and selection nodes are used again for the next caption, so they come off the
        // old caption node before it is dropped.
        for (const IntrusivePtr<SceneNode>& part : {m_caretNode, m_selectionNode}) {
            if (part != nullptr && part->GetParent() == m_captionNode.Get())
                m_captionNode->RemoveChild(part, false);
        }
        m_node->RemoveChild(m_captionNode, true);
        m_captionNode.Reset();
    }
    if (font == nullptr)
        return;
    font->SetCornerColours(m_captionCorners[0], m_captionCorners[1], m_captionCorners[2], m_captionCorners[3]);

    // A caption set from outside may be shorter than the caret or scroll position.
    if (editable) {
        m_caretIndex = std::min(m_caretIndex, int32_t(m_caption.size()));
        m_scrollOffset = std::min(m_scrollOffset, int32_t(m_caption.size()));
    }
    const std::string shown = GetShownCaption();
    std::string display = shown.empty() ? std::string(" ") : shown;
    // An edit box shows only the stretch that fits, from the scroll offset on. substr throws when
    // its start lies past the end, so the offset has to be clamped before this.
    if (editable && !shown.empty())
        display = shown.substr(size_t(m_scrollOffset), size_t(VisibleCount(*font)));

    m_captionNode = new SceneNode();
    m_captionNode->SetPositionXYZ(0.0f, 0.0f, -0.1f);
    // An edit box is built without mark-up, so a typed "#{" shows as typed. Other captions wrap
    // before they are scaled, hence the division: width 200 at scale 0.5 wraps at 400.
    if (IsEditbox())
        font->BuildText(display, m_captionNode, m_captionColour, m_captionShadowType, m_captionShadowColour, false);
    else
        LayoutRichText(m_wrapped ? WrapText(display, *font, float(m_width) / m_captionScale) : display,
                       m_captionNode, m_fontIndex, m_captionColour, m_captionShadowType,
                       m_captionShadowColour);
    m_captionNode->SetLayer(m_node->GetLayer(), true);
    m_captionNode->SetScaleUniform(m_captionScale);
    m_captionNode->SetAlignedPosition(Vector2(0.0f, 0.0f), m_horizontalAlignment, m_verticalAlignment);
    m_captionNode->SetVisible(m_node->IsVisible(), true, true);
    m_node->AddChild(m_captionNode);
    if (editable)
        PlaceCaret(*font);
    if (IsEditbox())
        LayoutSelection();
    // Other components may draw with the same font, and corner colours left on it would tint their
    // captions.
    font->SetCornerColours(0, 0, 0, 0);
}

float GUIComponent::GetCaptionHeight() const
{
    // An empty caption still has a node, built from a single space, so the text is tested too or
    // its height would count.
    if (m_captionNode == nullptr || m_caption.empty())
        return 0.0f;
    Vector2 minimum;
    Vector2 maximum;
    m_captionNode->GetBounds(minimum, maximum);
    return maximum.y - minimum.y;
}

void GUIComponent::SetHint(const std::string& text)
{
    // The text is always kept, for the next time the pointer enters. The rest only updates the
    // hint at once if the pointer is here now.
    m_hint = text;
    // Under another screen the pointer is not over this one, wherever it
    // last was.
    if (m_screen == nullptr || m_screen->IsCovered() || !IsVisible() || !(IsEnabled() || m_forceHint) ||
        !HitTest(m_screen->GetPointerX(), m_screen->GetPointerY()))
        return;
    if (ShowPointerHint != nullptr)
        ShowPointerHint(m_hint);
    // FireEvent reads this mark and then neither clears the hint nor replaces it with an empty
    // one.
    m_screen->SetHintSet();
}

// Events

void GUIComponent::SetHandler(int32_t index, GUIHandler handler)
{
    if (index >= 0 && index < kEventCount)
        m_handlers[index] = handler;
}

void GUIComponent::SetEventAction(int32_t index, const IntrusivePtr<EventAction>& action)
{
    SetEventAction(EventName(index), action);
}

void GUIComponent::SetEventAction(const std::string& name, const IntrusivePtr<EventAction>& action)
{
    m_eventActions[name] = action;
}

bool GUIComponent::GetEventAction(const std::string& name, IntrusivePtr<EventAction>& action) const
{
    // A name bound to null counts as unbound, and action is left untouched.
    auto found = m_eventActions.find(name);
    if (found == m_eventActions.end() || found->second == nullptr)
        return false;
    action = found->second;
    return true;
}

// Shows the picture and plays the sound without calling a handler or testing whether the component
// is visible or enabled. The name need not be one of the event names.
bool GUIComponent::PlayEventAction(const std::string& name)
{
    IntrusivePtr<EventAction> action;
    if (!GetEventAction(name, action))
        return false;
    ApplyEventAction(*action);
    m_lastActionName = name;
    return true;
}

void GUIComponent::Click(bool left)
{
    FireEvent(left ? kEventClick : kEventRightClick, kNoPosition, kNoPosition);
}

void GUIComponent::FireEvent(int32_t index, int32_t x, int32_t y)
{
    // A handler may close the screen or remove this component: it stays alive to the end of the call.
    IntrusivePtr<GUIComponent> self(this);
    // A screen under another leaves the pointer's hint and shape to that one.
    const bool covered = m_screen != nullptr && m_screen->IsCovered();
    const bool cursorSet = m_screen != nullptr && m_screen->IsCursorSet();
    const bool hintSet = m_screen != nullptr && m_screen->IsHintSet();
    const bool shown = IsVisible();
    const bool active = shown && IsEnabled();

    // Pointer hint and shape are cleared when the pointer's target goes away. If another component
    // has already set them, they stay: on a move from A to B with B handled first, A's mouse out
    // must not wipe B's hint.
    if (index != kEventMouseIn && index != kEventMouseMove && index != kEventOnEnable) {
        bool leaving = index == kEventMouseOut || index == kEventCreate || index == kEventDestroy;
        // Disabling or hiding matters to the pointer only if it is over this component.
        if ((index == kEventOnDisable || index == kEventOnHide) && m_screen != nullptr)
            leaving = HitTest(m_screen->GetPointerX(), m_screen->GetPointerY());
        if ((index == kEventMouseOut || leaving) && !hintSet && !covered && ShowPointerHint != nullptr)
            ShowPointerHint("");
        if (leaving && !cursorSet && !covered && SetPointerCursor != nullptr)
            SetPointerCursor(0);
    }

    IntrusivePtr<EventAction> action;
    const bool found = GetEventAction(EventName(index), action);

    switch (index) {
    case kEventClick:
        if (active) {
            if (IsButton() && !found)
                PlayDefaultSound(DefaultClickSound);
            if (IsEditbox()) {
                // Read before SetFocus, which sets m_focused. A click from a key or from Click has
                // no position and leaves the caret where it is.
                const bool focusing = !m_focused;
                SetFocus();
                if (m_screen != nullptr)
                    m_screen->SetFocusIndex(this);
                // The click that brings the caret in puts it where it landed.
                if (focusing && x != kNoPosition)
                    MoveCaretToMouse(x);
            }
        }
        break;
    case kEventMouseIn:
        if (active) {
            // Cursor kind 0 gives way to a shape that another component has already set; any other
            // kind takes over.
            if ((m_cursorKind != 0 || !cursorSet) && !covered) {
                if (SetPointerCursor != nullptr)
                    SetPointerCursor(m_cursorKind);
                if (m_screen != nullptr)
                    m_screen->SetCursorSet();
            }
            m_hovered = true;
            if (IsButton() && !found)
                PlayDefaultSound(DefaultMouseInSound);
        }
        // m_forceHint lets a disabled component show its hint. It then counts as hovered, so that
        // the mouse out follows.
        if (shown && (IsEnabled() || m_forceHint)) {
            if ((!m_hint.empty() || !hintSet) && !covered) {
                if (ShowPointerHint != nullptr)
                    ShowPointerHint(m_hint);
                if (m_screen != nullptr)
                    m_screen->SetHintSet();
            }
            m_hovered = true;
        }
        break;
    case kEventMouseOut:
        if (active && IsButton() && !found)
            PlayDefaultSound(DefaultMouseOutSound);
        if (shown && (IsEnabled() || m_forceHint))
            m_hovered = false;
        break;
    case kEventCreate:
        // Takes no input until the new picture's animation has ended; ProcessInput lifts the
        // block.
        if (found)
            m_inputBlocked = true;
        break;
    case kEventDestroy:
        // Children count as disabled with it, so the handlers of this whole subtree are not called
        // for the event, though pictures bound to it are still applied.
        m_enabled = false;
        for (const IntrusivePtr<GUIComponent>& child : PtrList<GUIComponent>(m_children))
            child->FireEvent(kEventDestroy, kNoPosition, kNoPosition);
        break;
    case kEventOnEnable:
        ClearFocus();
        m_inputBlocked = true;
        break;
    case kEventOnDisable:
        m_hovered = false;
        ClearFocus();
        m_inputBlocked = true;
        break;
    default:
        break;
    }

    // Create, destroy, enable and disable apply even when the component is hidden or disabled:
    // m_enabled is already false when the disable event fires, and the disabled picture still has
    // to appear.
    if (found && ((IsVisible() && IsEnabled()) || (index >= kEventCreate && index <= kEventOnDisable)))
        ApplyEventAction(*action);
    if (index >= 0 && index < kEventCount && m_handlers[index] != nullptr && IsVisible() && IsEnabled())
        m_handlers[index](self, x, y);
}

// Focus and press state

void GUIComponent::SetFocus()
{
    if (!IsEditbox())
        return;
    if (!m_focused) {
        m_selectionAnchor = -1;
        m_selectionEnd = -1;
        m_selecting = false;
    }
    // Focus is cleared from the root down, so no other box in the tree keeps it. This box loses it
    // too, which is why m_focused is set only afterwards.
    GUIComponent* root = this;
    while (root->m_parent != nullptr)
        root = root->m_parent;
    root->ClearFocus();
    m_focused = true;
    SetNodeVisible(m_caretNode, !CaretCovered());
    SetNodeVisible(m_selectionNode, true);
    SetCaption(m_caption);
}

void GUIComponent::ClearFocus()
{
    if (m_focused) {
        m_focused = false;
        m_selecting = false;
        SetNodeVisible(m_caretNode, false);
        SetNodeVisible(m_selectionNode, false);
    }
    for (const IntrusivePtr<GUIComponent>& child : m_children)
        child->ClearFocus();
}

bool GUIComponent::FocusNextEditbox(int32_t after, int32_t& counter, int32_t& index)
{
    // Numbers components parent first. With counter starting at 0 the root is 1 and its first
    // child 2, so after = 2 accepts boxes from 3 on. IndexOf counts in the same order and its
    // result can serve as after; the two must stay in step.
    ++counter;
    if (IsEditbox() && IsEnabled() && IsVisible() && after < counter) {
        SetFocus();
        index = counter;
        return true;
    }
    for (const IntrusivePtr<GUIComponent>& child : PtrList<GUIComponent>(m_children)) {
        if (child->FocusNextEditbox(after, counter, index))
            return true;
    }
    return false;
}

GUIComponent* GUIComponent::FindFocused()
{
    if (m_focused)
        return this;
    for (const IntrusivePtr<GUIComponent>& child : m_children) {
        if (GUIComponent* focused = child->FindFocused())
            return focused;
    }
    return nullptr;
}

bool GUIComponent::IndexOf(const GUIComponent* component, int32_t& counter, int32_t& index) const
{
    ++counter;
    if (this == component) {
        index = counter;
        return true;
    }
    for (const IntrusivePtr<GUIComponent>& child : m_children) {
        if (child->IndexOf(component, counter, index))
            return true;
    }
    return false;
}

void GUIComponent::ClearPressed()
{
    if (m_screen != nullptr && !m_screen->IsShown())
        return;
    // ProcessInput leaves m_pressed set after a click. Until it is cleared here, a later release
    // over the component would count as a click again.
    m_pressed = false;
    for (const IntrusivePtr<GUIComponent>& child : m_children)
        child->ClearPressed();
}

void GUIComponent::LeavePointer()
{
    IntrusivePtr<GUIComponent> self(this);
    // Children leave before their parent. The copied list matters because a mouse out handler may
    // add or remove components.
    for (const IntrusivePtr<GUIComponent>& child : PtrList<GUIComponent>(m_children))
        child->LeavePointer();
    PointerGone(kNoPosition, kNoPosition);
}

void GUIComponent::PointerGone(int32_t x, int32_t y)
{
    // Forgetting the buttons means that a release outside is not taken as one here.
    m_leftDownOver = false;
    m_rightDownOver = false;
    if (m_hovered) {
        FireEvent(kEventMouseOut, x, y);
        // FireEvent clears the flag only for a visible component that is enabled or forces its
        // hint, so it is cleared here for the rest.
        m_hovered = false;
    }
}

// Input

void GUIComponent::ProcessInput(int32_t x, int32_t y, int32_t key, int32_t modifier, int32_t character)
{
    IntrusivePtr<GUIComponent> self(this);
    for (const IntrusivePtr<GUIComponent>& child : PtrList<GUIComponent>(m_children))
        child->ProcessInput(x, y, key, modifier, character);

    // The block ends once the picture has no animation keys left. It holds back only this
    // component; the children have already had their input.
    if (m_inputBlocked && !IsAnimating())
        m_inputBlocked = false;
    if (m_inputBlocked)
        return;

    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    const bool leftDown = m_screen != nullptr && m_screen->IsLeftDown();
    const bool rightDown = m_screen != nullptr && m_screen->IsRightDown();
    const int32_t wheel = m_screen != nullptr ? m_screen->GetWheel() : 0;
    const bool shift = modifier == KEY_LSHIFT || modifier == KEY_RSHIFT;
    const bool editing = IsEditbox() && m_focused;

    if (HitTest(x, y)) {
        if (!m_hovered)
            FireEvent(kEventMouseIn, x, y);
        if (wheel != 0)
            FireEvent(wheel > 0 ? kEventWheelForward : kEventWheelBack, x, y);
        // A right click is a release over the component after the button was seen down over it.
        if (!rightDown && m_rightDownOver)
            FireEvent(kEventRightClick, x, y);
        // A quick drop: the pointer's last move and the release came in one
        // step, so the button was never seen down over this component. The
        // release acts where the pointer ends, as it would have had the move
        // come a step earlier.
        const bool arrivedReleasing = !leftDown && !m_leftDownOver && m_screen != nullptr &&
                                      m_screen->WasLeftDown() &&
                                      !HitTest(m_screen->GetStepBeforeX(), m_screen->GetStepBeforeY());
        if (!leftDown && (m_leftDownOver || arrivedReleasing)) {
            FireEvent(kEventMouseLeftReleased, x, y);
            // A release is a click only if a press was noted here before it.
            if (m_pressed)
                FireEvent(kEventClick, x, y);
            // Takes a second release within 1 pixel and less than 1000 timer units: (100, 50) at
            // 5000 and (101, 50) at 5600 make a double click. The stored time then becomes 0, so
            // one at 6000 is 6000 later and does not.
            const bool doubleClick = std::abs(m_lastReleaseX - x) < 2 && std::abs(m_lastReleaseY - y) < 2 &&
                                     now - m_lastReleaseTime < 1000;
            if (doubleClick)
                FireEvent(kEventDoubleClick, x, y);
            m_lastReleaseX = x;
            m_lastReleaseY = y;
            // A third click starts afresh.
            m_lastReleaseTime = doubleClick ? 0 : now;
            m_selecting = false;
        }
        const bool wasLeftDown = m_screen != nullptr && m_screen->WasLeftDown();
        // The button must have been up in the step before, so dragging a held button onto the
        // component is no press.
        if (leftDown && !wasLeftDown && !m_leftDownOver) {
            FireEvent(kEventMouseLeftPressed, x, y);
            m_pressed = true;
            if (editing && !shift)
                SetCaretFromMouse(x);
            m_selecting = true;
        }
        FireEvent(kEventMouseMove, x, y);
        // m_leftDownOver still holds the previous step's state, so the selection starts to grow in
        // the step after the press.
        if (editing && m_leftDownOver && m_selectionAnchor >= 0)
            ExtendSelectionToMouse(x);
        // Updated last, because the release and press tests above compare with the step before.
        m_leftDownOver = leftDown;
        m_rightDownOver = rightDown;
    } else {
        PointerGone(x, y);
    }

    if (editing && m_caretNode != nullptr && m_caretNode->IsVisible())
        BlinkCaret(now);
    // A hotkey acts when it is let go. The test against 0 keeps an unset hotkey from matching when
    // no key was down.
    const bool hotkeyLetGo = m_previousKey != 0 && (m_previousKey == m_hotkey || m_previousKey == m_secondHotkey);
    if (hotkeyLetGo && key == 0 && modifier == 0)
        FireEvent(kEventClick, x, y);
    // A box that cannot be seen takes no keys, though it may keep the focus.
    if (IsActiveEditbox() && !EditKeys(key, modifier, character))
        return;
    // Stored at the end, as the hotkey test needs the previous step's key. When EditKeys returns
    // false, the earlier values stay.
    m_previousModifier = modifier;
    m_previousKey = key;
}
