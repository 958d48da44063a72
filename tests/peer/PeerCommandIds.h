#pragma once

#include <cstdint>
#include <vector>

#include "peer/PeerFraming.h"

// The ids of the commands, in their order.
inline std::vector<int16_t> Ids(const std::vector<PeerCommand>& commands)
{
    std::vector<int16_t> ids;
    for (const PeerCommand& command : commands)
        ids.push_back(command.id);
    return ids;
}

// A request whose answer (38) marks where the answers to the requests sent
// before it end.
inline const PeerCommand Marker{38, {}};
