/*
 * Builds scene nodes, gives them geometry, colour, blend mode, texture, layer or animation, and
 * compares what comes out with worked numbers. Drawing checks add the node to the app and read the
 * quads that Draw() returns, in the order they were submitted. A node at the origin lands at (400,
 * 300) on the screen, and a lower z is drawn later, on top. Animation checks move the shared timer
 * with SetTime and then call Update on the node, since a node steps only by the clock time it sees
 * there.
 */
#include "scene/SpriteNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "SceneFixture.h"

namespace {
const char kStrip[] = "tests/scene/fixtures/strip.png"; // four 16 x 16 frames side by side

using SpriteNodeTest = SceneTest;

struct Corner {
    float x, y;
};

// Corners run clockwise on the screen from the top left: top left, top right, bottom right, bottom
// left. An expected list has to keep that order.
void ExpectCorners(const GraphicsQuad& quad, const Corner (&expected)[4])
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad.v[i].x, expected[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(quad.v[i].y, expected[i].y) << "corner " << i;
    }
}

// A 10 x 20 quad with its hot spot at (5, 10).
QuadGeometry TallQuad()
{
    // The two -1 values give no bound size, so the quad is drawn at its own 10 x 20.
    // BoundSizeScalesTheOwnQuadOnly passes real bounds in the same places.
    QuadGeometry quad(10, 20, -1, -1);
    return quad;
}

// Nodes that play the strip at 10 frames a second, so one frame lasts 100 ms, the step by which
// Frames moves the clock. The two numbers have to change together.
class AnimatedNodeTest : public SceneTest {
protected:
    IntrusivePtr<SceneNode> MakeAnimated(int32_t first, int32_t last, bool looped, bool swap)
    {
        IntrusivePtr<SceneNode> node = MakeNode();
        // Texture and quad are set before the animation, because how many frames fit depends on
        // both: 64 / 16 = 4 for this strip.
        node->SetTextureByName(kStrip);
        node->SetQuad(QuadGeometry(16, 16, -1, -1));
        AnimationSettings animation;
        animation.enabled = true;
        animation.firstFrame = first;
        animation.lastFrame = last;
        animation.framesPerSecond = 10;
        animation.playing = true;
        animation.looped = looped;
        animation.swapDirection = swap;
        node->SetAnimation(animation);
        return node;
    }

    static int32_t ShownFrame(const SceneNode& node)
    {
        // Casting to a reference throws std::bad_cast when the node holds a plain sprite, so a
        // wrong sprite type fails the test instead of giving a made-up frame. The node must have a
        // sprite, as the pointer is dereferenced first.
        return dynamic_cast<const SpriteAnimation&>(*node.GetSprite()).GetFrame();
    }

    // The frames after each of count updates a frame's time apart.
    std::vector<int32_t> Frames(SceneNode& node, int count)
    {
        std::vector<int32_t> frames;
        for (int i = 0; i < count; ++i) {
            // The step is relative to the timer's present time, so the caller chooses the start,
            // and must have run one Update there for the first step to count.
            SetTime(timer->GetTime() + 100);
            node.Update();
            frames.push_back(node.GetAnimation().currentFrame);
        }
        return frames;
    }
};
} // namespace

// With the hot spot in the middle, the corners lie 5 and 10 pixels from (400, 300): 400 - 5 = 395
// and 300 - 10 = 290.
TEST_F(SpriteNodeTest, VividCornersAreWholePixelsAroundTheViewCentre)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    node->SetQuad(TallQuad());
    node->SetVivid(true);
    app->AddNode(node, true, true);
    const std::vector<GraphicsQuad>& quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    ExpectCorners(quads[0], {{395, 290}, {405, 290}, {405, 310}, {395, 310}});
}

TEST_F(SpriteNodeTest, RotationsBelowTheThresholdAreNotApplied)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    node->SetQuad(TallQuad());
    node->SetVivid(true);
    app->AddNode(node, true, true);
    // If this small turn were applied, the top-left y would be about 300 - 10 - 5 * 0.004 = 289.98
    // and floor to 289. The unchanged 290 therefore shows that the rotation was skipped and not
    // merely rounded away.
    node->SetRotation(0.004f, true);
    ExpectCorners(Draw()[0], {{395, 290}, {405, 290}, {405, 310}, {395, 310}});
    node->SetRotation(0.006f, true);
    // The top-left corner turns up by 0.03 pixels, below the whole pixel.
    EXPECT_EQ(Draw()[0].v[0].y, 289.0f);
}

// An offset replaces the corner's place relative to the hot spot, and is scaled like the rest.
// Corner 0 goes to (400 - 3 * 2, 300 + 4 * 2) = (394, 308); adding the offset to the old corner
// (-5, -10) would give x = 384. The other three corners have no offset and keep the plain doubled
// quad, 390 to 410 by 280 to 320.
TEST_F(SpriteNodeTest, VertexOffsetsMoveSetCornersOnly)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    QuadGeometry quad = TallQuad();
    quad.vertexOffsets[0] = Vector2(-3, 4);
    node->SetQuad(quad);
    node->SetScale(Vector2(2, 2), true);
    app->AddNode(node, true, true);
    ExpectCorners(Draw()[0], {{394, 308}, {410, 280}, {410, 320}, {390, 320}});
}

// The width stays 10, giving 395 to 405, while the height grows to 20 * 3 = 60, giving 270 to 330.
TEST_F(SpriteNodeTest, IgnoredScaleDrawsThatAxisAtOne)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    QuadGeometry quad = TallQuad();
    quad.ignoreScaleX = true;
    node->SetQuad(quad);
    node->SetScale(Vector2(3, 3), true);
    app->AddNode(node, true, true);
    ExpectCorners(Draw()[0], {{395, 270}, {405, 270}, {405, 330}, {395, 330}});
}

// The bound size stretches the 10 x 20 quad to 30 x 40, but does not enter the scale that children
// inherit, so the child is still drawn at 10 x 20.
TEST_F(SpriteNodeTest, BoundSizeScalesTheOwnQuadOnly)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    QuadGeometry quad(10, 20, 30, 40);
    node->SetQuad(quad);
    // Depth -1 draws the child after its parent, which fixes it as quads[1] below.
    IntrusivePtr<SceneNode> child = MakeNode(0, 0, -1);
    child->SetQuad(TallQuad());
    node->AddChild(child);
    app->AddNode(node, true, true);
    const std::vector<GraphicsQuad>& quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    ExpectCorners(quads[0], {{385, 280}, {415, 280}, {415, 320}, {385, 320}});
    ExpectCorners(quads[1], {{395, 290}, {405, 290}, {405, 310}, {395, 310}});
}

// Alphas multiply as fractions of 255: 255 * 128 / 255 = 128 for the opaque child, and 128 * 128 /
// 255 = 64.25, kept as 64, for the half one. The parent's red never mixes in, so the child's quad
// stays green under the lowered alpha.
TEST_F(SpriteNodeTest, OnlyAlphaPassesToChildrenOfAParentThatAppliesIt)
{
    IntrusivePtr<SceneNode> parent = MakeNode();
    parent->SetQuad(TallQuad());
    parent->SetColour(0x80FF0000);
    IntrusivePtr<SceneNode> opaque = MakeNode();
    opaque->SetQuad(TallQuad());
    opaque->SetColour(0xFF00FF00);
    IntrusivePtr<SceneNode> half = MakeNode();
    half->SetQuad(TallQuad());
    half->SetColour(0x8000FF00);
    parent->AddChild(opaque);
    parent->AddChild(half);
    EXPECT_EQ(opaque->GetDisplayedAlpha(0), 128);
    EXPECT_EQ(half->GetDisplayedAlpha(3), 64);
    EXPECT_EQ(opaque->GetSprite()->GetQuad().v[0].colour, 0x8000FF00u);

    QuadGeometry quad = parent->GetQuad();
    // With the flag off, the child shows its own 255 again although the parent's alpha drops to
    // 0x40. The parent's own quad still takes that alpha and keeps its red.
    quad.colourAppliesToChild = false;
    parent->SetQuad(quad);
    parent->SetAlpha(0x40); // the update reaches the children
    EXPECT_EQ(opaque->GetDisplayedAlpha(0), 255);
    EXPECT_EQ(parent->GetSprite()->GetQuad().v[2].colour, 0x40FF0000u);
}

TEST_F(SpriteNodeTest, LayerChangesAlwaysResortVisibilityOnlyWhenItChanges)
{
    IntrusivePtr<SceneNode> node = MakeQuadNode(4, 4);
    app->AddNode(node, true, true);
    // The node is visible already, so this call leaves it in the drawn set.
    node->SetVisible(true, false, true);
    EXPECT_TRUE(IsDrawn(node));
    // A layer call takes the node out of the drawn set and queues it as pending until the next
    // Draw sorts it in again.
    node->SetLayer(0, false);
    EXPECT_TRUE(IsPending(node));
    Draw();
    // This time the visibility does change, so the node is queued. A hidden node yields no quad
    // but still keeps its place in the set, which is why the two checks after the draw differ.
    node->SetVisible(false, false, true);
    EXPECT_TRUE(IsPending(node));
    EXPECT_TRUE(Draw().empty());
    EXPECT_TRUE(IsDrawn(node)); // back in the set, after the visible nodes
}

// A new sprite starts with blend 2, and the combined flags make 3. The last argument of
// SetBlendMode decides whether the children are given the mode too.
TEST_F(SpriteNodeTest, BlendModesReachTheSpritesOfTheTree)
{
    IntrusivePtr<SceneNode> parent = MakeQuadNode(4, 4);
    IntrusivePtr<SceneNode> child = MakeQuadNode(4, 4);
    parent->AddChild(child);
    EXPECT_EQ(parent->GetSprite()->GetQuad().blend, 2u);
    parent->SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND, true);
    EXPECT_EQ(child->GetSprite()->GetQuad().blend, 3u);
    // Giving the child a mode of its own makes it a marker: had the next call on the parent
    // reached the children, the child would be back at 3.
    child->SetBlendMode(0, false);
    // An unchanged mode does not even visit the children.
    parent->SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND, true);
    EXPECT_EQ(child->GetBlendMode(), 0u);
    app->AddNode(parent, true, true);
    const std::vector<GraphicsQuad>& quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    // The sum 3 + 0 holds whichever of the two equally deep quads comes first.
    EXPECT_EQ(quads[0].blend + quads[1].blend, 3u);
}

// Calls the comparison directly, without drawing. Visibility outranks the layer: the hidden node
// comes last even with layer -5. Among visible nodes a lower layer or a greater depth goes first,
// although those nodes were made after the plain one, so their age cannot explain the result.
TEST_F(SpriteNodeTest, DrawOrderKeys)
{
    IntrusivePtr<SceneNode> plain = MakeQuadNode(4, 4);
    IntrusivePtr<SceneNode> emitter = MakeQuadNode(4, 4);
    emitter->SetEmitter(new EmitterRecord());
    IntrusivePtr<SceneNode> below = MakeQuadNode(4, 4);
    below->SetLayer(-1, false);
    IntrusivePtr<SceneNode> far = MakeNode(0, 0, 5);
    IntrusivePtr<SceneNode> hidden = MakeQuadNode(4, 4);
    hidden->SetVisible(false, false, true);
    hidden->SetLayer(-5, false);

    EXPECT_TRUE(DrawOrderLess(plain.Get(), emitter.Get()));
    EXPECT_FALSE(DrawOrderLess(emitter.Get(), plain.Get()));
    EXPECT_TRUE(DrawOrderLess(below.Get(), plain.Get()));
    EXPECT_TRUE(DrawOrderLess(far.Get(), plain.Get()));
    EXPECT_TRUE(DrawOrderLess(emitter.Get(), hidden.Get()));
    // A node must not sort before itself: ordered containers and sorts need a strict order, and
    // treat two items as equal when neither is less.
    EXPECT_FALSE(DrawOrderLess(plain.Get(), plain.Get()));
}

// Two objects made one after the other, the second at the lower address
// where the allocator gives a freed block to the next request (an allocator
// that never reuses blocks soon, as the address checker's, gives a plain
// pair: the order must hold for it too).
template <class Make>
auto MadeAgainstAddressOrder(Make make)
{
    // The spare holds its block while the first object is made, so the first has to take another
    // one. The pair is returned in the order of making, whatever the addresses turn out to be.
    auto spare = make();
    auto first = make();
    spare = nullptr; // frees a block that the next one may take
    auto second = make();
    return std::make_pair(first, second);
}

TEST_F(SpriteNodeTest, OverlappingSpritesOfEqualDepthDrawInTheOrderTheyWereMade)
{
    // The red one is made first, at the higher address where blocks are reused.
    auto [red, blue] = MadeAgainstAddressOrder([this] { return MakeQuadNode(8, 8); });
    red->SetColour(0xFFFF0000);
    blue->SetColour(0xFF0000FF);
    // Blue is added first and may also have the lower address, so neither insertion order nor a
    // pointer comparison would put red first. Only the order of making does.
    app->AddNode(blue, true, true);
    app->AddNode(red, true, true);
    const std::vector<GraphicsQuad>& quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].v[0].colour, 0xFFFF0000u) << "the sprite made first is drawn first, below";
    EXPECT_EQ(quads[1].v[0].colour, 0xFF0000FFu);
}

// The texture's age is compared before the node's own. The nodes are made as newer, older, newer,
// and the draw gives older, newer, newer, so the quads that share a texture follow one another.
TEST_F(SpriteNodeTest, EqualDepthSpritesGoByTheOrderTheirTexturesWereMadeAndStayTogether)
{
    auto [older, newer] = MadeAgainstAddressOrder([] { return IntrusivePtr<DynamicTexture>(new DynamicTexture(8, 8)); });
    // Made between the textures' sprites, so the node order alone would part them.
    const IntrusivePtr<DynamicTexture> textures[] = {newer, older, newer};
    std::vector<IntrusivePtr<SceneNode>> nodes;
    for (const IntrusivePtr<DynamicTexture>& texture : textures) {
        nodes.push_back(MakeQuadNode(8, 8));
        nodes.back()->SetTextureObject(texture);
        app->AddNode(nodes.back(), true, true);
    }
    const std::vector<GraphicsQuad>& quads = Draw();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].texture, older->GetHandle());
    EXPECT_EQ(quads[1].texture, newer->GetHandle());
    EXPECT_EQ(quads[2].texture, newer->GetHandle());
    EXPECT_EQ(quads[1].v[0].x, quads[0].v[0].x) << "they overlap";
}

// The sequence belongs to the file name and not to the key object. The other key is made between
// the two equal ones, so a number handed out for each object would differ between them.
TEST_F(SpriteNodeTest, KeysOfOneFileShareItsPlaceInTheOrder)
{
    const IntrusivePtr<TextureKey> first = new TextureKey(kStrip);
    const IntrusivePtr<TextureKey> other = new TextureKey("tests/scene/fixtures/other-name.png");
    const IntrusivePtr<TextureKey> again = new TextureKey(kStrip);
    EXPECT_EQ(first->GetSequence(), again->GetSequence());
    EXPECT_NE(first->GetSequence(), other->GetSequence());
    EXPECT_EQ(TextureKey("").GetSequence(), 0u);
}

// The position is the target minus the floored centre: 100 - 0 = 100 and 100 - (-1) = 101. Cutting
// -0.5 towards zero would give 100 in both cases. The bottom edge lies 4 below the hot spot, so y
// is 50 - 4 = 46, and the depth is left as it was.
TEST_F(SpriteNodeTest, AlignmentFloorsTheCentre)
{
    struct Case {
        float hotSpotX;
        float expectedX;
    };
    // Bounds -5..6 centre at 0.5 (floor 0); bounds -6..5 at -0.5 (floor -1).
    for (const Case& c : {Case{5, 100}, Case{6, 101}}) {
        IntrusivePtr<SceneNode> node = MakeNode(0, 0, 2);
        QuadGeometry quad(11, 4, -1, -1);
        quad.hotSpotX = c.hotSpotX;
        quad.hotSpotY = 0;
        node->SetQuad(quad);
        node->SetAlignedPosition(Vector2(100, 50), kAlignCentre, kAlignBottom);
        EXPECT_EQ(node->GetPosition().x, c.expectedX);
        EXPECT_EQ(node->GetPosition().y, 46.0f);
        EXPECT_EQ(node->GetPosition().z, 2.0f);
        // The value 99 names no vertical alignment, so y keeps the 46 of the previous call. The
        // left edge lies hotSpotX to the left of the node, so aligning it to 0 moves the node to x
        // = hotSpotX.
        node->SetAlignedPosition(Vector2(0, 0), kAlignLeft, 99);
        EXPECT_EQ(node->GetPosition().x, c.hotSpotX);
        EXPECT_EQ(node->GetPosition().y, 46.0f);
    }
}

// The node covers x from -5 to 5 and the child at 20 covers 15 to 25, so together they reach from
// -5 to 25. Both have the same height, which leaves y at -10 to 10.
TEST_F(SpriteNodeTest, BoundsTakeInTheChildren)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    node->SetQuad(TallQuad());
    IntrusivePtr<SceneNode> child = MakeNode(20, 0, 0);
    child->SetQuad(TallQuad());
    node->AddChild(child);
    Vector2 minimum;
    Vector2 maximum;
    node->GetBounds(minimum, maximum);
    EXPECT_EQ(minimum.x, -5.0f);
    EXPECT_EQ(minimum.y, -10.0f);
    EXPECT_EQ(maximum.x, 25.0f);
    EXPECT_EQ(maximum.y, 10.0f);
}

TEST_F(SpriteNodeTest, AMissingTextureIsLoggedAndTheQuadDrawnWithoutIt)
{
    // Capturing has to start before the name is set, since the error is logged during the set-up
    // and not when the node is drawn.
    LogCapture log;
    IntrusivePtr<SceneNode> node = MakeNode();
    node->SetTextureByName("tests/scene/fixtures/missing.png");
    node->SetQuad(TallQuad());
    EXPECT_TRUE(log.Has(LogLevel::Error, "Texture not found: tests/scene/fixtures/missing.png"));
    app->AddNode(node, true, true);
    ASSERT_EQ(Draw().size(), 1u);
    // Texture handle 0 stands for no texture; the quad itself is still submitted.
    EXPECT_EQ(Draw()[0].texture, 0u);
}

TEST_F(SpriteNodeTest, TextureKeysCompareByNameOrObject)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    node->SetQuad(QuadGeometry(16, 16, -1, -1));
    node->SetTextureByName(kStrip);
    // The raw pointer serves only for comparing identity: setting an equal key must keep the key
    // object that the node already holds.
    const TextureKey* first = node->GetTextureKey().Get();
    TextureHandle handle = node->GetSprite()->GetTexture();
    EXPECT_NE(handle, 0u);
    node->SetTextureByName(kStrip); // an equal key changes nothing
    EXPECT_EQ(node->GetTextureKey().Get(), first);

    IntrusivePtr<DynamicTexture> texture = new DynamicTexture(8, 8);
    node->SetTextureObject(texture);
    EXPECT_EQ(node->GetSprite()->GetTexture(), texture->GetHandle());
    // A key made from a texture object has no file name to report.
    EXPECT_EQ(node->GetTextureName(), "");
    node->SetTexture(nullptr);
    EXPECT_EQ(node->GetSprite()->GetTexture(), 0u);
}

// Whole steps are counted from the last update, and a remainder is kept: at 1050 only 50 ms have
// passed, so the last update stays at 1000. At 1250 the 250 ms make two steps, to frame 2. By 1450
// two more have passed, and 2 + 2 = 4 wraps to frame 0.
TEST_F(AnimatedNodeTest, LoopedAnimationAdvancesByTheWholeStepsThatPassed)
{
    IntrusivePtr<SceneNode> node = MakeAnimated(0, 3, true, false);
    SetTime(1000);
    // The first update only sets the starting time. Counting the 1000 ms as ten steps would show
    // frame 10 % 4 = 2 instead of 0.
    node->Update();
    EXPECT_EQ(node->GetAnimation().currentFrame, 0);
    SetTime(1050);
    node->Update();
    EXPECT_EQ(node->GetLastUpdate(), 1000); // the time adds up
    SetTime(1250);
    node->Update();
    EXPECT_EQ(node->GetAnimation().currentFrame, 2);
    EXPECT_EQ(ShownFrame(*node), 2);
    SetTime(1450);
    node->Update();
    EXPECT_EQ(node->GetAnimation().currentFrame, 0);
}

// Once the last frame is reached, further steps leave it there, so 3 repeats and does not wrap to
// 0.
TEST_F(AnimatedNodeTest, UnloopedAnimationStopsAtTheLastFrame)
{
    IntrusivePtr<SceneNode> node = MakeAnimated(0, 3, false, false);
    SetTime(1000);
    node->Update();
    EXPECT_EQ(Frames(*node, 5), (std::vector<int32_t>{1, 2, 3, 3, 3}));
}

// Each end is shown once per turn, so the looped cycle over four frames has 6 steps: 1, 2, 3, 2,
// 1, 0. Without looping the strip goes there and back once and then rests on frame 0.
TEST_F(AnimatedNodeTest, PingPongTurnsAtEitherEnd)
{
    IntrusivePtr<SceneNode> looped = MakeAnimated(0, 3, true, true);
    IntrusivePtr<SceneNode> once = MakeAnimated(0, 3, false, true);
    SetTime(1000);
    looped->Update();
    once->Update();
    std::vector<int32_t> loopedFrames;
    std::vector<int32_t> onceFrames;
    // Both nodes read the same timer, so each step must move it once and update both. Calling
    // Frames for one node and then the other would let the second fall behind the clock.
    for (int i = 0; i < 8; ++i) {
        SetTime(timer->GetTime() + 100);
        looped->Update();
        once->Update();
        loopedFrames.push_back(looped->GetAnimation().currentFrame);
        onceFrames.push_back(once->GetAnimation().currentFrame);
    }
    EXPECT_EQ(loopedFrames, (std::vector<int32_t>{1, 2, 3, 2, 1, 0, 1, 2}));
    EXPECT_EQ(onceFrames, (std::vector<int32_t>{1, 2, 3, 2, 1, 0, 0, 0}));
}

// The paused node takes all 100300 ms in a single update. Strip 2 to 6 has 5 frames and its
// bouncing cycle has 8 steps; 1003 leaves a remainder of 3 for both, so neither run ends where it
// started.
TEST_F(AnimatedNodeTest, ALongPauseLandsWhereStepByStepWould)
{
    for (bool swap : {false, true}) {
        IntrusivePtr<SceneNode> stepped = MakeAnimated(2, 6, true, swap);
        IntrusivePtr<SceneNode> paused = MakeAnimated(2, 6, true, swap);
        SetTime(1000);
        stepped->Update();
        paused->Update();
        for (int i = 0; i < 1003; ++i) {
            SetTime(timer->GetTime() + 100);
            stepped->Update();
        }
        paused->Update();
        EXPECT_EQ(paused->GetAnimation().currentFrame, stepped->GetAnimation().currentFrame) << swap;
        // A bouncing strip is described by frame and direction together: the same frame occurs on
        // the way up and on the way down.
        EXPECT_EQ(paused->GetAnimation().forward, stepped->GetAnimation().forward) << swap;
    }
}

TEST_F(AnimatedNodeTest, StripsWithoutFramesOrRateDoNotStep)
{
    struct Case {
        int32_t first, last, framesPerSecond;
        bool swap;
    };
    // No frames; a negative count; no rate; a single frame bouncing; a rate above one frame a millisecond.
    for (const Case& c : {Case{2, 1, 10, false}, Case{3, 0, 10, true}, Case{0, 3, 0, false}, Case{1, 1, 10, true},
                          Case{0, 3, 5000, false}}) {
        IntrusivePtr<SceneNode> node = MakeAnimated(0, 3, true, c.swap);
        // The settings are changed in place through the reference, after the node was built from a
        // valid strip, so the odd values meet Update directly.
        AnimationSettings& animation = node->GetAnimation();
        animation.firstFrame = c.first;
        animation.lastFrame = c.last;
        animation.currentFrame = c.first;
        animation.framesPerSecond = c.framesPerSecond;
        SetTime(timer->GetTime() + 1000);
        node->Update();
        // The second update is the one that has time to turn into steps, as the first only starts
        // the clock.
        SetTime(timer->GetTime() + 777);
        node->Update();
        const int32_t frame = node->GetAnimation().currentFrame;
        // The first frame may be greater than the last here, so the limits are sorted before
        // comparing.
        EXPECT_TRUE(frame >= std::min(c.first, c.last) && frame <= std::max(c.first, c.last))
            << c.first << ".." << c.last << " at " << c.framesPerSecond;
    }
}

TEST_F(AnimatedNodeTest, ARandomStartFrameLiesInTheStrip)
{
    IntrusivePtr<SceneNode> node = MakeAnimated(1, 3, true, false);
    // A current frame of -1 asks for a random start, which the first update picks. Only the range
    // 1 to 3 can be checked.
    node->GetAnimation().currentFrame = -1;
    SetTime(1000);
    node->Update();
    EXPECT_GE(node->GetAnimation().currentFrame, 1);
    EXPECT_LE(node->GetAnimation().currentFrame, 3);
}

TEST_F(AnimatedNodeTest, FramesThatDoNotFitAreReported)
{
    LogCapture log;
    // Frames 0 to 5 make 6, while the 64 pixel strip holds 64 / 16 = 4. The returned node is
    // dropped, as only the log matters here.
    MakeAnimated(0, 5, true, false);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Trying to set animation with 6 frames while only 4 frames will fit in texture"));
}

TEST_F(AnimatedNodeTest, AQuadNarrowerThanATexelSkipsTheFitTest)
{
    LogCapture log;
    IntrusivePtr<SceneNode> node = MakeAnimated(0, 3, true, false);
    QuadGeometry quad = node->GetQuad();
    // As a whole number of texels 0.5 becomes 0, a width by which the texture cannot be divided
    // into frames.
    quad.width = 0.5f;
    node->SetQuad(quad);
    node->SetTextureByName("tests/scene/fixtures/pattern.png"); // rebuilds the animation
    // ShownFrame dereferences the sprite, so a missing one has to stop the test here.
    ASSERT_NE(node->GetSprite(), nullptr);
    EXPECT_EQ(ShownFrame(*node), 0);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(AnimatedNodeTest, AnAnimationBiggerThanItsTextureIsReported)
{
    LogCapture log;
    IntrusivePtr<SceneNode> node = MakeNode();
    node->SetTextureByName(kStrip);
    // The quad is 32 high but the strip only 16, so not even one frame fits. The error is logged
    // and the node still ends up with a sprite.
    node->SetQuad(QuadGeometry(16, 32, -1, -1));
    AnimationSettings animation;
    animation.enabled = true;
    node->SetAnimation(animation);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Animated sprite is bigger than texture"));
    EXPECT_NE(node->GetSprite(), nullptr);
}
