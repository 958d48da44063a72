#pragma once

#include <cstdint>

#include "core/RefCounted.h"

// Continues the game server's clock with the local clock: server times are
// 100-ns steps, as the server sent them.
class ServerTime : public RefCounted {
public:
    explicit ServerTime(int64_t serverTime);

    int64_t Now() const;

private:
    int64_t m_serverTime;
    int64_t m_localStamp;
};
