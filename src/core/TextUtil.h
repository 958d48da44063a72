#pragma once

#include <cstdint>
#include <list>
#include <string>

// Text, number and time helpers. Texts are byte strings in the system's
// code page (see CodePage.h). None of these logs.

// As printf "%d" writes it.
std::string IntToString(int32_t value);
std::string UInt16ToString(uint16_t value);
std::string ByteToString(uint8_t value);
std::string Int64ToString(int64_t value);
// The text read as atof reads it (no number gives 0), as a single-precision
// value; beyond the float range it becomes an infinity of that sign.
float StringToFloat(const std::string& text);

// Leading white space, an optional sign and the digits up to the first other
// character; no digits give 0. Out-of-range values stop at the type's limit
// before StringToInt16 and StringToByte keep the low 16 or 8 bits.
int32_t StringToLong(const std::string& text);
int16_t StringToInt16(const std::string& text);
uint8_t StringToByte(const std::string& text);
// The number as data and mark-up write it: "0x" starts hexadecimal, a leading
// "0" octal; a negative number wraps, and the value keeps its low 32 bits.
uint32_t StringToUnsigned(const std::string& text);
// True for "1", "on", "yes" and "true" in any case; false for every other
// text, the empty one too.
bool StringToBool(const std::string& text);

// Only a to z change.
std::string ToUpper(const std::string& text);
// Every letter of the code page; the text ends at its first zero byte.
std::string ToLower(const std::string& text);
// Only A to Z change.
std::string ToLowerAscii(const std::string& text);
bool EndsWith(const std::string& text, const std::string& suffix);

// Replaces every occurrence of from, working from the end of the text
// towards its start.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);
// The text without control characters (0 to 31) and without the characters
// of removed.
std::string FilterChars(const std::string& text, const std::string& removed);
// Fills out with the words of text: runs of letters, digits and wordChars,
// and quoted passages (quote marks removed); other runs are dropped.
void SplitWords(const std::string& text, std::list<std::string>& out, const std::string& wordChars, char quote);

// The current time as 100-ns steps since 1 January 1601.
uint64_t GetTimeStamp(bool local);
// The calendar fields of such a time; all 0 (and false) when it is beyond
// what the calendar covers.
bool SplitFileTime(uint64_t time, uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& hour,
                   uint16_t& minute, uint16_t& second);
// "DD/MM/YYYY HH:MM:SS"; the date part only when it is not all zero, the
// time part only when it is not all zero.
std::string FormatDateTime(uint64_t time);

// The clipboard, converted to and from the code page; false or the empty
// text when it cannot be reached.
bool CopyToClipboard(const std::string& text);
std::string GetClipboardText();
