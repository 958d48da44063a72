#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/CoreProcess.h"

namespace {

using namespace core_process;

// The road under the sanitizers, with software drawing, takes a few
// minutes; the autopilot's own time-outs end a stuck road sooner.
const int kKeptTradeTimeoutMs = 900000;
const char kKeptTradeRoad[] = "data/demo/kept-trade.txt";

// What the "look" steps logged, by path, in the order they were taken: each
// hint whole, its lines apart by " | ".
std::map<std::string, std::vector<std::string>> HintsByPath(const std::string& log)
{
    const std::string opening = "Autopilot: hint of ";
    std::map<std::string, std::vector<std::string>> hints;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);) {
        const size_t at = line.find(opening);
        const size_t pathEnd = at == std::string::npos ? at : line.find(": ", at + opening.size());
        if (pathEnd != std::string::npos)
            hints[line.substr(at + opening.size(), pathEnd - at - opening.size())].push_back(
                line.substr(pathEnd + 2));
    }
    return hints;
}

// The captions of each "drawn" step on the screen, in order.
std::vector<std::string> CaptionsDrawnOn(const std::string& log, const std::string& screen)
{
    const std::string opening = "Autopilot: drawn on " + screen + ": ";
    std::vector<std::string> captions;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);) {
        const size_t at = line.find(opening);
        const size_t list = at == std::string::npos ? at : line.find("captions:", at);
        if (list != std::string::npos)
            captions.push_back(line.substr(list));
    }
    return captions;
}

class KeptTrade : public CoreProcessTest {};

} // namespace

// Through the pointer against the demo's server: the bayonet mount put on
// the bought rifle stays on it after the next purchase; a trade's result is
// the storage the next storage screen shows (four pieces where five were);
// the traded medkit moved into the unit's pack is still there after the
// next purchase; and the server took every move.
TEST_F(KeptTrade, TheUpgradeTheTradeAndAMoveStayAfterTheNextPurchase)
{
    const int exitCode = PlayDemoRoad(kKeptTradeRoad, "900", kKeptTradeTimeoutMs);
    const std::string log = Log();
    ASSERT_EQ(exitCode, 0) << log << CoreOutput();
    EXPECT_EQ(Count(log, "Autopilot: done"), 1u);

    // Three purchases, the upgrade's move, the trade's agreement and the
    // move after it, in that order; the server refused none.
    std::vector<int> asked;
    for (const PeerTraceCommand& command : m_peer.Received())
        if ((command.id == 39 && !command.payload.empty()) || command.id == 57 || command.id == 83)
            asked.push_back(command.id);
    EXPECT_EQ(asked, (std::vector<int>{39, 57, 39, 83, 57, 39}));
    const std::string peer = m_peer.Output();
    EXPECT_EQ(peer.find("refused"), std::string::npos) << peer;

    const auto hints = HintsByPath(log);
    const auto looked = [&](const std::string& path) {
        const auto found = hints.find(path);
        return found != hints.end() ? found->second : std::vector<std::string>();
    };
    // The rifle with its blade, as installed, after a purchase and after
    // the trade and the next purchase.
    const std::vector<std::string> rifle = looked("weaponslot1");
    ASSERT_EQ(rifle.size(), 3u) << log;
    EXPECT_NE(rifle[0].find("Built in"), std::string::npos) << rifle[0];
    EXPECT_EQ(rifle[1], rifle[0]);
    EXPECT_EQ(rifle[2], rifle[0]);
    // The partner's medkit, last in the storage after the trade, in the
    // unit's pack after the next purchase.
    const std::vector<std::string> traded = looked("storage/@1/@4");
    const std::vector<std::string> packed = looked("inventory/@1/@3");
    ASSERT_EQ(traded.size(), 1u) << log;
    ASSERT_EQ(packed.size(), 1u) << log;
    EXPECT_EQ(packed[0], traded[0]);
    // The storage's count as drawn: the trade took two pieces for one.
    const std::vector<std::string> storage = CaptionsDrawnOn(log, "UnitStorageScreen");
    ASSERT_EQ(storage.size(), 2u) << log;
    EXPECT_NE(storage[0].find("[4/30]"), std::string::npos) << storage[0];
    EXPECT_NE(storage[1].find("[4/30]"), std::string::npos) << "the moved piece out, a bandage in: " << storage[1];
    std::printf("Rifle: %s\nTraded: %s\n", rifle[0].c_str(), traded[0].c_str());

    const std::string output = CoreOutput();
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}
