/*
 * Checks that warnings go out at once while no tally is open and are gathered into one line a kind
 * while one is. The first argument of Warn is the kind, the second the subject. A LogCapture made
 * before the warnings collects the lines, and Warnings counts those of warning level, so a surplus
 * line fails a test just as a missing one does. Nested scopes open and close the tallies, since a
 * tally reports when it is destroyed.
 */
#include "core/WarningTally.h"

#include <gtest/gtest.h>

#include <string>

#include "support/LogCapture.h"

namespace {

size_t Warnings(const LogCapture& log)
{
    size_t count = 0;
    for (const LogCapture::Line& line : log.Lines())
        count += line.level == LogLevel::Warning.GetValue() ? 1 : 0;
    return count;
}

} // namespace

TEST(WarningTally, WithoutATallyEachWarningIsLoggedAtOnce)
{
    LogCapture log;
    WarningTally::Warn("Invalid Icon ID:", "clan7");
    WarningTally::Warn("Invalid Icon ID:", "clan8");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid Icon ID:clan7"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid Icon ID:clan8"));
    EXPECT_EQ(Warnings(log), 2u);
}

// Thousands of warnings of a kind inside a tally give one line each kind,
// with the first subject and how many more there were, once the outermost
// tally closes.
TEST(WarningTally, ATallyGivesOneLineAKindWithTheCount)
{
    // With 32767 icons the line names the first, clan0, and 32767 - 1 = 32766 more. A single
    // warning of a kind gets no count.
    const struct {
        const char* name;
        int32_t icons;
        int32_t stuff;
        std::vector<std::string> lines;
    } cases[] = {
        {"none", 0, 0, {}},
        {"one of a kind", 1, 0, {"Invalid Icon ID:clan0"}},
        {"two kinds", 32767, 2, {"Invalid Icon ID:clan0 and 32766 more", "Stuff not found. id: 0 and 1 more"}},
    };
    for (const auto& c : cases) {
        LogCapture log;
        {
            // The scopes set the order: inner closes first and may log nothing, and outer has to
            // be closed before the lines are counted.
            WarningTally outer;
            {
                WarningTally inner;
                for (int32_t i = 0; i < c.icons; ++i)
                    WarningTally::Warn("Invalid Icon ID:", "clan" + std::to_string(i));
            }
            EXPECT_EQ(Warnings(log), 0u) << c.name << ": the inner tally hands on to the outer";
            for (int32_t i = 0; i < c.stuff; ++i)
                WarningTally::Warn("Stuff not found. id: ", std::to_string(i));
        }
        EXPECT_EQ(Warnings(log), c.lines.size()) << c.name;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.Has(LogLevel::Warning, line)) << c.name << ": " << line;
    }
    LogCapture after;
    WarningTally::Warn("Invalid Icon ID:", "late");
    EXPECT_TRUE(after.Has(LogLevel::Warning, "Invalid Icon ID:late")) << "no tally is left open";
}

TEST(WarningTally, ALongSubjectIsCut)
{
    struct Case {
        size_t length;
        std::string expected;
    };
    // A subject of 64 bytes is still kept whole. From 65 on the first 64 bytes stay, followed by
    // the full length.
    const Case cases[] = {
        {64, "Invalid Icon ID:" + std::string(64, '#')},
        {65, "Invalid Icon ID:" + std::string(64, '#') + "... (65 bytes)"},
        {8192, "Invalid Icon ID:" + std::string(64, '#') + "... (8192 bytes)"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        WarningTally::Warn("Invalid Icon ID:", std::string(c.length, '#'));
        EXPECT_TRUE(log.Has(LogLevel::Warning, c.expected)) << c.length;
        EXPECT_EQ(Warnings(log), 1u);
    }
}
