#pragma once

#include <cstdint>
#include <vector>

#include "core/Vector.h"

// What the path preview draws for a path of n cells when the unit has the
// given points: the thick line of the steps it can pay for, the thin line of
// the rest (the step into the last affordable cell is in both, so the lines
// meet), where its ghost stands and the cost shown.
struct PathPreviewPlan {
    // Two points per step, a quarter and three quarters along it.
    std::vector<Vector2> affordable;
    std::vector<Vector2> beyond;
    // The ghost stands on path[ghostStep + 1] facing along the step from
    // path[ghostStep]; -1 for no ghost.
    int32_t ghostStep = -1;
    // The steps paid for, plus one to open a container at the end; 0 or
    // less shows no label.
    int32_t labelCost = -1;
    // More steps than points.
    bool tooFar = false;
    // Near enough for a move click to start a walk.
    bool moveAllowed = false;
};

// A walk may be asked for while its path is shorter than the points plus
// this many cells; the server walks the rest in later turns.
constexpr int32_t MoveReachMargin = 14;

// The plan for a path given by the layer positions of its cells, start
// first; openAtEnd adds the point opening a container costs.
PathPreviewPlan PlanPathPreview(const std::vector<Vector2>& cells, int32_t points, bool openAtEnd);

// The pointer the path preview asks for: the walk pointer for a reachable
// free cell, the refusal pointer when a move click would be refused, and
// null when the pointer stays as it is.
const char* ChoosePathCursor(const PathPreviewPlan& plan, bool targetBlocked);
