#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/Core.h"
#include "core/IntrusivePtr.h"
#include "core/Timer.h"
#include "platform/ImageCodec.h"
#include "scene/EngineApplication.h"
#include "scene/SceneNode.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/NullGraphicsScope.h"
#include "support/RecordingDesktop.h"
#include "support/TempFolder.h"

inline const float kPi = 3.14159265f;

// Draws one frame of the application, saves it as a PNG at path and reads it
// back, so render tests check the pixels a person would see in the file.
inline std::vector<uint32_t> DrawFrameToPng(EngineApplication& app, const std::string& path)
{
    app.BeginScene();
    app.DrawScene();
    app.GetGraphics().SaveScreenshot(path);
    app.EndScene();
    std::vector<unsigned char> bytes;
    std::vector<uint32_t> frame;
    int width = 0;
    int height = 0;
    std::string error;
    EXPECT_TRUE(app.GetGraphics().LoadResource(path, bytes));
    EXPECT_TRUE(DecodeImage(bytes, frame, width, height, error)) << error;
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    return frame;
}

// The settings at their defaults in a scratch storage folder, the process
// Core, and clocks that move only when the test says. Nodes made by MakeNode
// run on the test's own clock, which starts at 0.
class SceneEnvironment {
public:
    SceneEnvironment()
    {
        Config::SetStoragePath(folder.Path() + "/");
        Config::Instance()->GetSettings() = Settings();
        Core* core = Core::Instance();
        core->SetStoragePath(folder.Path() + "/");
        // The process Core's clocks last read another source; count from now on.
        core->GetSystemTimer()->SetRunning(true);
        core->GetGameTimer()->SetRunning(true);
        DetailLevel = 10;
    }

    ~SceneEnvironment()
    {
        // The process Core outlives the test: drop every task it added.
        IntrusivePtr<TaskManager> tasks = Core::Instance()->GetTaskManager();
        tasks->RemoveAll();
        tasks->Update();
        Config::Instance()->GetSettings() = Settings();
        Core::Instance()->quitCallback = nullptr;
        Core::Instance()->SetActive(true);
    }

    SceneEnvironment(const SceneEnvironment&) = delete;
    SceneEnvironment& operator=(const SceneEnvironment&) = delete;

    // Moves the test clock to the time, in milliseconds.
    void SetTime(int64_t milliseconds)
    {
        clock.Advance(milliseconds - timer->GetTime());
        timer->Update();
    }

    IntrusivePtr<SceneNode> MakeNode(float x = 0.0f, float y = 0.0f, float z = 0.0f)
    {
        IntrusivePtr<SceneNode> node = new SceneNode();
        node->SetTimer(timer, false, false);
        node->SetPositionXYZ(x, y, z);
        return node;
    }

    // A node with an untextured quad of the size, hot spot in its middle.
    IntrusivePtr<SceneNode> MakeQuadNode(float width, float height, uint32_t colour = 0xFFFFFFFF)
    {
        IntrusivePtr<SceneNode> node = MakeNode();
        QuadGeometry quad(width, height, -1.0f, -1.0f);
        quad.SetColour(colour);
        node->SetQuad(quad);
        return node;
    }

    ManualClock clock;
    TempFolder folder;
    RecordingDesktop desktop;
    IntrusivePtr<Timer> timer = new Timer();
};

// An application on the null graphics device.
class SceneTest : public testing::Test, protected SceneEnvironment {
protected:
    ~SceneTest() override { app.reset(); }

    void SetUp() override { StartApplication(); }

    void StartApplication()
    {
        app = std::make_unique<EngineApplication>();
        graphics->SetFPS(60); // keeps the detail level at 10
        // A crash in a test is the sanitizers' to report.
        Core::Instance()->SetCrashHandler(-1);
    }

    // One frame's drawing; the quads land in the device.
    const std::vector<GraphicsQuad>& Draw()
    {
        app->BeginScene();
        app->DrawScene();
        app->EndScene();
        return graphics->GetQuads();
    }

    // Whether the application holds the node in its draw set.
    bool IsDrawn(const IntrusivePtr<SceneNode>& node) const
    {
        return app->GetDrawSet().count(IntrusivePtr<HierarchyNode>(node)) == 1 && node->GetOwner() == app.get();
    }
    bool IsPending(const IntrusivePtr<SceneNode>& node) const
    {
        return app->GetPendingSet().count(IntrusivePtr<HierarchyNode>(node)) == 1;
    }

    NullGraphicsScope graphics;
    std::unique_ptr<EngineApplication> app;
};
