/*
 * Checks how a ChatMessage turns sender, recipient and text into coloured, wrapped chat lines, and
 * what else formatting sets off. Each test builds a message, calls Format with a width in pixels
 * and a switch for the time stamp, and compares the tagged strings that come back. Sounds are read
 * from the recording GUI's steps, the reply name from the ChatLog and the alert from the game
 * client. Where typed mark-up matters, the line is also laid out as rich text and its glyphs are
 * inspected. The window's active state and the pinned stamp time are shared beyond one test, so
 * both are put back.
 */
#include "client/protocol/ChatMessage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "client/items/PlayerProfile.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/ClientLoopback.h"
#include "core/Core.h"
#include "gui/RichText.h"
#include "gui/TextFixture.h"
#include "support/ManualClock.h"

namespace {

using Lines = std::vector<std::string>;

// Both constants hold the complete step RecordingGui::PlaySound records, prefix included, so they
// compare directly with gui->steps.
const char* const kSystemSound = "PlaySound /sound/message_system.ogg";
const char* const kPrivateSound = "PlaySound /sound/message_private.ogg";
// The fixture clock's local time.
const std::string kStamp = "[14:07:09] ";
// As one word of a player's text this is long enough to be cut after ten characters, while as a
// name it has to stay whole.
const std::string kLong26 = "Abcdefghijklmnopqrstuvwxyz";
// With the 11 characters of the stamp and the ": " after the name this makes a header of 43
// characters, one more than 340 pixels hold.
const std::string kLong30 = kLong26 + "abcd";

// Chat lines formatted for the player "Me" in the fixture font (8 pixels a
// character) and the fixture language (" to ", " to allies"), the window
// active unless a test says otherwise.
class ChatFormat : public TextTest {
protected:
    // Sets up what Format consults besides the message itself: a GUI to play sounds on, the
    // player's own name and the window's active state.
    ChatFormat()
    {
        // Sounds reach gui->steps through this link.
        game.SetGuiLink(gui);
        // The profile's name decides whose line it is: sender "Me" gets the header colour
        // 0xFFFFFF22, another sender 0xFF22FF22.
        game.GetLobbyData().profile = new PlayerProfile(0, "Me", 1);
        Core::Instance()->SetActive(true);
    }
    // Core is one shared instance, so a test that made the window inactive would otherwise change
    // the alert behaviour seen by the tests after it, even when it failed halfway.
    ~ChatFormat() override { Core::Instance()->SetActive(true); }

    // The line as the chat panel shows it: its glyphs, left to right.
    std::vector<DrawnGlyph> Shown(const std::string& line)
    {
        IntrusivePtr<SceneNode> parent = MakeNode();
        shown.push_back(parent);
        EXPECT_TRUE(LayoutRichText(line, parent, 0, 0xFFFFFFFF, -1, 0));
        // A line that breaks into several rows, or gives none, is reported here and yields no
        // glyphs, so a caller's comparison fails instead of reading a partial row.
        if (!parent->GetChildren() || parent->GetChildren()->nodes.size() != 1) {
            ADD_FAILURE() << "not one line: " << line;
            return {};
        }
        return Drawn(IntrusivePtr<SceneNode>(NodeAs<SceneNode>(parent->GetChildren()->nodes.begin()->Get())));
    }

    FixtureLanguage language{"tests/client/fixtures/chat/chat.xml"};
    FixtureFonts fonts{font};
    ManualClock clock;
    TempFolder folder;
    // Members are built in the order they are declared: folder must exist before its path is used
    // here, and input before game takes it.
    UserConfig config{folder.Path() + "/"};
    ChatLog chat;
    InputManager input{*Core::Instance()};
    GameClient game{input};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    std::vector<IntrusivePtr<SceneNode>> shown;
};

// The visible text of formatted lines: the colour tags taken out, the lines
// joined.
std::string Visible(const Lines& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        for (size_t i = 0; i < line.size();) {
            // The prefix matches an opening tag such as #{!0xFF22FF22} as well as the closing
            // #{!}, and the index moves just past the brace. Other characters are copied one by
            // one.
            if (line.compare(i, 3, "#{!") == 0) {
                i = line.find('}', i) + 1;
                continue;
            }
            text += line[i++];
        }
    }
    return text;
}

// One kind of message with what formatting it should give. An empty sender makes a system line;
// otherwise an empty recipient means everyone, "$" the allies and a name one player.
struct KindCase {
    const char* name;
    const char* sender;
    const char* recipient;
    const char* text;
    Lines expected;
    // Null when the kind plays no sound, which the test turns into an empty list of steps.
    const char* sound;
    // The last private sender after formatting, which starts empty.
    const char* lastPrivateSender;
};

// Google Test calls this for failure messages; without it the parameter would be printed as raw
// bytes.
void PrintTo(const KindCase& test, std::ostream* out)
{
    *out << test.name;
}

class ChatKinds : public ChatFormat, public ::testing::WithParamInterface<KindCase> {};

} // namespace

// Formats the same message twice, with the window active and inactive. Lines, sound and reply name
// must not depend on that state; the alert must.
TEST_P(ChatKinds, ColoursHeaderSoundAlertAndReplyNameFollowTheKind)
{
    const KindCase& test = GetParam();
    const ChatMessage message(test.sender, test.recipient, test.text);
    for (bool active : {true, false}) {
        Core::Instance()->SetActive(active);
        // Alert, reply name and steps are cleared on each pass, so the second cannot succeed on
        // what the first left behind.
        game.SetWindowAlert(false);
        chat.SetLastPrivateSender("");
        gui->steps.clear();
        EXPECT_EQ(message.Format(400, 0, true), test.expected) << "active " << active;
        EXPECT_EQ(gui->steps, test.sound ? Lines{test.sound} : Lines{}) << "active " << active;
        EXPECT_EQ(chat.GetLastPrivateSender(), test.lastPrivateSender) << "active " << active;
        // Only a line written to the player calls the player back.
        EXPECT_EQ(game.IsWindowAlertOn(), message.IsAddressed() && !active) << "active " << active;
    }
}

// The text colour follows the kind: 0xFFDDDD00 for an own line to everyone, 0xFFFEFEBA for
// another's, 0xFFFF8888 for allies and private lines. Only a private line from someone else sets
// the reply name, so the player's own echo to Ann leaves it empty. A leading "$" is looked up as a
// language key in system lines alone, with its arguments after the first "|".
INSTANTIATE_TEST_SUITE_P(
    Kinds, ChatKinds,
    ::testing::Values(
        KindCase{"System", "", "", "$msg.plain", {kStamp + "plain"}, kSystemSound, ""},
        KindCase{"SystemWithArguments", "", "", "$msg.gotflag|Ann|3", {kStamp + "gotflag(Ann|3)"}, kSystemSound, ""},
        KindCase{"SystemKeyWithoutDollarAsWritten", "", "", "** Storage send", {kStamp + "** Storage send"},
                 kSystemSound, ""},
        KindCase{"CommonOwn",
                 "Me",
                 "",
                 "hi",
                 {"#{!0xFFFFFF22}" + kStamp + "Me: #{!}#{!0xFFDDDD00}hi"},
                 nullptr,
                 ""},
        KindCase{"CommonOther",
                 "Ann",
                 "",
                 "hi",
                 {"#{!0xFF22FF22}" + kStamp + "Ann: #{!}#{!0xFFFEFEBA}hi"},
                 nullptr,
                 ""},
        KindCase{"PlayerTextIsNoKey",
                 "Ann",
                 "",
                 "$msg.plain|x",
                 {"#{!0xFF22FF22}" + kStamp + "Ann: #{!}#{!0xFFFEFEBA}$msg.plain|x"},
                 nullptr,
                 ""},
        KindCase{"TeamOther",
                 "Ann",
                 "$",
                 "hi",
                 {"#{!0xFF22FF22}" + kStamp + "Ann to allies: #{!}#{!0xFFFF8888}hi"},
                 kPrivateSound,
                 ""},
        KindCase{"TeamOwn",
                 "Me",
                 "$",
                 "hi",
                 {"#{!0xFFFFFF22}" + kStamp + "Me to allies: #{!}#{!0xFFFF8888}hi"},
                 kPrivateSound,
                 ""},
        KindCase{"PrivateOther",
                 "Ann",
                 "Me",
                 "hi",
                 {"#{!0xFF22FF22}" + kStamp + "Ann to Me: #{!}#{!0xFFFF8888}hi"},
                 kPrivateSound,
                 "Ann"},
        KindCase{"PrivateOwnEcho",
                 "Me",
                 "Ann",
                 "hi",
                 {"#{!0xFFFFFF22}" + kStamp + "Me to Ann: #{!}#{!0xFFFF8888}hi"},
                 kPrivateSound,
                 ""}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

TEST_F(ChatFormat, AnEmptyTextGivesNoLineAndNoSound)
{
    // Inactive on purpose: an addressed line would raise the alert in this state, so its absence
    // proves the empty text stopped everything.
    Core::Instance()->SetActive(false);
    EXPECT_TRUE(ChatMessage("Ann", "Me", "").Format(400, 0, true).empty());
    EXPECT_TRUE(ChatMessage("", "", "").Format(400, 0, true).empty());
    EXPECT_TRUE(gui->steps.empty());
    EXPECT_FALSE(game.IsWindowAlertOn());
    EXPECT_EQ(chat.GetLastPrivateSender(), "");
}

TEST_F(ChatFormat, TheTimeStampComesOnlyWhenAskedFor)
{
    EXPECT_EQ(ChatMessage("Ann", "", "hi").Format(400, 0, false), Lines{"#{!0xFF22FF22}Ann: #{!}#{!0xFFFEFEBA}hi"});
    // A system text whose local text is empty: the stamp alone, or nothing.
    EXPECT_EQ(ChatMessage("", "", "$msg.empty").Format(400, 0, true), Lines{kStamp});
    // Without a stamp nothing is left to show, so the result has no lines at all instead of one
    // empty line.
    EXPECT_TRUE(ChatMessage("", "", "$msg.empty").Format(400, 0, false).empty());
}

TEST_F(ChatFormat, APinnedStampTimeShowsWhateverTheClockSaysUntilTheClockIsGivenBack)
{
    // Zero is a valid pinned time, midnight, and only a negative value returns to the clock.
    // Seconds past a day wrap: 24 * 3600 + 61 leaves 61 seconds, shown as 00:01:01.
    struct Case {
        int32_t pinned;
        const char* stamp;
    };
    // The clock an hour, two minutes and three seconds on; the last case gives it back.
    const Case cases[] = {{0, "[00:00:00] "},
                          {20 * 3600 + 5 * 60 + 7, "[20:05:07] "},
                          {24 * 3600 + 61, "[00:01:01] "},
                          {-1, "[15:09:12] "}};
    // Moves 14:07:09 on to 15:09:12, so a stamp taken from the clock cannot be mistaken for the
    // fixture's usual one.
    clock.Advance(3723000);
    for (const Case& c : cases) {
        ChatMessage::PinStampTime(c.pinned);
        EXPECT_EQ(ChatMessage("", "", "$msg.empty").Format(400, 0, true), Lines{c.stamp}) << c.pinned;
        EXPECT_EQ(ChatMessage::GetPinnedStampTime() < 0, c.pinned < 0) << c.pinned;
    }
    // The pin is static and would otherwise stay in force for messages in later tests.
    ChatMessage::PinStampTime(-1);
}

TEST_F(ChatFormat, WrappedLinesKeepTheColour)
{
    // "#{!0xFFFF0000}alarm " is 20 characters, its tag measured too.
    EXPECT_EQ(ChatMessage("", "", "$msg.alarm|one two three").Format(160, 0, false),
              (Lines{"#{!0xFFFF0000}alarm ", "#{!0xFFFF0000}one two three"}));
    // A player's line is measured without its tags: 160 pixels hold 20 characters, the header
    // takes 11 and "aaaa bbbb" the remaining 9. The space no longer fits and therefore starts the
    // next line.
    EXPECT_EQ(ChatMessage("Ann", "Me", "aaaa bbbb cccc").Format(160, 0, false),
              (Lines{"#{!0xFF22FF22}Ann to Me: #{!}#{!0xFFFF8888}aaaa bbbb", "#{!0xFFFF8888} cccc"}));
    // Ten characters fit: "Me: " leaves six, enough for "aaaa " but not for the next word.
    EXPECT_EQ(ChatMessage("Me", "", "aaaa bbbb cccc").Format(80, 0, false),
              (Lines{"#{!0xFFFFFF22}Me: #{!}#{!0xFFDDDD00}aaaa ", "#{!0xFFDDDD00}bbbb cccc"}));
}

TEST_F(ChatFormat, LongWordsOfPlayersAreCutButSystemLinesAreNot)
{
    // Ten letters stay and three dots mark the cut.
    EXPECT_EQ(ChatMessage("Ann", "", kLong26).Format(400, 0, false),
              Lines{"#{!0xFF22FF22}Ann: #{!}#{!0xFFFEFEBA}Abcdefghij..."});
    // A run of one repeated sign is shortened to ten as well, but without dots.
    EXPECT_EQ(ChatMessage("Ann", "", std::string(26, '=')).Format(400, 0, false),
              Lines{"#{!0xFF22FF22}Ann: #{!}#{!0xFFFEFEBA}=========="});
    EXPECT_EQ(ChatMessage("", "", kLong26).Format(400, 0, false), Lines{kLong26});
}

// The header leads the first line whole however long it is, the text wraps
// after it, and every character of both shows exactly once.
TEST_F(ChatFormat, TheHeaderIsNeverCutOrDoubledAndNoTextIsLost)
{
    struct Case {
        const char* name;
        std::string sender;
        std::string recipient;
        std::string text;
        float width;
        Lines expected;
    };
    const std::string otherName = "#{!0xFF22FF22}" + kStamp;
    // At 8 pixels a character 340 pixels hold 42. In the last case stamp and address take 22,
    // leaving exactly 20 for "the quick brown fox "; the second line then fills all 42.
    const Case cases[] = {
        // 39 characters of header and "hi " fit 340 pixels, "there" does not.
        {"Name of 26 letters", kLong26, "", "hi there", 340,
         {otherName + kLong26 + ": #{!}#{!0xFFFEFEBA}hi ", "#{!0xFFFEFEBA}there"}},
        // 43 characters of header are wider than 340 pixels: they stand alone.
        {"Name of 30 letters", kLong30, "", "hello world", 340,
         {otherName + kLong30 + ": #{!}#{!0xFFFEFEBA}", "#{!0xFFFEFEBA}hello world"}},
        {"Recipient of 30 letters", "Ann", kLong30, "hi", 340,
         {otherName + "Ann to " + kLong30 + ": #{!}#{!0xFFFF8888}", "#{!0xFFFF8888}hi"}},
        {"Long text at the trade screen's width", "Ann", "Me",
         "the quick brown fox jumps over the lazy dog and runs far away into the woods", 340,
         {otherName + "Ann to Me: #{!}#{!0xFFFF8888}the quick brown fox ",
          "#{!0xFFFF8888}jumps over the lazy dog and runs far away ", "#{!0xFFFF8888}into the woods"}},
    };
    for (const Case& test : cases) {
        const Lines lines = ChatMessage(test.sender, test.recipient, test.text).Format(test.width, 0, true);
        EXPECT_EQ(lines, test.expected) << test.name;
        const std::string address = test.recipient.empty() ? "" : " to " + test.recipient;
        // Removing the tags and joining the lines must give back the whole input, which catches a
        // space dropped at a wrap or a header written twice.
        EXPECT_EQ(Visible(lines), kStamp + test.sender + address + ": " + test.text) << test.name;
    }
}

// Mark-up a player typed shows as typed: the colours stay the chat's, the
// glyphs stand side by side on one line, and no icon appears.
TEST_F(ChatFormat, MarkupTypedByAPlayerShowsAsTyped)
{
    // The icon has to exist, or #{afk} could not turn into one and its absence would prove
    // nothing.
    AddIcon("afk", 8, 8);
    struct Case {
        std::string sender;
        std::string recipient;
        std::string text;
    };
    const Case cases[] = {
        {"Ann", "Me", "#{!0xFF0000FF}red"},
        {"Ann", "Me", "#{^300}far"},
        {"Ann", "Me", "away #{afk} now"},
        {"Ann", "Me", "#[*0]centred"},
        {"Ann", "Me", "#{!0xFF0000FF}"},
        {"#{!0xFF0000FF}Ann", "Me", "hi"},
        {"#[*0]Ann#{afk}", "", "hi"},
        {"Ann", "#{^300}Me", "hi"},
        {"Ann", "#{afk}", "hi"},
    };
    for (const Case& test : cases) {
        const Lines lines = ChatMessage(test.sender, test.recipient, test.text).Format(540, 0, false);
        // An assertion, because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << test.text;
        const std::vector<DrawnGlyph> glyphs = Shown(lines[0]);
        const std::string header = test.sender + (test.recipient.empty() ? "" : " to " + test.recipient) + ": ";
        EXPECT_EQ(Characters(glyphs), header + test.text) << lines[0];
        const uint32_t textColour = test.recipient.empty() ? 0xFFFEFEBA : 0xFFFF8888;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            // Glyph i has to start at 8 * i pixels: a tag taken as mark-up would remove characters
            // or shift those after it.
            EXPECT_EQ(glyphs[i].left, 8.0f * i) << lines[0] << " glyph " << i;
            EXPECT_EQ(glyphs[i].top, glyphs[0].top) << lines[0] << " glyph " << i;
            // The colour may change only where the header ends, so a colour typed into the name or
            // the text has no effect on either.
            EXPECT_EQ(glyphs[i].colour, i < header.size() ? 0xFF22FF22 : textColour) << lines[0] << " glyph " << i;
        }
    }
}

TEST_F(ChatFormat, LineBreaksInNamesAndCarriageReturnsInTextsStayOnTheRow)
{
    // Each break character becomes one space, so the glyph count still matches what was typed and
    // the row does not split.
    const Lines lines = ChatMessage("An\nn", "M\re", "one\rtwo").Format(540, 0, false);
    ASSERT_EQ(lines, Lines{"#{!0xFF22FF22}An n to M e: #{!}#{!0xFFFF8888}one two"});
    EXPECT_EQ(Characters(Shown(lines[0])), "An n to M e: one two");
}
