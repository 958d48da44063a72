#include "core/ServerTime.h"

#include "core/TextUtil.h"

ServerTime::ServerTime(int64_t serverTime) : m_serverTime(serverTime), m_localStamp(int64_t(GetTimeStamp(true))) {}

int64_t ServerTime::Now() const
{
    return m_serverTime + (int64_t(GetTimeStamp(true)) - m_localStamp);
}
