#pragma once

#include <cstdint>

// Every reading of the machine's clocks in the engine goes through the
// current source, so tests can install their own and drive time without
// waiting. The base class reads the platform's clocks.
class ClockSource {
public:
    virtual ~ClockSource() = default;

    // Performance-counter ticks; Frequency of them make a second.
    virtual int64_t ReadCounter();
    // Yields the processor for the given milliseconds.
    virtual void Sleep(uint32_t milliseconds);
    // 100-ns steps since 1 January 1601, local or universal time.
    virtual uint64_t ReadFileTime(bool local);

    static ClockSource& Current();
    // Makes source current; null brings back the platform's clocks. The
    // caller keeps ownership.
    static void Install(ClockSource* source);
    // The counter's ticks per second, read once before main runs.
    static float Frequency();
};
