#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/CoreProcess.h"
#include "e2e/LobbyLog.h"
#include "peer/PeerDemoRoom.h"
#include "peer/PeerDemoWorld.h"

namespace {

using namespace core_process;

// The intro's pictures, team creation and two trips to a room; the
// autopilot's own time-outs end a stuck run sooner.
const int kJoinTimeoutMs = 600000;
const char kJoinScript[] = "data/demo/join.txt";
// A battle's frame draws the map's cells and the figures on it: a few
// hundred quads at least.
const int kDrawnBattleQuads = 200;
// Two whole battles take a few minutes under the sanitizers.
const int kSecondBattleTimeoutMs = 900000;
const char kSecondBattleScript[] = "data/demo/second-battle.txt";

class LobbyJoin : public CoreProcessTest {
protected:
    // The ids of the commands the peer received, in order.
    std::vector<int> Received() const
    {
        std::vector<int> ids;
        for (const PeerTraceCommand& command : m_peer.Received())
            ids.push_back(command.id);
        return ids;
    }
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
    const int exitCode = PlayDemoRoad(kJoinScript, "600", kJoinTimeoutMs);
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

// After a battle of his own game the player joins Ann's listed game and
// gets ready beside her; she starts it, and the battle is drawn and played
// to its result, which brings back the lobby.
TEST_F(LobbyJoin, AfterABattleAJoinedGameStartsOnceThePlayerIsReady)
{
    const int exitCode = PlayDemoRoad(kSecondBattleScript, "900", kSecondBattleTimeoutMs);
    // Each battle writes its own log; the one before keeps the older name.
    const std::string first = Read(StoragePath() + "game_old.txt");
    const std::string second = Read(StoragePath() + "game.txt");
    const std::string log = Log();
    ASSERT_EQ(exitCode, 0) << log << first << second << CoreOutput();
    EXPECT_EQ(Count(log + first + second, "Autopilot: done"), 1u);

    // The own game started by its host (110), then the joined one: a join
    // (104) and the player's ready (109), and no start asked of a guest.
    EXPECT_EQ(JoinedGames(), (std::vector<int64_t>{7}));
    const std::vector<int> sent = Received();
    const auto at = [&](int id) { return std::find(sent.begin(), sent.end(), id) - sent.begin(); };
    EXPECT_LT(at(110), at(104)) << testing::PrintToString(sent);
    EXPECT_LT(at(104), at(109)) << testing::PrintToString(sent);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 110), 1) << testing::PrintToString(sent);
    EXPECT_EQ(Count(m_peer.Output(), "refused"), 0u) << m_peer.Output();

    // Two battles, the second of game 7, each drawn and ended by its result.
    EXPECT_NE(first.find("GameID: " + std::to_string(PeerDemoFirstGameId) + ","), std::string::npos) << first;
    EXPECT_NE(second.find("GameID: 7,"), std::string::npos) << second;
    for (const std::string* battle : {&first, &second})
        EXPECT_GE(Count(*battle, "First frame of GameScreen"), 1u) << *battle;
    EXPECT_EQ(Count(log + first + second, "First frame of GameFinishScreen"), 2u);
    // What the second battle's first own turn drew: the map and its units.
    const std::string drawnMark = "Autopilot: drawn on GameScreen: ";
    const size_t drawn = second.find(drawnMark);
    ASSERT_NE(drawn, std::string::npos) << second;
    const std::string counts = second.substr(drawn + drawnMark.size());
    EXPECT_GT(std::stoi(counts.substr(counts.find(", ") + 2)), kDrawnBattleQuads) << counts.substr(0, counts.find('\n'));
    const std::vector<LobbyReturn> returns = LobbyReturns(LobbyLines(log));
    EXPECT_EQ(returns.size(), 2u) << "back from each battle";
    for (const LobbyReturn& back : returns)
        EXPECT_EQ(back.shown, back.held);
}
