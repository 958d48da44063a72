#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/Vector.h"
#include "core/util/xml/XMLElement.h"
#include "scene/SceneNode.h"

// The kinds of map object; kinds 3 and 4 are two-state objects that also
// carry a team and a view radius in the server's records.
enum MapItemType : int32_t {
    MapItemPlain = 0,
    MapItemDoor = 1,
    MapItemContainer = 2
};

// One state of an element: the code its cell gets in the level's obstacle
// grid and what it shows.
struct MapElementState {
    int32_t obstacleType = 0;
    int16_t height = 0;
    // Where a door's zone lies relative to the item's cell.
    Point16 zoneOffset;
    // The node element of the state's picture, for the node factory.
    IntrusivePtr<XMLElement> node;
};

// One cell of a map object, with up to three states.
class MapElement {
public:
    static constexpr size_t MaxStates = 3;

    // Reads a mapelement element; states beyond the third are ignored.
    explicit MapElement(const XMLElement& element);

    bool IsValidState(int32_t state) const { return state >= 0 && size_t(state) < m_states.size(); }
    const MapElementState& GetState(int32_t state) const { return m_states[size_t(state)]; }
    int16_t GetStateCount() const { return int16_t(m_states.size()); }

    const Point16& GetPosition() const { return m_position; }
    float GetDepthOffset() const { return m_depthOffset; }
    // Where the element's picture stood in the node list of the first item
    // that showed one; -1 until then. Set once for all items of the
    // prototype.
    int16_t GetFirstNodeIndex() const { return m_firstNodeIndex; }
    void SetFirstNodeIndex(int16_t index) { m_firstNodeIndex = index; }

private:
    Point16 m_position;
    float m_depthOffset = 0.0f;
    std::vector<MapElementState> m_states;
    int16_t m_firstNodeIndex = -1;
};

// A placeable map object: its cells (elements), kind and pictures, read
// from a file whose root is mapobject. Immutable once read, but for the
// elements' first node indices.
class MapObjectProto : public RefCounted {
public:
    explicit MapObjectProto(const std::string& path);

    // A prototype without a name is not kept.
    bool IsValid() const { return !m_name.empty(); }
    // 0 <= state < the number of states of the kind (none for unknown kinds).
    bool IsValidState(int32_t state) const;

    const std::string& GetName() const { return m_name; }
    int32_t GetType() const { return m_type; }
    // The footprint: 1 + the largest element x and y (0 x 0 without elements).
    int16_t GetWidth() const { return m_width; }
    int16_t GetHeight() const { return m_height; }
    const std::vector<MapElement>& GetElements() const { return m_elements; }
    // The elements' first node indices are the one thing items change.
    std::vector<MapElement>& GetElements() { return m_elements; }
    // New copies of the pictures, or null when the object has none: the cover
    // on layer 4 and the ground on layer 1, children included.
    IntrusivePtr<SceneNode> CloneCoverNode() const;
    IntrusivePtr<SceneNode> CloneGroundNode() const;
    // A new copy of an element's picture in a state, or null: on layer 3 when
    // the state stands above the ground, else on layer 1; its children keep
    // their own layers.
    IntrusivePtr<SceneNode> CloneElementNode(const MapElement& element, int32_t state) const;

private:
    // Keeps an element at a cell of x, y >= 0; the footprint grows to it.
    void AddElement(MapElement element, const std::string& path);

    // Names the file in the node factory's messages.
    std::string m_path;
    std::string m_name;
    int32_t m_type = MapItemPlain;
    int16_t m_width = 0;
    int16_t m_height = 0;
    IntrusivePtr<XMLElement> m_coverNode;
    IntrusivePtr<XMLElement> m_groundNode;
    std::vector<MapElement> m_elements;
};
