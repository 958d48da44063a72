#pragma once

#include <cstdint>
#include <vector>

#include "client/items/GameContainer.h"

// The ids of the container's items in order.
inline std::vector<int64_t> StuffIds(const GameContainer& container)
{
    std::vector<int64_t> ids;
    for (const IntrusivePtr<StuffItem>& item : container.GetItems())
        ids.push_back(item->GetId());
    return ids;
}
