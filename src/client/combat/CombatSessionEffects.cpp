/*
 * Gives the rest of the combat session short calls for sounds, floating texts, pictures on cells,
 * scrolling and the mouse pointer. Sounds and nodes are fetched by name, and a name that yields
 * nothing is skipped without a message. The pointer methods remember in m_mapHint and m_mapCursor
 * what the map itself put on the mouse, so that DropMapPointer can take back just that.
 */
#include "client/combat/CombatSession.h"

#include "client/mapview/MapView.h"
#include "gui/GameMouse.h"
#include "gui/RichText.h"
#include "scene/NodeFactory.h"
#include "sound/SoundRepository.h"

namespace {

IntrusivePtr<SceneNode> TextNode(const std::string& text)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    LayoutRichText(text, node, 1, 0xFFFFFFFF, 0, 0xFF000000);
    return node;
}

} // namespace

void CombatSession::PlaySound(const std::string& name)
{
    if (IntrusivePtr<BaseSound> sound = SoundRepository::Instance()->GetSound(name))
        sound->Play();
}

void CombatSession::PlayPlaylist(const std::string& name)
{
    if (IntrusivePtr<PlayList> playlist = SoundRepository::Instance()->GetPlaylist(name))
        playlist->Play();
}

void CombatSession::ShowPop(const Point16& cell, const StatusPop& pop, int32_t delayMs)
{
    IntrusivePtr<SceneNode> picture;
    // A pop without a picture name passes a null picture on to the builder, so the text is shown
    // either way.
    if (!pop.picture.empty())
        picture = NodeFactory::Instance()->CreateNode(pop.picture);
    MapView::Instance()->ShowPopEffect(cell, BuildStatusEffectNode(pop.title, pop.text, pop.value, picture), delayMs);
}

void CombatSession::ShowTextPop(const Point16& cell, const std::string& text, int32_t delayMs)
{
    MapView::Instance()->ShowPopEffect(cell, TextNode(text), delayMs);
}

void CombatSession::ShowFadeText(const Point16& cell, const std::string& text, int32_t delayMs)
{
    MapView::Instance()->ShowFadeEffect(cell, TextNode(text), delayMs);
}

void CombatSession::PlaceEffect(const Point16& cell, const std::string& nodeFile, int32_t lifetimeMs, int32_t layer)
{
    if (IntrusivePtr<SceneNode> node = NodeFactory::Instance()->CreateNode(nodeFile))
        MapView::Instance()->PlaceNodeAtCell(cell, node, lifetimeMs, layer);
}

void CombatSession::ScrollToCell(const Point16& cell)
{
    MapView& view = *MapView::Instance();
    // The map is moved, not the camera, hence the negated position: a cell at (300, 120) gives the
    // scroll target (-300, -120).
    view.SetScrollTarget(view.CellToScreen(cell, false).Scaled(-1.0f));
}

void CombatSession::SetCursorKind(int32_t kind)
{
    if (GameMouse* mouse = GameMouse::Current())
        mouse->SetCursor(kind, std::string());
}

void CombatSession::SetCursorNode(const std::string& nodeFile)
{
    GameMouse* mouse = GameMouse::Current();
    IntrusivePtr<SceneNode> node = NodeFactory::Instance()->CreateNode(nodeFile);
    if (mouse && node) {
        mouse->SetCursorNode(node);
        // Remembered only once the mouse has really taken the node. SetCursorKind does not clear
        // it, which is why DropMapPointer compares it with the mouse's present cursor first.
        m_mapCursor = node;
    }
}

void CombatSession::ShowMouseHint(const std::string& text)
{
    if (GameMouse* mouse = GameMouse::Current()) {
        mouse->ShowHint(text);
        // An empty text takes the hint away, so there is nothing left to remember.
        m_mapHint = text.empty() ? nullptr : mouse->GetHint();
    }
}

void CombatSession::AttachMouseHint(const IntrusivePtr<SceneNode>& node)
{
    GameMouse* mouse = GameMouse::Current();
    if (mouse && node) {
        mouse->AttachNode(node);
        m_mapHint = node;
    }
}

void CombatSession::DropMapPointer()
{
    // A component the pointer came onto has shown its own hint or cursor in
    // this input step already; those stay.
    if (GameMouse* mouse = GameMouse::Current()) {
        if (m_mapHint && mouse->GetHint() == m_mapHint)
            ShowMouseHint(std::string());
        if (m_mapCursor && mouse->GetCustomCursor() == m_mapCursor)
            SetCursorKind(GameMouse::kArrow);
    }
    // Forgotten even if another component's hint or cursor is showing or there is no mouse;
    // otherwise a later call could compare against nodes the map no longer owns.
    m_mapHint = nullptr;
    m_mapCursor = nullptr;
}
