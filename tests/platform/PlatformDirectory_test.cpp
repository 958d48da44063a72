#include "platform/PlatformDirectory.h"

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PlatformDirectoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.WriteFile("b.txt", "hello");
        m_folder.WriteFile("a.xml", "<x/>");
        m_folder.WriteFile("s/c.xml", "");
        m_folder.WriteFile("B.xml", "");
        ASSERT_EQ(symlink("s", (m_folder.Path() + "/link").c_str()), 0);
    }

    TempFolder m_folder;
};

TEST_F(PlatformDirectoryTest, ListsEntriesSortedWithoutDots)
{
    std::vector<PlatformDirectoryEntry> entries;
    int error = 0;
    ASSERT_TRUE(PlatformListDirectory(m_folder.Path(), entries, error));
    struct Expected { const char* name; PlatformEntryType type; };
    const Expected expected[] = {
        {"B.xml", PlatformEntryType::File},
        {"a.xml", PlatformEntryType::File},
        {"b.txt", PlatformEntryType::File},
        {"link", PlatformEntryType::SymbolicLink},
        {"s", PlatformEntryType::Folder},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name) << i;
        EXPECT_EQ(entries[i].type, expected[i].type) << entries[i].name;
    }
    EXPECT_EQ(entries[2].size, 5u);
}

TEST_F(PlatformDirectoryTest, ReportsModificationTimesAsFileTimes)
{
    // 2008-03-05 14:07:09.5 UTC.
    const timespec times[2] = {{1204726029, 500000000}, {1204726029, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, (m_folder.Path() + "/b.txt").c_str(), times, 0), 0);
    std::vector<PlatformDirectoryEntry> entries;
    int error = 0;
    ASSERT_TRUE(PlatformListDirectory(m_folder.Path(), entries, error));
    ASSERT_EQ(entries[2].name, "b.txt");
    EXPECT_EQ(entries[2].modifiedTime, 128491996295000000);
}

TEST_F(PlatformDirectoryTest, EmptyFolderHasNoEntries)
{
    std::vector<PlatformDirectoryEntry> entries(1);
    int error = 0;
    ASSERT_EQ(mkdir((m_folder.Path() + "/empty").c_str(), 0700), 0);
    ASSERT_TRUE(PlatformListDirectory(m_folder.Path() + "/empty", entries, error));
    EXPECT_TRUE(entries.empty());
}

TEST_F(PlatformDirectoryTest, FailuresCarryTheSystemError)
{
    std::vector<PlatformDirectoryEntry> entries;
    int error = 0;
    EXPECT_FALSE(PlatformListDirectory(m_folder.Path() + "/missing", entries, error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(PlatformListDirectory(m_folder.Path() + "/a.xml", entries, error));
    EXPECT_EQ(error, ENOTDIR);
}

TEST_F(PlatformDirectoryTest, PathTypeFollowsLinks)
{
    struct Case { const char* path; PlatformEntryType type; };
    const Case cases[] = {
        {"", PlatformEntryType::Folder},
        {"/a.xml", PlatformEntryType::File},
        {"/s", PlatformEntryType::Folder},
        {"/link", PlatformEntryType::Folder},
    };
    for (const Case& c : cases) {
        PlatformEntryType type = PlatformEntryType::Other;
        int error = 0;
        ASSERT_TRUE(PlatformGetPathType(m_folder.Path() + c.path, type, error)) << c.path;
        EXPECT_EQ(type, c.type) << c.path;
    }
    PlatformEntryType type = PlatformEntryType::Other;
    int error = 0;
    EXPECT_FALSE(PlatformGetPathType(m_folder.Path() + "/missing", type, error));
    EXPECT_EQ(error, ENOENT);
}

} // namespace

TEST(PlatformUserDataFolders, FollowTheBaseDirectoryVariablesElseTheHomeFolder)
{
    struct Case {
        const char* configHome;
        const char* dataHome;
        const char* home;
        std::vector<std::string> folders;
    } cases[] = {
        {"/c", "/d", "/h", {"/c", "/d"}},
        {nullptr, nullptr, "/h", {"/h/.config", "/h/.local/share"}},
        {"relative", "", "/h", {"/h/.config", "/h/.local/share"}},
        {nullptr, "/d", nullptr, {"/d"}},
        {nullptr, nullptr, "", {}},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        const std::pair<const char*, const char*> variables[] = {
            {"XDG_CONFIG_HOME", c.configHome}, {"XDG_DATA_HOME", c.dataHome}, {"HOME", c.home}};
        for (const auto& variable : variables) {
            if (variable.second != nullptr)
                environment.Set(variable.first, variable.second);
            else
                environment.Clear(variable.first);
        }
        EXPECT_EQ(PlatformUserDataFolders(), c.folders) << c.configHome << " " << c.dataHome << " " << c.home;
    }
}

TEST(PlatformCreateFolder, MakesAPrivateFolderAndAcceptsOneThatExists)
{
    TempFolder temp;
    const std::string path = temp.Path() + "/new";
    int error = 0;
    ASSERT_TRUE(PlatformCreateFolder(path, error));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(PlatformCreateFolder(path, error));

    const std::string file = temp.WriteFile("file", "x");
    EXPECT_FALSE(PlatformCreateFolder(file, error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_FALSE(PlatformCreateFolder(file + "/below", error));
    EXPECT_EQ(error, ENOTDIR);
}
