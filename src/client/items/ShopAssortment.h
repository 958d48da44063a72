#pragma once

#include <cstdint>

#include "core/RefCounted.h"

// The shop's price list as the game server last sent it. The client sends
// its version back with the shop request, so the server sends a new list
// only when it changed.
class ShopAssortment : public RefCounted {
public:
    int32_t version = 0;
};
