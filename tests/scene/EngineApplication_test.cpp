/*
 * Runs the application's main loop against a scripted graphics device and checks start-up, frame
 * and task order, closing, focus changes and window settings. A script decides at which frame the
 * window is closed or loses focus and how many frames there are at most. A probe task records the
 * state on each pass, and the test compares the records once Run() returns. The last tests make
 * the device fail to start and check what the player is shown.
 */
#include "scene/EngineApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "SceneFixture.h"
#include "sound/SoundRepository.h"

namespace {

// Runs a test's function on every pass of the task manager.
class ProbeTask : public Task {
public:
    explicit ProbeTask(std::function<void()> probe) : m_probe(std::move(probe)) { SetName("probe"); }
    void Update() override { m_probe(); }

private:
    std::function<void()> m_probe;
};

int g_screenRemovals = 0;
void CountScreenRemoval()
{
    ++g_screenRemovals;
}

bool g_quitAllowed = false;
int g_quitQuestions = 0;
bool AllowQuit()
{
    ++g_quitQuestions;
    return g_quitAllowed;
}

class EngineApplicationTest : public SceneTest {
protected:
    EngineApplicationTest()
    {
        // The counters and the answer are global because the callbacks are plain functions, so
        // they are reset here to keep one test's values out of the next.
        g_screenRemovals = 0;
        g_quitAllowed = false;
        g_quitQuestions = 0;
    }

    void AddProbe(std::function<void()> probe)
    {
        // Probes capture the locals of their test by reference, so the loop must run while those
        // locals exist. The tests therefore call Run() themselves before they return.
        Core::Instance()->GetTaskManager()->AddTask(new ProbeTask(std::move(probe)), 0);
    }

    NullGraphicsDevice& device() { return graphics.Device(); }
};

} // namespace

TEST_F(EngineApplicationTest, ConfiguresThePlatformFromTheSettings)
{
    // The fixture's application has already been configured, so it is destroyed first; the
    // settings below are read when a new one starts.
    app.reset();
    Settings& settings = Config::Instance()->GetSettings();
    settings.maxFps = 75;
    settings.windowWidth = 1024;
    settings.windowHeight = 768;
    settings.fullScreen = true;
    settings.systemCursor = false;
    const std::string title = Core::Instance()->title;
    Core::Instance()->title = "Talvik test";
    StartApplication();
    // The core is shared between tests, so its title is put back. The device still holds the
    // test's title below, as it received it during start-up.
    Core::Instance()->title = title;

    EXPECT_TRUE(app->IsStarted());
    EXPECT_EQ(device().GetState(GraphicsText::Title), "Talvik test");
    EXPECT_EQ(device().GetState(GraphicsText::LogFile), folder.Path() + "/hgelog.txt");
    EXPECT_EQ(device().GetState(GraphicsNumber::FrameLimit), 75);
    EXPECT_EQ(device().GetState(GraphicsNumber::ScreenWidth), 1024);
    EXPECT_EQ(device().GetState(GraphicsNumber::ScreenHeight), 768);
    EXPECT_EQ(device().GetState(GraphicsNumber::ScreenBpp), 32);
    EXPECT_FALSE(app->IsWindowed());
    EXPECT_FALSE(app->IsSystemCursor());
}

TEST_F(EngineApplicationTest, TasksRunAfterTheFrameIsDrawnAndTheLoopEndsWithTheLastTask)
{
    std::vector<int> scenesSeen;
    AddProbe([&] {
        scenesSeen.push_back(device().GetScenes());
        // The first record is 1 because a frame is drawn before the tasks run. The shutdown
        // requested on the third pass ends the loop in that same pass, so there are 3 frames and
        // no tasks left.
        if (scenesSeen.size() == 3) {
            Core::Instance()->Shutdown(0);
        }
    });
    device().ScriptFrames(50); // a broken loop fails instead of hanging
    app->Run();

    EXPECT_EQ(scenesSeen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(device().GetFrames(), 3);
    EXPECT_EQ(device().GetClearColour(), 0u);
    EXPECT_EQ(Core::Instance()->GetTaskManager()->GetTaskCount(), 0);
}

TEST_F(EngineApplicationTest, TheSceneUpdateIsATaskOfEveryPass)
{
    IntrusivePtr<SceneNode> alive = MakeQuadNode(4, 4);
    IntrusivePtr<SceneNode> expired = MakeQuadNode(4, 4);
    expired->SetTimeout(100);
    app->AddNode(alive, true, true);
    app->AddNode(expired, true, true);
    // Time 500 is well past the timeout of 100, so the node has expired before the loop begins.
    SetTime(500);
    std::vector<bool> expiredDrawn;
    AddProbe([&] {
        expiredDrawn.push_back(IsDrawn(expired));
        if (expiredDrawn.size() == 2) {
            Core::Instance()->Shutdown(0);
        }
    });
    app->Run();
    // The scene task runs before the probe: the first pass removed the node.
    EXPECT_EQ(expiredDrawn, (std::vector<bool>{false, false}));
    EXPECT_TRUE(IsDrawn(alive));
    EXPECT_EQ(device().GetQuads().size(), 1u);
}

TEST_F(EngineApplicationTest, CloseRequestRefusedByTheQuitCallbackChangesNothing)
{
    Core::Instance()->quitCallback = AllowQuit;
    app->removeAllScreens = CountScreenRemoval;
    // The request comes early in a run of four frames, so a refusal that still stopped the loop
    // would show as fewer than 4 frames.
    device().ScriptClose(1);
    device().ScriptFrames(4);
    app->Run();
    EXPECT_EQ(device().GetFrames(), 4);
    EXPECT_EQ(g_quitQuestions, 1) << "a refusal ends the request";
    EXPECT_EQ(g_screenRemovals, 0);
    EXPECT_GT(Core::Instance()->GetTaskManager()->GetTaskCount(), 0);
}

TEST_F(EngineApplicationTest, AcceptedCloseRequestEndsTheLoopAfterTheNextFrame)
{
    Core::Instance()->quitCallback = AllowQuit;
    g_quitAllowed = true;
    app->removeAllScreens = CountScreenRemoval;
    // Frames are scripted from 0, so the request comes with the third frame. That frame is still
    // drawn, and the loop stops at 3 of the 10 frames on offer.
    device().ScriptClose(2);
    device().ScriptFrames(10);
    app->Run();
    EXPECT_EQ(g_screenRemovals, 1);
    // Asked by the close request and again by the shutdown.
    EXPECT_EQ(g_quitQuestions, 2);
    EXPECT_EQ(device().GetFrames(), 3);
    EXPECT_EQ(device().GetScenes(), 3);
    EXPECT_EQ(Core::Instance()->GetExitCode(), 0);
}

TEST_F(EngineApplicationTest, LosingTheFocusPausesTheGameClockAndSilencesTheSound)
{
    // With this flag off only the game clock stops when the focus is lost; the next test leaves
    // the flag alone and sees the system clock stop as well.
    app->focusPause = false;
    IntrusivePtr<BaseSound> effect = SoundRepository::Instance()->GetSound("/sound/mouseclick.wav");
    IntrusivePtr<BaseSound> music = SoundRepository::Instance()->GetSound("/sound/mouseover.ogg");
    // The group decides which of the two volume settings applies, so the sounds must come back at
    // different levels, 0.25 and 0.5.
    music->SetGroup(kMusicGroup);
    std::vector<std::pair<float, float>> volumes; // effects, music
    Settings& settings = Config::Instance()->GetSettings();
    settings.soundVolume = 0.25f;
    settings.musicVolume = 0.5f;
    Core* core = Core::Instance();
    std::vector<std::pair<bool, bool>> clocks; // game, system
    std::vector<bool> active;
    AddProbe([&] {
        clocks.emplace_back(core->GetGameTimer()->IsRunning(), core->GetSystemTimer()->IsRunning());
        active.push_back(core->IsActive());
        volumes.emplace_back(effect->GetVolume(), music->GetVolume());
    });
    // The focus is lost at frame 1 and returns at frame 2, so the three records show the state
    // before, during and after. The probe still runs without focus, which means that the loop
    // itself goes on.
    device().ScriptFocus(1, false);
    device().ScriptFocus(2, true);
    device().ScriptFrames(3);
    app->Run();

    ASSERT_EQ(clocks.size(), 3u);
    EXPECT_EQ(clocks[0], std::make_pair(true, true));
    EXPECT_EQ(clocks[1], std::make_pair(false, true));
    EXPECT_EQ(clocks[2], std::make_pair(true, true));
    EXPECT_EQ(active, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[1], std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(volumes[2], std::make_pair(0.25f, 0.5f));
    // The sound came from the shared repository, so its group is put back for later tests.
    music->SetGroup(kEffectsGroup);
}

TEST_F(EngineApplicationTest, BeforeStartUpClearsTheFlagTheSystemClockPausesToo)
{
    Core* core = Core::Instance();
    std::vector<bool> systemRunning;
    AddProbe([&] { systemRunning.push_back(core->GetSystemTimer()->IsRunning()); });
    device().ScriptFocus(1, false);
    device().ScriptFocus(2, true);
    device().ScriptFrames(3);
    app->Run();
    EXPECT_EQ(systemRunning, (std::vector<bool>{true, false, true}));
}

TEST_F(EngineApplicationTest, AGameClockPausedBeforeTheFocusWentStaysPaused)
{
    Core* core = Core::Instance();
    // Stopped by the game rather than by the focus. Regaining the focus may restart only what
    // losing it had stopped, so this clock stays paused while the system clock runs again.
    core->GetGameTimer()->SetRunning(false);
    device().ScriptFocus(0, false);
    device().ScriptFocus(1, true);
    device().ScriptFrames(2);
    app->Run();
    EXPECT_FALSE(core->GetGameTimer()->IsRunning());
    EXPECT_TRUE(core->GetSystemTimer()->IsRunning());
}

TEST_F(EngineApplicationTest, WindowModeAndCursorChangesAreStoredAndApplied)
{
    // Sets a known mouse position, read back at the end to show that changing the window mode and
    // the cursor does not move it.
    device().SetMousePos(12.0f, 34.0f);
    app->SetWindowed(true); // the current mode: only stored
    EXPECT_FALSE(Config::Instance()->GetSettings().fullScreen);
    app->SetWindowed(false);
    EXPECT_TRUE(Config::Instance()->GetSettings().fullScreen);
    EXPECT_FALSE(device().GetState(GraphicsFlag::Windowed));

    app->SetSystemCursor(false);
    EXPECT_FALSE(Config::Instance()->GetSettings().systemCursor);
    EXPECT_TRUE(device().GetState(GraphicsFlag::HideCursor));
    float x = 0.0f;
    float y = 0.0f;
    device().GetMousePos(x, y);
    EXPECT_EQ(x, 12.0f);
    EXPECT_EQ(y, 34.0f);
}

namespace {
class FailedStartTest : public SceneTest {
protected:
    // The failure and the player's answer must be in place before the application starts, because
    // the message box is shown and answered during start-up.
    void SetUp() override
    {
        graphics->FailInitiate("no display here");
        desktop.answer = answer;
        StartApplication();
    }

    MessageBoxAnswer answer = MessageBoxAnswer::No;
    LogCapture log;
};

class FailedStartAnsweredYes : public FailedStartTest {
protected:
    // The constructor runs before SetUp(), so the changed answer is in place when the application
    // starts and asks.
    FailedStartAnsweredYes() { answer = MessageBoxAnswer::Yes; }
};

void ExpectBox(const RecordingDesktop::Box& box, const RecordingDesktop::Box& expected)
{
    // Compares field by field, so a failed test names the part of the box that differs.
    EXPECT_EQ(box.caption, expected.caption);
    EXPECT_EQ(box.text, expected.text);
    EXPECT_EQ(box.buttons, expected.buttons);
    EXPECT_EQ(box.icon, expected.icon);
}
} // namespace

TEST_F(FailedStartTest, IsLoggedOfferedToThePlayerAndShutsTheCoreDown)
{
    EXPECT_FALSE(app->IsStarted());
    EXPECT_TRUE(log.Has(LogLevel::Fatal, "Failed to initialize HGE: no display here"));
    // The answer here is No, so the question is the only box and no folder is opened.
    ASSERT_EQ(desktop.boxes.size(), 1u);
    ExpectBox(desktop.boxes[0], {"Error",
                                 "An error in the game occured:\n"
                                 "no display here\n"
                                 "If you would like to help us fixing it please send us files\n"
                                 "\"log.txt\", \"hgelog.txt\" and other *.txt files from folder\n" +
                                     folder.Path() +
                                     "/\n"
                                     "to our e-mail address support@talvik.example\n"
                                     "\n"
                                     "Do you want to do it now? (Click \"yes\" to open that folder)",
                                 MessageBoxButtons::YesNo, MessageBoxIcon::Error});
    EXPECT_TRUE(desktop.folders.empty());
    EXPECT_FALSE(graphics->IsInitiated());
    // No scene task: the shut-down task manager ends at its next pass.
    EXPECT_FALSE(Core::Instance()->GetTaskManager()->Update());
}

TEST_F(FailedStartAnsweredYes, OpensTheFolderAndThanks)
{
    // The answer Yes opens the folder named in the question and adds a second box; the first is
    // the question that the test above compares in full.
    EXPECT_EQ(desktop.folders, std::vector<std::string>{folder.Path() + "/"});
    ASSERT_EQ(desktop.boxes.size(), 2u);
    ExpectBox(desktop.boxes[1], {"Thank you!",
                                 "Please send us files \"log.txt\", \"hgelog.txt\" and other *.txt files\n"
                                 "to our e-mail address support@talvik.example\n"
                                 "\n"
                                 "Thank you!",
                                 MessageBoxButtons::Ok, MessageBoxIcon::Information});
}
