#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/levelgen/MapItem.h"
#include "client/levelgen/MapObjectGroup.h"
#include "client/levelgen/Matrix.h"
#include "core/IntrusivePtr.h"
#include "core/Random.h"
#include "core/util/xml/XMLElement.h"

// A piece of ground put at a fixed place of a level: objects in groups,
// strips of one ground kind running out from the place, and a picture.
// Read from a file whose root is mapgroundcompound.
class GroundCompound : public RefCounted {
public:
    explicit GroundCompound(const std::string& path);

    bool IsValid() const { return !m_name.empty(); }
    const std::string& GetName() const { return m_name; }
    const std::vector<MapObjectGroup>& GetGroups() const { return m_groups; }

    // Draws the groups' objects into out (cleared first), at their offsets
    // from pos, paints the strips into the ground grid and lays the
    // picture on the map view's ground. The items are not placed yet.
    void Place(const Point16& pos, Random& random, Matrix& ground, PtrList<MapItem>& out) const;

private:
    // The picture at pos below the map view's ground; none without a ground.
    void PlaceVisual(const Point16& pos) const;

    // Names the file in the node factory's messages.
    std::string m_path;
    // Strip directions, by the index a fill_direction child gives.
    static constexpr int32_t DirectionCount = 4;

    std::string m_name;
    IntrusivePtr<XMLElement> m_visual;
    std::vector<MapObjectGroup> m_groups;
    int32_t m_replaceGround = -1;
    int32_t m_fillThickness = 1;
    int32_t m_fillLength = 1;
    bool m_fillDirections[DirectionCount] = {false, false, false, false};
};
