#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "e2e/CoreProcess.h"
#include "platform/ImageCodec.h"
#include "support/ScopedEnvironment.h"

namespace {

using namespace core_process;

// Start-up, the log-in, the entry, three intro pictures of 3.5 s each and
// the main menu's transition take about 20 s; under the sanitizers a good
// deal more.
const int kDemoRunTimeoutMs = 180000;

// The core as a process against "talvik-testpeer --demo", a process of its
// own that plays both servers on a free loopback port.
class DemoRun : public CoreProcessTest {
protected:
    void SetUp() override
    {
        CoreProcessTest::SetUp();
        StartPeer({"--demo", "600"});
    }
};

// The pixels of a picture the core saved; empty when it is not an 800 x 600 PNG.
std::vector<uint32_t> ReadShot(const std::string& path)
{
    const std::string file = Read(path);
    const std::vector<unsigned char> bytes(file.begin(), file.end());
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::string error;
    if (!DecodeImage(bytes, pixels, width, height, error) || width != 800 || height != 600)
        return {};
    return pixels;
}

size_t CountTextures()
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("data/texture"))
        count += entry.is_regular_file() && entry.path().extension() == ".png";
    return count;
}

// The lines of the README's sample of a first run's log, without their
// indent of four, its "..." gaps and the sound libraries' own lines, which
// go to the terminal and never to the log.
std::vector<std::string> ReadmesFirstRunLog()
{
    const char* source = std::getenv("TALVIK_SOURCE_DIR");
    std::istringstream readme(Read(std::string(source == nullptr ? "." : source) + "/README.md"));
    std::vector<std::string> sample;
    bool inSection = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("### A first run's log", 0) == 0)
            inSection = true;
        else if (inSection && line.rfind("    ", 0) == 0)
            sample.push_back(line.substr(4));
        else if (!sample.empty())
            break;
    }
    sample.erase(std::remove_if(sample.begin(), sample.end(),
                                [](const std::string& line) {
                                    return line == "..." || line.rfind("ALSA lib", 0) == 0 ||
                                           line.rfind("AL lib", 0) == 0;
                                }),
                 sample.end());
    return sample;
}

} // namespace

// The README shows a first run's log with the source lines of its sections:
// each of its lines stands in a first run's log, in that order, on a
// machine where no sound device opens.
TEST_F(DemoRun, TheReadmesFirstRunLogIsAFirstRunsLog)
{
    const std::vector<std::string> sample = ReadmesFirstRunLog();
    ASSERT_GT(sample.size(), 20u);
    const pid_t core = Start({"-a", "127.0.0.1", m_port, "demo", "demo"}, {{"ALSOFT_DRIVERS", "no-such-driver"}});
    ASSERT_TRUE(PollUntil([&] { return LogHas("Warning: Game configuration file is empty"); }, kDemoRunTimeoutMs))
        << Log();
    Stop(core);
    const std::string log = Log();
    const std::string readmesStorage = "/home/you/.config/Pradun/Talvik/";
    size_t at = 0;
    for (std::string line : sample) {
        const size_t storage = line.find(readmesStorage);
        if (storage != std::string::npos)
            line.replace(storage, readmesStorage.size(), StoragePath());
        const size_t found = log.find(": " + line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "README: " << line << "\nlog from there:\n" << log.substr(at);
        at = found + line.size();
    }
}

TEST_F(DemoRun, GoesFromStartUpThroughTheLogInTheEntryAndTheIntroToTheMainMenu)
{
    const std::string shots = m_root.Path() + "/shots";
    std::filesystem::create_directories(shots);
    ScopedEnvironment environment;
    environment.Set("TALVIK_SCREENSHOTS", shots);
    const pid_t core = Start({"-a", "127.0.0.1", m_port, "demo", "demo"});
    ASSERT_TRUE(PollUntil([&] { return LogHas("Hint: First frame of MainMenuScreen drawn at "); }, kDemoRunTimeoutMs))
        << Log();
    Stop(core);

    const std::vector<std::string> expected = {
        "Hint: Loaded: /gui/intro/loaderscreen.xml\n",
        "Hint: Preload started\n",
        "Hint: Sound preloaded\n",
        "Hint: Textures loaded (total: " + std::to_string(CountTextures()) + ")\n",
        "Hint: Packages loaded: 0\n",
        "Hint: Perk loaded: ",
        "Hint: Perk loaded: ",
        "Hint: Player Ability loaded: ",
        "Hint: Stuff prototypes loaded: ",
        "Hint: UnitFaceRepository: element loaded: ",
        "Hint: Preload succeeded.\n",
        "Hint: Connecting to GameServer: 127.0.0.1:" + m_port + "\n",
        "Hint: Entering to GameServer...\n",
        "Hint: ----- Command: 34, size: ",
        "Hint: Ticket used.\n",
        "Hint: Intro screen N 1 created\n",
        "Hint: Loaded: /gui/intro/intro1.xml\n",
        "Hint: Intro screen N 2 created\n",
        "Hint: Intro screen N 3 created\n",
        "Hint: ----- Command: 9, size: 4\n",
        "Hint: Loaded: /gui/mainmenuscreen.xml\n",
        "Hint: First frame of MainMenuScreen drawn at ",
    };
    const std::string log = Log();
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << log;
        at = found + line.size();
    }
    EXPECT_NE(log.find("Hint: First frame of LoaderScreen drawn at "), std::string::npos) << log;
    EXPECT_NE(log.find("Hint: First frame of IntroScreen drawn at "), std::string::npos) << log;
    // The loader and the first intro picture, as the core saved them.
    const std::vector<uint32_t> loader = ReadShot(shots + "/01-loaderscreen.png");
    const std::vector<uint32_t> intro = ReadShot(shots + "/02-introscreen.png");
    ASSERT_FALSE(loader.empty()) << log;
    ASSERT_FALSE(intro.empty()) << log;
    EXPECT_NE(loader, intro);
    EXPECT_EQ(log.find("Can't load texture"), std::string::npos) << log;
    EXPECT_EQ(log.find("Intro screen N 4 created"), std::string::npos) << log;
    EXPECT_EQ(log.find("Connection failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("unknown command: 9"), std::string::npos) << log;
}
