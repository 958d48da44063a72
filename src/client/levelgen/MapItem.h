#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/levelgen/Matrix.h"
#include "client/levelgen/MapObjectProto.h"
#include "core/IntrusivePtr.h"
#include "core/Vector.h"
#include "scene/SceneNode.h"

// One placed map object: a prototype at a cell in one of its states. The
// state decides the obstacle code of each footprint cell and, once the item
// is placed on a level, the pictures it shows on the map view's map layer.
class MapItem : public RefCounted {
public:
    // Whether an element picture is see-through now and was at the previous
    // update; the battle's minimap keeps them.
    struct SeeThroughMark {
        bool now = false;
        bool before = false;
    };

    // Starts in state 0.
    MapItem(const Point16& cell, const IntrusivePtr<MapObjectProto>& prototype);

    // Switches to a state of the prototype and rebuilds the cell codes; a
    // placed item also replaces its pictures, which fade in over fadeMs
    // (0: at once). An element without that state keeps the item's previous
    // one (its first when the item had none), or else its own last state,
    // with a warning. Refuses, with a warning, a state the prototype lacks.
    bool SetState(int8_t state, int32_t fadeMs = 0);
    // Expires the item's pictures and forgets them.
    void RemoveNodes();

    const Point16& GetCell() const { return m_cell; }
    void SetCell(const Point16& cell) { m_cell = cell; }
    const IntrusivePtr<MapObjectProto>& GetPrototype() const { return m_prototype; }
    // The prototype's kind, -1 without a prototype.
    int32_t GetType() const { return m_prototype ? m_prototype->GetType() : -1; }
    // The obstacle code of footprint cell (i, j) in the current state.
    const Matrix& GetCellCodes() const { return *m_cellCodes; }
    int64_t GetId() const { return m_id; }
    void SetId(int64_t id) { m_id = id; }
    bool IsPlaced() const { return m_placed; }
    void SetPlaced() { m_placed = true; }
    // -1 until a state was set.
    int8_t GetState() const { return m_state; }

    // The language key of the hint over the item: doors tell open or closed,
    // containers opened or closed, a dropped bag that it is temporary; empty
    // for other kinds and for a container never looked into.
    std::string GetStateHintKey() const;
    // The hint in the player's language, empty when there is no key.
    std::string GetStateHint() const;

    // Null when the prototype has none or the item is not placed.
    const IntrusivePtr<SceneNode>& GetCoverNode() const { return m_coverNode; }
    const IntrusivePtr<SceneNode>& GetGroundNode() const { return m_groundNode; }
    // The elements' pictures of the current state, in element order.
    const std::vector<IntrusivePtr<SceneNode>>& GetElementNodes() const { return m_elementNodes; }
    // One per element picture, new pictures opaque.
    std::vector<SeeThroughMark>& GetSeeThroughMarks() { return m_seeThroughMarks; }
    // When the cover last turned see-through (game timer ms); 0: it shows.
    int64_t GetSeeThroughTime() const { return m_seeThroughTime; }
    void SetSeeThroughTime(int64_t time) { m_seeThroughTime = time; }

private:
    // The cover and ground pictures at the item's cell.
    void PlaceObjectNodes();
    // The element's picture in the state, fading in over fadeMs; it joins
    // the element nodes.
    void PlaceElementNode(MapElement& element, int32_t state, int32_t fadeMs);

    Point16 m_cell;
    IntrusivePtr<MapObjectProto> m_prototype;
    IntrusivePtr<Matrix> m_cellCodes;
    int64_t m_id = 0;
    bool m_placed = false;
    IntrusivePtr<SceneNode> m_coverNode;
    IntrusivePtr<SceneNode> m_groundNode;
    std::vector<IntrusivePtr<SceneNode>> m_elementNodes;
    std::vector<SeeThroughMark> m_seeThroughMarks;
    int64_t m_seeThroughTime = 0;
    int8_t m_state = -1;
};
