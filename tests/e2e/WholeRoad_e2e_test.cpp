#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "PictureDiff.h"
#include "core/TextUtil.h"
#include "e2e/CoreProcess.h"
#include "e2e/LobbyLog.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLobbyRecords.h"
#include "peer/PeerPayload.h"
#include "platform/ImageCodec.h"
#include "screencheck/RoadChecks.h"
#include "screencheck/RoadLog.h"

namespace {

using namespace core_process;

// The road under the sanitizers, with software drawing, takes a few
// minutes; the autopilot's own time-outs end a stuck road sooner.
const int kRoadTimeoutMs = 900000;
const char kRoad[] = "data/demo/road.txt";
// Never on the road; a wrong word's one warning is BattleRun.AnotherWordWarnsOnce.
const char kCheckWordWarning[] = "Map generator CRC error";

// Error lines every first run of the core writes: no settings yet, no
// sound output on a headless machine.
const char* const kExpectedErrors[] = {
    "Failed to open file \"config.xml\"",
    "Trying to read from file \"config.xml\" that is not opened",
    "Failed parsing \"config.xml\"",
    "Failed to open file \"user.cfg\"",
    "Trying to read from file \"user.cfg\" that is not opened",
    "Failed parsing \"user.cfg\"",
    "Failed to create audio device",
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The screens the log names as drawn first, in order ("First frame of X
// drawn at N us").
std::vector<std::string> TopScreens(const std::string& log)
{
    const std::string opening = "First frame of ";
    std::vector<std::string> screens;
    for (const std::string& line : Lines(log)) {
        const size_t at = line.find(opening);
        if (at == std::string::npos)
            continue;
        const size_t end = line.find(" drawn", at);
        screens.push_back(line.substr(at + opening.size(), end - at - opening.size()));
    }
    return screens;
}

// True when the wanted entries appear in the list in this order, others
// between.
template <class T>
bool InOrder(const std::vector<T>& list, const std::vector<T>& wanted)
{
    auto at = list.begin();
    for (const T& name : wanted) {
        at = std::find(at, list.end(), name);
        if (at == list.end())
            return false;
        ++at;
    }
    return true;
}

// The README's pictures of the road: each is the first picture of its
// screen the road saves, but for the regions that show time going by (the
// battle's turn clock counts down in real time), as scripts/screenshots
// --readme takes them and scripts/compare-pictures compares them.
struct ReadmePicture {
    const char* name;
    const char* screen;
    std::vector<PictureMask> masks;
};
const ReadmePicture kReadmePictures[] = {
    {"road-lobby.png", "locationscreen", {}},
    {"road-shop.png", "shopscreen", {}},
    {"road-battle.png", "gamescreen", {{636, 2, 42, 18}}},
};

// How each of the README's pictures in keptFolder differs from the one the road
// saved in shots; a differing one is marked in marked (see
// PictureDifference). None when all are today's.
std::vector<std::string> StaleReadmePictures(const std::string& keptFolder, const std::string& shots,
                                             const std::string& marked)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(shots))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    std::vector<std::string> faults;
    for (const ReadmePicture& picture : kReadmePictures) {
        const std::string ending = std::string("-") + picture.screen + ".png";
        const auto today =
            std::find_if(files.begin(), files.end(), [&](const std::string& file) { return EndsWith(file, ending); });
        const std::string renew = "; scripts/screenshots --readme renews the README's pictures from today's road";
        Picture todays;
        Picture kept;
        std::string error;
        if (today == files.end() || !ReadPicture(shots + *today, todays, error)) {
            faults.push_back(std::string("the road saved no picture of ") + picture.screen + " in " + shots + " " + error);
            continue;
        }
        if (!ReadPicture(keptFolder + picture.name, kept, error) || kept.width != todays.width ||
            kept.height != todays.height) {
            faults.push_back(keptFolder + picture.name + " is unreadable or not the size of today's " + *today + ": " +
                             error + renew);
            continue;
        }
        const PictureDifference difference =
            ComparePictures(kept.pixels, todays.pixels, kept.width, kept.height, picture.masks);
        if (difference.differing == 0)
            continue;
        std::filesystem::create_directories(marked);
        WritePng(marked + picture.name, difference.marked.data(), kept.width, kept.height, error);
        faults.push_back(keptFolder + picture.name + " is not today's road: " + std::to_string(difference.differing) +
                         " pixels differ from " + shots + *today + " within x " + std::to_string(difference.left) +
                         ".." + std::to_string(difference.right) + " y " + std::to_string(difference.top) + ".." +
                         std::to_string(difference.bottom) + ", marked in " + marked + picture.name + renew);
    }
    return faults;
}

// The real core as a process against "talvik-testpeer --demo", played by its
// autopilot through the input layer: the road's script moves the pointer,
// presses buttons and types on the components a person would use. The core
// saves a picture of every new top screen into the build folder.
class WholeRoad : public CoreProcessTest {
protected:
    std::string ShotFolder(const std::string& name) const
    {
        const std::string folder = std::string(std::getenv("TALVIK_BINARY_DIR")) + "/road-shots/" + name + "/";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }

    // Runs the core on the script until it ends; its exit code.
    int PlayRoad(const std::string& script, const std::string& shots)
    {
        const pid_t core = Start({"-a", "127.0.0.1", m_port, "demo", "demo"},
                                 {{"TALVIK_AUTOPILOT", script}, {"TALVIK_SCREENSHOTS", shots}, {"TALVIK_SCREEN_CHECK", "1"}});
        return WaitForExit(core, kRoadTimeoutMs);
    }

    std::string BattleLog() const { return Read(StoragePath() + "game.txt"); }
};

} // namespace

// Log-in, team creation, main menu, the lobby with a chat line, a purchase,
// a new game whose second player gets ready, a battle with a move and a
// shot played to its end, the game-finish screen and the lobby again.
TEST_F(WholeRoad, TheDemoIsPlayedFromTheLogInToTheBattlesEnd)
{
    StartPeer({"--demo", "900"});
    const std::string shots = ShotFolder("road");
    const int exitCode = PlayRoad(kRoad, shots);
    const std::string log = Log();
    // Once a battle runs its lines go to the battle log.
    const std::string battle = BattleLog();
    // The screens on top the road waited for were measured at rest as a
    // player sees them, the battle's in the log the core started with;
    // nothing beyond the allowed, and no wait for rest that gave up. A
    // visit the road moves on from before it rests (the shop after the
    // purchase, left when the server answers) is measured only on a machine
    // slow enough, so it decides nothing.
    const RoadCheck road = RoadChecks(log, battle);
    for (const std::string& fault :
         ReportRoadChecks(road, std::string(std::getenv("TALVIK_BINARY_DIR")) + "/road-screen-check.txt"))
        ADD_FAILURE() << fault;
    ASSERT_EQ(exitCode, 0) << log << CoreOutput();
    EXPECT_EQ(Count(log, "Autopilot: done"), 1u);

    // Each fighter's hint in the battle, read with the pointer over him: the
    // name chosen for him at team creation (the first one typed, the others
    // drawn there), and the full hit points of a maximum above 0 before
    // anyone was hurt (the health line ends the hint).
    std::vector<PeerBytes> teams;
    for (const PeerTraceCommand& command : m_peer.Received())
        if (command.id == 30)
            teams.push_back(command.payload);
    ASSERT_EQ(teams.size(), 1u);
    PeerReader teamReader(teams[0]);
    PeerGameTeam team;
    ASSERT_TRUE(team.Read(teamReader));
    EXPECT_EQ(team.unitNames[0], "Ranta");
    for (size_t slot = 0; slot < PeerGameTeam::kUnits; ++slot) {
        const std::string name = team.unitNames[slot];
        EXPECT_NE(name.find("Fighter"), 0u) << name << ": a name of the team's own, not the server's";
        const std::string unit = std::to_string(11 + slot);
        const size_t hint = battle.find("Autopilot: hint of unit " + unit + ": ");
        ASSERT_NE(hint, std::string::npos) << unit << battle;
        const std::string hintText = battle.substr(hint, battle.find("Autopilot: ", hint + 1) - hint);
        EXPECT_NE(hintText.find(name), std::string::npos) << name << " in " << hintText;
        std::smatch health;
        std::string rest = hintText;
        std::string lastHealth;
        while (std::regex_search(rest, health, std::regex("(\\d+) / (\\d+)"))) {
            lastHealth = health.str(0);
            rest = health.suffix();
        }
        ASSERT_FALSE(lastHealth.empty()) << hintText;
        const int maximum = std::stoi(lastHealth.substr(lastHealth.find(" / ") + 3));
        EXPECT_GT(maximum, 0) << hintText;
        EXPECT_EQ(std::stoi(lastHealth), maximum) << hintText;
        std::printf("Hint of fighter %s, %s: %s\n", unit.c_str(), name.c_str(), lastHealth.c_str());
    }

    // The top screen after each step.
    const std::vector<std::string> screens = TopScreens(log);
    EXPECT_TRUE(InOrder<std::string>(screens, {"LoaderScreen", "IntroScreen", "MainMenuScreen", "MakeTeamScreen", "LocationScreen",
                                  "ShopScreen", "CheckOutScreen", "LocationScreen", "PreGameScreen",
                                  "GameFinishScreen", "LocationScreen"}))
        << testing::PrintToString(screens) << log;
    const std::vector<std::string> battleScreens = TopScreens(battle);
    EXPECT_TRUE(InOrder<std::string>(battleScreens, {"GameScreen", "PopupScreen", "GameScreen"}))
        << testing::PrintToString(battleScreens) << battle;

    // Back from the shop and from the battle, the lobby shows the games
    // and the chat it held.
    const std::vector<LobbyReturn> returns = LobbyReturns(LobbyLines(log + battle));
    EXPECT_EQ(returns.size(), 2u) << log << battle;
    for (const LobbyReturn& back : returns) {
        EXPECT_EQ(back.shown, back.held);
        EXPECT_EQ(back.held.find(std::to_string(PeerDemoGamesIn(PeerDemoArea).size()) + " games"), 0u) << back.held;
        EXPECT_EQ(back.held.find(" 0 chat lines"), std::string::npos) << back.held;
    }

    // What the client asked of the servers, in the road's order: the team
    // (30) and its selection (32), a chat line (54), the shop (38) and the
    // order (39), a new game (101) and its start (110), then in the battle
    // two steps (208), a shot (219) and the end of the turn (212).
    const std::vector<int> sent = ReceivedIds();
    EXPECT_TRUE(InOrder(sent, {30, 32, 54, 38, 39, 101, 110, 208, 208, 219, 212})) << testing::PrintToString(sent);
    EXPECT_EQ(ReceivedCount(219), 1u) << "one shot";
    EXPECT_GE(ReceivedCount(212), 1u) << "the turns were ended";

    // Nothing the road does not expect: no unknown command, no level check
    // failure, no error line beyond the first run's, no sanitizer report.
    EXPECT_EQ(Count(log + battle, "Unknown command"), 0u) << log << battle;
    EXPECT_EQ(Count(battle, kCheckWordWarning), 0u);
    for (const std::string& line : Lines(log + battle)) {
        if (line.find("Error:") == std::string::npos)
            continue;
        const bool expected = std::any_of(std::begin(kExpectedErrors), std::end(kExpectedErrors),
                                          [&](const char* part) { return line.find(part) != std::string::npos; });
        EXPECT_TRUE(expected) << line;
    }
    // The log rule of the canned screens, over the whole run.
    for (const std::string& fault : RoadLogFaults(log + battle))
        ADD_FAILURE() << fault;

    const std::string output = CoreOutput();
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;

    // A picture of every screen on the way, and the figures of the run.
    for (const char* screen : {"mainmenuscreen", "maketeamscreen", "locationscreen", "shopscreen",
                                      "pregamescreen", "gamescreen", "gamefinishscreen"}) {
        bool saved = false;
        for (const auto& entry : std::filesystem::directory_iterator(shots))
            saved = saved || entry.path().filename().string().find(std::string("-") + screen + ".png") != std::string::npos;
        EXPECT_TRUE(saved) << screen << " in " << shots;
    }
    for (const char* visit : {"MainMenuScreen, visit 1", "LocationScreen, visit 1", "LocationScreen, visit 2",
                              "LocationScreen, visit 3", "ShopScreen, visit 1", "PreGameScreen, visit 1",
                              "GameScreen, visit 1", "GameFinishScreen, visit 1"})
        EXPECT_EQ(road.named.count(visit), 1u) << visit << " was not named by the road";

    // The README shows three of them, which must be what the road draws
    // today.
    const std::string binary = std::getenv("TALVIK_BINARY_DIR");
    for (const std::string& fault : StaleReadmePictures(std::string(std::getenv("TALVIK_SOURCE_DIR")) + "/docs/screenshots/",
                                                        shots, binary + "/road-shots/readme-differences/"))
        ADD_FAILURE() << fault;

    EXPECT_NE(battle.find("Frames of GameScreen: "), std::string::npos);
    EXPECT_NE(log.find("Peak resident memory: "), std::string::npos);
    for (const std::string& line : Lines(log + battle))
        if (line.find("Frames of GameScreen: ") != std::string::npos ||
            line.find("Peak resident memory: ") != std::string::npos)
            std::printf("%s\n", line.c_str());
}
