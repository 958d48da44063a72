/*
 * Draws the same darkness once whole and once clipped to its boxes, and requires the two frames to
 * match pixel for pixel. The first test builds its own device, ground and darkness texture and
 * asks DarknessBoxes for the boxes; the second takes the boxes the demo battle has put on its
 * overlay node. Equality holds only if the boxes miss no darkened pixel and do not overlap on one,
 * because blending twice darkens twice. Both tests need a graphics device that starts.
 */
#include "client/combat/DarknessBoxes.h"
#include "client/combat/CombatSession.h"
#include "client/mapview/MapView.h"
#include "client/screens/DemoRenderFixture.h"
#include "demo/DemoBattle.h"
#include "platform/OpenGLGraphicsDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

const int ScreenWidth = 800;
const int ScreenHeight = 600;

// The using declaration makes ReadFrame public here, so the test can fetch the finished pixels.
struct FrameDevice : OpenGLGraphicsDevice {
    using OpenGLGraphicsDevice::ReadFrame;
};

// The corners run around the quad, matching texture points (0,0), (u,0), (u,v) and (0,v). u and v
// fall below 1 when the texture is larger than the picture in it.
GraphicsQuad Corners(const Vector2 (&corner)[4], float u, float v, TextureHandle texture)
{
    GraphicsQuad quad{};
    const float uv[4][2] = {{0, 0}, {u, 0}, {u, v}, {0, v}};
    for (int i = 0; i < 4; ++i)
        quad.v[i] = {corner[i].x, corner[i].y, 0.5f, 0xFFFFFFFF, uv[i][0], uv[i][1]};
    quad.texture = texture;
    quad.blend = BLEND_ALPHABLEND;
    return quad;
}

} // namespace

// The battle's darkness over a busy map: drawn only inside its boxes it
// leaves the very same picture as drawn whole, at a camera off the pixel grid.
TEST(DarknessBoxesRender, TheDarknessDrawnInItsBoxesIsThePictureDrawnWhole)
{
    FrameDevice device;
    device.SetState(GraphicsNumber::ScreenWidth, ScreenWidth);
    device.SetState(GraphicsNumber::ScreenHeight, ScreenHeight);
    device.SetState(GraphicsText::Title, "Talvik render test");
    ASSERT_TRUE(device.Initiate()) << device.GetErrorMessage();

    // A fixed seed gives the same ground and the same scattered cells on each run, so a failure
    // can be repeated.
    std::mt19937 random(3);
    const TextureHandle map = device.CreateTexture(256, 256);
    std::uint32_t* ground = device.LockTexture(map, false, 0, 0, 0, 0);
    ASSERT_NE(ground, nullptr);
    // Opaque noise makes neighbouring pixels differ, so even a slight change in the darkness above
    // is likely to show.
    for (int i = 0; i < 256 * 256; ++i)
        ground[i] = 0xFF000000u | (random() & 0xFFFFFFu);
    device.UnlockTexture(map);

    // A map of 30 x 26 cells with a margin of 4, a round patch in sight
    // with scattered cells around it, the margin's steps darkening outwards.
    const int32_t width = 38;
    const int32_t height = 34;
    std::vector<uint8_t> clear(size_t(width * height), 0);
    const TextureHandle darkness = device.CreateTexture(width, height);
    std::uint32_t* texels = device.LockTexture(darkness, false, 0, 0, 0, 0);
    ASSERT_NE(texels, nullptr);
    // The texture may be wider than asked for. Its rows are therefore stepped by pitch, while
    // clear is packed by width; mixing the two would skew the picture.
    const int pitch = device.GetTextureWidth(darkness, false);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Steps to the nearest edge: 0 on the outermost cells, and 4 or more on the map
            // proper.
            const int32_t margin = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
            const int32_t dx = x - 18;
            const int32_t dy = y - 16;
            const bool inSight = margin >= 4 && (dx * dx + dy * dy < 90 || random() % 5 == 0);
            clear[size_t(y * width + x)] = inSight ? 1 : 0;
            // Cells in sight are fully transparent and other map cells get 0x55. The margin grows
            // darker outwards, from 0xFF - 0x60 = 0x9F at step 3 to 0xFF at step 0.
            const std::uint32_t alpha = inSight ? 0 : margin >= 4 ? 0x55 : 0xFF - uint32_t(margin) * 0x20;
            texels[y * pitch + x] = alpha << 24;
        }
    }
    device.UnlockTexture(darkness);
    const float u = float(width) / float(pitch);
    const float v = float(height) / float(device.GetTextureHeight(darkness, false));

    const Vector2 origin(-210.37f, 310.61f);
    // A cell along x moves (30, -15) and a cell along y (30, 15), so the third corner is the sum
    // of both edges. The fractions in origin keep the edges off whole pixels.
    const Vector2 corners[4] = {origin, Vector2(origin.x + 30.0f * width, origin.y - 15.0f * width),
                                Vector2(origin.x + 30.0f * (width + height), origin.y + 15.0f * (height - width)),
                                Vector2(origin.x + 30.0f * height, origin.y + 15.0f * height)};
    const std::vector<NodeBox> boxes = DarknessBoxes(
        width, height, [&](int32_t x, int32_t y) { return clear[size_t(y * width + x)] != 0; }, corners[0], corners[1],
        corners[3], 16.0f);

    const Vector2 screen[4] = {Vector2(0, 0), Vector2(ScreenWidth, 0), Vector2(ScreenWidth, ScreenHeight),
                               Vector2(0, ScreenHeight)};
    const auto draw = [&](bool inBoxes, std::vector<std::uint32_t>& pixels) {
        ASSERT_TRUE(device.BeginScene());
        device.Clear(0xFF000000);
        device.RenderQuad(Corners(screen, 1.0f, 1.0f, map));
        GraphicsQuad quad = Corners(corners, u, v, darkness);
        if (!inBoxes) {
            device.RenderQuad(quad);
        } else {
            // The quad keeps its corners and texture points and only the clip changes, so each
            // pixel samples the same spot as in the whole drawing. Overlapping boxes would show:
            // alpha 0x55 is one third, so black drawn twice leaves 4/9 of the ground instead of
            // 2/3.
            for (const NodeBox& box : boxes) {
                quad.clip = {box.left, box.top, box.right, box.bottom};
                device.RenderQuad(quad);
            }
        }
        int w = 0;
        int h = 0;
        std::string error;
        ASSERT_TRUE(device.ReadFrame(pixels, w, h, error)) << error;
        ASSERT_EQ(w, ScreenWidth);
        ASSERT_EQ(h, ScreenHeight);
        device.EndScene();
    };
    std::vector<std::uint32_t> whole;
    std::vector<std::uint32_t> boxed;
    draw(false, whole);
    draw(true, boxed);
    ASSERT_EQ(whole.size(), boxed.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differing += whole[i] != boxed[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);

    device.Shutdown();
}

namespace {

// The demo's battle, where the own three see around them and the rest of
// the map lies in its darkness.
using BattleDarknessRender = DemoRenderTest;

// Frames of different size count the larger size on top of the differences in the shared part. An
// empty frame thus differs from a real one by at least its full pixel count.
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t differing = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

} // namespace

// The battle's own darkness, drawn in its boxes, leaves the picture it
// leaves drawn whole: in the middle of the map, at its corners where the
// steps of the margin darken outwards, and at a camera between pixels.
TEST_F(BattleDarknessRender, TheBattlesDarknessInItsBoxesIsThePictureDrawnWhole)
{
    ASSERT_TRUE(app->IsStarted()) << app->GetGraphics().GetErrorMessage();
    CombatSession& session = *world->session;
    IntrusivePtr<Screen> screen = OpenDemoBattle(*world, session);
    ASSERT_TRUE(screen);
    screens->AddScreen(screen, 0);
    Settle(screen);
    MapView& view = *MapView::Instance();
    const IntrusivePtr<SceneNode> overlay = view.GetOverlayNode();
    ASSERT_TRUE(overlay);
    const std::vector<NodeBox> boxes = overlay->GetDrawBoxes();
    ASSERT_FALSE(boxes.empty()) << "the battle's darkness has its boxes";

    const int16_t right = int16_t(session.GetLevel()->GetWidth() - 1);
    const int16_t bottom = int16_t(session.GetLevel()->GetHeight() - 1);
    struct Case {
        const char* name;
        Vector2 scroll;
    };
    // The scroll that centres a cell.
    const auto centre = [&view](int16_t x, int16_t y) {
        return Vector2(0.0f, 0.0f) - view.CellToScreen(Point16(x, y), false);
    };
    const Vector2 here = view.GetScrollPosition();
    // The added fractions put the camera between pixels, where rounding at the box edges would
    // first leave a gap or a double line.
    const Case cases[] = {
        {"units", here},
        {"between-pixels", here + Vector2(0.37f, -0.61f)},
        {"top-corner", centre(0, 0) + Vector2(0.5f, 0.25f)},
        {"right-corner", centre(right, 0)},
        {"bottom-corner", centre(right, bottom) + Vector2(-0.25f, 0.5f)},
        {"left-corner", centre(0, bottom)},
    };
    std::vector<uint32_t> previous;
    for (const Case& c : cases) {
        view.SetScrollPosition(c.scroll);
        // Set again for each camera, because the pass before ended with the boxes cleared. An
        // empty list makes the overlay draw whole.
        overlay->SetDrawBoxes(boxes);
        const std::vector<uint32_t> boxed = Shoot(std::string("darkness-boxes-") + c.name);
        overlay->SetDrawBoxes({});
        const std::vector<uint32_t> whole = Shoot(std::string("darkness-whole-") + c.name);
        EXPECT_EQ(Differing(whole, boxed), 0u) << c.name;
        // Each camera shows a picture of its own, the darkness on it.
        overlay->SetVisible(false, false, true);
        const std::vector<uint32_t> light = Shoot(std::string("darkness-none-") + c.name);
        overlay->SetVisible(true, false, true);
        EXPECT_GT(Differing(whole, light), 1000u) << c.name << ": the darkness shows";
        // In the first round previous is still empty, so the check passes on the size alone; from
        // then on it compares with the last camera's whole picture.
        EXPECT_GT(Differing(whole, previous), 1000u) << c.name << ": the camera moved";
        previous = whole;
    }
    // Gives the overlay back the boxes it had before the loop, which ended with none.
    overlay->SetDrawBoxes(boxes);
}
