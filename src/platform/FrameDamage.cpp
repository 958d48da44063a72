#include "platform/FrameDamage.h"

#include <algorithm>

std::uint64_t FrameDamage::Mix(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    return hash * 0xff51afd7ed558ccdull;
}

void FrameDamage::Add(std::uint64_t hash, const Rect& rect)
{
    current_.push_back({hash, rect});
}

bool FrameDamage::End(Rect& damage)
{
    damage = {0, 0, 0, 0};
    bool whole = !known_ || sinceWhole_ + 1 >= WholeEvery;
    if (!whole)
    {
        // The shared first and last draws need no search.
        const std::size_t lastCount = last_.size();
        const std::size_t count = current_.size();
        std::size_t head = 0;
        while (head < lastCount && head < count && last_[head].hash == current_[head].hash)
            ++head;
        std::size_t tail = 0;
        while (tail < lastCount - head && tail < count - head &&
               last_[lastCount - 1 - tail].hash == current_[count - 1 - tail].hash)
            ++tail;
        const int n = static_cast<int>(lastCount - head - tail);
        const int m = static_cast<int>(count - head - tail);
        const Draw* was = last_.data() + head;
        const Draw* is = current_.data() + head;
        // The shortest run of draws taken out of the last frame's middle and
        // put into this one's that turns one into the other (Myers): the
        // furthest reach on each diagonal k = x - y after d such steps,
        // kept for each d to walk back along.
        const int offset = MostEdits + 1;
        reach_.assign(static_cast<std::size_t>(2 * offset + 1), 0);
        trace_.clear();
        int edits = -1;
        for (int d = 0; d <= MostEdits && edits < 0; ++d)
        {
            trace_.insert(trace_.end(), reach_.begin(), reach_.end());
            for (int k = -d; k <= d; k += 2)
            {
                int* at = reach_.data() + offset + k;
                int x = k == -d || (k != d && at[-1] < at[1]) ? at[1] : at[-1] + 1;
                int y = x - k;
                while (x < n && y < m && was[x].hash == is[y].hash)
                {
                    ++x;
                    ++y;
                }
                *at = x;
                if (x >= n && y >= m)
                {
                    edits = d;
                    break;
                }
            }
        }
        whole = edits < 0;
        Rect box{0, 0, 0, 0};
        auto add = [&box](const Rect& r) {
            if (r.IsEmpty())
                return;
            box = box.IsEmpty() ? r
                                : Rect{std::min(box.left, r.left), std::min(box.bottom, r.bottom),
                                       std::max(box.right, r.right), std::max(box.top, r.top)};
        };
        for (int d = edits, x = n, y = m; d > 0; --d)
        {
            const int* before = trace_.data() + static_cast<std::size_t>(d) * (2 * offset + 1) + offset;
            const int k = x - y;
            const bool down = k == -d || (k != d && before[k - 1] < before[k + 1]);
            const int fromX = before[down ? k + 1 : k - 1];
            const int fromY = fromX - (down ? k + 1 : k - 1);
            // The draws along the diagonal back to the step are shared.
            if (down)
                add(is[fromY].rect); // put in
            else
                add(was[fromX].rect); // taken out
            x = fromX;
            y = fromY;
        }
        damage = box;
    }
    last_.swap(current_);
    current_.clear();
    known_ = true;
    sinceWhole_ = whole ? 0 : sinceWhole_ + 1;
    return !whole;
}
