#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/ServerTime.h"
#include "core/TaskManager.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"

namespace {

// Appends its name to a shared journal on every update and on removal.
class Recorder : public Task {
public:
    Recorder(const std::string& name, std::vector<std::string>* journal) : m_journal(journal) { SetName(name); }
    void Update() override
    {
        m_journal->push_back(GetName());
        if (onUpdate) {
            onUpdate();
        }
    }
    void OnRemove() override { m_journal->push_back("~" + GetName()); }

    std::function<void()> onUpdate;

private:
    std::vector<std::string>* m_journal;
};

class Refuser : public Task {
public:
    Refuser() { SetName("refuser"); }
    bool Start() override { return false; }
};

class Tasks : public ::testing::Test {
protected:
    IntrusivePtr<Recorder> Add(const std::string& name, int64_t interval)
    {
        IntrusivePtr<Recorder> task(new Recorder(name, &journal));
        EXPECT_TRUE(manager.AddTask(task, interval));
        return task;
    }
    // Runs one update and returns what ran in it.
    std::vector<std::string> Step(int64_t advance = 0)
    {
        clock.Advance(advance);
        journal.clear();
        manager.Update();
        return journal;
    }

    ManualClock clock;
    TaskManager manager;
    std::vector<std::string> journal;
};

using Names = std::vector<std::string>;

TEST_F(Tasks, RunInOrderOfAdding)
{
    Add("b", 0);
    Add("a", 0);
    Add("c", 0);
    EXPECT_EQ(Step(), (Names{"b", "a", "c"}));
    EXPECT_EQ(Step(), (Names{"b", "a", "c"}));
    EXPECT_EQ(clock.GetSlept(), 2);
}

TEST_F(Tasks, IntervalCountsFromTheLastRunNotTheSchedule)
{
    Add("slow", 50);
    EXPECT_EQ(Step(49), Names{});
    EXPECT_EQ(Step(1), Names{"slow"});
    EXPECT_EQ(Step(30), Names{});
    // Due at 80 (more than 50 after the run at 50); the next run counts from 130.
    EXPECT_EQ(Step(50), Names{"slow"});
    EXPECT_EQ(Step(49), Names{});
    EXPECT_EQ(Step(1), Names{"slow"});
}

TEST_F(Tasks, PausedTaskThatFallsDueIsSkippedAndWaitsAFullIntervalAfter)
{
    IntrusivePtr<Timer> paused(new Timer());
    paused->SetName("*GameTimer");
    ASSERT_TRUE(manager.AddTask(paused, 10));
    Add("watch", 10);
    paused->SetRunning(false);
    EXPECT_EQ(Step(10), Names{"watch"});
    EXPECT_EQ(paused->GetTime(), 0);
    paused->SetRunning(true);
    clock.Advance(5);
    manager.Update();
    EXPECT_EQ(paused->GetTime(), 0);
    clock.Advance(5);
    manager.Update();
    EXPECT_EQ(paused->GetTime(), 10);
}

TEST_F(Tasks, RemoveTask)
{
    LogCapture log;
    IntrusivePtr<Task> stranger(new Recorder("stranger", &journal));
    EXPECT_FALSE(manager.RemoveTask(stranger));
    EXPECT_TRUE(log.Messages().empty());

    IntrusivePtr<Recorder> a = Add("a", 0);
    Add("b", 0);
    EXPECT_FALSE(manager.RemoveTask(stranger));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Cannot remove task: task not found"));

    EXPECT_TRUE(manager.RemoveTask(a));
    EXPECT_FALSE(a->IsAlive());
    // Still listed until the next update drops it.
    EXPECT_NE(manager.GetProfile().find("a [0]"), std::string::npos);
    EXPECT_EQ(Step(), (Names{"~a", "b"}));
    EXPECT_EQ(manager.GetProfile().find("a [0]"), std::string::npos);
    EXPECT_EQ(Step(), Names{"b"});
}

TEST_F(Tasks, RemoveAllDropsEveryTaskAndEndsTheLoop)
{
    Add("a", 0);
    Add("b", 100);
    manager.RemoveAll();
    journal.clear();
    EXPECT_FALSE(manager.Update());
    EXPECT_EQ(journal, (Names{"~a", "~b"}));
    EXPECT_EQ(manager.GetProfile(), "");
}

TEST_F(Tasks, DroppingTheLastTaskEndsTheLoop)
{
    IntrusivePtr<Recorder> only = Add("only", 0);
    EXPECT_TRUE(manager.Update());
    only->Kill();
    EXPECT_FALSE(manager.Update());
}

TEST_F(Tasks, UnnamedTaskIsAddedWithAWarning)
{
    LogCapture log;
    EXPECT_TRUE(manager.AddTask(new Task(), 0));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Unnamed task added"));
    EXPECT_NE(manager.GetProfile(), "");
}

TEST_F(Tasks, RefusedTaskIsReleasedAndNotListed)
{
    EXPECT_FALSE(manager.AddTask(new Refuser(), 0));
    EXPECT_EQ(manager.GetProfile(), "");
}

TEST_F(Tasks, TaskAddedDuringAnUpdateRunsInTheSamePass)
{
    IntrusivePtr<Recorder> spawner = Add("spawner", 0);
    spawner->onUpdate = [&] {
        spawner->onUpdate = nullptr;
        Add("child", 0);
    };
    EXPECT_EQ(Step(), (Names{"spawner", "child"}));
}

TEST_F(Tasks, TaskKilledLaterInTheListIsDroppedInTheSamePass)
{
    IntrusivePtr<Recorder> killer = Add("killer", 0);
    IntrusivePtr<Recorder> victim = Add("victim", 0);
    killer->onUpdate = [&] { manager.RemoveTask(victim); };
    EXPECT_EQ(Step(), (Names{"killer", "~victim"}));
}

TEST_F(Tasks, TaskRemovedAndAddedAgainBeforeItIsDroppedStaysListedOnce)
{
    // A screen that moves itself to the top removes and adds its own task.
    IntrusivePtr<Recorder> mover = Add("mover", 0);
    Add("other", 0);
    mover->onUpdate = [&] {
        mover->onUpdate = nullptr;
        manager.RemoveTask(mover);
        EXPECT_TRUE(manager.AddTask(mover, 0));
    };
    EXPECT_EQ(Step(), (Names{"mover", "other"}));
    EXPECT_EQ(Step(), (Names{"mover", "other"}));
    EXPECT_EQ(manager.GetTaskCount(), 2);
    manager.RemoveTask(mover);
    EXPECT_EQ(Step(), (Names{"~mover", "other"}));
}

TEST_F(Tasks, ProfileShowsIntervalAndLoad)
{
    IntrusivePtr<Recorder> busy = Add("busy", 0);
    Add("idle", 50);
    // Each update of busy takes 3 ms of counter time; idle takes none.
    busy->onUpdate = [&] { clock.Advance(3); };
    for (int update = 1; update <= 101; ++update) {
        manager.Update();
        EXPECT_EQ(busy->GetLoad(), 0.0f) << update;
    }
    manager.Update();
    EXPECT_FLOAT_EQ(busy->GetLoad(), 1.0f);
    EXPECT_EQ(manager.GetProfile(), "busy [0], 100.0%\nidle [50], 0.0%\n");
}

TEST_F(Tasks, ProfileFormatsAQuarterAs25Percent)
{
    IntrusivePtr<Recorder> quarter = Add("quarter", 0);
    IntrusivePtr<Recorder> rest = Add("rest", 0);
    quarter->onUpdate = [&] { clock.Advance(1); };
    rest->onUpdate = [&] { clock.Advance(3); };
    for (int update = 0; update < 102; ++update) {
        manager.Update();
    }
    EXPECT_EQ(manager.GetProfile(), "quarter [0], 25.0%\nrest [0], 75.0%\n");
}

TEST(Timer, PauseCountsNothing)
{
    ManualClock clock;
    Timer timer;
    clock.Advance(1500);
    timer.Update();
    EXPECT_EQ(timer.GetTime(), 1500);
    timer.SetRunning(false);
    EXPECT_FALSE(timer.IsRunning());
    clock.Advance(10000);
    timer.Update();
    EXPECT_EQ(timer.GetTime(), 1500);
    timer.SetRunning(true);
    clock.Advance(250);
    timer.Update();
    EXPECT_EQ(timer.GetTime(), 1750);
}

TEST(Timer, ACounterThatGoesBackNeverTurnsTimeBack)
{
    Timer timer;
    {
        ManualClock first;
        first.Advance(5000);
        timer.Update();
    }
    const int64_t reached = timer.GetTime();
    // A new source starts its counter lower than the old one stood.
    ManualClock second;
    timer.Update();
    EXPECT_EQ(timer.GetTime(), reached);
    second.Advance(40);
    timer.Update();
    EXPECT_EQ(timer.GetTime(), reached + 40);
}

TEST(Timer, OnAFixedStepEachStepAddsExactlyThatStepWhateverTheCounterDoes)
{
    ManualClock clock;
    Timer timer;
    clock.Advance(100);
    timer.Update();
    timer.Step();
    ASSERT_EQ(timer.GetTime(), 100) << "without a fixed step a step adds nothing";
    timer.SetFixedStep(7);
    EXPECT_EQ(timer.GetFixedStep(), 7);
    int64_t expected = 100;
    for (int64_t frame : {0, 1, 3, 40, 250, 2}) {
        clock.Advance(frame);
        timer.Update();
        EXPECT_EQ(timer.GetTime(), expected) << "an update after " << frame << " ms adds nothing";
        timer.Step();
        expected += 7;
        EXPECT_EQ(timer.GetTime(), expected);
    }
    timer.SetRunning(false);
    clock.Advance(500);
    timer.Update();
    timer.Step();
    EXPECT_EQ(timer.GetTime(), expected) << "a pause stops the steps too";
    timer.SetRunning(true);
    timer.Step();
    timer.Step();
    EXPECT_EQ(timer.GetTime(), expected + 14);
}

TEST(Timer, ClearedFixedStepFollowsTheCounterFromWhereItStands)
{
    ManualClock clock;
    Timer timer;
    timer.SetFixedStep(1000);
    clock.Advance(3);
    timer.Update();
    timer.Step();
    timer.Step();
    ASSERT_EQ(timer.GetTime(), 2000);
    clock.Advance(60);
    timer.SetFixedStep(0);
    timer.Update();
    EXPECT_EQ(timer.GetTime(), 2000) << "what passed under the fixed step is not counted again";
    clock.Advance(25);
    timer.Update();
    EXPECT_EQ(timer.GetTime(), 2025);
}

TEST(Timer, SystemTimerNamedAndIndependentOfTheList)
{
    ManualClock clock;
    TaskManager manager;
    EXPECT_EQ(manager.GetSystemTimer()->GetName(), "*SystemTimer");
    EXPECT_EQ(manager.GetProfile(), "");
    clock.Advance(20);
    EXPECT_FALSE(manager.Update());
    EXPECT_EQ(manager.GetSystemTimer()->GetTime(), 20);
}

TEST(ServerTime, ContinuesTheServerClockWithTheLocalClock)
{
    ManualClock clock;
    ServerTime time(5000000000LL);
    EXPECT_EQ(time.Now(), 5000000000LL);
    clock.Advance(1234);
    EXPECT_EQ(time.Now(), 5000000000LL + 12340000LL);
}

TEST(ServerTime, TimesFromTheServerSaturateInsteadOfWrapping)
{
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t min = std::numeric_limits<int64_t>::min();
    ManualClock clock;
    ServerTime time(5000000000LL);
    clock.Advance(1);
    EXPECT_EQ(time.Until(5000000000LL + 10000LL + 7), 7);
    EXPECT_EQ(time.Until(5000000000LL), -10000);
    EXPECT_EQ(time.Until(max), max - 5000010000LL);

    ServerTime late(max - 5);
    EXPECT_EQ(late.Until(min), min);
    clock.Advance(1);
    EXPECT_EQ(late.Now(), max);
    EXPECT_EQ(late.Until(max), 0);

    ServerTime early(min + 5);
    EXPECT_EQ(early.Until(max), max);
}

} // namespace
