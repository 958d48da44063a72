/*
 * Draws the game's own mouse pointer as a holder node whose children are the picture, or a node
 * given in its place, and the hint. Update moves the holder to the mouse, lets Refresh apply the
 * shape that SetCursor or SetCursorNode asked for, and places the hint again if the holder moved.
 * The first object made also installs the hooks for components. Release leaves the holder null,
 * which Update, Refresh and the calls that show a hint test first.
 */
#include "gui/GameMouse.h"

#include <algorithm>
#include <cmath>

#include "core/Config.h"
#include "gui/InputManager.h"
#include "gui/RichText.h"
#include "gui/Screen.h"
#include "scene/EngineApplication.h"

namespace {

const char kArrowPath[] = "/texture/gui/cursor/arrow.png";
const char kHandPath[] = "/texture/gui/cursor/hand.png";
const int32_t kPointerLayer = 101;
// Half the view: coordinates run from -400 to 400 and from -300 to 300.
const float kHalfWidth = 400.0f;
const float kHalfHeight = 300.0f;
// Room under the hint box for the pointer's picture.
const float kHintPointerRoom = 20.0f;

GameMouse* g_current = nullptr;

// The hook carries no path, so kind 2 sent through it keeps the texture path already set.
void PointerCursor(int32_t kind)
{
    if (g_current != nullptr)
        g_current->SetCursor(kind, "");
}

void PointerHint(const std::string& text)
{
    if (g_current != nullptr)
        g_current->ShowHint(text);
}

} // namespace

GameMouse::GameMouse(InputManager& input) : m_input(input), m_cursorPath(kArrowPath)
{
    SetName("*GameMouse");
    m_systemCursor = Config::Instance()->GetSettings().systemCursor;
    m_root = new SceneNode();
    m_root->SetLayer(kPointerLayer, false);

    m_cursorPicture = new SceneNode();
    QuadGeometry quad(64.0f, 64.0f, -1.0f, -1.0f);
    quad.hotSpotX = 16.0f;
    quad.hotSpotY = 16.0f;
    m_cursorPicture->SetQuad(quad);
    m_cursorPicture->SetPositionXYZ(0.0f, 0.0f, -10.0f);
    m_cursorPicture->SetLayer(kPointerLayer, false);
    m_cursorPicture->SetTextureByName(m_cursorPath);
    m_root->AddChild(m_cursorPicture);
    EngineApplication::Instance()->AddNode(m_root, true, true);
    SetCursor(kArrow, "");

    // Only the first object takes the hooks. One made while it lives leaves them alone, and its
    // destructor does too.
    if (g_current == nullptr) {
        g_current = this;
        SetPointerCursor = &PointerCursor;
        ShowPointerHint = &PointerHint;
    }
}

GameMouse::~GameMouse()
{
    Release();
    if (g_current == this) {
        g_current = nullptr;
        SetPointerCursor = nullptr;
        ShowPointerHint = nullptr;
    }
}

GameMouse* GameMouse::Current()
{
    return g_current;
}

void GameMouse::Release()
{
    // The destructor calls this again after an explicit Release; the null holder makes the second
    // call do nothing.
    if (m_root == nullptr)
        return;
    EngineApplication::Instance()->RemoveNode(m_root, true, true, false);
    m_root.Reset();
    m_cursorPicture.Reset();
    m_customCursor.Reset();
    m_hint.Reset();
}

bool GameMouse::PicturesShown() const
{
    return m_visible && !m_systemCursor;
}

void GameMouse::Update()
{
    if (m_root == nullptr)
        return;
    const bool setting = Config::Instance()->GetSettings().systemCursor;
    // A changed setting does not mark m_changePending, so the difference has to force the refresh.
    // m_systemCursor is updated before Refresh because PicturesShown reads it.
    const bool force = setting != m_systemCursor;
    m_systemCursor = setting;
    const int32_t x = m_input.GetMouseX() - 400;
    const int32_t y = m_input.GetMouseY() - 300;
    const bool moved = MoveTo(x, y);
    Refresh(force);
    if (moved)
        PlaceHint();
}

// The distance is measured from where the holder stands, not from the last mouse reading, so slow
// motion adds up: from x = 10 a mouse at 11 is ignored and one at 12 moves the holder. m_root must
// not be null.
bool GameMouse::MoveTo(int32_t x, int32_t y)
{
    const Vector3& at = m_root->GetPosition();
    if (std::fabs(float(x) - at.x) <= 1.0f && std::fabs(float(y) - at.y) <= 1.0f)
        return false;
    m_root->SetPosition(Vector3(float(x), float(y), 0.0f), true);
    return true;
}

// Records the request and leaves the picture to Refresh, where m_currentKind catches up. An
// unknown kind keeps the path, as an empty custom path does.
void GameMouse::SetCursor(int32_t kind, const std::string& path)
{
    m_requestedKind = kind;
    // A new texture of the kind shown is a change too.
    const std::string before = m_cursorPath;
    if (kind == kArrow)
        m_cursorPath = kArrowPath;
    else if (kind == kHand)
        m_cursorPath = kHandPath;
    else if (kind == kCustom && !path.empty())
        m_cursorPath = path;
    m_changePending = kind != m_currentKind || m_cursorPath != before;
    if (m_customCursor != nullptr) {
        m_customCursor->Expire(true);
        m_customCursor.Reset();
        m_changePending = true;
    }
}

void GameMouse::SetCursorNode(const IntrusivePtr<SceneNode>& node)
{
    // Without this test, handing over the node already shown would expire it while it is still in
    // use.
    if (node == m_customCursor || m_root == nullptr)
        return;
    if (m_customCursor != nullptr)
        m_customCursor->Expire(true);
    m_requestedKind = kCustom;
    m_currentKind = kCustom;
    m_changePending = true;
    m_customCursor = node;
    node->SetPositionXYZ(0.0f, 0.0f, -10.0f);
    node->SetLayer(kPointerLayer, true);
    node->SetVisible(PicturesShown(), true, true);
    m_root->AddChild(node);
}

void GameMouse::SetVisible(bool visible)
{
    m_visible = visible;
    // Visibility is not part of m_changePending, so the refresh is forced.
    Refresh(true);
}

void GameMouse::Refresh(bool force)
{
    if ((!m_changePending && !force) || m_root == nullptr)
        return;
    // A hidden picture keeps its texture until a refresh finds it shown.
    if (m_cursorPicture->IsVisible())
        m_cursorPicture->SetTextureByName(m_cursorPath);
    m_cursorPicture->SetVisible(m_customCursor == nullptr && PicturesShown(), true, true);
    if (m_customCursor != nullptr)
        m_customCursor->SetVisible(PicturesShown(), true, true);
    m_currentKind = m_requestedKind;
}

void GameMouse::DropHint()
{
    if (m_hint == nullptr)
        return;
    m_hint->ClearKeys();
    EngineApplication::Instance()->RemoveNode(m_hint, true, true, false);
    m_root->RemoveChild(m_hint, true);
    m_hint.Reset();
}

Vector3 GameMouse::HintOffset() const
{
    return Vector3(6.0f, m_customCursor != nullptr ? 26.0f : 16.0f, 0.0f);
}

// With the pointer at x = -200 the room is 400 - (-200 + 6) = 594 less the margin. At x = 100 it
// would be 294 less the margin, so 400 less the margin is used.
float GameMouse::HintTextRoom() const
{
    // Beside the pointer up to the view's right edge; where that is less than
    // half the view the box takes half the view and stands left of the pointer.
    const float beside = kHalfWidth - (m_root->GetPosition().x + HintOffset().x) - HintMargin.x;
    return std::max(beside, kHalfWidth - HintMargin.x);
}

// m_hint and m_hintSize must be set before this, since PlaceHint works out its limits from the
// size.
void GameMouse::HangHint()
{
    m_hint->SetPosition(HintOffset(), true);
    m_root->AddChild(m_hint);
    PlaceHint();
}

void GameMouse::ShowHint(const std::string& text)
{
    if (m_root == nullptr)
        return;
    DropHint();
    const Vector3& at = m_root->GetPosition();
    const int32_t x = int32_t(at.x);
    const int32_t y = int32_t(at.y);
    // A hint shown again at the same spot gets no fade. The last position starts at -1000, outside
    // the view, so a first hint there counts as a new spot.
    const bool fade = HintFadeDelay >= 1 && (x != m_lastHintX || y != m_lastHintY);
    m_hint = BuildRichTextNode(WrapRichText(text, HintTextRoom()), m_hintSize, fade);
    m_lastHintX = x;
    m_lastHintY = y;
    m_hintText = text;
    HangHint();
}

void GameMouse::AttachNode(const IntrusivePtr<SceneNode>& node)
{
    if (m_root == nullptr)
        return;
    DropHint();
    m_hint = node;
    Vector2 minimum;
    Vector2 maximum;
    node->GetBounds(minimum, maximum);
    m_hintSize = Vector2(maximum.x - minimum.x, maximum.y - minimum.y);
    HangHint();
}

void GameMouse::PlaceHint()
{
    if (m_hint == nullptr)
        return;
    const float width = m_hintSize.x + HintMargin.x;
    const float height = m_hintSize.y + HintMargin.y + kHintPointerRoom;
    const Vector3 offset = HintOffset();
    const Vector3& root = m_root->GetPosition();
    Vector3 p(root.x + offset.x, root.y + offset.y, root.z + offset.z);
    if (p.x + width > kHalfWidth)
        p.x = kHalfWidth - width;
    // Tested after the right edge so that the left limit wins for a box wider than the view: p.x
    // then ends at -400.
    if (p.x < -kHalfWidth)
        p.x = -kHalfWidth;
    if (p.y + height > kHalfHeight)
        p.y = kHalfHeight - height;
    if (p.y < -kHalfHeight)
        p.y = -kHalfHeight;
    m_hint->SetPosition(Vector3(p.x - root.x + offset.x, p.y - root.y + offset.y, p.z - root.z + offset.z), true);
}
