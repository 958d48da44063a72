#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <list>
#include <string>
#include <utility>

#include "core/TextUtil.h"
#include "support/ManualClock.h"

namespace {

using Words = std::list<std::string>;

// 5 March 2008 at midnight, as 100-ns steps since 1601.
const uint64_t kMarch5 = 128491488000000000ULL;
const uint64_t kSecond = 10000000ULL;

TEST(Numbers, ToText)
{
    EXPECT_EQ(UInt16ToString(65535), "65535");
    EXPECT_EQ(UInt16ToString(0), "0");
    EXPECT_EQ(ByteToString(255), "255");
    EXPECT_EQ(Int64ToString(-1), "-1");
    EXPECT_EQ(Int64ToString(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(IntToString(INT32_MIN), "-2147483648");
    // A colour passes as its signed value.
    EXPECT_EQ(IntToString(int32_t(0xFF777777u)), "-8947849");
}

TEST(Numbers, FromText)
{
    const struct {
        const char* text;
        int32_t value;
        int16_t low;
        uint8_t byte;
    } cases[] = {
        {" 42abc", 42, 42, 42},  {"abc", 0, 0, 0},       {"70000", 70000, 4464, 112}, {"-7", -7, -7, 249},
        {"\t+15", 15, 15, 15},   {"", 0, 0, 0},          {"- 5", 0, 0, 0},            {"32768", 32768, -32768, 0},
        {"258", 258, 258, 2},    {"99999999999", INT32_MAX, -1, 255}, {"-99999999999", INT32_MIN, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToLong(c.text), c.value) << c.text;
        EXPECT_EQ(StringToInt16(c.text), c.low) << c.text;
        EXPECT_EQ(StringToByte(c.text), c.byte) << c.text;
    }
}

TEST(Numbers, UnsignedTakesItsBaseFromItsPrefix)
{
    const std::pair<const char*, uint32_t> cases[] = {
        {"0xFF00AA55", 0xFF00AA55u}, {"0X10", 16u}, {"010", 8u}, {"255", 255u},
        {"-1", 0xFFFFFFFFu},         {"", 0u},      {"red", 0u}, {"12px", 12u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToUnsigned(c.first), c.second) << c.first;
    }
}

TEST(Numbers, BoolFromText)
{
    for (const char* text : {"1", "on", "Yes", "TRUE"}) {
        EXPECT_TRUE(StringToBool(text)) << text;
    }
    for (const char* text : {"", "0", "2", "no", " true", "truth", "off"}) {
        EXPECT_FALSE(StringToBool(text)) << text;
    }
}

TEST(Case, UpperIsAsciiOnlyLowerCoversTheCodePage)
{
    // "Привет, Mir" in the code page.
    const std::string mixed = "\xCF\xF0\xE8\xE2\xE5\xF2, Mir \xA8\xB8";
    EXPECT_EQ(ToUpper(mixed), "\xCF\xF0\xE8\xE2\xE5\xF2, MIR \xA8\xB8");
    EXPECT_EQ(ToLower(mixed), "\xEF\xF0\xE8\xE2\xE5\xF2, mir \xB8\xB8");
    EXPECT_EQ(ToLowerAscii(mixed), "\xCF\xF0\xE8\xE2\xE5\xF2, mir \xA8\xB8");
    EXPECT_EQ(ToLower(std::string("AB\0CD", 5)), "ab");
}

TEST(EndsWith, Cases)
{
    EXPECT_TRUE(EndsWith("stuff.xml", ".xml"));
    EXPECT_FALSE(EndsWith("stuff.xml", ".XML"));
    EXPECT_TRUE(EndsWith("stuff.xml", ""));
    EXPECT_FALSE(EndsWith("xml", "a.xml"));
    EXPECT_TRUE(EndsWith("", ""));
}

TEST(ReplaceAll, WorksFromTheEnd)
{
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {
        {"a&b&c", "&", "&amp;", "a&amp;b&amp;c"},
        {"&start", "&", "&amp;", "&amp;start"},
        {"a&amp;b", "&amp;", "&", "a&b"},
        {"", "&", "x", ""},
        {"aaa", "aa", "b", "ab"},
        {"none", "&", "x", "none"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(FilterChars, DropsControlsAndTheGivenCharacters)
{
    EXPECT_EQ(FilterChars("a\tb\nc\x7F\xE9", ""), "abc\x7F\xE9");
    EXPECT_EQ(FilterChars("<b>bold</b>", "<>"), "bbold/b");
    EXPECT_EQ(FilterChars(std::string("x\0y", 3), ""), "xy");
}

TEST(SplitWords, Cases)
{
    const struct {
        const char* text;
        const char* wordChars;
        char quote;
        Words words;
    } cases[] = {
        {"Hello, world!!", "", 0, {"Hello", "world"}},
        {"\xCF\xF0\xE8\xE2\xE5\xF2 mir42", "", 0, {"\xCF\xF0\xE8\xE2\xE5\xF2", "mir42"}},
        {"tell \"big boss\" now", "", '"', {"tell", "big boss", "now"}},
        {"a \"open end", "", '"', {"a", "open end"}},
        {"\"\" x", "", '"', {"x"}},
        {"ab\"cd\"", "", '"', {"ab", "cd"}},
        {"user_name-1 +", "_", 0, {"user_name", "1"}},
        {"_x", "_", 0, {"_x"}},
        {"", "", 0, {}},
        {"!!! ???", "", 0, {}},
    };
    for (const auto& c : cases) {
        Words out = {"stale"};
        SplitWords(c.text, out, c.wordChars, c.quote);
        EXPECT_EQ(out, c.words) << c.text;
    }
}

TEST(Time, SplitAndFormat)
{
    const struct {
        uint64_t time;
        const char* text;
    } cases[] = {
        {kMarch5 + (14 * 3600 + 7 * 60 + 9) * kSecond, "05/03/2008 14:07:09"},
        {kMarch5, "05/03/2008"},
        {0, "01/01/1601"},
        {kMarch5 - kSecond, "04/03/2008 23:59:59"},
        {(365ULL * 399 + 96 + 59) * 86400 * kSecond, "29/02/2000"},
        {(365ULL * 399 + 96 + 60) * 86400 * kSecond, "01/03/2000"},
        {0x8000000000000000ULL, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDateTime(c.time), c.text) << c.time;
    }
    uint16_t year, month, day, hour, minute, second;
    EXPECT_TRUE(SplitFileTime(kMarch5 + 61 * kSecond, year, month, day, hour, minute, second));
    EXPECT_EQ(year, 2008);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 5);
    EXPECT_EQ(minute, 1);
    EXPECT_EQ(second, 1);
}

TEST(Time, StampsComeFromTheClock)
{
    ManualClock clock(kMarch5);
    EXPECT_EQ(GetTimeStamp(true), kMarch5);
    clock.Advance(1500);
    EXPECT_EQ(GetTimeStamp(false), kMarch5 + 15000000ULL);
}

TEST(Time, PlatformStampIsNearTheSystemClock)
{
    // Seconds since 1970 from the standard library against our stamp.
    uint64_t universal = GetTimeStamp(false);
    uint64_t seconds1970 = universal / kSecond - 11644473600ULL;
    int64_t difference = int64_t(seconds1970) - int64_t(std::time(nullptr));
    EXPECT_LE(std::abs(difference), 2);
}

TEST(Clipboard, FailsQuietlyWithoutVideo)
{
    EXPECT_FALSE(CopyToClipboard("text"));
    EXPECT_EQ(GetClipboardText(), "");
}

} // namespace
