/*
 * Adds up raw counter ticks and converts the total to milliseconds each time, so the fractions cut
 * off in one update are not lost for good.
 */
#include "core/Timer.h"

#include <algorithm>

#include "core/ClockSource.h"

Timer::Timer()
{
    SetRunning(true);
}

void Timer::Update()
{
    const int64_t now = ClockSource::Current().ReadCounter();
    const int64_t delta = now - m_lastCounter;
    // Moved on even while paused or stepping, so those ticks do not arrive later as one jump.
    m_lastCounter = now;
    if (m_paused || m_fixedStep > 0) {
        return;
    }
    // A counter that went back (another clock source) never turns time back.
    if (delta > 0) {
        m_ticks += delta;
        m_time = m_base + int64_t(double(m_ticks) * 1000.0 / double(ClockSource::Frequency()));
    }
}

void Timer::SetRunning(bool running)
{
    m_lastCounter = ClockSource::Current().ReadCounter();
    m_paused = !running;
}

void Timer::Step()
{
    if (!m_paused) {
        m_time += m_fixedStep;
    }
}

void Timer::SetFixedStep(int64_t milliseconds)
{
    m_fixedStep = std::max<int64_t>(milliseconds, 0);
    m_base = m_time;
    m_ticks = 0;
    m_lastCounter = ClockSource::Current().ReadCounter();
}
