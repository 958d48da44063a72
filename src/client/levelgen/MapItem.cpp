/*
 * Gives an object at a cell its obstacle codes and, once marked placed, its pictures on the map
 * layer. SetState drives both: it drops the old nodes, clones cover and ground, then walks the
 * prototype's elements once for codes and pictures. The constructor runs it on an unplaced item,
 * so only codes result; pictures need another SetState after SetPlaced. The fade time reaches only
 * the element pictures.
 */
#include "client/levelgen/MapItem.h"

#include "client/mapview/MapView.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"

namespace {

// Ground pictures lie below everything else on their layer.
const float GroundNodeDepth = 4000.0f;
const uint32_t Transparent = 0x00FFFFFF;
const uint32_t Opaque = 0xFFFFFFFF;
// A fade holds the picture transparent until this long before its end.
const int32_t FadeRamp = 100;

// Joins the node to the map layer, if there is one yet.
void AddToMap(const IntrusivePtr<SceneNode>& node)
{
    const IntrusivePtr<SceneNode>& layer = MapView::Instance()->GetMapLayer();
    if (layer) {
        layer->AddChild(node);
    }
}

// The node's own offset from the file plus the cell's place on the map.
void PlaceAt(SceneNode& node, const Vector2& cell, float depth)
{
    node.SetPosition(node.GetPosition() + Vector3(cell.x, cell.y, depth), true);
}

} // namespace

MapItem::MapItem(const Point16& cell, const IntrusivePtr<MapObjectProto>& prototype)
    : m_cell(cell), m_prototype(prototype)
{
    const int32_t width = prototype ? prototype->GetWidth() : 0;
    const int32_t height = prototype ? prototype->GetHeight() : 0;
    // SetState refuses a null prototype, so this matrix is what GetCellCodes then dereferences,
    // with size 0 x 0.
    m_cellCodes = new Matrix(width, height);
    SetState(0);
}

bool MapItem::SetState(int8_t state, int32_t fadeMs)
{
    if (!m_prototype || !m_prototype->IsValidState(state)) {
        LogLine(LogLevel::Warning) << "Invalid MapItemState: " << int32_t(state);
        return false;
    }
    const int8_t old = m_state < 0 ? 0 : m_state;
    m_state = state;
    if (m_placed) {
        RemoveNodes();
        PlaceObjectNodes();
    }

    // Codes are gathered in a new matrix that replaces the old one at the end, so a reference
    // taken earlier from GetCellCodes must be fetched again.
    IntrusivePtr<Matrix> codes(new Matrix(m_prototype->GetWidth(), m_prototype->GetHeight()));
    for (MapElement& element : m_prototype->GetElements()) {
        int32_t chosen = state;
        // When the item goes from state 1 to 3, an element with only states 0 and 1 stays in 1;
        // when it comes from 2, the clamp below also gives 1.
        if (!element.IsValidState(chosen)) {
            chosen = old;
        }
        if (!element.IsValidState(chosen)) {
            // Fewer states than both: the element keeps to its last one.
            if (element.GetStateCount() == 0) {
                continue;
            }
            chosen = element.GetStateCount() - 1;
            LogLine(LogLevel::Warning) << "Invalid MapItemState: " << int32_t(state) << " for an element of "
                                       << m_prototype->GetName() << ", using state " << chosen;
        }
        const int32_t type = element.GetState(chosen).obstacleType;
        int32_t& code = codes->AtPoint(element.GetPosition());
        // Where elements share a cell the higher code wins: 2 then 1 stays 2. A -1 replaces
        // whatever is there, yet a later 1 replaces the -1, so element order matters.
        if (code < type || type == -1) {
            code = type;
        }
        if (m_placed) {
            PlaceElementNode(element, chosen, fadeMs);
        }
    }
    m_cellCodes = codes;
    return true;
}

void MapItem::RemoveNodes()
{
    for (const IntrusivePtr<SceneNode>& node : {m_coverNode, m_groundNode}) {
        if (node) {
            node->Expire(true);
        }
    }
    for (const IntrusivePtr<SceneNode>& node : m_elementNodes) {
        // These need no null check, since PlaceElementNode stores only nodes it really got.
        node->Expire(true);
    }
    m_coverNode = nullptr;
    m_groundNode = nullptr;
    m_elementNodes.clear();
    m_seeThroughMarks.clear();
}

void MapItem::PlaceObjectNodes()
{
    // Layer coordinates, like the elements': the pictures hang on the map
    // layer, which carries the scroll position itself.
    const Vector2 cell = MapView::Instance()->CellToScreen(m_cell, false);
    m_coverNode = m_prototype->CloneCoverNode();
    if (m_coverNode) {
        // Larger depths lie further back, so negating y puts a cover at y 200 (depth -200) in
        // front of one at y 100 (depth -100).
        PlaceAt(*m_coverNode, cell, -cell.y);
        AddToMap(m_coverNode);
    }
    m_groundNode = m_prototype->CloneGroundNode();
    if (m_groundNode) {
        PlaceAt(*m_groundNode, cell, GroundNodeDepth);
        AddToMap(m_groundNode);
    }
}

void MapItem::PlaceElementNode(MapElement& element, int32_t state, int32_t fadeMs)
{
    IntrusivePtr<SceneNode> node = m_prototype->CloneElementNode(element, state);
    if (!node) {
        return;
    }
    node->Start(node->Now(), true);
    // Taken before the push, so it is this node's own index; once set it is not overwritten by
    // later states.
    if (element.GetFirstNodeIndex() == -1) {
        element.SetFirstNodeIndex(int16_t(m_elementNodes.size()));
    }
    m_elementNodes.push_back(node);
    m_seeThroughMarks.emplace_back();
    node->SetVivid(true);
    const Vector2 cell = MapView::Instance()->CellToScreen(m_cell + element.GetPosition(), false);
    node->SetPosition(Vector3(cell.x, cell.y, element.GetDepthOffset() - cell.y), true);
    if (fadeMs != 0) {
        node->ClearKeys();
        node->SetColour(Transparent);
        const int64_t now = node->Now();
        // A fade of 500 holds transparent until 400 and is opaque at 500. At 100 or less the hold
        // key would not lie after now, so it is left out.
        if (fadeMs > FadeRamp) {
            node->AddColourKey(now + fadeMs - FadeRamp, Transparent);
        }
        node->AddColourKey(now + fadeMs, Opaque);
    }
    AddToMap(node);
}

std::string MapItem::GetStateHintKey() const
{
    switch (GetType()) {
    case MapItemDoor:
        return m_state == 1 ? "hint.door_opened" : "hint.door_closed";
    case MapItemContainer:
        if (m_state == 0)
            return std::string();
        // Tested before the opened state, so a bag shows the temporary hint in every state but 0.
        if (m_prototype->GetName() == "bag")
            return "hint.temp_container";
        return m_state == 2 ? "hint.container_opened" : "hint.container_closed";
    default:
        return std::string();
    }
}

std::string MapItem::GetStateHint() const
{
    const std::string key = GetStateHintKey();
    return key.empty() ? key : LanguageManager::Instance()->GetLocalText(key);
}
