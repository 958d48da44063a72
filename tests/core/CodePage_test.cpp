/*
 * Compares the code page functions with two outside references, byte by byte and on whole strings.
 * The fixture opens an iconv converter and a C.UTF-8 locale for its tests; Unicode maps a byte to
 * its character through the converter, and Byte inverts that by search. Byte 0x98 has no character
 * in the converter, so the tests treat it apart or leave it out. Malformed UTF-8 and characters
 * outside the code page are checked against hand-written results instead.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <iconv.h>
#include <string>

#include "core/CodePage.h"

namespace {

// glibc's converter is the reference for the code page's characters; the
// C.UTF-8 locale is the reference for their case and letter classes.
class CodePageOracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        ASSERT_NE(m_locale, locale_t(nullptr));
        // Naming the byte order keeps iconv from writing a byte order mark, which would fill the
        // four bytes Unicode offers for one character.
        m_toUnicode = iconv_open("UTF-32LE", "CP1251");
        ASSERT_NE(m_toUnicode, iconv_t(-1));
    }
    void TearDown() override
    {
        iconv_close(m_toUnicode);
        freelocale(m_locale);
    }

    // The character of byte c, or 0 when the converter has none.
    char32_t Unicode(unsigned char c)
    {
        char in[1] = {char(c)};
        char32_t out = 0;
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(&out);
        size_t inLeft = 1;
        size_t outLeft = sizeof(out);
        // A call with null buffers puts the converter back in its initial state, so an earlier
        // failed conversion cannot affect this one.
        iconv(m_toUnicode, nullptr, nullptr, nullptr, nullptr);
        return iconv(m_toUnicode, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) ? 0 : out;
    }

    // The byte whose character is code, or -1.
    int Byte(char32_t code)
    {
        // Byte 0x98 also yields 0, but the search meets byte 0 first, so code 0 still gives 0.
        for (int c = 0; c < 256; ++c) {
            if (Unicode(static_cast<unsigned char>(c)) == code) {
                return c;
            }
        }
        return -1;
    }

    locale_t m_locale{};
    iconv_t m_toUnicode{};
};

TEST_F(CodePageOracle, CharactersMatchTheConverter)
{
    for (int c = 0; c < 256; ++c) {
        unsigned char byte = static_cast<unsigned char>(c);
        char32_t expected = Unicode(byte);
        if (c == 0x98) {
            // Undefined in the code page; we keep it as U+0098 both ways.
            EXPECT_EQ(expected, 0u);
            EXPECT_EQ(CodePageToUnicode(byte), 0x98u);
            continue;
        }
        EXPECT_EQ(CodePageToUnicode(byte), expected) << std::hex << c;
        unsigned char back = 0;
        EXPECT_TRUE(UnicodeToCodePage(expected, back));
        EXPECT_EQ(back, byte);
    }
}

TEST_F(CodePageOracle, CaseAndLettersMatchUnicode)
{
    for (int c = 0; c < 256; ++c) {
        if (c == 0x98) {
            continue;
        }
        unsigned char byte = static_cast<unsigned char>(c);
        wint_t code = wint_t(Unicode(byte));
        // A case partner outside the code page gives -1, and the byte is then expected to map to
        // itself.
        int lower = Byte(char32_t(towlower_l(code, m_locale)));
        int upper = Byte(char32_t(towupper_l(code, m_locale)));
        EXPECT_EQ(CodePageToLower(byte), lower < 0 ? c : lower) << std::hex << c;
        EXPECT_EQ(CodePageToUpper(byte), upper < 0 ? c : upper) << std::hex << c;
        EXPECT_EQ(CodePageIsAlphaNumeric(byte), iswalnum_l(code, m_locale) != 0) << std::hex << c;
    }
}

TEST_F(CodePageOracle, WholeTextConversions)
{
    std::string all;
    for (int c = 1; c < 256; ++c) {
        if (c != 0x98) {
            all += char(c);
        }
    }
    iconv_t toUtf8 = iconv_open("UTF-8", "CP1251");
    // Three UTF-8 bytes per character are enough because the code page's characters lie in the
    // basic plane; the unused tail is cut off afterwards.
    std::string expected(all.size() * 3, '\0');
    char* in = all.data();
    char* out = expected.data();
    size_t inLeft = all.size();
    size_t outLeft = expected.size();
    ASSERT_NE(iconv(toUtf8, &in, &inLeft, &out, &outLeft), size_t(-1));
    iconv_close(toUtf8);
    expected.resize(expected.size() - outLeft);

    EXPECT_EQ(CodePageToUtf8(all), expected);
    EXPECT_EQ(Utf8ToCodePage(expected), all);
    EXPECT_EQ(Utf16ToCodePage(CodePageToUtf16(all)), all);
}

TEST(CodePage, UnknownAndMalformedInputBecomesQuestionMarks)
{
    // Malformed bytes are replaced one by one, so the overlong pair gives two marks and the
    // encoded surrogate three. A well-formed character the code page lacks gives a single mark,
    // however many bytes it has.
    const struct {
        std::string utf8;
        std::string text;
    } cases[] = {
        {"\xE4\xB8\xAD", "?"},                 // a CJK character
        {"\xF0\x9F\x98\x80!", "?!"},           // outside the basic plane
        {"\xC3", "?"},                         // cut short
        {"\xC0\xAF", "??"},                    // overlong
        {"\xED\xA0\x80", "???"},               // a surrogate
        {"\x80x", "?x"},                       // a stray continuation byte
        {"\xD0\x9F\xD1\x80\xD0\xB8", "\xCF\xF0\xE8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCodePage(c.utf8), c.text);
    }
    // The surrogate pair becomes one mark, the CJK character another, and U+0416 its byte 0xC6.
    EXPECT_EQ(Utf16ToCodePage(u"\xD83D\xDE00\x4E2D\x0416"), "??\xC6");
}

} // namespace
