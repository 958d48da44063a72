#pragma once

#include <cstdint>
#include <vector>

#include "client/items/GameContainer.h"

// Stuff ids first, first + 1, ..., count of them.
inline std::vector<int64_t> StuffIds(int64_t first, int32_t count)
{
    std::vector<int64_t> ids;
    for (int32_t index = 0; index < count; ++index)
        ids.push_back(first + index);
    return ids;
}

// The stuff ids of the container, in its order.
inline std::vector<int64_t> StuffIdsIn(const GameContainer& container)
{
    std::vector<int64_t> ids;
    for (const IntrusivePtr<StuffItem>& item : container.GetItems())
        ids.push_back(item->GetId());
    return ids;
}
