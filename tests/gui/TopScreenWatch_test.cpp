#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "core/ClockSource.h"
#include "core/Log.h"
#include "gui/MessageBoxScreen.h"
#include "gui/TopScreenWatch.h"
#include "gui/TransitionScreen.h"
#include "support/TempFolder.h"

namespace {

const char kTestScreen[] = "/gui/testscreen.xml";
const char kFolder[] = "shots/";

class TopScreenWatchTest : public ScreenTest {
protected:
    // The reading of the test's counter in microseconds, as a log line shows it.
    std::string CounterText()
    {
        return std::to_string(clock.ReadCounter() * 1000000 / int64_t(ClockSource::Frequency()));
    }

    size_t FirstFrameLines(const std::string& screen) const
    {
        size_t count = 0;
        for (const LogCapture::Line& line : log.Lines())
            count += line.message.rfind("First frame of " + screen + " drawn at ", 0) == 0;
        return count;
    }

    // The clock runs on between a frame's picture update and its scene, as it
    // does between tasks on a loaded machine.
    void DrawLate(int64_t milliseconds)
    {
        clock.Advance(milliseconds);
        Core::Instance()->GetTaskManager()->GetSystemTimer()->Update();
        Draw();
    }

    bool ShotAsked(const std::string& screen, const std::string& file) const
    {
        return log.Has(LogLevel::Hint, "Screenshot of " + screen + ": " + kFolder + file);
    }

    // The test screen's first visit, its fade played out and its picture asked for.
    void OpenAndShoot()
    {
        Open(kTestScreen);
        Frames(20);
        Draw();
        Frame();
        Draw();
        EXPECT_TRUE(ShotAsked("TestScreen", "01-testscreen.png"));
    }
};

TEST_F(TopScreenWatchTest, LogsTheFirstSceneThatShowsEachNewTopScreenWithTheCounterInMicroseconds)
{
    TopScreenWatch watch(*screens, *app, "");
    Open(kTestScreen);
    Draw();
    EXPECT_EQ(FirstFrameLines("TestScreen"), 0u) << "the screen shows at its first update, after this scene";

    Frame();
    Draw();
    EXPECT_TRUE(log.Has(LogLevel::Hint, "First frame of TestScreen drawn at " + CounterText() + " us"));
    Frame();
    Draw();
    EXPECT_EQ(FirstFrameLines("TestScreen"), 1u);

    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "A box");
    screens->AddScreen(box, 0);
    Draw();
    EXPECT_EQ(FirstFrameLines("PopupScreen"), 0u);
    Frame();
    Draw();
    EXPECT_EQ(FirstFrameLines("PopupScreen"), 1u);

    screens->RemoveScreen(box);
    Draw();
    EXPECT_EQ(FirstFrameLines("TestScreen"), 2u) << "on top again";
}

TEST_F(TopScreenWatchTest, AsksForThePictureOfEachVisitOnceAWholeFrameHasPassedWithItsPicturesStill)
{
    TopScreenWatch watch(*screens, *app, kFolder);
    Open(kTestScreen);
    Frame();
    Draw();
    EXPECT_EQ(FirstFrameLines("TestScreen"), 1u);
    // Its panel fades in over 150 ms: the scene of the last update before
    // the end, the first one after it, and the one after that.
    Frames(8);
    Draw();
    EXPECT_FALSE(ShotAsked("TestScreen", "01-testscreen.png")) << "the panel is fading in";
    Frame();
    Draw();
    EXPECT_FALSE(ShotAsked("TestScreen", "01-testscreen.png")) << "still for less than a whole frame";
    Frame();
    Draw();
    EXPECT_TRUE(ShotAsked("TestScreen", "01-testscreen.png"));
    EXPECT_TRUE(graphics->GetErrorMessage().empty());
    Draw();
    // The null device cannot read its picture back, so it tells of the file it was asked for.
    EXPECT_EQ(graphics->GetErrorMessage(),
              std::string("Can't save screenshot ") + kFolder + "01-testscreen.png: the null device draws no picture");
    Frames(20);
    Draw();
    EXPECT_EQ(log.Count(LogLevel::Hint, std::string("Screenshot of TestScreen: ") + kFolder + "01-testscreen.png"),
              1u)
        << "one picture a visit";

    screens->AddScreen(new MessageBoxScreen(kMessageBoxInfo, "A box"), 0);
    Frames(20);
    Draw();
    Frame();
    Draw();
    EXPECT_TRUE(ShotAsked("PopupScreen", "02-popupscreen.png"));
}

TEST_F(TopScreenWatchTest, AVisitThatEndsBeforeItsPicturesAreStillHasNoPictureAndALineSaysSo)
{
    TopScreenWatch watch(*screens, *app, kFolder);
    watch.SetScreenCheck(true);
    OpenAndShoot();
    // A box answered while it fades in.
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "A box");
    screens->AddScreen(box, 0);
    Frame();
    Draw();
    EXPECT_EQ(FirstFrameLines("PopupScreen"), 1u);
    screens->RemoveScreen(box);
    Draw();
    EXPECT_TRUE(log.Has(LogLevel::Hint, "No screenshot of PopupScreen: it left before its pictures were still"));
    EXPECT_TRUE(
        log.Has(LogLevel::Hint, "No screen check of PopupScreen, visit 1: it left before its pictures were still"));
    Frame();
    Draw();
    EXPECT_TRUE(ShotAsked("TestScreen", "02-testscreen.png")) << "numbered on from the last picture taken";
}

class OpenTestScreen : public TransitionAction {
public:
    void Run() override
    {
        IntrusivePtr<Screen> screen = new Screen();
        screen->Load(kTestScreen);
        ScreenManager::Instance()->AddScreen(screen, 0);
    }
};

TEST_F(TopScreenWatchTest, ATransitionOnTopIsPassedByAndTheScreenItBringsIsWatchedOnceTheTransitionHasGone)
{
    TopScreenWatch watch(*screens, *app, kFolder);
    OpenAndShoot();
    IntrusivePtr<TransitionScreen> transition = new TransitionScreen();
    transition->SetAction(std::make_unique<OpenTestScreen>());
    screens->AddScreen(transition, 0);
    Frame(TransitionScreen::kSwapTime);
    Draw();
    EXPECT_EQ(FirstFrameLines("TestScreen"), 1u) << "the new screen is below the transition";
    EXPECT_EQ(FirstFrameLines("*TransitionScreen"), 0u);
    Frame(TransitionScreen::kEndTime - TransitionScreen::kSwapTime);
    Draw();
    EXPECT_EQ(FirstFrameLines("TestScreen"), 2u);
    EXPECT_FALSE(ShotAsked("TestScreen", "02-testscreen.png")) << "its first clear scene";
    Frame();
    Draw();
    EXPECT_TRUE(ShotAsked("TestScreen", "02-testscreen.png"));
    EXPECT_FALSE(log.Has(LogLevel::Hint, "No screenshot of TestScreen: it left before its pictures were still"));
}

TEST_F(TopScreenWatchTest, ATraceFileHasALineForEverySceneWhateverIsOnTopWithItsTime)
{
    TempFolder folder;
    const std::string trace = folder.Path() + "/frames.txt";
    std::vector<std::string> expected;
    {
        TopScreenWatch watch(*screens, *app, "", trace);
        Draw();
        expected.push_back(CounterText() + " -");
        Open(kTestScreen);
        Frame();
        Draw();
        expected.push_back(CounterText() + " TestScreen");
        IntrusivePtr<TransitionScreen> transition = new TransitionScreen();
        transition->SetAction(std::make_unique<OpenTestScreen>());
        screens->AddScreen(transition, 0);
        for (int scene = 0; scene < 2; ++scene) {
            Frame(TransitionScreen::kSwapTime / 2);
            Draw();
            expected.push_back(CounterText() + " *TransitionScreen");
        }
    }
    std::ifstream file(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, expected);
}

TEST_F(TopScreenWatchTest, ShotFilesKeepOnlyTheLettersAndDigitsOfTheScreenName)
{
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"LoaderScreen", "shots/01-loaderscreen.png"},
        {"../../etc/Passwd", "shots/01-etcpasswd.png"},
        {"/abs olute\\x", "shots/01-absolutex.png"},
        {"", "shots/01-.png"},
    };
    TopScreenWatch watch(*screens, *app, kFolder);
    for (const Case& c : cases)
        EXPECT_EQ(watch.ShotPath(c.name), c.file) << c.name;
}

TEST_F(TopScreenWatchTest, LogsTheFrameFiguresOfEachTopScreenWhenAnotherComesOnTopAndWhenItGoes)
{
    {
        TopScreenWatch watch(*screens, *app, "");
        Open(kTestScreen);
        Frame();
        Draw();
        const int64_t gaps[] = {20, 30, 10};
        for (int64_t gap : gaps) {
            Frame(gap);
            Draw();
        }
        for (const std::string& message : log.Messages())
            EXPECT_NE(message.rfind("Frames of ", 0), 0u) << "the screen is still on top: " << message;

        screens->AddScreen(new MessageBoxScreen(kMessageBoxInfo, "A box"), 0);
        Draw();
        EXPECT_TRUE(log.Has(LogLevel::Hint, "Frames of TestScreen: 3, median 20.0 ms, worst 30.0 ms"))
            << testing::PrintToString(log.Messages());
        Frame(40);
        Draw();
        Frame(50);
        Draw();
        Frame(70);
        Draw();
    }
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Frames of PopupScreen: 2, median 60.0 ms, worst 70.0 ms"))
        << testing::PrintToString(log.Messages());
}

// The lines of a log file target, as it writes them.
class RecordingLogFile : public LogTarget {
public:
    void Write(int32_t level, int32_t indent, const std::string& name, const std::string& text,
               const std::string& message) override
    {
        lines.push_back(Format(level, indent, name, text, message).substr(kStampLength));
    }
    static constexpr size_t kStampLength = sizeof("MM/DD/YY HH:MM:SS: ") - 1;
    std::vector<std::string> lines;
};

// A battle's log of its own for a while, beside the run's log file.
struct BattleLogSpan {
    explicit BattleLogSpan(TopScreenWatch& watch) : battle(battleLog)
    {
        watch.SetRunLogFile(runFile);
        Log::Instance()->SetStream(battleLog);
    }
    void End() const { Log::Instance()->SetStream(startLog); }

    const IntrusivePtr<RecordingLogFile> runFile{new RecordingLogFile()};
    const IntrusivePtr<LogStream> startLog = Log::Instance()->GetStream();
    const IntrusivePtr<LogStream> battleLog{new LogStream()};
    LogCapture battle;
};

// A battle logs to a stream of its own for a while; its frame figures must
// reach the run's log file as well, once, and the log the run started with
// no further: its terminal shows the battle's lines already.
TEST_F(TopScreenWatchTest, FrameFiguresLoggedWhileAnotherLogIsSetAlsoGoToTheRunsLogFileAlone)
{
    TopScreenWatch watch(*screens, *app, "");
    BattleLogSpan span(watch);
    Open(kTestScreen);
    Frame();
    Draw();
    Frame(20);
    Draw();
    screens->AddScreen(new MessageBoxScreen(kMessageBoxInfo, "A box"), 0);
    Draw();
    span.End();
    const std::string figures = "Frames of TestScreen: 1, median 20.0 ms, worst 20.0 ms";
    EXPECT_EQ(span.battle.Count(LogLevel::Hint, figures), 1u) << testing::PrintToString(span.battle.Messages());
    EXPECT_EQ(log.Count(LogLevel::Hint, figures), 0u) << testing::PrintToString(log.Messages());
    EXPECT_EQ(span.runFile->lines, std::vector<std::string>{"Hint: " + figures + "\n"});

    // Outside a battle the run's own log has them, and its file through it.
    Frame(30);
    Draw();
    screens->AddScreen(new MessageBoxScreen(kMessageBoxInfo, "Another box"), 0);
    Draw();
    EXPECT_EQ(span.runFile->lines.size(), 1u);
}

TEST_F(TopScreenWatchTest, LeavesTheApplicationWithoutItsServiceWhenItGoes)
{
    {
        TopScreenWatch watch(*screens, *app, "");
        EXPECT_TRUE(bool(app->sceneDrawn));
    }
    EXPECT_FALSE(bool(app->sceneDrawn));
    Open(kTestScreen);
    Frame();
    Draw();
    EXPECT_EQ(FirstFrameLines("TestScreen"), 0u);
}


// The checked screen's lines for that visit.
size_t ScreenCheckLines(const LogCapture& log, const std::string& prefix)
{
    size_t count = 0;
    for (const LogCapture::Line& line : log.Lines())
        count += line.message.rfind(prefix, 0) == 0;
    return count;
}

TEST_F(TopScreenWatchTest, WithTheScreenCheckOnMeasuresEveryVisitOfEachScreenOnceItsPicturesAreStill)
{
    const char bad[] = "tests/screencheck/fixtures/baddialog.xml";
    const std::string overlap =
        "root/drop: its picture x 50..90 y -12..12 overlaps the picture of the button root/sort x 80..120 y -12..12";
    TopScreenWatch watch(*screens, *app, "");
    watch.SetScreenCheck(true);
    IntrusivePtr<Screen> screen = Open(bad);
    for (int visit = 1; visit <= 3; ++visit) {
        Frames(3);
        Draw();
        Frames(40);
        Draw();
        const std::string prefix = "Screen check of BadDialog, visit " + std::to_string(visit) + ": ";
        EXPECT_EQ(log.Count(LogLevel::Hint, prefix + overlap), 1u) << visit;
        // A clean box on top, then the screen comes back.
        IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "A box");
        screens->AddScreen(box, 0);
        Frames(40);
        Draw();
        screens->RemoveScreen(box);
    }
}

TEST_F(TopScreenWatchTest, ADialogIsMeasuredOnlyOnceAnUpdateHasReachedTheEndOfItsFadeIn)
{
    TopScreenWatch watch(*screens, *app, "");
    watch.SetScreenCheck(true);
    Open(kTestScreen);
    Frames(20);
    Draw();
    screens->AddScreen(new MessageBoxScreen(kMessageBoxInfo, "A box"), 0);
    while (FirstFrameLines("PopupScreen") == 0) {
        Frame();
        Draw();
    }
    // Its panel fades in over 150 ms: the last update before their end, the
    // scene after it.
    Frames(8);
    DrawLate(60);
    EXPECT_EQ(ScreenCheckLines(log, "Screen check of PopupScreen"), 0u) << "the scene shows the panel half faded";
    Frame();
    Draw();
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Screen check of PopupScreen, visit 1: clean"));
    EXPECT_EQ(ScreenCheckLines(log, "Screen check of PopupScreen"), 1u);
}

TEST_F(TopScreenWatchTest, ADialogAnsweredBeforeItsPicturesAreStillIsNotMeasuredOnItsWayOut)
{
    TopScreenWatch watch(*screens, *app, "");
    watch.SetScreenCheck(true);
    Open(kTestScreen);
    Frames(20);
    Draw();
    // Answered while it fades in, as the road answers it: the box fades out,
    // and the scene of the frame its picture expires in comes after that.
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "A box");
    screens->AddScreen(box, 0);
    Frame();
    Draw();
    box->Close(nullptr);
    for (int frame = 0; frame < 40 && IsOpen(box.Get()); ++frame) {
        Frame();
        DrawLate(10);
    }
    EXPECT_FALSE(IsOpen(box.Get()));
    EXPECT_EQ(ScreenCheckLines(log, "Screen check of PopupScreen"), 0u);

    // The next box, left alone, is measured once still.
    screens->AddScreen(new MessageBoxScreen(kMessageBoxInfo, "A box"), 0);
    Frames(3);
    Draw();
    Frames(20);
    Draw();
    Frame();
    Draw();
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Screen check of PopupScreen, visit 2: clean"));
}

// The road names the visit it waits for once the watch has it at rest and
// measured, never before; a visit it does not name is still measured.
TEST_F(TopScreenWatchTest, ARoadNamesAVisitOnlyOnceItHasComeToRestAndBeenMeasured)
{
    TopScreenWatch watch(*screens, *app, "");
    watch.SetScreenCheck(true);
    Open(kTestScreen);
    EXPECT_FALSE(watch.NameVisitAtRest("TestScreen")) << "not drawn yet";
    Frame();
    Draw();
    Frames(3);
    Draw();
    EXPECT_FALSE(watch.NameVisitAtRest("TestScreen")) << "its panel fades in";
    Frames(20);
    Draw();
    EXPECT_FALSE(watch.NameVisitAtRest("PopupScreen"));
    EXPECT_EQ(ScreenCheckLines(log, "Screen check of TestScreen, visit 1: "), 0u) << "still for less than a whole frame";
    Frame();
    Draw();
    // The fixture font leaves some letters of the screen's captions blank, so
    // the one measurement may log a line a finding.
    const size_t measured = ScreenCheckLines(log, "Screen check of TestScreen, visit 1: ");
    EXPECT_GE(measured, 1u);
    EXPECT_TRUE(watch.NameVisitAtRest("TestScreen"));
    EXPECT_TRUE(watch.NameVisitAtRest("TestScreen"));
    Frame();
    Draw();
    EXPECT_EQ(ScreenCheckLines(log, "Screen check of TestScreen, visit 1: "), measured) << "measured once";
    EXPECT_EQ(log.Count(LogLevel::Hint, "Visit named by the road: TestScreen, visit 1"), 1u) << "once a visit";

    // A box on top before the scene that shows it: the rest known is the
    // screen's before, which is not on top.
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "A box");
    screens->AddScreen(box, 0);
    EXPECT_FALSE(watch.NameVisitAtRest("TestScreen"));
    Frames(40);
    Draw();
    Frame();
    Draw();
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Screen check of PopupScreen, visit 1: clean")) << "measured, not named";
    EXPECT_EQ(ScreenCheckLines(log, "Visit named by the road: PopupScreen"), 0u);
    screens->RemoveScreen(box);
    Draw();
    EXPECT_FALSE(watch.NameVisitAtRest("TestScreen")) << "its second visit has not rested yet";
    Frames(3);
    Draw();
    Frame();
    Draw();
    EXPECT_TRUE(watch.NameVisitAtRest("TestScreen"));
    EXPECT_EQ(log.Count(LogLevel::Hint, "Visit named by the road: TestScreen, visit 2"), 1u);
}

TEST_F(TopScreenWatchTest, WithoutTheScreenCheckMeasuresNothing)
{
    TopScreenWatch watch(*screens, *app, "");
    Open("tests/screencheck/fixtures/baddialog.xml");
    Frames(40);
    Draw();
    EXPECT_EQ(FirstFrameLines("BadDialog"), 1u);
    EXPECT_EQ(ScreenCheckLines(log, "Screen check of "), 0u);
}

// Like the frame figures, the check's lines of a battle's screens reach the
// run's log file.
TEST_F(TopScreenWatchTest, ScreenCheckLinesLoggedWhileAnotherLogIsSetAlsoGoToTheRunsLogFileAlone)
{
    TopScreenWatch watch(*screens, *app, "");
    watch.SetScreenCheck(true);
    BattleLogSpan span(watch);
    Open(kTestScreen);
    Frames(20);
    Draw();
    Frame();
    Draw();
    span.End();
    const std::string clean = "Screen check of TestScreen, visit 1: ";
    EXPECT_GT(ScreenCheckLines(span.battle, clean), 0u) << testing::PrintToString(span.battle.Messages());
    EXPECT_EQ(ScreenCheckLines(log, clean), 0u) << testing::PrintToString(log.Messages());
    size_t inFile = 0;
    for (const std::string& line : span.runFile->lines)
        inFile += line.find(clean) != std::string::npos ? 1 : 0;
    EXPECT_EQ(inFile, ScreenCheckLines(span.battle, clean)) << testing::PrintToString(span.runFile->lines);
}

} // namespace
