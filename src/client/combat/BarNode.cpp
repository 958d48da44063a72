/*
 * Builds a fraction bar as one parent node with three quads from MakeQuad, stacked along z so that
 * the fill lies over the back and the back over the frame.
 */
#include "client/combat/BarNode.h"

#include <algorithm>
#include <cmath>

#include "scene/QuadGeometry.h"

namespace {

const uint32_t kFrameColour = 0xFF1FB013;
const uint32_t kBackColour = 0xFF000000;
const uint32_t kLowColour = 0xFFFF3300;
const uint32_t kMiddleColour = 0xFFFFFF00;
const uint32_t kHighColour = 0xFFBFF354;
const float kPi = 3.14159265358979f;

IntrusivePtr<SceneNode> MakeQuad(float width, float height, uint32_t colour, float x, float z)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    QuadGeometry quad(width, height, -1.0f, -1.0f);
    quad.SetColour(colour);
    node->SetQuad(quad);
    node->SetPosition(Vector3(x, 0.0f, z), true);
    return node;
}

} // namespace

IntrusivePtr<SceneNode> CreateBarNode(bool horizontal, float width, float height, float fraction)
{
    // Clamping would let NaN through, since comparisons with it are false, so this has to come
    // first.
    if (!std::isfinite(fraction))
        fraction = 0.0f;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    IntrusivePtr<SceneNode> bar = new SceneNode();
    // Two units more in both directions leave a border of one unit on each side of the back.
    bar->AddChild(MakeQuad(width + 2.0f, height + 2.0f, kFrameColour, 0.0f, -10.0f));
    bar->AddChild(MakeQuad(width, height, kBackColour, 0.0f, -10.1f));
    const uint32_t fill = fraction < 0.33f ? kLowColour : fraction < 0.66f ? kMiddleColour : kHighColour;
    // With a width of 40 and a fraction of 0.25 the fill is 10 wide and placed at x = -20.
    IntrusivePtr<SceneNode> fillNode = MakeQuad(width * fraction, height, fill, -0.5f * width, -10.2f);
    // The fill grows from the back's left edge.
    QuadGeometry quad = fillNode->GetQuad();
    quad.hotSpotX = 0.0f;
    fillNode->SetQuad(quad);
    bar->AddChild(fillNode);
    // Turning the parent by a quarter turns frame, back and fill together, so the parts need no
    // upright layout of their own.
    if (!horizontal)
        bar->SetRotation(-0.5f * kPi, true);
    return bar;
}
