#include "platform/PlatformCrash.h"

#include "support/CrashReportFile.h"
#include "support/MinidumpReader.h"
#include "support/PrivateDisplay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <backtrace.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

extern char** environ;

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

// The libraries' threads (the sound mixer's, the GL driver's) are started
// by the C library's thread creation, as this one is.
void OverflowTheStackOfASecondThread()
{
    std::thread(OverflowTheStack).join();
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

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class PlatformCrashTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::ofstream(LogPath()).flush();
        PlatformSetCrashLog(LogPath(), "Fatal: ");
        PlatformSetCrashDialog({});
    }
    void TearDown() override { PlatformSetCrashLog("", ""); }

    // Runs in the death test's child: arms the handler and faults.
    void CrashWith(void (*fault)())
    {
        PlatformSetCrashReport(m_folder.Path() + "/", "Talvik test", "OS: test system\n");
        std::string error;
        if (!PlatformInstallCrashHandler(error))
            _exit(3);
        fault();
        _exit(0);
    }

    std::string LogPath() const { return m_folder.Path() + "/log.txt"; }
    std::string Report() const { return ReadCrashReport(m_folder.Path()); }

    TempFolder m_folder;
};

TEST_F(PlatformCrashTest, NullWriteLeavesAReport)
{
    EXPECT_EXIT(CrashWith(WriteThroughNull), testing::KilledBySignal(SIGSEGV), "Fatal: \nAddress: 0x");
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
    // The log's own line: "MM/DD/YY HH:MM:SS: ", the tag, the text.
    const std::string logged = ReadWholeFile(LogPath());
    EXPECT_TRUE(MatchesHexPattern(logged, "##/##/## ##:##:##: Fatal: " + exceptionText + "\n")) << logged;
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
    ASSERT_TRUE(PlatformInstallCrashHandler(error)) << error;
    ASSERT_EQ(sigaction(SIGSEGV, nullptr, &installed), 0);
    EXPECT_NE(installed.sa_sigaction, before.sa_sigaction);
    EXPECT_NE(std::get_terminate(), terminateBefore);
    EXPECT_TRUE(PlatformInstallCrashHandler(error));

    PlatformRemoveCrashHandler();
    ASSERT_EQ(sigaction(SIGSEGV, nullptr, &after), 0);
    ASSERT_EQ(sigaltstack(nullptr, &stackAfter), 0);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    EXPECT_EQ(stackAfter.ss_sp, stackBefore.ss_sp);
    EXPECT_EQ(stackAfter.ss_flags, stackBefore.ss_flags);
    EXPECT_EQ(std::get_terminate(), terminateBefore);
}

// A page of a file mapped past the file's end: touching it is SIGBUS.
volatile char* s_pastTheEnd = nullptr;

void MapPastTheEnd()
{
    char path[] = "/tmp/talvik-crash-bus-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const long page = sysconf(_SC_PAGESIZE);
    ASSERT_EQ(ftruncate(fd, page), 0);
    void* mapped = mmap(nullptr, size_t(2 * page), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    unlink(path);
    ASSERT_NE(mapped, MAP_FAILED);
    s_pastTheEnd = static_cast<volatile char*>(mapped) + page;
}

__attribute__((noinline, no_sanitize("address", "undefined"))) void TouchPastTheEnd()
{
    *s_pastTheEnd = 1;
}

// Where the exception's address must lie, read from the dump.
enum class FaultAddress { Null, PastTheEnd, Instruction, BesideTheStack };

struct CrashKind {
    const char* name;
    void (*prepare)();
    void (*fault)();
    int signal;
    const char* signalText;
    FaultAddress address;
};

void PrintTo(const CrashKind& kind, std::ostream* out)
{
    *out << kind.name;
}

const CrashKind CrashKinds[] = {
    {"AccessViolation", nullptr, WriteThroughNull, SIGSEGV, "SIGSEGV", FaultAddress::Null},
    {"InPageError", MapPastTheEnd, TouchPastTheEnd, SIGBUS, "SIGBUS", FaultAddress::PastTheEnd},
    {"IntegerDivisionByZero", nullptr, DivideByZero, SIGFPE, "SIGFPE", FaultAddress::Instruction},
    {"StackOverflow", nullptr, OverflowTheStack, SIGSEGV, "SIGSEGV", FaultAddress::BesideTheStack},
    {"StackOverflowOnASecondThread", nullptr, OverflowTheStackOfASecondThread, SIGSEGV, "SIGSEGV",
     FaultAddress::BesideTheStack},
};

std::string OwnProgram()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

// The instruction address the text report gives.
uint64_t ReportedAddress(const std::string& report)
{
    const size_t at = report.find("\nAddress: 0x");
    return at == std::string::npos ? 0 : std::stoull(report.substr(at + 12, 16), nullptr, 16);
}

class PlatformCrashKindTest : public PlatformCrashTest, public testing::WithParamInterface<CrashKind>
{
};

TEST_P(PlatformCrashKindTest, LeavesAReportAndAMinidumpAndEnds)
{
    const CrashKind& kind = GetParam();
    if (kind.prepare) {
        kind.prepare();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EXIT(CrashWith(kind.fault), testing::KilledBySignal(kind.signal), "Fatal: ");
    const std::string report = Report();
    EXPECT_NE(report.find(std::string("\n\nSignal: ") + kind.signalText), std::string::npos) << report.substr(0, 300);

    Minidump dump;
    std::string error;
    ASSERT_TRUE(ReadMinidump(ReadCrashDump(m_folder.Path()), dump, error)) << error;
    EXPECT_EQ(dump.architecture, 9);
    EXPECT_EQ(dump.platformId, 0x8201u);
    EXPECT_EQ(dump.exceptionCode, uint32_t(kind.signal));
    ASSERT_FALSE(dump.threads.empty());
    EXPECT_EQ(dump.exceptionThread, dump.threads[0].id);

    // The failing thread's registers: its instruction in this program, the
    // one the text report names.
    const Minidump::Thread& crashed = dump.crashed;
    EXPECT_EQ(crashed.contextFlags, 0x0010000Fu);
    EXPECT_EQ(crashed.instructionPointer, ReportedAddress(report));
    const Minidump::Module* module = dump.ModuleAt(crashed.instructionPointer);
    ASSERT_NE(module, nullptr) << std::hex << crashed.instructionPointer;
    EXPECT_EQ(module->name, OwnProgram());

    switch (kind.address) {
    case FaultAddress::Null: EXPECT_EQ(dump.exceptionAddress, 0u); break;
    case FaultAddress::PastTheEnd:
        EXPECT_EQ(dump.exceptionAddress, uint64_t(reinterpret_cast<uintptr_t>(s_pastTheEnd)));
        break;
    case FaultAddress::Instruction: EXPECT_EQ(dump.exceptionAddress, crashed.instructionPointer); break;
    case FaultAddress::BesideTheStack:
        EXPECT_LT(std::max(dump.exceptionAddress, crashed.stackPointer) -
                      std::min(dump.exceptionAddress, crashed.stackPointer),
                  65536u);
        break;
    }

    // Its stack, as far as it can be read; after an overflow it begins above
    // the guard page that the stack pointer has run into.
    const Minidump::Thread& own = dump.threads[0];
    ASSERT_GT(own.stackSize, 0u);
    uint64_t word = 0;
    EXPECT_TRUE(dump.ReadMemory(own.stackStart, &word, sizeof(word)));
    if (kind.address != FaultAddress::BesideTheStack) {
        EXPECT_LE(own.stackStart, crashed.stackPointer);
        EXPECT_GT(own.stackStart + own.stackSize, crashed.stackPointer);
    } else {
        EXPECT_GT(own.stackStart + 65536, crashed.stackPointer);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlatformCrashKindTest, testing::ValuesIn(CrashKinds),
                         [](const testing::TestParamInfo<CrashKind>& info) { return std::string(info.param.name); });

// A data file mapped as the locales and caches are, and one deleted since.
void CrashWithDataFilesMapped()
{
    for (const char* name : {"/tmp/talvik-crash-data-XXXXXX", "/tmp/talvik-crash-gone-XXXXXX"}) {
        char path[64];
        std::snprintf(path, sizeof(path), "%s", name);
        const int fd = mkstemp(path);
        if (fd < 0 || ftruncate(fd, 4096) != 0 || mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0) == MAP_FAILED)
            _exit(4);
        close(fd);
        unlink(path);
    }
    WriteThroughNull();
}

// The ELF file type of a program or library file; 0 for any other file.
unsigned ElfType(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char header[18] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof(header)) ||
        std::string(reinterpret_cast<char*>(header), 4) != "\x7f" "ELF")
        return 0;
    return unsigned(header[16] | header[17] << 8);
}

TEST_F(PlatformCrashTest, TheMinidumpsModulesAreProgramsAndLibrariesOnly)
{
    EXPECT_EXIT(CrashWith(CrashWithDataFilesMapped), testing::KilledBySignal(SIGSEGV), "");
    Minidump dump;
    std::string error;
    ASSERT_TRUE(ReadMinidump(ReadCrashDump(m_folder.Path()), dump, error)) << error;
    bool ownProgram = false;
    for (const Minidump::Module& module : dump.modules) {
        const unsigned type = ElfType(module.name);
        // An executable (2) or a shared object (3, position-independent programs too).
        EXPECT_TRUE(type == 2 || type == 3) << module.name;
        ownProgram = ownProgram || module.name == OwnProgram();
    }
    EXPECT_TRUE(ownProgram);
    EXPECT_GT(dump.modules.size(), 1u) << "the C library at least";
}

// Whether the thread waits in the kernel (its system call file gives registers).
bool IsBlockedInTheKernel(long threadId)
{
    std::ifstream file("/proc/self/task/" + std::to_string(threadId) + "/syscall");
    std::string first;
    return bool(file >> first) && first != "running";
}

int s_blockedPipe[2];
std::atomic<long> s_blockedThread{0};

void CrashBesideABlockedThread()
{
    if (pipe(s_blockedPipe) != 0)
        _exit(4);
    std::thread([] {
        s_blockedThread = syscall(SYS_gettid);
        char byte;
        while (read(s_blockedPipe[0], &byte, 1) != 0) {
        }
    }).detach();
    while (s_blockedThread == 0 || !IsBlockedInTheKernel(s_blockedThread))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    WriteThroughNull();
}

TEST_F(PlatformCrashTest, ThreadsWaitingInTheKernelHaveTheirStacksInTheMinidump)
{
    EXPECT_EXIT(CrashWith(CrashBesideABlockedThread), testing::KilledBySignal(SIGSEGV), "");
    Minidump dump;
    std::string error;
    ASSERT_TRUE(ReadMinidump(ReadCrashDump(m_folder.Path()), dump, error)) << error;
    ASSERT_GE(dump.threads.size(), 2u);
    bool found = false;
    for (size_t i = 1; i < dump.threads.size(); ++i) {
        const Minidump::Thread& thread = dump.threads[i];
        if (thread.instructionPointer == 0)
            continue;
        found = true;
        EXPECT_EQ(thread.contextFlags, 0x00100001u);
        EXPECT_NE(dump.ModuleAt(thread.instructionPointer), nullptr);
        EXPECT_GT(thread.stackSize, 0u);
        EXPECT_LE(thread.stackStart, thread.stackPointer);
        // Every dumped stack is also in the memory list.
        uint64_t word = 0;
        EXPECT_TRUE(dump.ReadMemory(thread.stackStart, &word, sizeof(word)));
    }
    EXPECT_TRUE(found) << "no thread with registers besides the failing one";
}

#if defined(__SANITIZE_ADDRESS__)
#define TALVIK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVIK_TEST_ASAN 1
#endif
#endif

// Clears the size of the chunk after a block too large for the per-thread
// cache, then frees the block: the C library finds the damage and aborts
// from inside the free with the arena's lock held (a second thread makes it
// lock). Whatever the heap held before, a chunk follows the block.
// Unused where the sanitizer's allocator stands in for the C library's.
__attribute__((noinline, unused, no_sanitize("address", "undefined"))) void CorruptTheHeapAndFree()
{
    std::thread([] {}).join();
    char* block = static_cast<char*>(std::malloc(0x500));
    // The compiler must not see the write leave the block.
    volatile uintptr_t nextSize = reinterpret_cast<uintptr_t>(block) + 0x508;
    *reinterpret_cast<volatile size_t*>(nextSize) = 0;
    std::free(block);
}

TEST_F(PlatformCrashTest, CrashInsideTheAllocatorEndsTheProcessWithItsReport)
{
#ifdef TALVIK_TEST_ASAN
    GTEST_SKIP() << "the sanitizer's allocator finds the damage itself";
#else
    EXPECT_EXIT(CrashWith(CorruptTheHeapAndFree), testing::KilledBySignal(SIGABRT), "Fatal: ");
    EXPECT_NE(Report().find("\n\nSignal: SIGABRT"), std::string::npos);
    Minidump dump;
    std::string error;
    EXPECT_TRUE(ReadMinidump(ReadCrashDump(m_folder.Path()), dump, error)) << error;
    EXPECT_NE(ReadWholeFile(LogPath()).find(": Fatal: \nAddress: 0x"), std::string::npos);
#endif
}

// Waits until the thread is in the system call numbered call.
void AwaitSystemCall(long threadId, long call)
{
    const std::string path = "/proc/self/task/" + std::to_string(threadId) + "/syscall";
    for (;;) {
        std::ifstream file(path);
        long number = -1;
        if (file >> number && number == call)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void IgnoreSignal(int) {}

// A handler held up in its first write: the log is a pipe nobody reads.
class PlatformCrashHeldUpTest : public PlatformCrashTest
{
protected:
    void SetUp() override
    {
        PlatformCrashTest::SetUp();
        ASSERT_EQ(unlink(LogPath().c_str()), 0);
        ASSERT_EQ(mkfifo(LogPath().c_str(), 0600), 0);
    }

    // In the child: once the failing thread is held up inside its handler,
    // another thread does what it is given.
    static void FaultWhileHeldUp(void (*then)())
    {
        const long failing = syscall(SYS_gettid);
        std::thread([failing, then] {
            AwaitSystemCall(failing, SYS_openat);
            then();
        }).detach();
        WriteThroughNull();
    }
};

TEST_F(PlatformCrashHeldUpTest, SecondFaultWhileTheReportIsWrittenEndsTheProcess)
{
    EXPECT_EXIT(CrashWith([] { FaultWhileHeldUp(DivideByZero); }), testing::KilledBySignal(SIGFPE), "");
}

TEST_F(PlatformCrashHeldUpTest, TerminationRequestEndsAHeldUpHandler)
{
    // The application's own SIGTERM handler (the window layer's) would
    // swallow the request.
    EXPECT_EXIT(CrashWith([] {
                    signal(SIGTERM, IgnoreSignal);
                    FaultWhileHeldUp([] { kill(getpid(), SIGTERM); });
                }),
                testing::KilledBySignal(SIGTERM), "");
}

std::string DialogProgram()
{
    const char* folder = std::getenv("TALVIK_BINARY_DIR");
    return std::string(folder ? folder : "build") + "/src/talvik-crashreport";
}

// Polls for the printed dialog's last line: the program runs on after the
// crashed process.
std::string AwaitPrintedDialog(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string printed;
    while (std::chrono::steady_clock::now() < deadline) {
        printed = ReadWholeFile(path);
        if (printed.find("\nThank you!\n\n") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return printed;
}

TEST_F(PlatformCrashTest, CrashStartsTheDialogProgramWithTheReportsText)
{
    const std::string program = DialogProgram();
    if (access(program.c_str(), X_OK) != 0)
        GTEST_SKIP() << program << " is not built";
    const std::string printed = m_folder.Path() + "/dialog.txt";
    PlatformSetCrashDialog({program, "--print", printed});
    EXPECT_EXIT(CrashWith(WriteThroughNull), testing::KilledBySignal(SIGSEGV), "");
    const std::string report = Report();
    const std::string exceptionText = report.substr(12, report.find("\n\nSignal: ") - 12);
    const std::string folder = m_folder.Path() + "/";
    const std::string address = "to our e-mail address support@talvik.example\n";
    const std::string expected =
        "[Error] error, Yes/No\n"
        "An error in the game occured:\n" +
        exceptionText +
        "\nIf you would like to help us fixing it please send us files\n"
        "\"log.txt\", \"game.txt\" and other *.txt files from folder\n" +
        folder + "\n" + address +
        "\nDo you want to do it now? (Click \"yes\" to open that folder)\n\n"
        "[open folder] " +
        folder +
        "\n\n"
        "[Thank you!] information, OK\n"
        "Please send us files \"log.txt\", \"game.txt\" and other *.txt files\n" +
        address + "\nThank you!\n\n";
    EXPECT_EQ(AwaitPrintedDialog(printed), expected);
}

// The handler's exception text: three parameters of sixteen digits.
const char kLongCrashText[] =
    "\nAddress: 0x00005555555A11A6, parameters: 0x000000000000000B, 0x0000000000000001, 0x0000000000000000, ";

// Starts program with the environment's DISPLAY and SDL_VIDEODRIVER
// replaced; output to the file given, when one is.
pid_t SpawnWithDisplay(const std::vector<std::string>& command, const std::string& display,
                       const std::string& output = std::string())
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("SDL_VIDEODRIVER=", 0) != 0)
            variables.push_back(text);
    }
    variables.push_back("DISPLAY=" + display);
    variables.push_back("SDL_VIDEODRIVER=x11");
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(&variable[0]);
    environment.push_back(nullptr);
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    if (posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environment.data()) != 0)
        child = 0;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

int ExitStatusOf(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(PlatformCrashTest, DialogProgramEndsWithoutADisplayToShowItsBox)
{
    const std::string program = DialogProgram();
    if (access(program.c_str(), X_OK) != 0)
        GTEST_SKIP() << program << " is not built";
    // No server listens on this display.
    const pid_t dialog = SpawnWithDisplay({program, kLongCrashText, m_folder.Path() + "/"}, ":65531");
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(ExitStatusOf(dialog), 1);
}

// The program's path on PATH, empty when it is not there.
// The width of the first window of the display other than its root (the
// screen, 800 by 600 at 0,0), once there is one; zero when the dialog program
// ends first. The box's title is not searched for: xdotool does not read a
// title in UTF-8.
int BoxWidth(pid_t dialog, const std::string& xdotool, const std::string& display, const std::string& output)
{
    for (;;) {
        const pid_t search = SpawnWithDisplay(
            {xdotool, "search", "--maxdepth", "1", "--classname", "", "getwindowgeometry", "%@"}, display, output);
        if (search == 0)
            return 0;
        std::istringstream shown(ExitStatusOf(search) == 0 ? ReadWholeFile(output) : std::string());
        std::string word;
        std::string position;
        while (shown >> word) {
            if (word == "Position:")
                shown >> position;
            if (word == "Geometry:" && shown >> word && !(position == "0,0" && word == "800x600"))
                return std::atoi(word.c_str());
        }
        if (waitpid(dialog, nullptr, WNOHANG) == dialog)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TEST_F(PlatformCrashTest, DialogBoxFitsASmallScreenAndEndsWithItsDisplay)
{
    const std::string program = DialogProgram();
    const std::string xdotool = FindOnPath("xdotool");
    if (access(program.c_str(), X_OK) != 0 || xdotool.empty())
        GTEST_SKIP() << "needs " << program << " and xdotool";
    PrivateDisplay display(m_folder);
    if (display.Name().empty())
        GTEST_SKIP() << "no X server to start (Xvfb)";
    const pid_t dialog = SpawnWithDisplay({program, kLongCrashText, m_folder.Path() + "/"}, display.Name());
    ASSERT_NE(dialog, 0);
    const int width = BoxWidth(dialog, xdotool, display.Name(), m_folder.Path() + "/geometry.txt");
    ASSERT_GT(width, 0) << "the box was not shown";
    EXPECT_LE(width, 800);
    display.End();
    EXPECT_EQ(ExitStatusOf(dialog), 1);
}

TEST_F(PlatformCrashTest, DebuggerReadsTheMinidump)
{
    const std::string lldb = FindOnPath("lldb");
    if (lldb.empty())
        GTEST_SKIP() << "lldb is not installed";
    EXPECT_EXIT(CrashWith(WriteThroughNull), testing::KilledBySignal(SIGSEGV), "");
    std::string dump;
    for (const std::string& name : m_folder.Names("crash-")) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dmp") == 0)
            dump = m_folder.Path() + "/" + name;
    }
    ASSERT_FALSE(dump.empty());
    const std::string output = m_folder.Path() + "/lldb.txt";
    const std::string load = "target create --core " + dump + " " + OwnProgram();
    const char* const arguments[] = {lldb.c_str(), "-b", "--no-lldbinit", "-o", load.c_str(), "-o", "bt 4", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, lldb.c_str(), &actions, nullptr, const_cast<char* const*>(arguments), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string shown = ReadWholeFile(output);
    EXPECT_NE(shown.find("stop reason = signal SIGSEGV"), std::string::npos) << shown;
    EXPECT_NE(shown.find("WriteThroughNull"), std::string::npos) << shown;
}

} // namespace
