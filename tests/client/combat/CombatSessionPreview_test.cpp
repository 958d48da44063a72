/*
 * Tests what the combat session shows while the pointer hovers over cells: the walking path with
 * its cost label and cursor, the weapon and sight zones, the fire line, and the attack check's
 * texts. Each test sets up a unit, calls the session, then reads two outputs: the scene nodes it
 * built, and the text lines collected in session->effects. That list only grows, so a test clears
 * it before the step it wants to observe. PreviewTest supplies the path and scene helpers,
 * AttackCheckTest adds weapons and the expected damage text. Many tests run tables of rows on one
 * fixture, so state carries over between rows unless a loop resets it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "client/combat/AttackCheckRules.h"
#include "client/combat/BattleFixture.h"
#include "client/items/StuffKinds.h"
#include "client/levelgen/MapObjectProto.h"
#include "support/LogCapture.h"

namespace {

// The tables compare these by pointer (row.cursor == MoveCursor), which works because the rows
// hold these same constants. A string literal repeated in a row need not compare equal.
const char* const MoveCursor = "/object/cursor/move.xml";
const char* const RefusedCursor = "/object/cursor/disabled.xml";
const char* const TargetRefusedCursor = "/object/cursor/targetdisabled.xml";
const char* const FriendlyFireCursor = "/object/cursor/targetfrendly.xml";
// Zone sizes along the ground are 60 wide and 30 high per cell of distance times this factor. A
// reach of 3 gives a ring scaled to about 254.56 by 127.28.
const float Sqrt2 = std::sqrt(2.0f);

// Position in the map layer, which is what the preview's nodes are compared with. LabelAt passes
// true instead and gets the view position, which changes when the camera scrolls, so the two must
// not be swapped.
Vector2 LayerOf(const Point16& cell)
{
    return MapView::Instance()->CellToScreen(cell, false);
}

// The label line the session records for a cost at the cell's view position.
std::string LabelAt(const Point16& cell, int32_t cost)
{
    // Both coordinates are rounded because the expected line is compared as text. The position is
    // taken at the time of the call, so the same cell gives another line after a scroll.
    const Vector2 p = MapView::Instance()->CellToScreen(cell, true);
    return "label " + std::to_string(p.Round(0)) + "," + std::to_string(p.Round(1)) + " cost " +
           std::to_string(cost);
}

// A null node or one without children gives an empty list, so callers can pass a preview that may
// not exist. It walks a snapshot of the children and returns owning pointers, which keep the nodes
// usable even if the session drops them later.
std::vector<IntrusivePtr<SceneNode>> ChildrenOf(const IntrusivePtr<SceneNode>& node)
{
    std::vector<IntrusivePtr<SceneNode>> children;
    if (node && node->GetChildren())
        for (const IntrusivePtr<HierarchyNode>& child : node->SnapshotChildren())
            children.push_back(NodeAs<SceneNode>(child));
    return children;
}

std::string TextureOf(const IntrusivePtr<SceneNode>& node)
{
    return node ? node->GetTextureName() : std::string();
}

void ExpectScale(const IntrusivePtr<SceneNode>& node, float x, float y)
{
    EXPECT_FLOAT_EQ(node->GetScale().x, x);
    EXPECT_FLOAT_EQ(node->GetScale().y, y);
}

// The last line recorded with the prefix, "" for none.
std::string Last(const std::vector<std::string>& lines)
{
    return lines.empty() ? std::string() : lines.back();
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The battle of the scenario world with the attack check's short texts; the
// selected unit walks on its points of both kinds.
class PreviewTest : public BattleFixture {
protected:
    // The BattleFixture base is built before the language member and destroyed after it, so the
    // texts are loaded once the battle exists and are in place for the whole test body.
    PreviewTest() : language("tests/client/fixtures/battle/language/previews.xml") {}

    // Unit A has that many points (all common) and its distance map; nothing
    // recorded yet.
    void Ready(int8_t points)
    {
        // The map is rebuilt after the points are set and the recorded lines are cleared last, so
        // whatever set-up recorded does not count for the test. A failed ASSERT here leaves only
        // this helper; the test body still runs on.
        SetPoints(kOwnA, 0, points);
        session->RebuildDistanceMap();
        ASSERT_TRUE(session->GetDistanceMap());
        session->effects.clear();
    }
    // The first free cell without a unit whose path from unit A has that
    // many cells.
    Point16 CellWithPath(int32_t cells) const
    {
        // The map's value counts the cells of the path with the start included, so walking to a
        // cell of value 4 takes 3 steps. The search goes row by row from the top left, which makes
        // the result repeatable for the same battle. It needs a distance map, so Ready has to run
        // first.
        const DistanceMap& map = *session->GetDistanceMap();
        for (int16_t y = 0; y < 12; ++y)
            for (int16_t x = 0; x < 12; ++x) {
                const Point16 cell(x, y);
                if (map.GetValue(cell) == cells && !session->GetUnits()->FindActiveUnitAt(cell))
                    return cell;
            }
        // ASSERT cannot be used in a function that returns a value, so the miss is reported as a
        // non-fatal failure and an off-map cell is returned.
        ADD_FAILURE() << "no cell with a path of " << cells;
        return Point16(-1, -1);
    }
    // Puts the unit on the cell, its figure standing there (a move would
    // show it walking).
    void PlaceStanding(int64_t unitId, const Point16& cell)
    {
        Place(unitId, cell);
        UnitOf(unitId)->GetMapNode()->SetMotion(7, FaceStanding);
    }
    // A cell that stops bullets.
    void AddWall(const Point16& cell)
    {
        IntrusivePtr<MapObjectProto> wall(new MapObjectProto("tests/client/fixtures/items/maps/wall.xml"));
        level->AddItem(new MapItem(cell, wall));
    }
    // A wall down x = 5 from the top to y = 10: the far side is a long way
    // round.
    void BuildWall()
    {
        // The column is blocked for y = 0 to 10 and left open at y = 11, so paths to the far side
        // must go through that last row. This is what makes paths as long as 18 cells exist on a
        // 12 by 12 search area. Ready must follow, because the distance map is only rebuilt there.
        IntrusivePtr<Matrix> grid = level->GetOccupancyGrid(1);
        for (int16_t y = 0; y <= 10; ++y)
            grid->At(5, y) = 1;
        session->SetObstacleGrid(grid);
    }
    // The preview's lines (draw layer 2) and its ghost (layer 3).
    std::vector<IntrusivePtr<SceneNode>> Lines() const
    {
        std::vector<IntrusivePtr<SceneNode>> lines;
        for (const IntrusivePtr<SceneNode>& child : ChildrenOf(session->GetPathPreview()))
            if (child->GetLayer() == 2)
                lines.push_back(child);
        return lines;
    }
    // Null when the preview has no ghost or there is no preview at all, so a test can check its
    // absence without looking at the preview first.
    IntrusivePtr<SceneNode> Ghost() const
    {
        for (const IntrusivePtr<SceneNode>& child : ChildrenOf(session->GetPathPreview()))
            if (child->GetLayer() == 3)
                return child;
        return nullptr;
    }
    // The item lies in no container and belongs to no unit, so the stats that its distances and
    // costs depend on have to be passed in with each question.
    IntrusivePtr<StuffItem> Item(uint16_t prototypeId) const
    {
        IntrusivePtr<StuffItem> item = new StuffItem();
        item->SetPrototype(prototypeId);
        return item;
    }
    const StatBlock* StatsOfA() const { return &UnitOf(kOwnA)->GetStats(); }

    FixtureLanguage language;
};

// A path of 7 cells is 6 steps, of which 4 points pay for 4. The ghost therefore stands on
// path[4], the label shows 4 and not 6, and the rest is drawn thin. The move may still be asked
// for, since the limit is cells < points + 14, here 7 < 18.
TEST_F(PreviewTest, FourPointsOnASevenCellPathSplitTheLinesAndPlaceTheGhostOnTheFifthCell)
{
    Ready(4);
    const Point16 target = CellWithPath(7);
    const std::vector<Point16> path = session->GetDistanceMap()->GetPath(target);
    ASSERT_EQ(path.size(), 7u);

    EXPECT_TRUE(session->HoverCell(target, false));

    EXPECT_TRUE(session->IsMoveAllowed()) << "7 cells < 4 + 14";
    EXPECT_EQ(Last(session->Effects("label ")), LabelAt(target, 4));
    EXPECT_FALSE(Contains(session->effects, std::string("cursor ") + MoveCursor)) << "beyond the points";
    EXPECT_FALSE(Contains(session->effects, std::string("cursor ") + RefusedCursor));
    const std::vector<IntrusivePtr<SceneNode>> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The thick line's 4 steps are 8 points, 7 segments; the thin line's 3
    // steps are 6 points, 5 segments.
    size_t thick = 0;
    // The two lines add up to 7 steps on a path of 6 because the step into the last cell reached,
    // the fourth, belongs to both. Each step adds two points, and n points give n - 1 segments: 8
    // give 7 and 6 give 5.
    size_t thin = 0;
    for (const IntrusivePtr<SceneNode>& line : lines) {
        const std::vector<IntrusivePtr<SceneNode>> segments = ChildrenOf(line);
        ASSERT_FALSE(segments.empty());
        const QuadGeometry& quad = segments.front()->GetQuad();
        // The order of the children is not relied on; the lines are told apart by height, 4 for
        // the part the points pay for and 1 for the rest.
        if (quad.height == 4.0f) {
            thick = segments.size();
            EXPECT_EQ(quad.colours[0], 0xFF00FF00u);
        } else {
            thin = segments.size();
            EXPECT_EQ(quad.height, 1.0f);
            EXPECT_EQ(quad.colours[0], 0x6600FF00u);
        }
    }
    EXPECT_EQ(thick, 7u);
    EXPECT_EQ(thin, 5u);
    // The factory is shared by everything that draws, so the preview has to put back the width and
    // joints it changed. Otherwise lines made later would take over its settings.
    EXPECT_EQ(NodeFactory::Instance()->lineWidth, 1.0f) << "the factory's line settings come back";
    EXPECT_TRUE(NodeFactory::Instance()->joints);

    const IntrusivePtr<SceneNode> ghost = Ghost();
    ASSERT_TRUE(ghost);
    const Vector2 p = LayerOf(path[4]);
    // The depth is the negated y of the position, so a ghost at y = 40 lies at z = -40.
    EXPECT_EQ(Tuple(ghost->GetPosition()), Tuple(Vector3(p.x, p.y, -p.y)));
    EXPECT_EQ(ghost->GetQuad().colours[0], 0xEE99FF99u);
    ASSERT_TRUE(session->GetPathPreview()->GetParent());
    // Being a child of the map layer makes the path follow the map when the camera moves, unlike
    // the label.
    EXPECT_EQ(session->GetPathPreview()->GetParent(), MapView::Instance()->GetMapLayer().Get());
}

// With 4 points the limit is cells < 18, so 17 cells may still be asked for and 18 may not. The
// label is the smaller of steps and points: 4 cells show 3, while 5, 17 and 18 cells all show 4.
TEST_F(PreviewTest, HowFarAPathIsDecidesTheCursorAndWhetherAMoveMayBeAsked)
{
    const struct {
        const char* name;
        int32_t cells;
        bool moveAllowed;
        const char* cursor;
        int32_t label;
    } rows[] = {
        {"within the points", 4, true, MoveCursor, 3},
        {"exactly the points", 5, true, MoveCursor, 4},
        {"beyond the points, near enough to ask", 17, true, nullptr, 4},
        {"18 cells: refused", 18, false, RefusedCursor, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Setting the same wall again for each row changes nothing, but it must come before Ready
        // so that the distance map takes the detour into account.
        BuildWall();
        Ready(4);
        const Point16 target = CellWithPath(row.cells);
        session->HoverCell(target, true);
        EXPECT_EQ(session->IsMoveAllowed(), row.moveAllowed);
        const std::vector<std::string> cursors = session->Effects("cursor ");
        // The row with a null cursor expects neither line: the target is beyond the points, yet
        // not far enough to be refused.
        EXPECT_EQ(Contains(cursors, std::string("cursor ") + MoveCursor), row.cursor == MoveCursor);
        EXPECT_EQ(Contains(cursors, std::string("cursor ") + RefusedCursor), row.cursor == RefusedCursor);
        EXPECT_EQ(Last(session->Effects("label ")), LabelAt(target, row.label));
        // The step into the last cell the points reach starts the thin line.
        EXPECT_EQ(Lines().size(), row.cells >= 5 ? 2u : 1u);
    }
}

// The container's cell is blocked and counts as unreachable, yet GetPath still gives a way towards
// it. The label stands at the end of that way, path.back(), and shows its steps plus the cost of
// opening.
TEST_F(PreviewTest, AFixedContainerCostsTheWayThereAndOneToOpenABagOnlyTheWay)
{
    const struct {
        const char* name;
        int64_t unitId;
        Point16 target;
        int32_t openCost;
    } rows[] = {
        {"the chest two away", kOwnA, ChestCell(), 1},
        {"the bag three away", kOwnB, BagCell(), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The unit is selected before its points are set and the map is rebuilt, because the two
        // rows measure their paths from different units.
        session->SetSelectedUnitId(row.unitId);
        SetPoints(row.unitId, 0, 5);
        session->RebuildDistanceMap();
        session->effects.clear();
        const std::vector<Point16> path = session->GetDistanceMap()->GetPath(row.target);
        ASSERT_GE(path.size(), 2u);
        ASSERT_TRUE(session->GetDistanceMap()->IsUnreachable(row.target));

        session->HoverCell(row.target, true);

        // The path contains the start cell, so its steps are one fewer than its cells. For the
        // chest 2 cells make 1 step, and opening adds 1, which gives the 2 checked below.
        const int32_t steps = int32_t(path.size()) - 1;
        EXPECT_EQ(Last(session->Effects("label ")), LabelAt(path.back(), steps + row.openCost));
        if (row.unitId == kOwnA) {
            EXPECT_EQ(steps + row.openCost, 2) << "one step and one to open";
        }
        EXPECT_TRUE(session->IsMoveAllowed());
        EXPECT_FALSE(Contains(session->effects, std::string("cursor ") + MoveCursor)) << "the cell is blocked";
        EXPECT_TRUE(session->GetPathPreview());
    }
}

// From any neighbouring cell, diagonals included, the door can be used at once: the cost is 1, no
// path is drawn and no move may be asked for. From farther away the hover shows the way to the
// door, and the label counts only the steps.
TEST_F(PreviewTest, ADoorBesideTheUnitCostsOneAndDrawsNoPathAFartherOneIsWalkedTo)
{
    const Point16 doorCell = DoorItem()->GetCell();
    ASSERT_TRUE(level->FindItemAtCell(DoorCell(), 1, true));
    const struct {
        const char* name;
        Point16 unitCell;
        bool beside;
    } rows[] = {
        {"beside", Point16(int16_t(doorCell.x - 1), doorCell.y), true},
        {"diagonally beside", Point16(int16_t(doorCell.x - 1), int16_t(doorCell.y - 1)), true},
        {"two away", Point16(int16_t(doorCell.x - 2), doorCell.y), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlaceStanding(kOwnA, row.unitCell);
        Ready(6);
        ASSERT_TRUE(session->GetDistanceMap()->IsUnreachable(DoorCell()));

        session->HoverCell(DoorCell(), true);

        const std::vector<std::string> labels = session->Effects("label ");
        if (row.beside) {
            EXPECT_EQ(Last(labels), LabelAt(doorCell, 1));
            EXPECT_FALSE(session->GetPathPreview());
            EXPECT_FALSE(session->IsMoveAllowed());
        } else {
            const std::vector<Point16> path = session->GetDistanceMap()->GetPath(DoorCell());
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(Last(labels), LabelAt(path.back(), int32_t(path.size()) - 1));
            EXPECT_TRUE(session->GetPathPreview());
            EXPECT_TRUE(session->IsMoveAllowed());
        }
    }
}

// Each row first draws a path and then brings in one obstacle, so the test shows that an existing
// preview is removed and not merely that none appears.
TEST_F(PreviewTest, NothingIsDrawnWithoutAWayOrPointsOrInAnotherMode)
{
    const struct {
        const char* name;
        std::function<void()> setUp;
        Point16 cell;
    } rows[] = {
        {"off the map", [] {}, Point16(-1, -1)},
        {"another player's turn", [this] { SetTurn(kEnemyPlayer); }, Point16(2, 3)},
        {"a walk runs",
         [this] {
             session->SetWayPoints(new WayPointManager({Point16(2, 2), Point16(3, 2)}, *session));
         },
         Point16(2, 3)},
        {"a targeting mode", [this] { session->SetActionMode(CombatSession::MedikitTargetMode, kMedikit); },
         Point16(2, 3)},
        {"an ally selected", [this] { session->SetSelectedUnitId(kAlly); }, Point16(2, 3)},
        {"a unit on the cell", [] {}, AllyCell()},
        {"the queue held", [this] { session->HoldQueueFor(500); }, Point16(2, 3)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Ready(4);
        session->HoverCell(Point16(1, 1), true);
        ASSERT_TRUE(session->GetPathPreview());
        row.setUp();
        session->ShowPathPreview(0);
        session->HoverCell(row.cell, true);
        EXPECT_FALSE(session->GetPathPreview());
        EXPECT_FALSE(session->IsMoveAllowed());
        // Undoes whatever a row's setUp changed, so that the next row meets only its own obstacle.
        // The time advanced is longer than the 500 for which the last row holds the queue. A row
        // with a new kind of obstacle needs its reset here too.
        session->SetActionMode(CombatSession::NoActionMode, 0);
        session->SetWayPoints(nullptr);
        session->SetSelectedUnitId(kOwnA);
        SetTurn(kOwnPlayer);
        Advance(1000);
    }
}

// The points are handed straight to ShowPathPreview, so the unit's own points do not matter. The
// label shows the negative number itself, being less than the 3 steps. The move limit is
// unchanged: 4 < 13 and 4 < 11 allow the move for -1 and -3, while 4 < -26 forbids it for -40.
TEST_F(PreviewTest, PointsBelowZeroReachNoCellSoNoGhostIsPlaced)
{
    Ready(4);
    const Point16 target = CellWithPath(4);
    for (int32_t points : {-1, -3, -40}) {
        SCOPED_TRACE(points);
        session->SetHoveredCell(target);
        session->effects.clear();
        session->ShowPathPreview(points);
        ASSERT_TRUE(session->GetPathPreview());
        EXPECT_FALSE(Ghost());
        const std::vector<IntrusivePtr<SceneNode>> lines = Lines();
        ASSERT_EQ(lines.size(), 1u) << "only the thin line";
        EXPECT_EQ(ChildrenOf(lines.front()).front()->GetQuad().height, 1.0f);
        EXPECT_EQ(Last(session->Effects("label ")), LabelAt(target, points));
        EXPECT_TRUE(session->IsMoveAllowed() == (4 < points + 14));
    }
}

TEST_F(PreviewTest, TheSameCellIsNotRedrawnUnlessForced)
{
    Ready(4);
    const Point16 target = CellWithPath(3);
    session->HoverCell(target, false);
    // Owning the first node keeps it alive after the session replaces it, so its parent and
    // time-out can be checked below. It also keeps its address from being reused, which would make
    // the comparison of the two nodes meaningless.
    const IntrusivePtr<SceneNode> first = session->GetPathPreview();
    ASSERT_TRUE(first);
    session->HoverCell(target, false);
    EXPECT_EQ(session->GetPathPreview(), first);
    session->HoverCell(target, true);
    EXPECT_NE(session->GetPathPreview(), first);
    EXPECT_FALSE(first->GetParent()) << "the old preview left the map";
    EXPECT_TRUE(first->HasTimedOut());
}

// The hover draws a path for a selected unit only, so the selection's end
// takes the path along: a unit that dies selected (the kamikaze) leaves no
// line, ghost or cost at its cell, nor does a cleared selection, and the
// pointer moving on draws none.
TEST_F(PreviewTest, ThePathGoesWithTheSelection)
{
    Ready(4);
    PlaceStanding(kOwnA, OwnACell());
    // Both cells are picked up front, while unit A's distance map is sure to exist; the loop takes
    // the selection away.
    const Point16 target = CellWithPath(3);
    const Point16 next = CellWithPath(4);
    // The clearing case runs first because the other one kills unit A, and nothing brings it back
    // for another selection.
    for (const bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "the selected unit dies" : "the selection is cleared");
        ASSERT_TRUE(session->SelectUnit(kOwnA));
        session->HoverCell(target, true);
        const IntrusivePtr<SceneNode> preview = session->GetPathPreview();
        ASSERT_TRUE(preview);
        ASSERT_EQ(Last(session->Effects("label ")), LabelAt(target, 2));
        if (dies) {
            UnitOf(kOwnA)->GetState().hitPoints = 0;
            session->RemoveDeadUnits();
        } else {
            session->SelectUnit(0);
        }
        EXPECT_EQ(session->GetSelectedUnitId(), 0);
        EXPECT_FALSE(session->GetPathPreview());
        EXPECT_FALSE(preview->GetParent()) << "off the map";
        // A label line with cost -1 is how the session records that the label is taken away.
        EXPECT_TRUE(Last(session->Effects("label ")).find(" cost -1") != std::string::npos) << "no cost shown";
        EXPECT_FALSE(session->GetActionPointLabel());
        session->HoverCell(next, false);
        EXPECT_FALSE(session->GetPathPreview()) << "nor drawn again";
    }
}

// The cost label stands in the view, the path on the map: the forced hover
// the game screen makes when the camera moves puts the label back at its
// cell's new place.
TEST_F(PreviewTest, AForcedHoverPutsTheCostLabelAtItsCellAfterTheCameraMoved)
{
    Ready(4);
    PlaceStanding(kOwnA, OwnACell());
    const Point16 target = CellWithPath(3);
    session->HoverCell(target, false);
    // The cost is 2 both before and after, so the recorded lines can differ only in position. The
    // final EXPECT_NE makes sure that the scroll really moved the label.
    const std::string before = Last(session->Effects("label "));
    ASSERT_EQ(before, LabelAt(target, 2));
    MapView* view = MapView::Instance();
    view->SetScrollPosition(view->GetScrollPosition() + Vector2(24.0f, -12.0f));
    session->HoverCell(target, true);
    EXPECT_EQ(Last(session->Effects("label ")), LabelAt(target, 2));
    EXPECT_NE(Last(session->Effects("label ")), before);
}

// Out of range, the zones tell the player how far the weapon reaches; in range, the target marks
// appear instead, together with the shotgun's cone or the grenade's blast. The grenade's two
// shotzone.png entries are the ring of its greatest range and the blast.
TEST_F(PreviewTest, EachWeaponShowsItsZones)
{
    Place(kEnemy, Point16(5, 5));
    const struct {
        const char* name;
        uint16_t weapon;
        Point16 target;
        std::vector<std::string> zones;
        bool sector;
        bool marks;
    } rows[] = {
        {"a shotgun in range: its cone", kShotgun, Point16(4, 4), {}, true, true},
        {"a pistol in range: only the marks", kPistol, Point16(5, 5), {}, false, true},
        {"a pistol out of range: the ring", kPistol, Point16(9, 9), {"/texture/effect/shotzone.png"}, false, false},
        {"a grenade out of range: both rings and the blast, no marks", kGrenade, Point16(9, 9),
         {"/texture/effect/shotzone.png", "/texture/effect/shotzone-min.png", "/texture/effect/shotzone.png"}, false,
         false},
        {"a grenade too near: both rings and the blast, no marks", kGrenade, Point16(3, 2),
         {"/texture/effect/shotzone.png", "/texture/effect/shotzone-min.png", "/texture/effect/shotzone.png"}, false,
         false},
        {"a grenade in range: the blast and the marks", kGrenade, Point16(5, 5), {"/texture/effect/shotzone.png"},
         false, true},
        {"a shotgun at its own cell: nothing", kShotgun, OwnACell(), {}, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const IntrusivePtr<StuffItem> weapon = Item(row.weapon);
        session->ShowShotZones(OwnACell(), row.target, weapon.Get());
        const IntrusivePtr<SceneNode>& zone = session->GetViewZone();
        if (row.sector) {
            ASSERT_TRUE(zone);
            EXPECT_EQ(TextureOf(zone), "/texture/effect/shotzonesector.png");
            // The cone is sized by the reach divided by the root of two, while the rings are
            // multiplied by it. A maximum of 4 gives a reach of about 2.83 and a scale of about
            // 170 by 85.
            const float reach = weapon->GetMaxDistance(StatsOfA()) / Sqrt2;
            ExpectScale(zone, 60.0f * reach, 30.0f * reach);
            EXPECT_FLOAT_EQ(zone->GetQuad().vertexOffsets[2].x, 0.0f);
            EXPECT_NEAR(zone->GetQuad().vertexOffsets[0].Length(), 1.0f, 1e-5f);
        } else if (row.zones.empty()) {
            EXPECT_FALSE(zone);
        } else {
            ASSERT_TRUE(zone);
            std::vector<std::string> textures;
            for (const IntrusivePtr<SceneNode>& child : ChildrenOf(zone))
                textures.push_back(TextureOf(child));
            std::vector<std::string> expected = row.zones;
            // The order in which rings and blast are added does not matter. Sorting keeps
            // duplicates, so two shotzone.png nodes must really be there.
            std::sort(textures.begin(), textures.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(textures, expected);
            const Vector2 from = LayerOf(OwnACell());
            EXPECT_EQ(Tuple(zone->GetPosition()), Tuple(Vector3(from.x, from.y, -2.0f)));
            EXPECT_EQ(zone->GetLayer(), 2);
        }
        EXPECT_EQ(bool(session->GetTargetMarks()), row.marks);
    }
    // A null weapon removes both zones and marks. The attack check test relies on this to start
    // each row from a clean scene.
    session->ShowShotZones(OwnACell(), Point16(9, 9), nullptr);
    EXPECT_FALSE(session->GetViewZone());
    EXPECT_FALSE(session->GetTargetMarks());
}

// The target is out of the grenade's range, so all three shapes are drawn. Each width is turned
// back into cells by dividing by 60 times the root of two, and both lists are sorted because a
// child does not tell which shape it is.
TEST_F(PreviewTest, RingsAndBlastAreAsLargeAsTheWeaponReaches)
{
    const IntrusivePtr<StuffItem> grenade = Item(kGrenade);
    session->ShowShotZones(OwnACell(), Point16(11, 11), grenade.Get());
    ASSERT_TRUE(session->GetViewZone());
    std::vector<float> widths;
    std::vector<float> expected = {grenade->GetMaxDistance(StatsOfA()), grenade->GetMinDistance(StatsOfA()),
                                   grenade->GetSplashRadius()};
    for (const IntrusivePtr<SceneNode>& child : ChildrenOf(session->GetViewZone())) {
        EXPECT_FLOAT_EQ(child->GetScale().y * 2.0f, child->GetScale().x);
        widths.push_back(child->GetScale().x / (60.0f * Sqrt2));
    }
    std::sort(widths.begin(), widths.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(widths.size(), expected.size());
    for (size_t i = 0; i < widths.size(); ++i)
        EXPECT_FLOAT_EQ(widths[i], expected[i]);
}

TEST_F(PreviewTest, AShotThatWouldReachATeamMateTurnsThePointer)
{
    Place(kEnemy, Point16(5, 5));
    const struct {
        const char* name;
        Point16 target;
        bool friendly;
    } rows[] = {
        {"the ally", AllyCell(), true},
        {"the other own unit", OwnBCell(), true},
        {"the enemy", Point16(5, 5), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one session, so the cursor line of a friendly row must not be left over
        // for the enemy's row.
        session->effects.clear();
        session->ShowShotZones(OwnACell(), row.target, Item(kPistol).Get());
        const IntrusivePtr<SceneNode>& marks = session->GetTargetMarks();
        ASSERT_TRUE(marks);
        const Vector2 p = LayerOf(row.target);
        bool marked = false;
        // More cells than the target may be marked; the test only asks that one mark lies exactly
        // on the target's cell.
        for (const IntrusivePtr<SceneNode>& mark : ChildrenOf(marks))
            marked = marked || (mark->GetPosition().x == p.x && mark->GetPosition().y == p.y);
        EXPECT_TRUE(marked);
        EXPECT_EQ(marks->GetPosition().z, -20.0f);
        EXPECT_EQ(session->LastCursor() == FriendlyFireCursor, row.friendly);
    }
}

TEST_F(PreviewTest, TheFireLineRunsToWhereTheShotIsBlocked)
{
    session->ShowFireLine(OwnACell(), Point16(6, 5));
    // Held by value, so the old layer can still be asked for its parent after the last call has
    // removed it from the session.
    const IntrusivePtr<SceneNode> shot = session->GetShotLayer();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->GetLayer(), 2);
    const std::vector<IntrusivePtr<SceneNode>> parts = ChildrenOf(shot);
    ASSERT_EQ(parts.size(), 2u);
    const Vector2 a = LayerOf(OwnACell());
    const Vector2 b = LayerOf(Point16(6, 5));
    const Vector2 d = b - a;
    bool line = false;
    bool end = false;
    for (const IntrusivePtr<SceneNode>& part : parts) {
        if (TextureOf(part) == "/texture/gui/screen/dot2.png") {
            line = true;
            EXPECT_FLOAT_EQ(part->GetQuad().width, d.Length());
            EXPECT_EQ(part->GetQuad().height, 4.0f);
            // The hot spot lies on the quad's starting edge at half its height of 4, so the line
            // begins at the shooter's cell and turns around that point.
            EXPECT_EQ(part->GetQuad().hotSpotX, 0.0f);
            EXPECT_EQ(part->GetQuad().hotSpotY, 2.0f);
            EXPECT_EQ(part->GetQuad().colours[0], 0xFFFF0000u);
            EXPECT_FLOAT_EQ(part->GetRotation(), d.GetAngle() + 3.14159265f);
            EXPECT_EQ(Tuple(part->GetPosition()), Tuple(Vector3(a.x, a.y, -10000.0f)));
        } else {
            end = true;
            EXPECT_EQ(TextureOf(part), "/texture/effect/damagedcell.png");
            // The end mark has its own depth, one below the line's -10000, so the two parts never
            // share a depth where they meet.
            EXPECT_EQ(Tuple(part->GetPosition()), Tuple(Vector3(b.x, b.y, -10001.0f)));
        }
    }
    EXPECT_TRUE(line);
    EXPECT_TRUE(end);
    // A start off the map draws nothing and also removes the line already shown.
    session->ShowFireLine(Point16(-1, -1), Point16(6, 5));
    EXPECT_FALSE(session->GetShotLayer());
    EXPECT_FALSE(shot->GetParent());
}

TEST_F(PreviewTest, AnOpticShowsItsSightOnlyAnOpticDoes)
{
    const IntrusivePtr<StuffPrototype> optic = StuffRepository::Instance()->FindStuffPrototype(kOptic);
    const IntrusivePtr<StuffPrototype> rifle = StuffRepository::Instance()->FindStuffPrototype(kRifle);
    ASSERT_TRUE(optic);
    ASSERT_TRUE(rifle);
    const IntrusivePtr<CombatUnit> unit = UnitOf(kOwnA);
    // The cast is unchecked and holds only because this prototype was looked up as the optic. The
    // radius depends on the unit's stats, so the same unit is used here and in ShowViewZone.
    const float radius = static_cast<const OpticPrototype&>(*optic).GetViewRadius(&unit->GetStats());
    for (bool canSee : {true, false}) {
        SCOPED_TRACE(canSee);
        session->ShowViewZone(unit.Get(), Point16(5, 4), optic.Get(), canSee);
        const IntrusivePtr<SceneNode>& zone = session->GetViewZone();
        ASSERT_TRUE(zone);
        EXPECT_EQ(TextureOf(zone), "/texture/effect/viewzone.png");
        ExpectScale(zone, 60.0f * Sqrt2 * radius, 30.0f * Sqrt2 * radius);
        const Vector2 p = LayerOf(Point16(5, 4));
        EXPECT_EQ(Tuple(zone->GetPosition()), Tuple(Vector3(p.x, p.y, -2.0f)));
        EXPECT_EQ(zone->GetQuad().colours[0] == 0x55FF3333u, !canSee);
    }
    // The loop leaves an optic's zone standing, so this call shows that a prototype without sight
    // removes it.
    session->ShowViewZone(unit.Get(), Point16(5, 4), rifle.Get(), true);
    EXPECT_FALSE(session->GetViewZone()) << "a weapon has no sight radius";
    session->ShowViewZone(nullptr, Point16(5, 4), optic.Get(), true);
    EXPECT_FALSE(session->GetViewZone());
}

// The attack check of unit A on a cell, with the hovered cell there.
struct AttackRow {
    const char* name;
    std::function<void()> setUp;
    Point16 from;
    Point16 target;
    // The text, or "" for a damage text.
    std::string text;
    // True if either a view zone or target marks are expected; the test does not tell them apart.
    bool zones;
    bool fireLine;
};

// These tests do without Ready, since the attack check needs the unit's place, points and
// equipment but no distance map.
class AttackCheckTest : public PreviewTest {
public:
    void Equip(uint16_t weapon, int16_t ammunition)
    {
        // The weapon goes to the slot that GetEquippedStuff(1) reads back. Ammunition is always
        // the rifle's, and 0 gives none, which suits weapons that need none and the row that tests
        // its lack.
        Give(kOwnA, weapon, 1, 1);
        if (ammunition > 0)
            Give(kOwnA, kRifleAmmo, ammunition);
    }
    std::string Check(const Point16& target)
    {
        // The hovered cell is set to the target first, so that the session's pointer and the cell
        // being checked agree, as in a real hover.
        session->SetHoveredCell(target);
        return session->CheckAttack(*UnitOf(kOwnA), target);
    }
    // The damage text the check shows for the weapon over the distance.
    std::string DamageText(const StuffItem& weapon, float distance)
    {
        int16_t low = 0;
        int16_t high = 0;
        // The numbers come from the weapon's own methods, so the tests check which values the
        // session picks and how it words them, not the damage rules themselves. Explosive weapons
        // show their spread, others a hit chance.
        EXPECT_TRUE(weapon.GetDamageAt(distance, -1.0f, low, high, StatsOfA()));
        ShooterState state;
        if (weapon.IsExplosive())
            return "dmg " + FormatDamageRange(low, high) + " spread " +
                   std::to_string(weapon.GetDispersionRoundedUp(StatsOfA(), &state));
        return "dmg " + FormatDamageRange(low, high) + " hit " +
               std::to_string(HitPercent(weapon.GetAccuracyAt(distance, StatsOfA(), &state))) + "%";
    }
};

// The order is points, ammunition, range, then the line of fire. Rows with two faults prove it by
// expecting only the earlier text. Both range limits belong to the range: the rifle passes at
// exactly 6 and the grenade at exactly 2, while 11 is too far and 1 too near.
TEST_F(AttackCheckTest, TheChecksRefuseInOrderAndBothEndsOfTheRangePass)
{
    const Point16 open(0, 5);
    const std::vector<AttackRow> rows = {
        {"points short of the cost", [this] {
             // Lowering the second number from 10 to 3 is enough for the refusal, although the
             // first stays at 10.
             Equip(kRifle, 30);
             SetPoints(kOwnA, 10, 3);
         }, open, Point16(3, 5), "no points", false, false},
        {"points short and out of range: points first", [this] {
             Equip(kRifle, 0);
             SetPoints(kOwnA, 10, 3);
         }, open, Point16(11, 5), "no points", false, false},
        {"no ammunition before the range", [this] { Equip(kRifle, 0); },
         open, Point16(11, 5), "no ammo", false, false},
        {"a weapon needing none goes on to the range",
         [this] { Equip(kPistol, 0); }, open, Point16(11, 5), "too far",
         true, false},
        {"too near for a grenade", [this] { Equip(kGrenade, 0); }, open,
         Point16(1, 5), "too near", true, false},
        {"exactly the rifle's maximum", [this] { Equip(kRifle, 30); },
         open, Point16(6, 5), "", false, false},
        {"exactly the grenade's minimum", [this] { Equip(kGrenade, 0); },
         open, Point16(2, 5), "", true, false},
        {"through a wall", [this] {
             // Distance 4 is within the rifle's 6, so only the wall can refuse the shot. The loop
             // never takes the wall away again, so rows added after this one would have it on the
             // map too.
             Equip(kRifle, 30);
             AddWall(Point16(8, 3));
         }, Point16(8, 1), Point16(8, 5), "blocked", false, true},
    };
    for (const AttackRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Weapon and ammunition of the previous row must go, or a row that expects "no ammo" would
        // find the rifle's rounds still there. Points and place are set before setUp so that a row
        // can override them.
        UnitOf(kOwnA)->GetContainer()->Clear();
        SetPoints(kOwnA, 10, 10);
        Place(kOwnA, row.from);
        row.setUp();
        // What the hover removes before it asks for the check.
        session->ShowShotZones(row.from, row.target, nullptr);
        session->effects.clear();
        const IntrusivePtr<StuffItem> weapon = UnitOf(kOwnA)->GetEquippedStuff(1);
        // The straight distance between cell centres, not the length of a walk: from (0, 5) to (6,
        // 5) it is the root of 36, which is 6.
        const Point16 d(int16_t(row.target.x - row.from.x), int16_t(row.target.y - row.from.y));
        const float distance = std::sqrt(float(d.x * d.x + d.y * d.y));

        const std::string text = Check(row.target);

        const bool refused = !row.text.empty();
        EXPECT_EQ(text, refused ? row.text : DamageText(*weapon, distance));
        EXPECT_EQ(session->LastCursor() == TargetRefusedCursor, refused);
        EXPECT_EQ(bool(session->GetViewZone()) || bool(session->GetTargetMarks()), row.zones);
        EXPECT_EQ(bool(session->GetShotLayer()), row.fireLine);
        // The label with the shot's cost is recorded only when the check passes; a refused shot
        // shows its reason and the refusing cursor instead.
        EXPECT_EQ(Contains(session->effects, LabelAt(row.target, weapon->GetUseCost(StatsOfA()))), !refused);
        EXPECT_FALSE(session->GetPathPreview());
    }
}

// The check must pass the blocking cell to the fire line and not the target: the shot goes from
// (8, 1) towards (8, 5), but the end mark has to lie on (8, 3).
TEST_F(AttackCheckTest, TheFireLineEndsAtTheWallThatBlocksIt)
{
    Equip(kRifle, 30);
    Place(kOwnA, Point16(8, 1));
    AddWall(Point16(8, 3));
    EXPECT_EQ(Check(Point16(8, 5)), "blocked");
    ASSERT_TRUE(session->GetShotLayer());
    bool endsAtWall = false;
    const Vector2 wall = LayerOf(Point16(8, 3));
    for (const IntrusivePtr<SceneNode>& part : ChildrenOf(session->GetShotLayer()))
        endsAtWall = endsAtWall || (TextureOf(part) == "/texture/effect/damagedcell.png" &&
                                    part->GetPosition().x == wall.x && part->GetPosition().y == wall.y);
    EXPECT_TRUE(endsAtWall);
}

TEST_F(AttackCheckTest, TheModesWeaponStandsInForTheActiveOne)
{
    Equip(kRifle, 30);
    Place(kOwnA, Point16(0, 5));
    const Point16 target(9, 5);
    EXPECT_EQ(Check(target), "too far") << "the rifle reaches 6";
    // The launcher is named without any mode and is not in the unit's hands. The same cell at
    // distance 9, too far for the equipped rifle, now passes with the launcher's values.
    session->SetActionMode(CombatSession::NoActionMode, kLauncher);
    ASSERT_EQ(session->GetItemPrototypeId(), kLauncher);
    EXPECT_EQ(Check(target), DamageText(*Item(kLauncher), 9.0f));
}

TEST_F(AttackCheckTest, DamageTextsAreFilledByTheCheckedFormatter)
{
    // Replaces the usual texts for this test with ones whose placeholders do not fit the values.
    // The formatter has to leave a stray %n in the text as plain characters and log the mismatch.
    // The rifle and the grenade cover the hit and the spread text.
    FixtureLanguage wrong("tests/client/fixtures/battle/language/wrongpreviews.xml");
    LogCapture log;
    const struct {
        uint16_t weapon;
        int16_t ammunition;
        Point16 target;
    } rows[] = {{kRifle, 30, Point16(4, 5)}, {kGrenade, 0, Point16(4, 5)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.weapon);
        UnitOf(kOwnA)->GetContainer()->Clear();
        Equip(row.weapon, row.ammunition);
        Place(kOwnA, Point16(0, 5));
        log.Clear();
        const std::string text = Check(row.target);
        EXPECT_NE(text.find("%n"), std::string::npos) << text;
        EXPECT_FALSE(log.Lines().empty()) << "the misfits are logged";
    }
}

TEST_F(PreviewTest, TheActionModeTakesTheActiveWeaponOrTheGivenItem)
{
    Give(kOwnA, kRifle, 1, 1);
    const struct {
        const char* name;
        int64_t selected;
        int32_t mode;
        uint16_t item;
        uint16_t expected;
    } rows[] = {
        {"none: the active weapon", kOwnA, CombatSession::NoActionMode, 0, kRifle},
        {"a medikit's target", kOwnA, CombatSession::MedikitTargetMode, kMedikit, kMedikit},
        {"an optic", kOwnA, CombatSession::OpticMode, kOptic, kOptic},
        {"the ally selected: nothing", kAlly, CombatSession::NoActionMode, 0, 0},
        {"the ally selected keeps no item either", kAlly, CombatSession::OpticMode, kOptic, 0},
        {"none selected", 0, CombatSession::NoActionMode, kOptic, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The selection is set before the mode, because SetActionMode decides on the item by the
        // unit selected at that moment. The mode itself is stored in every row, even where the
        // item becomes 0.
        session->SetSelectedUnitId(row.selected);
        session->SetActionMode(row.mode, row.item);
        EXPECT_EQ(session->GetActionMode(), row.mode);
        EXPECT_EQ(session->GetItemPrototypeId(), row.expected);
    }
}

TEST_F(PreviewTest, EnteringAModeRemovesThePathAndLeavingItDrawsItAgain)
{
    Ready(4);
    session->HoverCell(CellWithPath(3), false);
    ASSERT_TRUE(session->GetPathPreview());
    session->SetActionMode(CombatSession::FireAtCellMode, kGrenade);
    EXPECT_FALSE(session->GetPathPreview());
    EXPECT_FALSE(session->IsMoveAllowed());
    // No new hover is made here: the session remembers the hovered cell and draws the path again
    // by itself when the mode ends.
    session->SetActionMode(CombatSession::NoActionMode, 0);
    EXPECT_TRUE(session->GetPathPreview());
    EXPECT_TRUE(session->IsMoveAllowed());
}

TEST_F(PreviewTest, ClosingThePopupsAndSelectingAUnitLeaveTheMode)
{
    session->SetActionMode(CombatSession::OpticMode, kOptic);
    session->ClosePopups();
    EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode);

    session->SetActionMode(CombatSession::OpticMode, kOptic);
    session->SetInCombat(false);
    session->ClosePopups();
    EXPECT_EQ(session->GetActionMode(), CombatSession::OpticMode) << "outside a battle no mode is left";
    // Back in combat before the last step, so that selecting a unit is tested under normal
    // conditions. The optic mode is still on at this point, which gives SelectUnit something to
    // end.
    session->SetInCombat(true);

    session->SelectUnit(kOwnB);
    EXPECT_EQ(session->GetActionMode(), CombatSession::NoActionMode);
}

} // namespace
