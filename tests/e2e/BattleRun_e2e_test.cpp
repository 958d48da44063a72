#include <gtest/gtest.h>

#include <string>

#include "e2e/CoreProcess.h"
#include "peer/PeerDemoBattle.h"

namespace {

using namespace core_process;

// Start-up, the log-in, the intro's pictures and the level's generation;
// under the sanitizers a good deal more.
const int kRunTimeoutMs = 180000;
const char kWarning[] = "Map generator CRC error";

// The core as a process against "talvik-testpeer --battle", which follows
// the entry with the own squad and a battle's start.
class BattleRun : public CoreProcessTest {
protected:
    // The battle log, which takes every line once the battle runs.
    std::string BattleLog() const { return Read(StoragePath() + "game.txt"); }

    // Runs the core until the battle's screen has drawn its first frame;
    // the battle log then.
    std::string RunToTheBattle()
    {
        const pid_t core = Start({"-a", "127.0.0.1", m_port, "demo", "demo"});
        const bool drawn = PollUntil(
            [&] { return BattleLog().find("First frame of GameScreen drawn at ") != std::string::npos; },
            kRunTimeoutMs);
        // A few more steps of the battle, in which the level check runs.
        PollUntil([] { return false; }, 2000);
        Stop(core);
        EXPECT_TRUE(drawn) << Log() << BattleLog();
        return BattleLog();
    }
};

} // namespace

// The server's word is the one the separate model of the generator gives:
// the battle's screen comes up, its log names the game first, and no
// warning appears.
TEST_F(BattleRun, TheSampleBattleStartsWithTheServersLevel)
{
    StartPeer({"--battle", "600"});
    const std::string log = RunToTheBattle();
    const std::string first = "GameID: " + std::to_string(DemoBattleGameId) +
                              ", seed: 7, crc: " + std::to_string(DemoBattleCheckWord);
    const size_t named = log.find("GameID: ");
    ASSERT_NE(named, std::string::npos) << log;
    EXPECT_EQ(log.compare(named, first.size(), first), 0) << log;
    EXPECT_EQ(log.find("GameID: ", named + 1), std::string::npos) << log;
    EXPECT_EQ(Count(log + Log(), kWarning), 0u) << log;
    EXPECT_NE(Log().find("Loaded: /gui/gamescreen.xml"), std::string::npos) << Log();
}

// Another word: the warning appears exactly once.
TEST_F(BattleRun, AnotherWordWarnsOnce)
{
    StartPeer({"--battle", std::to_string(DemoBattleCheckWord + 1), "600"});
    const std::string log = RunToTheBattle();
    EXPECT_EQ(Count(log, kWarning), 1u) << log;
}
