/*
 * Puts scene nodes into the application and checks which of them it draws, in what order, and
 * which it keeps between draws. The tests compare the quads returned by Draw() with the draw set
 * and the pending set. A change to a node can put it in the pending set, which the next Draw()
 * empties. Time is moved by hand: SetTime() drives node timeouts, while the system clock drives
 * the detail level and the debug line. UpdateScene() acts on both, so a test moves the clock first
 * and then calls it.
 */
#include "scene/EngineApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SceneFixture.h"

namespace {
const char kStrip[] = "tests/scene/fixtures/strip.png";
const char kPattern[] = "tests/scene/fixtures/pattern.png";

class DrawSetTest : public SceneTest {
protected:
    // Moves the system clock, which times the detail level and the debug line.
    void AdvanceSystemClock(int64_t milliseconds)
    {
        clock.Advance(milliseconds);
        // These tests call UpdateScene() directly instead of running the main loop, so the timer
        // is brought up to date by hand.
        Core::Instance()->GetSystemTimer()->Update();
    }
};

// A text builder standing in for the GUI's fonts: one 40 x 10 child quad.
bool BuildStandInText(const IntrusivePtr<SceneNode>& node, const std::string&)
{
    IntrusivePtr<SceneNode> text = new SceneNode();
    QuadGeometry quad(40, 10, -1, -1);
    // With the hot spot at 0, 0 the quad extends right and down from its node. Its 40 x 10 size
    // comes back as the bounds of the box in the debug line test.
    quad.hotSpotX = 0;
    quad.hotSpotY = 0;
    text->SetQuad(quad);
    node->AddChild(text);
    return true;
}
} // namespace

TEST_F(DrawSetTest, LayersFirstThenTheFartherDepth)
{
    struct Case {
        int32_t layer;
        float z;
        uint32_t colour;
    };
    // The last digit of each colour is the order of insertion, so the expected order 4, 3, 2, 5, 1
    // shows that insertion order does not decide. Layer -1 goes first although its z of -9 is the
    // nearest; then layer 0 goes by falling z: 5, 0, -5; layer 1 goes last.
    const Case cases[] = {{1, 0, 0xFF000001}, {0, 0, 0xFF000002}, {0, 5, 0xFF000003}, {-1, -9, 0xFF000004},
                          {0, -5, 0xFF000005}};
    std::vector<IntrusivePtr<SceneNode>> nodes;
    for (const Case& c : cases) {
        IntrusivePtr<SceneNode> node = MakeQuadNode(2, 2, c.colour);
        node->SetLayer(c.layer, false);
        node->SetPosition(Vector3(0, 0, c.z), true);
        app->AddNode(node, true, true);
        nodes.push_back(node);
    }
    std::vector<uint32_t> order;
    for (const GraphicsQuad& quad : Draw()) {
        order.push_back(quad.v[0].colour);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{0xFF000004, 0xFF000003, 0xFF000002, 0xFF000005, 0xFF000001}));
}

// A node whose world depth changed through its parent, not its own setter,
// is drawn at its new place; hiding it afterwards takes it out of the draw,
// and every other node stays drawn (a set left out of order hid them all).
TEST_F(DrawSetTest, ADepthChangedThroughTheParentKeepsTheOtherNodesDrawn)
{
    struct Case {
        const char* how;
        std::function<void(const IntrusivePtr<SceneNode>& parent, const IntrusivePtr<SceneNode>& moved)> change;
    };
    // Both changes end with the moved node at world z -10, behind the others in draw order. In the
    // first it loses the parent's 20 and keeps its own -10. In the second its own z becomes -30,
    // and the parent's world update turns that into 20 - 30 = -10.
    const Case cases[] = {
        {"left its parent without notice",
         [](const IntrusivePtr<SceneNode>& parent, const IntrusivePtr<SceneNode>& moved) {
             parent->RemoveChild(moved, false);
         }},
        {"placed without a world update, then the parent moved sideways",
         [this](const IntrusivePtr<SceneNode>& parent, const IntrusivePtr<SceneNode>& moved) {
             moved->SetPosition(Vector3(0, 0, -30), false);
             // Draws between the two changes, so the node has already left the pending set when
             // its world depth changes through the parent.
             Draw();
             parent->SetPosition(Vector3(5, 0, parent->GetPosition().z), true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::vector<IntrusivePtr<SceneNode>> others;
        for (uint32_t i = 0; i < 3; ++i) {
            IntrusivePtr<SceneNode> node = MakeQuadNode(2, 2, 0xFF000001 + i);
            // The three depths are 5, 0 and -5, so the moved node starts in front of them in draw
            // order at 20 - 10 = 10 and ends after them at -10.
            node->SetPosition(Vector3(0, 0, 5.0f - 5.0f * float(i)), true);
            app->AddNode(node, true, true);
            others.push_back(node);
        }
        IntrusivePtr<SceneNode> parent = MakeNode(0, 0, 20);
        IntrusivePtr<SceneNode> moved = MakeQuadNode(2, 2, 0xFF0000AA);
        moved->SetPosition(Vector3(0, 0, -10), true);
        parent->AddChild(moved);
        // The last argument leaves the parent itself out of the draw set. That is why removing the
        // others and the moved node is enough to empty the set below.
        app->AddNode(parent, true, false);
        ASSERT_EQ(Draw().size(), 4u);
        EXPECT_EQ(Draw().front().v[0].colour, 0xFF0000AAu) << "the farthest, drawn first";

        c.change(parent, moved);
        std::vector<uint32_t> order;
        for (const GraphicsQuad& quad : Draw())
            order.push_back(quad.v[0].colour);
        EXPECT_EQ(order, (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000003, 0xFF0000AA}));

        moved->SetVisible(false, false, true);
        order.clear();
        for (const GraphicsQuad& quad : Draw())
            order.push_back(quad.v[0].colour);
        EXPECT_EQ(order, (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000003}));
        for (const IntrusivePtr<SceneNode>& node : others)
            app->RemoveNode(node, true, true, false);
        // Removal has to find the node under its changed depth. The empty set that follows also
        // lets the next case start with nothing left over.
        app->RemoveNode(moved, true, true, false);
        EXPECT_TRUE(app->GetDrawSet().empty());
    }
}

TEST_F(DrawSetTest, ChildrenJoinAndLeaveWithTheirParent)
{
    IntrusivePtr<SceneNode> parent = MakeQuadNode(2, 2);
    app->AddNode(parent, true, true);
    IntrusivePtr<SceneNode> child = MakeQuadNode(2, 2);
    IntrusivePtr<SceneNode> grandchild = MakeQuadNode(2, 2);
    // The grandchild is attached before its parent joins the scene, so a single AddChild() has to
    // bring in the whole branch.
    child->AddChild(grandchild);
    parent->AddChild(child);
    // Added children come back at the next draw with their new placement.
    EXPECT_TRUE(IsPending(child));
    EXPECT_TRUE(IsPending(grandchild));
    EXPECT_EQ(Draw().size(), 3u);
    // With true the application is told of the removal: the child and everything below it leave
    // both sets at once, and 3 quads become 1. With false, as in the depth test above, the node
    // stays drawn.
    parent->RemoveChild(child, true);
    EXPECT_FALSE(IsDrawn(child));
    EXPECT_FALSE(IsDrawn(grandchild));
    EXPECT_FALSE(IsPending(child));
    EXPECT_EQ(Draw().size(), 1u);
}

TEST_F(DrawSetTest, AddWithoutAddTakesTheDescendantsOnly)
{
    IntrusivePtr<SceneNode> parent = MakeQuadNode(2, 2);
    IntrusivePtr<SceneNode> child = MakeQuadNode(2, 2);
    parent->AddChild(child);
    // The second argument of AddNode() takes in the descendants and the third the node itself, so
    // here the child is drawn without its parent.
    app->AddNode(parent, true, false);
    EXPECT_FALSE(IsDrawn(parent));
    EXPECT_TRUE(IsDrawn(child));

    IntrusivePtr<SceneNode> late = MakeQuadNode(2, 2);
    child->AddChild(late); // the child is owned: its new child joins through it
    // The child is in the draw set already and must not be entered twice. The size of 2 is the
    // child and its new child, which is in the draw set and still pending until the next draw.
    app->AddNode(child, true, true);
    EXPECT_EQ(app->GetDrawSet().size(), 2u);
    EXPECT_TRUE(IsPending(late));
}

TEST_F(DrawSetTest, RemoveWithoutRemoveTakesTheDescendantsOnly)
{
    IntrusivePtr<SceneNode> parent = MakeQuadNode(2, 2);
    IntrusivePtr<SceneNode> child = MakeQuadNode(2, 2);
    parent->AddChild(child);
    app->AddNode(parent, true, true);
    // RemoveNode() takes the same pair of choices as AddNode(): true for the descendants, then
    // false to keep the node itself drawn.
    app->RemoveNode(parent, true, false, false);
    EXPECT_TRUE(IsDrawn(parent));
    EXPECT_FALSE(IsDrawn(child));
    EXPECT_TRUE(parent->HasChildLeft());

    // The child has left the draw set by now, yet it must still be detached: its parent pointer is
    // cleared and the parent stays drawn.
    parent->RemoveAllChildren();
    EXPECT_TRUE(IsDrawn(parent));
    EXPECT_EQ(child->GetParent(), nullptr);
}

TEST_F(DrawSetTest, ANodeReAddedBeforeTheDrawLeavesThePendingSetThere)
{
    IntrusivePtr<SceneNode> node = MakeQuadNode(2, 2);
    app->AddNode(node, true, true);
    node->SetLayer(3, false);
    EXPECT_TRUE(IsPending(node));
    // Adding the node again puts it straight into the draw set while its pending entry remains.
    // The next draw must clear that entry without inserting the node a second time, hence one quad
    // and a draw set of 1.
    app->AddNode(node, false, true);
    EXPECT_TRUE(IsDrawn(node));
    EXPECT_EQ(Draw().size(), 1u);
    EXPECT_TRUE(app->GetPendingSet().empty());
    EXPECT_EQ(app->GetDrawSet().size(), 1u);
}

TEST_F(DrawSetTest, TimedOutNodesStayUndrawnUntilTheSceneUpdate)
{
    IntrusivePtr<SceneNode> node = MakeQuadNode(2, 2);
    node->SetTimeout(100);
    IntrusivePtr<SceneNode> emitter = MakeQuadNode(2, 2);
    emitter->SetEmitter(new EmitterRecord());
    emitter->SetTimeout(100);
    app->AddNode(node, true, true);
    app->AddNode(emitter, true, true);
    // The limit is inclusive: a timeout of 100 has run out at time 100. The draw skips such nodes
    // but leaves them in the set, and UpdateScene() then removes the plain node and keeps the
    // emitter.
    SetTime(100);
    EXPECT_TRUE(IsDrawn(node));
    EXPECT_TRUE(Draw().empty());
    app->UpdateScene();
    EXPECT_FALSE(IsDrawn(node));
    EXPECT_TRUE(IsDrawn(emitter));
    EXPECT_EQ(emitter->GetLastUpdate(), 0); // a rate of 0: nothing to do
    emitter->GetEmitter()->spawnRate = 10;
    app->UpdateScene();
    EXPECT_EQ(emitter->GetEmitter()->lastSpawn, 100); // still updated
}

TEST_F(DrawSetTest, TextureSwitchesPerDrawnNode)
{
    // Nodes share a texture when they share the key, as copies of a template do.
    IntrusivePtr<TextureKey> strip = new TextureKey(kStrip);
    // The strip key is used twice with the pattern key in between. Drawn in this order the nodes
    // would need 3 switches, or 75%; grouped by texture they need 2 for 4 nodes, or 50%.
    const IntrusivePtr<TextureKey> keys[] = {nullptr, strip, new TextureKey(kPattern), strip};
    for (const IntrusivePtr<TextureKey>& key : keys) {
        IntrusivePtr<SceneNode> node = MakeQuadNode(2, 2);
        node->SetTexture(key);
        app->AddNode(node, true, true);
    }
    EXPECT_EQ(Draw().size(), 4u);
    // The untextured node first (no switch), then one switch per texture.
    EXPECT_FLOAT_EQ(app->GetTextureSwitchPercentage(), 50.0f);
    // Iterates over a copy, because RemoveNode() erases from the draw set and would invalidate the
    // iterator in use.
    for (const IntrusivePtr<HierarchyNode>& node : std::vector<IntrusivePtr<HierarchyNode>>(
             app->GetDrawSet().begin(), app->GetDrawSet().end())) {
        app->RemoveNode(node, true, true, false);
    }
    EXPECT_TRUE(Draw().empty());
    // A draw without nodes has nothing to divide by and leaves the last percentage in place.
    EXPECT_FLOAT_EQ(app->GetTextureSwitchPercentage(), 50.0f);
}

TEST_F(DrawSetTest, DetailLevelFollowsTheFrameRate)
{
    struct Case {
        int32_t fps;
        int32_t before;
        int32_t after;
    };
    // Below 20 fps the level drops to 0, from 20 to 99 it jumps to 10, and from 100 up it climbs
    // one step with 10 as the ceiling. So 19 and 20 test one limit, 99 and 100 the other, and 500
    // at level 10 the ceiling.
    for (const Case& c : {Case{19, 10, 0}, Case{20, 0, 10}, Case{99, 3, 10}, Case{100, 3, 4}, Case{500, 10, 10}}) {
        DetailLevel = c.before;
        graphics->SetFPS(c.fps);
        // A check needs more than 20 ms since the last one, so 21 is the shortest step that
        // triggers it.
        AdvanceSystemClock(21);
        app->UpdateScene();
        EXPECT_EQ(DetailLevel, c.after) << c.fps << " fps from " << c.before;
    }
}

TEST_F(DrawSetTest, DetailLevelClimbsBackOneStepPerCheck)
{
    graphics->SetFPS(10);
    AdvanceSystemClock(21);
    app->UpdateScene();
    ASSERT_EQ(DetailLevel, 0);
    graphics->SetFPS(150);
    AdvanceSystemClock(20); // not more than 20 ms since the last check
    app->UpdateScene();
    EXPECT_EQ(DetailLevel, 0);
    // The first pass comes 20 + 21 = 41 ms after the last check and still climbs a single step:
    // the level counts checks, not elapsed time.
    for (int32_t level = 1; level <= 10; ++level) {
        AdvanceSystemClock(21);
        app->UpdateScene();
        EXPECT_EQ(DetailLevel, level);
    }
}

TEST_F(DrawSetTest, DebugLineIsLoggedWithoutFonts)
{
    Config::Instance()->GetSettings().debugInfo = true;
    IntrusivePtr<SceneNode> node = MakeQuadNode(2, 2);
    app->AddNode(node, true, true);
    Draw();
    LogCapture log;
    AdvanceSystemClock(331);
    app->UpdateScene();
    AdvanceSystemClock(330); // not more than 330 ms since the last line
    app->UpdateScene();
    // The task count and the live node count are read at run time, since both depend on what the
    // fixture has set up. "1+0" is one node in the draw set and none pending.
    const int32_t tasks = Core::Instance()->GetTaskManager()->GetTaskCount();
    const std::string line = "Detail: 10, FPS: 60, nodes: 1+0/" + std::to_string(SceneNode::GetLiveCount()) +
                             ", screens: 0/0, tasks: " + std::to_string(tasks) + ", txswitch: 0.0%";
    EXPECT_EQ(log.Messages(), std::vector<std::string>{line});
    EXPECT_TRUE(log.Has(LogLevel::Hint, line));
}

TEST_F(DrawSetTest, DebugLineWithAFontIsABoxOnTopForOneInterval)
{
    Config::Instance()->GetSettings().debugInfo = true;
    DebugTaskProfile = true;
    app->buildDebugText = BuildStandInText;
    AdvanceSystemClock(331);
    app->UpdateScene();
    // Reset before the first ASSERT, which returns from the test when it fails and would leave
    // this global set for later tests.
    DebugTaskProfile = false;
    ASSERT_EQ(app->GetDrawSet().size(), 2u);
    const SpriteNode* box = nullptr;
    // The set holds the box and its text child; the box is the one without a parent.
    for (const IntrusivePtr<HierarchyNode>& node : app->GetDrawSet()) {
        if (node->GetParent() == nullptr) {
            box = NodeAs<SpriteNode>(node.Get());
        }
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetLayer(), 100);
    // World position -400, -300 lands on screen at 0, 0, as the quads at the end of this test
    // show.
    EXPECT_EQ(box->GetPosition().x, -400.0f);
    EXPECT_EQ(box->GetPosition().y, -300.0f);
    EXPECT_EQ(box->GetQuad().colours[0], 0xEEFFFFFFu);
    // The box's own tint must not reach the text drawn as its child.
    EXPECT_FALSE(box->GetQuad().colourAppliesToChild);
    EXPECT_EQ(box->GetQuad().boundWidth, 40.0f);
    EXPECT_EQ(box->GetQuad().boundHeight, 10.0f);
    // A new line is due after more than 330 ms, so a life of 331 ms ends the box just when the
    // next one can replace it.
    EXPECT_EQ(box->GetTimeout(), box->Now() + 331);
    // The box covers the text from the view's top-left corner.
    const std::vector<GraphicsQuad>& quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].v[0].x, 0.0f);
    EXPECT_EQ(quads[0].v[2].x, 40.0f);
    EXPECT_EQ(quads[0].v[2].y, 10.0f);
}

TEST_F(DrawSetTest, ExpireLayersIncludesBothBounds)
{
    std::vector<IntrusivePtr<SceneNode>> nodes;
    for (int32_t layer = 0; layer < 5; ++layer) {
        IntrusivePtr<SceneNode> node = MakeQuadNode(2, 2);
        node->SetLayer(layer, false);
        app->AddNode(node, true, true);
        nodes.push_back(node);
    }
    // Bounds in reverse order select no layer, so all five nodes stay. The call with 1 and 3 then
    // expires layers 1, 2 and 3 and leaves 0 and 4.
    app->ExpireLayers(3, 1);
    EXPECT_EQ(Draw().size(), 5u);
    app->ExpireLayers(1, 3);
    SetTime(10);
    EXPECT_EQ(Draw().size(), 2u);
    app->UpdateScene();
    EXPECT_EQ(app->GetDrawSet().size(), 2u);
    EXPECT_TRUE(IsDrawn(nodes[0]));
    EXPECT_TRUE(IsDrawn(nodes[4]));
}

// A node placed without its world placement takes its new depth when an
// ancestor moves; the draw order keys on that depth, so the node must be
// found, hidden and drawn in its new place, and nothing around it lost.
TEST_F(DrawSetTest, AWorldDepthTakenFromAMovingParentKeepsTheOrderWhole)
{
    IntrusivePtr<SceneNode> layer = MakeNode();
    app->AddNode(layer, true, true);
    std::vector<IntrusivePtr<SceneNode>> others;
    for (int i = 0; i < 24; ++i) {
        IntrusivePtr<SceneNode> node = MakeQuadNode(2, 2, 0xFF000000u | uint32_t(i));
        // The depths run from -120 to 110 in steps of 10. The marker's depths of -115, 95 and -35
        // each fall between two neighbours, so every move takes it to a different place in the
        // order.
        node->SetPosition(Vector3(0.0f, 0.0f, float(i * 10 - 120)), true);
        layer->AddChild(node);
        others.push_back(node);
    }
    IntrusivePtr<SceneNode> marker = MakeQuadNode(2, 2, 0xFFFF0000);
    layer->AddChild(marker);
    ASSERT_EQ(Draw().size(), 25u);

    for (const float depth : {-115.0f, 95.0f, -35.0f}) {
        // Moved without its world placement, drawn once, then the layer scrolls.
        marker->SetPosition(Vector3(5.0f, 5.0f, depth), false);
        Draw();
        // The layer moves in x and y only, but its world update also hands the marker the depth
        // that was set without one.
        layer->SetPosition(layer->GetPosition() + Vector3(7.0f, 3.0f, 0.0f), true);
        EXPECT_FLOAT_EQ(marker->GetWorldPosition().z, depth);
        Draw();
        for (const IntrusivePtr<SceneNode>& node : others)
            EXPECT_TRUE(IsDrawn(node)) << depth;
        EXPECT_TRUE(IsDrawn(marker)) << depth;
        // Hiding and showing the marker makes the set look it up under its new depth. A count
        // other than 24 and then 25 means that it was missed or that a neighbour was lost.
        marker->SetVisible(false, true, true);
        EXPECT_EQ(Draw().size(), 24u) << depth;
        marker->SetVisible(true, true, true);
        EXPECT_EQ(Draw().size(), 25u) << depth;
    }
}
