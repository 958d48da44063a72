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
const int kKeptSquadTimeoutMs = 900000;
const char kKeptSquadRoad[] = "data/demo/kept-squad.txt";

// What the "look" steps logged, by path, in the order they were taken; the
// lines of each hint apart.
std::map<std::string, std::vector<std::vector<std::string>>> LookedHints(const std::string& log)
{
    const std::string opening = "Autopilot: hint of ";
    std::map<std::string, std::vector<std::vector<std::string>>> hints;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);) {
        const size_t at = line.find(opening);
        const size_t pathEnd = at == std::string::npos ? at : line.find(": ", at + opening.size());
        if (pathEnd == std::string::npos)
            continue;
        std::vector<std::string> lines;
        std::string rest = line.substr(pathEnd + 2);
        for (size_t cut; (cut = rest.find(" | ")) != std::string::npos; rest = rest.substr(cut + 3))
            lines.push_back(rest.substr(0, cut));
        lines.push_back(rest);
        hints[line.substr(at + opening.size(), pathEnd - at - opening.size())].push_back(lines);
    }
    return hints;
}

class KeptSquad : public CoreProcessTest {};

} // namespace

// Through the pointer against the demo's server: a rifle and its ammunition
// bought, the rifle into the first unit's weapon slot and the ammunition
// into its pack, a perk added, something else bought; then the storage and
// the skills screen opened again show the rifle in its slot, the
// ammunition with the unit and the perk in the unit's list, as their hints
// under the pointer tell.
TEST_F(KeptSquad, TheEquipmentAndThePerkStayAfterTheNextPurchase)
{
    const int exitCode = PlayDemoRoad(kKeptSquadRoad, "900", kKeptSquadTimeoutMs);
    const std::string log = Log();
    ASSERT_EQ(exitCode, 0) << log << CoreOutput();
    EXPECT_EQ(Count(log, "Autopilot: done"), 1u);

    // The first order, the stuff moved, the perk stored, the second order,
    // in that order (leaving the shop sends 39 without an order too).
    std::vector<int> asked;
    for (const PeerTraceCommand& command : m_peer.Received())
        if ((command.id == 39 && !command.payload.empty()) || command.id == 57 || command.id == 37)
            asked.push_back(command.id);
    EXPECT_EQ(asked, (std::vector<int>{39, 57, 37, 39}));
    // The server took every one of them.
    const std::string peer = m_peer.Output();
    EXPECT_EQ(peer.find("refused"), std::string::npos) << peer;

    // What the pointer found: the name line of each thing before and after.
    const auto hints = LookedHints(log);
    const auto nameOf = [&](const std::string& path, size_t visit) -> std::string {
        const auto found = hints.find(path);
        if (found == hints.end() || found->second.size() <= visit)
            return "(no hint of " + path + " " + std::to_string(visit + 1) + ")";
        return found->second[visit].front();
    };
    const std::string rifle = nameOf("storage/@1/@5", 0);
    const std::string ammunition = nameOf("storage/@1/@6", 0);
    EXPECT_NE(rifle, ammunition);
    EXPECT_EQ(nameOf("weaponslot1", 0), rifle) << log;
    EXPECT_EQ(nameOf("inventory/@1/@2", 0), ammunition) << log;
    // The unit's perk, as the edit showed it and as the stored unit shows it.
    const std::string perk = nameOf("perklistroom/@1/@1", 0);
    EXPECT_EQ(nameOf("perklistroom/@1/@1", 1), perk) << log;
    std::printf("Perk: %s\n", perk.c_str());
    std::printf("Rifle: %s\nAmmunition: %s\n", rifle.c_str(), ammunition.c_str());

    const std::string output = CoreOutput();
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}
