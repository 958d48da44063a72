#include "client/screens/lobby/IntroScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/protocol/GameClient.h"
#include "gui/KeyCodes.h"
#include "gui/ScreenFixture.h"

namespace {

const std::string kIntroFixtures = "tests/client/fixtures/intro/";
// Virtual keys of the left button and the keys that skip a picture.
const int kLeftButton = 1;
const int kReturn = 13;
const int kEscape = 27;
const int kSpace = 32;

// An intro picture as it came on top.
struct Shown {
    int32_t index;
    int64_t at; // since the intro started
};

// The intro of the fixture list (three pictures) over a screen manager of
// the test's own, with a game client that holds its commands back, as the
// entry reply leaves it.
class Intro : public ScreenTest {
protected:
    Intro()
    {
        IntroListFile = kIntroFixtures + "three.xml";
        game.SetDispatchPaused(true);
    }
    ~Intro() override
    {
        IntroListFile = "/intro.xml";
        Core::Instance()->SetActive(true);
        graphics->Hold(held, false);
    }

    int64_t Now() const { return Core::Instance()->GetSystemTimer()->GetTime(); }

    // The intro screen on top; null while a transition or nothing is.
    IntroScreen* Top() const { return dynamic_cast<IntroScreen*>(screens->GetTopScreen().Get()); }

    // Runs frames of 50 ms until the commands are released (at most a
    // minute of the test's clock); the pictures as they came on top.
    std::vector<Shown> RunIntro()
    {
        std::vector<Shown> shown;
        const int64_t start = Now();
        while (game.IsDispatchPaused() && Now() - start < 60000) {
            Frame(50);
            IntroScreen* top = Top();
            if (top && (shown.empty() || shown.back().index != top->GetIndex()))
                shown.push_back({top->GetIndex(), Now() - start});
        }
        released = Now() - start;
        return shown;
    }

    void Hold(int virtualKey)
    {
        held = virtualKey;
        graphics->Hold(virtualKey, true);
    }

    GameClient game{input};
    int64_t released = -1;
    int held = 0;
};

std::vector<int32_t> Indexes(const std::vector<Shown>& shown)
{
    std::vector<int32_t> indexes;
    for (const Shown& s : shown)
        indexes.push_back(s.index);
    return indexes;
}

TEST_F(Intro, ThreeEntriesShowThreePicturesAndTheFourthCallReleasesTheCommands)
{
    ShowIntroScreen(0);
    EXPECT_EQ(screens->GetScreenCount(), 1);
    EXPECT_EQ(Top(), nullptr) << "the transition comes first";
    std::vector<Shown> shown = RunIntro();
    EXPECT_EQ(Indexes(shown), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FALSE(game.IsDispatchPaused());

    // A picture comes at the middle of its transition and is on top once the
    // transition has gone 500 ms later; it moves on at the first frame more
    // than 3500 ms after it came.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].at, 1000);
    EXPECT_EQ(shown[1].at - shown[0].at, 4050);
    EXPECT_EQ(shown[2].at - shown[1].at, 4050);
    EXPECT_EQ(released - shown[2].at, 3050);

    for (const char* line : {"Intro screen N 1 created", "Intro screen N 2 created", "Intro screen N 3 created"})
        EXPECT_EQ(log.Count(LogLevel::Hint, line), 1u) << line;
    EXPECT_FALSE(log.Has(LogLevel::Hint, "Intro screen N 4 created"));
    EXPECT_EQ(log.Count(LogLevel::Hint, "IntroScreen destroyed."), 2u) << "the last picture stays";
    ASSERT_NE(Top(), nullptr);
    EXPECT_EQ(Top()->GetIndex(), 2);
    EXPECT_EQ(Top()->GetName(), "IntroScreen");

    Frames(200);
    EXPECT_EQ(Top()->GetIndex(), 2) << "until the next screen replaces it";
    EXPECT_EQ(screens->GetScreenCount(), 1);
}

struct SkipCase {
    const char* name;
    int virtualKey;
    int64_t pressAt;
    int64_t releaseAt; // 0: held on
    int64_t movesOnAt; // the first 50 ms frame after the time that counts
};

void PrintTo(const SkipCase& c, std::ostream* out)
{
    *out << c.name;
}

class IntroSkip : public Intro, public testing::WithParamInterface<SkipCase> {};

TEST_P(IntroSkip, CountsOnlyAButtonOrKeyHeldAfterTheFirstSecond)
{
    const SkipCase& c = GetParam();
    screens->AddScreen(new IntroScreen(0), 0);
    const int64_t start = Now();
    int64_t movedOn = 0;
    while (movedOn == 0 && Now() - start < 5000) {
        const int64_t at = Now() - start;
        if (at == c.pressAt)
            Hold(c.virtualKey);
        if (at == c.releaseAt)
            graphics->Hold(c.virtualKey, false);
        Frame(50);
        if (Top() == nullptr || Top()->IsDone())
            movedOn = Now() - start;
    }
    EXPECT_EQ(movedOn, c.movesOnAt);
    EXPECT_EQ(screens->GetTopScreen()->GetName(), "*TransitionScreen");
}

INSTANTIATE_TEST_SUITE_P(
    Intro, IntroSkip,
    testing::Values(SkipCase{"ClickAt800", kLeftButton, 800, 850, 3550},
                    SkipCase{"ButtonHeldFrom800", kLeftButton, 800, 0, 1050},
                    SkipCase{"ReturnHeldFrom800", kReturn, 800, 0, 1050},
                    SkipCase{"EscapeHeldFrom800", kEscape, 800, 0, 1050},
                    SkipCase{"SpaceHeldFrom1500", kSpace, 1500, 0, 1550},
                    SkipCase{"OtherKeyHeld", 'A', 0, 0, 3550},
                    SkipCase{"RightButtonHeld", 2, 0, 0, 3550}),
    [](const testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

TEST_F(Intro, AKeyHeldThroughTheSequenceMovesEachPictureOnAfterASecond)
{
    Hold(kReturn);
    ShowIntroScreen(0);
    std::vector<Shown> shown = RunIntro();
    ASSERT_EQ(Indexes(shown), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(shown[1].at - shown[0].at, 1550);
    EXPECT_EQ(shown[2].at - shown[1].at, 1550);
    EXPECT_EQ(released - shown[2].at, 550);
}

TEST_F(Intro, AnInactiveWindowStillMovesOnAndReleasesTheCommands)
{
    Core::Instance()->SetActive(false);
    Hold(kSpace); // input does not reach an inactive window
    ShowIntroScreen(0);
    std::vector<Shown> shown = RunIntro();
    EXPECT_EQ(Indexes(shown), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FALSE(game.IsDispatchPaused());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].at - shown[0].at, 4050);
    EXPECT_EQ(released - shown[2].at, 3050);
}

TEST_F(Intro, WithoutAListTheCommandsAreReleasedAtOnce)
{
    IntroListFile = kIntroFixtures + "none.xml";
    ShowIntroScreen(0);
    EXPECT_FALSE(game.IsDispatchPaused());
    EXPECT_EQ(screens->GetScreenCount(), 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Intro screens not specified"));
}

TEST_F(Intro, APictureWhoseLayoutFailsStillMovesOn)
{
    IntroListFile = kIntroFixtures + "missinglayout.xml";
    ShowIntroScreen(0);
    RunIntro();
    EXPECT_FALSE(game.IsDispatchPaused());
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Intro screen N 1 created"));
    EXPECT_EQ(released, 500 + 3550);
}

} // namespace
