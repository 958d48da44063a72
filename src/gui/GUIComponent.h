#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/Vector.h"
#include "gui/EventAction.h"
#include "gui/InputHistory.h"
#include "scene/SceneNode.h"

class Font;
class Screen;

// What a component is; only buttons (default sounds) and edit boxes
// (editing) behave apart. -1 is a type a layout file named wrongly.
enum GUIComponentType : int32_t {
    kComponentUnknown = -1,
    kComponentPanel = 0,
    kComponentButton = 1,
    kComponentLabel = 2,
    kComponentEditbox = 3,
};

// The sounds a button plays when it is clicked and when the pointer enters
// or leaves it, unless its layout binds an action to that event; an empty
// name plays nothing. The game client chooses its own when it connects.
extern std::string DefaultClickSound;
extern std::string DefaultMouseInSound;
extern std::string DefaultMouseOutSound;

// One element of a screen: a panel, button, label or edit box. Its picture
// is a scene node that event actions replace; a second node shows the
// caption. Components form a tree below a screen's root; a parent holds its
// children, a child only points back.
//
// Coordinates are pixels from the centre of the 800 x 600 view.
class GUIComponent : public RefCounted {
public:
    // An empty root, or a component that a layout fills.
    GUIComponent();
    // A component built in code around a copy of node (an empty node when
    // null), appended to parent when that belongs to a screen.
    GUIComponent(GUIComponent* parent, const IntrusivePtr<SceneNode>& node, int32_t type);
    ~GUIComponent() override;
    GUIComponent(const GUIComponent&) = delete;
    GUIComponent& operator=(const GUIComponent&) = delete;

    virtual bool HitTest(int32_t x, int32_t y);
    // One input step for the component and its subtree.
    virtual void ProcessInput(int32_t x, int32_t y, int32_t key, int32_t modifier, int32_t character);

    // Tree.
    // The first descendant of that exact name; never the component itself.
    IntrusivePtr<GUIComponent> FindComponent(const std::string& name) const;
    // Appends child and makes this its parent and screen (layout loading and tests).
    void AddChild(const IntrusivePtr<GUIComponent>& child);
    // Takes child out of this one's children; it belongs to no screen then.
    bool RemoveChild(const IntrusivePtr<GUIComponent>& child);
    // Every descendant hit at the point, depth first.
    PtrList<GUIComponent> CollectComponentsAt(int32_t x, int32_t y);
    const PtrList<GUIComponent>& GetChildren() const { return m_children; }
    GUIComponent* GetParent() const { return m_parent; }
    Screen* GetScreen() const { return m_screen; }
    // For the component and its descendants.
    void SetScreen(Screen* screen);

    // State.
    bool IsEnabled() const;
    bool IsVisible() const;
    // The component's own flag, whatever its ancestors' are.
    bool GetVisibleFlag() const { return m_visible; }
    bool IsNodeAlive() const;
    // Whether the picture still has animation keys to come.
    bool IsAnimating() const;

    // Positions.
    void SetPosition(float x, float y, float z);
    void SetPositionVector(const Vector3& position);
    Vector3 GetPosition() const;
    Vector3 GetWorldPosition() const;

    // Visibility, enabling, captions.
    void SetVisible(bool show);
    void SetEnabled(bool enable);
    void ShowTree(bool show);
    // Shows or hides the caret and selection of the focused edit box in the
    // tree, as far as the tree is visible.
    void ShowCarets(bool show);
    // Whether the screen's carets are hidden under a screen over it.
    bool CaretCovered() const;
    void SetCaption(const std::string& text);
    void SetCaptionColour(uint32_t colour, bool relay);
    void SetCaptionShadow(int32_t type, uint32_t colour, bool relay);
    void SetHint(const std::string& text);
    void SetAttachment(const IntrusivePtr<SceneNode>& host);
    // Puts a new picture in place: a started copy of the action's node,
    // taking the old picture's place, and plays the action's sound.
    void ApplyEventAction(const EventAction& action);

    // Events.
    void FireEvent(int32_t index, int32_t x, int32_t y);
    // As if the player had clicked, though at no place: an edit box keeps its caret.
    void Click(bool left);
    void SetHandler(int32_t index, GUIHandler handler);
    void SetEventAction(int32_t index, const IntrusivePtr<EventAction>& action);
    // Binds by name: screens also play actions of names no event has.
    void SetEventAction(const std::string& name, const IntrusivePtr<EventAction>& action);
    bool GetEventAction(const std::string& name, IntrusivePtr<EventAction>& action) const;
    bool PlayEventAction(const std::string& name);

    // Focus and press state.
    void SetFocus();
    void ClearFocus();
    bool FocusNextEditbox(int32_t after, int32_t& counter, int32_t& index);
    bool IndexOf(const GUIComponent* component, int32_t& counter, int32_t& index) const;
    // The focused component of the subtree, depth first; null for none.
    GUIComponent* FindFocused();
    // An edit box that takes keys: focused, with a caret, visible and enabled.
    bool IsActiveEditbox() const;
    void ClearPressed();
    // The pointer has gone from the subtree without a step to see it go
    // (another screen came over this one): each hovered component has its
    // mouse-out, and no button held over one is let go there.
    void LeavePointer();

    // Edit boxes.
    // Gives an edit box its caret, selection and history (after its create event).
    void SetUpEditbox();
    void MoveCursor(int32_t delta);
    void GetSelection(int32_t& low, int32_t& high) const;
    void SetCaretFromMouse(int32_t x);
    // The caret to the character gap nearest the pointer: after the text
    // when the pointer is beyond it.
    void MoveCaretToMouse(int32_t x);
    void ExtendSelectionToMouse(int32_t x);
    void MoveCaretByWord(const std::string& text, int32_t direction);
    void UpdateScroll(const std::string& text, bool afterBackspace);
    void LayoutSelection();

    // Plain fields.
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetHint() const { return m_hint; }
    const std::string& GetLastActionName() const { return m_lastActionName; }
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    int32_t GetTag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }
    int32_t GetWidth() const { return m_width; }
    void SetWidth(int32_t width) { m_width = width; }
    int32_t GetHeight() const { return m_height; }
    void SetHeight(int32_t height) { m_height = height; }
    int32_t GetCursor() const { return m_cursorKind; }
    void SetCursor(int32_t kind) { m_cursorKind = kind; }
    void* GetUserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }
    // The flags as a layout file gives them, before the component has a picture: no events.
    void SetEnabledFlag(bool enabled) { m_enabled = enabled; }
    void SetVisibleFlag(bool visible) { m_visible = visible; }
    void SetInputBlocked(bool blocked) { m_inputBlocked = blocked; }
    bool IsInputBlocked() const { return m_inputBlocked; }
    void SetOffset(int32_t x, int32_t y)
    {
        m_centreOffsetX = x;
        m_centreOffsetY = y;
    }
    // The middle of the area HitTest answers for.
    Vector2 GetHitCentre() const;
    int32_t GetHotkey() const { return m_hotkey; }
    void SetHotkey(int32_t key) { m_hotkey = key; }
    // A second key that clicks as the hotkey does (0 for none): a box's
    // only button answers Escape as well as Return.
    void SetSecondHotkey(int32_t key) { m_secondHotkey = key; }
    void SetAlignment(int32_t horizontal, int32_t vertical)
    {
        m_horizontalAlignment = horizontal;
        m_verticalAlignment = vertical;
    }
    int32_t GetFontIndex() const { return m_fontIndex; }
    void SetFontIndex(int32_t index) { m_fontIndex = index; }
    void SetCaptionScale(float scale) { m_captionScale = scale; }
    float GetCaptionScale() const { return m_captionScale; }
    uint32_t GetCaptionColour() const { return m_captionColour; }
    int32_t GetCaptionShadowType() const { return m_captionShadowType; }
    uint32_t GetCaptionShadowColour() const { return m_captionShadowColour; }
    bool IsForceHint() const { return m_forceHint; }
    int32_t GetMaxChars() const { return m_maxChars; }
    void SetMaxChars(int32_t count) { m_maxChars = count; }
    // A masked edit box shows a star for every character it holds and never
    // copies its text out (a password box).
    void SetMasked(bool masked);
    bool IsMasked() const { return m_masked; }
    // The text as the box shows it: the caption, or its stars when masked.
    std::string GetShownCaption() const;
    void SetForceHint(bool force) { m_forceHint = force; }
    // A label whose caption breaks into lines at blanks to stay within its width.
    void SetWrapped(bool wrapped) { m_wrapped = wrapped; }
    bool IsWrapped() const { return m_wrapped; }
    // The height the caption takes as laid out (its lines, wrapped or not);
    // 0 without one.
    float GetCaptionHeight() const;
    int32_t GetLayer() const { return m_layer; }
    void SetLayer(int32_t layer) { m_layer = layer; }
    void SetCaptionCorners(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4);
    bool IsHovered() const { return m_hovered; }
    bool IsPressed() const { return m_pressed; }
    bool IsFocused() const { return m_focused; }
    bool IsSelecting() const { return m_selecting; }
    const IntrusivePtr<SceneNode>& GetNode() const { return m_node; }
    const IntrusivePtr<SceneNode>& GetCaptionNode() const { return m_captionNode; }
    const IntrusivePtr<SceneNode>& GetCaretNode() const { return m_caretNode; }
    const IntrusivePtr<SceneNode>& GetSelectionNode() const { return m_selectionNode; }
    int32_t GetCaretIndex() const { return m_caretIndex; }
    int32_t GetSelectionAnchor() const { return m_selectionAnchor; }
    int32_t GetSelectionEnd() const { return m_selectionEnd; }
    int32_t GetScrollOffset() const { return m_scrollOffset; }
    const IntrusivePtr<InputHistory>& GetInputHistory() const { return m_inputHistory; }

    // Edit boxes accept only typed or pasted characters found here ("": all).
    std::string allowedChars;

private:
    // The draw layer: the component's own, or the screen's.
    int32_t EffectiveLayer() const;
    // The node this component's node hangs below: the host, else the parent's node.
    IntrusivePtr<SceneNode> HangingPoint() const;
    void DetachNode(const IntrusivePtr<SceneNode>& node);
    void AttachNode(const IntrusivePtr<SceneNode>& node);
    // Whether the node is the picture of one of this component's children.
    bool HoldsChildPicture(const HierarchyNode* node) const;
    // Whether the node came with the picture shown now, from its node file.
    bool IsPicturePart(const IntrusivePtr<HierarchyNode>& node) const;
    bool IsEditbox() const { return m_type == kComponentEditbox; }
    bool IsButton() const { return m_type == kComponentButton; }
    // Shows or hides the caret and selection: shown only while focused and shown.
    void ShowEditParts(bool shown);
    // The pointer is not over the component (any more): its mouse-out.
    void PointerGone(int32_t x, int32_t y);

    // Edit-box parts.
    IntrusivePtr<Font> EditFont() const;
    // The number of caption characters shown from the scroll offset.
    int32_t VisibleCount(const Font& font) const;
    void PlaceCaret(const Font& font);
    // The position of the character the pointer is over in the shown part: its length right of the
    // text, 0 left of it, -1 for an empty text.
    int32_t CharacterAtMouse(int32_t x) const;
    // One input step of editing; false when the step ends early.
    bool EditKeys(int32_t key, int32_t modifier, int32_t character);
    // Erases the selection from text and puts the caret at its start.
    void EraseSelection(std::string& text);
    bool HasSelection() const;
    void BlinkCaret(int64_t now);

    std::string m_name;
    GUIComponent* m_parent = nullptr;
    Screen* m_screen = nullptr;
    std::string m_lastActionName;
    IntrusivePtr<InputHistory> m_inputHistory;
    bool m_pressed = false;
    bool m_leftDownOver = false;
    bool m_rightDownOver = false;
    bool m_hovered = false;
    bool m_focused = false;
    bool m_inputBlocked = false;
    IntrusivePtr<SceneNode> m_hostNode;
    void* m_userData = nullptr;
    int32_t m_type = kComponentButton;
    int32_t m_cursorKind = 1;
    int32_t m_hotkey = 0;
    int32_t m_secondHotkey = 0;
    int32_t m_horizontalAlignment = 0;
    int32_t m_verticalAlignment = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_tag = 0;
    bool m_enabled = true;
    bool m_visible = true;
    std::string m_caption;
    int32_t m_fontIndex = 1;
    std::string m_hint;
    float m_captionScale = 1.0f;
    int32_t m_maxChars = 20;
    bool m_masked = false;
    int32_t m_centreOffsetX = 0;
    int32_t m_centreOffsetY = 0;
    bool m_forceHint = false;
    bool m_wrapped = false;
    int32_t m_layer = -1;
    int32_t m_captionShadowType = -1;
    uint32_t m_captionShadowColour = 0xFF000000;
    uint32_t m_captionColour = 0xFF000000;
    uint32_t m_captionCorners[4] = {0, 0, 0, 0};
    IntrusivePtr<SceneNode> m_node;
    IntrusivePtr<SceneNode> m_captionNode;
    // The children the picture's node file gave it; they leave with it.
    std::vector<IntrusivePtr<HierarchyNode>> m_pictureParts;
    PtrList<GUIComponent> m_children;
    int32_t m_lastReleaseX = -1;
    int32_t m_lastReleaseY = -1;
    int64_t m_lastReleaseTime = 0;
    IntrusivePtr<SceneNode> m_caretNode;
    int32_t m_caretIndex = 0;
    IntrusivePtr<SceneNode> m_selectionNode;
    int32_t m_selectionAnchor = -1;
    int32_t m_selectionEnd = -1;
    bool m_selecting = false;
    int32_t m_previousModifier = 0;
    int32_t m_previousKey = 0;
    int64_t m_caretBlinkTime = 0;
    int32_t m_scrollOffset = 0;
    std::map<std::string, IntrusivePtr<EventAction>> m_eventActions;
    GUIHandler m_handlers[kEventCount] = {};
};
