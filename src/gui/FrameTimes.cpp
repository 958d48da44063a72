/*
 * Keeps frame times in microseconds in a bounded ring and reports them in milliseconds.
 */
#include "gui/FrameTimes.h"

#include <algorithm>
#include <cstdio>

void FrameTimes::Add(int64_t microseconds)
{
    if (microseconds < 0)
        microseconds = 0;
    if (m_samples.size() < kMaxSamples)
        m_samples.push_back(microseconds);
    else
        m_samples[m_count % kMaxSamples] = microseconds;
    ++m_count;
    m_worst = std::max(m_worst, microseconds);
}

void FrameTimes::Clear()
{
    m_samples.clear();
    m_count = 0;
    m_worst = 0;
}

double FrameTimes::MedianMs() const
{
    if (m_samples.empty())
        return 0.0;
    std::vector<int64_t> sorted(m_samples);
    const size_t middle = sorted.size() / 2;
    std::nth_element(sorted.begin(), sorted.begin() + middle, sorted.end());
    double median = double(sorted[middle]);
    if (sorted.size() % 2 == 0) {
        // nth_element leaves the smaller half unsorted in front, so its largest is the lower
        // middle: 10, 20, 30, 40 gives (30 + 20) / 2 = 25.
        const int64_t below = *std::max_element(sorted.begin(), sorted.begin() + middle);
        median = (median + double(below)) / 2.0;
    }
    return median / 1000.0;
}

std::string FrameTimes::Describe(const std::string& screenName) const
{
    char figures[96];
    std::snprintf(figures, sizeof(figures), ": %zu, median %.1f ms, worst %.1f ms", m_count, MedianMs(), WorstMs());
    return "Frames of " + screenName + figures;
}
