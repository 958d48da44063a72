#pragma once

#include <cstdint>

// The machine's clocks. The engine reads them through core's ClockSource so
// that tests can replace them.

// A monotonic high-resolution counter and its ticks per second.
int64_t PlatformCounter();
int64_t PlatformCounterFrequency();

// Gives up the processor for about the given number of milliseconds.
void PlatformSleep(uint32_t milliseconds);

// The wall clock as 100-nanosecond steps since 1 January 1601: local time
// when local is true, else universal time.
uint64_t PlatformFileTime(bool local);

// The same count for a time in seconds and nanoseconds since 1 January 1970.
// Plain arithmetic, so a signal handler may use it too.
constexpr uint64_t PlatformFileTimeFromUnix(int64_t seconds, int64_t nanoseconds)
{
    // 100-ns steps between 1 January 1601 and 1 January 1970.
    return 116444736000000000ULL + uint64_t(seconds) * 10000000ULL + uint64_t(nanoseconds / 100);
}
