/*
 * Helpers for crash tests: one causes a real fault, the others find and read the files that the
 * crash handler left in a folder. Both readers demand exactly one file of their kind and check its
 * name against a pattern. On a mismatch they record a test failure and carry on.
 */
#include "support/CrashReportFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteThroughNull()
{
    // The pointer itself is volatile, so the compiler must read it and cannot treat the write as a
    // known null access and drop it.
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
        // A '#' needs a digit or A to F, so "0A" matches "##" but "0a" does not; other characters
        // must be equal.
        if (pattern[i] == '#' ? !hex : c != pattern[i])
            return false;
    }
    return true;
}

namespace {

// The bytes of the one crash file with the extension in folder.
std::string ReadOneCrashFile(const std::string& folder, const std::string& extension)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("crash-", 0) == 0 && entry.path().extension() == extension)
            found.push_back(entry.path());
    }
    if (found.size() != 1) {
        ADD_FAILURE() << found.size() << " crash files ending in " << extension << " in " << folder;
        return std::string();
    }
    EXPECT_TRUE(MatchesHexPattern(found[0].filename().string(), "crash-########" + extension)) << found[0];
    std::ifstream file(found[0], std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

std::string ReadCrashReport(const std::string& folder)
{
    return ReadOneCrashFile(folder, ".txt");
}

std::string ReadCrashDump(const std::string& folder)
{
    // Names without extension. Exactly two equal ones are expected, so a leftover from an earlier
    // crash fails the check.
    std::vector<std::string> bases;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("crash-", 0) == 0)
            bases.push_back(entry.path().stem().string());
    }
    // The report and the dump share their name.
    EXPECT_TRUE(bases.size() == 2 && bases[0] == bases[1]) << bases.size() << " crash files in " << folder;
    return ReadOneCrashFile(folder, ".dmp");
}
