#include "core/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/LogLevel.h"
#include "core/LogTarget.h"

namespace {

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(SystemInfo, DescribesTheSystemInFiveLines)
{
    const std::vector<std::string> lines = SystemInfo::Instance()->GetDescriptionLines();
    const char* labels[] = {"OS: ", "Computer: ", "Language: ", "Processor: ", "Memory status: "};
    ASSERT_EQ(lines.size(), std::size(labels));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(StartsWith(lines[i], labels[i])) << lines[i];
    EXPECT_TRUE(StartsWith(lines[0], "OS: Linux ")) << lines[0];
}

TEST(SystemInfo, FormatsMemoryInMegabytes)
{
    const std::string text = SystemInfo::Instance()->GetMemoryStatusText();
    double total = 0, available = 0, virtualTotal = 0, virtualAvailable = 0;
    char tail = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "physical %lf mb (available %lf mb), virtual %lf mb (available %lf mb%c",
                          &total, &available, &virtualTotal, &virtualAvailable, &tail),
              5)
        << text;
    EXPECT_EQ(tail, ')');
    EXPECT_GT(total, 16.0);
    EXPECT_LE(available, total);
    EXPECT_GE(virtualTotal, total);
}

TEST(SystemInfo, NamesTheProcessorWithItsClock)
{
    const std::string text = SystemInfo::Instance()->GetProcessorText();
#if defined(__x86_64__) || defined(__i386__)
    ASSERT_FALSE(text.empty());
#endif
    if (!text.empty()) {
        EXPECT_NE(text.find(", ~"), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - 4), " Mhz") << text;
    }
}

TEST(SystemInfo, CountsAsAModernSystem)
{
    EXPECT_TRUE(SystemInfo::Instance()->IsVistaOrLater());
}

TEST(SystemInfo, ReportWritesTheLinesAsBanners)
{
    struct Recorder : LogTarget {
        void Write(int32_t level, int32_t indent, const std::string& name, const std::string&,
                   const std::string&) override
        {
            lines.push_back({level, indent, name});
        }
        struct Line { int32_t level; int32_t indent; std::string name; };
        std::vector<Line> lines;
    };
    Recorder recorder;
    SystemInfoReport(recorder);
    const std::vector<std::string> expected = SystemInfo::Instance()->GetDescriptionLines();
    ASSERT_EQ(recorder.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorder.lines[i].level, kBannerLevel);
        EXPECT_EQ(recorder.lines[i].indent, 0);
        // The free memory moves between two readings; the rest does not.
        const size_t compared = i + 1 < expected.size() ? std::string::npos : expected[i].find(':');
        EXPECT_EQ(recorder.lines[i].name.substr(0, compared), expected[i].substr(0, compared));
    }
}

} // namespace
