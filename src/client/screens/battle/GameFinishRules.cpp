/*
 * Works out what the end of a battle shows: the time text, the running counters, the experience
 * total and the notice on missing experience. The functions keep no state, so a counter can be
 * asked for any moment by its elapsed time.
 */
#include "client/screens/battle/GameFinishRules.h"

#include <algorithm>
#include <limits>

#include "client/protocol/GameResult.h"
#include "core/FormatText.h"

namespace {

// The outcome of a battle that was called off for everyone: no message
// blames the player's damage for the missing experience.
constexpr int32_t kOutcomeCancelled = 3;

} // namespace

std::string FormatElapsedTime(int32_t seconds)
{
    // 3725 seconds give 1:02:05, and a negative time shows as 0:00:00.
    const int32_t shown = std::max(seconds, 0);
    return FormatText("%d:%02d:%02d", shown / 3600, (shown % 3600) / 60, shown % 60);
}

int32_t CounterValueAt(int64_t elapsed, int32_t countDuration, int32_t target)
{
    // Targets below 5 run in half the time: with a duration of 1000, a target of 4 shows 2 at 250
    // and 4 from 500 on.
    const int64_t duration = target < 5 ? countDuration / 2 : countDuration;
    if (duration <= 0 || elapsed >= duration)
        return target;
    if (elapsed <= 0)
        return 0;
    return int32_t(std::min<int64_t>(int64_t(double(elapsed) / double(duration) * target), target));
}

int64_t ExperienceTotal(int64_t profileExperience, int64_t gained)
{
    int64_t total = 0;
    if (!__builtin_add_overflow(profileExperience, gained, &total))
        return total;
    // A sum overflows only when both values have the same sign, so the sign of the gain tells
    // which limit was passed.
    return gained > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t ExperienceShownAt(int64_t elapsed, int32_t experienceDuration, int32_t experience)
{
    if (experienceDuration <= 0 || elapsed >= experienceDuration)
        return experience;
    if (elapsed <= 0)
        return 0;
    return std::min<int64_t>(int64_t(double(elapsed) / double(experienceDuration) * experience), experience);
}

ExperienceNotice ExperienceNoticeFor(const GameResult& result)
{
    if (result.experience == 0) {
        if (result.damageGiven > 0 && result.outcome != kOutcomeCancelled)
            return {true, "Screen.GameFinish.LessExpirience3"};
        return {true, ""};
    }
    if (result.outcome == GameResult::Lost)
        return {true, "Screen.GameFinish.LessExpirience"};
    // With 100 experience, damage of 151 brings this notice and 150 does not.
    if (result.outcome == GameResult::Won && double(result.damageGiven) > 1.5 * double(result.experience))
        return {true, "Screen.GameFinish.LessExpirience2"};
    return {};
}
