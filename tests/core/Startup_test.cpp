#include "core/Startup.h"

#include "core/ClockSource.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/RecordingDesktop.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(std::filesystem::symlink_status(path));
}

// Runs in a folder of its own with the home and base-directory variables
// pointing into it.
class StoragePathTest : public testing::Test {
protected:
    StoragePathTest() : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_folder.Path());
        m_environment.Set("HOME", m_folder.Path() + "/home");
        m_environment.Clear("XDG_CONFIG_HOME");
        m_environment.Clear("XDG_DATA_HOME");
    }
    ~StoragePathTest() override { std::filesystem::current_path(m_previous); }

    std::filesystem::path m_previous;
    TempFolder m_folder;
    ScopedEnvironment m_environment;
    RecordingDesktop m_desktop;
};

} // namespace

TEST_F(StoragePathTest, TheConfigurationHomeComesFirstAndIsMade)
{
    const std::string expected = m_folder.Path() + "/home/.config/Pradun/Talvik/";
    EXPECT_EQ(StoragePath(StorageSubFolder), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_FALSE(Exists(expected + "writetest.dat"));
    EXPECT_TRUE(m_desktop.boxes.empty());
}

TEST_F(StoragePathTest, TheBaseDirectoryVariablesChooseTheFolders)
{
    m_environment.Set("XDG_CONFIG_HOME", m_folder.Path() + "/config");
    EXPECT_EQ(StoragePath(StorageSubFolder), m_folder.Path() + "/config/Pradun/Talvik/");
}

TEST_F(StoragePathTest, AConfigurationHomeThatCannotHoldFilesGivesWayToTheDataHome)
{
    m_environment.Set("XDG_CONFIG_HOME", m_folder.WriteFile("config", "a file, not a folder"));
    m_environment.Set("XDG_DATA_HOME", m_folder.Path() + "/share");
    EXPECT_EQ(StoragePath(StorageSubFolder), m_folder.Path() + "/share/Pradun/Talvik/");
}

TEST_F(StoragePathTest, WithoutAPerUserFolderTheDataFolderServes)
{
    m_environment.Set("HOME", "");
    std::filesystem::create_directory(m_folder.Path() + "/data");
    EXPECT_EQ(StoragePath(StorageSubFolder), "data/");
    EXPECT_TRUE(m_desktop.boxes.empty());
}

TEST_F(StoragePathTest, WithoutAnyFolderThePlayerIsToldAndTheWorkingFolderServes)
{
    m_environment.Set("HOME", "");
    LogCapture log;
    EXPECT_EQ(StoragePath(StorageSubFolder), "");
    ASSERT_EQ(m_desktop.boxes.size(), 1u);
    EXPECT_EQ(m_desktop.boxes[0].caption, "Storage path error");
    EXPECT_EQ(m_desktop.boxes[0].text, "Unable to find suitable folder to save data");
    EXPECT_EQ(m_desktop.boxes[0].icon, MessageBoxIcon::None);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Storage path error: Unable to find suitable folder to save data"));
}

TEST(WriteTest, PassesForAWritableFolderAndLeavesNothingBehind)
{
    TempFolder folder;
    EXPECT_TRUE(WriteTest(folder.Path() + "/"));
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_FALSE(WriteTest(folder.Path() + "/missing/"));
}

TEST(RotateLogFiles, ThePreviousLogBecomesTheOldOne)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/";
    folder.WriteFile("log.txt", "last run");
    folder.WriteFile("log_old.txt", "run before");
    RotateLogFiles(path);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"log_old.txt"});
    EXPECT_EQ(Read(path + "log_old.txt"), "last run");

    // Without a log of the last run the older one goes all the same.
    RotateLogFiles(path);
    EXPECT_TRUE(folder.Names().empty());
}

namespace {

// Stands for the loader taking a pending file away while the core waits.
class VanishingClock : public ManualClock {
public:
    explicit VanishingClock(std::string path) : m_path(std::move(path)) {}
    void Sleep(uint32_t milliseconds) override
    {
        ManualClock::Sleep(milliseconds);
        std::filesystem::remove(m_path);
    }

private:
    std::string m_path;
};

class PendingUpdatesTest : public testing::Test {
protected:
    bool Apply() { return ApplyPendingUpdates(m_program.Path(), "talvik.exe", m_loaderUpdated); }

    TempFolder m_program;
    RecordingDesktop m_desktop;
    LogCapture m_log;
    bool m_loaderUpdated = true;
};

} // namespace

TEST_F(PendingUpdatesTest, NothingPendingNeedsNoWait)
{
    ManualClock clock;
    m_program.WriteFile("talvik.exe", "loader");
    EXPECT_TRUE(Apply());
    EXPECT_FALSE(m_loaderUpdated);
    EXPECT_EQ(clock.GetSlept(), 0);
    EXPECT_EQ(Read(m_program.Path() + "/talvik.exe"), "loader");
}

TEST_F(PendingUpdatesTest, TheLoaderIsReplacedAfterOneWait)
{
    ManualClock clock;
    m_program.WriteFile("talvik.exe", "old loader");
    m_program.WriteFile("talvik.exe-", "new loader");
    m_program.WriteFile("readme.txt-", "new readme");
    EXPECT_TRUE(Apply());
    EXPECT_TRUE(m_loaderUpdated);
    EXPECT_EQ(clock.GetSlept(), 500);
    EXPECT_EQ(m_program.Names(), (std::vector<std::string>{"readme.txt", "talvik.exe"}));
    EXPECT_EQ(Read(m_program.Path() + "/talvik.exe"), "new loader");
    EXPECT_EQ(Read(m_program.Path() + "/readme.txt"), "new readme");
    EXPECT_TRUE(m_log.Has(LogLevel::Warning, "Loader updated: need restart."));
    const std::string path = m_program.Path() + "/talvik.exe-";
    EXPECT_TRUE(m_log.Has(LogLevel::Hint,
                          "Renaming: " + path + " => " + m_program.Path() + "/talvik.exe, result: 0 errno:0"));
}

TEST_F(PendingUpdatesTest, FilesInSubFoldersReplaceTheirNamesakesThere)
{
    ManualClock clock;
    const std::string old = m_program.WriteFile("data/gui/screen.xml", "old");
    m_program.WriteFile("data/gui/screen.xml-", "new");
    m_program.WriteFile("data/Sound/TALVIK.EXE-", "a loader by another case");
    EXPECT_TRUE(Apply());
    EXPECT_EQ(Read(old), "new");
    EXPECT_FALSE(Exists(old + "-"));
    EXPECT_TRUE(Exists(m_program.Path() + "/data/Sound/TALVIK.EXE"));
    EXPECT_TRUE(m_loaderUpdated);
    EXPECT_EQ(clock.GetSlept(), 500);
}

TEST_F(PendingUpdatesTest, AFailedReplacementKeepsTheOldFileAndStops)
{
    const std::string pending = m_program.WriteFile("a.dat-", "new a");
    VanishingClock clock(pending);
    const std::string old = m_program.WriteFile("a.dat", "old a");
    m_program.WriteFile("talvik.exe-", "new loader");
    EXPECT_FALSE(Apply());
    EXPECT_FALSE(m_loaderUpdated);
    EXPECT_EQ(Read(old), "old a");
    EXPECT_TRUE(Exists(m_program.Path() + "/talvik.exe-"));
    EXPECT_FALSE(Exists(m_program.Path() + "/talvik.exe"));
    ASSERT_EQ(m_desktop.boxes.size(), 1u);
    EXPECT_EQ(m_desktop.boxes[0].caption, "Loader self-update error");
    EXPECT_EQ(m_desktop.boxes[0].text,
              "Cannot replace file \"" + old + "\"\nPlease try running CORE.EXE under administrator rights.");
    EXPECT_EQ(m_desktop.boxes[0].icon, MessageBoxIcon::Error);
    EXPECT_TRUE(m_log.Has(LogLevel::Hint, "Renaming: " + pending + " => " + old + ", result: -1 errno:2"));
}

TEST(CommandLine, ArgumentsAreKeptInTheCodePage)
{
    const char* const argv[] = {"/opt/talvik/talvik-core", "-A", "host", "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"};
    SetCommandLine(4, argv);
    EXPECT_EQ(GetArgumentCount(), 4);
    EXPECT_EQ(GetArgument(1), "-A");
    EXPECT_EQ(GetArgument(3), "\xEF\xE0\xF0\xEE\xEB\xFC");
    EXPECT_EQ(GetArgument(4), "");
    EXPECT_EQ(GetArgument(-1), "");
    SetCommandLine(0, nullptr);
    EXPECT_EQ(GetArgumentCount(), 0);
}

TEST(CommandLine, TheProgramFolderHoldsTheRunningProgram)
{
    const std::string folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/talvik_core_unit_tests"));
}

TEST(WaitSince, SleepsOnlyTheRestOfTheTimeAndNotAtAllOnceItHasPassed)
{
    struct Case {
        int64_t spent;
        int64_t slept;
    };
    for (const Case& c : {Case{0, 3000}, Case{1200, 1800}, Case{2999, 1}, Case{3000, 0}, Case{4500, 0}}) {
        ManualClock clock;
        const int64_t started = clock.ReadCounter();
        clock.Advance(c.spent);
        WaitSince(started, 3000);
        EXPECT_EQ(clock.GetSlept(), c.slept) << "after " << c.spent << " ms";
    }
}

TEST_F(StoragePathTest, TheDataSetIsFoundAboveTheProgramWhenNotInTheWorkingFolder)
{
    const std::string root = m_folder.Path() + "/checkout";
    m_folder.WriteFile("checkout/data/language/english.xml", "<hierarchy/>");
    m_folder.WriteFile("checkout/build/src/talvik-core", "");
    m_folder.WriteFile("elsewhere/bin/talvik-core", "");
    struct Case {
        const char* workingFolder; // below the test's folder
        std::string programFolder;
        std::string expected;
    };
    const Case cases[] = {
        {"", root + "/build/src", root},
        {"", root, root},
        {"", m_folder.Path() + "/elsewhere/bin", ""},
        {"checkout", root + "/build/src", ""}, // the working folder has it
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::filesystem::current_path(m_folder.Path() + "/" + c.workingFolder);
        EXPECT_EQ(FindDataRootAbove(c.programFolder), c.expected) << c.workingFolder << " " << c.programFolder;
    }
}
