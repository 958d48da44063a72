#pragma once

#include "core/IntrusivePtr.h"
#include "core/Vector.h"
#include "scene/SceneNode.h"

// The layer of the map's effects: pops, splashes, pictures over units.
constexpr int32_t EffectLayer = 5;

// The short-lived pictures of one cell (hits, status icons, hints). They
// share one group that rises slowly; each new picture sits at the cell and
// pushes the earlier ones up by its height.
class MapEffect : public RefCounted {
public:
    // The group joins the map view's map layer.
    explicit MapEffect(const Point16& cell);
    // Expires the group and its pictures; the scene removes them.
    ~MapEffect() override;
    MapEffect(const MapEffect&) = delete;
    MapEffect& operator=(const MapEffect&) = delete;

    // The node stands on the cell's base; the earlier ones rise by its
    // height and the gap.
    void AddNode(const IntrusivePtr<SceneNode>& node);
    // Whether any picture of the cell still lives.
    bool IsAlive() const;

    const Point16& GetCell() const { return m_cell; }
    const IntrusivePtr<SceneNode>& GetGroup() const { return m_group; }
    // The cell's centre raised by 70, in layer coordinates.
    const Vector2& GetBase() const { return m_base; }

private:
    Point16 m_cell;
    IntrusivePtr<SceneNode> m_group;
    Vector2 m_base;
};

// The cell effects in the order they were made.
class MapEffectList : public RefCounted {
public:
    // The first effect of the cell; a new one at the end when there is none
    // and create is set, else null.
    IntrusivePtr<MapEffect> FindOrAdd(const Point16& cell, bool create);
    // Stacks the node onto the cell's pictures.
    void ShowAt(const Point16& cell, const IntrusivePtr<SceneNode>& node);
    // Drops the first effect without a living picture: one per call, so that
    // a camera step stays cheap.
    void RemoveFinished();
    void Clear() { m_effects.clear(); }

    const PtrList<MapEffect>& GetEffects() const { return m_effects; }

private:
    PtrList<MapEffect> m_effects;
};
