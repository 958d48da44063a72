#pragma once

#include <cstdint>

#include "client/units/PlayerList.h"
#include "core/IntrusivePtr.h"

// One page of a lobby ranking as the game client keeps it for the location
// screen, which numbers the first 100 rows 1 to 100 and a later row (the own
// entry after a gap) ownPosition + 1.
struct RankTable {
    // Players of the page; the clan ranking's entries are the game client's
    // clan brief list instead.
    IntrusivePtr<PlayerList> entries;
    // Set by each page; the location screen clears it once it has drawn it.
    bool needsRefresh = true;
    // The own player's place in the ranking, counted from 0.
    int32_t ownPosition = 1;
    // When the server made the page, on the local clock in 100-ns steps.
    int64_t updateTime = 0;
};
