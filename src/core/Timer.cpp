#include "core/Timer.h"

#include "core/ClockSource.h"

Timer::Timer()
{
    SetRunning(true);
}

void Timer::Update()
{
    int64_t now = ClockSource::Current().ReadCounter();
    if (!m_paused) {
        int64_t delta = now - m_lastCounter;
        m_ticks += delta;
        if (delta != 0) {
            m_time = int64_t(double(m_ticks) * 1000.0 / double(ClockSource::Frequency()));
        }
    }
    m_lastCounter = now;
}

void Timer::SetRunning(bool running)
{
    m_lastCounter = ClockSource::Current().ReadCounter();
    m_paused = !running;
}
