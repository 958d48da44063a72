/*
 * Small rules for what the battle tells the player: the hint key for an action, the newcomer's
 * line at a change of turn, and the turn clock's countdown. They keep no state; the texts come
 * from the language tables.
 */
#include "client/combat/CombatEventRules.h"

#include <algorithm>
#include <limits>

#include "client/items/PlayerProfile.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"

namespace {

const char* const kActionHintKeys[] = {
    "",
    "hint.action_door_open",
    "hint.action_door_closed",
    "hint.action_items_taken",
    "hint.action_item_exchange",
    "hint.action_inv_interract",
    "",
};
// Below this much of statistic D a player who lost games still counts as new.
const int64_t kNewcomerStatisticD = 1200000;

} // namespace

std::string ActionHintKey(int32_t index)
{
    const int32_t count = int32_t(sizeof kActionHintKeys / sizeof kActionHintKeys[0]);
    return index >= 0 && index < count ? kActionHintKeys[index] : "";
}

bool WantsObjectiveLine(const PlayerProfile& profile)
{
    // One won game ends the line for good; without a win, a player with lost games still gets it
    // below 1200000.
    return profile.gamesWon == 0 && (profile.statisticD < kNewcomerStatisticD || profile.gamesLost == 0);
}

std::string BuildObjectiveLine(const std::string& turnText, bool ownTurn)
{
    std::string line = LocalText("gamehint.objective") + turnText;
    if (!ownTurn)
        line += LocalText("gamehint.waitturn");
    return line;
}

int32_t LowerTurnTime(int32_t timeLeft, int32_t milliseconds)
{
    // Subtracted in 64 bits, so that a time near the lowest 32-bit value stops there instead of
    // wrapping round to a large positive one.
    const int64_t lowered = int64_t(timeLeft) - milliseconds;
    return int32_t(std::max<int64_t>(lowered, std::numeric_limits<int32_t>::min()));
}
