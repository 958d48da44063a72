#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/CoreProcess.h"

namespace {

using namespace core_process;

// The intro's pictures, team creation, the pages and two cards; the
// autopilot's own time-outs end a stuck run sooner.
const int kRanksTimeoutMs = 600000;
const char kRanksScript[] = "data/demo/ranks.txt";

class LobbyRanks : public CoreProcessTest {
protected:
    // The texts of the chat lines the client sent (command 54: recipient, text).
    std::vector<std::string> SentChatTexts() const
    {
        std::vector<std::string> texts;
        for (const PeerTraceCommand& command : m_peer.Received()) {
            if (command.id != 54)
                continue;
            const std::string payload(command.payload.begin(), command.payload.end());
            // Two strings with 16-bit lengths: skip the recipient.
            if (payload.size() < 4)
                continue;
            const size_t recipient = uint8_t(payload[0]) | size_t(uint8_t(payload[1])) << 8;
            const size_t at = 2 + recipient;
            if (payload.size() < at + 2)
                continue;
            const size_t length = uint8_t(payload[at]) | size_t(uint8_t(payload[at + 1])) << 8;
            texts.push_back(payload.substr(at + 2, length));
        }
        return texts;
    }
    // The payload of the squad the client made (command 30), as text.
    std::string MadeTeam() const
    {
        for (const PeerTraceCommand& command : m_peer.Received())
            if (command.id == 30)
                return std::string(command.payload.begin(), command.payload.end());
        return "";
    }
};

} // namespace

// Through the pointer and keys only: a name clicked right of its end and
// deleted letter by letter is typed anew; the clan page opens for the
// evening's first account; a double click on a rank row asks for that
// row's clan or player and opens the card.
TEST_F(LobbyRanks, ThePointerReachesTheClanPageTheRatingPageAndCardsFromRankRows)
{
    const int exitCode = PlayDemoRoad(kRanksScript, "600", kRanksTimeoutMs);
    const std::string log = Log();
    ASSERT_EQ(exitCode, 0) << log << CoreOutput();
    EXPECT_EQ(Count(log, "Autopilot: done"), 1u) << log;

    // "Freja" whole, with no letter of the offered name left after it.
    const std::string team = MadeTeam();
    EXPECT_NE(team.find(std::string("\x05\x00", 2) + "Freja"), std::string::npos) << team;

    const std::vector<std::string> chat = SentChatTexts();
    EXPECT_NE(std::find(chat.begin(), chat.end(), "/claninfo 9"), chat.end()) << log;
    // The first player by rank of the demo's table is the clan's leader.
    EXPECT_NE(std::find(chat.begin(), chat.end(), "/whois Sigvar"), chat.end()) << log;
    EXPECT_EQ(Count(log, "First frame of ClanInfoScreen"), 1u) << log;
    EXPECT_EQ(Count(log, "First frame of PlayerInfoScreen"), 1u) << log;
}
