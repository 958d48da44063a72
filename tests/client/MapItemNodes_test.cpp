#include <gtest/gtest.h>

#include <vector>

#include "MapFixtures.h"
#include "client/levelgen/LevelMap.h"

namespace {

// A door of four elements (tests/client/fixtures/nodes/gate.xml):
//   (0, 0) a leaf, tall when closed (code 3), flat when open (code 0), with
//          a colour key at 500 ms in its closed picture;
//   (1, 0) a post of one state, tall (code 3);
//   (0, 1) no picture; code 2 closed, 0 open;
//   (1, 1) a picture only when open (code 1).
// The cover is offset (3, -5, 1) in its file, the ground (-2, 0, 0).
class MapItemNodes : public MapSceneTest {
protected:
    void SetUp() override
    {
        MapSceneTest::SetUp();
        view.SetMapSize(20, 20, nullptr);
    }

    // Placed at (5, 6) on a level, fading in over fadeMs.
    IntrusivePtr<MapItem> Place(int32_t fadeMs = 0)
    {
        IntrusivePtr<MapItem> item(new MapItem(Point16(5, 6), gate));
        level->AddItem(item, fadeMs);
        return item;
    }

    IntrusivePtr<MapObjectProto> gate{new MapObjectProto("tests/client/fixtures/nodes/gate.xml")};
    IntrusivePtr<LevelMap> level{new LevelMap(20, 20)};
};

void ExpectAt(const SceneNode& node, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(node.GetPosition().x, x);
    EXPECT_FLOAT_EQ(node.GetPosition().y, y);
    EXPECT_FLOAT_EQ(node.GetPosition().z, z);
}

std::vector<int32_t> CodesOf(const MapItem& item)
{
    const Matrix& codes = item.GetCellCodes();
    return {codes.At(0, 0), codes.At(1, 0), codes.At(0, 1), codes.At(1, 1)};
}

std::vector<int16_t> FirstNodeIndices(const MapObjectProto& prototype)
{
    std::vector<int16_t> indices;
    for (const MapElement& element : prototype.GetElements()) {
        indices.push_back(element.GetFirstNodeIndex());
    }
    return indices;
}

TEST_F(MapItemNodes, OnlyPlacedItemsShowPictures)
{
    ASSERT_TRUE(gate->IsValid());
    IntrusivePtr<MapItem> loose(new MapItem(Point16(5, 6), gate));
    ASSERT_TRUE(loose->SetState(1, 100));
    EXPECT_EQ(loose->GetCoverNode(), nullptr);
    EXPECT_EQ(loose->GetGroundNode(), nullptr);
    EXPECT_TRUE(loose->GetElementNodes().empty());
    EXPECT_EQ(FirstNodeIndices(*gate), (std::vector<int16_t>{-1, -1, -1, -1}));
    EXPECT_EQ(CodesOf(*loose), (std::vector<int32_t>{0, 3, 0, 1}));
}

TEST_F(MapItemNodes, PlacingShowsTheStatesPictures)
{
    IntrusivePtr<MapItem> item = Place();
    const IntrusivePtr<SceneNode>& layer = view.GetMapLayer();
    // The item's cell (5, 6) lies at (-240, 15) on the layer, (6, 6) at (-210, 0).
    ASSERT_NE(item->GetCoverNode(), nullptr);
    ExpectAt(*item->GetCoverNode(), -237.0f, 10.0f, -14.0f);
    EXPECT_EQ(item->GetCoverNode()->GetLayer(), 4);
    ASSERT_NE(item->GetGroundNode(), nullptr);
    ExpectAt(*item->GetGroundNode(), -242.0f, 15.0f, 4000.0f);
    EXPECT_EQ(item->GetGroundNode()->GetLayer(), 1);

    const std::vector<IntrusivePtr<SceneNode>>& nodes = item->GetElementNodes();
    ASSERT_EQ(nodes.size(), 2u);
    Draw();
    ExpectAt(*nodes[0], -240.0f, 15.0f, 0.5f - 15.0f);
    ExpectAt(*nodes[1], -210.0f, 0.0f, 0.0f);
    for (const IntrusivePtr<SceneNode>& node : {item->GetCoverNode(), item->GetGroundNode(), nodes[0], nodes[1]}) {
        EXPECT_EQ(node->GetParent(), layer.Get());
        EXPECT_TRUE(IsDrawn(node));
    }
    for (const IntrusivePtr<SceneNode>& node : nodes) {
        EXPECT_EQ(node->GetLayer(), 3);
        EXPECT_TRUE(node->IsVivid());
    }
    // Started now: the file's key at 500 ms is 500 ms ahead.
    ASSERT_EQ(nodes[0]->GetKeys().size(), 1u);
    EXPECT_EQ(nodes[0]->GetKeys()[0]->GetTime(), nodes[0]->Now() + 500);
    EXPECT_EQ(nodes[0]->GetQuad().colours[0], 0xFFFFFFFFu);

    EXPECT_EQ(FirstNodeIndices(*gate), (std::vector<int16_t>{0, 1, -1, -1}));
    EXPECT_EQ(CodesOf(*item), (std::vector<int32_t>{3, 3, 2, 0}));
}

TEST_F(MapItemNodes, AStateChangeReplacesThePictures)
{
    IntrusivePtr<MapItem> item = Place();
    const IntrusivePtr<SceneNode> oldCover = item->GetCoverNode();
    const IntrusivePtr<SceneNode> oldGround = item->GetGroundNode();
    const std::vector<IntrusivePtr<SceneNode>> oldNodes = item->GetElementNodes();

    ASSERT_TRUE(item->SetState(1));
    for (const IntrusivePtr<SceneNode>& node : {oldCover, oldGround, oldNodes[0], oldNodes[1]}) {
        EXPECT_FALSE(node->IsAlive());
    }
    ASSERT_NE(item->GetCoverNode(), nullptr);
    EXPECT_NE(item->GetCoverNode(), oldCover);
    EXPECT_TRUE(item->GetCoverNode()->IsAlive());
    ExpectAt(*item->GetCoverNode(), -237.0f, 10.0f, -14.0f);

    // The leaf lies flat; the post keeps its only state; the last element
    // shows its picture for the first time, third in the list.
    const std::vector<IntrusivePtr<SceneNode>>& nodes = item->GetElementNodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_FLOAT_EQ(nodes[0]->GetQuad().height, 8.0f);
    EXPECT_EQ(nodes[0]->GetLayer(), 1);
    EXPECT_FLOAT_EQ(nodes[1]->GetQuad().height, 40.0f);
    EXPECT_EQ(nodes[1]->GetLayer(), 3);
    EXPECT_FLOAT_EQ(nodes[2]->GetQuad().height, 4.0f);
    ExpectAt(*nodes[2], -180.0f, 15.0f, -15.0f);
    EXPECT_EQ(FirstNodeIndices(*gate), (std::vector<int16_t>{0, 1, -1, 2}));
    EXPECT_EQ(CodesOf(*item), (std::vector<int32_t>{0, 3, 0, 1}));

    // A state the door lacks changes nothing.
    const std::vector<IntrusivePtr<SceneNode>> shown = item->GetElementNodes();
    EXPECT_FALSE(item->SetState(2));
    EXPECT_EQ(item->GetElementNodes(), shown);
    EXPECT_TRUE(shown[0]->IsAlive());
    EXPECT_EQ(item->GetState(), 1);

    item->RemoveNodes();
    EXPECT_EQ(item->GetCoverNode(), nullptr);
    EXPECT_TRUE(item->GetElementNodes().empty());
    EXPECT_FALSE(shown[2]->IsAlive());
}

// A fade starts transparent and ends opaque after the fade time, the
// picture's own keys dropped.
TEST_F(MapItemNodes, PicturesFadeInOverTheFadeTime)
{
    const struct {
        int32_t fade;
        uint32_t colour;
        std::vector<std::pair<int64_t, uint32_t>> keys;
    } cases[] = {
        {0, 0xFFFFFFFF, {{500, 0xFF00FF00}}},
        {80, 0x00FFFFFF, {{80, 0xFFFFFFFF}}},
        {100, 0x00FFFFFF, {{100, 0xFFFFFFFF}}},
        {400, 0x00FFFFFF, {{300, 0x00FFFFFF}, {400, 0xFFFFFFFF}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fade);
        IntrusivePtr<MapItem> item = Place(c.fade);
        const SceneNode& leaf = *item->GetElementNodes().at(0);
        EXPECT_EQ(leaf.GetQuad().colours[0], c.colour);
        std::vector<std::pair<int64_t, uint32_t>> keys;
        for (const IntrusivePtr<AnimationKey>& key : leaf.GetKeys()) {
            keys.emplace_back(key->GetTime() - leaf.Now(), key->GetColour());
        }
        EXPECT_EQ(keys, c.keys);
        // Cover and ground appear at once.
        EXPECT_TRUE(item->GetCoverNode()->GetKeys().empty());
    }
}

} // namespace
