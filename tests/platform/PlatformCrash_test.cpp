#include "platform/PlatformCrash.h"

#include "support/CrashReportFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <backtrace.h>

#include <csignal>
#include <fstream>
#include <new>
#include <iterator>
#include <unistd.h>

namespace {

// A fault that must reach the handler as a real signal: the sanitizers would
// otherwise report it first.
__attribute__((noinline, no_sanitize("undefined"))) void DivideByZero()
{
    volatile int numerator = 1;
    volatile int zero = 0;
    volatile int result = numerator / zero;
    (void)result;
}

__attribute__((noinline)) int Recurse(int depth)
{
    volatile char frame[4096];
    frame[depth % 4096] = static_cast<char>(depth);
    return depth == 0 ? 0 : Recurse(depth - 1) + frame[depth % 4096];
}

void OverflowTheStack()
{
    Recurse(1 << 30);
}

void ThrowBadAlloc()
{
    throw std::bad_alloc();
}

// The death test would catch an exception that leaves its statement; one that
// leaves a noexcept function goes straight to std::terminate.
void CallWithoutExceptions(void (*function)()) noexcept
{
    function();
}

void LeaveBadAllocUncaught()
{
    CallWithoutExceptions(ThrowBadAlloc);
}

void ThrowNumber()
{
    throw 42;
}

void LeaveNumberUncaught()
{
    CallWithoutExceptions(ThrowNumber);
}

__attribute__((noinline)) void RaiseSegmentationFault()
{
    raise(SIGSEGV);
    // Keeps the call from becoming a jump that leaves no frame of this function.
    __asm__ volatile("" ::: "memory");
}

// Without debug information (a Release build) the report names functions
// from the symbol table but cannot give their files and lines.
bool HasLineTables()
{
    backtrace_state* state = backtrace_create_state(nullptr, 0, nullptr, nullptr);
    bool found = false;
    backtrace_pcinfo(
        state, reinterpret_cast<uintptr_t>(&RaiseSegmentationFault),
        [](void* data, uintptr_t, const char* file, int, const char*) {
            *static_cast<bool*>(data) = file != nullptr;
            return 0;
        },
        [](void*, const char*, int) {}, &found);
    return found;
}

std::string s_callbackPath;

void RecordCallback(const char* exceptionText)
{
    std::ofstream(s_callbackPath) << exceptionText;
}

class PlatformCrashTest : public testing::Test
{
protected:
    // Runs in the death test's child: arms the handler and faults.
    void CrashWith(void (*fault)())
    {
        s_callbackPath = m_folder.Path() + "/callback.txt";
        PlatformSetCrashReport(m_folder.Path() + "/", "Talvik test", "OS: test system\n");
        std::string error;
        if (!PlatformInstallCrashHandler(RecordCallback, error))
            _exit(3);
        fault();
        _exit(0);
    }

    std::string Report() const { return ReadCrashReport(m_folder.Path()); }

    TempFolder m_folder;
};

TEST_F(PlatformCrashTest, NullWriteLeavesAReport)
{
    EXPECT_EXIT(CrashWith(WriteThroughNull), testing::KilledBySignal(SIGSEGV), "");
    const std::string report = Report();
    const std::string exceptionText =
        "\nAddress: 0x################, parameters: 0x000000000000000B, 0x0000000000000001, 0x0000000000000000, ";
    const std::string head = "Talvik test\n" + exceptionText + "\n\nSignal: SIGSEGV";
    EXPECT_TRUE(MatchesHexPattern(report.substr(0, head.size()), head)) << report.substr(0, 300);
    EXPECT_NE(report.find("\n\nOS: test system\n\nStack:\n"), std::string::npos);
    EXPECT_NE(report.find("WriteThroughNull"), std::string::npos);
    if (HasLineTables()) {
        EXPECT_NE(report.find("CrashReportFile.cpp:"), std::string::npos);
    }
    EXPECT_NE(report.find("\nMemory map:\n"), std::string::npos);
    EXPECT_NE(report.find("[stack]"), std::string::npos);
    std::ifstream callback(m_folder.Path() + "/callback.txt");
    std::string logged((std::istreambuf_iterator<char>(callback)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(MatchesHexPattern(logged, exceptionText)) << logged;
}

// Installing reads no debug information: a crash at once, before anything
// could prepare it, still names the stack's functions and lines.
TEST_F(PlatformCrashTest, CrashRightAfterInstallingHasANamedStack)
{
    EXPECT_EXIT(CrashWith(RaiseSegmentationFault), testing::KilledBySignal(SIGSEGV), "");
    const std::string report = Report();
    const size_t stack = report.find("\nStack:\n");
    ASSERT_NE(stack, std::string::npos) << report.substr(0, 300);
    const size_t raised = report.find("RaiseSegmentationFault", stack);
    EXPECT_NE(raised, std::string::npos) << report.substr(stack, 800);
    if (HasLineTables()) {
        EXPECT_NE(report.find("PlatformCrash_test.cpp:", raised), std::string::npos) << report.substr(stack, 800);
    }
    EXPECT_NE(report.find("CrashWith", raised), std::string::npos) << report.substr(stack, 800);
    EXPECT_LT(raised, report.find("\nMemory map:\n"));
}

TEST_F(PlatformCrashTest, IntegerDivisionByZeroLeavesAReport)
{
    EXPECT_EXIT(CrashWith(DivideByZero), testing::KilledBySignal(SIGFPE), "");
    EXPECT_NE(Report().find("\n\nSignal: SIGFPE"), std::string::npos);
}

TEST_F(PlatformCrashTest, StackOverflowIsReportedFromTheSignalStack)
{
    EXPECT_EXIT(CrashWith(OverflowTheStack), testing::KilledBySignal(SIGSEGV), "");
    const std::string report = Report();
    EXPECT_NE(report.find("\n\nSignal: SIGSEGV"), std::string::npos);
    EXPECT_NE(report.find("Recurse"), std::string::npos);
}

TEST_F(PlatformCrashTest, UncaughtExceptionLeavesAReport)
{
    EXPECT_EXIT(CrashWith(LeaveBadAllocUncaught), testing::KilledBySignal(SIGABRT), "");
    const std::string report = Report();
    EXPECT_NE(report.find("\nUncaught exception: std::bad_alloc\n\nSignal: SIGABRT"), std::string::npos)
        << report.substr(0, 300);
}

TEST_F(PlatformCrashTest, UncaughtExceptionOfAnyTypeLeavesAReport)
{
    EXPECT_EXIT(CrashWith(LeaveNumberUncaught), testing::KilledBySignal(SIGABRT), "");
    EXPECT_NE(Report().find("\nUncaught exception: an exception of unknown type\n"), std::string::npos);
}

TEST(PlatformCrash, RemovingRestoresThePreviousHandlers)
{
    // Whatever was there before (the sanitizers' handlers, or the defaults)
    // comes back unchanged.
    struct sigaction before = {};
    struct sigaction installed = {};
    struct sigaction after = {};
    stack_t stackBefore = {};
    stack_t stackAfter = {};
    ASSERT_EQ(sigaction(SIGSEGV, nullptr, &before), 0);
    ASSERT_EQ(sigaltstack(nullptr, &stackBefore), 0);
    const std::terminate_handler terminateBefore = std::get_terminate();

    std::string error;
    ASSERT_TRUE(PlatformInstallCrashHandler(nullptr, error)) << error;
    ASSERT_EQ(sigaction(SIGSEGV, nullptr, &installed), 0);
    EXPECT_NE(installed.sa_sigaction, before.sa_sigaction);
    EXPECT_NE(std::get_terminate(), terminateBefore);
    EXPECT_TRUE(PlatformInstallCrashHandler(nullptr, error));

    PlatformRemoveCrashHandler();
    ASSERT_EQ(sigaction(SIGSEGV, nullptr, &after), 0);
    ASSERT_EQ(sigaltstack(nullptr, &stackAfter), 0);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    EXPECT_EQ(stackAfter.ss_sp, stackBefore.ss_sp);
    EXPECT_EQ(stackAfter.ss_flags, stackBefore.ss_flags);
    EXPECT_EQ(std::get_terminate(), terminateBefore);
}

} // namespace
