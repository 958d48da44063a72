#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The times between the scenes drawn while one screen was on top, for the
// figures a run logs about each screen: how many, the median and the worst.
// The median is taken over the latest kMaxSamples frames, so a screen left
// open for days keeps a bounded list; the count and the worst cover all.
class FrameTimes {
public:
    static const size_t kMaxSamples = 100000;

    void Add(int64_t microseconds);
    void Clear();

    size_t GetCount() const { return m_count; }
    // Milliseconds; 0 without frames. An even count takes the mean of the
    // two middle times.
    double MedianMs() const;
    double WorstMs() const { return double(m_worst) / 1000.0; }
    // "Frames of GameScreen: 812, median 16.7 ms, worst 48.2 ms".
    std::string Describe(const std::string& screenName) const;

private:
    std::vector<int64_t> m_samples;
    size_t m_count = 0;
    int64_t m_worst = 0;
};
