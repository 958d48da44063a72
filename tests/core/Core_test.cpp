/*
 * Checks a Core's defaults, the game timer as a frame task, shutdown, activation changes and crash
 * reports. Time comes from a ManualClock that Frame moves forward before running the task manager,
 * so the expected timer values are sums of frame lengths. The callbacks take no arguments and
 * record their calls in static counters, which the CoreTest constructor resets. CoreCrashTest
 * crashes in a death test's child, and the parent then reads what was left in the temporary
 * folder.
 */
#include "core/Core.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "core/Log.h"
#include "core/TextFileLogTarget.h"
#include "support/CrashReportFile.h"
#include "support/MinidumpReader.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"

namespace {

// The callbacks are plain functions: they report through these counters.
int s_quitCalls = 0;
// The answer CountQuit gives; false refuses the shutdown.
bool s_quitAllowed = true;
int s_activateCalls = 0;
int s_deactivateCalls = 0;
// The core of the running test, for DeactivateAgain to call back into; it is valid only while that
// test's fixture lives.
Core* s_core = nullptr;

bool CountQuit()
{
    ++s_quitCalls;
    return s_quitAllowed;
}
void CountActivate()
{
    ++s_activateCalls;
}
void CountDeactivate()
{
    ++s_deactivateCalls;
}
// Switches the core off from inside its own activate callback, so SetActive is entered again
// before the outer call returns.
void DeactivateAgain()
{
    ++s_activateCalls;
    s_core->SetActive(false);
}

class CoreTest : public testing::Test {
protected:
    CoreTest()
    {
        s_quitCalls = s_activateCalls = s_deactivateCalls = 0;
        s_quitAllowed = true;
        s_core = &core;
    }

    // Advances the clock and runs one frame of tasks.
    bool Frame(int64_t milliseconds)
    {
        // The clock moves first, so this frame's tasks see the new time. Update's result tells
        // whether the loop goes on, and turns false after an accepted shutdown.
        clock.Advance(milliseconds);
        return core.GetTaskManager()->Update();
    }

    // Declared before the core, so the clock exists while the core is built and outlives it.
    ManualClock clock;
    Core core;
};

TEST_F(CoreTest, StartsWithItsDefaults)
{
    EXPECT_EQ(core.title, "Hestrim Application");
    EXPECT_EQ(core.GetExitCode(), 0);
    EXPECT_EQ(core.GetCrashHandlerMode(), 0);
    EXPECT_TRUE(core.IsActive());
    EXPECT_EQ(core.GetLastActivationChange(), 0);
    EXPECT_TRUE(core.GetStoragePath().empty());
    EXPECT_EQ(core.GetGameTimer()->GetName(), "*GameTimer");
    EXPECT_EQ(core.GetSystemTimer()->GetName(), "*SystemTimer");
    EXPECT_EQ(core.GetLog(), Log::Instance()->GetStream());
}

TEST_F(CoreTest, GameTimerRunsAsTheFirstTask)
{
    EXPECT_TRUE(core.GetGameTimer()->IsRunning());
    ASSERT_TRUE(Frame(40));
    EXPECT_EQ(core.GetGameTimer()->GetTime(), 40);
    ASSERT_TRUE(Frame(25));
    EXPECT_EQ(core.GetGameTimer()->GetTime(), 65);
}

TEST_F(CoreTest, RefusedShutdownChangesNothing)
{
    core.quitCallback = CountQuit;
    s_quitAllowed = false;
    LogCapture log;
    // The 7 must be dropped with the refused request, leaving the exit code at 0.
    core.Shutdown(7);
    EXPECT_EQ(s_quitCalls, 1);
    EXPECT_EQ(core.GetExitCode(), 0);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(Frame(10));
    EXPECT_EQ(core.GetGameTimer()->GetTime(), 10);
}

TEST_F(CoreTest, ShutdownStoresTheCodeAndEndsTheFrameLoop)
{
    LogCapture log;
    // No callback is set here, which counts as consent.
    core.Shutdown(5);
    EXPECT_EQ(core.GetExitCode(), 5);
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Core shutdown"));
    EXPECT_FALSE(Frame(10));
}

TEST_F(CoreTest, AllowedShutdownAsksTheCallbackOnce)
{
    core.quitCallback = CountQuit;
    core.Shutdown(3);
    EXPECT_EQ(s_quitCalls, 1);
    EXPECT_EQ(core.GetExitCode(), 3);
}

TEST_F(CoreTest, ActivationCallsTheCallbacksOnChangesOnly)
{
    core.activateCallback = CountActivate;
    core.deactivateCallback = CountDeactivate;
    Frame(30);
    // Setting the state the core already has is no change: no callback runs, and the time of the
    // last change stays 0 although the clock stands at 30.
    core.SetActive(true);
    EXPECT_EQ(s_activateCalls + s_deactivateCalls, 0);
    EXPECT_EQ(core.GetLastActivationChange(), 0);

    core.SetActive(false);
    EXPECT_FALSE(core.IsActive());
    EXPECT_EQ(s_deactivateCalls, 1);
    EXPECT_EQ(core.GetLastActivationChange(), 30);

    Frame(20);
    core.SetActive(false);
    EXPECT_EQ(s_deactivateCalls, 1);
    core.SetActive(true);
    EXPECT_EQ(s_activateCalls, 1);
    EXPECT_EQ(s_deactivateCalls, 1);
    EXPECT_EQ(core.GetLastActivationChange(), 50);
}

TEST_F(CoreTest, ActivateCallbackThatDeactivatesRunsBoth)
{
    // Done before the callbacks are set, so this change is not counted.
    core.SetActive(false);
    core.activateCallback = DeactivateAgain;
    core.deactivateCallback = CountDeactivate;
    core.SetActive(true);
    // Once from the nested SetActive(false), once more because the outer call
    // finds the core inactive after its activate callback.
    EXPECT_EQ(s_activateCalls, 1);
    EXPECT_EQ(s_deactivateCalls, 2);
    EXPECT_FALSE(core.IsActive());
}

TEST_F(CoreTest, PausedGameTimerStandsWhileInactive)
{
    Frame(10);
    // What the application's focus functions do.
    core.GetGameTimer()->SetRunning(false);
    core.SetActive(false);
    Frame(100);
    EXPECT_EQ(core.GetGameTimer()->GetTime(), 10);
    // The system timer counts through the pause, 10 + 100 = 110, while the game timer stays at 10
    // and later goes on to 15.
    EXPECT_EQ(core.GetSystemTimer()->GetTime(), 110);
    core.GetGameTimer()->SetRunning(true);
    core.SetActive(true);
    Frame(5);
    EXPECT_EQ(core.GetGameTimer()->GetTime(), 15);
}

class CoreCrashTest : public testing::Test {
protected:
    // Runs in the death test's child.
    void CrashWithReport(int mode)
    {
        // The child's memory is gone after the crash, so its log goes to a file the parent can
        // read.
        Log::Instance()->GetStream()->AddTarget(new TextFileLogTarget(folder.Path() + "/log.txt"));
        core.title = "Talvik (build test)";
        core.SetStoragePath(folder.Path() + "/");
        core.SetCrashHandler(mode);
        WriteThroughNull();
    }

    Core core;
    TempFolder folder;
};

TEST_F(CoreCrashTest, NullWriteLeavesAReportInTheStorageFolder)
{
    // The process must still die of SIGSEGV after the report is written, so whoever started it
    // sees the crash.
    EXPECT_EXIT(CrashWithReport(1), testing::KilledBySignal(SIGSEGV), "");
    const std::string report = ReadCrashReport(folder.Path());
    // The address differs between runs, so # takes the place of its hex digits. The pattern is as
    // long as the text it covers, which allows cutting the report to that size.
    const std::string head = "Talvik (build test)\n\nAddress: 0x################, parameters: ";
    EXPECT_TRUE(MatchesHexPattern(report.substr(0, head.size()), head)) << report.substr(0, 200);
    EXPECT_NE(report.find("\nOS: Linux "), std::string::npos);
    EXPECT_NE(report.find("\nMemory status: physical "), std::string::npos);

    std::ifstream logFile(folder.Path() + "/log.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Fatal: \nAddress: 0x"), std::string::npos) << log;

    Minidump dump;
    std::string error;
    EXPECT_TRUE(ReadMinidump(ReadCrashDump(folder.Path()), dump, error)) << error;
    EXPECT_EQ(dump.exceptionCode, uint32_t(SIGSEGV));
}

TEST_F(CoreCrashTest, ReportWithoutDialogsIsWrittenAlike)
{
    EXPECT_EXIT(CrashWithReport(2), testing::KilledBySignal(SIGSEGV), "");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix check.
    EXPECT_EQ(ReadCrashReport(folder.Path()).rfind("Talvik (build test)\n\nAddress: 0x", 0), 0u);
}

TEST_F(CoreCrashTest, RemovedCrashHandlerWritesNoReport)
{
    // Mode -1 takes the handler away again, so the child dies without leaving a crash file. The
    // mode changes stay in the child, and the check for mode 0 below looks at the parent's
    // untouched core.
    EXPECT_DEATH(
        {
            core.SetStoragePath(folder.Path() + "/");
            core.SetCrashHandler(1);
            core.SetCrashHandler(-1);
            WriteThroughNull();
        },
        "");
    EXPECT_EQ(core.GetCrashHandlerMode(), 0);
    EXPECT_TRUE(folder.Names("crash-").empty());
}

} // namespace
