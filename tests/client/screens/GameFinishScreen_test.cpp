/*
 * Plays the screen shown after a battle from its opening to its buttons and checks each stage on a
 * clock moved by hand. Opening it pauses the client's dispatch and starts the outcome's sound.
 * Statistic rows then type in and count up one after another, an experience bar follows if any was
 * won, and at last the buttons come, one of which closes the screen and resumes dispatch. The
 * tests at the end call the free functions behind these stages directly, to reach limits that are
 * awkward to reach through the screen.
 */
#include "client/screens/battle/GameFinishScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/items/ExperienceCurve.h"
#include "client/items/PlayerProfile.h"
#include "client/protocol/GameClient.h"
#include "client/screens/EffectHelper.h"
#include "client/units/PerkFixtures.h"
#include "core/TaskManager.h"
#include "gui/ScreenFixture.h"
#include "platform/NullAudioDevice.h"
#include "sound/SoundRepository.h"

namespace {

const std::string kPerkLanguage = std::string(kPerkFixtures) + "/language/echo.xml";

// Experience comes before damage in the argument list, so Result(1, 0, 0, 100, 151) is a win with
// 100 experience and 151 damage. Damage and time stay 0 unless given.
GameResult Result(int32_t outcome, int16_t killed, int16_t lost, int32_t experience, int32_t damageGiven = 0,
                  int64_t elapsed = 0)
{
    GameResult result;
    result.outcome = outcome;
    result.unitsKilled = killed;
    result.unitsLost = lost;
    result.experience = experience;
    result.damageGiven = damageGiven;
    result.elapsedTime = elapsed;
    return result;
}

// The finish screen on the test's screen manager, a game client without a
// connection, a sound output that records what starts and the echo texts.
class GameFinish : public ScreenTest {
protected:
    // Totals in the tests build on this 1000: a gain of 100 has to leave the bar at 1100.
    GameFinish() { profile->experience = 1000; }

    IntrusivePtr<GameFinishScreen> Open(const GameResult& result,
                                        const std::string& layout = GameFinishScreen::kLayout)
    {
        // The profile goes in as it stands at this point, so a test that needs another level or
        // experience sets it before calling Open.
        IntrusivePtr<GameFinishScreen> screen = new GameFinishScreen(result, profile.Get(), client, sounds, layout);
        screens->AddScreen(screen, 0);
        // This first frame already brings up the first row, so tests can look at it as soon as
        // Open returns.
        Frame();
        return screen;
    }

    // Reads the clock that row times such as shownAt and countStart are compared with. The sound
    // device runs on the timer of tasks instead.
    int64_t Now() const { return Core::Instance()->GetSystemTimer()->GetTime(); }

    // Frames until the buttons have come (at most a minute of them).
    void RunToEnd(GameFinishScreen& screen)
    {
        // The limit of 4000 frames of 16 ms, 64 seconds, keeps a screen that never finishes from
        // hanging the run; the caller's own checks then fail.
        for (int i = 0; i < 4000 && !screen.IsFinished(); ++i)
            Frame(16);
    }

    std::string Caption(GameFinishScreen& screen, const std::string& row)
    {
        // A row is a component of the layout, and its number stands in a child named "value".
        return screen.GetComponent(row)->FindComponent("value")->GetCaption();
    }

    int32_t Plays(const std::string& path) const
    {
        // Callers pass the path as the game names it, such as "/sound/counter.ogg"; the output
        // records it with "data" in front.
        int32_t plays = 0;
        for (const NullAudioDevice::Stream& stream : output->Starts())
            plays += stream.path == "data" + path;
        return plays;
    }

    // Each of these is built from members above it, so their order cannot be changed freely.
    // Destruction runs the other way round, and the sounds go before their device.
    IntrusivePtr<TaskManager> tasks{new TaskManager()};
    std::shared_ptr<NullAudioDevice> output = std::make_shared<NullAudioDevice>();
    IntrusivePtr<AudioSoundDevice> device{new AudioSoundDevice(tasks->GetSystemTimer(), output)};
    SoundRepository sounds{tasks, device};
    EffectHelper helper{sounds, Core::Instance()->GetSystemTimer()};
    FixtureLanguage language{kPerkLanguage};
    GameClient client{input};
    IntrusivePtr<PlayerProfile> profile{new PlayerProfile(0, "Own", 1)};
};

TEST_F(GameFinish, TheOutcomeGivesTheTitleAndItsSound)
{
    struct Case {
        int32_t outcome;
        const char* title;
        const char* sound;
    };
    const Case cases[] = {{1, "win", "/sound/game_win.ogg"},
                          {2, "lose", "/sound/game_lose.ogg"},
                          {3, "abort", nullptr},
                          {0, "abort", nullptr}};
    for (const Case& c : cases) {
        // The sound starts while the screen opens, so the record is emptied before Open and holds
        // this case alone.
        output->ClearStarts();
        IntrusivePtr<GameFinishScreen> screen = Open(Result(c.outcome, 0, 0, 0));
        EXPECT_EQ(screen->GetComponent("title")->GetCaption(), c.title) << c.outcome;
        // The sum over both sounds also catches the wrong one being started along with the right
        // one. Outcomes other than 1 and 2 must start neither.
        EXPECT_EQ(Plays("/sound/game_win.ogg") + Plays("/sound/game_lose.ogg"), c.sound ? 1 : 0) << c.outcome;
        if (c.sound) {
            EXPECT_EQ(Plays(c.sound), 1) << c.outcome;
        }
        screens->RemoveScreen(screen);
    }
}

TEST_F(GameFinish, ThreeCountsInFourHundredMillisecondsAndFiveInEightHundred)
{
    IntrusivePtr<GameFinishScreen> screen = Open(Result(1, 3, 5, 0));
    ASSERT_TRUE(screen->GetCurrentRow());
    EXPECT_EQ(screen->GetCurrentRow()->row, screen->GetComponent("unitskilled"));
    EXPECT_TRUE(screen->GetComponent("unitskilled")->GetVisibleFlag());
    EXPECT_FALSE(screen->GetComponent("unitslost")->GetVisibleFlag()) << "rows wait their turn";

    struct Row {
        const char* name;
        int32_t target;
        int64_t duration;
    };
    for (const Row& row : {Row{"unitskilled", 3, 400}, Row{"unitslost", 5, 800}}) {
        SCOPED_TRACE(row.name);
        // A row that has finished leaves no current row until the next frame, so one more frame
        // brings up its successor.
        if (!screen->GetCurrentRow())
            Frame(1);
        IntrusivePtr<StatCounter> counter = screen->GetCurrentRow();
        ASSERT_TRUE(counter);
        ASSERT_EQ(counter->row, screen->GetComponent(row.name));
        EXPECT_FALSE(counter->value->GetVisibleFlag()) << "typing in";
        Frame(16);
        // Lands exactly 1000 ms after the row appeared. The count must not have begun there, and
        // starts with the next millisecond.
        Frame(counter->shownAt + 1000 - Now());
        EXPECT_EQ(counter->countStart, 0) << "the row types in a full second";
        Frame(1);
        ASSERT_EQ(counter->countStart, Now());
        EXPECT_TRUE(counter->value->GetVisibleFlag());
        // One millisecond before the end the number is still one short: 3 * 399 / 400 is 2.99 and
        // is cut to 2, and 5 * 799 / 800 is cut to 4.
        Frame(row.duration - 1);
        EXPECT_EQ(Caption(*screen, row.name), std::to_string(row.target - 1));
        EXPECT_EQ(screen->GetCurrentRow(), counter);
        Frame(1);
        EXPECT_EQ(Caption(*screen, row.name), std::to_string(row.target));
        EXPECT_FALSE(screen->GetCurrentRow()) << "finished";
    }
    EXPECT_GT(Plays("/sound/counter.ogg"), 0);
    EXPECT_GT(Plays("/sound/counter2.ogg"), 0);
}

TEST_F(GameFinish, TheBattlesDurationReadsHoursMinutesSeconds)
{
    // The time is in milliseconds, and the 999 left over are dropped, not rounded up: 3725 seconds
    // are 3600 + 120 + 5, which reads 1:02:05.
    IntrusivePtr<GameFinishScreen> screen = Open(Result(1, 0, 0, 0, 0, 3725 * 1000 + 999));
    EXPECT_TRUE(screen->HasPicturesPlaying()) << "until the buttons come";
    RunToEnd(*screen);
    // The last numbers rising off the bar fade after the count.
    Frame(EffectHelper::kMoveAndFadeTime);
    Frames(2);
    EXPECT_FALSE(screen->HasPicturesPlaying());
    EXPECT_EQ(Caption(*screen, "elapsed"), "1:02:05");
    EXPECT_EQ(Caption(*screen, "unitskilled"), "0") << "a count of 0 is written too";
}

TEST_F(GameFinish, WithoutExperienceNoBarAndTheButtonsComeAfterTheLastRow)
{
    struct Case {
        const char* name;
        GameResult result;
        std::string message;
    };
    const Case cases[] = {
        {"damage dealt, none won", Result(1, 1, 0, 0, 40), "less3"},
        {"a game called off: the layout's own text", Result(3, 1, 0, 0, 40), ""},
        {"no damage dealt: the layout's own text", Result(2, 1, 0, 0, 0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntrusivePtr<GameFinishScreen> screen = Open(c.result);
        const IntrusivePtr<GUIComponent> message = screen->GetComponent("noexpiriencemsg");
        // The layout's text is read before the run, because the first case replaces it and the
        // other two must leave it as it was.
        const std::string own = message->GetCaption();
        EXPECT_FALSE(message->GetVisibleFlag());
        EXPECT_FALSE(screen->GetComponent("cancelbutton")->IsEnabled());
        EXPECT_FALSE(screen->GetComponent("okbutton")->GetVisibleFlag());
        // Waits for the rows only and not for IsFinished, so that the checks below show the
        // message and buttons coming one frame after the last row.
        for (int i = 0; i < 4000 && (screen->GetCurrentRow() || screen->GetPendingRowCount() > 0); ++i)
            Frame(16);
        Frame(1);
        EXPECT_FALSE(screen->GetExperienceBar());
        EXPECT_TRUE(message->GetVisibleFlag());
        EXPECT_EQ(message->GetCaption(), c.message.empty() ? own : c.message);
        EXPECT_TRUE(screen->GetComponent("cancelbutton")->IsEnabled());
        EXPECT_TRUE(screen->GetComponent("okbutton")->GetVisibleFlag());
        EXPECT_TRUE(screen->IsFinished());
        screens->RemoveScreen(screen);
    }
}

TEST_F(GameFinish, TooMuchDamageForTheExperienceIsExplained)
{
    struct Case {
        int32_t outcome;
        int32_t damage;
        bool shown;
        const char* message;
    };
    // With 100 experience, 150 damage passes without a word and 151 is explained. The second case
    // names no message because its text is not compared while it stays hidden.
    const Case cases[] = {{1, 151, true, "less2"}, {1, 150, false, ""}, {2, 0, true, "less1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        IntrusivePtr<GameFinishScreen> screen = Open(Result(c.outcome, 0, 0, 100, c.damage));
        RunToEnd(*screen);
        const IntrusivePtr<GUIComponent> message = screen->GetComponent("noexpiriencemsg");
        EXPECT_EQ(message->GetVisibleFlag(), c.shown);
        ASSERT_TRUE(screen->GetExperienceBar());
        if (c.shown) {
            EXPECT_EQ(message->GetCaption(), c.message);
            // The explanation takes the height of the level-up line in the layout.
            EXPECT_EQ(message->GetPosition().y, screen->GetComponent("levelup")->GetPosition().y);
        }
        EXPECT_EQ(screen->GetExperienceBar()->GetExperience(), 1100);
        screens->RemoveScreen(screen);
    }
}

TEST_F(GameFinish, ALevelReachedIsAnnouncedOnce)
{
    const int64_t level2 = XpForLevel(2, PlayerXpBase, PlayerXpFactor);
    // Starting from 1000, this gain ends at level2 + 50, just past the threshold. It is worked out
    // from the curve, so the test holds if the curve's constants change.
    IntrusivePtr<GameFinishScreen> screen = Open(Result(1, 0, 0, int32_t(level2 - 1000 + 50)));
    EXPECT_EQ(screen->GetShownLevel(), 1);
    RunToEnd(*screen);
    EXPECT_EQ(screen->GetLevelUpCount(), 1);
    EXPECT_EQ(screen->GetShownLevel(), 2);
    EXPECT_TRUE(screen->GetComponent("levelup")->GetVisibleFlag());
    EXPECT_EQ(screen->GetComponent("levelup")->GetCaption(), "levelup(2)");
    EXPECT_EQ(screen->GetExperienceBar()->GetExperience(), level2 + 50);
}

TEST_F(GameFinish, OnlyALevelAboveTheOneHeldIsAnnounced)
{
    const int64_t level2 = XpForLevel(2, PlayerXpBase, PlayerXpFactor);
    const int64_t level3 = XpForLevel(3, PlayerXpBase, PlayerXpFactor);
    struct Case {
        const char* name;
        int16_t level;
        int64_t experience;
        int64_t won;
        int32_t levelUps;
        const char* caption;
    };
    // A rise counts only if the new total reaches a level above both the recorded one and the one
    // its old experience was worth. The first case crosses level 2 while level 3 is held; the
    // second goes from level2 + 10 to level2 + 30 and crosses nothing; the third ends at level3 +
    // 10 and is announced.
    const Case cases[] = {
        {"the record's level is ahead of its experience", 3, 1000, level2 - 1000 + 50, 0, ""},
        {"the experience is ahead of the record's level", 1, level2 + 10, 20, 0, ""},
        {"a rise past the level held", 2, level2 + 10, level3 - level2, 1, "levelup(3)"},
    };
    for (const Case& c : cases) {
        // The profile is shared by all cases, so both fields are set again before each screen
        // opens.
        profile->level = c.level;
        profile->experience = c.experience;
        IntrusivePtr<GameFinishScreen> screen = Open(Result(1, 0, 0, int32_t(c.won)));
        RunToEnd(*screen);
        EXPECT_EQ(screen->GetLevelUpCount(), c.levelUps) << c.name;
        EXPECT_EQ(screen->GetComponent("levelup")->GetVisibleFlag(), c.levelUps > 0) << c.name;
        if (c.levelUps > 0) {
            EXPECT_EQ(screen->GetComponent("levelup")->GetCaption(), c.caption) << c.name;
        }
        screens->RemoveScreen(screen);
        Frame();
    }
}

TEST_F(GameFinish, LevelsPassedWithinOneStepAreAnnouncedAsOne)
{
    const int64_t level4 = XpForLevel(4, PlayerXpBase, PlayerXpFactor);
    IntrusivePtr<GameFinishScreen> screen = Open(Result(1, 0, 0, int32_t(level4 - 1000)));
    // Runs the rows out in small frames, and the single frame after them brings the bar with
    // nothing counted yet.
    for (int i = 0; i < 4000 && (screen->GetCurrentRow() || screen->GetPendingRowCount() > 0); ++i)
        Frame(16);
    Frame(1);
    ASSERT_TRUE(screen->GetExperienceBar());
    EXPECT_EQ(screen->GetLevelUpCount(), 0);
    // One long frame covers the whole count, so the total jumps from 1000 to the threshold of
    // level 4 at once. Levels 2 and 3 are skipped, and only the highest is named.
    Frame(5000);
    EXPECT_EQ(screen->GetLevelUpCount(), 1);
    EXPECT_EQ(screen->GetComponent("levelup")->GetCaption(), "levelup(4)");
}

TEST_F(GameFinish, APanelClickRunsTheRestQuickly)
{
    IntrusivePtr<GameFinishScreen> screen = Open(Result(1, 7, 7, 0));
    EXPECT_EQ(screen->GetTimings().rowDelay, FinishTimings::Normal().rowDelay);
    // The click comes while the first row is still typing in, so the change of timings meets a row
    // that is already under way.
    Frame(100);
    Click(screen->GetComponent("panel"));
    EXPECT_FALSE(screen->GetComponent("panel")->IsEnabled());
    EXPECT_EQ(screen->GetTimings().rowDelay, FinishTimings::Fast().rowDelay);
    EXPECT_EQ(screen->GetTimings().countDuration, FinishTimings::Fast().countDuration);
    EXPECT_EQ(screen->GetTimings().experienceDuration, FinishTimings::Fast().experienceDuration);
    const IntrusivePtr<GUIComponent> first = screen->GetComponent("unitskilled");
    // The first row began with the slower timings, so the test lets it go, within 400 ms, and
    // measures the second row, which runs on the fast ones from its start.
    for (int i = 0; i < 400 && screen->GetCurrentRow() && screen->GetCurrentRow()->row == first; ++i)
        Frame(1);
    IntrusivePtr<StatCounter> next = screen->GetCurrentRow();
    if (!next) {
        Frame(1);
        next = screen->GetCurrentRow();
    }
    ASSERT_TRUE(next);
    ASSERT_EQ(next->row, screen->GetComponent("unitslost"));
    // As with the normal timings, the delay has to be exceeded, so 51 ms are needed for a delay of
    // 50.
    Frame(51);
    EXPECT_NE(next->countStart, 0) << "the next row types in within 50 ms";
    Frame(100);
    EXPECT_EQ(Caption(*screen, "unitslost"), "7") << "and counts within 100";
}

TEST_F(GameFinish, DispatchWaitsUntilTheScreenIsClosed)
{
    IntrusivePtr<GameFinishScreen> screen = Open(Result(1, 0, 0, 0));
    EXPECT_TRUE(client.IsDispatchPaused());
    RunToEnd(*screen);
    EXPECT_TRUE(client.IsDispatchPaused()) << "until a button";
    Click(screen->GetComponent("cancelbutton"));
    // Dispatch is back right after the click, while the screen itself is given up to 30 frames
    // more to leave.
    EXPECT_FALSE(client.IsDispatchPaused());
    Frames(30);
    EXPECT_FALSE(IsOpen(screen.Get()));
}

TEST_F(GameFinish, ALayoutThatFailsToLoadClosesAndResumesDispatch)
{
    // Pausing beforehand makes the last check meaningful: dispatch must have been resumed by the
    // failed screen, and cannot just have been running all along.
    client.SetDispatchPaused(true);
    IntrusivePtr<GameFinishScreen> screen = Open(Result(1, 3, 0, 10), "/gui/nosuchfinishscreen.xml");
    EXPECT_TRUE(log.Has(LogLevel::Error, "GameFinishScreen: cannot load /gui/nosuchfinishscreen.xml"));
    EXPECT_FALSE(IsOpen(screen.Get()));
    EXPECT_FALSE(client.IsDispatchPaused());
}

TEST(GameFinishRules, ElapsedTimeAndCounting)
{
    // The times are whole seconds. Hours are not wrapped into days, so 360000 reads 100:00:00, and
    // a negative time reads as zero.
    const std::pair<int32_t, const char*> times[] = {
        {0, "0:00:00"}, {59, "0:00:59"}, {3725, "1:02:05"}, {360000, "100:00:00"}, {-5, "0:00:00"}};
    for (const std::pair<int32_t, const char*>& t : times)
        EXPECT_EQ(FormatElapsedTime(t.first), t.second) << t.first;

    struct Count {
        int64_t elapsed;
        int32_t duration;
        int32_t target;
        int32_t shown;
    };
    // Targets up to 4 count in half the duration: 3 at 399 of 800 ms gives 3 * 399 / 400, cut to
    // 2, and is complete at 400. A target of 5 takes the full 800. Targets of 0 or less show at
    // once. With 1000000000 the product of target and time exceeds 32 bits, so it has to be
    // computed wider.
    const Count counts[] = {{0, 800, 3, 0},    {399, 800, 3, 2},   {400, 800, 3, 3},  {799, 800, 5, 4},
                            {800, 800, 5, 5},  {5000, 800, 5, 5},  {50, 100, 4, 4},   {0, 800, 0, 0},
                            {10, 800, -4, -4}, {400, 800, 1000000000, 500000000}};
    for (const Count& c : counts)
        EXPECT_EQ(CounterValueAt(c.elapsed, c.duration, c.target), c.shown) << c.elapsed << " " << c.target;

    // The gain grows evenly with time: half of 2500 ms shows half of 700. Past the duration it
    // stays at 700.
    EXPECT_EQ(ExperienceShownAt(1250, 2500, 700), 350);
    EXPECT_EQ(ExperienceShownAt(2600, 2500, 700), 700);
    EXPECT_EQ(ExperienceShownAt(0, 2500, 700), 0);
}

// The profile's experience at the ends of its range plus a gain at the ends
// of its own: the bar's total holds there instead of wrapping.
TEST(GameFinishRules, TheExperienceTotalHoldsAtTheEndsOfItsRange)
{
    const int64_t most = INT64_MAX;
    const int64_t least = INT64_MIN;
    // The sum stops at the end it would cross: most - 5 plus INT32_MAX gives most. Gains pointing
    // back into the range are added in full, as least + INT32_MAX shows.
    const struct {
        int64_t profile;
        int64_t gained;
        int64_t total;
    } cases[] = {
        {1000, 700, 1700},       {most, 1, most},         {most - 5, INT32_MAX, most}, {least, -1, least},
        {least, INT32_MIN, least}, {least, INT32_MAX, least + INT32_MAX}, {most, -1, most - 1}, {-5, 3, -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExperienceTotal(c.profile, c.gained), c.total) << c.profile << " + " << c.gained;
    // A negative gain ends at once: nothing counts down from the profile.
    EXPECT_EQ(ExperienceShownAt(1250, 2500, INT32_MIN), INT32_MIN);
}

TEST(GameFinishRules, WhyLittleOrNoExperienceWasWon)
{
    struct Case {
        GameResult result;
        bool shown;
        std::string key;
    };
    // A notice that is shown with an empty key leaves the layout's own text in place. Without
    // experience there is always a notice here, but only a win with damage dealt gets its own key.
    // With experience, outcome 3 stays silent even at 500 damage, where a win would be explained.
    const Case cases[] = {
        {Result(1, 0, 0, 100, 151), true, "Screen.GameFinish.LessExpirience2"},
        {Result(1, 0, 0, 100, 150), false, ""},
        {Result(2, 0, 0, 100, 0), true, "Screen.GameFinish.LessExpirience"},
        {Result(3, 0, 0, 100, 500), false, ""},
        {Result(1, 0, 0, 0, 1), true, "Screen.GameFinish.LessExpirience3"},
        {Result(3, 0, 0, 0, 1), true, ""},
        {Result(2, 0, 0, 0, 0), true, ""},
    };
    for (const Case& c : cases) {
        const ExperienceNotice notice = ExperienceNoticeFor(c.result);
        EXPECT_EQ(notice.shown, c.shown) << c.result.outcome << " " << c.result.damageGiven;
        EXPECT_EQ(notice.key, c.key) << c.result.outcome << " " << c.result.damageGiven;
    }
}

} // namespace
