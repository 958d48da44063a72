#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/levelgen/LevelMap.h"
#include "client/levelgen/MapItem.h"
#include "client/levelgen/MapObjectGroup.h"
#include "client/levelgen/Matrix.h"
#include "core/IntrusivePtr.h"
#include "core/Random.h"

// A group of objects the generator places where it finds room (a free
// compound), or a wall it lays along a random path of straight segments (a
// chain, when maxsegmentcount is not 0). Read from a file whose root is
// mapcompound.
class MapCompound : public RefCounted {
public:
    explicit MapCompound(const std::string& path);

    bool IsValid() const { return !m_name.empty(); }
    const std::string& GetName() const { return m_name; }
    bool IsChain() const { return m_maxSegmentCount != 0; }
    const std::vector<MapObjectGroup>& GetGroups() const { return m_groups; }
    // A cell kind, -1 for none.
    int32_t GetReplaceGround() const { return m_replaceGround; }
    // Kept with the compound; the chain walk disrupts its walls regardless.
    bool AreDisruptionsEnabled() const { return m_enableDisruptions; }

    // Composes the compound into out (cleared first) and finds it a place on
    // the level: as a chain or freely. occupancy is the level's occupancy
    // grid (threshold 1) before this placement; ground is its ground grid,
    // which a successful placement paints. The items are not placed yet.
    bool Place(const Matrix& occupancy, Matrix& ground, Random& random, PtrList<MapItem>& out,
               const LevelMap& level) const;

    // The needground list is empty or holds the kind.
    bool NeedsGround(int32_t kind) const;
    // The avoidground list holds the kind.
    bool AvoidsGround(int32_t kind) const;
    bool IsAvoidedObject(const MapObjectProto* prototype) const;

private:
    // Free placement: up to 100 random positions that fit the occupancy
    // and the ground and keep the avoid distance.
    bool PlaceCompounds(const Matrix& occupancy, Matrix& ground, Random& random, PtrList<MapItem>& out,
                        const LevelMap& level) const;
    // Chain placement: a random walk of up to seven points, walls along it.
    bool PlaceCompoundChain(const Matrix& occupancy, Matrix& ground, Random& random, PtrList<MapItem>& out) const;

    // A chain may run onto the cell: it lies on the grid, is free and has a
    // needed ground.
    bool IsOpenForChain(const Matrix& occupancy, const Matrix& ground, const Point16& cell) const;
    void AddAvoidedObject(const std::string& name);
    bool KeepsAvoidDistance(const Point16& centre, const Matrix& ground, const LevelMap& level) const;

    std::string m_name;
    std::vector<MapObjectGroup> m_groups;
    int32_t m_replaceGround = -1;
    float m_avoidDistance = 0.0f;
    bool m_enableInterception = true;
    std::vector<int32_t> m_avoidGround;
    std::vector<int32_t> m_needGround;
    std::vector<IntrusivePtr<MapObjectProto>> m_avoidObjects;
    int32_t m_maxSegmentCount = 0;
    bool m_enableDisruptions = true;
    IntrusivePtr<MapObjectProto> m_wallPieces[WallPieceCount];
};
