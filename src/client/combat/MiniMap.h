#pragma once

#include <cstdint>

#include "client/levelgen/LevelMap.h"
#include "core/IntrusivePtr.h"
#include "scene/DynamicTexture.h"
#include "scene/SceneNode.h"

// The battle's hold on its generated level: a small picture of the level
// with one texel per cell, whether a cell is blocked, and the tall map
// objects that turn see-through while they hide a view source.
class MiniMap : public RefCounted {
public:
    // Texels: roads and checkpoints on the ground, low and tall obstacles
    // above them; the rest stays transparent.
    static constexpr uint32_t RoadTexel = 0x33000000;
    static constexpr uint32_t CheckpointTexel = 0x7733FFFF;
    static constexpr uint32_t LowObstacleTexel = 0xFF777755;
    static constexpr uint32_t TallObstacleTexel = 0xFFFFFF88;
    // Alpha of a see-through element picture.
    static constexpr uint32_t SeeThroughColour = 0x65FFFFFF;

    // Takes the level into the battle (a closed container no longer
    // blocks) and draws its picture.
    explicit MiniMap(const IntrusivePtr<LevelMap>& level);

    // The level's obstacle code of the cell is 1 or more (outside the map
    // always).
    bool IsCellBlocked(const Point16& cell);
    // A deep copy of the picture; null without one.
    IntrusivePtr<SceneNode> GetNodeCopy() const;
    // Fades the pictures of plain objects that stand in front of a view
    // source to see-through and back once they no longer do; a cover hides
    // for five seconds after its object turned see-through.
    void UpdateSeeThrough();

    const IntrusivePtr<LevelMap>& GetLevel() const { return m_level; }
    const IntrusivePtr<SceneNode>& GetPicture() const { return m_picture; }
    const IntrusivePtr<DynamicTexture>& GetTexture() const { return m_texture; }

private:
    // The texel of one cell, given the occupancy grid of threshold 1.
    uint32_t CellTexel(int16_t x, int16_t y, const Matrix& occupancy) const;
    // The indices of the item's element pictures that its prototype's
    // elements name, within the pictures it has.
    static std::vector<size_t> ElementPictures(const MapItem& item);
    // Whether a plain object's tall element stands in front of a view source.
    bool HidesViewSource(const MapItem& item) const;
    static void UpdateItem(MapItem& item, bool hides);

    IntrusivePtr<LevelMap> m_level;
    IntrusivePtr<SceneNode> m_picture;
    IntrusivePtr<DynamicTexture> m_texture;
};
