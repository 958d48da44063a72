/*
 * Converts between text and numbers, recodes and splits code-page byte strings, and turns 100-ns
 * time counts into calendar fields. StringToInt16 and StringToByte go through StringToLong, so its
 * limits apply before their bits are cut, and StringToBool compares what ToLower returns.
 * FormatDateTime relies on SplitFileTime to leave its fields zero when it refuses a time.
 */
#include "core/TextUtil.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/ClockSource.h"
#include "core/CodePage.h"
#include "platform/PlatformClipboard.h"

namespace {

// Bytes go to map as unsigned, so codes above 127 arrive as 128 to 255 and not as negative numbers
// where char is signed.
template <class Map>
std::string MapBytes(const std::string& text, Map map)
{
    std::string out = text;
    for (char& c : out) {
        c = char(map(static_cast<unsigned char>(c)));
    }
    return out;
}

const uint64_t kTicksPerSecond = 10000000ULL;
const int64_t kSecondsPerDay = 86400;
// Days from 1 January 1601 to 1 January 1970.
const int64_t kDaysTo1970 = 134774;

} // namespace

std::string IntToString(int32_t value)
{
    return std::to_string(value);
}

std::string UInt16ToString(uint16_t value)
{
    return std::to_string(value);
}

std::string ByteToString(uint8_t value)
{
    return std::to_string(value);
}

std::string Int64ToString(int64_t value)
{
    return std::to_string(value);
}

float StringToFloat(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    // Tested before the cast, since converting a double outside the float range is undefined;
    // "1e39" ends here.
    if (value > FLT_MAX) {
        return HUGE_VALF;
    }
    return value < -FLT_MAX ? -HUGE_VALF : float(value);
}

int32_t StringToLong(const std::string& text)
{
    long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long has 64 bits, strtol can return more than int32_t holds; a plain cast would wrap.
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return value < INT32_MIN ? INT32_MIN : int32_t(value);
}

int16_t StringToInt16(const std::string& text)
{
    // "40000" keeps its bits and comes out as -25536.
    return int16_t(uint16_t(uint32_t(StringToLong(text)) & 0xFFFFu));
}

uint8_t StringToByte(const std::string& text)
{
    return uint8_t(uint32_t(StringToLong(text)) & 0xFFu);
}

uint32_t StringToUnsigned(const std::string& text)
{
    // Base 0 lets the prefix choose: "10" gives 10, "010" gives 8 and "0x10" gives 16.
    return uint32_t(std::strtoul(text.c_str(), nullptr, 0));
}

bool StringToBool(const std::string& text)
{
    const std::string lower = ToLower(text);
    return lower == "1" || lower == "on" || lower == "yes" || lower == "true";
}

std::string ToUpper(const std::string& text)
{
    return MapBytes(text, [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
}

std::string ToLower(const std::string& text)
{
    return MapBytes(text.substr(0, text.find('\0')), CodePageToLower);
}

std::string ToLowerAscii(const std::string& text)
{
    return MapBytes(text, [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The size test comes first because the subtraction would wrap for a suffix longer than the
    // text.
    return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // Each search starts before the last replacement, so the loop ends even when to contains from:
    // "a" to "aa" turns "aba" into "abaa", then "aabaa".
    size_t pos = text.size();
    while (pos > 0) {
        size_t found = text.rfind(from, pos - 1);
        if (found == std::string::npos) {
            return;
        }
        text.replace(found, from.size(), to);
        pos = found;
    }
}

std::string FilterChars(const std::string& text, const std::string& removed)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Compared as unsigned, or letters above 127 would count as negative and be dropped where
        // char is signed.
        if (static_cast<unsigned char>(c) >= 32 && removed.find(c) == std::string::npos) {
            out += c;
        }
    }
    return out;
}

void SplitWords(const std::string& text, std::list<std::string>& out, const std::string& wordChars, char quote)
{
    auto isWordChar = [&](char c) {
        return CodePageIsAlphaNumeric(static_cast<unsigned char>(c)) || wordChars.find(c) != std::string::npos;
    };
    out.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        // A token is a quoted passage or a run of one class, word or non-word, and takes at least
        // one character, so the loop always advances. An unclosed quote runs to the end of the
        // text. With '"' as quote, say "hi there", ok gives three words: say, hi there, ok.
        size_t end = pos + 1;
        if (text[pos] == quote) {
            size_t closing = text.find(quote, pos + 1);
            end = closing == std::string::npos ? text.size() : closing + 1;
        } else {
            bool word = isWordChar(text[pos]);
            while (end < text.size() && text[end] != quote && isWordChar(text[end]) == word) {
                ++end;
            }
        }
        std::string token = text.substr(pos, end - pos);
        pos = end;

        size_t before = token.size();
        token.erase(std::remove(token.begin(), token.end(), quote), token.end());
        bool quoted = token.size() != before;
        // An unquoted run is all of one class, so its first character decides for the whole run;
        // an empty pair of quotes adds nothing.
        if (!token.empty() &&
            (quoted || CodePageIsAlphaNumeric(static_cast<unsigned char>(token[0])) ||
             wordChars.find(token[0]) != std::string::npos)) {
            out.push_back(token);
        }
    }
}

uint64_t GetTimeStamp(bool local)
{
    return ClockSource::Current().ReadFileTime(local);
}

bool SplitFileTime(uint64_t time, uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& hour,
                   uint16_t& minute, uint16_t& second)
{
    year = month = day = hour = minute = second = 0;
    // The largest time accepted falls in the year 30828, which still fits uint16_t.
    if (time > uint64_t(INT64_MAX)) {
        return false;
    }
    int64_t seconds = int64_t(time / kTicksPerSecond);
    int64_t secondOfDay = seconds % kSecondsPerDay;
    hour = uint16_t(secondOfDay / 3600);
    minute = uint16_t(secondOfDay / 60 % 60);
    second = uint16_t(secondOfDay % 60);

    // The civil date of a day count since 1 January 1970 (proleptic
    // Gregorian calendar, eras of 400 years starting on 1 March).
    int64_t days = seconds / kSecondsPerDay - kDaysTo1970 + 719468;
    // An era has 146097 days. Time 0 gives days 584694, so era 4 and dayOfEra 306.
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days so far, so that dividing by 365 gives a year from 0 to 399; day 306
    // gives year 0.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March on span 153 days. Day 306 gives index 10, which becomes day 1 of
    // month 1.
    int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = uint16_t(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = uint16_t(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February belong to the year that began the March before, hence the added 1: 0 +
    // 1600 + 1 is 1601.
    year = uint16_t(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return true;
}

std::string FormatDateTime(uint64_t time)
{
    uint16_t year, month, day, hour, minute, second;
    // The result can be ignored: a refused time leaves every field 0, so both parts are skipped
    // and the text is empty.
    SplitFileTime(time, year, month, day, hour, minute, second);
    char buffer[32];
    std::string out;
    if (day != 0 || month != 0 || year != 0) {
        std::snprintf(buffer, sizeof(buffer), "%02d/%02d/%04d", day, month, year);
        out = buffer;
    }
    if (hour != 0 || minute != 0 || second != 0) {
        std::snprintf(buffer, sizeof(buffer), " %02d:%02d:%02d", hour, minute, second);
        out += buffer;
    }
    return out;
}

bool CopyToClipboard(const std::string& text)
{
    return PlatformSetClipboardText(CodePageToUtf8(text));
}

std::string GetClipboardText()
{
    std::string utf8;
    return PlatformGetClipboardText(utf8) ? Utf8ToCodePage(utf8) : std::string();
}
