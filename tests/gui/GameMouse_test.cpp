/*
 * Drives the mouse pointer through whole frames and checks where the pointer, its picture and its
 * hint end up. A test places the mouse with MoveMouse and runs Frame, which takes the new position
 * over, then calls the pointer object directly and compares positions in a view that spans -400 to
 * 400 by -300 to 300 with the origin in the middle. Some calls act at once and others wait for the
 * next Frame, so the presence or absence of a Frame before an expectation is part of what is
 * tested.
 */
#include "gui/GameMouse.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ScreenFixture.h"
#include "gui/RichText.h"
#include "gui/ScreenCheck.h"

namespace {

class GameMouseTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // One test turns this setting on, which hides the pointer's picture, so it is put back
        // before the first Frame of each test.
        Config::Instance()->GetSettings().systemCursor = false;
        Frame();
    }
    // Undoes the delay set by the fade test; if it stayed, a hint shown at a new position would
    // start with alpha 0 in later tests.
    void TearDown() override { HintFadeDelay = 0; }

    GameMouse& Mouse() { return *screens->GetGameMouse(); }
    // A node on the system clock, as every picture of the pointer is.
    IntrusivePtr<SceneNode> Node(float width, float height)
    {
        IntrusivePtr<SceneNode> node = MakeQuadNode(width, height);
        node->SetTimer(Core::Instance()->GetSystemTimer(), true, true);
        return node;
    }
    // The pointer's position in view coordinates.
    Vector3 Pointer() { return Mouse().GetRoot()->GetPosition(); }
    // The hint's position in view coordinates.
    Vector3 HintAt()
    {
        // The hint's own position is an offset from the pointer's root, for example (12, 32), so
        // the two are added. The depth is set to 0 because the expectations compare x and y only.
        const Vector3& root = Pointer();
        const Vector3& hint = Mouse().GetHint()->GetPosition();
        return Vector3(root.x + hint.x, root.y + hint.y, 0.0f);
    }
};

TEST_F(GameMouseTest, PointerFollowsTheMouseButNotByOnePixel)
{
    MoveMouse(100, 50);
    Frame();
    EXPECT_EQ(Tuple(Pointer()), Tuple(Vector3(100, 50, 0)));
    MoveMouse(101, 49);
    Frame();
    EXPECT_EQ(Tuple(Pointer()), Tuple(Vector3(100, 50, 0))) << "one pixel is no move";
    // The distance counts from the position last taken, not from the last mouse event: (102, 50)
    // is one pixel from the ignored (101, 49) but two from (100, 50), so the pointer moves. Slow
    // movement therefore adds up instead of being lost.
    MoveMouse(102, 50);
    Frame();
    EXPECT_EQ(Tuple(Pointer()), Tuple(Vector3(102, 50, 0)));
}

TEST_F(GameMouseTest, CursorKindsAndPaths)
{
    EXPECT_EQ(Mouse().GetCursorPicture()->GetTextureName(), "/texture/gui/cursor/arrow.png");
    Mouse().SetCursor(GameMouse::kHand, "");
    EXPECT_EQ(Mouse().GetCursorKind(), GameMouse::kArrow) << "the old kind until the next update";
    Frame();
    EXPECT_EQ(Mouse().GetCursorKind(), GameMouse::kHand);
    EXPECT_EQ(Mouse().GetCursorPicture()->GetTextureName(), "/texture/gui/cursor/hand.png");

    Mouse().SetCursor(GameMouse::kCustom, "");
    Frame();
    EXPECT_EQ(Mouse().GetCursorPicture()->GetTextureName(), "/texture/gui/cursor/hand.png") << "an empty path keeps it";
    Mouse().SetCursor(GameMouse::kCustom, "/texture/gui/hint.png");
    Frame();
    EXPECT_EQ(Mouse().GetCursorPicture()->GetTextureName(), "/texture/gui/hint.png");
    EXPECT_EQ(Mouse().GetCursorKind(), GameMouse::kCustom);
}

TEST_F(GameMouseTest, CursorNodeReplacesThePictureUntilSetCursor)
{
    // Unlike SetCursor, SetCursorNode changes the kind without waiting for a Frame. The picture's
    // visibility and the node's layer are checked only after one.
    IntrusivePtr<SceneNode> dragged = Node(20, 20);
    Mouse().SetCursorNode(dragged);
    EXPECT_EQ(Mouse().GetCursorKind(), GameMouse::kCustom);
    Frame();
    EXPECT_FALSE(Mouse().GetCursorPicture()->IsVisible());
    EXPECT_TRUE(dragged->IsVisible());
    EXPECT_EQ(dragged->GetLayer(), 101);

    // Passing the held node again must not run the replacement path, which expires the old node
    // and would here kill the one still in use.
    Mouse().SetCursorNode(dragged);
    EXPECT_TRUE(dragged->IsAlive()) << "the node held already is kept";
    IntrusivePtr<SceneNode> other = Node(10, 10);
    Mouse().SetCursorNode(other);
    EXPECT_FALSE(dragged->IsAlive()) << "another node expires the old one";

    // Two timings meet here: the custom node expires and is let go inside the call, while the
    // picture is expected back after the next Frame.
    Mouse().SetCursor(GameMouse::kArrow, "");
    EXPECT_FALSE(other->IsAlive()) << "at once";
    EXPECT_EQ(Mouse().GetCustomCursor(), nullptr);
    Frame();
    EXPECT_TRUE(Mouse().GetCursorPicture()->IsVisible());
}

TEST_F(GameMouseTest, SystemCursorHidesThePicturesButNotTheHint)
{
    Mouse().ShowHint("hint");
    Config::Instance()->GetSettings().systemCursor = true;
    Frame();
    EXPECT_FALSE(Mouse().GetCursorPicture()->IsVisible());
    EXPECT_TRUE(Mouse().GetHint()->IsVisible());
    Config::Instance()->GetSettings().systemCursor = false;
    Frame();
    EXPECT_TRUE(Mouse().GetCursorPicture()->IsVisible()) << "without any other call";

    // SetVisible takes effect inside the call, so no Frame stands between it and the checks. The
    // system cursor setting above is only a stored value that a Frame has to pick up.
    Mouse().SetVisible(false);
    EXPECT_FALSE(Mouse().GetCursorPicture()->IsVisible());
    Mouse().SetVisible(true);
    EXPECT_TRUE(Mouse().GetCursorPicture()->IsVisible()) << "at once";
}

TEST_F(GameMouseTest, HintStaysInsideTheView)
{
    // The fixture font: 8 x 16 a character, so "abcd" is 32 x 16.
    struct Case {
        float mouseX, mouseY;
        float hintX, hintY;
    };
    // Normally the hint stands at the pointer plus (12, 32). At x = 390 that would be 402, so it
    // is held at 400 - 42 + 6 = 364, where 42 is the text's 32 plus 10. At y = 290 it would be 322
    // and is held at 300 - 46 + 16 = 270. The last case shows that the far corner needs no
    // correction.
    for (const Case& c : {Case{0, 0, 12, 32}, Case{390, 0, 400 - 42 + 6, 32}, Case{0, 290, 12, 300 - 46 + 16},
                          Case{-400, -300, -400 + 12, -300 + 32}}) {
        MoveMouse(c.mouseX, c.mouseY);
        // The Frame has to come before ShowHint, which places the hint beside the pointer as it
        // stands at that moment; no Frame follows before the check.
        Frame();
        Mouse().ShowHint("abcd");
        EXPECT_EQ(Tuple(HintAt()), Tuple(Vector3(c.hintX, c.hintY, 0))) << c.mouseX << "," << c.mouseY;
    }
    // Beside a node in place of the picture the hint stands lower.
    MoveMouse(0, 0);
    Frame();
    Mouse().SetCursorNode(Node(20, 20));
    Mouse().ShowHint("abcd");
    // The offset grows from 32 to 52 downwards, while the 12 to the right stays.
    EXPECT_EQ(Tuple(HintAt()), Tuple(Vector3(12, 52, 0)));
}

TEST_F(GameMouseTest, AHintWiderThanTheRoomBesideThePointerBreaksIntoLinesInsideTheView)
{
    // 60 words of 4 letters: 2392 pixels in one line of the fixture font.
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += i == 0 ? "abcd" : " abcd";
    const std::string text = "#{!0xFFFFFF22}Title\n" + words;
    struct Case {
        float mouseX;
        float widest; // the room for the text: beside the pointer, at least half the view
    };
    // From x = -400 there are 800 pixels to the right edge and 784 are left for text; from -100 it
    // is 500 and 484. At 0 the same sum gives 384, less than the lower limit of 390, so the limit
    // applies there and at 390 as well.
    for (const Case& c : {Case{-400, 784}, Case{-100, 484}, Case{0, 390}, Case{390, 390}}) {
        MoveMouse(c.mouseX, 0);
        Frame();
        Mouse().ShowHint(text);
        EXPECT_EQ(Mouse().GetHintText(), text) << "the text as given";
        // The lines of text, without the box behind them.
        ViewBox lines;
        std::string shown;
        bool first = true;
        // Collects the text's extent and its letters in one pass. Children with a quad of their
        // own are the box behind the text, and children that draw nothing have no extent, so both
        // are skipped. The first line starts the union, because an unset box would pull the origin
        // into it.
        for (const IntrusivePtr<HierarchyNode>& child : Mouse().GetHint()->GetChildren()->nodes) {
            const SceneNode& line = *NodeAs<SceneNode>(child.Get());
            ViewBox box;
            if (!line.GetQuad().IsEmpty() || !DrawnBox(line, box))
                continue;
            lines = first ? box : ViewBox{std::min(lines.left, box.left), std::min(lines.top, box.top),
                                          std::max(lines.right, box.right), std::max(lines.bottom, box.bottom)};
            first = false;
            shown += Characters(Drawn(IntrusivePtr<SceneNode>(const_cast<SceneNode*>(&line))));
        }
        EXPECT_TRUE(Inside(lines, ViewBox{-400, -300, 400, 300})) << c.mouseX << ": " << lines.Describe();
        EXPECT_LE(lines.Width(), c.widest) << c.mouseX;
        // A further word with its space takes 5 x 8 = 40 pixels, so a line that leaves 40 or more
        // free was broken too early. With 390 pixels of room, 9 words take 9 x 40 - 8 = 352, just
        // over the 350 asked for.
        EXPECT_GT(lines.Width(), c.widest - 40) << c.mouseX << ": the lines fill the room";
        // Spaces are removed from both sides, since a break between two words may replace the
        // space that stood there.
        shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
        std::string whole = "Title" + words;
        whole.erase(std::remove(whole.begin(), whole.end(), ' '), whole.end());
        EXPECT_EQ(shown, whole) << c.mouseX << ": every letter is drawn";
    }
    // A hint that fits beside the pointer stays one line.
    MoveMouse(0, 0);
    Frame();
    Mouse().ShowHint("abcd abcd");
    ViewBox box;
    ASSERT_TRUE(DrawnBox(*Mouse().GetHint(), box));
    EXPECT_EQ(box.bottom - box.top, 16 + HintMargin.y);
}

TEST_F(GameMouseTest, HintFollowsAndEmptyHintShowsNothing)
{
    Mouse().ShowHint("abcd");
    EXPECT_EQ(Mouse().GetHintText(), "abcd");
    MoveMouse(50, 50);
    Frame();
    // (50, 50) plus the usual (12, 32): the hint moved along with the pointer without a second
    // ShowHint.
    EXPECT_EQ(Tuple(HintAt()), Tuple(Vector3(62, 82, 0)));

    Mouse().ShowHint("");
    Vector2 minimum;
    Vector2 maximum;
    Mouse().GetHint()->GetBounds(minimum, maximum);
    EXPECT_EQ(maximum.x - minimum.x, 0.0f);
    // A node without children may have no child list at all or an empty one; both count as showing
    // nothing.
    EXPECT_EQ(Mouse().GetHint()->GetChildren() == nullptr || Mouse().GetHint()->GetChildren()->nodes.empty(), true);
}

TEST_F(GameMouseTest, AttachedNodeTakesTheHintsPlace)
{
    IntrusivePtr<SceneNode> preview = Node(40, 20);
    Mouse().ShowHint("abcd");
    Mouse().AttachNode(preview);
    EXPECT_EQ(Mouse().GetHint(), preview);
    EXPECT_EQ(Mouse().GetHintText(), "abcd") << "the text stays";
    MoveMouse(395, 0);
    Frame();
    // The attached node is kept inside the view like a text hint: 395 + 12 would be 407, and its
    // width of 40 plus 10 gives 400 - 50 + 6 = 356.
    EXPECT_EQ(HintAt().x, 400 - 50 + 6);
}

TEST_F(GameMouseTest, HintFadesInOnlyAtANewPosition)
{
    HintFadeDelay = 50;
    // The move makes this a new position, which is what starts the fade. No Frame runs between the
    // two ShowHint calls, so the alpha values come from the calls themselves and not from time
    // passing.
    MoveMouse(20, 20);
    Frame();
    Mouse().ShowHint("abcd");
    EXPECT_EQ(Mouse().GetHint()->GetAlpha(), 0) << "fades in after the delay";
    Mouse().ShowHint("efgh");
    EXPECT_EQ(Mouse().GetHint()->GetAlpha(), 255) << "no move: at once";
}

} // namespace
