/*
 * Checks how layers of pictures are stacked into one node for a frame, in an order that may change
 * along the animation. Orders come from a file or are built by hand, and each holds from its first
 * frame until the next one starts. Since layer 0 is 1 pixel wide, layer 1 is 2 and layer 2 is 3,
 * Drawn can tell from the widths which layer stands where.
 */
#include "client/units/MultiLayerAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene/NodeFixture.h"

namespace {

const std::string kFixtures = "tests/client/fixtures/faces/";

// Layers whose pictures are 1, 2 and 3 pixels wide, 30 frames each, with
// pictures at frames 0, 5, 19, 20 and 25.
class MultiLayerAnimationTest : public NodeFileTest {
protected:
    void SetUp() override
    {
        NodeFileTest::SetUp();
        for (const char* name : {"width1", "width2", "width3"})
            layers.push_back(new PackedNodeSet(kFixtures + "parts/" + name + ".xml"));
    }

    // The node's pictures, nearest last; children keep no order of their
    // own, their depth places them.
    static std::vector<const SceneNode*> Pictures(const SceneNode& node)
    {
        std::vector<const SceneNode*> pictures;
        for (const IntrusivePtr<HierarchyNode>& child : node.SnapshotChildren())
            pictures.push_back(static_cast<const SceneNode*>(child.Get()));
        // Larger z is farther away here, so sorting it downwards gives the order of drawing.
        std::sort(pictures.begin(), pictures.end(),
                  [](const SceneNode* a, const SceneNode* b) { return a->GetPosition().z > b->GetPosition().z; });
        return pictures;
    }

    // The widths of the frame's pictures in drawing order, each checked to
    // stand one depth step nearer than the one before.
    static std::vector<int32_t> Drawn(const MultiLayerAnimation& animation, int32_t frame)
    {
        IntrusivePtr<SceneNode> node = animation.CreateFrameNode(frame);
        EXPECT_TRUE(node->IsVivid());
        std::vector<int32_t> widths;
        for (const SceneNode* picture : Pictures(*node)) {
            // The number of widths so far is the position, giving 0, -0.01, -0.02. With a layer
            // left out this wouldn't hold, so the test with gaps reads the depths itself.
            EXPECT_FLOAT_EQ(picture->GetPosition().z, -0.01f * float(widths.size()));
            EXPECT_TRUE(picture->IsVivid());
            widths.push_back(int32_t(picture->GetQuad().width));
        }
        return widths;
    }

    std::vector<IntrusivePtr<PackedNodeSet>> layers;
};

} // namespace

TEST_F(MultiLayerAnimationTest, LoadLayerOrderKeepsTheFirstOrderOfEachFrame)
{
    const LayerOrder order = MultiLayerAnimation::LoadLayerOrder(kFixtures + "order.xml");
    ASSERT_EQ(order.size(), 3u) << "orders without a frame index or with a negative one are ignored";
    // With keys sorted downwards, the first one that isn't above a frame is the order that holds
    // for it: for 24 that is 20.
    EXPECT_EQ(order.begin()->first, 25) << "largest first";
    EXPECT_EQ(order.at(0)->GetLayers(), std::vector<int32_t>({2, 0, 1}));
    EXPECT_EQ(order.at(20)->GetFirstFrame(), 20) << "the last frame index given";
    EXPECT_EQ(order.at(20)->GetLayers(), std::vector<int32_t>({1, 2, 0}));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(MultiLayerAnimationTest, AFileWithAnotherRootGivesNoOrder)
{
    // A missing file is treated like one with the wrong root: no order and the same warning.
    for (const std::string& path : {kFixtures + "wrong-root.xml", kFixtures + "no-such-file.xml"}) {
        EXPECT_TRUE(MultiLayerAnimation::LoadLayerOrder(path).empty());
        EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid LayerZOrder file: " + path));
    }
    // A null order is allowed and draws layer 0 farthest and the last layer nearest.
    MultiLayerAnimation animation(layers, nullptr, -0.01f);
    EXPECT_EQ(Drawn(animation, 0), std::vector<int32_t>({1, 2, 3})) << "index order";
}

TEST_F(MultiLayerAnimationTest, EachFrameTakesTheLatestOrderNotAfterIt)
{
    const LayerOrder order = MultiLayerAnimation::LoadLayerOrder(kFixtures + "order.xml");
    MultiLayerAnimation animation(layers, &order, -0.01f);
    EXPECT_EQ(animation.GetFrameCount(), 30);
    struct Case {
        int32_t frame;
        int32_t firstFrame;
    };
    // The cases lie on both sides of a change: 19 still has the order of 0, 20 starts its own and
    // 24 is the last before 25. Frame 900 is past the 30 frames and keeps the last order.
    for (const Case& c : {Case{0, 0}, Case{19, 0}, Case{20, 20}, Case{24, 20}, Case{25, 25}, Case{900, 25}}) {
        IntrusivePtr<FrameOrder> found = animation.GetLayerAt(c.frame);
        ASSERT_TRUE(found) << c.frame;
        EXPECT_EQ(found->GetFirstFrame(), c.firstFrame) << c.frame;
    }
    EXPECT_FALSE(animation.GetLayerAt(-1));

    // Order {2, 0, 1} gives the widths 3, 1, 2, and from frame 20 order {1, 2, 0} gives 2, 3, 1.
    EXPECT_EQ(Drawn(animation, 19), std::vector<int32_t>({3, 1, 2}));
    EXPECT_EQ(Drawn(animation, 20), std::vector<int32_t>({2, 3, 1}));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(MultiLayerAnimationTest, BeforeTheFirstOrderTheLayersDrawInIndexOrder)
{
    LayerOrder order;
    // No order covers frames 0 to 9, so 5 falls back to index order while 19 is drawn reversed.
    order.emplace(10, new FrameOrder(10, {2, 1, 0}));
    MultiLayerAnimation animation(layers, &order, -0.01f);
    EXPECT_FALSE(animation.GetLayerAt(5));
    EXPECT_EQ(Drawn(animation, 5), std::vector<int32_t>({1, 2, 3}));
    EXPECT_EQ(Drawn(animation, 19), std::vector<int32_t>({3, 2, 1}));
}

TEST_F(MultiLayerAnimationTest, InvalidLayerIndicesAndEmptyLayersAreLeftOut)
{
    const LayerOrder order = MultiLayerAnimation::LoadLayerOrder(kFixtures + "order.xml");
    layers[1].Reset();
    MultiLayerAnimation animation(layers, &order, -0.01f);
    // Frame 25 draws layers 30 and 0; frame 20 layers 1 (empty), 2 and 0.
    // Positions count the layers left out.
    IntrusivePtr<SceneNode> node = animation.CreateFrameNode(25);
    std::vector<const SceneNode*> pictures = Pictures(*node);
    ASSERT_EQ(pictures.size(), 1u);
    // Layer 30 doesn't exist but still takes position 0, so layer 0 stands at position 1, which is
    // -0.01.
    EXPECT_FLOAT_EQ(pictures[0]->GetPosition().z, -0.01f);
    animation.CreateFrameNode(25);
    EXPECT_EQ(log.Count(LogLevel::Warning, "MultiLayerAnimation: invalid layer index: 30"), 2u)
        << "once per frame node";
    node = animation.CreateFrameNode(20);
    pictures = Pictures(*node);
    ASSERT_EQ(pictures.size(), 2u);
    // The empty layer 1 leaves position 0 free; layer 2, 3 pixels wide, follows at -0.01 and layer
    // 0 at -0.02.
    EXPECT_EQ(pictures[0]->GetQuad().width, 3.0f);
    EXPECT_FLOAT_EQ(pictures[0]->GetPosition().z, -0.01f);
    EXPECT_EQ(pictures[1]->GetQuad().width, 1.0f);
    EXPECT_FLOAT_EQ(pictures[1]->GetPosition().z, -0.02f);
}

TEST_F(MultiLayerAnimationTest, DifferentFrameCountsWarnOnceAndKeepTheLayers)
{
    // With a null layer in front and two short ones behind there are six layers, five of them with
    // pictures. The null one doesn't set the frame count, and the two short ones give one warning
    // together.
    layers.insert(layers.begin(), nullptr);
    layers.push_back(new PackedNodeSet(kFixtures + "parts/short.xml"));
    layers.push_back(new PackedNodeSet(kFixtures + "parts/short.xml"));
    MultiLayerAnimation animation(layers, nullptr, -0.01f);
    EXPECT_EQ(animation.GetFrameCount(), 30) << "the first layer with pictures sets the count";
    EXPECT_EQ(log.Count(LogLevel::Warning, "MultiLayerAnimation: layers have different frame count"), 1u);
    EXPECT_EQ(Pictures(*animation.CreateFrameNode(0)).size(), 5u);

    // Without layers there are 0 frames, yet a frame node is still made, with no children.
    MultiLayerAnimation none({}, nullptr, -0.01f);
    EXPECT_EQ(none.GetFrameCount(), 0);
    EXPECT_TRUE(none.CreateFrameNode(0)->SnapshotChildren().empty());
}
