/*
 * Clones nodes from a loaded object prototype and checks which layer they land on. A cover or
 * ground clone hands its layer on to its child, while an element's clone changes only itself.
 * Missing pictures and states give null, so a caller has to test the result before using it.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/levelgen/MapObjectProto.h"
#include "scene/NodeFixture.h"

namespace {

const char* const PicturedObject = "tests/client/fixtures/nodes/pictured.xml";

// The layer of the node's only child, -1 when it has not exactly one.
int32_t ChildLayer(const IntrusivePtr<SceneNode>& node)
{
    // The child list can be null, so it is tested before its size is read.
    if (!node->GetChildren() || node->GetChildren()->nodes.size() != 1) {
        return -1;
    }
    return NodeAs<SceneNode>(node->GetChildren()->nodes.begin()->Get())->GetLayer();
}

// Each picture of the fixture sets layer 9 on itself and 7 on its child.
class MapObjectNodes : public NodeFileTest {
protected:
    // Loaded when the fixture object is built, before SetUp runs, and anew for each test.
    MapObjectProto pictured{PicturedObject};
};

TEST_F(MapObjectNodes, CoverAndGroundTakeTheirLayersDownToTheChildren)
{
    ASSERT_TRUE(pictured.IsValid());
    const struct {
        const char* name;
        IntrusivePtr<SceneNode> node;
        int32_t layer;
    } cases[] = {
        {"cover", pictured.CloneCoverNode(), 4},
        {"ground", pictured.CloneGroundNode(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(c.node->GetLayer(), c.layer);
        EXPECT_EQ(ChildLayer(c.node), c.layer);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MapObjectNodes, EveryCloneIsANewNode)
{
    IntrusivePtr<SceneNode> first = pictured.CloneCoverNode();
    IntrusivePtr<SceneNode> second = pictured.CloneCoverNode();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.Get(), second.Get());
    // If both clones shared a node, the second would now show 2 instead of 4.
    first->SetLayer(2, true);
    EXPECT_EQ(second->GetLayer(), 4);
    EXPECT_EQ(ChildLayer(second), 4);
}

// The state decides the layer: state 0 puts the node on 3, states 1 and 2 on 1, each time in place
// of the 9 set in the file.
TEST_F(MapObjectNodes, AnElementsNodeStandsOnLayerThreeOnlyAboveTheGround)
{
    const MapElement& element = pictured.GetElements().at(0);
    const struct {
        int32_t state;
        int32_t layer;
    } cases[] = {{0, 3}, {1, 1}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        IntrusivePtr<SceneNode> node = pictured.CloneElementNode(element, c.state);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetLayer(), c.layer);
        // Only the element's own node moves; its child keeps the file's layer.
        EXPECT_EQ(ChildLayer(node), 7);
    }
}

TEST_F(MapObjectNodes, MissingPicturesAndStatesGiveNoNode)
{
    MapObjectProto bare("tests/client/fixtures/nodes/bare.xml");
    // Shows that the null results below come from missing pictures and not from a file that failed
    // to load.
    ASSERT_TRUE(bare.IsValid());
    EXPECT_EQ(bare.CloneCoverNode(), nullptr);
    EXPECT_EQ(bare.CloneGroundNode(), nullptr);
    EXPECT_EQ(bare.CloneElementNode(bare.GetElements().at(0), 0), nullptr);

    // A state beyond the element's own, and one without a node.
    EXPECT_EQ(pictured.CloneElementNode(pictured.GetElements().at(0), 3), nullptr);
    EXPECT_EQ(pictured.CloneElementNode(pictured.GetElements().at(0), -1), nullptr);
    EXPECT_EQ(pictured.CloneElementNode(pictured.GetElements().at(1), 0), nullptr);
}

} // namespace
