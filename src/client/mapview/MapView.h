#pragma once

#include <cstdint>

#include "client/mapview/MapEffect.h"
#include "core/IntrusivePtr.h"
#include "core/Singleton.h"
#include "core/Vector.h"
#include "scene/SceneNode.h"

// The battle map's viewport: the map's size in cells, the isometric
// projection between cells and map positions, the map layer that carries
// every picture standing on a cell, the camera that scrolls the layer, and
// the cell effects.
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

    // Where the map layer stands; (0, 0) before the first reset.
    Vector2 GetScrollPosition() const;
    void SetScrollPosition(const Vector2& position);
    // Stores the target when the cell under it (layer coordinates) lies on
    // the map. Callers centre a cell by passing its layer position negated.
    bool SetScrollTarget(const Vector2& target);
    const Vector2& GetScrollTarget() const { return m_scrollTarget; }
    // The camera counts as still this close to where it is going.
    static constexpr float kSettledDistance = 4.0f;
    // Whether the battle's own pictures play: the camera on its way, or a
    // cell's effect (a hit, a status icon) still showing.
    bool IsScrolling() const;
    bool IsPlaying() const;
    // One camera step of elapsedMs from position towards target: nothing
    // within 3 units, else five times the distance per second, at least 20
    // and at most 3000 units per second.
    static Vector2 ScrollStep(const Vector2& position, const Vector2& target, int32_t elapsedMs);
    // Moves the map layer one step on the game timer towards the target and
    // drops one finished cell effect. The first call after a reset only
    // notes the time.
    void UpdateScroll();

    // A new, empty map layer on the game timer at the origin, the old one
    // expired with everything on it; no ground, no overlay, no effects.
    void Reset();
    // A new level: its size, a reset, the ground (none: nothing drawn below)
    // on layer 0 and the empty fog overlay, the layer joining the scene.
    void SetMapSize(int16_t width, int16_t height, const IntrusivePtr<SceneNode>& ground);
    // Only the size; the generator needs it to place the ground's pictures
    // before the ground joins the map.
    void SetSize(int16_t width, int16_t height);
    // Puts the node at the cell's centre on the layer given (children too),
    // to die after lifetimeMs (0: never). Nothing before the first reset.
    void PlaceNodeAtCell(const Point16& cell, const IntrusivePtr<SceneNode>& node, int32_t lifetimeMs,
                         int32_t layer);
    // A picture that pops up at the cell after delayMs, grows past its size,
    // settles and shrinks away 1.5 s later.
    void ShowPopEffect(const Point16& cell, const IntrusivePtr<SceneNode>& node, int32_t delayMs);
    // A picture that fades in at the cell after delayMs and out 1.5 s later.
    void ShowFadeEffect(const Point16& cell, const IntrusivePtr<SceneNode>& node, int32_t delayMs);

    int16_t GetWidth() const { return m_width; }
    int16_t GetHeight() const { return m_height; }
    // Null before the first reset.
    const IntrusivePtr<SceneNode>& GetMapLayer() const { return m_mapLayer; }
    // Null when the level has no ground.
    const IntrusivePtr<SceneNode>& GetGroundNode() const { return m_groundNode; }
    const IntrusivePtr<SceneNode>& GetOverlayNode() const { return m_overlayNode; }
    const IntrusivePtr<MapEffectList>& GetEffects() const { return m_effects; }

private:
    friend class Singleton<MapView>;
    MapView();
    ~MapView() = default;

    int16_t m_width = 50;
    int16_t m_height = 50;
    IntrusivePtr<SceneNode> m_mapLayer;
    IntrusivePtr<SceneNode> m_overlayNode;
    IntrusivePtr<SceneNode> m_groundNode;
    Vector2 m_scrollTarget;
    int64_t m_lastScrollTime = 0;
    IntrusivePtr<MapEffectList> m_effects;
};
