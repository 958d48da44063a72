/*
 * Checks the layout of marked-up text: line breaks, tags that style a line (#[...]) or a run of
 * characters (#{...}), wrapping and the hint box. Wrapping and escaping turn one string into
 * another, and LayoutRichText then hangs a node for each line, and a band where a tag asks for
 * one, under a parent node. The tests read those nodes back from top to bottom and compare
 * characters, positions and colours. The expected numbers rest on the fixture font, whose
 * characters are 8 wide and whose lines are 16 high.
 */
#include "gui/RichText.h"

#include <gtest/gtest.h>

#include "gui/TextFixture.h"

namespace {

class RichTextTest : public TextTest {
protected:
    // The line nodes and bands of a layout, top to bottom (bands before their line).
    std::vector<const SceneNode*> Children(const IntrusivePtr<SceneNode>& parent)
    {
        std::vector<const SceneNode*> out;
        for (const IntrusivePtr<HierarchyNode>& child : parent->GetChildren()->nodes)
            out.push_back(NodeAs<SceneNode>(child.Get()));
        // A band and its line share a y, so z decides between them: the greater z lies farther
        // back, which puts a band, or the hint box, before its text.
        std::sort(out.begin(), out.end(), [](const SceneNode* a, const SceneNode* b) {
            return a->GetPosition().y != b->GetPosition().y ? a->GetPosition().y < b->GetPosition().y
                                                            : a->GetPosition().z > b->GetPosition().z;
        });
        return out;
    }
    static std::string LineText(const SceneNode* line)
    {
        // The reference count is in the node itself, so this temporary handle does not free a node
        // that the parent still holds.
        return Characters(Drawn(IntrusivePtr<SceneNode>(const_cast<SceneNode*>(line))));
    }

    FixtureFonts fonts{font};
    IntrusivePtr<SceneNode> parent = MakeNode();
};

TEST_F(RichTextTest, CentredTitleOverALeftAlignedBody)
{
    ASSERT_TRUE(LayoutRichText("#[*0]Title\nbody", parent, 0, 0xFFFFFFFF, -1, 0));
    std::vector<const SceneNode*> lines = Children(parent);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(LineText(lines[0]), "Title") << "the tag is cut out";
    // Layout width 40 + 2: the 40-pixel title is centred on 21.
    EXPECT_EQ(Tuple(lines[0]->GetPosition()), Tuple(Vector3(1.0f, 0.0f, -0.02f)));
    EXPECT_EQ(LineText(lines[1]), "body");
    EXPECT_EQ(Tuple(lines[1]->GetPosition()), Tuple(Vector3(0.0f, 16.0f, -0.02f)));
}

struct LineCase {
    const char* text;
    const char* shown; // the line's characters
    float x;           // the line node's x
    bool band;
};

TEST_F(RichTextTest, LineStyleTable)
{
    // For a single line the layout width is the text's own width plus 2, so a right-aligned line
    // starts at 2 whatever its length: abc is 24 wide in a layout of 26.
    const LineCase cases[] = {
        {"#[*2]x", "x", 2.0f, false},          // right at the width 8 + 2
        {"#[*]x", "x", 0.0f, false},           // left
        {"abc#[*2 def", "abc", 2.0f, false},  // an unclosed tag takes the rest of the line
        {"#[!0x66000000]text", "text", 0.0f, true},
        {"#[!0x00FFFFFF]text", "text", 0.0f, false}, // alpha 0: no band
        {"#[]a#[?]b", "ab", 0.0f, false},     // tags without meaning vanish
        {"#[*7]ab", "ab", 0.0f, false},       // other alignments stay where left is
    };
    for (const LineCase& c : cases) {
        IntrusivePtr<SceneNode> node = MakeNode();
        ASSERT_TRUE(LayoutRichText(c.text, node, 0, 0xFFFFFFFF, -1, 0)) << c.text;
        std::vector<const SceneNode*> children = Children(node);
        ASSERT_EQ(children.size(), c.band ? 2u : 1u) << c.text;
        const SceneNode* line = children.back();
        EXPECT_EQ(LineText(line), c.shown) << c.text;
        EXPECT_EQ(line->GetPosition().x, c.x) << c.text;
        if (c.band) {
            EXPECT_EQ(children[0]->GetQuad().width, 34.0f) << "the band spans the layout width";
            EXPECT_EQ(children[0]->GetQuad().colours[0], 0x66000000u);
        }
    }
}

TEST_F(RichTextTest, TagOnlyLineKeepsOneLineAndCrLfLeavesAnEmptyLine)
{
    // CR and LF each end a line, and an empty line is laid out as a space, which keeps its height.
    // That makes b the fourth line, at 3 times 16.
    ASSERT_TRUE(LayoutRichText("#[*0]\na\r\nb", parent, 0, 0xFFFFFFFF, -1, 0));
    std::vector<const SceneNode*> lines = Children(parent);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(LineText(lines[0]), " ");
    EXPECT_EQ(LineText(lines[1]), "a");
    EXPECT_EQ(lines[1]->GetPosition().y, 16.0f);
    EXPECT_EQ(LineText(lines[2]), " ") << "the empty line between CR and LF";
    EXPECT_EQ(LineText(lines[3]), "b");
    EXPECT_EQ(lines[3]->GetPosition().y, 48.0f);
}

TEST_F(RichTextTest, UnknownFontIndexFallsBackToFontZeroWithALogLine)
{
    LogCapture log;
    ASSERT_TRUE(LayoutRichText("#[@7]ab", parent, 0, 0xFFFFFFFF, -1, 0));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Font 7 is not loaded, font 0 is used"));
    EXPECT_EQ(LineText(Children(parent)[0]), "ab");
}

TEST_F(RichTextTest, EmptyTextBuildsNothing)
{
    EXPECT_FALSE(LayoutRichText("", parent, 0, 0xFFFFFFFF, -1, 0));
    EXPECT_FALSE(parent->GetChildren() && !parent->GetChildren()->nodes.empty());
    // The size starts at -1 so that the zeros checked below must have been written by the call.
    Vector2 size(-1.0f, -1.0f);
    IntrusivePtr<SceneNode> hint = BuildRichTextNode("", size, false);
    EXPECT_FALSE(hint->GetChildren() && !hint->GetChildren()->nodes.empty()) << "no lines and no box";
    EXPECT_EQ(Tuple(size), Tuple(Vector2(0.0f, 0.0f)));
}

TEST_F(RichTextTest, HintBoxSitsBehindTheTextAndFadesIn)
{
    SetTime(1000);
    HintFadeDelay = 50;
    Vector2 size;
    IntrusivePtr<SceneNode> hint = BuildRichTextNode("ab\nc", size, true);
    // The delay is a global, so it is put back at once, before a failing ASSERT could leave the
    // test early and pass the 50 on to later tests.
    HintFadeDelay = 0;
    EXPECT_EQ(Tuple(size), Tuple(Vector2(16.0f, 32.0f)));
    std::vector<const SceneNode*> children = Children(hint);
    ASSERT_EQ(children.size(), 3u);
    const SceneNode* box = children[0];
    // The box adds 5 on each side of the text: 16 + 10 wide and 32 + 10 high.
    EXPECT_EQ(box->GetQuad().width, 26.0f);
    EXPECT_EQ(box->GetQuad().height, 42.0f);
    EXPECT_EQ(box->GetQuad().hotSpotX, 5.0f);
    EXPECT_EQ(box->GetQuad().colours[0], 0xAA000000u);
    EXPECT_EQ(box->GetPosition().z, 0.01f);
    EXPECT_EQ(hint->GetLayer(), 101);
    EXPECT_EQ(children[1]->GetLayer(), 101);
    EXPECT_EQ(hint->GetAlpha(), 0);
    ASSERT_EQ(hint->GetKeys().size(), 2u);
    // The fade waits for the delay of 50 and then takes 100 to reach the full colour.
    EXPECT_EQ(hint->GetKeys()[0]->GetTime(), hint->Now() + 50);
    EXPECT_EQ(hint->GetKeys()[1]->GetTime(), hint->Now() + 150);
    EXPECT_EQ(hint->GetKeys()[1]->GetColour(), 0xFFFFFFFFu);
}

struct WrapCase {
    const char* text;
    float width;
    const char* wrapped;
};

TEST_F(RichTextTest, WrapTable)
{
    // A line may be exactly as wide as the limit: five characters are 40, so they fit at 40 and
    // not at 39. The space at a break is dropped, and a word too long for a line starts on a new
    // one before it is cut.
    const WrapCase cases[] = {
        {"aa bb cc", 40.0f, "aa bb\ncc"},          // "aa bb" is exactly 40
        {"aa bb cc", 39.0f, "aa\nbb\ncc"},
        {"abcdefghij", 32.0f, "abcd\nefgh\nij"},   // a word longer than the line is cut
        {"x abcdefghij", 32.0f, "x\nabcd\nefgh\nij"},
        {"a #{!0xFFFF0000}bb cc", 40.0f, "a #{!0xFFFF0000}bb\ncc"}, // tags take no room
        {"#[*0]ab cd", 16.0f, "#[*0]ab\ncd"},
        {"ab\ncd ef", 16.0f, "ab\ncd\nef"},
        {"", 16.0f, ""},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(WrapText(c.text, *font, c.width), c.wrapped) << c.text << " at " << c.width;
}

TEST_F(RichTextTest, RichWrapStartsEveryPieceLikeTheLineItCameFrom)
{
    // In the second case the break before cc comes ahead of the reset tag, so the third piece
    // still opens with the colour and the shadow, and the reset follows as part of its own text.
    const WrapCase cases[] = {
        {"aa bb", 40.0f, "aa bb"},
        // The line's style tags and the colour and shadow in force at the break.
        {"#[*0]#{!0xFFFF0000}aa #{~1}bb #{!}cc", 16.0f,
         "#[*0]#{!0xFFFF0000}aa\n#[*0]#{!0xFFFF0000}#{~1}bb\n#[*0]#{!0xFFFF0000}#{~1}#{!}cc"},
        // Each line keeps its own tags; a line without them gains none.
        {"#[@1]aa bb\ncc dd", 16.0f, "#[@1]aa\n#[@1]bb\ncc\ndd"},
        {"abcdef", 16.0f, "ab\ncd\nef"},
        {"", 16.0f, ""},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(WrapRichText(c.text, c.width), c.wrapped) << c.text << " at " << c.width;

    // Laid out, the pieces keep their line's colour.
    ASSERT_TRUE(LayoutRichText(WrapRichText("#{!0xFFFF0000}one two", 32.0f), parent, 0, 0xFFFFFFFF, -1, 0));
    std::vector<const SceneNode*> lines = Children(parent);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(LineText(lines[1]), "two");
    for (const DrawnGlyph& drawn : Drawn(IntrusivePtr<SceneNode>(const_cast<SceneNode*>(lines[1]))))
        EXPECT_EQ(drawn.colour, 0xFFFF0000u);
}

TEST_F(RichTextTest, WrappedTextLaysOutOneLineEach)
{
    ASSERT_TRUE(LayoutRichText(WrapText("one two three", *font, 64.0f), parent, 0, 0xFFFFFFFF, -1, 0));
    std::vector<const SceneNode*> lines = Children(parent);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(LineText(lines[0]), "one two");
    EXPECT_EQ(LineText(lines[1]), "three");
}

} // namespace

// A name put into mark-up shows every character it has, and opens no tag.
TEST_F(RichTextTest, EscapedNamesShowAsWritten)
{
    // The names hold whole tags, unclosed ones and a lone #, which ends up right before the # of
    // the reset tag and must not spoil it.
    for (const std::string name : {"#{!0xFFFF0000}red", "#[*0]centre", "a#{b#[c", "##{", "#", "#{<0}"}) {
        IntrusivePtr<SceneNode> node = MakeNode();
        ASSERT_TRUE(LayoutRichText("#{!0xFF00FF00}" + EscapeMarkup(name) + "#{!}!", node, 0, 0xFFFFFFFF, -1, 0));
        std::vector<const SceneNode*> lines = Children(node);
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_EQ(LineText(lines[0]), name + "!");
        // The name keeps the colour put before it; the reset after it holds.
        std::vector<DrawnGlyph> glyphs = Drawn(IntrusivePtr<SceneNode>(const_cast<SceneNode*>(lines[0])));
        // The last glyph is the exclamation mark behind the reset, in the layout's white; those
        // before it belong to the name and are green.
        for (size_t i = 0; i < glyphs.size(); ++i)
            EXPECT_EQ(glyphs[i].colour, i + 1 == glyphs.size() ? 0xFFFFFFFF : 0xFF00FF00) << name << " " << i;
    }
    // A # that no bracket follows opens no tag, so it is left as it is.
    EXPECT_EQ(EscapeMarkup("plain # name"), "plain # name");
}
