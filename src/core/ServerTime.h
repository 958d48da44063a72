#pragma once

#include <cstdint>

#include "core/RefCounted.h"

// Continues the game server's clock with the local clock: server times are
// 100-ns steps, as the server sent them.
class ServerTime : public RefCounted {
public:
    explicit ServerTime(int64_t serverTime);

    int64_t Now() const;
    // From now until a server time (negative once it has passed). Both
    // come from the server, so the difference saturates instead of wrapping.
    int64_t Until(int64_t serverTime) const;

private:
    int64_t m_serverTime;
    int64_t m_localStamp;
};
