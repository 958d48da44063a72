/*
 * Drives screens, transitions and message boxes through a manager on the test's clock and checks
 * their life from opening to removal. A screen is opened, shown by its first frame, fed input
 * while it is on top, and closed; it leaves the list once its destroy picture has run out, and
 * only then does its callback run. Handlers are plain functions, so they report through globals of
 * this file, which outlive a test and have to be reset before use. Times in the tests are sums of
 * the milliseconds given to Frame, so changing one step shifts all the steps after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include "ScreenFixture.h"
#include "gui/GameMouse.h"
#include "gui/KeyCodes.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/TransitionScreen.h"

namespace {

// The sample layout most tests open. Its screen is named TestScreen, so two open copies share a
// name.
const char kTestScreen[] = "/gui/testscreen.xml";
// The test screen's button, in view coordinates.
const float kButtonX = 0.0f;
// Measured from the centre of the view: MoveMouse adds 400 and 300, which puts the button at (400,
// 240) in the window.
const float kButtonY = -60.0f;
// The milliseconds of the sample data's destroy pictures.
const int64_t kDestroyTime = 150;

// Screens whose close callback has run, in that order. The pointers hold no reference: compare
// them with a screen the test still keeps, but do not dereference them.
std::vector<Screen*>& Completed()
{
    static std::vector<Screen*> completed;
    return completed;
}

// Records the screen, and whether the manager still listed it then.
bool g_listedAtCompletion = false;
// FindScreen gives the older of two screens with one name, so the flag speaks for this screen only
// while no other open screen shares its name.
void RecordCompletion(IntrusivePtr<Screen> screen)
{
    Completed().push_back(screen.Get());
    g_listedAtCompletion = ScreenManager::Instance()->FindScreen(screen->GetName()) == screen;
}

class ScreenManagerTest : public ScreenTest {
protected:
    // The list is static and would carry the screens of an earlier test into this one.
    void SetUp() override { Completed().clear(); }
};

// Loading already gives the root its picture and texture, but showing it is left to the screen's
// first update, which the single Frame runs.
TEST_F(ScreenManagerTest, ScreenShowsItsCreatePictureAtItsFirstUpdate)
{
    IntrusivePtr<Screen> screen = Open(kTestScreen);
    const IntrusivePtr<SceneNode>& picture = screen->GetRoot()->GetNode();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetTextureName(), "/texture/gui/panel.png");
    EXPECT_EQ(screen->GetName(), "TestScreen");
    EXPECT_TRUE(IsDrawn(picture));
    IntrusivePtr<GUIComponent> button = screen->GetComponent("testbutton");
    EXPECT_FALSE(picture->IsVisible()) << "hidden before the first update";
    EXPECT_FALSE(button->GetNode()->IsVisible());

    Frame();
    EXPECT_TRUE(screen->IsShown());
    EXPECT_TRUE(picture->IsVisible());
    EXPECT_TRUE(button->GetNode()->IsVisible());
    EXPECT_EQ(button->GetNode()->GetTextureName(), "/texture/gui/button-normal.png");
    EXPECT_EQ(button->GetNode()->GetParent(), picture.Get()) << "children hang below the root's picture";
    EXPECT_EQ(screen->GetComponent("editbox")->GetCaretNode() != nullptr, true) << "edit boxes are set up";
}

// Both screens come from one layout, so their buttons lie at the same place and the pointer would
// hit either. Only the order of the screens decides which one reacts.
TEST_F(ScreenManagerTest, OnlyTheTopScreenTakesInput)
{
    IntrusivePtr<Screen> below = Open(kTestScreen);
    IntrusivePtr<Screen> top = Open(kTestScreen);
    EXPECT_EQ(screens->GetTopScreen(), top);
    EXPECT_EQ(screens->FindScreen("TestScreen"), below) << "the older of two of a name";
    // Twenty frames of 16 ms are 320 ms, enough to be past the fade-in before the pointer is
    // tried.
    Frames(20);

    MoveMouse(kButtonX, kButtonY);
    Frames(2);
    EXPECT_TRUE(top->GetComponent("testbutton")->IsHovered());
    EXPECT_FALSE(below->GetComponent("testbutton")->IsHovered());
    EXPECT_EQ(top->GetComponent("testbutton")->GetNode()->GetTextureName(), "/texture/gui/button-hover.png");

    // Inactive, the top screen takes none either.
    MoveMouse(300, 250);
    // The pointer has already left the button, but no frame has run since. A hover that stays on
    // therefore shows that the inactive application took no input.
    Core::Instance()->SetActive(false);
    Frames(2);
    EXPECT_TRUE(top->GetComponent("testbutton")->IsHovered());
    Core::Instance()->SetActive(true);

    // A null screen stands for the top one: this call removes the upper screen, the next the
    // lower, and a third finds the list empty, returns false and logs an error.
    EXPECT_TRUE(screens->RemoveScreen(nullptr));
    EXPECT_EQ(screens->GetTopScreen(), below);
    MoveMouse(kButtonX, kButtonY);
    Frames(2);
    EXPECT_TRUE(below->GetComponent("testbutton")->IsHovered());

    EXPECT_TRUE(screens->RemoveScreen(nullptr));
    EXPECT_FALSE(screens->RemoveScreen(nullptr));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Failed to remove screen - have no screen"));
}

int g_clicks = 0;
// Set on two buttons in the next test, so its counter is a running total of both: 1 after the
// mouse click, 2 after the key.
void CountClick(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    ++g_clicks;
}

// A press and release, or a key stroke, that come between two frames hold
// for the next frame alone. After a long frame the next one's input step
// can follow the last within 2 ms; it must still take them.
TEST_F(ScreenManagerTest, AQuickClickOrKeyInAStepSoonAfterTheLastIsTaken)
{
    g_clicks = 0;
    IntrusivePtr<Screen> screen = Open(kTestScreen);
    Frames(20);
    IntrusivePtr<GUIComponent> button = screen->GetComponent("testbutton");
    button->SetHandler(kEventClick, &CountClick);
    screen->GetComponent("quitbutton")->SetHandler(kEventClick, &CountClick);
    MoveMouse(kButtonX, kButtonY);
    Frames(2);
    ASSERT_TRUE(button->IsHovered());

    // Frames a millisecond apart: the first takes an input step, the next
    // two come within 2 ms of it; the input comes before the second. Later
    // frames see the key let go.
    const auto quickly = [this](const std::function<void(int)>& feed) {
        // Scripted input is tied to frame numbers, so the script is placed relative to the frames
        // counted so far; the second call starts from a higher count than the first.
        const int first = graphics->GetFrames();
        feed(first + 1);
        graphics->ScriptFrames(first + 4);
        // Each scripted frame moves the clock by 1 ms instead of the usual 16, which brings the
        // input steps closer than 2 ms. Returning false lets the loop go on until the script ends.
        graphics->SetState(GraphicsFunction::Frame, [this] {
            Frame(1);
            return false;
        });
        EXPECT_TRUE(graphics->Start());
        Frames(2);
    };
    quickly([this](int frame) {
        // Press and release carry the same frame number, so the button is already up again when
        // that frame runs.
        graphics->ScriptButton(frame, 1, true);
        graphics->ScriptButton(frame, 1, false);
    });
    EXPECT_EQ(g_clicks, 1) << "the quick click";
    quickly([this](int frame) {
        graphics->ScriptKey(frame, 27, true);
        graphics->ScriptKey(frame, 27, false);
    });
    EXPECT_EQ(g_clicks, 2) << "the quit button's hot key";
}

int g_mouseOuts = 0;
void CountMouseOut(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    ++g_mouseOuts;
}

// A box over a screen takes the pointer from it: the button the pointer
// rested on sees it go (its mouse-out, its highlight and its hint off the
// pointer), a hint it is given meanwhile stays off, and a press begun there
// ends in no click. Uncovered, the pointer still on it, the button has its
// mouse-in again.
TEST_F(ScreenManagerTest, AScreenCoveredByAnotherLetsGoOfThePointer)
{
    g_clicks = 0;
    g_mouseOuts = 0;
    IntrusivePtr<Screen> below = Open(kTestScreen);
    Frames(20);
    IntrusivePtr<GUIComponent> button = below->GetComponent("testbutton");
    button->SetHandler(kEventClick, &CountClick);
    button->SetHandler(kEventMouseOut, &CountMouseOut);
    const IntrusivePtr<GameMouse>& mouse = screens->GetGameMouse();
    const std::string hint = LanguageManager::Instance()->GetLocalText("gui.testscreen.hint");
    MoveMouse(kButtonX, kButtonY);
    Frames(2);
    ASSERT_TRUE(button->IsHovered());
    ASSERT_EQ(mouse->GetHintText(), hint);
    // Pressed while the button is still on top and let go only under the box, so that neither
    // screen sees a whole click on this button.
    graphics->Hold(1, true);
    Frames(2);

    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "initial");
    screens->AddScreen(box, 0);
    Frames(20);
    ASSERT_TRUE(box->IsShown());
    // Secures the test's own setup: with the box's button under the pointer, the held mouse button
    // could act on the box.
    EXPECT_FALSE(box->GetRoot()->FindComponent("yesbutton")->HitTest(int32_t(kButtonX), int32_t(kButtonY)))
        << "the box's button lies elsewhere";
    EXPECT_TRUE(below->IsCovered());
    EXPECT_FALSE(button->IsHovered());
    EXPECT_EQ(g_mouseOuts, 1);
    EXPECT_NE(button->GetNode()->GetTextureName(), "/texture/gui/button-hover.png");
    EXPECT_NE(mouse->GetHintText(), hint);
    // The new hint must be kept but not shown. It reaches the pointer only at the end, when the
    // button is uncovered.
    button->SetHint("changed under the box");
    Frames(2);
    EXPECT_NE(mouse->GetHintText(), "changed under the box");
    // The release has to come before the box is removed; otherwise the uncovered button would get
    // it.
    graphics->Hold(1, false);
    Frames(2);

    EXPECT_TRUE(screens->RemoveScreen(box));
    Frames(2);
    EXPECT_FALSE(below->IsCovered());
    EXPECT_TRUE(button->IsHovered());
    EXPECT_EQ(mouse->GetHintText(), "changed under the box");
    EXPECT_EQ(g_clicks, 0) << "the press went to the box";
}

// RemoveScreen on an empty list logs an error, while RemoveAll has to accept one quietly.
TEST_F(ScreenManagerTest, RemovingAllScreensTwiceLogsNoError)
{
    Open(kTestScreen);
    Open(kTestScreen);
    Frames(2);
    log.Clear();
    screens->RemoveAll();
    EXPECT_TRUE(screens->GetScreens().empty());
    screens->RemoveAll();
    EXPECT_EQ(log.CountFrom(LogLevel::Error), 0u) << testing::PrintToString(log.Messages());
}

TEST_F(ScreenManagerTest, ClosedScreenGoesAfterItsDestroyPicture)
{
    GameMouse& mouse = *screens->GetGameMouse();
    // Set before the layout opens, so there is a pointer other than the arrow to come back to once
    // the screen has gone.
    mouse.SetCursor(GameMouse::kHand, "");
    Frame();
    IntrusivePtr<Screen> screen = Open(kTestScreen);
    Frames(20);
    EXPECT_EQ(mouse.GetCursorKind(), GameMouse::kArrow) << "a layout shows the arrow";
    IntrusivePtr<GUIComponent> button = screen->GetComponent("testbutton");
    screen->Close(&RecordCompletion);
    EXPECT_FALSE(button->IsEnabled()) << "closing disables the tree";
    // 130 ms into the 150 ms of the destroy picture the screen is still listed and its callback
    // has not run. The next frame brings it to 160 ms, past the end.
    Frame(kDestroyTime - 20);
    EXPECT_TRUE(IsOpen(screen.Get()));
    EXPECT_TRUE(Completed().empty());

    Frame(30);
    EXPECT_FALSE(IsOpen(screen.Get()));
    ASSERT_EQ(Completed().size(), 1u);
    EXPECT_EQ(Completed()[0], screen.Get());
    // False is also the flag's starting value, so this says something only because the checks
    // above have shown that the callback ran.
    EXPECT_FALSE(g_listedAtCompletion);
    Frames(3);
    EXPECT_EQ(Completed().size(), 1u) << "the callback runs once";
    EXPECT_EQ(mouse.GetCursorKind(), GameMouse::kHand) << "the pointer shown before the screen";
}

TEST_F(ScreenManagerTest, AClosedScreenLeavesTheTextureCountWhereItWas)
{
    const char layout[] = "tests/gui/fixtures/layouts/pictures.xml";
    // Longer than two sweeps of the texture cache.
    const auto waitSweeps = [&] {
        // Sixty frames of 50 ms make 3 seconds on the test's clock.
        for (int i = 0; i < 60; ++i)
            Frame(50);
    };
    // Once open and closed before, so that what stays for good (the pointer
    // and the font a layout shows) is loaded already.
    Open(layout)->Close(nullptr);
    waitSweeps();
    // Counted after one full round of opening and closing; a count taken earlier would miss what
    // the first opening loads for good.
    const size_t before = graphics->GetTextureCount();
    IntrusivePtr<Screen> first = Open(layout);
    IntrusivePtr<Screen> second = Open(layout);
    Frames(3);
    const size_t open = graphics->GetTextureCount();
    EXPECT_EQ(open, before + 2) << "the two pictures, once for both screens";

    first->Close(nullptr);
    // The test's own pointer would keep the closed screen alive, and its pictures with it, so it
    // has to go before the wait.
    first = nullptr;
    waitSweeps();
    EXPECT_EQ(screens->GetScreenCount(), 1);
    EXPECT_EQ(graphics->GetTextureCount(), open) << "the other screen still shows them";

    second->Close(nullptr);
    second = nullptr;
    waitSweeps();
    EXPECT_EQ(screens->GetScreenCount(), 0);
    EXPECT_EQ(graphics->GetTextureCount(), before);
}

// A node file's template and the textures it uses have separate lifetimes: the template goes when
// nobody has asked for it for a while, even with the screen open, but a texture stays as long as
// something shows it.
TEST_F(ScreenManagerTest, AClosedScreensNodeFilesLeaveOnceIdleAndTakeTheirTexturesAlong)
{
    const char layout[] = "tests/gui/fixtures/layouts/nodefile.xml";
    // Past the factory's idle sweeps and two more of the texture cache.
    const auto waitIdle = [&] {
        // Twenty frames of 50 ms are one second, so the wait lasts kIdleSweeps + 3 seconds and
        // follows the constant if that changes.
        for (int i = 0; i < (NodeFactory::kIdleSweeps + 3) * 20; ++i)
            Frame(50);
    };
    Open(layout)->Close(nullptr);
    waitIdle();
    const size_t textures = graphics->GetTextureCount();
    const size_t templates = factory.GetTemplateCount();

    IntrusivePtr<Screen> screen = Open(layout);
    Frames(3);
    EXPECT_EQ(factory.GetTemplateCount(), templates + 1);
    EXPECT_EQ(graphics->GetTextureCount(), textures + 2) << "the layout's picture and the node file's";
    // The screen is left open and untouched here, so the template falls idle while the nodes built
    // from it live on.
    waitIdle();
    EXPECT_EQ(factory.GetTemplateCount(), templates) << "not asked for again";
    EXPECT_EQ(graphics->GetTextureCount(), textures + 2) << "the open screen still shows both";

    screen->Close(nullptr);
    screen = nullptr;
    waitIdle();
    EXPECT_EQ(screens->GetScreenCount(), 0);
    EXPECT_EQ(graphics->GetTextureCount(), textures);
}

namespace {
// What a frame draws, by picture size and colour: the same after the sweeps
// as before, with every texture loaded whole.
std::vector<std::tuple<int, int, uint32_t>> ScreenDrawnPictures(NullGraphicsScope& graphics,
                                                          const std::vector<GraphicsQuad>& quads)
{
    // Texture handles are left out of the record, because a texture that was dropped and loaded
    // again may have another one. A quad without a texture goes in as 0 by 0, and the colour is
    // that of its first corner.
    std::vector<std::tuple<int, int, uint32_t>> pictures;
    for (const GraphicsQuad& quad : quads) {
        const int width = quad.texture != 0 ? graphics->GetTextureWidth(quad.texture, true) : 0;
        const int height = quad.texture != 0 ? graphics->GetTextureHeight(quad.texture, true) : 0;
        EXPECT_TRUE(quad.texture == 0 || width > 0) << "a texture still loaded";
        pictures.emplace_back(width, height, quad.v[0].colour);
    }
    // Sorting takes the drawing order out of the comparison. Equal entries stay, so a picture
    // drawn twice must be drawn twice again.
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}
} // namespace

TEST_F(ScreenManagerTest, AScreenSeenAgainAfterTheSweepsDrawsAsAtFirst)
{
    const char layout[] = "tests/gui/fixtures/layouts/nodefile.xml";
    const auto waitIdle = [&] {
        for (int i = 0; i < (NodeFactory::kIdleSweeps + 3) * 20; ++i)
            Frame(50);
    };
    IntrusivePtr<Screen> screen = Open(layout);
    Frames(3);
    const auto first = ScreenDrawnPictures(graphics, Draw());
    // Two empty lists would be equal, and the comparisons below would then prove nothing.
    ASSERT_FALSE(first.empty());

    // Hidden under another screen while the node file and its texture could
    // go, then on top again.
    screen->GetRoot()->SetVisible(false);
    // The screen stays open with its root hidden, so this round tests pictures that are kept,
    // while the next tests pictures built anew.
    waitIdle();
    screen->GetRoot()->SetVisible(true);
    Frames(3);
    EXPECT_EQ(ScreenDrawnPictures(graphics, Draw()), first) << "shown again";

    // Closed, the template and textures gone, then opened afresh: copies of
    // the template read again.
    screen->Close(nullptr);
    // Without this the old screen would keep its textures, and the second opening would not have
    // to load them again.
    screen = nullptr;
    waitIdle();
    screen = Open(layout);
    Frames(3);
    EXPECT_EQ(ScreenDrawnPictures(graphics, Draw()), first) << "opened again";
}

// The load succeeds, as Open expects. The screen has no destroy picture to wait for, so its first
// update takes it off the list.
TEST_F(ScreenManagerTest, LayoutWithoutRootPictureClosesAtOnce)
{
    IntrusivePtr<Screen> screen = Open("tests/gui/fixtures/layouts/nopicture.xml");
    Frame();
    EXPECT_FALSE(IsOpen(screen.Get()));
}

// Unlike the layout without a picture, a screen that never loaded is not removed by its updates;
// it stays until someone removes it.
TEST_F(ScreenManagerTest, ScreenThatFailedToLoadStaysHiddenAndListed)
{
    IntrusivePtr<Screen> screen = new Screen();
    EXPECT_FALSE(screen->Load("/gui/nosuchscreen.xml"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "/gui/nosuchscreen.xml: root tag <screen> not found"));
    screens->AddScreen(screen, 0);
    Frames(3);
    EXPECT_TRUE(IsOpen(screen.Get()));
    EXPECT_FALSE(screen->IsShown());
}

// A screen its builder already opened is not listed or run twice.
TEST_F(ScreenManagerTest, AddingAnOpenScreenAgainKeepsItsOnePlace)
{
    IntrusivePtr<Screen> below = Open(kTestScreen);
    IntrusivePtr<Screen> top = Open(kTestScreen);
    // The second call changes neither the count nor the order, so it does not lift the lower
    // screen to the top.
    screens->AddScreen(below, 0);
    EXPECT_EQ(screens->GetScreenCount(), 2u);
    EXPECT_EQ(screens->GetTopScreen().Get(), top.Get());
    // One removal has to be enough: a second entry in the list would still be found by IsOpen.
    EXPECT_TRUE(screens->RemoveScreen(below));
    EXPECT_FALSE(IsOpen(below.Get()));
    EXPECT_EQ(log.CountFrom(LogLevel::Error), 0u);
}

// The application reaches the screens through function members that are set while a manager
// exists. The test calls them as the application would, without going through the manager.
TEST_F(ScreenManagerTest, HooksOfTheApplicationCountAndCloseScreens)
{
    IntrusivePtr<Screen> first = Open(kTestScreen);
    IntrusivePtr<Screen> second = Open(kTestScreen);
    int32_t open = 0;
    int32_t alive = 0;
    ASSERT_NE(app->countScreens, nullptr);
    app->countScreens(open, alive);
    EXPECT_EQ(open, 2);
    // The second number counts living screens, listed or not, so only a lower bound is checked.
    EXPECT_GE(alive, 2);
    IntrusivePtr<SceneNode> line = new SceneNode();
    ASSERT_NE(app->buildDebugText, nullptr);
    EXPECT_TRUE(app->buildDebugText(line, "FPS: 60"));
    EXPECT_NE(line->GetChildren(), nullptr) << "the text is built into the node";
    app->removeAllScreens();
    EXPECT_EQ(screens->GetScreenCount(), 0);
    // Removing every screen leaves the manager itself in place.
    EXPECT_EQ(ScreenManager::Instance(), screens.get());
}

// Transitions

int g_actionRuns = 0;
// Stands for whatever a transition leads to: it opens the next screen from within the swap and
// counts its runs.
class OpenTestScreen : public TransitionAction {
public:
    void Run() override
    {
        ++g_actionRuns;
        IntrusivePtr<Screen> next = new Screen();
        next->Load(kTestScreen);
        // After Load, because loading takes the name from the layout. The new name tells this
        // screen from the outgoing one, which uses the same file.
        next->SetName("NextScreen");
        ScreenManager::Instance()->AddScreen(next, 0);
    }
};

class TransitionTest : public ScreenManagerTest {
protected:
    // Replaces the base's SetUp, so the list of completed screens is not cleared here; no
    // transition test reads it.
    void SetUp() override { g_actionRuns = 0; }

    IntrusivePtr<TransitionScreen> StartTransition()
    {
        // The action is given before the transition is added, and the transition owns it from then
        // on.
        IntrusivePtr<TransitionScreen> transition = new TransitionScreen();
        transition->SetAction(std::make_unique<OpenTestScreen>());
        screens->AddScreen(transition, 0);
        return transition;
    }
};

// The swap comes 500 ms after the start and the end at 1000 ms. The frames add up to 0, 480, 510,
// 990 and 1010 ms, so each border is checked just before and just after.
TEST_F(TransitionTest, RunsItsActionOnceAndRemovesItselfAndTheScreenBelow)
{
    IntrusivePtr<Screen> outgoing = Open(kTestScreen);
    Frame();
    IntrusivePtr<TransitionScreen> transition = StartTransition();
    // Runs an update without moving the clock: the first update alone must not start the action.
    Frame(0);
    EXPECT_EQ(g_actionRuns, 0);
    Frame(480);
    EXPECT_EQ(g_actionRuns, 0);
    EXPECT_TRUE(IsOpen(outgoing.Get()));

    Frame(30);
    EXPECT_EQ(g_actionRuns, 1);
    EXPECT_TRUE(transition->IsSwapped());
    EXPECT_FALSE(IsOpen(outgoing.Get())) << "the screen below goes without its destroy picture";
    // The action has just added the next screen, yet the transition keeps the top place, so the
    // black picture still covers it.
    EXPECT_EQ(screens->GetTopScreen(), transition) << "on top while the picture lightens";
    ASSERT_NE(screens->FindScreen("NextScreen"), nullptr);

    Frame(480);
    EXPECT_TRUE(IsOpen(transition.Get()));
    Frame(20);
    EXPECT_FALSE(IsOpen(transition.Get()));
    EXPECT_EQ(screens->GetTopScreen(), screens->FindScreen("NextScreen"));
    EXPECT_EQ(screens->GetScreenCount(), 1);
    Frames(5);
    EXPECT_EQ(g_actionRuns, 1);
}

TEST_F(TransitionTest, WithNoScreenBelowItRunsItsActionWithoutAnError)
{
    // The screen it was to replace closed itself during the fade.
    IntrusivePtr<TransitionScreen> transition = StartTransition();
    // 510 ms is past the swap, and the 500 ms further down lead past the end at 1000 ms.
    Frame(510);
    EXPECT_EQ(g_actionRuns, 1);
    EXPECT_EQ(log.CountFrom(LogLevel::Error), 0u) << testing::PrintToString(log.Messages());
    ASSERT_NE(screens->FindScreen("NextScreen"), nullptr);
    Frame(500);
    EXPECT_EQ(screens->GetTopScreen(), screens->FindScreen("NextScreen"));
    EXPECT_EQ(screens->GetScreenCount(), 1);
}

TEST_F(TransitionTest, ListedOnceAsATaskAfterTheSwap)
{
    IntrusivePtr<TaskManager> tasks = Core::Instance()->GetTaskManager();
    // Taken before anything is opened. The outgoing screen is gone again by the second count, so
    // it does not appear in the difference.
    const int32_t before = tasks->GetTaskCount();
    Open(kTestScreen);
    StartTransition();
    Frame(510);
    ASSERT_EQ(g_actionRuns, 1);
    Frame();
    EXPECT_EQ(tasks->GetTaskCount(), before + 2) << "the transition and the next screen, each once";
}

TEST_F(TransitionTest, BlackQuadDarkensToTheSwapAndLightensToTheEnd)
{
    // Keys at time 0 count as reached before any update: start later.
    Frame(100);
    IntrusivePtr<TransitionScreen> transition = StartTransition();
    const IntrusivePtr<SceneNode>& quad = transition->GetQuad();
    EXPECT_EQ(quad->GetTextureName(), "/texture/effect/black.png");
    EXPECT_EQ(quad->GetLayer(), 99);
    const int64_t start = Core::Instance()->GetSystemTimer()->GetTime();
    struct Case {
        int64_t at;
        uint32_t alpha;
    };
    for (const Case& c : {Case{0, 0}, Case{250, 127}, Case{500, 255}, Case{750, 127}, Case{1000, 0}}) {
        // Advances by the target time less the present one, whatever has passed before. With a
        // start at 100 and the timer at 350, the case at 500 moves the clock by 250.
        clock.Advance(start + c.at - Core::Instance()->GetSystemTimer()->GetTime());
        // Timer and quad are updated by hand instead of through Frame, so the manager does not run
        // and neither the action nor the removal gets in the way of the measuring.
        Core::Instance()->GetSystemTimer()->Update();
        quad->Update();
        // The alpha rises from 0 to 255 in 500 ms and falls again in the next 500. Halfway it is
        // 127.5, so a small tolerance allows for rounding.
        EXPECT_NEAR(double(quad->GetAlpha()), double(c.alpha), 2.0) << c.at;
    }
}

// The swap removes the screen that is topmost beside the transition at that moment, not the one
// that was there when the fade began. At 550 ms that is the box, and the outgoing screen stays.
TEST_F(TransitionTest, MessageBoxOpenedDuringTheFadeIsTheScreenItRemoves)
{
    IntrusivePtr<Screen> outgoing = Open(kTestScreen);
    IntrusivePtr<TransitionScreen> transition = StartTransition();
    Frame(100);
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "");
    screens->AddScreen(box, 0);
    Frame(450);
    EXPECT_EQ(g_actionRuns, 1);
    EXPECT_FALSE(IsOpen(box.Get()));
    EXPECT_TRUE(IsOpen(outgoing.Get()));
}

// Message boxes

ScreenCallback g_answered = nullptr;
std::string g_result;
void Yes(IntrusivePtr<Screen> screen)
{
    g_answered = &Yes;
    // The cast holds because these handlers are set on message boxes only. The result is copied,
    // since tests read it after the box has closed.
    g_result = static_cast<MessageBoxScreen*>(screen.Get())->GetResult();
}
void No(IntrusivePtr<Screen> screen)
{
    g_answered = &No;
    g_result = static_cast<MessageBoxScreen*>(screen.Get())->GetResult();
}

class MessageBoxTest : public ScreenManagerTest {
protected:
    // "unset" differs from an empty answer and from the box's "initial", so a result that was
    // never written can be told from either. Tests that open several boxes call this again
    // themselves.
    void SetUp() override
    {
        g_answered = nullptr;
        g_result = "unset";
    }

    IntrusivePtr<MessageBoxScreen> OpenBox(int32_t type, const std::string& text)
    {
        // The second argument is the result a box starts with. An answer has to overwrite it, so
        // "initial" in g_result would mean the box never set its own.
        IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(type, "initial");
        box->SetText(text, 1, 0);
        box->SetYesCallback(&Yes);
        box->SetNoCallback(&No);
        screens->AddScreen(box, 0);
        Frames(20);
        return box;
    }

    // Runs frames until the box's destroy picture has gone.
    void Finish() { Frames(int(kDestroyTime / 16) + 2); }
};

TEST_F(MessageBoxTest, ConfirmationCallsTheHandlerOfTheButton)
{
    struct Case {
        const char* button;
        ScreenCallback expected;
    };
    for (const Case& c : {Case{"yesbutton", &Yes}, Case{"nobutton", &No}}) {
        // The framework calls SetUp once for each test and not for each case, so the last case's
        // answer is wiped here.
        SetUp();
        IntrusivePtr<MessageBoxScreen> box = OpenBox(kMessageBoxConfirm, "Really?");
        EXPECT_EQ(box->GetName(), "PopupScreen");
        EXPECT_EQ(box->GetComponent("messagetext")->GetCaption(), "Really?");
        EXPECT_FALSE(Core::Instance()->GetGameTimer()->IsRunning()) << "the game clock stops";
        Click(box->GetComponent(c.button));
        EXPECT_EQ(g_answered, nullptr) << "not before the destroy picture has gone";
        // 150 / 16 gives 9 frames, and with 2 more Finish covers 176 ms, past the 150 ms of the
        // destroy picture.
        Finish();
        EXPECT_EQ(g_answered, c.expected) << c.button;
        EXPECT_EQ(g_result, "") << c.button;
        EXPECT_FALSE(IsOpen(box.Get()));
        // The game clock starts again when the box object is destroyed, not when it closes, so the
        // test's own pointer has to go first.
        box.Reset();
        Frame();
        EXPECT_TRUE(Core::Instance()->GetGameTimer()->IsRunning()) << "running again once the box is gone";
    }
}

TEST_F(MessageBoxTest, InputBoxAnswersWithTheEditBoxText)
{
    IntrusivePtr<MessageBoxScreen> box = OpenBox(kMessageBoxInput, "Name?");
    IntrusivePtr<GUIComponent> edit = box->GetComponent("editbox");
    EXPECT_TRUE(edit->IsFocused()) << "the first edit box has the focus";
    edit->SetCaption("Squad");
    Click(box->GetComponent("yesbutton"));
    Finish();
    EXPECT_EQ(g_answered, &Yes);
    EXPECT_EQ(g_result, "Squad");

    // Second round with the same kind of box: the caption is set but the edit box is hidden, and
    // neither "Hidden" nor "initial" may come back.
    SetUp();
    box = OpenBox(kMessageBoxInput, "Name?");
    box->GetComponent("editbox")->SetCaption("Hidden");
    box->GetComponent("editbox")->SetVisible(false);
    Click(box->GetComponent("yesbutton"));
    Finish();
    EXPECT_EQ(g_result, "") << "a hidden edit box gives nothing";
}

// Every box is given handlers for both buttons, and one that lacks a button logs exactly one
// warning for it. Only the info box has no second button, so it expects 1 and the other two 0.
TEST_F(MessageBoxTest, BoxesWarnOfTheButtonTheyLackAndOnlyTheInputBoxIsAskedForItsEditBox)
{
    struct Case {
        int32_t type;
        const char* layout;
        bool noButton;
    };
    const Case cases[] = {
        {kMessageBoxConfirm, "/gui/confirmscreen.xml", true},
        {kMessageBoxInfo, "/gui/infoscreen.xml", false},
        {kMessageBoxInput, "/gui/inputscreen.xml", true},
    };
    for (const Case& c : cases) {
        SetUp();
        // The warnings are logged while the box is being built, so the log is cleared before that
        // and not after.
        log.Clear();
        IntrusivePtr<MessageBoxScreen> box = OpenBox(c.type, "Done.");
        EXPECT_EQ(box->GetRoot()->FindComponent("nobutton") != nullptr, c.noButton) << c.layout;
        const std::string noButton = std::string(c.layout) + ": cannot set handler to component <nobutton>";
        EXPECT_EQ(log.Count(LogLevel::Warning, noButton), c.noButton ? 0u : 1u) << c.layout;
        Click(box->GetRoot()->FindComponent("yesbutton"));
        Finish();
        // A box without an edit box is not asked for one.
        EXPECT_EQ(log.CountFrom(LogLevel::Warning), size_t(!c.noButton)) << testing::PrintToString(log.Messages());
        EXPECT_EQ(g_answered, &Yes) << c.layout;
        EXPECT_EQ(g_result, "") << c.layout;
    }
}

TEST_F(MessageBoxTest, EscapeClosesABoxOfOneButtonAsThatButtonAndAnswersNoToAQuestion)
{
    struct Case {
        int32_t type;
        bool noButtonHidden;
        ScreenCallback expected;
    };
    const Case cases[] = {
        {kMessageBoxInfo, false, &Yes},
        {kMessageBoxConfirm, false, &No},
        {kMessageBoxConfirm, true, &Yes},
    };
    for (const Case& c : cases) {
        SetUp();
        IntrusivePtr<MessageBoxScreen> box = OpenBox(c.type, "Noted.");
        if (c.noButtonHidden)
            box->SetNoCaption("");
        // The position is away from the buttons, so only the key can answer. This step presses it
        // and the one with key 0 lets it go, which is what gives the answer.
        box->DispatchInput(-300, -250, KEY_ESCAPE, 0, 0, 0, false, false);
        Frame();
        EXPECT_TRUE(IsOpen(box.Get())) << "a key answers once let go";
        box->DispatchInput(-300, -250, 0, 0, 0, 0, false, false);
        Finish();
        EXPECT_EQ(g_answered, c.expected) << c.type << " " << c.noButtonHidden;
        EXPECT_FALSE(IsOpen(box.Get())) << c.type << " " << c.noButtonHidden;
    }
}

// An empty caption hides the button instead of leaving it blank, and the remaining one moves to
// the middle. Its height is noted first, to show that only x changes.
TEST_F(MessageBoxTest, EmptyNoCaptionLeavesOneCentredButton)
{
    IntrusivePtr<MessageBoxScreen> box = OpenBox(kMessageBoxConfirm, "Sure?");
    IntrusivePtr<GUIComponent> yes = box->GetComponent("yesbutton");
    const float y = yes->GetPosition().y;
    box->SetYesCaption("Fine");
    box->SetNoCaption("");
    EXPECT_FALSE(box->GetComponent("nobutton")->IsVisible());
    EXPECT_EQ(yes->GetPosition().x, 0.0f);
    EXPECT_EQ(yes->GetPosition().y, y);
    EXPECT_EQ(yes->GetCaption(), "Fine");
}

// Type 0 has no layout, so nothing is loaded and the box is listed without being shown. It still
// stops the game clock like other boxes, until the object is gone.
TEST_F(MessageBoxTest, BoxOfNoKindNeverShows)
{
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(0, "text");
    EXPECT_FALSE(box->IsLoaded());
    EXPECT_EQ(box->GetResult(), "text");
    screens->AddScreen(box, 0);
    Frames(3);
    EXPECT_FALSE(box->IsShown());
    EXPECT_FALSE(Core::Instance()->GetGameTimer()->IsRunning());
    // Both references have to go, the manager's here and the test's on the next line, before the
    // clock can run again.
    screens->RemoveScreen(box);
    box.Reset();
    Frame();
    EXPECT_TRUE(Core::Instance()->GetGameTimer()->IsRunning());
}

// Neither box is added to the manager: creating one is enough to stop the clock, and it runs again
// only when the last living box is destroyed.
TEST_F(MessageBoxTest, GameClockStaysStoppedUntilTheLastBoxGoes)
{
    const IntrusivePtr<Timer> game = Core::Instance()->GetGameTimer();
    IntrusivePtr<MessageBoxScreen> first = new MessageBoxScreen(kMessageBoxInfo, "");
    IntrusivePtr<MessageBoxScreen> second = new MessageBoxScreen(kMessageBoxInfo, "");
    first.Reset();
    EXPECT_FALSE(game->IsRunning()) << "a box is still open";
    second.Reset();
    EXPECT_TRUE(game->IsRunning());
}

TEST_F(MessageBoxTest, ALongTextBreaksIntoLinesWithinTheBox)
{
    const std::string text = "This name cannot be taken: it is too short, already in the squad or holds a letter "
                             "that names may not hold.";
    // Each kind has its own layout, so the label's width and wrapping are checked in all three.
    for (int32_t type : {kMessageBoxConfirm, kMessageBoxInfo, kMessageBoxInput}) {
        IntrusivePtr<MessageBoxScreen> box = OpenBox(type, text);
        IntrusivePtr<GUIComponent> label = box->GetComponent("messagetext");
        ASSERT_NE(label, nullptr) << type;
        EXPECT_EQ(label->GetCaption(), text) << "the caption keeps the text as given";
        EXPECT_TRUE(label->IsWrapped()) << type;
        Vector2 low;
        Vector2 high;
        // Measures the text as laid out, between its lowest and highest corner. The label must
        // hold that width and the box must hold the label, so the text stays inside the box.
        label->GetCaptionNode()->GetBounds(low, high);
        EXPECT_LE(high.x - low.x, float(label->GetWidth())) << type;
        EXPECT_LE(float(label->GetWidth()), float(box->GetRoot()->GetWidth())) << type;
        EXPECT_GE(high.y - low.y, 3 * 16.0f) << type << ": three lines at least";
        screens->RemoveScreen(box.Get());
    }
}

} // namespace
