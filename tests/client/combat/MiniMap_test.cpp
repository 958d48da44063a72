/*
 * Checks the mini map on a level of 12 by 10 cells: the texel written for a cell, the cells
 * reported as blocked, the copied scene node, and the fading of tall objects that hide a view
 * source. The tests fill the level first and build the MiniMap afterwards, then read results back
 * from its texture, its picture or the animation keys of placed items. The see-through tests share
 * a tower at (4, 4) and repeat one cycle: set a view source, update, and compare keys measured
 * from the node's current time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../MapFixtures.h"
#include "client/combat/MiniMap.h"
#include "client/items/NameTables.h"

namespace {

const char* const TowerObject = "tests/client/fixtures/combat/tower.xml";

// The level is made anew with the fixture, but miniMap stays null until a test creates it, so
// Texel may be called only after that.
class MiniMapTest : public MapSceneTest {
protected:
    void SetUp() override
    {
        MapSceneTest::SetUp();
        view.SetMapSize(12, 10, nullptr);
    }

    // The state is set before the item joins the level, so the level never holds it half prepared.
    // A refused state is reported with EXPECT, because ASSERT cannot be used in a function that
    // returns a value.
    IntrusivePtr<MapItem> Place(const IntrusivePtr<MapObjectProto>& prototype, const Point16& cell, int8_t state = 0)
    {
        IntrusivePtr<MapItem> item(new MapItem(cell, prototype));
        EXPECT_TRUE(item->SetState(state));
        level->AddItem(item);
        return item;
    }

    // The cell's coordinates serve directly as pixel coordinates, since the map has one texel per
    // cell. The pixel is read between BeginDraw and EndDraw and kept in a local, so the drawing is
    // closed again before the value is returned.
    uint32_t Texel(const Point16& cell) const
    {
        DynamicTexture& texture = *miniMap->GetTexture();
        texture.BeginDraw(0, 0, 0, 0);
        const uint32_t texel = texture.GetPixel(cell.x, cell.y);
        texture.EndDraw();
        return texel;
    }

    IntrusivePtr<LevelMap> level{new LevelMap(12, 10)};
    IntrusivePtr<MiniMap> miniMap;
};

} // namespace

TEST_F(MiniMapTest, OneTexelPerCellShowsGroundAndObstacles)
{
    Matrix& ground = level->GetGroundGrid();
    // Row 2 becomes road over its full width, so an item placed on it shows whether it replaces
    // the ground's texel (the crate) or leaves it alone (the chests).
    for (int32_t x = 0; x < 12; ++x) {
        ground.At(x, 2) = CellRoad;
    }
    ground.At(3, 5) = CellCheckpoint;
    ground.At(4, 5) = CellWall;
    Place(FixtureObject("crate"), Point16(1, 2));
    // The pillar is placed at (6, 6) but looked for at (7, 7), and the door at (8, 8) is looked
    // for at (9, 8): both checks rest on the object covering more than the cell it is placed on.
    Place(FixtureObject("pillar"), Point16(6, 6));
    Place(FixtureObject("chest"), Point16(5, 2), 1);
    Place(FixtureObject("chest"), Point16(7, 2), 0);
    Place(FixtureObject("door"), Point16(8, 8));
    // No update is called between here and the reads, so construction alone has to draw the ground
    // and the items placed so far.
    miniMap = new MiniMap(level);

    ASSERT_EQ(miniMap->GetTexture()->GetWidth(), 12);
    ASSERT_EQ(miniMap->GetTexture()->GetHeight(), 10);
    const struct {
        const char* what;
        Point16 cell;
        uint32_t texel;
    } cases[] = {
        {"road", {0, 2}, MiniMap::RoadTexel},
        {"checkpoint", {3, 5}, MiniMap::CheckpointTexel},
        {"bare wall kind", {4, 5}, 0},
        {"terrain", {0, 0}, 0},
        {"low obstacle on the road", {1, 2}, MiniMap::LowObstacleTexel},
        {"tall obstacle", {7, 7}, MiniMap::TallObstacleTexel},
        {"closed container keeps the road", {5, 2}, MiniMap::RoadTexel},
        {"open container keeps the road", {7, 2}, MiniMap::RoadTexel},
        {"door keeps the ground", {9, 8}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Texel(c.cell), c.texel);
    }
    const QuadGeometry& quad = miniMap->GetPicture()->GetQuad();
    EXPECT_FLOAT_EQ(quad.width, 12.0f);
    EXPECT_FLOAT_EQ(quad.height, 10.0f);
}

// The texture shows the same ground for both chest states, but the block check tells them apart:
// state 1 blocks and state 0 does not. Outside the map counts as blocked, checked at x = -1 and at
// x = 12, the first column past the width.
TEST_F(MiniMapTest, BlockedCellsFollowTheLevelInBattle)
{
    Place(FixtureObject("crate"), Point16(1, 1));
    Place(FixtureObject("chest"), Point16(3, 3), 0);
    Place(FixtureObject("chest"), Point16(4, 4), 1);
    Place(FixtureObject("flat"), Point16(6, 6));
    miniMap = new MiniMap(level);
    const struct {
        Point16 cell;
        bool blocked;
    } cases[] = {
        {{1, 1}, true},    // crate
        {{3, 3}, false},   // a container in state 0 no longer blocks in battle
        {{4, 4}, true},    // closed container
        {{6, 6}, false},   // flat object
        {{0, 0}, false},   // nothing
        {{-1, 0}, true},   // off the map
        {{12, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(miniMap->IsCellBlocked(c.cell), c.blocked) << c.cell.x << ", " << c.cell.y;
    }
}

TEST_F(MiniMapTest, TheNodeCopyIsANewPictureOfTheSameTexture)
{
    miniMap = new MiniMap(level);
    IntrusivePtr<SceneNode> copy = miniMap->GetNodeCopy();
    ASSERT_NE(copy, nullptr);
    // The node pointers must differ while the texture handles match, so the copy is a node of its
    // own that shows the same texels.
    EXPECT_NE(copy.Get(), miniMap->GetPicture().Get());
    EXPECT_EQ(copy->GetQuad().width, miniMap->GetPicture()->GetQuad().width);
    ASSERT_NE(copy->GetTextureKey(), nullptr);
    EXPECT_EQ(copy->GetTextureKey()->GetHandle(), miniMap->GetTexture()->GetHandle());
}

namespace {

// The tower at (4, 4): a tall element (height 2) with a picture on its own
// cell, a low one with a picture at (5, 4), and an element without states
// at (4, 5). The cover hides with the tall element.
class SeeThroughTest : public MiniMapTest {
protected:
    void SetUp() override
    {
        MiniMapTest::SetUp();
        tower = Place(new MapObjectProto(TowerObject), Point16(4, 4));
        miniMap = new MiniMap(level);
        // The tower has three elements but two nodes, as the one at (4, 5) has no picture. The
        // tests index these nodes and dereference the cover, and a fatal failure in SetUp keeps
        // their bodies from running.
        ASSERT_EQ(tower->GetElementNodes().size(), 2u);
        ASSERT_NE(tower->GetCoverNode(), nullptr);
    }

    // Map item pictures run on the system timer.
    void Advance(int64_t milliseconds)
    {
        AdvanceGameTime(milliseconds);
        Core::Instance()->GetSystemTimer()->Update();
    }

    void Watch(const Point16& source)
    {
        // Old sources are cleared first, so exactly one source decides the result of the update.
        level->ClearViewSources();
        level->SetViewSource(source, 0.0f, 0);
        miniMap->UpdateSeeThrough();
    }

    // The colours of the node's keys, in time order, as (time - now, colour).
    static std::vector<std::pair<int64_t, uint32_t>> Keys(const SceneNode& node)
    {
        // Times are taken relative to now, so an untouched key counts down: one set 200 ahead
        // reads as 100 after Advance(100).
        std::vector<std::pair<int64_t, uint32_t>> keys;
        for (const IntrusivePtr<AnimationKey>& key : node.GetKeys()) {
            keys.emplace_back(key->GetTime() - node.Now(), key->GetColour());
        }
        return keys;
    }

    using KeyList = std::vector<std::pair<int64_t, uint32_t>>;

    IntrusivePtr<MapItem> tower;
};

} // namespace

TEST_F(SeeThroughTest, ATallObjectInFrontOfAViewSourceTurnsSeeThrough)
{
    // A source is hidden when it lies straight behind the tall element, one column and one row off
    // per step. From (4, 4) with height 2 that reaches (5, 3) and (6, 2), while (7, 1) is a third
    // step and stays clear.
    const struct {
        Point16 source;
        bool seeThrough;
    } cases[] = {
        {{5, 3}, true},   // one column step behind
        {{6, 2}, true},   // as far as the height reaches
        {{7, 1}, false},  // beyond it
        {{4, 4}, false},  // on the tall element, not behind it
        {{3, 5}, false},  // in front of it
        {{6, 3}, false},  // another column, behind the low element only
        {{5, 4}, false},  // behind the element without states
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.x << ", " << c.source.y);
        // The cases share one tower, so its state, see-through time and keys are reset. Otherwise
        // the fade started for (6, 2) would still show in the case of (7, 1).
        tower->SetState(0);
        tower->SetSeeThroughTime(0);
        for (const IntrusivePtr<SceneNode>& node : tower->GetElementNodes()) {
            node->ClearKeys();
        }
        Watch(c.source);
        for (size_t i = 0; i < tower->GetElementNodes().size(); ++i) {
            EXPECT_EQ(tower->GetSeeThroughMarks()[i].now, c.seeThrough) << i;
            const KeyList expected = c.seeThrough ? KeyList{{200, MiniMap::SeeThroughColour}} : KeyList{};
            EXPECT_EQ(Keys(*tower->GetElementNodes()[i]), expected) << i;
        }
        EXPECT_EQ(tower->GetSeeThroughTime() != 0, c.seeThrough);
    }
}

TEST_F(SeeThroughTest, PicturesFadeBackAndTheCoverReturnsFiveSecondsLater)
{
    SceneNode& cover = *tower->GetCoverNode();
    const int64_t start = cover.Now();
    Watch(Point16(5, 3));
    EXPECT_EQ(tower->GetSeeThroughTime(), start);
    // The cover gets two keys of the same clear colour: it is gone after 200 ms and is then held
    // that way until 5000.
    EXPECT_EQ(Keys(cover), (KeyList{{200, 0x00FFFFFF}, {5000, 0x00FFFFFF}}));

    // The source moves away: the pictures fade back, the cover stays away.
    Advance(100);
    Watch(Point16(0, 0));
    for (size_t i = 0; i < tower->GetElementNodes().size(); ++i) {
        EXPECT_FALSE(tower->GetSeeThroughMarks()[i].now);
        EXPECT_TRUE(tower->GetSeeThroughMarks()[i].before);
        // The single key shows that the fade back replaces the unfinished fade out, which still
        // had 100 ms to go.
        EXPECT_EQ(Keys(*tower->GetElementNodes()[i]), (KeyList{{400, 0xFFFFFFFF}}));
    }
    EXPECT_EQ(Keys(cover), (KeyList{{100, 0x00FFFFFF}, {4900, 0x00FFFFFF}}));

    // A later update without a change leaves the element pictures alone.
    const std::vector<IntrusivePtr<AnimationKey>> faded = tower->GetElementNodes()[0]->GetKeys();
    // This brings the time since the start to 100 + 4900 = 5000 exactly, and the cover still stays
    // away. Only the next millisecond, 5001, brings it back and sets the see-through time to 0.
    Advance(4900);
    Watch(Point16(0, 0));
    EXPECT_EQ(tower->GetElementNodes()[0]->GetKeys(), faded);
    EXPECT_EQ(tower->GetSeeThroughTime(), start);

    Advance(1);
    Watch(Point16(0, 0));
    EXPECT_EQ(tower->GetSeeThroughTime(), 0);
    EXPECT_EQ(Keys(cover), (KeyList{{400, 0xFFFFFFFF}}));
}
