#include "gui/Font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/WarningTally.h"
#include "gui/TextFixture.h"
#include "support/LogCapture.h"

namespace {

using FontTest = TextTest;

// One text and the drawing expected from it. With markup false the tags are drawn as ordinary
// characters.
struct MarkupCase {
    const char* name;
    std::string text;
    bool markup;
    std::string shown; // Describe() of the result
};

// After ab the pen is at 16, so a relative move of 10 puts c at 26, while the ^ form sets x
// outright. A tag that is not understood stays in the text: the three characters of #{} push x to
// 24. CR and LF each go down a line, which puts c at 32. The icon is 32 wide, so the b after it
// stands at 8 + 32 = 40.
const MarkupCase kMarkupCases[] = {
    {"plain", "ab", true, "a@0,0 b@8,0"},
    {"colour tags draw nothing", "a#{!0xFFFF0000}b#{!}c", true, "a@0,0 b@8,0 c@16,0"},
    {"absolute pen move", "#{^100}x", true, "x@100,0"},
    {"relative pen move", "ab#{<10}c", true, "a@0,0 b@8,0 c@26,0"},
    {"zero pen move", "#{<0}x", true, "x@0,0"},
    {"tag too close to the end", "x#{}", true, "x@0,0 #@8,0 {@16,0 }@24,0"},
    {"text ending in an open tag", "ab#{a", true, "a@0,0 b@8,0 #@16,0 {@24,0 a@32,0"},
    {"empty tag", "#{}xy", true, "#@0,0 {@8,0 }@16,0 x@24,0 y@32,0"},
    {"unknown icon", "#{nothing}", true,
     "#@0,0 {@8,0 n@16,0 o@24,0 t@32,0 h@40,0 i@48,0 n@56,0 g@64,0 }@72,0"},
    {"unterminated colour tag runs to the end", "a#{!0xFFFF0000", true, "a@0,0"},
    {"unterminated unknown icon", "a#{zzzz", true, "a@0,0 #@8,0 {@16,0 z@24,0 z@32,0 z@40,0 z@48,0"},
    {"mark-up off", "#{!0x1}", false, "#@0,0 {@8,0 !@16,0 0@24,0 x@32,0 1@40,0 }@48,0"},
    {"line feed", "ab\ncd", true, "a@0,0 b@8,0 c@0,16 d@8,16"},
    {"CR LF counts two lines", "ab\r\ncd", true, "a@0,0 b@8,0 c@0,32 d@8,32"},
    {"icon one line high", "a#{Friend16}b", true, "a@0,0 *@8,0 b@40,0"},
};

TEST_F(FontTest, MarkupTable)
{
    // The last row names this icon, so it has to be known before the loop. It is exactly one line
    // high and is drawn at its own size.
    AddIcon("Friend16", 32.0f, 16.0f);
    for (const MarkupCase& c : kMarkupCases) {
        // A new parent for each row, so that Drawn finds the glyphs of that row alone.
        IntrusivePtr<SceneNode> parent = MakeNode();
        EXPECT_TRUE(font->BuildText(c.text, parent, 0xFFFFFFFF, -1, 0xFF000000, c.markup));
        EXPECT_EQ(Describe(Drawn(parent)), c.shown) << c.name;
    }
}

TEST_F(FontTest, ColourTagsChangeAndRestoreTheColour)
{
    IntrusivePtr<SceneNode> parent = MakeNode();
    // The starting colour is neither white nor the tag's red, so the c shows that an empty colour
    // tag goes back to the colour passed in and not to some fixed default.
    font->BuildText("a#{!0xFFFF0000}b#{!}c", parent, 0xFF112233, -1, 0, true);
    std::vector<DrawnGlyph> glyphs = Drawn(parent);
    ASSERT_EQ(Characters(glyphs), "abc");
    EXPECT_EQ(glyphs[0].colour, 0xFF112233u);
    EXPECT_EQ(glyphs[1].colour, 0xFFFF0000u);
    EXPECT_EQ(glyphs[2].colour, 0xFF112233u);
}

TEST_F(FontTest, CornerColourTagLastsForTheTextOnly)
{
    IntrusivePtr<SceneNode> parent = MakeNode();
    font->BuildText("#{!0xFF000001!0xFF000002!0xFF000003!0xFF000004}ab", parent, 0xFFFFFFFF, -1, 0, true);
    std::vector<DrawnGlyph> glyphs = Drawn(parent);
    ASSERT_EQ(Characters(glyphs), "ab");
    // Looks at the second glyph, because the four corner colours must hold for the rest of the
    // text and not just for the first character after the tag.
    const uint32_t* corners = glyphs[1].node->GetQuad().colours;
    EXPECT_EQ(corners[0], 0xFF000001u);
    EXPECT_EQ(corners[3], 0xFF000004u);

    // Built with the same font object on purpose: corner colours left over from the first text
    // would show in this c.
    IntrusivePtr<SceneNode> after = MakeNode();
    font->BuildText("c", after, 0xFF00FF00, -1, 0, true);
    EXPECT_EQ(Drawn(after)[0].node->GetQuad().colours[3], 0xFF00FF00u) << "the font's corners are back to 0";
}

TEST_F(FontTest, ShadowTagsAddAndRemoveShadows)
{
    IntrusivePtr<SceneNode> parent = MakeNode();
    // The start value -1 means no shadow, and the bare tag returns to it. Tag 0 shifts the shadow
    // by 1, 1 and tag 1 by -1, 1.
    font->BuildText("#{~0}a#{~}b#{~1}c", parent, 0xFFFFFFFF, -1, 0xFF000000, true);
    std::vector<DrawnGlyph> glyphs = Drawn(parent);
    ASSERT_EQ(Characters(glyphs), "abc");
    // A shadow is a child of its glyph's node. Null is returned unless there is exactly one child,
    // so a shadow added twice fails the test as a missing one does.
    auto shadowOf = [](const DrawnGlyph& g) -> const SceneNode* {
        if (!g.node->GetChildren() || g.node->GetChildren()->nodes.size() != 1)
            return nullptr;
        return NodeAs<SceneNode>(g.node->GetChildren()->nodes.begin()->Get());
    };
    ASSERT_NE(shadowOf(glyphs[0]), nullptr);
    EXPECT_EQ(Tuple(shadowOf(glyphs[0])->GetPosition()), Tuple(Vector3(1.0f, 1.0f, 0.01f)));
    EXPECT_EQ(shadowOf(glyphs[0])->GetQuad().colours[0], 0xFF000000u);
    EXPECT_EQ(shadowOf(glyphs[1]), nullptr) << "back to the starting shadow: none";
    ASSERT_NE(shadowOf(glyphs[2]), nullptr);
    EXPECT_EQ(Tuple(shadowOf(glyphs[2])->GetPosition()), Tuple(Vector3(-1.0f, 1.0f, 0.01f)));
}

TEST_F(FontTest, UnknownIconIsLoggedAndShownLiterally)
{
    LogCapture log;
    IntrusivePtr<SceneNode> parent = MakeNode();
    font->BuildText("#{nothing}", parent, 0xFFFFFFFF, -1, 0, true);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid Icon ID:nothing"));
}

// Each "#{" of a text that never closes one opens a tag running to the
// text's end, longer than any icon's name: all are drawn as characters, and
// under a tally they make one line that names the first and counts the rest.
// Nested tags around a known icon still show it.
TEST_F(FontTest, TagsThatNeverCloseAreDrawnAsTheyStandAndToldOnce)
{
    AddIcon("star", 16.0f, 16.0f);
    struct Case {
        std::string text;
        std::string drawn; // Characters() of the result
        std::string warning;
    };
    std::string unclosed;
    while (unclosed.size() < 8192)
        unclosed += "#{";
    // The 8192 bytes hold 4096 openings. The first tag's name is the 8190 bytes after its own
    // opening, cut to 64 in the message; the last opening has nothing after it and is not counted,
    // which leaves 4096 - 2 = 4094 more. In the second text the first name runs to the first
    // closing brace, giving a#{star, and the star inside is still found when reading goes on
    // behind the outer opening.
    const Case cases[] = {
        {unclosed, unclosed,
         "Invalid Icon ID:" + unclosed.substr(0, 64) + "... (8190 bytes) and " + std::to_string(8192 / 2 - 2) +
             " more"},
        {"#{a#{star}}#{b#{star}}", "#{a*}#{b*}", "Invalid Icon ID:a#{star and 1 more"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        IntrusivePtr<SceneNode> parent = MakeNode();
        {
            // The inner block ends the tally before the log is read, so the comparison sees the
            // joined line.
            WarningTally tally;
            font->BuildText(c.text, parent, 0xFFFFFFFF, -1, 0, true);
        }
        EXPECT_EQ(Characters(Drawn(parent)), c.drawn);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.warning});
    }
}

TEST_F(FontTest, WidthsCountEveryByteAndMissingGlyphsUseTheSpace)
{
    EXPECT_EQ(font->GetTextWidth("#{!}"), 32.0f) << "mark-up characters count";
    EXPECT_EQ(font->GetCharWidth(0xC0), 8.0f) << "a character without a glyph measures as the space";
    EXPECT_EQ(font->GetLineHeight(), 16.0f);
    // The width is that of the widest line, 2 * 8 = 16, and the height is two lines, 2 * 16 = 32.
    const Vector2 size = font->MeasureText("ab\ncd");
    EXPECT_EQ(size.x, 16.0f);
    EXPECT_EQ(size.y, 32.0f);
}

TEST_F(FontTest, LoadFailuresKeepAnEmptyFont)
{
    LogCapture log;
    // A missing file still leaves an object that can be called: widths are 0 and BuildText returns
    // true with three glyphs that all stand at 0, 0.
    IntrusivePtr<Font> missing = new Font("tests/gui/fixtures/missing.xml");
    EXPECT_TRUE(log.Has(LogLevel::Error, "Font file not found"));
    EXPECT_EQ(missing->GetTextWidth("abc"), 0.0f);
    IntrusivePtr<SceneNode> parent = MakeNode();
    EXPECT_TRUE(missing->BuildText("abc", parent, 0xFFFFFFFF, 0, 0, true));
    EXPECT_EQ(Describe(Drawn(parent)), "*@0,0 *@0,0 *@0,0") << "characters draw as nothing and take no room";

    IntrusivePtr<Font> wrong = new Font("tests/gui/fixtures/notafont.xml");
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "Error loading font \"tests/gui/fixtures/notafont.xml\" - root item must be <font>"));
    EXPECT_EQ(wrong->GetTexture(), nullptr);
}

TEST_F(FontTest, IconSizeFollowsTheLineUnlessFixed)
{
    IntrusivePtr<Icon> icon = new Icon();
    icon->SetTemplate(MakeQuadNode(32.0f, 16.0f));
    // The icon is scaled to the line height with its proportions kept: 20 / 16 = 1.25 and 32 *
    // 1.25 = 40. A line height of 0 gives nothing to scale to, so the icon keeps its own size, as
    // a fixed one does at any height.
    EXPECT_EQ(Tuple(icon->GetSize(20.0f)), Tuple(Vector2(40.0f, 20.0f)));
    EXPECT_EQ(Tuple(icon->GetSize(0.0f)), Tuple(Vector2(32.0f, 16.0f)));
    icon->SetFixedSize(true);
    EXPECT_EQ(Tuple(icon->GetSize(20.0f)), Tuple(Vector2(32.0f, 16.0f)));
}

TEST_F(FontTest, IconsAreFoundWithoutCaseAndFixedColourKeepsItsOwn)
{
    AddIcon("Friend16", 32.0f, 16.0f, false, true);
    // Asks for red under a name in other letter case; the icon must be found and still come out in
    // its own green. Its shadow lies 0.001 behind in z, where a glyph's shadow uses 0.01.
    IntrusivePtr<SceneNode> node = IconSet::RegistryInstance()->GetIconNode("FRIEND16", 0xFFFF0000, 16.0f, 0, 0xFF000000);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetQuad().colours[0], 0xFF00FF00u) << "fixed colour";
    ASSERT_TRUE(node->GetChildren() && node->GetChildren()->nodes.size() == 1);
    const SceneNode* shadow = NodeAs<SceneNode>(node->GetChildren()->nodes.begin()->Get());
    EXPECT_EQ(shadow->GetQuad().colours[0], 0xFF000000u) << "the shadow takes the shadow colour all the same";
    EXPECT_EQ(Tuple(shadow->GetPosition()), Tuple(Vector3(1.0f, 1.0f, 0.001f)));
}

} // namespace
