#include "peer/PeerDemoWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PeerDemoWorld, TheSquadEntersTheAreasItsLevelOpens)
{
    struct Case
    {
        int16_t area;
        int16_t level;
        bool open;
    };
    for (const Case& c : {Case{11, 1, true}, Case{11, 10, true}, Case{11, 11, false}, Case{PeerDemoArea, 2, false},
                          Case{PeerDemoArea, PeerDemoLevel, true}, Case{22, 7, false}, Case{22, 8, true},
                          Case{21, 4, false}, Case{21, 5, true}, Case{13, 5, false}, Case{-1, 5, false}})
    {
        SCOPED_TRACE(std::to_string(c.area) + " at level " + std::to_string(c.level));
        EXPECT_EQ(PeerDemoMayEnter(c.area, c.level), c.open);
    }
}

TEST(PeerDemoWorld, AnAreaListsOnlyTheGamesOfItsTypes)
{
    struct Case
    {
        int16_t area;
        std::vector<uint64_t> games;
    };
    // 7 and 3 are team fights, 9 captures the flags.
    for (const Case& c : {Case{11, {7, 9, 3}}, Case{PeerDemoArea, {7, 3}}, Case{21, {9}}, Case{13, {}}})
    {
        std::vector<uint64_t> listed;
        for (const PeerListedGame& game : PeerDemoGamesIn(c.area))
            listed.push_back(game.game.gameId);
        EXPECT_EQ(listed, c.games) << c.area;
    }
}
