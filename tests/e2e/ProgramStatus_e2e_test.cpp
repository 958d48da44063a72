#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "e2e/PeerProcess.h"
#include "e2e/ProcessTools.h"
#include "support/TempFolder.h"

namespace {

using namespace core_process;

// What a program run to its end left.
struct ProgramRun {
    int code = 0;
    std::string output;
    std::string errors;
};

// The project's programs and scripts as a newcomer runs them: each in a
// home, storage and runtime folder of its own below a temporary folder,
// headless.
class ProgramStatusTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("TALVIK_BINARY_DIR"), nullptr);
        ASSERT_NE(std::getenv("TALVIK_SOURCE_DIR"), nullptr);
        std::filesystem::create_directories(m_runtime);
        std::filesystem::permissions(m_runtime, std::filesystem::perms::owner_all);
    }

    static std::string Built(const std::string& path) { return std::string(std::getenv("TALVIK_BINARY_DIR")) + "/" + path; }
    static std::string Source(const std::string& path) { return std::string(std::getenv("TALVIK_SOURCE_DIR")) + "/" + path; }

    // The built program as a file of the temporary folder, so that no data
    // set lies above it.
    std::string CopyOfBuilt(const std::string& path, const std::string& copy)
    {
        const std::string target = m_root.Path() + "/" + copy;
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        std::error_code failure;
        std::filesystem::create_hard_link(Built(path), target, failure);
        if (failure)
            std::filesystem::copy_file(Built(path), target);
        return target;
    }

    // The variables given are set on top of the headless ones.
    ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                   const std::map<std::string, std::string>& variables = {})
    {
        const std::string output = m_root.Path() + "/output-" + std::to_string(m_runs) + ".txt";
        const std::string errors = m_root.Path() + "/errors-" + std::to_string(m_runs) + ".txt";
        ++m_runs;
        std::map<std::string, std::string> changes = OwnHeadlessVariables(m_root.Path() + "/home", m_runtime);
        for (const auto& variable : variables)
            changes[variable.first] = variable.second;
        const pid_t child = SpawnProgram(program, arguments, folder, EnvironmentWith(changes), output, errors);
        EXPECT_NE(child, -1) << program;
        ProgramRun run;
        run.code = child == -1 ? 1000 : WaitForExitCode(child, kProgramTimeoutMs);
        run.output = Read(output);
        run.errors = Read(errors);
        return run;
    }

    // A program or script that should only read its words and end, with a
    // PATH that holds only what a script needs for that (env, bash,
    // dirname): one that does not, stops at its first other command instead
    // of setting up, building or running the tests until the time-out.
    ProgramRun RunForItsWords(const std::string& program, const std::vector<std::string>& words)
    {
        const std::string folder = m_root.Path() + "/words-only";
        std::filesystem::create_directories(folder);
        for (const std::string name : {"env", "bash", "dirname"}) {
            std::error_code exists;
            std::filesystem::create_symlink("/usr/bin/" + name, folder + "/" + name, exists);
        }
        return Run(program, words, m_root.Path(), {{"PATH", folder}});
    }

    // run-demo on the programs built here, with the words after that.
    ProgramRun RunDemo(const std::vector<std::string>& words)
    {
        std::vector<std::string> arguments = {"--build-dir", Built("")};
        arguments.insert(arguments.end(), words.begin(), words.end());
        return Run(Source("scripts/run-demo"), arguments, m_root.Path());
    }

    std::string StoragePath() const { return m_root.Path() + "/home/.config/Pradun/Talvik/"; }

    // The demo account's core of the same user, logged in at a demo peer of
    // its own and drawing, as a player who starts run-demo again while the
    // first one plays has it. It goes on writing its log.txt.
    void StartFirstCore()
    {
        EXPECT_TRUE(m_firstPeer.Start({"--demo"}, m_root.Path() + "/first-peer.txt"));
        m_firstCore = SpawnProgram(Built("src/talvik-core"), {"-a", "127.0.0.1", m_firstPeer.GetPort(), "demo", "demo"},
                                   Source(""), EnvironmentWith(OwnHeadlessVariables(m_root.Path() + "/home", m_runtime)),
                                   m_root.Path() + "/first-core.txt", m_root.Path() + "/first-core.txt");
        EXPECT_NE(m_firstCore, -1);
        EXPECT_TRUE(PollUntil([&] { return Read(StoragePath() + "log.txt").find("First frame of ") != std::string::npos; }))
            << Read(StoragePath() + "log.txt") << Read(m_root.Path() + "/first-core.txt");
    }

    void TearDown() override
    {
        if (m_firstCore <= 0)
            return;
        kill(m_firstCore, SIGKILL);
        waitpid(m_firstCore, nullptr, 0);
    }

    // A file of the storage folder as an earlier run left it, an hour old.
    std::string EarlierRunsFile(const std::string& name, const std::string& content) const
    {
        const std::string path = m_root.WriteFile("home/.config/Pradun/Talvik/" + name, content);
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
        return path;
    }

    // A window's program on a loaded machine under the sanitizers takes
    // minutes; this only ends one that hangs.
    static constexpr int kProgramTimeoutMs = 600000;

    TempFolder m_root;
    const std::string m_runtime = m_root.Path() + "/runtime";
    int m_runs = 0;
    PeerProcess m_firstPeer;
    pid_t m_firstCore = -1;
};

TEST_F(ProgramStatusTest, TheTestPeersHelpPrintsItsUsageAndEnds)
{
    const ProgramRun run = Run(Built("tests/talvik-testpeer"), {"--help"}, m_root.Path());
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.output.rfind("usage: ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find(" --demo "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("listening"), std::string::npos) << run.output;
    EXPECT_EQ(run.errors, "");
}

TEST_F(ProgramStatusTest, TheGuiDemosHelpGoesToStandardOutput)
{
    const ProgramRun run = Run(Built("tools/talvik-guidemo"), {"--help"}, m_root.Path());
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.output.rfind("usage: ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("screens:\n  "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n  TestScreen\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.errors, "");
}

// Each of the project's scripts and programs answers --help with its usage
// on standard output and 0, before it sets up, builds or starts anything.
TEST_F(ProgramStatusTest, EveryScriptAndProgramAnswersHelpWithItsUsageAndZero)
{
    const std::vector<std::string> programs = {
        Source("scripts/run-demo"),     Source("scripts/screenshots"),     Source("scripts/compare-pictures"),
        Source("scripts/road-figures"), Source("scripts/bench"),           Source("scripts/fuzz"),
        Source("scripts/setup-deps"),   Source("scripts/test"),            Built("tests/talvik-testpeer"),
        Built("tools/talvik-guidemo"),  Built("tools/talvik-picturediff"),
    };
    for (const std::string& program : programs) {
        const ProgramRun run = RunForItsWords(program, {"--help"});
        EXPECT_EQ(run.code, 0) << program << run.errors;
        EXPECT_EQ(run.output.rfind("usage: ", 0), 0u) << program << ": " << run.output;
        EXPECT_EQ(run.errors, "") << program;
    }
}

// An option where a value or another word belongs is named as the option
// it is, with the usage and 2, before anything starts.
TEST_F(ProgramStatusTest, AKnownOptionOutOfItsPlaceIsNamedAsSuch)
{
    const struct {
        std::string program;
        std::vector<std::string> words;
        std::string said;
    } cases[] = {
        {Source("scripts/run-demo"), {"--seconds", "--build-dir", "."},
         "run-demo: --seconds needs a value, not the option \"--build-dir\""},
        {Source("scripts/screenshots"), {"--screen", "--readme"},
         "screenshots: --screen needs a value, not the option \"--readme\""},
        {Source("scripts/compare-pictures"), {".", "--roads", ".", "."}, "compare-pictures: --roads comes first"},
        {Source("scripts/road-figures"), {"--offscreen", "."}, "road-figures: --offscreen comes after BUILD_DIR"},
        {Built("tests/talvik-testpeer"), {"600", "--demo"},
         "talvik-testpeer: \"--demo\" stands after \"600\": the mode comes first"},
        {Built("tools/talvik-guidemo"), {"--storage", "--shot", "shot.png"},
         "talvik-guidemo: --storage needs a value, not the option \"--shot\""},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunForItsWords(c.program, c.words);
        EXPECT_EQ(run.code, 2) << c.program;
        EXPECT_EQ(run.errors.rfind(c.said + "\nusage: ", 0), 0u) << c.program << ": " << run.errors;
        EXPECT_EQ(run.output, "") << c.program;
    }
}

// A run time that is no whole number of seconds above 0 would have been
// taken for no limit, and the screen would stay until killed.
TEST_F(ProgramStatusTest, TheGuiDemoRefusesARunTimeThatIsNoPositiveWholeNumber)
{
    for (const std::string seconds : {"abc", "0", "-1", "1.5", "", "5s", "2147484"}) {
        const ProgramRun run = Run(Built("tools/talvik-guidemo"), {"--seconds", seconds, "--shot", "shot.png"}, m_root.Path());
        EXPECT_EQ(run.code, 2) << seconds;
        EXPECT_EQ(run.errors.rfind("talvik-guidemo: --seconds takes a whole number of seconds from 1 to 2147483, not \"" +
                                       seconds + "\"\nusage: ",
                                   0),
                  0u)
            << run.errors;
        EXPECT_EQ(run.output, "") << seconds;
        EXPECT_FALSE(std::filesystem::exists(m_root.Path() + "/shot.png")) << seconds;
    }
}

// A mistyped mode, an option of no mode or a stray word would have started a
// peer that runs until killed and plays something else.
TEST_F(ProgramStatusTest, TheTestPeerRefusesAWordItDoesNotKnowWithItsUsageAndTwo)
{
    const std::vector<std::vector<std::string>> cases = {{"--dmeo"}, {"-x"}, {"abc"}, {"--demo", "--bogus"}};
    for (const std::vector<std::string>& words : cases) {
        const ProgramRun run = Run(Built("tests/talvik-testpeer"), words, m_root.Path());
        EXPECT_EQ(run.code, 2) << words.back();
        EXPECT_EQ(run.errors.rfind("talvik-testpeer: unknown word \"" + words.back() + "\"\nusage: ", 0), 0u)
            << run.errors;
        EXPECT_EQ(run.output, "") << words.back();
    }
}

TEST_F(ProgramStatusTest, TheTestPeerRunsForTheSecondsGiven)
{
    const ProgramRun run = Run(Built("tests/talvik-testpeer"), {"--demo", "1"}, m_root.Path());
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.output.rfind("talvik-testpeer listening on 127.0.0.1:", 0), 0u) << run.output;
    EXPECT_EQ(run.errors, "");
}

// Neither its working folder nor a folder above it holds data/: one line
// says so, and no window opens.
TEST_F(ProgramStatusTest, TheGuiDemoWithoutADataSetEndsWithOneAndOneLine)
{
    const std::string program = CopyOfBuilt("tools/talvik-guidemo", "program/talvik-guidemo");
    const ProgramRun run = Run(program, {"--screen", "TestScreen", "--shot", "shot.png"}, m_root.Path());
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.errors, "talvik-guidemo: No data set: neither the working folder nor a folder above the program's (" +
                              m_root.Path() + "/program) holds \"data/language\"\n");
    EXPECT_EQ(run.output, "");
    EXPECT_FALSE(std::filesystem::exists(m_root.Path() + "/shot.png"));
}

// A data set without a language has nothing to show: the language
// manager's line is the last the demo logs but the core's shutdown, and no
// window opens, with a picture asked for or without. The storage holds a
// config.xml, as after a first run, whose missing file would log lines of
// its own.
TEST_F(ProgramStatusTest, TheGuiDemoWithoutLanguageResourcesEndsWithOneAfterThatLine)
{
    m_root.WriteFile("work/data/language/readme.txt", "no language here");
    const std::string stopped = "Error: Language resources not found: program stopped\n";
    for (const std::vector<std::string>& shot : {std::vector<std::string>{}, {"--shot", "shot.png"}}) {
        const std::string storage = m_root.Path() + "/storage-" + std::to_string(shot.size()) + "/";
        m_root.WriteFile("storage-" + std::to_string(shot.size()) + "/config.xml", "<config></config>\n");
        std::vector<std::string> arguments = {"--storage", storage};
        arguments.insert(arguments.end(), shot.begin(), shot.end());
        const ProgramRun run = Run(Built("tools/talvik-guidemo"), arguments, m_root.Path() + "/work");
        EXPECT_EQ(run.code, 1) << run.errors;
        ASSERT_EQ(Count(run.errors, stopped), 1u) << run.errors;
        EXPECT_EQ(Count(run.errors, "Error: "), 1u) << run.errors;
        EXPECT_EQ(Count(run.errors, "Warning: "), 0u) << run.errors;
        // The core's own line of its shutdown may follow, nothing else.
        const std::string after = run.errors.substr(run.errors.find(stopped));
        EXPECT_EQ(Count(after, "Hint: "), Count(after, "Hint: Core shutdown\n")) << run.errors;
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(Count(Read(storage + "log.txt"), stopped), 1u);
        EXPECT_FALSE(std::filesystem::exists(m_root.Path() + "/work/shot.png"));
    }
}

// Started elsewhere, it reads the data set above its own folder, as the core
// does, and the files named on its command line are taken from where it
// started; a storage folder that does not exist yet is made. The program
// lies in a checkout of its own, build/tools below the data set, wherever
// the build folder is.
TEST_F(ProgramStatusTest, TheGuiDemoStartedElsewhereFindsItsDataAboveItsFolder)
{
    const std::string program = CopyOfBuilt("tools/talvik-guidemo", "checkout/build/tools/talvik-guidemo");
    std::filesystem::create_directory_symlink(Source("data"), m_root.Path() + "/checkout/data");
    const ProgramRun run = Run(program, {"--storage", "new/storage", "--shot", "shot.png"}, m_root.Path());
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_GT(std::filesystem::file_size(m_root.Path() + "/shot.png"), 0u);
    const std::string log = Read(m_root.Path() + "/new/storage/log.txt");
    EXPECT_NE(log.find("Hint: Screenshot of TestScreen: " + m_root.Path() + "/shot.png ("), std::string::npos)
        << log << run.errors;
}

// By default the storage folder is demo/ in the build folder, beside the
// program's tools/, made when missing.
TEST_F(ProgramStatusTest, TheGuiDemosDefaultStorageFolderIsMadeInTheBuildFolder)
{
    const std::string program = CopyOfBuilt("tools/talvik-guidemo", "build/tools/talvik-guidemo");
    const std::string shot = m_root.Path() + "/shot.png";
    const ProgramRun run = Run(program, {"--shot", shot}, Source(""));
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_TRUE(std::filesystem::exists(shot));
    const std::string log = Read(m_root.Path() + "/build/demo/log.txt");
    EXPECT_NE(log.find("Hint: Screenshot of TestScreen: " + shot + " ("), std::string::npos) << log << run.errors;
    EXPECT_EQ(run.errors.find("Failed to open file \"" + m_root.Path() + "/build/demo/"), std::string::npos)
        << run.errors;
}

// run-demo ends with the client's status, names only the logs this run
// wrote and says why the client stopped: here its time limit, after it
// wrote log.txt (an earlier run's game.txt is not passed off as this
// run's).
TEST_F(ProgramStatusTest, RunDemoNamesOnlyTheLogsThisRunWroteAndSaysWhyTheClientStopped)
{
    EarlierRunsFile("game.txt", "an earlier run\n");
    const ProgramRun run = RunDemo({"--seconds", "1"});
    EXPECT_EQ(run.code, 124) << run.output << run.errors;
    const std::string all = run.output + run.errors;
    EXPECT_NE(run.output.find("talvik-core exited with 124; its log is " + StoragePath() +
                              "log.txt\nIts time limit of 1 seconds ended it.\n"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("game.txt"), std::string::npos) << all;
    EXPECT_EQ(all.find("an earlier run"), std::string::npos) << all;
}

// A second start while the first client plays ends at once with -1, silent
// and before a log of its own, and calls the first one's window back, which
// the first one logs in the log.txt it writes: run-demo says so in one line
// and names no log.
TEST_F(ProgramStatusTest, RunDemoWhileAClientPlaysSaysSoInOneLineAndNamesNoLog)
{
    EarlierRunsFile("log.txt", "an earlier run\n");
    StartFirstCore();
    const ProgramRun run = RunDemo({"--seconds", "300"});
    EXPECT_TRUE(PollUntil([&] { return Read(StoragePath() + "log.txt").find("Hint: Window restore requested\n") != std::string::npos; }))
        << Read(StoragePath() + "log.txt");

    EXPECT_EQ(run.code, -1) << run.output << run.errors;
    const std::string peer = "talvik-testpeer plays both servers on 127.0.0.1:";
    ASSERT_EQ(run.output.rfind(peer, 0), 0u) << run.output;
    EXPECT_EQ(run.output.substr(run.output.find('\n') + 1),
              "talvik-core exited with 255 at once: another talvik-core (or the loader) runs for this user, and a "
              "second start only calls its window back\n");
    EXPECT_EQ(run.errors, "");
}

// A time limit that is no whole number of seconds, or an option run-demo
// does not know, is refused before anything starts.
TEST_F(ProgramStatusTest, RunDemoRefusesWhatItDoesNotKnowBeforeItStartsAnything)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--seconds", "abc"}, {"--seconds", "1.5"}, {"--seconds", "0"}, {"--second", "60"}};
    for (const std::vector<std::string>& words : cases) {
        const ProgramRun run = RunDemo(words);
        EXPECT_EQ(run.code, 2) << words.back();
        EXPECT_NE(run.errors.find("\nusage: scripts/run-demo "), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "") << words.back();
        EXPECT_EQ(run.errors.find("log.txt"), std::string::npos) << run.errors;
    }
}

// The live start as a new user plays it reaches the lobby past the new
// squad's welcome; then talvik-guidemo shoots the screens named (every
// screen when none is: the same run of the program for each, so two stand
// for them here), and a page shows every picture.
TEST_F(ProgramStatusTest, ScreenshotsReachTheLobbyAndShootTheGuiDemosScreens)
{
    const std::string folder = m_root.Path() + "/pictures";
    const ProgramRun run = Run(Source("scripts/screenshots"),
                               {"--build-dir", Built(""), "--screen", "TestScreen", "--screen", "ShopScreen", folder},
                               m_root.Path());
    ASSERT_EQ(run.code, 0) << run.output << run.errors;
    const std::string page = Read(folder + "/index.html");
    for (const std::string picture : {"loader.png", "intro.png", "mainmenu.png", "lobby.png",
                                      "guidemo/TestScreen.png", "guidemo/ShopScreen.png"}) {
        std::error_code failure;
        EXPECT_GT(std::filesystem::file_size(folder + "/" + picture, failure), 0u) << picture << run.output;
        EXPECT_NE(page.find("<img src=\"" + picture + "\""), std::string::npos) << page;
    }
    EXPECT_EQ(Count(page, "<img "), 6u) << page;
    EXPECT_EQ(run.errors, "");
}

} // namespace
