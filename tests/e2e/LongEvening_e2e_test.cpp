#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/CoreProcess.h"
#include "screencheck/RoadChecks.h"
#include "screencheck/RoadLog.h"

namespace {

using namespace core_process;

// Five minutes of stays, the battle and the road's steps; under the
// sanitizers with software drawing the whole takes several more.
const int kEveningTimeoutMs = 1500000;
const char kEveningRoad[] = "data/demo/long-road.txt";

// What one "drawn" step logged.
struct DrawnFrame {
    std::string screen;
    int drawCalls = 0;
    int quads = 0;
    std::vector<std::string> captions;
};

std::vector<DrawnFrame> DrawnFrames(const std::string& log)
{
    static const std::regex line("Autopilot: drawn on (\\w*): (\\d+) draw calls, (\\d+) quads; captions:(.*)");
    static const std::regex caption("\\[([^\\]]*)\\]");
    std::vector<DrawnFrame> frames;
    std::istringstream stream(log);
    for (std::string text; std::getline(stream, text);) {
        std::smatch match;
        if (!std::regex_search(text, match, line))
            continue;
        DrawnFrame frame;
        frame.screen = match.str(1);
        frame.drawCalls = std::stoi(match.str(2));
        frame.quads = std::stoi(match.str(3));
        const std::string rest = match.str(4);
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), caption); it != std::sregex_iterator(); ++it)
            frame.captions.push_back((*it).str(1));
        frames.push_back(frame);
    }
    return frames;
}

// Counts and numbers change from visit to visit (cash, players online,
// times), and so do captions of icons alone (a fighter's action points);
// the words of a screen do not.
bool IsSteady(const std::string& caption)
{
    const std::string words = std::regex_replace(caption, std::regex("#\\{[^}]*\\}"), "");
    const bool digit = std::any_of(words.begin(), words.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool letter = std::any_of(words.begin(), words.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    return letter && !digit;
}

// Within a fifth of the first, or a few: lists and chat lines grow a
// little between visits; a screen come back blank loses half or more.
bool Near(int first, int later)
{
    return std::abs(later - first) <= std::max(6, first / 5);
}

// What a later frame lacks of the first's steady captions.
std::vector<std::string> MissingCaptions(const DrawnFrame& first, const DrawnFrame& later)
{
    std::vector<std::string> missing;
    for (const std::string& text : first.captions) {
        if (IsSteady(text) &&
            std::find(later.captions.begin(), later.captions.end(), text) == later.captions.end())
            missing.push_back(text);
    }
    return missing;
}

class LongEvening : public CoreProcessTest {};

} // namespace

// A minute and more on the main menu, in team creation, in the lobby and in
// the pre-game room, a battle of over a minute with the pointer left over a
// unit, a door, the floor inside a building and its wall, then the finish,
// the lobby, the shop, Options and the player card again: every screen
// seen again draws as at its first visit, and hovering keeps the battle's
// units and panel drawn. The screen check measures every visit the road
// waits for and finds nothing beyond the allowed.
TEST_F(LongEvening, EveryScreenSeenAgainDrawsAsAtItsFirstVisit)
{
    const int exitCode =
        PlayDemoRoad(kEveningRoad, "1500", kEveningTimeoutMs, RoadPictures::Off, {{"TALVIK_SCREEN_CHECK", "1"}});
    const std::string log = Log() + Read(StoragePath() + "game.txt");
    // Each screen the road waits for was measured once its pictures were
    // still: the road acts on a screen only after that, and those visits
    // decide; a wait for rest that gave up is a fault. Others (the shop
    // after the purchase, which the server's answer ends) are measured when
    // they happen to rest, for the report. The check's lines all reach the
    // core's log.
    const RoadCheck road = RoadChecks(Log(), Read(StoragePath() + "game.txt"));
    for (const std::string& fault :
         ReportRoadChecks(road, std::string(std::getenv("TALVIK_BINARY_DIR")) + "/evening-screen-check.txt"))
        ADD_FAILURE() << fault;
    ASSERT_EQ(exitCode, 0) << log << CoreOutput();
    EXPECT_EQ(Count(log, "Autopilot: done"), 1u);

    const std::vector<DrawnFrame> frames = DrawnFrames(log);
    std::map<std::string, std::vector<DrawnFrame>> visits;
    for (const DrawnFrame& frame : frames)
        visits[frame.screen].push_back(frame);
    for (const char* screen : {"MainMenuScreen", "OptionsScreen", "MakeTeamScreen", "LocationScreen",
                               "PlayerInfoScreen", "ShopScreen", "PreGameScreen", "GameScreen"})
        EXPECT_GE(visits[screen].size(), 2u) << screen << " seen twice";
    EXPECT_EQ(visits["GameFinishScreen"].size(), 1u);

    for (const auto& [screen, seen] : visits) {
        if (seen.empty())
            continue;
        const DrawnFrame& first = seen.front();
        EXPECT_GT(first.quads, 0) << screen;
        EXPECT_FALSE(first.captions.empty()) << screen << " draws its captions";
        for (size_t visit = 1; visit < seen.size(); ++visit) {
            const DrawnFrame& later = seen[visit];
            SCOPED_TRACE(screen + " frame " + std::to_string(visit + 1));
            EXPECT_TRUE(Near(first.drawCalls, later.drawCalls)) << first.drawCalls << " then " << later.drawCalls;
            EXPECT_TRUE(Near(first.quads, later.quads)) << first.quads << " then " << later.quads;
            EXPECT_EQ(MissingCaptions(first, later), std::vector<std::string>());
        }
        std::printf("%s: %zu frames, first %d draw calls, %d quads, %zu captions\n", screen.c_str(), seen.size(),
                    first.drawCalls, first.quads, first.captions.size());
    }
    // Each of the road's screen steps named a visit of its own.
    std::map<std::string, int> named;
    for (const std::string& visit : road.named)
        ++named[visit.substr(0, visit.find(','))];
    std::map<std::string, int> waits;
    std::istringstream steps(Read(kEveningRoad));
    for (std::string step; std::getline(steps, step);) {
        if (step.rfind("screen ", 0) == 0)
            ++waits[step.substr(7, step.find(' ', 7) - 7)];
    }
    EXPECT_GE(waits["LocationScreen"], 3) << "the lobby after the battle";
    EXPECT_EQ(named, waits);
    std::map<std::string, int> drawnVisits;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        static const std::regex first("First frame of (\\w+) drawn at ");
        std::smatch match;
        if (std::regex_search(line, match, first)) {
            const std::string visit = match.str(1) + ", visit " + std::to_string(++drawnVisits[match.str(1)]);
            if (road.named.count(visit) == 0 && road.checks.count(visit) == 0)
                std::printf("%s was not named by the road and left before its pictures were still\n", visit.c_str());
        }
    }

    // The log rule of the canned screens, over the whole run.
    for (const std::string& fault : RoadLogFaults(log))
        ADD_FAILURE() << fault;

    const std::string output = CoreOutput();
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}
