/*
 * Shows a map object as a picture and a coloured ring under one root node on the map layer. The
 * constructor builds the nodes unseen, Update compares each reported cell with the last to place
 * and fade them, and the destructor expires the root.
 */
#include "client/combat/MapTrap.h"

#include "client/items/NameTables.h"
#include "client/mapview/MapView.h"
#include "core/Core.h"
#include "core/Log.h"
#include "scene/NodeFactory.h"

namespace {

const int32_t TrapLayer = 3;
const float RingDepth = 0.2f;
// Both are white and differ only in alpha, so a fade leaves the hue alone.
const uint32_t Transparent = 0x00FFFFFF;
const uint32_t Opaque = 0xFFFFFFFF;

} // namespace

MapTrap::MapTrap(const std::string& nodeFile, bool enemy) : m_root(new SceneNode())
{
    NodeFactory& factory = *NodeFactory::Instance();
    IntrusivePtr<SceneNode> picture = factory.CreateNode(nodeFile);
    // A picture or ring that cannot be made is left out, and the root works without it.
    if (picture) {
        m_root->AddChild(picture);
    }
    m_ring = factory.CreateNode(EnemyStatusObject);
    if (m_ring) {
        m_ring->SetPosition(Vector3(0.0f, 0.0f, RingDepth), true);
        // The quad is a local copy, so the colour takes effect only when it is set back.
        QuadGeometry quad = m_ring->GetQuad();
        quad.SetColour(enemy ? EnemyRingColour : OwnRingColour);
        m_ring->SetQuad(quad);
        m_root->AddChild(m_ring);
    }
    m_root->SetLayer(TrapLayer, true);
    m_root->SetTimer(Core::Instance()->GetGameTimer(), true, true);
    // Unseen until its object is placed, rather than at the map's centre.
    m_root->SetColour(Transparent);
    const IntrusivePtr<SceneNode>& layer = MapView::Instance()->GetMapLayer();
    if (layer) {
        layer->AddChild(m_root);
    }
}

MapTrap::~MapTrap()
{
    m_root->Expire(true);
}

void MapTrap::Update(const Point16& cell)
{
    if (cell == m_cell) {
        return;
    }
    if (cell.x == -1) {
        Fade(true);
        LogLine(LogLevel::Hint) << "Trap disappear";
    } else if (m_cell.x == -1) {
        const Vector2 place = MapView::Instance()->CellToScreen(cell, false);
        // Depth comes from the screen's y, by the same rule as in MapUnit, so traps and units sort
        // together.
        m_root->SetPosition(Vector3(place.x, place.y, -place.y), true);
        Fade(false);
    }
    m_cell = cell;
}

void MapTrap::Fade(bool out)
{
    // Keys of an earlier fade go first, so a change of direction within 800 ms follows only the
    // new one.
    m_root->ClearKeyChannel(KeyframedNode::kColourChannel);
    m_root->AddColourKey(m_root->Now() + FadeMs, out ? Transparent : Opaque);
}

MapObjectPictures MapTrapPictures()
{
    return [](const std::string& visual, bool enemy) { return IntrusivePtr<MapObjectPicture>(new MapTrap(visual, enemy)); };
}
