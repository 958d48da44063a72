/*
 * Builds the battle screen's mark-up strings from plain numbers and facts, keeping no state
 * between calls. PlayerListLine puts the most together: it colours its parts through ColourTag and
 * FlagCountColour and escapes the player's name, the one text it takes from outside. The rest is
 * fixed tags and formatted numbers, so the results go to the rich-text code as they are.
 */
#include "client/screens/battle/GameScreenTexts.h"

#include <algorithm>
#include <cstdio>

#include "client/protocol/CombatHandlers.h"
#include "gui/RichText.h"

namespace {

const uint32_t White = 0xFFFFFFFF;
const uint32_t Yellow = 0xFFFFFF00;
const uint32_t Red = 0xFFFF2222;
const char* const OwnTurnHighlight = "#[!0x77FFFFFF]";
const char* const TimeUpPrefix = "#{!0xFFFF4400}? ";

std::string Repeat(const char* icon, int32_t count)
{
    std::string row;
    for (int32_t i = 0; i < count; ++i)
        row += icon;
    return row;
}

} // namespace

std::string ColourTag(uint32_t colour)
{
    char tag[24];
    std::snprintf(tag, sizeof tag, "#{!0x%X}", static_cast<unsigned>(colour));
    return tag;
}

std::string ActionPointRow(int32_t common, int32_t move, int32_t used, int32_t mode, int32_t cost)
{
    common = std::max(common, 0);
    move = std::max(move, 0);
    cost = std::max(cost, 0);
    int32_t usedCommon = 0;
    int32_t usedMove = 0;
    // With 3 common and 4 move points, a cost of 5 in mode 1 takes all 4 move points and 1 common
    // one, leaving 2 common icons unlit.
    if (cost != 0 && mode == 1 && cost <= common + move) {
        usedMove = std::min(move, cost);
        usedCommon = cost - usedMove;
    } else if (cost != 0 && mode == 0) {
        usedCommon = std::min(cost, common);
    }
    return Repeat("#{ap_common}", common - usedCommon) + Repeat("#{ap_common_h}", usedCommon) +
           Repeat("#{ap_move}", move - usedMove) + Repeat("#{ap_move_h}", usedMove) +
           Repeat("#{ap_void}", std::max(used, 0));
}

uint32_t FlagCountColour(int32_t held, int32_t needed, int32_t gameType)
{
    if (gameType != 1 || needed == 0)
        return White;
    const double ratio = double(held) / double(needed);
    // Of 3 flags needed, 1 held gives 0.333 and White, 2 give 0.667 and Yellow, 3 give Red.
    return ratio < 0.34 ? White : ratio < 0.67 ? Yellow : Red;
}

std::string PlayerListLine(const PlayerLineFacts& facts)
{
    std::string line = ColourTag(TeamColour(facts.colourIndex)) + EscapeMarkup(facts.name) + " [" +
                       std::to_string(facts.level) + "]";
    if (facts.friendly)
        line = "#{friendunit}" + line;
    if (!facts.soloTeams)
        line += " " + ColourTag(TeamColour(facts.team)) + "#{teamcolor}";
    if (facts.flagsHeld >= 0) {
        char count[32];
        std::snprintf(count, sizeof count, "%2d/%d", facts.flagsHeld, facts.flagsNeeded);
        line += " #{flag}" + ColourTag(FlagCountColour(facts.flagsHeld, facts.flagsNeeded, facts.gameType)) + count;
    }
    // Each later prefix lands further left, so the highlight tag, added last, opens the line.
    if (facts.status == 2)
        line = "(disconnected) " + line;
    if (facts.turn && facts.myTurn)
        line = OwnTurnHighlight + line;
    return line;
}

std::string TurnTimerText(int32_t remainingMs)
{
    const int32_t seconds = std::max(remainingMs, 0) / 1000;
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d ", seconds / 60, seconds % 60);
    return (remainingMs < 0 ? std::string(TimeUpPrefix) : std::string()) + time;
}
