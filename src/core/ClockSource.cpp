/*
 * Passes clock reads and sleeps on to the platform through one replaceable source pointer, which
 * starts at a built-in instance and returns to it on null.
 */
#include "core/ClockSource.h"

#include "platform/PlatformClock.h"

namespace {
const float g_frequency = float(PlatformCounterFrequency());
ClockSource g_platformClock;
ClockSource* g_current = &g_platformClock;
} // namespace

int64_t ClockSource::ReadCounter()
{
    return PlatformCounter();
}

void ClockSource::Sleep(uint32_t milliseconds)
{
    PlatformSleep(milliseconds);
}

uint64_t ClockSource::ReadFileTime(bool local)
{
    return PlatformFileTime(local);
}

ClockSource& ClockSource::Current()
{
    return *g_current;
}

void ClockSource::Install(ClockSource* source)
{
    // Only the pointer is kept, so source must outlive its time as the current one.
    g_current = source != nullptr ? source : &g_platformClock;
}

float ClockSource::Frequency()
{
    return g_frequency;
}
