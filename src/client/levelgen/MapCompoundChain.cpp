// The chain placement of MapCompound: a wall laid along a random walk.

#include <algorithm>
#include <vector>

#include "client/levelgen/GeneratorDraws.h"
#include "client/levelgen/MapCompound.h"
#include "core/Log.h"

namespace {

// The walk's directions in the order they are tried; it never goes towards
// smaller y.
const Point16 WalkSteps[] = {Point16(1, 0), Point16(-1, 0), Point16(0, 1)};
const int32_t WalkDirectionCount = 3;
const size_t MaxPathPoints = 7;
const size_t MinPathPoints = 3;
// The first start cell is drawn from the middle half of the columns and the
// rows from 2 to two thirds of the height. The walk draws pairs until a cell
// there is free; data whose area holds no free cell would draw for ever, so
// the search gives up after this many pairs (far more than any level with a
// free cell needs).
const int32_t MaxStartAttempts = 1000000;

Point16 Times(const Point16& step, int32_t factor)
{
    return Point16(int16_t(step.x * factor), int16_t(step.y * factor));
}

int16_t Sign(int16_t value)
{
    return int16_t((value > 0) - (value < 0));
}

} // namespace

bool MapCompound::IsOpenForChain(const Matrix& occupancy, const Matrix& ground, const Point16& cell) const
{
    return occupancy.IsValidPoint(cell) && ground.IsValidPoint(cell) && occupancy.AtPoint(cell) == 0 &&
           NeedsGround(ground.AtPoint(cell));
}

bool MapCompound::PlaceCompoundChain(const Matrix& occupancy, Matrix& ground, Random& random,
                                     PtrList<MapItem>& out) const
{
    out.clear();
    const IntrusivePtr<MapObjectProto>& wallLeft = m_wallPieces[WallLeft];
    const IntrusivePtr<MapObjectProto>& wallRight = m_wallPieces[WallRight];
    if (!wallLeft || !wallRight) {
        return false;
    }
    const int16_t pieceLength = wallRight->GetWidth();
    const int16_t halfHeight = int16_t(wallRight->GetHeight() / 2);
    const int16_t width = int16_t(occupancy.GetWidth());
    const int16_t height = int16_t(occupancy.GetHeight());
    const int16_t startSpanX = int16_t(width / 2);
    const int16_t startOffsetX = int16_t(width / 4);
    const int16_t startSpanY = int16_t((height / 3) * 2);
    if (pieceLength < 1 || startSpanX <= 0 || startSpanY <= 0) {
        LogLine(LogLevel::Warning) << "Chain compound " << m_name << " cannot be laid on a level of " << width
                                   << " x " << height << " with walls of length " << pieceLength;
        return false;
    }

    std::vector<Point16> path;
    for (int32_t attempt = 0; attempt < MaxStartAttempts && path.empty(); ++attempt) {
        const int16_t x = int16_t(DrawModulo(random, startSpanX) + uint32_t(startOffsetX));
        const int16_t y = int16_t(DrawModulo(random, startSpanY) + 2);
        if (IsOpenForChain(occupancy, ground, Point16(x, y))) {
            path.push_back(Point16(x, y));
        }
    }
    if (path.empty()) {
        LogLine(LogLevel::Warning) << "Chain compound " << m_name << ": no start cell found in " << MaxStartAttempts
                                   << " attempts";
        return false;
    }

    // The walk: each step goes some way along one of the directions that
    // have room for more than one wall piece.
    const int32_t maxLength = 3 * pieceLength + 2;
    while (path.size() < MaxPathPoints) {
        const Point16 current = path.back();
        int16_t lengths[WalkDirectionCount];
        bool anyOpen = false;
        for (int32_t k = 0; k < WalkDirectionCount; ++k) {
            const Point16& step = WalkSteps[k];
            Point16 end = current;
            int32_t count = 0;
            while (occupancy.IsValidPoint(end + Times(step, 3)) && IsOpenForChain(occupancy, ground, end + step)) {
                end += step;
                ++count;
            }
            int32_t length = 0;
            if (count >= pieceLength + 2) {
                length = std::min<int32_t>(int32_t(DrawModulo(random, count - pieceLength - 1)) + pieceLength + 2,
                                           maxLength);
            }
            lengths[k] = int16_t(length);
            anyOpen = anyOpen || length != 0;
        }
        if (!anyOpen) {
            break;
        }
        uint32_t k = DrawModulo(random, WalkDirectionCount);
        while (lengths[k] == 0) {
            k = DrawModulo(random, WalkDirectionCount);
        }
        path.push_back(current + Times(WalkSteps[k], lengths[k]));
    }
    if (path.size() < MinPathPoints) {
        return false;
    }

    // Points in line with both neighbours are no corners.
    for (size_t i = 1; i + 1 < path.size();) {
        const Point16& previous = path[i - 1];
        const Point16& point = path[i];
        const Point16& next = path[i + 1];
        if ((previous.x == point.x && next.x == point.x) || (previous.y == point.y && next.y == point.y)) {
            path.erase(path.begin() + std::ptrdiff_t(i));
            i = 1;
        } else {
            ++i;
        }
    }

    for (size_t i = 1; i + 1 < path.size(); ++i) {
        const Point16& previous = path[i - 1];
        const Point16& corner = path[i];
        const Point16& next = path[i + 1];
        int32_t piece = -1;
        if (previous.x == corner.x && next.x > corner.x) {
            piece = CornerBottom;
        } else if (previous.x == corner.x && next.x < corner.x) {
            piece = CornerRight;
        } else if (previous.x > corner.x && next.y > corner.y) {
            piece = CornerLeft;
        } else if (previous.x < corner.x && next.y > corner.y) {
            piece = CornerTop;
        }
        if (piece >= 0 && m_wallPieces[piece]) {
            out.push_back(IntrusivePtr<MapItem>(new MapItem(corner, m_wallPieces[piece])));
        }
    }

    for (size_t s = 0; s + 1 < path.size(); ++s) {
        const Point16& from = path[s];
        const Point16& to = path[s + 1];
        const Point16 delta = to - from;
        const Point16 unit(Sign(delta.x), Sign(delta.y));
        // The wall's cells and their neighbours become wall ground; the end
        // point belongs to the next segment.
        Point16 cell = from;
        do {
            ground.FillRect(cell.x - 1, cell.y - 1, cell.x + 1, cell.y + 1, CellWall);
            cell += unit;
        } while (ground.IsValidPoint(cell) && cell != to);

        int32_t direction = 2;
        int16_t length = delta.y;
        if (delta.x > 0) {
            direction = 0;
            length = delta.x;
        } else if (delta.x < 0) {
            direction = 1;
            length = int16_t(-delta.x);
        }
        const Point16& step = WalkSteps[direction];
        int16_t pieces = int16_t((length - 1) / pieceLength);
        int16_t rest = int16_t((length - 1) % pieceLength);
        // A long wall spreads a short rest over one piece fewer.
        if (pieces >= 4 && rest < 2) {
            --pieces;
            rest = int16_t(rest + pieceLength);
        }
        Point16 position = from + step;
        for (int16_t n = 0; n < pieces; ++n) {
            if (direction == 0) {
                out.push_back(IntrusivePtr<MapItem>(new MapItem(position + Point16(0, int16_t(-halfHeight)), wallRight)));
            } else if (direction == 1) {
                const Point16 offset(int16_t(-(pieceLength - 1)), int16_t(-halfHeight));
                out.push_back(IntrusivePtr<MapItem>(new MapItem(position + offset, wallRight)));
            } else {
                out.push_back(IntrusivePtr<MapItem>(new MapItem(position + Point16(int16_t(-halfHeight), 0), wallLeft)));
            }
            position += Times(step, pieceLength);
            // The rest goes into gaps between the pieces.
            if (rest != 0) {
                const int16_t gap = std::min<int16_t>(int16_t(DrawModulo(random, rest) % 3), rest);
                rest = int16_t(rest - gap);
                position += Times(step, gap);
            }
        }
    }
    return true;
}
