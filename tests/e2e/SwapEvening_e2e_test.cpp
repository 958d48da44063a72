#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/CoreProcess.h"
#include "e2e/RoadShots.h"

namespace {

using namespace core_process;

// Two battles under the sanitizers with software drawing take several
// minutes; the autopilot's own time-outs end a stuck road sooner.
const int kSwapEveningTimeoutMs = 900000;
const char kSwapEveningRoad[] = "data/demo/swap-evening.txt";

class SwapEvening : public CoreProcessTest {};

} // namespace

// Through the pointer and keys against the demo's server
// (data/demo/swap-evening.txt): the gunner swaps his rifle into his second
// slot in a first battle played to its end. In the next battle his hand,
// his second slot and his inventory's second slot are pictured as the first
// battle began: the rifle in his hand, nothing beside it. Pointing at Swap
// from the map lights the swap's point. The grenadier's suicide, confirmed
// with the pointer over the map, ends the road.
TEST_F(SwapEvening, TheNextBattleShowsTheSlotsAsTheFirstBeganAndSwapLightsFromTheMap)
{
    const int exitCode = PlayDemoRoad(kSwapEveningRoad, "900", kSwapEveningTimeoutMs, RoadPictures::On);
    // Each battle writes its own log; the one before keeps the older name.
    const std::string log =
        Log() + Read(StoragePath() + "game_old.txt") + Read(StoragePath() + "game.txt");
    ASSERT_EQ(exitCode, 0) << log << CoreOutput();
    EXPECT_EQ(Count(log, "Autopilot: done"), 1u);
    EXPECT_EQ(Count(m_peer.Output(), "refused"), 0u) << m_peer.Output();

    // The slots of the second battle are the first battle's before its swap.
    for (const char* slot : {"hand", "second", "inventory"}) {
        RoadShot first;
        RoadShot second;
        ASSERT_TRUE(ReadRoadShot(log, PictureFolder(), std::string("first-") + slot, first)) << slot << log;
        ASSERT_TRUE(ReadRoadShot(log, PictureFolder(), std::string("second-") + slot, second)) << slot << log;
        ASSERT_EQ(first.width, second.width);
        ASSERT_EQ(first.height, second.height);
        EXPECT_EQ(DifferingPixels(first, second), 0) << slot;
    }

    // The swap's point lit, pointing at Swap from the map, against the row
    // with the pointer on the hand's slot.
    RoadShot lit;
    RoadShot off;
    ASSERT_TRUE(ReadRoadShot(log, PictureFolder(), "swap-from-map", lit)) << log;
    ASSERT_TRUE(ReadRoadShot(log, PictureFolder(), "swap-off", off)) << log;
    EXPECT_GT(DifferingPixels(lit, off), 0) << "the swap's point is lit";

    // The map after the grenadier's suicide is pictured for the record;
    // ScriptedItemBattle checks in the scene that no path is left.
    RoadShot after;
    EXPECT_TRUE(ReadRoadShot(log, PictureFolder(), "after-kamikaze", after)) << log;

    const std::string output = CoreOutput();
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}
