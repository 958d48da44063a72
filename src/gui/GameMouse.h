#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/Task.h"
#include "core/Vector.h"
#include "scene/SceneNode.h"

class InputManager;

// The pointer the game draws itself, as one task ("*GameMouse"): a holder
// node at the mouse position carrying the pointer picture (an arrow, a hand
// or a texture a screen names), or a node a screen hands over in its place,
// and the hint box beside it. With the "systemcursor" setting the platform's
// pointer shows instead of the pictures; the hint is drawn either way.
//
// Coordinates are pixels from the centre of the 800 x 600 view. The screen
// manager makes the one game mouse; components reach it through the pointer
// hooks of Screen.h, screens through Current.
class GameMouse : public Task {
public:
    static constexpr int32_t kArrow = 0;
    static constexpr int32_t kHand = 1;
    static constexpr int32_t kCustom = 2;

    // Reads the mouse from input; draws from now on.
    explicit GameMouse(InputManager& input);
    ~GameMouse() override;
    GameMouse(const GameMouse&) = delete;
    GameMouse& operator=(const GameMouse&) = delete;

    // The game mouse that lives, null when none does.
    static GameMouse* Current();

    // Follows the mouse and refreshes the pictures.
    void Update() override;
    // Puts the pointer at the point unless it moved by one pixel or less on
    // each axis; true when it moved (the hint is placed again then).
    bool MoveTo(int32_t x, int32_t y);

    // Kind 0 arrow, 1 hand, 2 the texture at path (an empty path keeps the
    // picture); drops a node shown in place of the picture. Shows from the
    // next update.
    void SetCursor(int32_t kind, const std::string& path);
    // The kind shown since the last update.
    int32_t GetCursorKind() const { return m_currentKind; }
    // Shows node (not null) in place of the picture until SetCursor.
    void SetCursorNode(const IntrusivePtr<SceneNode>& node);
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }

    // A box with the text beside the pointer; "" removes it. A text wider
    // than the room beside the pointer is broken into lines that fit it.
    void ShowHint(const std::string& text);
    // Node (not null) follows the pointer in place of the hint.
    void AttachNode(const IntrusivePtr<SceneNode>& node);
    // Shows what changed in the pointer's shape; force shows it anyway.
    void Refresh(bool force);
    // Keeps the hint inside the view.
    void PlaceHint();

    // Takes the pointer out of the drawing at once (the screen manager's end).
    void Release();

    const IntrusivePtr<SceneNode>& GetRoot() const { return m_root; }
    const IntrusivePtr<SceneNode>& GetCursorPicture() const { return m_cursorPicture; }
    const IntrusivePtr<SceneNode>& GetCustomCursor() const { return m_customCursor; }
    const IntrusivePtr<SceneNode>& GetHint() const { return m_hint; }
    const std::string& GetHintText() const { return m_hintText; }
    const std::string& GetCursorPath() const { return m_cursorPath; }

private:
    void DropHint();
    void HangHint();
    Vector3 HintOffset() const;
    // The widest line of a hint shown now.
    float HintTextRoom() const;
    bool PicturesShown() const;

    InputManager& m_input;
    bool m_visible = true;
    std::string m_cursorPath;
    bool m_changePending = true;
    IntrusivePtr<SceneNode> m_root;
    IntrusivePtr<SceneNode> m_cursorPicture;
    IntrusivePtr<SceneNode> m_customCursor;
    IntrusivePtr<SceneNode> m_hint;
    int32_t m_lastHintX = -1000;
    int32_t m_lastHintY = -1000;
    Vector2 m_hintSize;
    int32_t m_currentKind = 0;
    int32_t m_requestedKind = 0;
    std::string m_hintText;
    bool m_settingSeen = false;
    bool m_systemCursor = false;
};
