#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "client/protocol/AutorizationClient.h"
#include "e2e/CoreProcess.h"
#include "support/PrivateDisplay.h"
#include "peer/PeerLogin.h"
#include "peer/TestPeer.h"

namespace {

using namespace core_process;

const char kTicket[] = "01234567-89ab-cdef-0123-456789abcdef";

class StartupTest : public CoreProcessTest {
protected:
    // Where each part stands in the log, each searched for after the one
    // before; npos from the first one missing on.
    static std::vector<size_t> PlacesInOrder(const std::string& log, const std::vector<std::string>& parts)
    {
        std::vector<size_t> places;
        size_t from = 0;
        for (const std::string& part : parts) {
            from = from == std::string::npos ? from : log.find(part, from);
            places.push_back(from);
        }
        return places;
    }
    static void ExpectInOrder(const std::string& log, const std::vector<std::string>& parts)
    {
        const std::vector<size_t> places = PlacesInOrder(log, parts);
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_NE(places[i], std::string::npos) << "\"" << parts[i] << "\" missing or out of order in\n" << log;
    }
    // The graphics device writes this file when it starts, before the window.
    std::string GraphicsLog() const { return StoragePath() + "hgelog.txt"; }
};

} // namespace

TEST_F(StartupTest, WithoutArgumentsTheLoaderTakesOver)
{
    EXPECT_EQ(WaitForExit(Start({})), 0);
    EXPECT_EQ(WaitForLoader(), (std::vector<std::string>{"old loader", m_program + "/talvik.exe"}));
    const std::string log = Log();
    EXPECT_NE(log.find("Hint: Storage path is: " + StoragePath() + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Warning: Launching Talvik...\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Hint: Exec return code: 0\n"), std::string::npos) << log;
}

// The language is chosen from the environment on a fresh storage folder,
// logged and kept in config.xml, with no window: the fonts and icon sets
// it names are not loaded for a run that only starts the loader.
TEST_F(StartupTest, AHandOverLogsTheLanguageAndKeepsItWithoutOpeningTheWindow)
{
    EXPECT_EQ(WaitForExit(Start({}, {{"LC_ALL", "ru_RU.UTF-8"}})), 0);
    const std::string log = Log();
    ExpectInOrder(log, {"Hint: Storage path is: ", "Hint: Found resources for language: Russian\n",
                        "Hint: Preferred language is Russian\n", "Hint: Language switched to: Russian\n",
                        "Hint: Current language is: Russian\n", "Warning: Launching Talvik...\n"});
    EXPECT_EQ(log.find("Loading font:"), std::string::npos) << log;
    EXPECT_EQ(log.find("Loading icon set:"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(GraphicsLog()));
    const std::string config = Read(StoragePath() + "config.xml");
    EXPECT_NE(config.find("<language>Russian</language>"), std::string::npos) << config;
    EXPECT_NE(config.find("<languagedetected>1</languagedetected>"), std::string::npos) << config;
}

// The language comes before the window: a window that cannot open finds
// it logged and loads none of its fonts and icon sets; a window that opens
// has them loaded after the choice and before the game server's account.
TEST_F(StartupTest, TheLanguageIsChosenBeforeTheWindowAndItsFontsAndIconsLoadAfterIt)
{
    const std::vector<std::string> arguments = {"-g", "127.0.0.1", "12102", "account", kTicket};
    const pid_t failed = Start(arguments, {{"LC_ALL", "en_US.UTF-8"},
                                           {"SDL_VIDEODRIVER", "no-such-driver"},
                                           {"DISPLAY", ""},
                                           {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(WaitForExit(failed), -1);
    std::string log = Log();
    ExpectInOrder(log, {"Hint: Language switched to: English\n", "Hint: Current language is: English\n",
                        "Fatal: Failed to initialize HGE: "});
    EXPECT_EQ(log.find("Loading font:"), std::string::npos) << log;
    EXPECT_EQ(log.find("Loading icon set:"), std::string::npos) << log;

    const pid_t core = Start(arguments, {{"LC_ALL", "en_US.UTF-8"}});
    ASSERT_TRUE(WaitForLog("Account name: \"account\"")) << Log();
    Stop(core);
    log = Log();
    ExpectInOrder(log, {"Hint: Storage path is: ", "Hint: Current language is: English\n",
                        "Hint: Loading font:/font/font1.xml\n", "Hint: Loading icon set:/gui/icons.xml\n",
                        "Hint: Account name: \"account\"\n"});
    EXPECT_EQ(Count(log, "Current language is"), 1u) << log;
    EXPECT_TRUE(std::filesystem::exists(GraphicsLog()));
}

TEST_F(StartupTest, TheGameServerModeWithThreeValuesHandsOver)
{
    EXPECT_EQ(WaitForExit(Start({"-g", "127.0.0.1", "12102", "account"})), 0);
    EXPECT_EQ(WaitForLoader().size(), 2u);
    EXPECT_TRUE(LogHas("Launching Talvik..."));
}

TEST_F(StartupTest, TheAuthorizationModeInUpperCaseLogsInWithTheHashedPassword)
{
    TestPeer peer;
    ASSERT_TRUE(peer.Listen()) << peer.GetError();
    // "пароль" in UTF-8 on the command line; the digest is of its code-page bytes.
    const pid_t core = Start({"-A", "127.0.0.1", std::to_string(peer.GetPort()), "account",
                              "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"});
    ASSERT_TRUE(peer.PollUntil([&] { return !peer.GetReceived().empty(); }, kTimeoutMs));
    const TestPeer::Received& received = peer.GetReceived().front();
    EXPECT_EQ(received.command.id, 7);
    PeerLoginRequest request;
    ASSERT_TRUE(request.Read(received.command.payload));
    EXPECT_EQ(request.account, "account");
    EXPECT_EQ(request.secret, AutorizationClient::MakeSecret("\xEF\xE0\xF0\xEE\xEB\xFC"));
    Stop(core);
    EXPECT_FALSE(LogHas("Launching Talvik..."));
    EXPECT_FALSE(std::filesystem::exists(LoaderRecord()));
}

TEST_F(StartupTest, ALogInThatCannotBeSentEndsTheCoreWithMinusOne)
{
    std::string port;
    {
        TestPeer gone;
        ASSERT_TRUE(gone.Listen()) << gone.GetError();
        port = std::to_string(gone.GetPort());
    }
    EXPECT_EQ(WaitForExit(Start({"-a", "127.0.0.1", port, "account", "password"})), -1);
    EXPECT_FALSE(std::filesystem::exists(LoaderRecord()));
}

TEST_F(StartupTest, ASecondCoreCallsTheFirstBackAndAKilledCoreBlocksNothing)
{
    const pid_t first = Start({"-g", "127.0.0.1", "12102", "account", kTicket});
    ASSERT_TRUE(WaitForLog("Account name: \"account\"")) << Log();

    EXPECT_EQ(WaitForExit(Start({"-g", "127.0.0.1", "12102", "account", kTicket})), -1);
    EXPECT_TRUE(WaitForLog("Hint: Window restore requested")) << Log();
    EXPECT_FALSE(std::filesystem::exists(LoaderRecord()));

    Stop(first);
    EXPECT_EQ(WaitForExit(Start({})), 0);
    EXPECT_EQ(WaitForLoader().size(), 2u);
}

TEST_F(StartupTest, ARunningLoaderKeepsTheCoreFromStarting)
{
    const int loaderLock = open((m_runtime + "/LauncherCorsoli").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(loaderLock, 0);
    ASSERT_EQ(flock(loaderLock, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(WaitForExit(Start({})), -1);
    close(loaderLock);
    EXPECT_FALSE(std::filesystem::exists(StoragePath() + "log.txt"));
    EXPECT_FALSE(std::filesystem::exists(LoaderRecord()));
}

TEST_F(StartupTest, AnUpdatedLoaderTakesOverEvenWithValidArguments)
{
    WriteProgram("talvik.exe-", RecordingLoader("new loader"));
    const std::string data = m_root.WriteFile("program/data/texts.xml", "old texts");
    m_root.WriteFile("program/data/texts.xml-", "new texts");

    EXPECT_EQ(WaitForExit(Start({"-g", "127.0.0.1", "12102", "account", kTicket})), 0);
    EXPECT_EQ(WaitForLoader(), (std::vector<std::string>{"new loader", m_program + "/talvik.exe"}));
    EXPECT_EQ(Read(data), "new texts");
    EXPECT_FALSE(std::filesystem::exists(data + "-"));
    EXPECT_FALSE(std::filesystem::exists(m_program + "/talvik.exe-"));
    const std::string log = Log();
    EXPECT_NE(log.find("Warning: Loader updated: need restart.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Warning: Launching Talvik...\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Account name:"), std::string::npos) << log;
}

// Started where neither the working folder nor a folder above the program's
// holds the data set, the core cannot go on: it says so in one line, and
// its exit code is no success.
TEST_F(StartupTest, WithoutADataSetTheCoreEndsWithMinusOneAndOneLine)
{
    m_workingFolder = m_root.Path();
    EXPECT_EQ(WaitForExit(Start({"-g", "127.0.0.1", "12102", "account", kTicket})), -1);
    const std::string log = Log();
    const std::string line = "Error: No data set: neither the working folder nor a folder above the program's (" +
                             m_program + ") holds \"data/language\"\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(Count(log, "Error: "), 1u) << log;
    const std::string output = CoreOutput();
    EXPECT_EQ(Count(output, line), 1u) << output;
    EXPECT_EQ(Count(output, "Error: "), 1u) << output;
    EXPECT_FALSE(std::filesystem::exists(LoaderRecord()));
}

// A data set without a language has nothing to show either.
TEST_F(StartupTest, WithoutLanguageResourcesTheCoreEndsWithMinusOne)
{
    m_root.WriteFile("work/data/language/readme.txt", "no language here");
    m_workingFolder = m_root.Path() + "/work";
    EXPECT_EQ(WaitForExit(Start({"-g", "127.0.0.1", "12102", "account", kTicket})), -1);
    const std::string log = Log();
    EXPECT_NE(log.find("Error: Language resources not found: program stopped\n"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(LoaderRecord()));
}

// A display that goes away under a running core ends it at once: one line
// says so and the exit code is no success, and none of the teardown runs
// over the dead connection (it hung or crashed there).
TEST_F(StartupTest, ADisplayGoneUnderARunningCoreEndsItWithMinusOneAndOneLine)
{
    PrivateDisplay display(m_root);
    if (display.Name().empty())
        GTEST_SKIP() << "no X server to start (Xvfb)";
    // The loader screen preloads a piece every frame: the display goes
    // while the frame loop is busy.
    const pid_t core = Start({"-g", "127.0.0.1", "12102", "account", kTicket},
                             {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display.Name()}});
    ASSERT_TRUE(WaitForLog("Hint: First frame of LoaderScreen drawn at ")) << Log();
    display.End();
    EXPECT_EQ(WaitForExit(core), -1);
    const std::string log = Log();
    const std::string line = "Error: Display connection lost: program stopped\n";
    EXPECT_EQ(Count(log, line), 1u) << log;
    // Nothing after it: no teardown, no crash.
    EXPECT_TRUE(log.size() >= line.size() && log.compare(log.size() - line.size(), line.size(), line) == 0) << log;
    EXPECT_EQ(log.find("Fatal"), std::string::npos) << log;
    const std::string output = CoreOutput();
    EXPECT_EQ(Count(output, line), 1u) << output;
    for (const auto& entry : std::filesystem::directory_iterator(StoragePath()))
        EXPECT_NE(entry.path().filename().string().rfind("crash-", 0), 0u) << entry.path();
}
