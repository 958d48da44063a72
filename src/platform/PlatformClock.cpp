/*
 * Reads the system's monotonic and wall clocks and sleeps; the counter ticks in nanoseconds,
 * matching its fixed frequency.
 */
#include "platform/PlatformClock.h"

#include <cerrno>
#include <ctime>
#include <time.h>

int64_t PlatformCounter()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t PlatformCounterFrequency()
{
    return 1000000000;
}

void PlatformSleep(uint32_t milliseconds)
{
    timespec wait{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // A signal can cut the sleep short; nanosleep then leaves the remaining time in wait, and the
    // loop sleeps just that.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

uint64_t PlatformFileTime(bool local)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t seconds = now.tv_sec;
    if (local) {
        tm fields{};
        localtime_r(&now.tv_sec, &fields);
        seconds += fields.tm_gmtoff;
    }
    return PlatformFileTimeFromUnix(seconds, now.tv_nsec);
}
