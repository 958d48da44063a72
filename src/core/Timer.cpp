#include "core/Timer.h"

#include "core/ClockSource.h"

Timer::Timer()
{
    SetRunning(true);
}

void Timer::Update()
{
    const int64_t now = ClockSource::Current().ReadCounter();
    const int64_t delta = now - m_lastCounter;
    // A counter that went back (another clock source) never turns time back.
    if (!m_paused && delta > 0) {
        m_ticks += delta;
        m_time = int64_t(double(m_ticks) * 1000.0 / double(ClockSource::Frequency()));
    }
    m_lastCounter = now;
}

void Timer::SetRunning(bool running)
{
    m_lastCounter = ClockSource::Current().ReadCounter();
    m_paused = !running;
}
