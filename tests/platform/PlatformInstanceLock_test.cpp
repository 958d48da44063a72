#include "platform/PlatformInstanceLock.h"

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kName[] = "TalvikCore";

class PlatformInstanceLockTest : public testing::Test {
protected:
    PlatformInstanceLockTest() { m_environment.Set("XDG_RUNTIME_DIR", m_runtime.Path()); }

    std::string LockFile() const { return m_runtime.Path() + "/" + kName; }

    std::string Contents() const
    {
        std::ifstream file(LockFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    TempFolder m_runtime;
    ScopedEnvironment m_environment;
    std::string m_error;
};

} // namespace

TEST_F(PlatformInstanceLockTest, TheHolderIsToldOfASecondStartOnce)
{
    PlatformInstanceLock first;
    ASSERT_EQ(first.Acquire(kName, m_error), PlatformInstanceLock::Result::Acquired) << m_error;
    EXPECT_TRUE(first.IsAcquired());
    EXPECT_TRUE(PlatformInstanceLock::IsHeld(kName));
    EXPECT_FALSE(first.TakeRestoreRequest());

    PlatformInstanceLock second;
    EXPECT_EQ(second.Acquire(kName, m_error), PlatformInstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(second.IsAcquired());
    EXPECT_TRUE(first.TakeRestoreRequest());
    EXPECT_FALSE(first.TakeRestoreRequest());
}

TEST_F(PlatformInstanceLockTest, TheFileHas32BytesForTheOwnerAlone)
{
    PlatformInstanceLock lock;
    ASSERT_EQ(lock.Acquire(kName, m_error), PlatformInstanceLock::Result::Acquired) << m_error;
    struct stat info {};
    ASSERT_EQ(stat(LockFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Contents(), std::string(32, '\0'));
}

TEST_F(PlatformInstanceLockTest, AReleasedLockCanBeTakenAgainWithoutItsOldRequest)
{
    {
        PlatformInstanceLock first;
        ASSERT_EQ(first.Acquire(kName, m_error), PlatformInstanceLock::Result::Acquired) << m_error;
        PlatformInstanceLock second;
        ASSERT_EQ(second.Acquire(kName, m_error), PlatformInstanceLock::Result::HeldElsewhere);
    }
    EXPECT_FALSE(PlatformInstanceLock::IsHeld(kName));
    PlatformInstanceLock next;
    ASSERT_EQ(next.Acquire(kName, m_error), PlatformInstanceLock::Result::Acquired) << m_error;
    EXPECT_FALSE(next.TakeRestoreRequest());
}

TEST_F(PlatformInstanceLockTest, AskingWhetherALockIsHeldMakesNoFile)
{
    EXPECT_FALSE(PlatformInstanceLock::IsHeld("LauncherCorsoli"));
    EXPECT_FALSE(std::filesystem::exists(m_runtime.Path() + "/LauncherCorsoli"));
}

TEST_F(PlatformInstanceLockTest, ALinkInPlaceOfTheFileIsNotFollowed)
{
    const std::string target = m_runtime.WriteFile("elsewhere.txt", "keep");
    ASSERT_EQ(symlink(target.c_str(), LockFile().c_str()), 0);
    PlatformInstanceLock lock;
    EXPECT_EQ(lock.Acquire(kName, m_error), PlatformInstanceLock::Result::Failed);
    EXPECT_NE(m_error.find(LockFile()), std::string::npos) << m_error;
    std::ifstream file(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), "keep");
}

TEST_F(PlatformInstanceLockTest, WithoutARuntimeFolderTheFileIsTheUsersInTheTemporaryFolder)
{
    TempFolder temporary;
    m_environment.Clear("XDG_RUNTIME_DIR");
    m_environment.Set("TMPDIR", temporary.Path());
    const std::string expected = temporary.Path() + "/" + kName + "-" + std::to_string(geteuid());
    EXPECT_EQ(PlatformInstanceLock::PathOf(kName), expected);
    PlatformInstanceLock lock;
    ASSERT_EQ(lock.Acquire(kName, m_error), PlatformInstanceLock::Result::Acquired) << m_error;
    EXPECT_TRUE(std::filesystem::exists(expected));
}

TEST_F(PlatformInstanceLockTest, APipeInPlaceOfTheFileNeitherBlocksNorCounts)
{
    // Another user can plant one in a shared temporary folder; opening it
    // to read would wait for a writer for ever.
    ASSERT_EQ(mkfifo(LockFile().c_str(), 0600), 0);
    EXPECT_FALSE(PlatformInstanceLock::IsHeld(kName));
    PlatformInstanceLock lock;
    EXPECT_EQ(lock.Acquire(kName, m_error), PlatformInstanceLock::Result::Failed);
    EXPECT_NE(m_error.find("not a file of this user"), std::string::npos) << m_error;
}
