/*
 * Moves map figures from cell to cell on a controlled clock and checks what their scene nodes then
 * hold: animation keys, layers, marks, icons, bars and flashes. The later tests go through
 * CombatUnit, which makes its figure on the first move, charges steps and passes hit point changes
 * on to the bar. Most checks read the keys right after a call; the last test runs whole frames and
 * counts the drawn quads. The map view, the timers and the task manager are shared singletons, so
 * the fixture prepares them before a unit is made and puts the view and face folder back
 * afterwards.
 */
#include "client/combat/MapUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/combat/CombatSession.h"
#include "client/combat/CombatUnit.h"
#include "client/mapview/MapView.h"
#include "client/units/UnitFaceManager.h"
#include "core/TaskManager.h"
#include "gui/TextFixture.h"
#include "scene/AnimationKey.h"
#include "client/units/FaceFixtures.h"

namespace {

// A key's time from a start and the channels it carries.
struct KeyRow {
    int64_t time;
    bool hasColour;
    uint32_t colour;
    bool hasPosition;
    Vector3 position;
};

std::vector<KeyRow> KeysOf(const SceneNode& node, int64_t start)
{
    std::vector<KeyRow> rows;
    // A channel the key does not carry is filled with zero and not read from the key, so an
    // expected row can simply leave it at 0 or Vector3().
    for (const IntrusivePtr<AnimationKey>& key : node.GetKeys())
        rows.push_back({key->GetTime() - start, key->HasColour(), key->HasColour() ? key->GetColour() : 0u,
                        key->HasPosition(), key->HasPosition() ? key->GetPosition() : Vector3()});
    return rows;
}

// Units on the battle map of the null device: the map layer drawn, the face
// fixtures, the fixture font in slot 0 and the four status icons as quads.
class MapUnitTest : public TextTest {
protected:
    // The folder is remembered in the initializer, before the body switches to the fixtures; the
    // other way round the destructor would restore the fixture folder.
    MapUnitTest() : m_faceFolder(UnitFaceRepository::Instance()->GetFolder())
    {
        UseFaceFixtures();
        // Both timers have to be updated after the clock moves, or units would be made with times
        // from before the advance.
        clock.Advance(1000);
        Core::Instance()->GetSystemTimer()->Update();
        Core::Instance()->GetGameTimer()->Update();
        view.SetMapSize(20, 20, nullptr);
        // The icons are 16 wide, the figure the centring check in the status icon test counts
        // with.
        for (const char* icon : {"overload_small", "poison_small", "blind_small", "shock_small"})
            AddIcon(icon, 16.0f, 16.0f, true, true);
    }
    ~MapUnitTest() override
    {
        // The view and the face repository outlive the test, so its map and folder must not reach
        // the next one.
        view.Reset();
        UseFaceFolder(m_faceFolder);
    }

    void AdvanceGameTime(int64_t milliseconds)
    {
        // Just the game timer follows here; the system timer keeps its old time until a test
        // updates it.
        clock.Advance(milliseconds);
        Core::Instance()->GetGameTimer()->Update();
    }
    int64_t GameNow() const { return Core::Instance()->GetGameTimer()->GetTime(); }

    IntrusivePtr<MapUnit> MakeUnit() { return new MapUnit(UnitFace(), EquippedStuffInfo(), true); }

    static Vector3 Target(Point16 cell)
    {
        // The place a unit should stand at: the cell's screen point, with the negated y as depth,
        // so a unit lower on the screen has a smaller z.
        const Vector2 point = MapView::Instance()->CellToScreen(cell, false);
        return Vector3(point.x, point.y, -point.y);
    }

    static void ExpectKeys(const SceneNode& node, int64_t start, const std::vector<KeyRow>& expected)
    {
        const std::vector<KeyRow> actual = KeysOf(node, start);
        // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves this
        // helper alone; the calling test carries on.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(actual[i].time, expected[i].time);
            EXPECT_EQ(actual[i].hasColour, expected[i].hasColour);
            EXPECT_EQ(actual[i].colour, expected[i].colour);
            EXPECT_EQ(actual[i].hasPosition, expected[i].hasPosition);
            EXPECT_EQ(Tuple(actual[i].position), Tuple(expected[i].position));
        }
    }

    MapView& view = *MapView::Instance();
    FixtureFonts fonts{font};

private:
    std::string m_faceFolder;
};

} // namespace

TEST_F(MapUnitTest, ANewUnitIsInvisibleOffTheMapUntilItsFirstCell)
{
    IntrusivePtr<MapUnit> unit = MakeUnit();
    const SceneNode& root = *unit->GetRoot();
    EXPECT_EQ(root.GetParent(), view.GetMapLayer().Get());
    EXPECT_EQ(root.GetTimer(), Core::Instance()->GetGameTimer());
    EXPECT_EQ(root.GetAlpha(), 0);
    EXPECT_EQ(root.GetLayer(), 3);
    EXPECT_EQ(unit->GetCell().x, -1);
    EXPECT_EQ(unit->GetCell().y, -1000);
    EXPECT_EQ(unit->GetFigure()->GetDirection(), 7);
    EXPECT_EQ(unit->GetFigure()->GetMotion(), FaceStanding);
    EXPECT_TRUE(root.GetKeys().empty());
    EXPECT_EQ(unit->GetTeamColor(), 0xffffffffu);
    EXPECT_EQ(unit->GetHealthBarHolder()->GetPosition().y, -71.0f);
    EXPECT_EQ(unit->GetStatusIconHolder()->GetPosition().y, -88.0f);

    // (-1, -1) from off the map changes nothing visible.
    unit->SetPosition(Point16(-1, -1), 2);
    EXPECT_TRUE(root.GetKeys().empty());
    EXPECT_EQ(root.GetAlpha(), 0);
    // The new cell is recorded although nothing is shown: y goes from -1000 to -1.
    EXPECT_EQ(unit->GetCell().y, -1);
}

TEST_F(MapUnitTest, TheFirstCellPlacesTheUnitAndFadesItInStanding)
{
    IntrusivePtr<MapUnit> unit = MakeUnit();
    const int64_t now = GameNow();
    // Direction -1 keeps the present one, so the figure still faces 7 below.
    unit->SetPosition(Point16(4, 5), -1);
    const SceneNode& root = *unit->GetRoot();
    EXPECT_EQ(Tuple(root.GetPosition()), Tuple(Target(Point16(4, 5))));
    // The lone key carries a colour and no position: the unit is put on its cell outright, and
    // just its alpha runs, for 200 ms.
    ExpectKeys(root, now, {{200, true, 0xffffffff, false, Vector3()}});
    EXPECT_EQ(unit->GetFigure()->GetDirection(), 7);
    EXPECT_EQ(unit->GetFigure()->GetMotion(), FaceStanding);
    EXPECT_EQ(unit->GetCell().x, 4);
    EXPECT_EQ(unit->GetCell().y, 5);

    // Frames update the root from now on.
    unit->GetRoot()->Update();
    EXPECT_EQ(unit->GetRoot()->GetAlpha(), 0);
    AdvanceGameTime(100);
    unit->GetRoot()->Update();
    // Halfway through the fade any value strictly between the ends will do, so the test does not
    // depend on how the interpolation rounds.
    const int alpha = unit->GetRoot()->GetAlpha();
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 255);
    AdvanceGameTime(100);
    unit->GetRoot()->Update();
    EXPECT_EQ(unit->GetRoot()->GetAlpha(), 255);
}

TEST_F(MapUnitTest, ANeighbourCellWalksAndSlidesAndTheSameCellOnlyTurns)
{
    IntrusivePtr<MapUnit> unit = MakeUnit();
    unit->SetPosition(Point16(4, 5), 3);
    // 500 ms outlast the 200 ms fade-in, and the frame applies its end, so the slide starts from a
    // settled root.
    AdvanceGameTime(500);
    unit->GetRoot()->Update();
    const Vector3 start = unit->GetRoot()->GetPosition();
    const int64_t now = GameNow();

    unit->SetPosition(Point16(5, 5), 1);
    EXPECT_EQ(unit->GetFigure()->GetMotion(), FaceWalking);
    EXPECT_EQ(unit->GetFigure()->GetDirection(), 1);
    EXPECT_EQ(CombatSession::Instance()->GetLastMoveStart(), now);
    // The slide's key has a position and no colour, so the walk leaves the alpha alone.
    ExpectKeys(*unit->GetRoot(), now, {{300, false, 0, true, Target(Point16(5, 5))}});
    EXPECT_EQ(Tuple(unit->GetRoot()->GetPosition()), Tuple(start)) << "it slides, never jumps";

    // The turn comes 100 ms into the slide. The key must still end 300 ms after the first move; a
    // slide begun anew would end at 400.
    AdvanceGameTime(100);
    unit->SetPosition(Point16(5, 5), 6);
    EXPECT_EQ(unit->GetFigure()->GetDirection(), 6);
    EXPECT_EQ(unit->GetFigure()->GetMotion(), FaceWalking) << "turning keeps it walking";
    ExpectKeys(*unit->GetRoot(), now, {{300, false, 0, true, Target(Point16(5, 5))}});

    // 100 + 200 ms reach the end of the slide exactly, so the root must stand on the target.
    AdvanceGameTime(200);
    unit->GetRoot()->Update();
    EXPECT_EQ(Tuple(unit->GetRoot()->GetPosition()), Tuple(Target(Point16(5, 5))));
}

TEST_F(MapUnitTest, LeavingTheMapFadesOutOnlyFromAMapCell)
{
    IntrusivePtr<MapUnit> unit = MakeUnit();
    unit->SetPosition(Point16(4, 5), 3);
    AdvanceGameTime(500);
    const int64_t now = GameNow();
    unit->SetPosition(Point16(-1, -1), 3);
    // White with alpha 0 and no position: the unit fades where it stood and does not slide towards
    // (-1, -1).
    ExpectKeys(*unit->GetRoot(), now, {{200, true, 0x00ffffff, false, Vector3()}});
    EXPECT_EQ(unit->GetCell().x, -1);

    // Back on the map: placed at once and faded in again.
    AdvanceGameTime(500);
    unit->SetPosition(Point16(2, 2), 3);
    // The root is at its target before a frame has run. Coming from off the map is a placement,
    // not a walk, hence also the standing motion below.
    EXPECT_EQ(Tuple(unit->GetRoot()->GetPosition()), Tuple(Target(Point16(2, 2))));
    EXPECT_EQ(unit->GetFigure()->GetMotion(), FaceStanding);
}

TEST_F(MapUnitTest, StatusIconsShowOnlyWhatIsAboveItsThreshold)
{
    struct Case {
        int16_t poison;
        float blindness;
        float shock;
        bool overloaded;
        std::string icons;
    };
    // The rows sit on both sides of the limits: a blindness or shock of 0.001 hides the icon and
    // 0.0011 shows it, poison shows from 1 and not at 0 or -5. The third row fixes the order:
    // overload, poison, blindness, shock.
    const Case cases[] = {
        {0, 0.001f, 0.5f, false, "#{shock_small}"},
        {0, 0.0f, 0.0f, false, ""},
        {1, 0.0011f, 0.0011f, true, "#{overload_small}#{poison_small}#{blind_small}#{shock_small}"},
        {-5, 0.5f, 0.001f, false, "#{blind_small}"},
        {3, 0.0f, 0.0f, true, "#{overload_small}#{poison_small}"},
    };
    // One unit serves all rows, so each call must also clear the line of the row before; the
    // second row has to remove the shock icon of the first.
    IntrusivePtr<MapUnit> unit = MakeUnit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icons);
        CombatUnitState state;
        state.poison = c.poison;
        state.blindness = c.blindness;
        state.shock = c.shock;
        EXPECT_EQ(MapUnit::BuildStatusIconText(state, c.overloaded), c.icons);
        unit->SetStatusIcons(state, c.overloaded);
        const IntrusivePtr<SceneNode>& holder = unit->GetStatusIconHolder();
        const NodeList lines = holder->SnapshotChildren();
        // An empty text leaves the holder without a child, not with an empty line.
        if (c.icons.empty()) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        IntrusivePtr<SceneNode> line(NodeAs<SceneNode>(lines[0]));
        const std::vector<DrawnGlyph> drawn = Drawn(line);
        // The expected count is the number of "#{" openings in the text. Four icons make a line of
        // 64, which must start at -32; a single one starts at -8.
        size_t icons = 0;
        for (size_t at = c.icons.find("#{"); at != std::string::npos; at = c.icons.find("#{", at + 1))
            ++icons;
        EXPECT_EQ(drawn.size(), icons);
        for (const DrawnGlyph& glyph : drawn)
            EXPECT_EQ(glyph.character, '*');
        // Centred on the holder's origin.
        EXPECT_FLOAT_EQ(line->GetPosition().x, -0.5f * 16.0f * float(icons));
        EXPECT_EQ(holder->GetLayer(), 3);
        EXPECT_EQ(line->GetLayer(), 3);
    }
}

TEST_F(MapUnitTest, MarksComeAndGoWithTheirLayers)
{
    IntrusivePtr<MapUnit> unit = MakeUnit();
    // Taking away marks that were never set must be harmless and create no node.
    unit->SetSelected(false);
    unit->SetHighlighted(false);
    EXPECT_FALSE(unit->GetSelectorNode());
    EXPECT_FALSE(unit->GetHighlightNode());

    unit->SetSelected(true);
    // Held here so that the node can still be asked about its timeout after the unit has let go of
    // it.
    IntrusivePtr<SceneNode> selector = unit->GetSelectorNode();
    ASSERT_TRUE(selector);
    // The selector lies on layer 1 and the highlight on layer 2, both apart from layer 3 of the
    // unit's root.
    EXPECT_EQ(selector->GetLayer(), 1);
    EXPECT_EQ(selector->GetParent(), unit->GetRoot().Get());
    unit->SetHighlighted(true);
    ASSERT_TRUE(unit->GetHighlightNode());
    EXPECT_EQ(unit->GetHighlightNode()->GetLayer(), 2);

    unit->SetSelected(false);
    EXPECT_FALSE(unit->GetSelectorNode());
    EXPECT_TRUE(selector->HasTimedOut()) << "the old mark expires";

    unit->SetTeamColor(0xff3060c0);
    EXPECT_EQ(unit->GetTeamColor(), 0xff3060c0u);
}

TEST_F(MapUnitTest, TheHealthBarIsRebuiltAtEachChange)
{
    IntrusivePtr<MapUnit> unit = MakeUnit();
    const IntrusivePtr<SceneNode>& holder = unit->GetHealthBarHolder();
    // One bar after each of the three values shows that the old bar goes when the new one comes; a
    // leftover would make the count 2.
    for (float fraction : {1.0f, 0.5f, 0.1f}) {
        unit->SetHealthBar(fraction);
        const NodeList bars = holder->SnapshotChildren();
        ASSERT_EQ(bars.size(), 1u);
        const IntrusivePtr<SceneNode> bar = NodeAs<SceneNode>(bars[0]);
        EXPECT_EQ(bar->GetLayer(), holder->GetLayer());
        // Frame, back and fill.
        ASSERT_EQ(bar->SnapshotChildren().size(), 3u);
    }
}

TEST_F(MapUnitTest, AFlashIsAWhiteCopyOfTheFigureThatFadesIn200Milliseconds)
{
    IntrusivePtr<MapUnit> unit = MakeUnit();
    unit->SetPosition(Point16(3, 3), 7);
    // With true no flash is made, so the holder must stay empty; the call with false adds the
    // copy.
    unit->Flash(true);
    EXPECT_TRUE(unit->GetEffectHolder()->SnapshotChildren().empty());
    const int64_t now = GameNow();
    unit->Flash(false);
    const NodeList flashes = unit->GetEffectHolder()->SnapshotChildren();
    ASSERT_EQ(flashes.size(), 1u);
    const SceneNode& flash = *NodeAs<SceneNode>(flashes[0]).Get();
    // This blend mode adds the vertex colour to the texture instead of multiplying by it, which is
    // what turns the copy white.
    EXPECT_EQ(flash.GetBlendMode(), uint32_t(BLEND_COLORADD));
    ExpectKeys(flash, now, {{200, true, 0x00ffffff, false, Vector3()}});
    // The copy expires at the moment its fade ends, so no invisible node stays on in the holder.
    EXPECT_EQ(flash.GetTimeout(), now + 200);
    EXPECT_EQ(unit->GetEffectHolder()->GetPosition().z, -100.0f);
}

TEST_F(MapUnitTest, ADestroyedUnitLeavesNoTaskAndLetsItsPicturesGo)
{
    IntrusivePtr<TaskManager> tasks = Core::Instance()->GetTaskManager();
    // Lets the manager settle first, so the count taken next is a steady base for the comparisons.
    tasks->Update();
    const int32_t before = tasks->GetTaskCount();
    IntrusivePtr<MapUnit> unit = MakeUnit();
    EXPECT_EQ(tasks->GetTaskCount(), before + 1);
    EXPECT_EQ(unit->GetUpdateTask()->GetName(), "FaceUpdateTask");
    EXPECT_EQ(unit->GetUpdateTask()->GetInterval(), 20);
    unit->SetSelected(true);
    // These references keep the nodes readable once the unit is gone.
    const IntrusivePtr<SceneNode> root = unit->GetRoot();
    const IntrusivePtr<SceneNode> face = unit->GetFaceNode();
    const IntrusivePtr<SceneNode> selector = unit->GetSelectorNode();
    const int64_t now = GameNow();
    // Drops the last reference to the unit. The manager is updated once more before the count is
    // compared.
    unit = nullptr;
    tasks->Update();
    EXPECT_EQ(tasks->GetTaskCount(), before);
    EXPECT_TRUE(face->HasTimedOut());
    EXPECT_TRUE(selector->HasTimedOut());
    // The root gets another 1000 ms, while the face and the selector have already timed out.
    EXPECT_EQ(root->GetTimeout(), now + 1000);
}

namespace {

// The fill of the unit's health bar: the bar's quad drawn last by depth.
float HealthFill(const MapUnit& unit)
{
    // Without exactly one bar the result is -1, which no real width equals, so the caller's
    // comparison fails.
    const NodeList bars = unit.GetHealthBarHolder()->SnapshotChildren();
    if (bars.size() != 1)
        return -1.0f;
    // A negative width stands for "no part seen yet", so the first part is taken whatever its
    // depth; after that a strictly smaller z wins.
    float width = -1.0f;
    float depth = 0.0f;
    for (const IntrusivePtr<HierarchyNode>& child : bars[0]->SnapshotChildren()) {
        const SceneNode* part = NodeAs<SceneNode>(child.Get());
        if (width < 0.0f || part->GetPosition().z < depth) {
            width = part->GetQuad().width;
            depth = part->GetPosition().z;
        }
    }
    return width;
}

} // namespace

TEST_F(MapUnitTest, ACombatUnitsStepsAreChargedOnlyForItsOwnMovesBetweenMapCells)
{
    struct Step {
        Point16 cell;
        int8_t moveLeft;
    };
    struct Case {
        const char* name;
        int32_t relation;
        std::vector<Step> steps;
    };
    // Traced for the first row: placing at (4, 4) and naming it again leave 4 points, the step to
    // (5, 4) leaves 3, and the step back costs another, leaving 2. In the second row the way in
    // from (-1000, -1000) is free. Relations 1 and 2 keep their 4 points on each step.
    const Case cases[] = {
        {"own: first placement, same cell, a step, a step back",
         0,
         {{{4, 4}, 4}, {{4, 4}, 4}, {{5, 4}, 3}, {{4, 4}, 2}}},
        {"own: made off the map, then placed", 0, {{{-1000, -1000}, 4}, {{4, 4}, 4}, {{4, 5}, 3}}},
        {"ally", 1, {{{4, 4}, 4}, {{5, 4}, 4}, {{6, 4}, 4}}},
        {"enemy", 2, {{{4, 4}, 4}, {{5, 4}, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntrusivePtr<CombatUnit> unit = new CombatUnit();
        unit->SetRelation(c.relation);
        // The two pools start with different amounts, and the common one is checked after each
        // step, so a charge to the wrong pool would show.
        unit->GetState().movePoints = 4;
        unit->GetState().commonPoints = 6;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(testing::Message() << step.cell.x << ", " << step.cell.y);
            unit->MoveTo(step.cell, 2);
            // The figure comes into being through MoveTo, so it is checked before its cell is
            // read.
            ASSERT_TRUE(unit->GetMapNode());
            EXPECT_EQ(unit->GetMapNode()->GetCell().x, step.cell.x);
            EXPECT_EQ(unit->GetMapNode()->GetCell().y, step.cell.y);
            EXPECT_EQ(unit->GetActionPoints(CombatUnit::PointsMove), step.moveLeft);
            EXPECT_EQ(unit->GetActionPoints(CombatUnit::PointsCommon), 6);
        }
    }
}

TEST_F(MapUnitTest, AFigureIsMadeOnceWithAFullBarAndFollowsTheHitPoints)
{
    IntrusivePtr<CombatUnit> unit = new CombatUnit();
    // 40 of 40 hit points is a full bar, 24 wide.
    unit->GetStats().features[FeatureHp] = 40.0f;
    unit->GetState().hitPoints = 40;
    unit->MoveTo(Point16(3, 3), -1);
    const IntrusivePtr<MapUnit> figure = unit->GetMapNode();
    ASSERT_TRUE(figure);
    EXPECT_FLOAT_EQ(HealthFill(*figure), 24.0f);
    unit->CreateNode();
    EXPECT_EQ(unit->GetMapNode(), figure) << "made once";

    // 30 of 40 left gives 18 of the bar's 24.
    unit->ChangeHp(-10);
    EXPECT_FLOAT_EQ(HealthFill(*figure), 24.0f * 0.75f);
    EXPECT_EQ(figure->GetEffectHolder()->SnapshotChildren().size(), 1u) << "a loss flashes";
    // 35 of 40 gives 21. No time has passed since the loss, so its flash is still in the holder
    // and the count stays at 1; a second flash would make it 2.
    unit->ChangeHp(5);
    EXPECT_FLOAT_EQ(HealthFill(*figure), 24.0f * 35.0f / 40.0f);
    EXPECT_EQ(figure->GetEffectHolder()->SnapshotChildren().size(), 1u) << "a gain does not";

    // Without a maximum the fraction is no number: the bar shows empty, and
    // the hit points stand.
    unit->GetStats().features[FeatureHp] = 0.0f;
    // A change of 0 leaves the hit points at 35 but still recomputes the bar with the new maximum.
    unit->ChangeHp(0);
    EXPECT_EQ(unit->GetState().hitPoints, 35);
    EXPECT_FLOAT_EQ(HealthFill(*figure), 0.0f);
    // Negative hit points must not give the bar a negative width either.
    unit->GetState().hitPoints = -5;
    unit->ChangeHp(0);
    EXPECT_FLOAT_EQ(HealthFill(*figure), 0.0f);

    // The unit gives up its figure here; the local reference still holds it.
    unit->PlayLeaveEffect();
    EXPECT_FALSE(unit->GetMapNode());
}

namespace {

// Drawn quads that show something (alpha above 0).
size_t ShownQuads(const std::vector<GraphicsQuad>& quads)
{
    size_t shown = 0;
    // The top byte of the colour is the alpha. The first corner stands for the whole quad, so a
    // figure faded to 0x00ffffff is not counted.
    for (const GraphicsQuad& quad : quads)
        shown += (quad.v[0].colour >> 24) != 0 ? 1 : 0;
    return shown;
}

bool HasQuadOfColour(const std::vector<GraphicsQuad>& quads, uint32_t colour)
{
    for (const GraphicsQuad& quad : quads)
        if (quad.v[0].colour == colour)
            return true;
    return false;
}

} // namespace

// A unit that walks a step, leaves the view and comes back shows one figure
// with its ring while seen, and nothing at all while out of view: no frame
// of its figure stays behind on the cells it left.
TEST_F(MapUnitTest, AUnitLeavingAndReenteringTheViewHasOneFigureWithItsRing)
{
    // The layer is drawn just when it belongs to the application, and it is added once: one that
    // already has an owner is left alone.
    if (view.GetMapLayer()->GetOwner() == nullptr)
        app->AddNode(view.GetMapLayer(), true, true);
    IntrusivePtr<MapUnit> unit = MakeUnit();
    unit->SetTeamColor(0xff3366cc);
    unit->SetHealthBar(1.0f);
    // Frames of 20 ms: the figure's task, the scene update and a draw each.
    const auto run = [&](int64_t milliseconds) {
        // A run of 400 is 20 frames, longer than both the 200 ms fade and the 300 ms slide, so
        // each movement has ended when the quads are counted.
        for (int64_t t = 0; t < milliseconds; t += 20) {
            clock.Advance(20);
            // The timers come first, so the task and the draw of a frame both see its new time.
            Core::Instance()->GetSystemTimer()->Update();
            Core::Instance()->GetGameTimer()->Update();
            Core::Instance()->GetTaskManager()->Update();
            Draw();
        }
        return ShownQuads(Draw());
    };
    unit->SetPosition(Point16(4, 5), 3);
    // This count is the measure for the return below.
    const size_t seen = run(400);
    ASSERT_GT(seen, 0u);
    ASSERT_TRUE(HasQuadOfColour(Draw(), 0xff3366cc)) << "the ring is drawn in the team colour";

    // A step, then out of sight.
    unit->SetPosition(Point16(5, 5), 3);
    run(400);
    // The figure is set standing once the slide is over, as a walk does not end in that motion by
    // itself in these steps.
    unit->SetMotion(3, FaceStanding);
    run(100);
    unit->SetPosition(Point16(-1, -1), 3);
    EXPECT_EQ(run(400), 0u) << "nothing of the unit is drawn out of view";

    // Back in view elsewhere: the same pictures as when first seen.
    unit->SetPosition(Point16(9, 3), 3);
    // The same count as at first sight: a frame left behind would raise it, and a lost ring or bar
    // would lower it.
    EXPECT_EQ(run(400), seen);
    EXPECT_TRUE(HasQuadOfColour(Draw(), 0xff3366cc)) << "the ring keeps its team colour";
    ASSERT_TRUE(unit->GetFaceNode()->GetChildren());
    EXPECT_EQ(unit->GetFaceNode()->GetChildren()->nodes.size(), 1u) << "one figure frame";
}
