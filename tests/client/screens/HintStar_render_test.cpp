#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/OpenGLGraphicsDevice.h"
#include "scene/NodeFactory.h"
#include "scene/SceneFixture.h"

namespace {

// The lobby's hint star alone on the cleared view, on the OpenGL device in
// an offscreen window of 800 x 600; the picture goes to the build folder as
// "hint-star.png".
class HintStarRender : public testing::Test, protected SceneEnvironment {
protected:
    HintStarRender()
    {
        EXPECT_TRUE(m_installed);
        app = std::make_unique<EngineApplication>();
        Core::Instance()->SetCrashHandler(-1);
    }
    ~HintStarRender() override { app.reset(); }

    void Frame(int64_t milliseconds)
    {
        clock.Advance(milliseconds);
        Core::Instance()->GetTaskManager()->Update();
    }

    bool m_installed = GraphicsDevice::Install(std::make_unique<OpenGLGraphicsDevice>());
    NodeFactory factory;
    std::unique_ptr<EngineApplication> app;
};

TEST_F(HintStarRender, TheStarDrawsItsWholeGlowRoundAboutItsMiddle)
{
    ASSERT_TRUE(app->IsStarted()) << app->GetGraphics().GetErrorMessage();
    IntrusivePtr<SceneNode> star = factory.CreateNode("/object/effect/gui/star.xml");
    ASSERT_TRUE(star);
    star->SetPosition(Vector3(0.0f, 0.0f, -100.0f), true);
    app->AddNode(star, true, true);
    // The flare's height: whole size, whole colour.
    for (int step = 0; step < 5; ++step)
        Frame(50);

    const char* folder = std::getenv("TALVIK_BINARY_DIR");
    const std::vector<uint32_t> frame =
        DrawFrameToPng(*app, std::string(folder != nullptr ? folder : ".") + "/hint-star.png");
    ASSERT_EQ(frame.size(), 800u * 600u);
    // The glow is white under a pale yellow: its green tells its light.
    auto light = [&](int x, int y) { return int((frame[size_t(y) * 800 + size_t(x)] >> 8) & 0xFF); };
    // The 24 pixels from 388 to 411 across and 288 to 311 down: the middle
    // lies between two pixels, so pixel middle - 1 - d mirrors middle + d.
    const int middleX = 400;
    const int middleY = 300;
    EXPECT_GT(light(middleX, middleY), 150) << "bright in the middle";
    for (int d : {0, 3, 6, 9}) {
        EXPECT_NEAR(light(middleX - 1 - d, middleY), light(middleX + d, middleY), 24) << d;
        EXPECT_NEAR(light(middleX, middleY - 1 - d), light(middleX, middleY + d), 24) << d;
    }
    EXPECT_LT(light(middleX + 9, middleY), light(middleX, middleY)) << "fading outwards";
    // A disc: its square's corners are dark, not cut off in light.
    for (int x : {middleX - 12, middleX + 11}) {
        for (int y : {middleY - 12, middleY + 11})
            EXPECT_LT(light(x, y), 40) << x << " " << y;
    }
}

} // namespace
