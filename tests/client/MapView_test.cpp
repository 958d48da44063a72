/*
 * Checks the isometric map view: the arithmetic between cells and positions, the camera, the map
 * layer with its nodes, and the short pop and fade effects over cells. The fixture sets a 50 by 50
 * map, so the expected places follow from x = (cx + cy - 50) * 30 + 30 and y = (cy - cx) * 15 on
 * the map layer. The layer's position is the scroll position, which ties conversion, visibility
 * and scrolling together. The timed tests advance the game clock first and then call UpdateScroll,
 * which moves the camera and also drops finished effects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "MapFixtures.h"
#include "client/mapview/MapView.h"

namespace {

class MapViewTest : public MapSceneTest {
protected:
    void SetUp() override
    {
        // The scene has to stand first, since SetMapSize builds a new map layer. A test that needs
        // another size calls SetMapSize again, which replaces that layer.
        MapSceneTest::SetUp();
        view.SetMapSize(50, 50, nullptr);
    }
};

// One step in cell x goes 30 right and 15 up, one step in cell y 30 right and 15 down; hence (26,
// 25) at (60, -15) and (25, 26) at (60, 15).
TEST_F(MapViewTest, CellCentresOnTheLayer)
{
    const struct {
        Point16 cell;
        Vector2 position;
    } cases[] = {
        {Point16(25, 25), Vector2(30.0f, 0.0f)},
        {Point16(0, 0), Vector2(-1470.0f, 0.0f)},
        {Point16(49, 0), Vector2(0.0f, -735.0f)},
        {Point16(0, 49), Vector2(0.0f, 735.0f)},
        {Point16(26, 25), Vector2(60.0f, -15.0f)},
        {Point16(25, 26), Vector2(60.0f, 15.0f)},
    };
    for (const auto& c : cases) {
        const Vector2 position = view.CellToScreen(c.cell, false);
        EXPECT_FLOAT_EQ(position.x, c.position.x) << c.cell.x << "," << c.cell.y;
        EXPECT_FLOAT_EQ(position.y, c.position.y) << c.cell.x << "," << c.cell.y;
        // The scroll position is still zero, so view and layer coordinates agree and either value
        // of the flag gives the same cell.
        EXPECT_EQ(view.ScreenToCell(c.position, true), c.cell);
    }
}

TEST_F(MapViewTest, CellCentresMapBackToTheirCells)
{
    // Runs six cells past each edge of the map: neither conversion clamps, so cells with negative
    // numbers must come back as well.
    for (int16_t x = -6; x < 56; ++x) {
        for (int16_t y = -6; y < 56; ++y) {
            const Point16 cell(x, y);
            EXPECT_EQ(view.ScreenToCell(view.CellToScreen(cell, false), false), cell) << x << "," << y;
        }
    }
    // a = (X - Y) / 2 + 25 is exactly -1 here: lowered by one, then truncated.
    EXPECT_EQ(view.ScreenToCell(Vector2(-780.0f, 390.0f), false), Point16(-2, 25));
    // Within a diamond, off its centre.
    EXPECT_EQ(view.ScreenToCell(Vector2(30.0f + 25.0f, 0.0f), false), Point16(25, 25));
    // A diamond reaches 30 units to each side of its centre. At x = 61 both coordinates come to 61
    // / 30 / 2 + 25 = 26.02, so the point belongs to (26, 26), the neighbour straight to the
    // right.
    EXPECT_EQ(view.ScreenToCell(Vector2(30.0f + 31.0f, 0.0f), false), Point16(26, 26));
}

TEST_F(MapViewTest, MapSizeMovesTheCentre)
{
    view.SetMapSize(51, 40, nullptr);
    EXPECT_EQ(view.GetWidth(), 51);
    EXPECT_EQ(view.GetHeight(), 40);
    // An odd width puts the middle at 25.5, between cells: x = (25 + 20 - 45.5) * 30 + 30 = 15 and
    // y = (20 - 20 - (25 - 25.5)) * 15 = 7.5. Halving the width as an integer would give (30, 0).
    const Vector2 centre = view.CellToScreen(Point16(25, 20), false);
    EXPECT_FLOAT_EQ(centre.x, 15.0f);
    EXPECT_FLOAT_EQ(centre.y, 7.5f);
    EXPECT_TRUE(view.ContainsCell(Point16(50, 39)));
    EXPECT_FALSE(view.ContainsCell(Point16(51, 0)));
    EXPECT_FALSE(view.ContainsCell(Point16(0, -1)));
}

TEST_F(MapViewTest, OnlyCellsInTheViewAreOnScreen)
{
    // The places noted are cell centres. The view is 800 by 600 about the origin, so the pairs
    // bracket its edges at 400 across and 300 down.
    EXPECT_TRUE(view.IsCellOnScreen(Point16(25, 25)));
    EXPECT_TRUE(view.IsCellOnScreen(Point16(31, 31)));   // (390, 0)
    EXPECT_FALSE(view.IsCellOnScreen(Point16(32, 32)));  // (450, 0)
    EXPECT_TRUE(view.IsCellOnScreen(Point16(15, 34)));   // (0, 285)
    EXPECT_FALSE(view.IsCellOnScreen(Point16(14, 35)));  // (0, 315)
    EXPECT_FALSE(view.IsCellOnScreen(Point16(0, 0)));
}

TEST_F(MapViewTest, ScrollTargetsMustLieOverTheMap)
{
    // A scroll position is where the layer is put, so centring a cell takes the negative of its
    // place: (10, 12) lies at (-810, 30), which makes the target (810, -30).
    const Vector2 centred = view.CellToScreen(Point16(10, 12), false).Scaled(-1.0f);
    EXPECT_TRUE(view.SetScrollTarget(centred));
    // A refused target leaves the former one in force, as the two checks below confirm.
    EXPECT_FALSE(view.SetScrollTarget(Vector2(5000.0f, 0.0f)));
    EXPECT_FLOAT_EQ(view.GetScrollTarget().x, centred.x);
    EXPECT_FLOAT_EQ(view.GetScrollTarget().y, centred.y);
}

// ScrollStep is called on the class, without a view or a scene, hence the plain TEST. The distance
// is held between 4 and 600 before it is multiplied by the seconds and by five, and the result is
// not cut off at the target: 50 * 0.3 * 5 = 75 ends 25 units beyond it.
TEST(MapViewScroll, StepsAreFiveTimesTheDistancePerSecond)
{
    const struct {
        float distance;
        int32_t elapsedMs;
        float moved;
    } cases[] = {
        {2.9f, 100, 0.0f},     // dead zone
        {10.0f, 100, 5.0f},    // 10 * 0.1 * 5
        {3.5f, 100, 2.0f},     // at least 4 * 0.1 * 5
        {1000.0f, 16, 48.0f},  // at most 600 * 0.016 * 5
        {50.0f, 300, 75.0f},   // a step may pass the target
    };
    for (const auto& c : cases) {
        // Along a diagonal, so that both components move.
        const Vector2 start(100.0f, -40.0f);
        // A unit vector (0.36 + 0.64 = 1), so the target lies at the wanted distance and each
        // component's share of the movement can be checked.
        const Vector2 direction(0.6f, 0.8f);
        const Vector2 target = start + direction.Scaled(c.distance);
        const Vector2 after = MapView::ScrollStep(start, target, c.elapsedMs);
        EXPECT_NEAR((after - start).Length(), c.moved, 1e-3f) << c.distance;
        // Without movement the shares below would divide by zero.
        if (c.moved > 0.0f) {
            EXPECT_NEAR((after.x - start.x) / c.moved, 0.6f, 1e-4f);
            EXPECT_NEAR((after.y - start.y) / c.moved, 0.8f, 1e-4f);
        }
    }
}

// ScreenToCell takes the layer's scale out of a position, but CellToScreen does not put it in, so
// the caller has to scale the position before it leads back to its cell.
TEST_F(MapViewTest, AScaledLayerNeedsDoubledPositions)
{
    view.GetMapLayer()->SetScaleUniform(2.0f);
    for (const Point16 cell : {Point16(25, 25), Point16(0, 0), Point16(49, 3), Point16(7, 40)}) {
        const Vector2 position = view.CellToScreen(cell, false);
        EXPECT_EQ(view.ScreenToCell(position.Scaled(2.0f), false), cell) << cell.x << "," << cell.y;
    }
    // Left unscaled, (-1470, 0) is read as (-735, 0): both coordinates come to -735 / 30 / 2 + 25
    // = 12.75, truncated to 12.
    EXPECT_EQ(view.ScreenToCell(view.CellToScreen(Point16(0, 0), false), false), Point16(12, 12));
}

TEST_F(MapViewTest, ViewCoordinatesFollowTheScrollPosition)
{
    view.SetScrollPosition(Vector2(-300.0f, 45.0f));
    EXPECT_FLOAT_EQ(view.GetMapLayer()->GetPosition().x, -300.0f);
    EXPECT_FLOAT_EQ(view.GetMapLayer()->GetPosition().y, 45.0f);
    // The flag adds the layer's position: (30 - 300, 0 + 45) = (-270, 45). ScreenToCell with the
    // same flag takes it off again.
    const Vector2 inView = view.CellToScreen(Point16(25, 25), true);
    EXPECT_FLOAT_EQ(inView.x, -270.0f);
    EXPECT_FLOAT_EQ(inView.y, 45.0f);
    EXPECT_EQ(view.ScreenToCell(inView, true), Point16(25, 25));
    // (36, 36) lies at (690, 0) on the layer and shows at (390, 45).
    EXPECT_TRUE(view.IsCellOnScreen(Point16(36, 36)));
    // (25, 15) lies at (-270, -150) and shows at (-570, -105), past the left edge at -400.
    EXPECT_FALSE(view.IsCellOnScreen(Point16(25, 15)));
}

TEST_F(MapViewTest, SettingTheSizeStartsAFreshMapLayer)
{
    // The reference held here keeps the old layer in memory, so IsAlive can still be asked after
    // the view has let go of it.
    const IntrusivePtr<SceneNode> oldLayer = view.GetMapLayer();
    IntrusivePtr<SceneNode> ground = MakeNode(5.0f, 6.0f);
    // Layers 9 and 8 are there to be overwritten: SetMapSize must bring the ground and its
    // children to layer 0.
    ground->SetLayer(9, false);
    IntrusivePtr<SceneNode> child = MakeNode();
    child->SetLayer(8, false);
    ground->AddChild(child);

    view.SetMapSize(20, 10, ground);
    ASSERT_NE(view.GetMapLayer(), oldLayer);
    EXPECT_FALSE(oldLayer->IsAlive());
    const IntrusivePtr<SceneNode> layer = view.GetMapLayer();
    EXPECT_TRUE(layer->IsAlive());
    EXPECT_EQ(layer->GetTimer(), Core::Instance()->GetGameTimer());
    EXPECT_TRUE(IsDrawn(layer));
    EXPECT_EQ(view.GetGroundNode(), ground);
    EXPECT_EQ(ground->GetParent(), layer.Get());
    EXPECT_EQ(ground->GetLayer(), 0);
    EXPECT_EQ(child->GetLayer(), 0);
    Draw();
    EXPECT_TRUE(IsDrawn(child));
    EXPECT_EQ(view.GetOverlayNode()->GetParent(), layer.Get());

    // A reset keeps the size and the camera target but nothing drawn.
    ASSERT_TRUE(view.SetScrollTarget(Vector2(30.0f, 0.0f)));
    // The reset ends the layer held above and puts a new, empty one in its place, so GetMapLayer
    // is not null and the last check may call through it.
    view.Reset();
    EXPECT_EQ(view.GetWidth(), 20);
    EXPECT_FALSE(layer->IsAlive());
    EXPECT_EQ(view.GetGroundNode(), nullptr);
    EXPECT_EQ(view.GetOverlayNode(), nullptr);
    EXPECT_FLOAT_EQ(view.GetScrollTarget().x, 30.0f);
    EXPECT_FALSE(view.GetMapLayer()->GetChildren());
}

TEST_F(MapViewTest, PlacedNodesStandOnTheirCellAndLayer)
{
    IntrusivePtr<SceneNode> node = MakeQuadNode(10.0f, 10.0f);
    IntrusivePtr<SceneNode> child = MakeQuadNode(4.0f, 4.0f);
    node->AddChild(child);
    // The cell gives x and y and the call itself a z of -20; 2000 is the lifetime in milliseconds
    // and 3 the layer, which reaches the children too.
    view.PlaceNodeAtCell(Point16(26, 25), node, 2000, 3);
    EXPECT_EQ(node->GetParent(), view.GetMapLayer().Get());
    EXPECT_FLOAT_EQ(node->GetPosition().x, 60.0f);
    EXPECT_FLOAT_EQ(node->GetPosition().y, -15.0f);
    EXPECT_FLOAT_EQ(node->GetPosition().z, -20.0f);
    EXPECT_EQ(node->GetLayer(), 3);
    EXPECT_EQ(child->GetLayer(), 3);
    // The end is counted on the node's own clock, so it is compared with the node's time.
    EXPECT_EQ(node->GetEndOfLife(), node->Now() + 2000);
    // Not the application's timed list: the node itself ends.
    EXPECT_EQ(app->GetTimedList()->GetCount(), 0u);
}

// The camera on the game timer: the first step after a reset only notes the
// time; then each step moves five times the distance per second.
TEST_F(MapViewTest, TheCameraScrollsOnTheGameTimer)
{
    AdvanceGameTime(1000);
    const Vector2 target = view.CellToScreen(Point16(20, 25), false).Scaled(-1.0f); // (120, -75)
    ASSERT_TRUE(view.SetScrollTarget(target));
    view.UpdateScroll();
    EXPECT_FLOAT_EQ(view.GetScrollPosition().x, 0.0f);

    // Each row goes on from where the last one ended. From 120 the first 100 ms take the factor
    // 0.1 * 5, leaving 60, and the next leave 30; 200 ms make the factor 1, so that step lands on
    // the target.
    const struct {
        int64_t elapsed;
        float x;
        float y;
    } steps[] = {
        {0, 0.0f, 0.0f},          // the same time: no step
        {100, 60.0f, -37.5f},     // half of the distance in 100 ms
        {100, 90.0f, -56.25f},
        {200, 120.0f, -75.0f},    // 35.4 units left, five times that per second: there
        {100, 120.0f, -75.0f},    // within the dead zone
    };
    for (const auto& step : steps) {
        AdvanceGameTime(step.elapsed);
        view.UpdateScroll();
        EXPECT_NEAR(view.GetScrollPosition().x, step.x, 1e-3f) << step.elapsed;
        EXPECT_NEAR(view.GetScrollPosition().y, step.y, 1e-3f) << step.elapsed;
    }

    // A paused game stops the camera.
    Core::Instance()->GetGameTimer()->SetRunning(false);
    // A target far from the camera gives it a reason to move, so standing still can only come from
    // the stopped timer.
    ASSERT_TRUE(view.SetScrollTarget(Vector2()));
    AdvanceGameTime(500);
    view.UpdateScroll();
    EXPECT_NEAR(view.GetScrollPosition().x, 120.0f, 1e-3f);
    // The timer belongs to Core and not to this test, so it is set running again.
    Core::Instance()->GetGameTimer()->SetRunning(true);
}

// The camera steps on the game client's task, at most once a frame and
// once 10 ms of the system clock have passed, so where it comes to rest
// depends on how the frames fell; on a fixed game step the game clock moves
// once per camera step, and the camera takes the same steps whatever the
// frames.
TEST_F(MapViewTest, OnAFixedGameStepTheCameraTakesTheSameStepsWhateverTheFramesTake)
{
    Timer& game = *Core::Instance()->GetGameTimer();
    const Vector2 target = view.CellToScreen(Point16(20, 25), false).Scaled(-1.0f);
    const int64_t clientIntervalMs = 10;
    const std::vector<int64_t> frameTimes[] = {{16, 17}, {3, 4, 3, 9, 2, 12}};
    // Plays the part of the client's task and returns the position after each of 200 camera steps.
    // The size, position and target are set anew so that each run has the same start.
    const auto scroll = [&](const std::vector<int64_t>& frames) {
        view.SetMapSize(50, 50, nullptr);
        view.SetScrollPosition(Vector2());
        // An EXPECT, because ASSERT returns without a value and so cannot stand in a lambda that
        // returns one.
        EXPECT_TRUE(view.SetScrollTarget(target));
        std::vector<Vector2> path;
        // Starts full, so the very first frame makes a camera step. With the second list the steps
        // then come after 16 and 14 ms, and after that 10, 11 and 12 ms in turn; with the first
        // list every frame makes one.
        int64_t sinceClientStep = clientIntervalMs;
        for (size_t frame = 0; path.size() < 200; ++frame) {
            const int64_t length = frames[frame % frames.size()];
            AdvanceGameTime(length);
            sinceClientStep += length;
            if (sinceClientStep < clientIntervalMs)
                continue;
            sinceClientStep = 0;
            game.Step();
            view.UpdateScroll();
            path.push_back(view.GetScrollPosition());
        }
        // A step of 10 ms takes 5 percent of the distance, which brings the 141.5 units into the
        // dead zone after about 75 steps. 200 are thus plenty, and the last position is the place
        // of rest.
        EXPECT_FALSE(view.IsScrolling());
        return path;
    };

    const Vector2 realRests[] = {scroll(frameTimes[0]).back(), scroll(frameTimes[1]).back()};
    EXPECT_FALSE(realRests[0].x == realRests[1].x && realRests[0].y == realRests[1].y)
        << "on the real clock the rest depends on the frames";

    game.SetFixedStep(10);
    const std::vector<Vector2> paths[] = {scroll(frameTimes[0]), scroll(frameTimes[1])};
    // Back to the real clock before the ASSERTs below: they leave the test at the first difference
    // and would skip a later call.
    game.SetFixedStep(0);
    for (size_t step = 0; step < paths[0].size(); ++step) {
        // Compared exactly, without a tolerance: the same steps from the same start must give the
        // same floats.
        ASSERT_EQ(paths[0][step].x, paths[1][step].x) << "camera step " << step;
        ASSERT_EQ(paths[0][step].y, paths[1][step].y) << "camera step " << step;
    }
}

// The keys of a pop effect, relative to its start.
struct KeyRow {
    int64_t time;
    // Tells a key without a colour from one whose colour is 0, since both have 0 in the next
    // field; hasScale does the same for the scale.
    bool hasColour;
    uint32_t colour;
    bool hasScale;
    float scale;
};

// Times are taken relative to start, so the expected rows do not depend on the clock. A colour or
// scale is read only from a key that has one, and of the scale only x is kept.
std::vector<KeyRow> KeysOf(const SceneNode& node, int64_t start)
{
    std::vector<KeyRow> rows;
    for (const IntrusivePtr<AnimationKey>& key : node.GetKeys()) {
        rows.push_back({key->GetTime() - start, key->HasColour(), key->HasColour() ? key->GetColour() : 0u,
                        key->HasScale(), key->HasScale() ? key->GetScale().x : 0.0f});
    }
    return rows;
}

void ExpectKeys(const std::vector<KeyRow>& actual, const std::vector<KeyRow>& expected)
{
    // Leaves this function before the loop can read past the shorter list; the calling test goes
    // on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].time, expected[i].time);
        EXPECT_EQ(actual[i].hasColour, expected[i].hasColour);
        EXPECT_EQ(actual[i].colour, expected[i].colour);
        EXPECT_EQ(actual[i].hasScale, expected[i].hasScale);
        EXPECT_FLOAT_EQ(actual[i].scale, expected[i].scale);
    }
}

// Counted from the end of the delay, a pop reaches 1.2 at 100 ms and its size at 150, holds it
// until 1450 and is gone at 1500; a fade is full from 150 to 1450. A delay of 200 moves the pop's
// keys to 300, 350, 1650 and 1700. Only a delayed effect has a key at its start, which keeps it
// hidden until then.
TEST_F(MapViewTest, PopAndFadeEffectsFollowTheirKeys)
{
    AdvanceGameTime(5000);
    const int64_t now = Core::Instance()->GetGameTimer()->GetTime();
    const struct {
        bool pop;
        int32_t delay;
        std::vector<KeyRow> keys;
    } cases[] = {
        {true, 200,
         {{200, true, 0x00FFFFFF, true, 0.0f},
          {300, true, 0xFFFFFF00, true, 1.2f},
          {350, true, 0xFFFFFFFF, true, 1.0f},
          {1650, false, 0, true, 1.0f},
          {1700, false, 0, true, 0.0f}}},
        {true, 0,
         {{100, true, 0xFFFFFF00, true, 1.2f},
          {150, true, 0xFFFFFFFF, true, 1.0f},
          {1450, false, 0, true, 1.0f},
          {1500, false, 0, true, 0.0f}}},
        {false, 300,
         {{300, true, 0x00FFFFFF, false, 0.0f},
          {450, true, 0xFFFFFFFF, false, 0.0f},
          {1750, true, 0xFFFFFFFF, false, 0.0f},
          {1800, true, 0x00FFFFFF, false, 0.0f}}},
        {false, 0,
         {{150, true, 0xFFFFFFFF, false, 0.0f},
          {1450, true, 0xFFFFFFFF, false, 0.0f},
          {1500, true, 0x00FFFFFF, false, 0.0f}}},
    };
    int16_t x = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pop ? "pop " : "fade ") + std::to_string(c.delay));
        // On another clock at first: the effect puts it on the game timer.
        IntrusivePtr<SceneNode> node = MakeQuadNode(20.0f, 12.0f);
        IntrusivePtr<SceneNode> child = MakeQuadNode(4.0f, 4.0f);
        node->AddChild(child);
        // Each case has a cell of its own, so no picture joins the stack of an earlier one.
        const Point16 cell(x++, 20);
        if (c.pop) {
            view.ShowPopEffect(cell, node, c.delay);
            EXPECT_FLOAT_EQ(node->GetScale().x, 0.0f);
        } else {
            view.ShowFadeEffect(cell, node, c.delay);
            EXPECT_FLOAT_EQ(node->GetScale().x, 1.0f);
        }
        EXPECT_EQ(node->GetTimer(), Core::Instance()->GetGameTimer());
        EXPECT_EQ(child->GetTimer(), Core::Instance()->GetGameTimer());
        EXPECT_EQ(node->GetTimeout(), now + c.delay + 1500);
        EXPECT_EQ(node->GetLayer(), 5);
        EXPECT_EQ(child->GetLayer(), 5);
        EXPECT_EQ(node->GetAlpha(), 0);
        ExpectKeys(KeysOf(*node, now), c.keys);
        // With false, FindOrAdd only looks, and null means that the cell has no effect.
        ASSERT_NE(view.GetEffects()->FindOrAdd(cell, false), nullptr);
    }
    // A null node shows nothing.
    view.ShowFadeEffect(Point16(1, 1), nullptr, 0);
    EXPECT_EQ(view.GetEffects()->FindOrAdd(Point16(1, 1), false), nullptr);
}

TEST_F(MapViewTest, PicturesOfOneCellStack)
{
    const Point16 cell(25, 25); // centre (30, 0), base (30, -70)
    IntrusivePtr<SceneNode> first = MakeQuadNode(40.0f, 20.0f);
    view.ShowFadeEffect(cell, first, 0);
    IntrusivePtr<MapEffect> effect = view.GetEffects()->FindOrAdd(cell, false);
    ASSERT_NE(effect, nullptr);
    const IntrusivePtr<SceneNode>& group = effect->GetGroup();
    EXPECT_EQ(group->GetParent(), view.GetMapLayer().Get());
    EXPECT_EQ(group->GetLayer(), 5);
    // The group drifts upwards, y being negative there. The places below are exact because this
    // test lets no time pass.
    EXPECT_FLOAT_EQ(group->GetVelocity().y, -20.0f);
    EXPECT_FLOAT_EQ(group->GetPosition().z, -100.0f);
    // Raised by the picture's height and the gap; the picture stands on the
    // base, centred over it.
    EXPECT_FLOAT_EQ(group->GetPosition().y, -70.0f - 30.0f);
    EXPECT_FLOAT_EQ(first->GetWorldPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(first->GetWorldPosition().y + 10.0f, -70.0f);

    IntrusivePtr<SceneNode> second = MakeQuadNode(30.0f, 16.0f);
    // The new picture goes in below the old one: the group rises by its height and the gap, 16 +
    // 10 = 26, which lifts the first, while the second is set down on the base.
    view.ShowFadeEffect(cell, second, 0);
    EXPECT_EQ(view.GetEffects()->GetEffects().size(), 1u);
    EXPECT_FLOAT_EQ(second->GetWorldPosition().y + 8.0f, -70.0f);
    EXPECT_FLOAT_EQ(first->GetWorldPosition().y + 10.0f, -70.0f - 26.0f);
    EXPECT_EQ(second->GetParent(), group.Get());
}

// Pops start shrunk to nothing and grow to their size; the stack makes room
// for that size whatever the scale a pop came with, and each stands on the
// base, so once both have settled the first, the taller, is drawn the
// second's height and the gap above the base, clear of the second.
TEST_F(MapViewTest, PopsOfOneCellStackByTheSizeTheySettleAt)
{
    for (const float scale : {1.0f, 0.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        // A fresh layer for each scale, so the pops of the last round are not in this round's
        // stack.
        view.SetMapSize(50, 50, nullptr);
        const Point16 cell(25, 25); // base (30, -70)
        IntrusivePtr<SceneNode> first = MakeQuadNode(40.0f, 60.0f);
        IntrusivePtr<SceneNode> second = MakeQuadNode(30.0f, 16.0f);
        for (const IntrusivePtr<SceneNode>& node : {first, second}) {
            node->SetScaleUniform(scale);
            view.ShowPopEffect(cell, node, 0);
            EXPECT_FLOAT_EQ(node->GetScale().x, 0.0f) << "it grows from nothing";
        }
        // World positions are centres, so half the height, 8 or 30, leads to the bottom edge.
        EXPECT_FLOAT_EQ(second->GetWorldPosition().y + 8.0f, -70.0f) << "its bottom on the base";
        EXPECT_FLOAT_EQ(first->GetWorldPosition().y + 30.0f, -70.0f - 26.0f);

        // Settled, as drawn (told apart by their widths): the group has
        // drifted, the stack stays.
        for (int frame = 0; frame < 25; ++frame) {
            AdvanceGameTime(16);
            app->UpdateScene();
            Draw();
        }
        float top[2] = {0.0f, 0.0f};
        float bottom[2] = {0.0f, 0.0f};
        int found[2] = {0, 0};
        for (const GraphicsQuad& quad : Draw()) {
            const float width = std::max({quad.v[0].x, quad.v[1].x, quad.v[2].x, quad.v[3].x}) -
                                std::min({quad.v[0].x, quad.v[1].x, quad.v[2].x, quad.v[3].x});
            // Quads of other widths get -1 and are passed over.
            const int which = std::fabs(width - 40.0f) < 0.5f ? 0 : std::fabs(width - 30.0f) < 0.5f ? 1 : -1;
            if (which < 0)
                continue;
            ++found[which];
            top[which] = std::min({quad.v[0].y, quad.v[1].y, quad.v[2].y, quad.v[3].y});
            bottom[which] = std::max({quad.v[0].y, quad.v[1].y, quad.v[2].y, quad.v[3].y});
        }
        ASSERT_EQ(found[0], 1);
        ASSERT_EQ(found[1], 1);
        EXPECT_NEAR(bottom[0] - top[0], 60.0f, 0.01f) << "the first at its size";
        EXPECT_NEAR(bottom[1] - top[1], 16.0f, 0.01f) << "the second at its size";
        // The drift has moved both pictures by the same amount, so their distance is checked and
        // not their places. With y growing downwards, the second's top minus the first's bottom is
        // the gap.
        EXPECT_NEAR(top[1] - bottom[0], 10.0f, 0.01f) << "the gap between them";
    }
}

// Counted from the moment they are shown, the fades of (5, 5) and (6, 5) end at 1500, the pop at
// 500 + 1500 = 2000 and the fade of (7, 5) at 1000 + 1500 = 2500. Four pictures make three
// effects, as (5, 5) has two of them.
TEST_F(MapViewTest, FinishedEffectsLeaveOnePerCameraStep)
{
    AdvanceGameTime(1000);
    view.UpdateScroll();
    view.ShowFadeEffect(Point16(5, 5), MakeQuadNode(8.0f, 8.0f), 0);
    view.ShowFadeEffect(Point16(6, 5), MakeQuadNode(8.0f, 8.0f), 0);
    view.ShowFadeEffect(Point16(7, 5), MakeQuadNode(8.0f, 8.0f), 1000);
    view.ShowPopEffect(Point16(5, 5), MakeQuadNode(8.0f, 8.0f), 500);
    // Refers to the view's own list, so the sizes checked below follow each step.
    const PtrList<MapEffect>& effects = view.GetEffects()->GetEffects();
    ASSERT_EQ(effects.size(), 3u);
    // Kept so that the group can still be asked whether it is alive once its effect has left the
    // list.
    const IntrusivePtr<SceneNode> firstGroup = effects.front()->GetGroup();

    // At 1600 ms the first fade of (5, 5) and the one of (6, 5) are over;
    // (5, 5) lives on by its pop.
    AdvanceGameTime(1600);
    view.UpdateScroll();
    EXPECT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects.front()->GetCell(), Point16(5, 5));
    view.UpdateScroll();
    EXPECT_EQ(effects.size(), 2u);

    // At 2600 ms all have ended: one leaves per step.
    AdvanceGameTime(1000);
    // (5, 5) stands first in the list and leaves first; (7, 5) has ended too but waits for the
    // next step.
    view.UpdateScroll();
    EXPECT_EQ(effects.size(), 1u);
    EXPECT_FALSE(firstGroup->IsAlive());
    AdvanceGameTime(16);
    view.UpdateScroll();
    EXPECT_TRUE(effects.empty());
}

} // namespace
