/*
 * Reads a ground compound from its file and stamps it onto a level. The constructor only stores
 * values, and the picture stays an XML element until it is needed. Place then draws the objects
 * from their groups, paints the strips into the ground grid, and leaves the picture to
 * PlaceVisual, which builds a scene node below the map view's ground. Only the object step uses
 * the random source, so strips and picture do not affect later draws.
 */
#include "client/levelgen/GroundCompound.h"

#include "client/mapview/MapView.h"
#include "client/levelgen/PrototypeReader.h"
#include "scene/NodeFactory.h"

namespace {

// Towards smaller y, larger y, smaller x, larger x.
const Point16 StripSteps[] = {Point16(0, -1), Point16(0, 1), Point16(-1, 0), Point16(1, 0)};

// The compound's picture lies just above the background's.
const float VisualDepth = -2.1f;
const int32_t GroundLayer = 0;

} // namespace

GroundCompound::GroundCompound(const std::string& path) : m_path(path)
{
    ReadPrototype(path, "mapgroundcompound", "Invalid map ground compound: ",
                  [this](const std::string& name, const IntrusivePtr<XMLElement>& value) {
                      if (name == "name") {
                          m_name = value->GetText();
                      } else if (name == "visual") {
                          m_visual = value;
                      } else if (name == "group") {
                          MapObjectGroup::ReadInto(*value, m_groups);
                      } else if (name == "replaceground") {
                          m_replaceGround = ReadCellKind(*value, m_replaceGround);
                      } else if (name == "fill_thickness") {
                          m_fillThickness = ReadInteger(*value);
                      } else if (name == "fill_length") {
                          m_fillLength = ReadInteger(*value);
                      } else if (name == "fill_direction") {
                          // Each child switches one direction on, so several children give several
                          // strips; an index outside 0 to 3 is ignored.
                          const int32_t direction = ReadInteger(*value);
                          if (direction >= 0 && direction < DirectionCount) {
                              m_fillDirections[direction] = true;
                          }
                      }
                  });
}

void GroundCompound::Place(const Point16& pos, Random& random, Matrix& ground, PtrList<MapItem>& out) const
{
    out.clear();
    // Groups draw in the order they were read, and changing that order changes the results. A
    // group that yields null adds no item.
    for (const MapObjectGroup& group : m_groups) {
        IntrusivePtr<MapObjectProto> prototype = group.Draw(random);
        if (prototype) {
            out.push_back(IntrusivePtr<MapItem>(new MapItem(group.GetOffset() + pos, prototype)));
        }
    }
    // -1 means that no ground kind was given: no strip is painted, whatever directions are set.
    if (m_replaceGround != -1) {
        for (int32_t direction = 0; direction < DirectionCount; ++direction) {
            if (!m_fillDirections[direction]) {
                continue;
            }
            // A strip covers fill_length + 1 squares from pos, or up to the
            // edge of the grid.
            Point16 centre = pos;
            // With fill_length 2 and direction 3 from (5, 5), the centres are (5, 5), (6, 5) and
            // (7, 5). The start counts as step 0, so a length of 0 still paints one square and a
            // negative one paints none.
            for (int32_t step = 0; ground.IsValidPoint(centre) && step <= m_fillLength; ++step) {
                // The corners are computed in 64 bits, so a large thickness cannot overflow them.
                ground.FillRect(int64_t(centre.x) - m_fillThickness, int64_t(centre.y) - m_fillThickness,
                                int64_t(centre.x) + m_fillThickness, int64_t(centre.y) + m_fillThickness,
                                m_replaceGround);
                centre += StripSteps[direction];
            }
        }
    }
    PlaceVisual(pos);
}

void GroundCompound::PlaceVisual(const Point16& pos) const
{
    const IntrusivePtr<SceneNode>& ground = MapView::Instance()->GetGroundNode();
    // Only the picture is skipped here; the objects and strips are already done.
    if (!m_visual || !ground) {
        return;
    }
    // A new node is read for each placement, so one compound can lie in several places.
    IntrusivePtr<SceneNode> node = NodeFactory::Instance()->ReadNodeElement(m_visual, nullptr, m_path);
    if (!node) {
        return;
    }
    const Vector2 position = MapView::Instance()->CellToScreen(pos, false);
    node->SetPosition(Vector3(position.x, position.y, VisualDepth), true);
    node->SetLayer(GroundLayer, true);
    ground->AddChild(node);
}
