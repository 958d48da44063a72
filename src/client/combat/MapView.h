#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/Singleton.h"
#include "core/Vector.h"
#include "core/util/xml/XMLElement.h"

// What the ground of a level shows, as the generator lays it out: the ground
// node file, the background elements at their cells, and the pictures of the
// ground compounds at theirs. The map view makes scene nodes of it.
struct MapGround {
    std::string groundNode;
    std::vector<std::pair<std::string, Point16>> elements;
    std::vector<std::pair<IntrusivePtr<XMLElement>, Point16>> pictures;
};

// The battle map's viewport: the map's size in cells, the isometric
// projection between cells and map positions, and the camera target.
//
// Each cell is a diamond 60 wide and 30 high: a step along x moves (30, -15),
// a step along y (30, 15), and the map's centre lies near the origin of the
// map layer. Layer coordinates are positions inside the map layer; view
// coordinates add the layer's scroll position, with the origin at the centre
// of the 800 x 600 view.
class MapView : public Singleton<MapView> {
public:
    // The centre of the cell in layer coordinates, or in view coordinates.
    Vector2 CellToScreen(const Point16& cell, bool inView) const;
    // The cell under a point; the centre of a cell gives that cell back.
    Point16 ScreenToCell(const Vector2& point, bool inView) const;
    bool ContainsCell(const Point16& cell) const;
    // The cell's centre lies in the 800 x 600 view (borders included).
    bool IsCellOnScreen(const Point16& cell) const;

    // Where the map layer stands. The layer, with its position and scale,
    // comes with the scene graph; until then it stands at the origin,
    // unscaled.
    Vector2 GetScrollPosition() const { return Vector2(); }
    // Stores the target when the cell under it (layer coordinates) lies on
    // the map. Callers centre a cell by passing its layer position negated.
    bool SetScrollTarget(const Vector2& target);
    const Vector2& GetScrollTarget() const { return m_scrollTarget; }
    // One camera step of elapsedMs from position towards target: nothing
    // within 3 units, else five times the distance per second, at least 20
    // and at most 3000 units per second.
    static Vector2 ScrollStep(const Vector2& position, const Vector2& target, int32_t elapsedMs);

    // A new level: its size and its ground (none: nothing drawn below).
    void SetMapSize(int16_t width, int16_t height, const MapGround* ground);
    // A picture below the ground; nothing without a ground.
    void AddGroundPicture(const IntrusivePtr<XMLElement>& picture, const Point16& cell);
    // Null when the level has no ground.
    const MapGround* GetGround() const { return m_hasGround ? &m_ground : nullptr; }

    int16_t GetWidth() const { return m_width; }
    int16_t GetHeight() const { return m_height; }

private:
    friend class Singleton<MapView>;
    MapView() = default;
    ~MapView() = default;

    int16_t m_width = 50;
    int16_t m_height = 50;
    Vector2 m_scrollTarget;
    MapGround m_ground;
    bool m_hasGround = false;
};
