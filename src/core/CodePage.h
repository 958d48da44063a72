#pragma once

#include <string>

// Windows-1251, the code page of every text the system keeps: case, the
// letter test and conversion to and from Unicode. Bytes below 128 are ASCII.

unsigned char CodePageToLower(unsigned char c);
unsigned char CodePageToUpper(unsigned char c);
// ASCII letters and digits, and the letters beyond ASCII (Cyrillic, µ).
bool CodePageIsAlphaNumeric(unsigned char c);

// The Unicode character of a byte. 0x98, which the code page leaves
// undefined, stands for U+0098 both ways.
char32_t CodePageToUnicode(unsigned char c);
// The byte of a Unicode character; false when the code page lacks it.
bool UnicodeToCodePage(char32_t code, unsigned char& c);

// Characters the code page lacks, and malformed input, become '?'.
std::string CodePageToUtf8(const std::string& text);
std::string Utf8ToCodePage(const std::string& utf8);
std::u16string CodePageToUtf16(const std::string& text);
std::string Utf16ToCodePage(const std::u16string& utf16);
