/*
 * Tests how an edit box turns keys, clicks and changes from outside into its caption, caret index,
 * selection and scroll offset. Each test makes a focused box with MakeEditbox; keys go in through
 * Press, which sends one input step per key and an idle step after it, with the pointer at 300,
 * 300. Key lists are joined with the local operator+, so a case reads as the sequence of keys
 * pressed. Expected pixel positions rest on the fixture font, whose characters are 8 wide.
 */
#include <gtest/gtest.h>

#include "gui/EditboxFixture.h"

namespace {

// Takes a by value and grows that copy, so shared lists such as kHome can be joined again and
// again without changing.
std::vector<Keystroke> operator+(std::vector<Keystroke> a, const std::vector<Keystroke>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Needed before any case that works from the start of the text, because MakeEditbox leaves the
// caret behind the last character: typing d into a new box with abc gives abcd.
const std::vector<Keystroke> kHome = {{KEY_HOME, 0, 0}};
const std::vector<Keystroke> kEnd = {{KEY_END, 0, 0}};
const std::vector<Keystroke> kRight = {{KEY_RIGHT, 0, 0}};
const std::vector<Keystroke> kLeft = {{KEY_LEFT, 0, 0}};
// From the caret, select the next three characters.
const std::vector<Keystroke> kSelectThree = {kShiftAlone, {KEY_RIGHT, KEY_LSHIFT, 0}, {KEY_RIGHT, KEY_LSHIFT, 0},
                                             {KEY_RIGHT, KEY_LSHIFT, 0}};

// One row: the box to make, the steps to send and the state expected after the last step. The
// caret, anchor and end are character indexes between letters, and -1 in both anchor and end means
// that nothing is selected.
struct EditCase {
    const char* name;
    std::string caption;
    int32_t maxChars;
    std::vector<Keystroke> steps;
    std::string text;
    int32_t caret;
    int32_t anchor;
    int32_t end;
};

// Runs each row on a box of its own, so that no text, caret or selection passes from one row to
// the next.
TEST_F(EditboxTest, KeySequenceTable)
{
    // In hello, Home and three shifted Rights give caret 3, anchor 0 and end 3; BackSpace then
    // takes hel and leaves lo with the caret at 0. In a full box of five, x over three selected
    // letters still goes in, as abcde becomes xde. In "hello, world" the w has index 7, which is
    // where both Ctrl+Right from 0 and Ctrl+Left from 12 stop.
    const EditCase cases[] = {
        {"typing at the end", "abc", 20, Typed("d"), "abcd", 4, -1, -1},
        {"the caret never passes the end", "abc", 20, kEnd + kRight + kRight, "abc", 3, -1, -1},
        {"typing after moving past the end", "abc", 20, kRight + Typed("x"), "abcx", 4, -1, -1},
        {"home then typing", "abc", 20, kHome + Typed("x"), "xabc", 1, -1, -1},
        {"left stops at the start", "ab", 20, kHome + kLeft + kLeft, "ab", 0, -1, -1},
        {"selecting with shift", "hello", 20, kHome + kSelectThree, "hello", 3, 0, 3},
        {"backspace across a selection", "hello", 20, kHome + kSelectThree + std::vector<Keystroke>{kBackspace},
         "lo", 0, -1, -1},
        {"delete across a selection", "hello", 20, kHome + kSelectThree + std::vector<Keystroke>{{KEY_DELETE, 0, 0}},
         "lo", 0, -1, -1},
        {"typing replaces a selection", "abcdef", 20, kHome + kSelectThree + Typed("x"), "xdef", 1, -1, -1},
        {"backspace at the end", "abc", 20, {kBackspace}, "ab", 2, -1, -1},
        {"backspace at the start does nothing", "abc", 20, kHome + std::vector<Keystroke>{kBackspace}, "abc", 0, -1, -1},
        {"delete at the end does nothing", "abc", 20, {{KEY_DELETE, 0, 0}}, "abc", 3, -1, -1},
        {"delete in the middle", "abc", 20, kHome + std::vector<Keystroke>{{KEY_DELETE, 0, 0}}, "bc", 0, -1, -1},
        {"the length limit drops a character", "abcde", 5, Typed("f"), "abcde", 5, -1, -1},
        {"a selection at the limit is replaced", "abcde", 5, kHome + kSelectThree + Typed("x"), "xde", 1, -1, -1},
        {"typing up to the limit", "", 3, Typed("abcd"), "abc", 3, -1, -1},
        {"control characters are not typed", "ab", 20, {{0, 0, 9}, {0, 0, 13}}, "ab", 2, -1, -1},
        {"Windows-1251 letters are typed", "", 20, Typed("\xC4\xE0"), "\xC4\xE0", 2, -1, -1},
        {"ctrl+right jumps over a word", "hello, world", 20, kHome + std::vector<Keystroke>{{KEY_RIGHT, KEY_RCONTROL, 0}},
         "hello, world", 7, -1, -1},
        {"ctrl+left jumps back over a word", "hello, world", 20, {{KEY_LEFT, KEY_LCONTROL, 0}}, "hello, world", 7, -1,
         -1},
        {"shift+end selects to the end", "hello", 20, kHome + std::vector<Keystroke>{kShiftAlone, {KEY_END, KEY_RSHIFT, 0}},
         "hello", 5, 0, 5},
    };
    for (const EditCase& c : cases) {
        IntrusivePtr<GUIComponent> box = MakeEditbox(c.caption, c.maxChars);
        Press(c.steps);
        EXPECT_EQ(box->GetCaption(), c.text) << c.name;
        EXPECT_EQ(box->GetCaretIndex(), c.caret) << c.name;
        EXPECT_EQ(box->GetSelectionAnchor(), c.anchor) << c.name;
        EXPECT_EQ(box->GetSelectionEnd(), c.end) << c.name;
        // Checked beside the exact value as a rule of its own: the caret may equal the text's
        // length, which is the gap after the last letter, but may not pass it.
        EXPECT_LE(box->GetCaretIndex(), int32_t(box->GetCaption().size())) << c.name;
        // The root holds the box too, so without this the boxes of earlier rows would stay in the
        // tree at the same place.
        screen->GetRoot()->RemoveChild(box);
    }
}

TEST_F(EditboxTest, AllowedCharactersFilterTyping)
{
    // Of the keys 1, a and 2, the a is dropped and typing goes on after it, so a refused character
    // does not stop the ones that follow.
    IntrusivePtr<GUIComponent> box = MakeEditbox("");
    box->allowedChars = "0123456789";
    Press(Typed("1a2"));
    EXPECT_EQ(box->GetCaption(), "12");
}

TEST_F(EditboxTest, MoveCursorKeepsWithinTheText)
{
    IntrusivePtr<GUIComponent> box = MakeEditbox("abc");
    // Both moves go far beyond a text of three letters, and the caret has to stop at 3 and at 0.
    box->MoveCursor(10000);
    EXPECT_EQ(box->GetCaretIndex(), 3);
    box->MoveCursor(-10000);
    EXPECT_EQ(box->GetCaretIndex(), 0);
    // A move of 2 would fit the text, so the caret can stay at 0 here for no other reason than the
    // lost focus.
    box->ClearFocus();
    box->MoveCursor(2);
    EXPECT_EQ(box->GetCaretIndex(), 0) << "an unfocused box does not move its caret";
}

TEST_F(EditboxTest, ShorterCaptionFromOutsidePullsTheCaretBack)
{
    IntrusivePtr<GUIComponent> box = MakeEditbox("abcdef");
    // The caret stood at 6, behind abcdef. Left there it would lie past the end of the new text,
    // and the x typed next would have no valid place to go in.
    box->SetCaption("ab");
    EXPECT_EQ(box->GetCaretIndex(), 2);
    Press(Typed("x"));
    EXPECT_EQ(box->GetCaption(), "abx");
}

TEST_F(EditboxTest, HistoryWalksBackAndForth)
{
    // Four entries are added, yet the walk shows two: the repeated b and the empty text are not
    // kept. If the second b were, the second Up would show b again.
    IntrusivePtr<GUIComponent> box = MakeEditbox("");
    box->GetInputHistory()->Add("a");
    box->GetInputHistory()->Add("b");
    box->GetInputHistory()->Add("b");
    box->GetInputHistory()->Add("");
    std::vector<std::string> shown;
    // Up shows b, then a, and a third Up stays on the oldest entry; Down returns to b. The caret
    // ends at 1, behind the one letter shown.
    for (int32_t key : {KEY_UP, KEY_UP, KEY_UP, KEY_DOWN}) {
        Press({{key, 0, 0}});
        shown.push_back(box->GetCaption());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"b", "a", "a", "b"}));
    EXPECT_EQ(box->GetCaretIndex(), 1);
}

TEST_F(EditboxTest, LongTextScrollsToKeepTheCaretShown)
{
    // 80 pixels: ten fixture characters.
    IntrusivePtr<GUIComponent> box = MakeEditbox("", 40, 80.0f);
    // Fifteen characters take 120 pixels in a box of 80. With the caret at 15 the offset has to be
    // at least 5, or the caret would lie more than ten characters from the first one shown.
    Press(Typed("abcdefghijklmno"));
    EXPECT_GT(box->GetScrollOffset(), 0);
    EXPECT_LE(box->GetCaretIndex() - box->GetScrollOffset(), 10);
    Vector3 caret = box->GetCaretNode()->GetPosition();
    EXPECT_LE(caret.x, 80.0f) << "the caret lies inside the box";
    // Five characters are left, 40 pixels, which fit the box. An offset kept from the longer text
    // would hide the start of the caption.
    for (int i = 0; i < 10; ++i)
        Press({kBackspace});
    EXPECT_EQ(box->GetCaption(), "abcde");
    EXPECT_EQ(box->GetScrollOffset(), 0) << "back to fitting: no scrolling";
}

TEST_F(EditboxTest, CaretSitsUnderTheTextAtTheCaretIndex)
{
    IntrusivePtr<GUIComponent> box = MakeEditbox("abc");
    EXPECT_TRUE(box->GetCaretNode()->IsVisible());
    EXPECT_EQ(box->GetCaretNode()->GetQuad().width, 8.0f) << "as wide as n";
    // Three characters of 8 pixels put the caret at 24, and one Left brings it to 16. The y of 16
    // is one line height of the fixture font, so the caret lies below the letters.
    EXPECT_EQ(box->GetCaretNode()->GetPosition().x, 24.0f);
    EXPECT_EQ(box->GetCaretNode()->GetPosition().y, 16.0f);
    Press(kLeft);
    EXPECT_EQ(box->GetCaretNode()->GetPosition().x, 16.0f);
    box->ClearFocus();
    EXPECT_FALSE(box->GetCaretNode()->IsVisible());
}

TEST_F(EditboxTest, AClickPutsTheCaretInTheNearestGapAndAMaskedBoxShowsStars)
{
    IntrusivePtr<GUIComponent> box = MakeEditbox("abcd");
    // Brings the caret to 0 from behind the d, so that the first case has to move it.
    box->MoveCursor(-100);
    // The fixture font's characters are 8 wide; the text starts where its
    // node (the caret's parent) stands in the box.
    const SceneNode* text = static_cast<const SceneNode*>(box->GetCaretNode()->GetParent());
    ASSERT_NE(text, nullptr);
    // MoveCaretToMouse takes a screen x, so the box's world position and the text's place inside
    // the box are added up to find where the first letter begins.
    const float origin = box->GetNode()->GetWorldPosition().x + text->GetPosition().x;
    struct Case {
        float x;
        int32_t caret;
    };
    // At 17 the pointer is just past the second letter's edge at 16, so the caret goes to 2. At 30
    // it is nearer to 32 than to 24 and goes to 4, while 3 is nearer to 0 than to 8. Points beyond
    // either end take that end.
    for (const Case c : {Case{8.0f * 2 + 1, 2}, Case{8.0f * 3 + 6, 4}, Case{300.0f, 4}, Case{-20.0f, 0}, Case{3.0f, 0}}) {
        box->MoveCaretToMouse(int32_t(origin + c.x));
        EXPECT_EQ(box->GetCaretIndex(), c.caret) << c.x;
    }

    // Masking changes the shown caption alone, one star per character; code that reads GetCaption
    // still gets the typed text.
    box->SetMasked(true);
    EXPECT_EQ(box->GetShownCaption(), "****");
    EXPECT_EQ(box->GetCaption(), "abcd");
}

TEST_F(EditboxTest, APressInAFocusedBoxSetsTheCaretThatBackspaceUses)
{
    // "new gameQ" pressed right of its end and BackSpace once must lose the Q.
    struct Case {
        const char* name;
        float x;
        std::string text;
    };
    // The nine letters end at 72, so 102 and 72 both put the caret at 9 and BackSpace takes the Q.
    // At 19 the nearest gap is 2, at pixel 16, so the e goes.
    const Case cases[] = {
        {"right of the end", 8.0f * 9 + 30, "new game"},
        {"on the last letter's right edge", 8.0f * 9, "new game"},
        {"inside the third letter", 8.0f * 2 + 3, "nw gameQ"},
        // The caret goes before the first letter, where BackSpace takes nothing.
        {"left of the text", -2.0f, "new gameQ"},
    };
    for (const Case& c : cases) {
        IntrusivePtr<GUIComponent> box = MakeEditbox("new gameQ");
        const SceneNode* text = static_cast<const SceneNode*>(box->GetCaretNode()->GetParent());
        ASSERT_NE(text, nullptr);
        const int32_t x = int32_t(box->GetNode()->GetWorldPosition().x + text->GetPosition().x + c.x);
        const int32_t y = int32_t(box->GetNode()->GetWorldPosition().y);
        // The click goes through the screen's input and not straight to MoveCaretToMouse. The
        // BackSpace that follows comes with the pointer off the box, so both the caret and the
        // focus must outlast the click.
        Step(x, y, true);
        Step(x, y, false);
        Press({kBackspace});
        EXPECT_EQ(box->GetCaption(), c.text) << c.name;
        screen->GetRoot()->RemoveChild(box);
    }
}

TEST_F(EditboxTest, AClickFiredFromCodeKeepsTheCaret)
{
    IntrusivePtr<GUIComponent> box = MakeEditbox("Aila");
    box->ClearFocus();
    // A click called from code has no pointer place behind it. It must give the focus back and
    // leave the caret at 4, so the x lands after Aila and not in front of it.
    box->Click(true);
    EXPECT_TRUE(box->IsFocused());
    EXPECT_EQ(box->GetCaretIndex(), 4) << "not moved to the screen's left edge";
    Press(Typed("x"));
    EXPECT_EQ(box->GetCaption(), "Ailax");
}

TEST_F(EditboxTest, AHiddenBoxTakesNoKeysAndTheKeyHomeTakesThemBack)
{
    IntrusivePtr<GUIComponent> page = Make(kComponentPanel, 300, 100, 0, -100);
    IntrusivePtr<GUIComponent> search = MakeEditbox("");
    IntrusivePtr<GUIComponent> chat = MakeEditbox("");
    // MakeEditbox hangs the box under the root; moving it below page makes it disappear together
    // with the page.
    page->AddChild(search);
    // Making chat took the focus, because MakeEditbox focuses every box it makes, so search has to
    // be focused again.
    search->SetFocus();
    Press(Typed("Or"));
    ASSERT_EQ(search->GetCaption(), "Or");

    // Without a home the keys go nowhere while the focused box is hidden.
    page->SetVisible(false);
    Press(Typed("x"));
    EXPECT_EQ(search->GetCaption(), "Or");
    EXPECT_EQ(chat->GetCaption(), "");

    // With a home set, keys typed while the focused box is hidden go to chat, and the focus moves
    // there with them. That is why showing the page again does not bring the keys back to search.
    screen->SetKeyHome(chat);
    Press(Typed("hello there"));
    EXPECT_EQ(chat->GetCaption(), "hello there");
    EXPECT_TRUE(chat->IsFocused());
    EXPECT_FALSE(search->IsFocused());

    page->SetVisible(true);
    Press(Typed("!"));
    EXPECT_EQ(search->GetCaption(), "Or") << "shown again, it waits for a click";
    EXPECT_EQ(chat->GetCaption(), "hello there!");
}

} // namespace
