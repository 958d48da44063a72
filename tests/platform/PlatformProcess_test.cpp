#include "platform/PlatformProcess.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <time.h>

TEST(PlatformProcess, TheProgramPathIsTheRunningTestProgram)
{
    const std::filesystem::path path = PlatformProgramPath();
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_EQ(path.filename(), "talvik_platform_unit_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST(PlatformProcess, ArgumentsReachTheProgramAsTheyAreWithoutAShell)
{
    TempFolder folder;
    const std::string program = folder.WriteFile("record", "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$(dirname \"$0\")/arguments.txt\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::vector<std::string> arguments = {"two words", "; touch injected", "$(touch injected)", ""};

    int processId = 0;
    ASSERT_EQ(PlatformStartProcess(program, arguments, processId), 0);
    int status = 0;
    ASSERT_EQ(waitpid(processId, &status, 0), processId);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream recorded(folder.Path() + "/arguments.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(recorded, line);)
        lines.push_back(line);
    std::vector<std::string> expected = {program};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/injected"));
}

TEST(PlatformProcess, OnlyAnAbsolutePathIsStarted)
{
    int processId = 0;
    EXPECT_EQ(PlatformStartProcess("bin/true", {}, processId), EINVAL);
    EXPECT_EQ(PlatformStartProcess("", {}, processId), EINVAL);
    EXPECT_EQ(processId, 0);
}

TEST(PlatformProcess, AMissingProgramGivesTheSystemsError)
{
    TempFolder folder;
    int processId = 0;
    EXPECT_EQ(PlatformStartProcess(folder.Path() + "/talvik.exe", {}, processId), ENOENT);
}

TEST(PlatformProcess, TheProcessAgeGrowsWithTheMonotonicClock)
{
    const int64_t first = PlatformProcessAgeNanoseconds();
    ASSERT_GE(first, 0);
    timespec pause{0, 20000000};
    while (nanosleep(&pause, &pause) != 0) {
    }
    const int64_t second = PlatformProcessAgeNanoseconds();
    EXPECT_GE(second - first, 20000000) << "both count from the same start";
}
