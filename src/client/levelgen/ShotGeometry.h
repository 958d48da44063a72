#pragma once

#include <cstdint>
#include <list>

#include "client/items/StuffItem.h"
#include "client/levelgen/LevelMap.h"
#include "core/Vector.h"

// Something a shot may reach, as the shot-zone preview lists it.
struct ShotTarget {
    static const int32_t KindMapObject = 3;
    static const int32_t KindUnit = 4;

    int32_t kind = 0;
    int64_t id = 0;
    Point16 cell;
    int16_t value = 0;
    uint8_t flags = 0;
    float hitChance = 1.0f;
    float distance = 0.0f;
};

// The straight distance between two cells.
float CellDistance(const Point16& from, const Point16& to);

// Whether the weapon can fire from one cell at another: explosives and
// energy weapons always can, others need a clear line; out (if given)
// receives the blocking cell.
bool CanFireAlong(const StuffItem& weapon, const Point16& from, const Point16& to, LevelMap& map, Point16* out);

// Traces the shot from the shooter towards the target, which moves to the
// last free cell when the line is blocked, and keeps of the targets those
// the shot reaches, each with its distance and hit chance: for explosives
// what lies within the splash of the landing cell, for spread weapons the
// units in the firing cone (and a map object only on the target cell), for
// others what stands on the target cell within range. Always true.
bool ComputeShotTrajectory(const StuffItem& weapon, const Point16& shooter, Point16& target,
                           std::list<ShotTarget>& targets, LevelMap& map, const StatBlock* block,
                           const ShooterState* state);
