/*
 * Checks the quads a bar is made of, their sizes, colours and depths, and then the bar as it is
 * drawn lying and upright. The first two tests read the parts straight from the node, using
 * PartsOf to tell them apart by depth. The last one goes through the app and Draw, so it has to
 * retire each bar and move the clock on before it builds the next.
 */
#include "client/combat/BarNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "scene/SceneFixture.h"

namespace {

using BarNodeTest = SceneTest;

// The three parts of a bar: frame, back and fill.
struct BarParts {
    IntrusivePtr<SceneNode> frame;
    IntrusivePtr<SceneNode> back;
    IntrusivePtr<SceneNode> fill;
};

// By depth: the frame lies deepest, the fill on top.
BarParts PartsOf(const IntrusivePtr<SceneNode>& bar)
{
    std::vector<IntrusivePtr<SceneNode>> parts;
    for (const IntrusivePtr<HierarchyNode>& child : bar->SnapshotChildren())
        parts.push_back(NodeAs<SceneNode>(child));
    EXPECT_EQ(parts.size(), 3u);
    // The expectation above only records a failure, so the empty result keeps the indexing below
    // in bounds. Callers then stop at their assertion on a null part.
    if (parts.size() != 3)
        return {};
    std::sort(parts.begin(), parts.end(), [](const IntrusivePtr<SceneNode>& a, const IntrusivePtr<SceneNode>& b) {
        // A larger z lies deeper, hence the descending order: -10.0 for the frame, -10.1 for the
        // back, -10.2 for the fill.
        return a->GetPosition().z > b->GetPosition().z;
    });
    return {parts[0], parts[1], parts[2]};
}

const uint32_t kRedOrange = 0xFFFF3300;
const uint32_t kYellow = 0xFFFFFF00;
const uint32_t kGreen = 0xFFBFF354;

} // namespace

TEST_F(BarNodeTest, TheFillFollowsTheClampedFractionInItsColourBand)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float fraction;
        float fillWidth;
        uint32_t colour;
    };
    // Each threshold belongs to the band above it: 0.66 is green and 0.659 yellow, 0.33 is yellow
    // and 0.329 red-orange. A finite 1.2 is clamped to a full bar, but infinity gives an empty
    // one, so a clamp alone would not satisfy the table.
    const Case cases[] = {
        {1.2f, 24.0f, kGreen},
        {1.0f, 24.0f, kGreen},
        {0.66f, 24.0f * 0.66f, kGreen},
        {0.659f, 24.0f * 0.659f, kYellow},
        {0.33f, 24.0f * 0.33f, kYellow},
        {0.329f, 24.0f * 0.329f, kRedOrange},
        {0.0f, 0.0f, kRedOrange},
        {-0.1f, 0.0f, kRedOrange},
        // Not a number, or no end: an empty bar.
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, kRedOrange},
        {inf, 0.0f, kRedOrange},
        {-inf, 0.0f, kRedOrange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        const BarParts parts = PartsOf(CreateBarNode(true, 24.0f, 2.0f, c.fraction));
        ASSERT_TRUE(parts.fill);
        // The width is the clamped share of 24, so 0.66 gives 15.84.
        EXPECT_FLOAT_EQ(parts.fill->GetQuad().width, c.fillWidth);
        EXPECT_EQ(parts.fill->GetQuad().height, 2.0f);
        EXPECT_EQ(parts.fill->GetQuad().colours[0], c.colour);
        // The fill starts at the back's left edge.
        EXPECT_EQ(parts.fill->GetPosition().x - parts.fill->GetQuad().hotSpotX, -12.0f);
        EXPECT_FLOAT_EQ(parts.fill->GetPosition().z, -10.2f);
    }
}

TEST_F(BarNodeTest, AFrameAndABackLieBehindTheFill)
{
    const BarParts parts = PartsOf(CreateBarNode(true, 24.0f, 2.0f, 0.5f));
    ASSERT_TRUE(parts.frame);
    // The frame reaches one unit past the back on every side: 26 by 4 around 24 by 2. Their hot
    // spots, 13 and 12, are half of each width.
    EXPECT_EQ(parts.frame->GetQuad().width, 26.0f);
    EXPECT_EQ(parts.frame->GetQuad().height, 4.0f);
    EXPECT_EQ(parts.frame->GetQuad().colours[0], 0xFF1FB013u);
    EXPECT_FLOAT_EQ(parts.frame->GetPosition().z, -10.0f);
    EXPECT_EQ(parts.back->GetQuad().width, 24.0f);
    EXPECT_EQ(parts.back->GetQuad().height, 2.0f);
    EXPECT_EQ(parts.back->GetQuad().colours[0], 0xFF000000u);
    EXPECT_FLOAT_EQ(parts.back->GetPosition().z, -10.1f);
    // Frame and back are centred on the bar.
    EXPECT_EQ(parts.frame->GetQuad().hotSpotX, 13.0f);
    EXPECT_EQ(parts.back->GetQuad().hotSpotX, 12.0f);
}

TEST_F(BarNodeTest, AnUprightBarStandsAsWideAsItsHeight)
{
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal);
        IntrusivePtr<SceneNode> bar = CreateBarNode(horizontal, 24.0f, 2.0f, 1.0f);
        app->AddNode(bar, true, true);
        const std::vector<GraphicsQuad>& quads = Draw();
        // The back: the black quad.
        const auto back = std::find_if(quads.begin(), quads.end(),
                                       [](const GraphicsQuad& quad) { return quad.v[0].colour == 0xFF000000u; });
        // Black picks out the back, as the frame and the full, green fill have other colours.
        ASSERT_NE(back, quads.end());
        // Takes the extent over all four vertices, so the result does not depend on which corner
        // an upright bar puts first.
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const GraphicsVertex& vertex : back->v) {
            left = std::min(left, vertex.x);
            right = std::max(right, vertex.x);
            top = std::min(top, vertex.y);
            bottom = std::max(bottom, vertex.y);
        }
        EXPECT_NEAR(right - left, horizontal ? 24.0f : 2.0f, 0.01f);
        EXPECT_NEAR(bottom - top, horizontal ? 2.0f : 24.0f, 0.01f);
        // The bar must be gone before the next pass, or the search for a black quad could find
        // this one's back.
        bar->Expire(true);
        SetTime(timer->GetTime() + 10);
        Core::Instance()->GetSystemTimer()->Update();
        Draw();
    }
}
