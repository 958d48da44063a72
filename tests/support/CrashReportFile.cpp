#include "support/CrashReportFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteThroughNull()
{
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

bool MatchesHexPattern(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (pattern[i] == '#' ? !hex : c != pattern[i])
            return false;
    }
    return true;
}

std::string ReadCrashReport(const std::string& folder)
{
    std::vector<std::filesystem::path> reports;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("crash-", 0) == 0)
            reports.push_back(entry.path());
    }
    if (reports.size() != 1) {
        ADD_FAILURE() << reports.size() << " crash reports in " << folder;
        return std::string();
    }
    EXPECT_TRUE(MatchesHexPattern(reports[0].filename().string(), "crash-########.txt")) << reports[0];
    std::ifstream file(reports[0], std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
