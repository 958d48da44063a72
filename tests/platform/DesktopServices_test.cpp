/*
 * Checks the desktop services and the two text helpers beside them. Calls go through
 * DesktopServices::Current(), which Install points at a substitute, so a test can answer a message
 * box or record opened pages without touching a real desktop. The tables then pin down which
 * addresses OpenURL lets through and where WrapMessageBoxText breaks a line.
 */
#include "platform/DesktopServices.h"

#include <gtest/gtest.h>

#include "support/RecordingDesktop.h"

namespace {
// Answers Yes whatever the buttons are, even to a box with only Ok, so a Yes can be traced to this
// object.
class AnsweringDesktop : public DesktopServices {
public:
    MessageBoxAnswer ShowMessageBox(const std::string&, const std::string&, MessageBoxButtons,
                                    MessageBoxIcon) override
    {
        return MessageBoxAnswer::Yes;
    }
};
} // namespace

TEST(DesktopServicesTest, WithoutADisplayABoxIsNotShownAndNothingWaits)
{
    // The tests run with the offscreen video driver.
    DesktopServices desktop;
    EXPECT_EQ(desktop.ShowMessageBox("Error", "text", MessageBoxButtons::YesNo, MessageBoxIcon::Error),
              MessageBoxAnswer::NotShown);
}

TEST(DesktopServicesTest, InstalledServicesAnswerUntilRemoved)
{
    AnsweringDesktop answering;
    DesktopServices::Install(&answering);
    EXPECT_EQ(&DesktopServices::Current(), &answering);
    EXPECT_EQ(DesktopServices::Current().ShowMessageBox("", "", MessageBoxButtons::Ok, MessageBoxIcon::Information),
              MessageBoxAnswer::Yes);
    // The substitute lives on the stack, so it must be removed before the test ends, or Current()
    // would refer to a destroyed object.
    DesktopServices::Install(nullptr);
    EXPECT_NE(&DesktopServices::Current(), &answering);
}

TEST(PercentEncode, KeepsLettersDigitsAndTheGivenCharactersOnly)
{
    EXPECT_EQ(PercentEncode("Az09-._~", "-._~"), "Az09-._~");
    EXPECT_EQ(PercentEncode("a b&c/d", "-"), "a%20b%26c%2Fd");
    EXPECT_EQ(PercentEncode("/x", "/"), "/x");
    // The explicit length of 4 keeps the zero byte and the z after it, which a plain C string
    // would cut off. Bytes outside ASCII are encoded one by one.
    EXPECT_EQ(PercentEncode(std::string("\xC0\xFF\0z", 4), ""), "%C0%FF%00z");
}

TEST(DesktopServicesTest, OnlyWebAddressesReachTheDesktop)
{
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"http://www.talvik.example/a?b=c", true},
        {"HTTPS://www.talvik.example/", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {" http://www.talvik.example/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A new recorder for each case starts with no pages, so the count shows what this one
        // address did.
        RecordingDesktop desktop;
        std::string error;
        EXPECT_EQ(DesktopServices::Current().OpenURL(c.url, error), c.opened) << c.url;
        EXPECT_EQ(desktop.pages.size(), c.opened ? 1u : 0u) << c.url;
        EXPECT_EQ(error.empty(), c.opened) << c.url;
    }
}

TEST(WrapMessageBoxText, BreaksLongLinesAtTheirLastSpaceWithinTheColumns)
{
    struct Case {
        const char* text;
        size_t columns;
        const char* wrapped;
    };
    // With 9 columns, "one two three" has its last usable space at index 7, and that space becomes
    // the line break. With 7 columns the same space lies just past the limit and still counts.
    // Spaces that end a last line that fits are kept, as in "c, d, ".
    const Case cases[] = {
        {"short\nlines stay", 10, "short\nlines stay"},
        {"one two three", 9, "one two\nthree"},
        {"one two three", 7, "one two\nthree"}, // the space at the limit
        {"abcdefghij", 4, "abcd\nefgh\nij"},    // no space: cut
        {"ab cdefghij", 4, "ab\ncdef\nghij"},
        {"a, b, c, d, ", 6, "a, b,\nc, d, "},
        {"\xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\xC3\xB6", 4, "\xC3\xA4\xC3\xB6\xC3\xBC\n\xC3\xA4\xC3\xB6"}, // characters, not bytes
        {"", 5, ""},
        {"\n\n", 1, "\n\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapMessageBoxText(c.text, c.columns), c.wrapped) << c.text;
}
