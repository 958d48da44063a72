/*
 * Splits a path into the part a unit can pay for and the rest, then picks a pointer from that
 * plan. Neither function keeps state. The positions are taken as given, start first, and each step
 * between two neighbours costs one point.
 */
#include "client/combat/PathPreviewRules.h"

#include <algorithm>

namespace {

const char* const MoveCursor = "/object/cursor/move.xml";
const char* const RefusedCursor = "/object/cursor/disabled.xml";

Vector2 Along(const Vector2& from, const Vector2& to, float fraction)
{
    return from + (to - from).Scaled(fraction);
}

} // namespace

PathPreviewPlan PlanPathPreview(const std::vector<Vector2>& cells, int32_t points, bool openAtEnd)
{
    PathPreviewPlan plan;
    const int32_t count = int32_t(cells.size());
    // An empty path gives -1 here, which keeps the label and the ghost away.
    const int32_t paid = std::min(count - 1, points);
    plan.tooFar = count - 1 > points;
    plan.moveAllowed = count < points + MoveReachMargin;
    plan.labelCost = paid + (openAtEnd ? 1 : 0);
    int32_t remaining = points;
    for (int32_t step = 0; step + 1 < count; ++step, --remaining) {
        const Vector2& a = cells[size_t(step)];
        const Vector2& b = cells[size_t(step) + 1];
        const Vector2 quarter = Along(a, b, 0.25f);
        const Vector2 threeQuarters = Along(a, b, 0.75f);
        if (remaining > 0) {
            plan.affordable.push_back(quarter);
            plan.affordable.push_back(threeQuarters);
        }
        // The step paid with the last point goes into both lines. With 5 cells and 3 points, steps
        // 0 to 2 are affordable, 2 and 3 lie beyond, and the ghost stands on cell 3.
        if (remaining <= 1) {
            plan.beyond.push_back(quarter);
            plan.beyond.push_back(threeQuarters);
        }
    }
    // With no points to pay for a step there is no cell the unit reaches,
    // so no ghost (and nothing indexed before the path's start).
    if (count > 1 && paid >= 1)
        plan.ghostStep = paid - 1;
    return plan;
}

const char* ChoosePathCursor(const PathPreviewPlan& plan, bool targetBlocked)
{
    if (!plan.tooFar && !targetBlocked)
        return MoveCursor;
    if (!plan.moveAllowed)
        return RefusedCursor;
    // Too far for this turn but within the margin, or blocked yet near: the pointer is left alone.
    return nullptr;
}
