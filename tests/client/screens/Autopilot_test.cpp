#include "client/screens/Autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "client/protocol/ChatMessage.h"
#include "client/screens/lobby/MakeTeamRules.h"
#include "gui/ScreenFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

const char kLayout[] = "/gui/testscreen.xml";
// A frame as a screen test runs it.
const int64_t kFrameMs = 16;

int g_clicks = 0;
void CountClick(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    ++g_clicks;
}

// The autopilot over a small screen on the null device: a button that
// counts its clicks, an edit box, and no battle.
class AutopilotTest : public ScreenTest {
protected:
    AutopilotTest()
    {
        g_clicks = 0;
        // The player has just been busy: tests sharing the system timer
        // cannot have made them away.
        input.SetLastInputTime(Core::Instance()->GetSystemTimer()->GetTime());
        screen = Open(kLayout);
        button = screen->GetRoot()->FindComponent("testbutton");
        button->SetHandler(kEventClick, CountClick);
    }
    ~AutopilotTest() override
    {
        graphics->Hold(1, false);
        Core::Instance()->GetGameTimer()->SetFixedStep(0);
    }

    // The script's steps played from a fresh autopilot.
    void Start(const std::string& script, const std::string& pictureFolder = std::string())
    {
        std::vector<AutopilotStep> steps;
        int32_t badLine = 0;
        std::string why;
        ASSERT_TRUE(ParseAutopilotScript(script, steps, badLine, why)) << badLine << ": " << why;
        pilot = new Autopilot(std::move(steps), *screens, graphics.Device(), nullptr,
                              [this](int32_t code) { exitCodes.push_back(code); }, pictureFolder);
        Core::Instance()->GetTaskManager()->AddTask(pilot, 0);
    }
    // A frame as the program's loop runs it: the device takes the frame's
    // input (one stroke a frame), then the scene and the tasks run.
    void DeviceFrame(int64_t milliseconds = kFrameMs)
    {
        clock.Advance(milliseconds);
        NullGraphicsDevice& device = graphics.Device();
        device.ScriptFrames(device.GetFrames() + 1);
        ASSERT_TRUE(device.Start()) << device.GetErrorMessage();
    }
    void DeviceFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            DeviceFrame();
    }
    // Frames until the autopilot is over, or the limit.
    bool RunToEnd(int frames = 1000, int64_t frameMs = kFrameMs)
    {
        for (int frame = 0; frame < frames && !pilot->IsFinished(); ++frame)
            DeviceFrame(frameMs);
        return pilot->IsFinished();
    }

    IntrusivePtr<Screen> screen;
    IntrusivePtr<GUIComponent> button;
    IntrusivePtr<Autopilot> pilot;
    std::vector<int32_t> exitCodes;
};

TEST_F(AutopilotTest, ClicksNamedComponentsThroughThePointerAndTheLeftButton)
{
    Start("screen TestScreen\n# by name, by the path from the root, by the place below the root (after the title)\n"
          "click testbutton\nclick root/testbutton\nclick root/@2\nquit\n");
    ASSERT_TRUE(RunToEnd()) << testing::PrintToString(log.Messages());
    EXPECT_FALSE(pilot->HasFailed());
    EXPECT_EQ(g_clicks, 3);
    EXPECT_EQ(exitCodes, std::vector<int32_t>{0});
    for (const char* line : {"Autopilot: screen TestScreen", "Autopilot: click testbutton",
                             "Autopilot: click root/testbutton", "Autopilot: click root/@2", "Autopilot: quit",
                             "Autopilot: done"})
        EXPECT_EQ(log.Count(LogLevel::Hint, line), 1u) << line;
    float x = 0;
    float y = 0;
    graphics->GetMousePos(x, y);
    const Vector2 centre = button->GetHitCentre();
    EXPECT_FLOAT_EQ(x, centre.x + 400.0f);
    EXPECT_FLOAT_EQ(y, centre.y + 300.0f);
}

// A jump brings the pointer and the button down in one input step: the
// button's press is the first step that finds the pointer over it.
int g_pressedOnArrival = 0;
void CountPressOnArrival(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    const Screen* screen = component->GetScreen();
    if (screen && !component->HitTest(screen->GetStepBeforeX(), screen->GetStepBeforeY()))
        ++g_pressedOnArrival;
}

TEST_F(AutopilotTest, AJumpMovesThePointerAndPressesInOneInputStep)
{
    g_pressedOnArrival = 0;
    button->SetHandler(kEventMouseLeftPressed, CountPressOnArrival);
    Start("screen TestScreen\njump testbutton\nclick testbutton\nquit\n");
    ASSERT_TRUE(RunToEnd()) << testing::PrintToString(log.Messages());
    EXPECT_FALSE(pilot->HasFailed());
    EXPECT_EQ(g_clicks, 2) << "the jump clicks as a click does";
    EXPECT_EQ(g_pressedOnArrival, 1) << "only the jump presses where the pointer had not been";
    EXPECT_EQ(log.Count(LogLevel::Hint, "Autopilot: jump testbutton"), 1u);
}

TEST_F(AutopilotTest, TypesIntoTheFocusedEditBoxAndStrokesKeys)
{
    IntrusivePtr<GUIComponent> box = screen->GetRoot()->FindComponent("editbox");
    Start("click editbox\ntype Hi there\nkey BACK\nkey BACK\ntype m\n");
    ASSERT_TRUE(RunToEnd()) << testing::PrintToString(log.Messages());
    EXPECT_TRUE(box->IsFocused());
    EXPECT_EQ(box->GetCaption(), "Hi them");
    EXPECT_TRUE(exitCodes.empty()) << "without quit the program goes on";
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Autopilot: done"));
}

TEST_F(AutopilotTest, AComponentThatIsNotThereYetIsWaitedFor)
{
    button->SetEnabled(false);
    Start("click testbutton 10\n");
    DeviceFrames(100);
    EXPECT_EQ(g_clicks, 0);
    EXPECT_FALSE(pilot->IsFinished());
    button->SetEnabled(true);
    ASSERT_TRUE(RunToEnd());
    EXPECT_FALSE(pilot->HasFailed());
    EXPECT_EQ(g_clicks, 1);
}

// A button that turns disabled after the pointer reached it, before the
// press, gets its click once it is enabled again; if it never is, the step
// fails at its time-out.
TEST_F(AutopilotTest, AButtonDisabledUnderThePointerIsWaitedForAgain)
{
    for (const bool enabledAgain : {true, false}) {
        SCOPED_TRACE(enabledAgain ? "enabled again" : "disabled for good");
        g_clicks = 0;
        exitCodes.clear();
        button->SetEnabled(true);
        Start("click testbutton 2\n");
        const Vector2 centre = button->GetHitCentre();
        float x = 0;
        float y = 0;
        for (int frame = 0; frame < 20 && (x != centre.x + 400.0f || y != centre.y + 300.0f); ++frame) {
            DeviceFrame();
            graphics->GetMousePos(x, y);
        }
        ASSERT_FLOAT_EQ(x, centre.x + 400.0f) << "the pointer went to the button";
        button->SetEnabled(false);
        DeviceFrames(50);
        EXPECT_EQ(g_clicks, 0);
        EXPECT_FALSE(pilot->IsFinished());
        if (enabledAgain)
            button->SetEnabled(true);
        ASSERT_TRUE(RunToEnd(400, 100));
        EXPECT_EQ(pilot->HasFailed(), !enabledAgain);
        EXPECT_EQ(g_clicks, enabledAgain ? 1 : 0);
    }
}

// Looking leaves the pointer over the component until its hint hangs there,
// logs the hint on one line, its lines apart, and clicks nothing.
TEST_F(AutopilotTest, ALookLogsTheHintThePointerBringsUp)
{
    button->SetHint("Press\nhere");
    Start("look testbutton\nquit\n");
    ASSERT_TRUE(RunToEnd()) << testing::PrintToString(log.Messages());
    EXPECT_FALSE(pilot->HasFailed());
    EXPECT_EQ(g_clicks, 0);
    EXPECT_EQ(log.Count(LogLevel::Hint, "Autopilot: hint of testbutton: Press | here"), 1u)
        << testing::PrintToString(log.Messages());
}

TEST_F(AutopilotTest, WaitsTheMillisecondsOfAWaitStep)
{
    Start("wait 500\nclick testbutton\n");
    DeviceFrames(30);
    EXPECT_EQ(g_clicks, 0) << "480 ms in";
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(g_clicks, 1);
}

TEST_F(AutopilotTest, AStepThatCannotBeDoneInItsTimeFailsTheRunWithItsLine)
{
    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"screen TestScreen\nscreen LocationScreen 2\nquit",
         "Autopilot: failed at line 2: the top screen is \"TestScreen\", not \"LocationScreen\""},
        {"# none\n\nclick btnMissing 2",
         "Autopilot: failed at line 3: no component \"btnMissing\" to click on the top screen \"TestScreen\""},
        {"click root/title/testbutton 2", "Autopilot: failed at line 1: no component \"root/title/testbutton\" "
                                          "to click on the top screen \"TestScreen\""},
        {"click root/@99 2",
         "Autopilot: failed at line 1: no component \"root/@99\" to click on the top screen \"TestScreen\""},
        {"cell 3 4 ", "Autopilot: failed at line 1: no battle runs"},
        {"unit 7", "Autopilot: failed at line 1: no battle runs"},
        {"hint 7", "Autopilot: failed at line 1: no battle runs"},
        {"until-turn 2", "Autopilot: failed at line 1: the own turn did not come"},
        {"look btnMissing 2",
         "Autopilot: failed at line 1: no component \"btnMissing\" to look at on the top screen \"TestScreen\""},
        {"look editbox 2", "Autopilot: failed at line 1: no hint came over \"editbox\""},
    };
    for (const Case& c : cases) {
        log.Clear();
        exitCodes.clear();
        Start(c.script);
        // Past the longest time-out.
        ASSERT_TRUE(RunToEnd(400, 100)) << c.script;
        EXPECT_TRUE(pilot->HasFailed()) << c.script;
        EXPECT_EQ(log.Count(LogLevel::Error, c.failure), 1u) << testing::PrintToString(log.Messages());
        EXPECT_FALSE(log.Has(LogLevel::Hint, "Autopilot: done")) << c.script;
        EXPECT_EQ(exitCodes, std::vector<int32_t>{Autopilot::kFailureExitCode}) << c.script;
        EXPECT_FALSE(log.Has(LogLevel::Hint, "Autopilot: quit")) << c.script;
    }
    EXPECT_EQ(g_clicks, 0);
}

// A shot needs its folder, its component and a device that draws.
TEST_F(AutopilotTest, AShotThatCannotBeTakenFailsTheRun)
{
    TempFolder folder;
    const std::string pictures = folder.Path() + "/";
    struct Case {
        const char* script;
        std::string pictureFolder;
        std::string failure;
    };
    const Case cases[] = {
        {"shot a testbutton", "", "Autopilot: failed at line 1: no folder for pictures"},
        {"shot a btnMissing", pictures,
         "Autopilot: failed at line 1: no component \"btnMissing\" on the top screen \"TestScreen\""},
        // The null device draws no picture to write.
        {"shot a testbutton", pictures, "Autopilot: failed at line 1: the picture " + pictures + "a.png was not written"},
    };
    for (const Case& c : cases) {
        log.Clear();
        exitCodes.clear();
        Start(c.script, c.pictureFolder);
        ASSERT_TRUE(RunToEnd(400, 100)) << c.script;
        EXPECT_TRUE(pilot->HasFailed()) << c.script;
        EXPECT_EQ(log.Count(LogLevel::Error, c.failure), 1u) << testing::PrintToString(log.Messages());
        EXPECT_EQ(exitCodes, std::vector<int32_t>{Autopilot::kFailureExitCode}) << c.script;
    }
}

// A screen still fading in is not there yet: a person looks before acting,
// and what the road then sees does not depend on how far the fade had come.
TEST_F(AutopilotTest, AScreenIsThereOnceAWholeFrameHasPassedWithNoneOfItsPicturesPlaying)
{
    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    screen->GetRoot()->GetNode()->AnimateColour(true, now, now + 500, 0, 255);
    Start("screen TestScreen 5\nclick testbutton\n");
    DeviceFrames(30);
    EXPECT_EQ(log.Count(LogLevel::Hint, "Autopilot: click testbutton"), 0u) << "480 ms into the fade";
    DeviceFrames(6);
    EXPECT_EQ(log.Count(LogLevel::Hint, "Autopilot: click testbutton"), 1u) << "a few frames after its end";
    ASSERT_TRUE(RunToEnd());
    EXPECT_FALSE(pilot->HasFailed());
    EXPECT_EQ(g_clicks, 1);

    // One that never stops playing is not there at all.
    const int64_t later = Core::Instance()->GetSystemTimer()->GetTime();
    screen->GetRoot()->GetNode()->AnimateColour(true, later, later + 100000, 0, 255);
    Start("screen TestScreen 2\n");
    ASSERT_TRUE(RunToEnd(400, 100));
    EXPECT_TRUE(pilot->HasFailed());
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "Autopilot: failed at line 1: the top screen \"TestScreen\" did not come to rest within 2 s"));
}

// The road acts on a screen only once the watch over the top screen also
// has its visit at rest (measured, with the screen check on): the visits it
// waits for are those the check decides by.
TEST_F(AutopilotTest, AScreenStepWaitsForTheWatchToHaveTheVisitAtRest)
{
    Start("screen TestScreen 5\nclick testbutton\n");
    bool atRest = false;
    std::vector<std::string> asked;
    pilot->SetVisitAtRest([&](const std::string& name) {
        asked.push_back(name);
        return atRest;
    });
    DeviceFrames(30);
    EXPECT_EQ(log.Count(LogLevel::Hint, "Autopilot: click testbutton"), 0u);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "TestScreen");
    atRest = true;
    ASSERT_TRUE(RunToEnd());
    EXPECT_FALSE(pilot->HasFailed());
    EXPECT_EQ(g_clicks, 1);

    // A visit the watch never has at rest is a fault of the road.
    Start("screen TestScreen 2\n");
    pilot->SetVisitAtRest([](const std::string&) { return false; });
    ASSERT_TRUE(RunToEnd(400, 100));
    EXPECT_TRUE(pilot->HasFailed());
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "Autopilot: failed at line 1: the top screen \"TestScreen\" did not come to rest within 2 s"));
}

// Team creation's looks and names, and the chat's time stamps, are what a
// road pins so that two runs draw alike.
TEST_F(AutopilotTest, TheSeedStepMakesTeamDrawsRepeatAndTheClockStepPinsTheChatsStamps)
{
    std::vector<int32_t> runs[2];
    for (std::vector<int32_t>& drawn : runs) {
        DrawForTeam();
        Start("seed 7\nclock 20:05:07\n");
        ASSERT_TRUE(RunToEnd());
        for (int draw = 0; draw < 6; ++draw)
            drawn.push_back(DrawForTeam());
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_TRUE(std::all_of(runs[0].begin(), runs[0].end(), [](int32_t draw) { return draw >= 0; }));
    EXPECT_EQ(ChatMessage::GetPinnedStampTime(), 20 * 3600 + 5 * 60 + 7);
    ChatMessage::PinStampTime(-1);
}

// The battle's camera and pictures run on the game clock; a road that fixes
// its step makes them play alike however long the machine's frames take.
TEST_F(AutopilotTest, TheGameStepStepPutsTheGameClockOnAFixedStepUntilTheRoadEnds)
{
    // Listed and running as the program's Core has it; fixtures before
    // may have dropped every task.
    const IntrusivePtr<Timer> gameTimer = Core::Instance()->GetGameTimer();
    ASSERT_TRUE(Core::Instance()->GetTaskManager()->AddTask(gameTimer, 0));
    Timer& game = *gameTimer;
    Start("game-step 4\nwait 300\n");
    DeviceFrames(2);
    ASSERT_EQ(game.GetFixedStep(), 4);
    const int64_t before = game.GetTime();
    DeviceFrame(90);
    EXPECT_EQ(game.GetTime(), before) << "frames alone leave it";
    game.Step();
    EXPECT_EQ(game.GetTime(), before + 4);
    EXPECT_FALSE(pilot->IsFinished()) << "the wait keeps real time";
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(game.GetFixedStep(), 0) << "the real clock again after the road";
    const int64_t after = game.GetTime();
    DeviceFrame(50);
    EXPECT_EQ(game.GetTime() - after, 50);
}

// A picture asked for after a scene shows the next one: input fed before it
// is written could already show there (a hovered button).
TEST_F(AutopilotTest, NothingIsPlayedWhileAPictureOfTheWindowIsPending)
{
    TempFolder folder;
    Start("click testbutton\n");
    graphics.Device().SaveScreenshot(folder.Path() + "/pending.png");
    clock.Advance(100);
    pilot->Update();
    EXPECT_FALSE(log.Has(LogLevel::Hint, "Autopilot: click testbutton")) << "the step waits for the picture";
    DeviceFrame();
    EXPECT_FALSE(graphics.Device().IsScreenshotPending()) << "the scene's end took it";
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Autopilot: click testbutton"));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(g_clicks, 1);
}

TEST_F(AutopilotTest, AScriptFileIsReadWholeOrRefusedWithTheLineThatIsBad)
{
    TempFolder folder;
    const std::string good = folder.Path() + "/good.txt";
    std::ofstream(good) << "# a road\r\nscreen TestScreen 5\r\nclick testbutton\r\n";
    std::vector<AutopilotStep> steps;
    ASSERT_TRUE(Autopilot::LoadFile(good, steps));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].line, 3);

    const std::string bad = folder.Path() + "/bad.txt";
    std::ofstream(bad) << "screen TestScreen\n\nleap 4\n";
    EXPECT_FALSE(Autopilot::LoadFile(bad, steps));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Autopilot: failed at line 3: unknown step \"leap\""));

    const std::string missing = folder.Path() + "/missing.txt";
    EXPECT_FALSE(Autopilot::LoadFile(missing, steps));
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "Autopilot: failed: the script " + missing + " cannot be read or is larger than 1 MB"));
    EXPECT_FALSE(Autopilot::LoadFile(folder.Path(), steps)) << "a folder";
}

} // namespace

namespace {

// The demo's roads are scripts the autopilot plays whole: every line reads,
// and each ends the program once it is through.
TEST(AutopilotRoad, TheDemosRoadsReadWholeAndEndWithQuit)
{
    for (const char* road : {"data/demo/road.txt", "data/demo/long-road.txt", "data/demo/kept-squad.txt"}) {
        LogCapture log;
        std::vector<AutopilotStep> steps;
        ASSERT_TRUE(Autopilot::LoadFile(road, steps)) << road << testing::PrintToString(log.Messages());
        ASSERT_FALSE(steps.empty()) << road;
        EXPECT_EQ(steps.front().action, AutopilotAction::Screen) << road;
        EXPECT_EQ(steps.back().action, AutopilotAction::Quit) << road;
        size_t quits = 0;
        for (const AutopilotStep& step : steps)
            quits += step.action == AutopilotAction::Quit;
        EXPECT_EQ(quits, 1u) << road;
    }
}

} // namespace
