/*
 * Reads a map object from XML and builds scene nodes for it on request. The MapObjectProto
 * constructor takes name, kind, pictures and cells from the root's children, and AddElement checks
 * each cell and grows the footprint before storing it. Pictures stay as XML elements: the Clone
 * methods hand them to ReadPicture, which has the node factory make the node and then sets its
 * layer. State numbers are checked in two ways, against the object's kind and against the states
 * an element really has.
 */
#include "client/levelgen/MapObjectProto.h"

#include <algorithm>

#include "client/levelgen/PrototypeReader.h"
#include "core/Log.h"
#include "scene/NodeFactory.h"

namespace {

MapElementState ReadElementState(const XMLElement& element)
{
    // Children absent from the file leave the defaults, so a state without a node has a null
    // picture and CloneElementNode returns null for it.
    MapElementState state;
    ReadChildren(element, [&state](const std::string& name, const IntrusivePtr<XMLElement>& value) {
        if (name == "obstacletype") {
            state.obstacleType = ReadInteger(*value);
        } else if (name == "height") {
            state.height = ReadInt16(*value);
        } else if (name == "zoneoffsetx") {
            state.zoneOffset.x = ReadInt16(*value);
        } else if (name == "zoneoffsety") {
            state.zoneOffset.y = ReadInt16(*value);
        } else if (name == "node") {
            state.node = value;
        }
    });
    return state;
}

// The pictures are read from the kept elements on every copy rather than
// held as templates: prototypes load without a window and outlive the node
// factory and graphics device a test makes, and the factory caches the node
// files the elements include.
IntrusivePtr<SceneNode> ReadPicture(const IntrusivePtr<XMLElement>& element, const std::string& path, int32_t layer,
                                    bool children)
{
    if (!element) {
        return nullptr;
    }
    IntrusivePtr<SceneNode> node = NodeFactory::Instance()->ReadNodeElement(element, nullptr, path);
    if (node) {
        // The layer set here replaces what the factory gave the node; with children true it goes
        // down to the child nodes too.
        node->SetLayer(layer, children);
    }
    return node;
}

} // namespace

MapElement::MapElement(const XMLElement& element)
{
    ReadChildren(element, [this](const std::string& name, const IntrusivePtr<XMLElement>& value) {
        if (name == "x") {
            m_position.x = ReadInt16(*value);
        } else if (name == "y") {
            m_position.y = ReadInt16(*value);
        } else if (name == "zofs") {
            m_depthOffset = ReadFloat(*value);
        } else if (name == "state" && m_states.size() < MaxStates) {
            // The order in the file gives the state number: the first state child becomes state 0.
            m_states.push_back(ReadElementState(*value));
        }
    });
    // The element is still kept. Its IsValidState then refuses any number, so GetState must not be
    // called on it.
    if (m_states.empty()) {
        LogLine(LogLevel::Warning) << "MapElement: state missed";
    }
}

MapObjectProto::MapObjectProto(const std::string& path) : m_path(path)
{
    ReadPrototype(path, "mapobject", "Invalid object prototype: ",
                  [this, &path](const std::string& name, const IntrusivePtr<XMLElement>& value) {
                      if (name == "name") {
                          m_name = value->GetText();
                      } else if (name == "type") {
                          m_type = ReadInteger(*value);
                      } else if (name == "covernode") {
                          m_coverNode = value;
                      } else if (name == "groundnode") {
                          m_groundNode = value;
                      } else if (name == "mapelement") {
                          AddElement(MapElement(*value), path);
                      }
                  });
}

void MapObjectProto::AddElement(MapElement element, const std::string& path)
{
    // This refers into element, so the move into m_elements has to stay the last step.
    const Point16& position = element.GetPosition();
    if (position.x < 0 || position.y < 0) {
        LogLine(LogLevel::Warning) << path << ": invalid element position: (" << position.x << ", " << position.y
                                   << ")";
        return;
    }
    // Elements at (0, 0) and (2, 1) give a footprint of 3 x 2. A rejected element returns earlier
    // and does not widen it.
    m_width = std::max<int16_t>(m_width, int16_t(position.x + 1));
    m_height = std::max<int16_t>(m_height, int16_t(position.y + 1));
    m_elements.push_back(std::move(element));
}

bool MapObjectProto::IsValidState(int32_t state) const
{
    // Indexed by kind, which comes unchecked from the file, hence the range test before the
    // lookup. Kind 2 has three states, so state 2 is valid there but not for kind 1.
    static const int32_t stateCounts[] = {1, 2, 3, 2, 2};
    if (m_type < 0 || m_type >= int32_t(std::size(stateCounts))) {
        return false;
    }
    return state >= 0 && state < stateCounts[m_type];
}

IntrusivePtr<SceneNode> MapObjectProto::CloneCoverNode() const
{
    return ReadPicture(m_coverNode, m_path, 4, true);
}

IntrusivePtr<SceneNode> MapObjectProto::CloneGroundNode() const
{
    return ReadPicture(m_groundNode, m_path, 1, true);
}

IntrusivePtr<SceneNode> MapObjectProto::CloneElementNode(const MapElement& element, int32_t state) const
{
    // Asks the element and not the kind, since an element may list fewer states than its kind
    // allows and GetState does no check of its own.
    if (!element.IsValidState(state)) {
        return nullptr;
    }
    const MapElementState& picture = element.GetState(state);
    return ReadPicture(picture.node, m_path, picture.height > 0 ? 3 : 1, false);
}
