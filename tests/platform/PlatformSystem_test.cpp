/*
 * Checks the system queries on Linux without knowing the machine: texts are tested for their form,
 * and numbers for loose bounds and for their order among themselves. Where a test needs a known
 * cause it makes one, by setting the locale variables for a moment or by writing to fresh memory
 * between two readings of a counter.
 */
#include "platform/PlatformSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnv
{
public:
    // The old value is copied into a string because setenv may invalidate the pointer getenv gave.
    // The name is kept as a bare pointer, so it must outlive the object.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    // Holds nothing if the variable was not set, in which case the destructor removes it again
    // instead of leaving it set to an empty text.
    std::optional<std::string> m_old;
};

TEST(PlatformSystem, DescribesTheKernel)
{
    const std::string os = PlatformOsDescription();
    EXPECT_EQ(os.rfind("Linux ", 0), 0u) << os;
    EXPECT_NE(os.find(" ("), std::string::npos) << os;
    EXPECT_FALSE(PlatformComputerName().empty());
}

TEST(PlatformSystem, LanguageFollowsTheLocalePrecedence)
{
    struct Case { const char* all; const char* messages; const char* lang; const char* expected; };
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.CP1251", "de_DE.UTF-8"},
        {nullptr, "fr_FR.UTF-8", "ru_RU.CP1251", "fr_FR.UTF-8"},
        {"", "", "ru_RU.CP1251", "ru_RU.CP1251"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // The three objects die at the end of each turn, so every case starts from the environment
        // the process had.
        ScopedEnv all("LC_ALL", c.all);
        ScopedEnv messages("LC_MESSAGES", c.messages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(PlatformSystemLanguage(), c.expected);
    }
}

TEST(PlatformSystem, ReadsTheMemoryStatus)
{
    PlatformMemoryInfo info;
    ASSERT_TRUE(PlatformGetMemoryInfo(info));
    EXPECT_GT(info.totalPhysical, 16u * 1024 * 1024);
    EXPECT_LE(info.availablePhysical, info.totalPhysical);
    EXPECT_GE(info.totalVirtual, info.totalPhysical);
    EXPECT_LE(info.availableVirtual, info.totalVirtual);
}

namespace {
// A fresh block of size bytes written page by page, so that all of it is resident.
std::vector<char> TouchedBlock(size_t size)
{
    std::vector<char> block(size);
    for (size_t at = 0; at < size; at += 4096)
        block[at] = char(at);
    return block;
}
} // namespace

TEST(PlatformSystem, PeakResidentMemoryCoversWhatTheProcessHasTouched)
{
    const uint64_t before = PlatformPeakResidentKilobytes();
    EXPECT_GT(before, 0u);
    const size_t size = size_t(64) << 20;
    const std::vector<char> block = TouchedBlock(size);
    const uint64_t after = PlatformPeakResidentKilobytes();
    // The block alone is 65536 kilobytes, all resident at once, so the peak can't be lower. Naming
    // one of its bytes in the message keeps the block in use after the reading.
    EXPECT_GE(after, size / 1024) << "the block's bytes: " << int(block[4096]);
    EXPECT_GE(after, before);
}

TEST(PlatformSystem, MinorPageFaultsCountMemoryTouchedForTheFirstTime)
{
    const uint64_t before = PlatformMinorPageFaults();
    EXPECT_GT(before, 0u);
    // Fresh pages fault when first written, whatever their size.
    const std::vector<char> block = TouchedBlock(size_t(16) << 20);
    EXPECT_GT(PlatformMinorPageFaults(), before) << "the block's bytes: " << int(block[4096]);
}

TEST(PlatformSystem, ReadsTheFirstProcessor)
{
    const PlatformProcessorInfo info = PlatformGetProcessorInfo();
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_FALSE(info.vendor.empty());
    EXPECT_FALSE(info.model.empty());
#endif
    // A line break or colon left in the text would point to a "name : value" line cut in the wrong
    // place.
    EXPECT_EQ(info.vendor.find('\n'), std::string::npos);
    EXPECT_EQ(info.model.find(':'), std::string::npos) << info.model;
}

} // namespace
