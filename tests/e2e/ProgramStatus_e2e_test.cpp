#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

    ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder)
    {
        const std::string output = m_root.Path() + "/output-" + std::to_string(m_runs) + ".txt";
        const std::string errors = m_root.Path() + "/errors-" + std::to_string(m_runs) + ".txt";
        ++m_runs;
        const pid_t child = SpawnProgram(program, arguments, folder,
                                         EnvironmentWith(OwnHeadlessVariables(m_root.Path() + "/home", m_runtime)),
                                         output, errors);
        EXPECT_NE(child, -1) << program;
        ProgramRun run;
        run.code = child == -1 ? 1000 : WaitForExitCode(child, kProgramTimeoutMs);
        run.output = Read(output);
        run.errors = Read(errors);
        return run;
    }

    std::string StoragePath() const { return m_root.Path() + "/home/.config/Pradun/Talvik/"; }

    // A window's program on a loaded machine under the sanitizers takes
    // minutes; this only ends one that hangs.
    static constexpr int kProgramTimeoutMs = 600000;

    TempFolder m_root;
    const std::string m_runtime = m_root.Path() + "/runtime";
    int m_runs = 0;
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

// Started elsewhere, it reads the data set above its own folder, as the core
// does, and the files named on its command line are taken from where it
// started; a storage folder that does not exist yet is made.
TEST_F(ProgramStatusTest, TheGuiDemoStartedElsewhereFindsItsDataAboveItsFolder)
{
    const ProgramRun run =
        Run(Built("tools/talvik-guidemo"), {"--storage", "new/storage", "--shot", "shot.png"}, m_root.Path());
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

// A client its time limit kills ends run-demo with the limit's status, and
// the game.txt of an earlier run's battle is not passed off as this run's.
TEST_F(ProgramStatusTest, RunDemoEndsWithTheStatusOfAClientItsTimeLimitKilled)
{
    const std::string earlierBattle = m_root.WriteFile("home/.config/Pradun/Talvik/game.txt", "an earlier battle\n");
    std::filesystem::last_write_time(earlierBattle,
                                     std::filesystem::last_write_time(earlierBattle) - std::chrono::hours(1));
    const ProgramRun run =
        Run(Source("scripts/run-demo"), {"--build-dir", Built(""), "--seconds", "1"}, m_root.Path());
    EXPECT_EQ(run.code, 124) << run.output << run.errors;
    const std::string all = run.output + run.errors;
    EXPECT_NE(run.output.find("talvik-core exited with 124; its log is " + StoragePath() + "log.txt\n"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("game.txt"), std::string::npos) << all;
    EXPECT_EQ(all.find("an earlier battle"), std::string::npos) << all;
}

} // namespace
