/*
 * Turns win, loss and quit counts into a small rank number and formats that number for display.
 * ComputeRatingRank finds the highest table row that the games and the win ratio reach, then takes
 * off GetQuitPenalty; a result below 0 is shown as "-" by both formatters.
 */
#include "client/units/PlayerRank.h"

#include "client/items/PlayerProfile.h"
#include "gui/LanguageManager.h"

namespace {

struct RatingRow {
    uint32_t minimumGames;
    float minimumRatio;
};

// Index = rank; each ratio is the single-precision value nearest the fraction.
const RatingRow kRatingTable[20] = {
    {0, 0.0f},
    {20, 0.0f},
    {40, float(1.0 / 3.0)},
    {60, float(4.0 / 9.0)},
    {100, float(1.0 / 2.0)},
    {120, float(10.0 / 19.0)},
    {150, float(5.0 / 9.0)},
    {200, float(100.0 / 177.0)},
    {250, float(4.0 / 7.0)},
    {300, float(10.0 / 17.0)},
    {400, float(25.0 / 42.0)},
    {500, float(20.0 / 33.0)},
    {600, float(100.0 / 163.0)},
    {800, float(5.0 / 8.0)},
    {1000, float(100.0 / 157.0)},
    {1500, float(20.0 / 31.0)},
    {2000, float(100.0 / 153.0)},
    {3000, float(2.0 / 3.0)},
    {4000, float(20.0 / 29.0)},
    {5000, float(5.0 / 7.0)},
};

// Index = penalty.
const float kQuitPenaltyTable[10] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};

} // namespace

int8_t ComputeRatingRank(const PlayerProfile& profile, float* ratio)
{
    if (ratio != nullptr)
        *ratio = 0.0f;
    // Going through uint32_t makes -1 count as 4294967295, and the 64-bit sum of two such counts
    // cannot wrap.
    uint64_t wins = uint32_t(profile.gamesWon);
    uint64_t games = wins + uint32_t(profile.gamesLost);
    if (games < 1)
        return 0;
    float winRatio = float(wins) / float(games);
    if (ratio != nullptr)
        *ratio = winRatio;
    int32_t rank = 0;
    // Neither column ever falls, so the first game count not reached ends the search. With 70
    // games and 35 wins, row 3 (60 games, 4/9) is the last one met; row 4 needs 100 games, so the
    // rank is 3.
    for (int32_t row = 0; row < 20; ++row) {
        if (kRatingTable[row].minimumGames > games)
            break;
        if (winRatio >= kRatingTable[row].minimumRatio)
            rank = row;
    }
    // Rank 3 with penalty 5 gives -2; results lie within -9 to 19 and fit int8_t.
    return int8_t(rank - GetQuitPenalty(profile));
}

int8_t GetQuitPenalty(const PlayerProfile& profile)
{
    uint32_t quits = uint32_t(profile.gamesQuit);
    uint32_t losses = uint32_t(profile.gamesLost);
    if (quits <= 5 || losses == 0)
        return 0;
    // The divisor is at least 100, which softens the share for players with few losses: 12 quits
    // and 20 losses give 0.12 and penalty 2, not 0.6 and penalty 8.
    float share = float(quits) / float(losses > 100 ? losses : 100);
    for (int8_t penalty = 9; penalty >= 1; --penalty)
        if (kQuitPenaltyTable[penalty] <= share)
            return penalty;
    return 0;
}

std::string FormatRankIcon(int8_t rank)
{
    return rank < 0 ? "#{r-}" : "#{r" + std::to_string(rank) + "}";
}

std::string FormatRankStage(int8_t rank)
{
    return LanguageManager::Instance()->GetLocalText("rank.stage") + (rank < 0 ? "-" : std::to_string(rank));
}
