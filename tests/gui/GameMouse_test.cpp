#include "gui/GameMouse.h"

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "gui/RichText.h"

namespace {

class GameMouseTest : public ScreenTest {
protected:
    void SetUp() override
    {
        Config::Instance()->GetSettings().systemCursor = false;
        Frame();
    }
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
    IntrusivePtr<SceneNode> dragged = Node(20, 20);
    Mouse().SetCursorNode(dragged);
    EXPECT_EQ(Mouse().GetCursorKind(), GameMouse::kCustom);
    Frame();
    EXPECT_FALSE(Mouse().GetCursorPicture()->IsVisible());
    EXPECT_TRUE(dragged->IsVisible());
    EXPECT_EQ(dragged->GetLayer(), 101);

    Mouse().SetCursorNode(dragged);
    EXPECT_TRUE(dragged->IsAlive()) << "the node held already is kept";
    IntrusivePtr<SceneNode> other = Node(10, 10);
    Mouse().SetCursorNode(other);
    EXPECT_FALSE(dragged->IsAlive()) << "another node expires the old one";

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
    for (const Case& c : {Case{0, 0, 12, 32}, Case{390, 0, 400 - 42 + 6, 32}, Case{0, 290, 12, 300 - 46 + 16},
                          Case{-400, -300, -400 + 12, -300 + 32}}) {
        MoveMouse(c.mouseX, c.mouseY);
        Frame();
        Mouse().ShowHint("abcd");
        EXPECT_EQ(Tuple(HintAt()), Tuple(Vector3(c.hintX, c.hintY, 0))) << c.mouseX << "," << c.mouseY;
    }
    // Beside a node in place of the picture the hint stands lower.
    MoveMouse(0, 0);
    Frame();
    Mouse().SetCursorNode(Node(20, 20));
    Mouse().ShowHint("abcd");
    EXPECT_EQ(Tuple(HintAt()), Tuple(Vector3(12, 52, 0)));
}

TEST_F(GameMouseTest, HintFollowsAndEmptyHintShowsNothing)
{
    Mouse().ShowHint("abcd");
    EXPECT_EQ(Mouse().GetHintText(), "abcd");
    MoveMouse(50, 50);
    Frame();
    EXPECT_EQ(Tuple(HintAt()), Tuple(Vector3(62, 82, 0)));

    Mouse().ShowHint("");
    Vector2 minimum;
    Vector2 maximum;
    Mouse().GetHint()->GetBounds(minimum, maximum);
    EXPECT_EQ(maximum.x - minimum.x, 0.0f);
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
    EXPECT_EQ(HintAt().x, 400 - 50 + 6);
}

TEST_F(GameMouseTest, HintFadesInOnlyAtANewPosition)
{
    HintFadeDelay = 50;
    MoveMouse(20, 20);
    Frame();
    Mouse().ShowHint("abcd");
    EXPECT_EQ(Mouse().GetHint()->GetAlpha(), 0) << "fades in after the delay";
    Mouse().ShowHint("efgh");
    EXPECT_EQ(Mouse().GetHint()->GetAlpha(), 255) << "no move: at once";
}

} // namespace
