/*
 * Checks FormatText, a printf-like formatter, with a table of calls, expected texts and whether a
 * warning has to be logged. A conversion it cannot carry out stays in the output as it was written
 * and is logged, and formatting goes on behind it. Each row holds its call as a function, so that
 * the call runs in the loop, while the LogCapture of that row is listening.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/FormatText.h"
#include "core/LogLevel.h"
#include "support/LogCapture.h"

namespace {

struct FormatCase {
    const char* name;
    std::function<std::string()> format;
    std::string expected;
    bool warns;
};

// Longer than 1000 characters, so a result cut at that length would be noticed.
const std::string LongName(1200, 'x');

// A refused conversion may still use up its argument: "%s, %d" with 5 and 6 gives "%s, 6". An
// unknown one does not: "%y %d" with 3 gives "%y 3".
TEST(FormatText, Cases)
{
    // Some results rest on arithmetic. 4294967297 is 2^32 + 1, so %d keeps the low 32 bits and
    // prints 1; likewise 65537 is 2^16 + 1 for %hd and 257 is 2^8 + 1 for %hhu. 2.25 lies exactly
    // between 2.2 and 2.3 and goes to the even digit.
    const FormatCase cases[] = {
        {"plain text", [] { return FormatText("no conversions"); }, "no conversions", false},
        {"percent sign", [] { return FormatText("100%% sure, %d%%", 5); }, "100% sure, 5%", false},
        {"flags and width", [] { return FormatText("[%-5d|%05d|%+d|% d]", 42, 42, 42, 42); },
         "[42   |00042|+42| 42]", false},
        {"precision", [] { return FormatText("%.1f %8.3f %.0f", 2.25, 3.14159, 99.5); }, "2.2    3.142 100", false},
        {"float from float", [] { return FormatText("%g", 0.5f); }, "0.5", false},
        {"integer to a float conversion", [] { return FormatText("%.2f", 3); }, "3.00", false},
        {"hex, octal, char", [] { return FormatText("%x %X %#o %c", 255, 255u, 8, 'A'); }, "ff FF 010 A", false},
        {"char width", [] { return FormatText("[%3c|%-2c|%.0c]", 'a', 'b', 'c'); }, "[  a|b |c]", false},
        {"64-bit values", [] { return FormatText("%lld %I64d %llu", INT64_C(-9000000000), INT64_C(123456789012),
                                                UINT64_MAX); },
         "-9000000000 123456789012 18446744073709551615", false},
        {"int without modifier is 32 bits", [] { return FormatText("%d %u", INT64_C(4294967297), -1); },
         "1 4294967295", false},
        {"short and char modifiers", [] { return FormatText("%hd %hhu", 65537, 257); }, "1 1", false},
        {"star width and precision", [] { return FormatText("[%*d|%-*s|%.*s]", 4, 7, 3, "a", 2, "abc"); },
         "[   7|a  |ab]", false},
        {"text precision and width", [] { return FormatText("[%6.2s]", std::string("hello")); }, "[    he]", false},
        {"null text", [] { return FormatText("[%s]", static_cast<const char*>(nullptr)); }, "[]", false},
        {"more than 1000 characters", [] { return FormatText("<%s> %d", LongName, 1); },
         "<" + LongName + "> 1", false},
        {"width beyond 1000", [] { return FormatText("%1500d", 1); }, std::string(1499, ' ') + "1", false},
        {"missing argument", [] { return FormatText("%d and %s", 1); }, "1 and %s", true},
        {"no arguments at all", [] { return FormatText("%5.2f left"); }, "%5.2f left", true},
        {"text given a number", [] { return FormatText("%s, %d", 5, 6); }, "%s, 6", true},
        {"number given a text", [] { return FormatText("%d", "five"); }, "%d", true},
        {"float given a text", [] { return FormatText("%.1f!", std::string("x")); }, "%.1f!", true},
        {"%n is never executed", [] { return FormatText("ab%nc", 1); }, "ab%nc", true},
        {"%p is refused", [] { return FormatText("%p", 1); }, "%p", true},
        {"unknown conversion", [] { return FormatText("%y %d", 3); }, "%y 3", true},
        {"incomplete at the end", [] { return FormatText("50%", 1); }, "50%", true},
        {"width out of range", [] { return FormatText("%99999d", 1); }, "%99999d", true},
        {"star without argument", [] { return FormatText("%*d"); }, "%*d", true},
    };
    for (const FormatCase& c : cases) {
        // A new capture for each row keeps the warnings of one row from counting for the next.
        LogCapture log;
        EXPECT_EQ(c.format(), c.expected) << c.name;
        size_t warnings = 0;
        for (const LogCapture::Line& line : log.Lines()) {
            warnings += line.level == LogLevel::Warning.GetValue() ? 1 : 0;
        }
        // Compares both ways, so an unexpected warning fails as well as a missing one; how many
        // there are is left open.
        EXPECT_EQ(warnings > 0, c.warns) << c.name;
    }
}

TEST(FormatText, TheWarningNamesTheConversionAndTheFormat)
{
    LogCapture log;
    FormatText("Hits: %s", 3);
    // The message quotes the single conversion as well as the whole format, because a format can
    // hold several.
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Format text: argument of another type for \"%s\" in \"Hits: %s\""));
}

} // namespace
