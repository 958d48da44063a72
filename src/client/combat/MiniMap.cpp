/*
 * Draws a level into a texture once, at construction, and afterwards fades map objects that cover
 * a view source. UpdateSeeThrough is meant to be called repeatedly: for each item HidesViewSource
 * gives the present answer, and UpdateItem compares it with the marks kept on the item to decide
 * which colour keys to set. The fade state lives in the level's items, not here, so it is shared
 * with whoever else holds the level.
 */
#include "client/combat/MiniMap.h"

#include "client/items/NameTables.h"

namespace {

const uint32_t CoverTransparent = 0x00FFFFFF;
const uint32_t CoverOpaque = 0xFFFFFFFF;
const int64_t SeeThroughFadeMs = 200;
const int64_t ClearFadeMs = 400;
// A cover stays away this long after its object turned see-through.
const int64_t CoverAwayMs = 5000;

// Drops the pending keys first, so a fade that is still running cannot pull the node back to its
// old colour.
void ReplaceColourKeys(SceneNode& node, int64_t time, uint32_t colour)
{
    node.ClearKeys();
    node.AddColourKey(time, colour);
}

} // namespace

MiniMap::MiniMap(const IntrusivePtr<LevelMap>& level) : m_level(level)
{
    // Has to come before the occupancy grid is fetched below, or closed containers would still
    // count as obstacles in the picture.
    m_level->SetFullOccupancy(false);
    const int16_t width = m_level->GetWidth();
    const int16_t height = m_level->GetHeight();
    m_picture = new SceneNode();
    m_picture->SetQuad(QuadGeometry(float(width), float(height), -1.0f, -1.0f));
    m_texture = new DynamicTexture(width, height);
    m_texture->BeginDraw(0, 0, 0, 0);
    m_texture->FillRect(0, 0, 0, width, height);
    IntrusivePtr<Matrix> occupancy = m_level->GetOccupancyGrid(1);
    for (int16_t x = 0; x < width; ++x) {
        for (int16_t y = 0; y < height; ++y) {
            const uint32_t texel = CellTexel(x, y, *occupancy);
            if (texel != 0) {
                // Cells with texel 0 keep the fill from above, so they need no write.
                m_texture->PutPixel(x, y, texel);
            }
        }
    }
    m_texture->EndDraw();
    m_picture->SetTextureObject(m_texture);
}

uint32_t MiniMap::CellTexel(int16_t x, int16_t y, const Matrix& occupancy) const
{
    const Point16 cell(x, y);
    const int32_t code = occupancy.At(x, y);
    // A door or a container shows as the ground it stands on.
    if (code != 0 && !m_level->FindItemAtCell(cell, MapItemDoor, false) &&
        !m_level->FindItemAtCell(cell, MapItemContainer, false)) {
        // Codes 1 and 2 are low obstacles, 3 and up tall ones. An obstacle wins over a road or
        // checkpoint beneath it.
        return code < 3 ? LowObstacleTexel : TallObstacleTexel;
    }
    switch (m_level->GetGroundGrid().At(x, y)) {
    case CellRoad:
        return RoadTexel;
    case CellCheckpoint:
        return CheckpointTexel;
    default:
        return 0;
    }
}

bool MiniMap::IsCellBlocked(const Point16& cell)
{
    // Asks the level anew on each call, so the answer can differ from the picture, which this
    // class does not redraw.
    return m_level->GetCellValue(cell) >= 1;
}

IntrusivePtr<SceneNode> MiniMap::GetNodeCopy() const
{
    return m_picture ? NodeAs<SceneNode>(m_picture->DeepClone(false)) : nullptr;
}

std::vector<size_t> MiniMap::ElementPictures(const MapItem& item)
{
    std::vector<size_t> indices;
    const size_t count = item.GetElementNodes().size();
    for (const MapElement& element : item.GetPrototype()->GetElements()) {
        const int16_t index = element.GetFirstNodeIndex();
        // An element may name no node (negative) or one the item does not have; both are skipped,
        // so the result can index the item's nodes directly.
        if (index >= 0 && size_t(index) < count) {
            indices.push_back(size_t(index));
        }
    }
    return indices;
}

bool MiniMap::HidesViewSource(const MapItem& item) const
{
    if (item.GetType() != MapItemPlain) {
        return false;
    }
    for (const MapElement& element : item.GetPrototype()->GetElements()) {
        // An element without states has no height to hide anything with.
        if (element.GetFirstNodeIndex() < 0 || element.GetStateCount() == 0) {
            continue;
        }
        // A state the element does not know falls back to state 0, which exists because elements
        // without states were skipped above.
        const int32_t state = element.IsValidState(item.GetState()) ? item.GetState() : 0;
        const int32_t height = element.GetState(state).height;
        if (height <= 0) {
            continue;
        }
        const Point16 cell = item.GetCell() + element.GetPosition();
        for (const ViewSource& source : m_level->GetViewSources()) {
            const Point16& eye = source.cell;
            // In front of the source on its screen column and tall enough.
            if (cell.x + cell.y == eye.x + eye.y && cell.x < eye.x && cell.x + height >= eye.x) {
                return true;
            }
        }
    }
    return false;
}

void MiniMap::UpdateItem(MapItem& item, bool hides)
{
    const IntrusivePtr<SceneNode>& cover = item.GetCoverNode();
    // The cover's clock times the cover, while each picture fades by its own node's clock. Without
    // a cover the time stays 0 and the cover part below is skipped.
    const int64_t now = cover ? cover->Now() : 0;
    std::vector<MapItem::SeeThroughMark>& marks = item.GetSeeThroughMarks();
    const std::vector<IntrusivePtr<SceneNode>>& nodes = item.GetElementNodes();
    for (size_t index : ElementPictures(item)) {
        // The marks run parallel to the element nodes, so there must be a mark for each node
        // index.
        MapItem::SeeThroughMark& mark = marks[index];
        mark.before = mark.now;
        mark.now = hides;
        SceneNode& node = *nodes[index];
        if (mark.now) {
            ReplaceColourKeys(node, node.Now() + SeeThroughFadeMs, SeeThroughColour);
            item.SetSeeThroughTime(now);
        } else if (mark.before) {
            // Reached only in the update where hiding ends; later ones find both marks false and
            // leave the fade to finish.
            ReplaceColourKeys(node, node.Now() + ClearFadeMs, CoverOpaque);
        }
    }
    const int64_t since = item.GetSeeThroughTime();
    if (!cover || since == 0) {
        return;
    }
    // The times match only if a picture was marked in this very update, so the wait restarts as
    // long as the object hides something.
    if (since == now) {
        cover->ClearKeys();
        cover->AddColourKey(now + SeeThroughFadeMs, CoverTransparent);
        cover->AddColourKey(now + CoverAwayMs, CoverTransparent);
    } else if (now > since + CoverAwayMs) {
        ReplaceColourKeys(*cover, now + ClearFadeMs, CoverOpaque);
        // 0 means no cover is waiting to return. If the object last hid at 1000, the cover starts
        // back once the clock passes 6000, and the reset keeps that fade from being restarted.
        item.SetSeeThroughTime(0);
    }
}

void MiniMap::UpdateSeeThrough()
{
    for (const IntrusivePtr<MapItem>& item : m_level->GetItems()) {
        if (item->GetPrototype()) {
            UpdateItem(*item, HidesViewSource(*item));
        }
    }
}
