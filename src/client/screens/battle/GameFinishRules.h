#pragma once

#include <cstdint>
#include <string>

struct GameResult;

// How long the parts of the game-finish presentation take, in milliseconds;
// a click on the panel switches to the fast values.
struct FinishTimings {
    // A statistic counts up in this time (half of it below 5).
    int32_t countDuration = 800;
    // The experience bar fills in this time.
    int32_t experienceDuration = 2500;
    // A statistic row types itself in, before it counts.
    int32_t rowDelay = 1000;

    static FinishTimings Normal() { return FinishTimings(); }
    static FinishTimings Fast() { return {100, 800, 50}; }
};

// A battle's duration in whole seconds as hours, minutes and seconds:
// "1:02:05".
std::string FormatElapsedTime(int32_t seconds);

// The number a statistic row shows when counting began elapsed ms ago:
// the share of the count time passed times the target, truncated, never
// above the target. Targets below 5 count in half the time.
int32_t CounterValueAt(int64_t elapsed, int32_t countDuration, int32_t target);

// The experience the bar shows: the profile's before the battle plus what
// has been counted of the gain, held at the ends of the 64-bit range.
int64_t ExperienceTotal(int64_t profileExperience, int64_t gained);

// The experience shown elapsed ms into the bar's fill, never above the
// experience won.
int64_t ExperienceShownAt(int64_t elapsed, int32_t experienceDuration, int32_t experience);

// Why little or no experience was won: whether the message shows and the
// language key of its text, empty to keep the layout's own text.
struct ExperienceNotice {
    bool shown = false;
    const char* key = "";
};
ExperienceNotice ExperienceNoticeFor(const GameResult& result);
