/*
 * Installs itself as the engine's clock source while it lives, and moves both times together.
 */
#include "support/ManualClock.h"

ManualClock::ManualClock(uint64_t fileTime) : m_fileTime(fileTime)
{
    ClockSource::Install(this);
}

ManualClock::~ManualClock()
{
    ClockSource::Install(nullptr);
}

void ManualClock::Advance(int64_t milliseconds)
{
    m_counter += int64_t(double(milliseconds) * double(ClockSource::Frequency()) / 1000.0);
    // One millisecond is 10,000 steps of 100 ns.
    m_fileTime += uint64_t(milliseconds) * 10000ULL;
}
