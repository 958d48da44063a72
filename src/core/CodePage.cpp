/*
 * Converts text between Windows-1251 and Unicode and answers case and letter questions about
 * single bytes. Two functions map one byte or one character, and the rest is built on them: the
 * string conversions call them in a loop, and the case and letter tables are computed from them
 * once, on first use, for all 256 bytes. Every byte has a Unicode character, but not the other way
 * round, so only the conversions into the code page can produce '?'.
 */
#include "core/CodePage.h"

#include <array>

namespace {

const char kDefaultChar = '?';

// Unicode of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
const char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

bool IsCyrillic(char32_t code)
{
    return code >= 0x0400 && code <= 0x04FF;
}

// Case of the letters the code page holds: ASCII, the Cyrillic block's
// first 64 characters and the Ukrainian ghe.
char32_t UnicodeToLower(char32_t code)
{
    // Both ranges keep their small letters 0x20 further on: U+0410 becomes U+0430, which is byte
    // 0xC0 becoming 0xE0.
    if ((code >= 'A' && code <= 'Z') || (code >= 0x0410 && code <= 0x042F)) {
        return code + 0x20;
    }
    // These letters lie 0x50 before their small forms: U+0401 (byte 0xA8) becomes U+0451 (byte
    // 0xB8).
    if (code >= 0x0400 && code <= 0x040F) {
        return code + 0x50;
    }
    // The two ghe letters are neighbours, so neither offset fits them.
    return code == 0x0490 ? 0x0491 : code;
}

char32_t UnicodeToUpper(char32_t code)
{
    if ((code >= 'a' && code <= 'z') || (code >= 0x0430 && code <= 0x044F)) {
        return code - 0x20;
    }
    if (code >= 0x0450 && code <= 0x045F) {
        return code - 0x50;
    }
    return code == 0x0491 ? 0x0490 : code;
}

struct Tables {
    std::array<unsigned char, 256> lower;
    std::array<unsigned char, 256> upper;
    std::array<bool, 256> alphaNumeric;
};

Tables BuildTables()
{
    Tables tables{};
    for (int i = 0; i < 256; ++i) {
        unsigned char c = static_cast<unsigned char>(i);
        char32_t code = CodePageToUnicode(c);
        // A letter whose other case had no byte would keep its own byte, so each slot holds a
        // usable result.
        if (!UnicodeToCodePage(UnicodeToLower(code), tables.lower[i])) {
            tables.lower[i] = c;
        }
        if (!UnicodeToCodePage(UnicodeToUpper(code), tables.upper[i])) {
            tables.upper[i] = c;
        }
        bool asciiLetter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
        bool digit = code >= '0' && code <= '9';
        // U+00B5 is named on its own because it lies outside the Cyrillic block.
        tables.alphaNumeric[i] = asciiLetter || digit || IsCyrillic(code) || code == 0x00B5;
    }
    return tables;
}

const Tables& GetTables()
{
    // Built by the first caller; the language makes other threads wait until the table is
    // complete.
    static const Tables tables = BuildTables();
    return tables;
}

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        // Three bytes are enough, as no byte of the code page maps above U+FFFF: U+20AC becomes E2
        // 82 AC.
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Decodes one UTF-8 character at text[pos] and moves pos past it; a
// malformed sequence yields 0xFFFD and moves one byte.
char32_t NextUtf8(const std::string& text, size_t& pos)
{
    unsigned char lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    // Leads 0x80 to 0xC1 and 0xF5 upwards match no branch and keep extra at 0, which is refused
    // below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
    }
    // pos is already past the lead byte, so an early return skips that byte alone and the next
    // call starts on the one after it. A broken sequence can therefore give several '?'.
    if (extra == 0 || pos + size_t(extra) > text.size()) {
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead: the mask is 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes.
    char32_t code = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        unsigned char next = static_cast<unsigned char>(text[pos + size_t(i)]);
        if ((next & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    // Refuses characters written longer than needed (E0 80 80 decodes to 0, below 0x800),
    // surrogates, and values past the end of Unicode.
    if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0xFFFD;
    }
    pos += size_t(extra);
    return code;
}

char ToCodePageOrDefault(char32_t code)
{
    unsigned char c = 0;
    return UnicodeToCodePage(code, c) ? char(c) : kDefaultChar;
}

} // namespace

unsigned char CodePageToLower(unsigned char c)
{
    return GetTables().lower[c];
}

unsigned char CodePageToUpper(unsigned char c)
{
    return GetTables().upper[c];
}

bool CodePageIsAlphaNumeric(unsigned char c)
{
    return GetTables().alphaNumeric[c];
}

char32_t CodePageToUnicode(unsigned char c)
{
    if (c < 0x80) {
        return c;
    }
    return c >= 0xC0 ? char32_t(0x0410 + (c - 0xC0)) : char32_t(kHighHalf[c - 0x80]);
}

bool UnicodeToCodePage(char32_t code, unsigned char& c)
{
    if (code < 0x80) {
        c = static_cast<unsigned char>(code);
        return true;
    }
    // The 64 letters in one run are computed directly; the other characters above ASCII need the
    // search through the table.
    if (code >= 0x0410 && code <= 0x044F) {
        c = static_cast<unsigned char>(0xC0 + (code - 0x0410));
        return true;
    }
    for (int i = 0; i < 64; ++i) {
        if (kHighHalf[i] == code) {
            c = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::string CodePageToUtf8(const std::string& text)
{
    std::string out;
    // Two bytes fit a Cyrillic letter; characters that need three, such as U+20AC, only make the
    // string grow.
    out.reserve(text.size() * 2);
    for (char c : text) {
        AppendUtf8(out, CodePageToUnicode(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Utf8ToCodePage(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        out += ToCodePageOrDefault(NextUtf8(utf8, pos));
    }
    return out;
}

std::u16string CodePageToUtf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) {
        out += char16_t(CodePageToUnicode(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Utf16ToCodePage(const std::u16string& utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t code = utf16[i];
        // A surrogate pair is one character, which the code page never holds.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            ++i;
        }
        // For a pair, code is still its first half. Like a lone surrogate it has no byte, so
        // either gives a single '?'.
        out += ToCodePageOrDefault(code);
    }
    return out;
}
