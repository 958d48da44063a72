#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/CoreProcess.h"
#include "e2e/LobbyLog.h"
#include "peer/PeerDemoWorld.h"

namespace {

using namespace core_process;

// The intro's pictures, team creation and two trips to a room; the
// autopilot's own time-outs end a stuck run sooner.
const int kJoinTimeoutMs = 600000;
const char kJoinScript[] = "data/demo/join.txt";

class LobbyJoin : public CoreProcessTest {
protected:
    // The ids of the games the client asked to join (command 104), in order.
    std::vector<int64_t> JoinedGames() const
    {
        std::vector<int64_t> games;
        for (const PeerTraceCommand& command : m_peer.Received()) {
            if (command.id != 104 || command.payload.size() < 8)
                continue;
            int64_t id = 0;
            for (size_t byte = 0; byte < 8; ++byte)
                id |= int64_t(uint8_t(command.payload[byte])) << (8 * byte);
            games.push_back(id);
        }
        return games;
    }
};

} // namespace

// A person's way into a listed game: a click on the game's row enables
// Join, Join brings the room; leaving the room brings back the lobby with
// its games, where the same clicks join again.
TEST_F(LobbyJoin, AListedGameIsJoinedByClickingItsRowAndJoin)
{
    StartPeer({"--demo", "600"});
    const pid_t core = Start({"-a", "127.0.0.1", m_port, "demo", "demo"}, {{"TALVIK_AUTOPILOT", kJoinScript}});
    const int exitCode = WaitForExit(core, kJoinTimeoutMs);
    const std::string log = Log();
    ASSERT_EQ(exitCode, 0) << log << CoreOutput();
    EXPECT_EQ(Count(log, "Autopilot: done"), 1u) << log;

    // The demo's first listed game is Ann's waiting game 7.
    EXPECT_EQ(JoinedGames(), (std::vector<int64_t>{7, 7}));
    EXPECT_EQ(Count(log, "First frame of PreGameScreen"), 2u) << log;
    const std::vector<LobbyReturn> returns = LobbyReturns(LobbyLines(log));
    ASSERT_EQ(returns.size(), 1u) << log;
    EXPECT_EQ(returns[0].shown, returns[0].held);
    EXPECT_EQ(returns[0].held.find(std::to_string(PeerDemoGamesIn(PeerDemoArea).size()) + " games"), 0u) << returns[0].held;
}
