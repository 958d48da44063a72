#include "scene/EngineApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "SceneFixture.h"
#include "platform/ImageCodec.h"
#include "platform/OpenGLGraphicsDevice.h"
#include "support/TestImages.h"

namespace {

// The application on the OpenGL device, in an offscreen window of 800 x 600.
class SceneRenderTest : public testing::Test, protected SceneEnvironment {
protected:
    SceneRenderTest()
    {
        EXPECT_TRUE(m_installed);
        app = std::make_unique<EngineApplication>();
        Core::Instance()->SetCrashHandler(-1);
    }
    ~SceneRenderTest() override { app.reset(); }


    bool m_installed = GraphicsDevice::Install(std::make_unique<OpenGLGraphicsDevice>());
    std::unique_ptr<EngineApplication> app;
};

// Each channel within 2 of the expected one.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int difference = int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF);
        if (std::abs(difference) > 2) {
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST_F(SceneRenderTest, NestedRotatingSpritesAndAnAdditiveEmitter)
{
    ASSERT_TRUE(app->IsStarted()) << app->GetGraphics().GetErrorMessage();

    // A red square turned an eighth, with a green square on its turned x axis.
    IntrusivePtr<SceneNode> parent = MakeQuadNode(200, 200, 0xFFFF0000);
    parent->SetPosition(Vector3(-150, 0, 0), true);
    parent->SetRotation(kPi / 4, true);
    IntrusivePtr<SceneNode> child = MakeQuadNode(40, 40, 0xFF00FF00);
    child->SetPosition(Vector3(100, 0, -1), true);
    child->SetRotation(kPi / 4, true);
    parent->AddChild(child);
    app->AddNode(parent, true, true);

    // Two spawned blue quads of 96 added onto the black and onto each other.
    IntrusivePtr<SceneNode> emitter = MakeNode(150, 0, 0);
    IntrusivePtr<EmitterRecord> record = new EmitterRecord();
    record->count = 2;
    emitter->SetEmitter(record);
    IntrusivePtr<SceneNode> spark = MakeQuadNode(60, 60, 0xFF000060);
    spark->SetBlendMode(0, false);
    emitter->AddChild(spark);
    emitter->FreezeEmitterTemplates();
    app->AddNode(emitter, true, true);
    SetTime(1000);
    emitter->EmitChildren(false);

    std::vector<uint32_t> frame = DrawFrameToPng(*app, TempFile("scene.png"));
    ASSERT_EQ(frame.size(), 800u * 600u);
    auto pixel = [&](int x, int y) { return frame[size_t(y) * 800 + size_t(x)]; };
    // The parent's centre sits at (250, 300); its corners point along the axes.
    EXPECT_TRUE(Near(pixel(250, 300), 0xFFFF0000));
    EXPECT_TRUE(Near(pixel(250, 300 - 135), 0xFFFF0000));
    EXPECT_TRUE(Near(pixel(250 - 80, 300 - 80), 0xFF000000)); // outside the turned square
    // The child's offset of 100 is turned an eighth: centre near (320.7, 370.7).
    EXPECT_TRUE(Near(pixel(321, 371), 0xFF00FF00));
    // Turned a quarter in all, the child is square to the axes again.
    EXPECT_TRUE(Near(pixel(321 + 17, 371 - 17), 0xFF00FF00));
    EXPECT_TRUE(Near(pixel(321, 371 - 26), 0xFFFF0000));
    EXPECT_TRUE(Near(pixel(550, 300), 0xFF0000C0));
    EXPECT_TRUE(Near(pixel(550 + 35, 300), 0xFF000000));
}
