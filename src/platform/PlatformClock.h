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
