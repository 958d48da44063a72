#pragma once

#include <string>

#include "client/units/MapObject.h"
#include "core/IntrusivePtr.h"
#include "core/Vector.h"
#include "scene/SceneNode.h"

// The picture of a trap or other map object on the battle map: the
// object's own picture with a ring below it, red for an enemy's object and
// yellow for one's own, on the map layer. It fades in where the object is
// placed and out when the object leaves the map.
class MapTrap : public MapObjectPicture {
public:
    static constexpr uint32_t EnemyRingColour = 0xFFFF0000;
    static constexpr uint32_t OwnRingColour = 0xFFFFFF00;
    static constexpr int32_t FadeMs = 800;

    MapTrap(const std::string& nodeFile, bool enemy);
    // The picture leaves the map with the object.
    ~MapTrap() override;

    // Fades in at the object's first cell on the map, out at x = -1. A placed
    // object never moves, so another cell leaves the picture where it is.
    void Update(const Point16& cell) override;
    void Fade(bool out);

    const IntrusivePtr<SceneNode>& GetRoot() const { return m_root; }
    const Point16& GetCell() const { return m_cell; }

private:
    IntrusivePtr<SceneNode> m_root;
    // x = -1: not on the map.
    Point16 m_cell{-1, -1000};
    IntrusivePtr<SceneNode> m_ring;
};

// The battle's maker of map object pictures.
MapObjectPictures MapTrapPictures();
