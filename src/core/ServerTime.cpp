/*
 * Carries a server time forward by the local time elapsed since construction, clamping results at
 * the 64-bit limits.
 */
#include "core/ServerTime.h"

#include <limits>

#include "core/TextUtil.h"

namespace {

int64_t Saturate(bool overflow, int64_t value, bool upwards)
{
    if (!overflow)
        return value;
    return upwards ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

} // namespace

ServerTime::ServerTime(int64_t serverTime) : m_serverTime(serverTime), m_localStamp(int64_t(GetTimeStamp(true))) {}

int64_t ServerTime::Now() const
{
    int64_t passed = int64_t(GetTimeStamp(true)) - m_localStamp;
    int64_t now = 0;
    const bool overflow = __builtin_add_overflow(m_serverTime, passed, &now);
    // A sum overflows only when both terms share a sign, so the sign of passed tells which limit
    // was crossed.
    return Saturate(overflow, now, passed > 0);
}

int64_t ServerTime::Until(int64_t serverTime) const
{
    int64_t now = Now();
    int64_t left = 0;
    const bool overflow = __builtin_sub_overflow(serverTime, now, &left);
    return Saturate(overflow, left, serverTime > now);
}
