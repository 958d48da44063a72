#include "platform/PlatformCrash.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <backtrace.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "platform/MinidumpWriter.h"
#include "platform/PlatformClock.h"

extern char** environ;

namespace {

constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t CrashSignalCount = sizeof(CrashSignals) / sizeof(CrashSignals[0]);
// Ends a handler that hangs all the same; the stack walk of a large program
// takes seconds on a loaded machine.
constexpr unsigned WatchdogSeconds = 30;
constexpr size_t MaxDialogArguments = 8;
// The handler's room on every thread: it walks the stack and writes the
// dump there.
constexpr size_t SignalStackSize = 256 * 1024;

// Text of fixed capacity that formats without allocating; always terminated.
template <size_t Capacity>
struct FixedText
{
    char data[Capacity];
    size_t size;

    void Clear()
    {
        size = 0;
        data[0] = '\0';
    }
    void Append(const char* text, size_t length)
    {
        const size_t room = Capacity - 1 - size;
        if (length > room)
            length = room;
        std::memcpy(data + size, text, length);
        size += length;
        data[size] = '\0';
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }
    void Assign(const std::string& text)
    {
        Clear();
        Append(text.data(), text.size());
    }
    void AppendDecimal(unsigned value)
    {
        char digits[10];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            Append(&digits[--count], 1);
    }
    void AppendHex(uint64_t value, int digits)
    {
        static const char Digits[] = "0123456789ABCDEF";
        char hex[16];
        for (int i = digits - 1; i >= 0; --i) {
            hex[i] = Digits[value & 15];
            value >>= 4;
        }
        Append(hex, static_cast<size_t>(digits));
    }
};

// All of the handler's state lives in static storage: nothing is allocated
// after a crash.
struct CrashState
{
    bool installed;
    long utcOffset;
    struct sigaction previous[CrashSignalCount];
    stack_t previousStack;
    std::terminate_handler previousTerminate;
    FixedText<4096> folder;
    FixedText<1024> title;
    FixedText<8192> details;
    FixedText<512> uncaught;
    FixedText<1024> exceptionText;
    FixedText<4096> logPath;
    FixedText<64> logPrefix;
    FixedText<1200> logLine;
    FixedText<4200> basePath;
    FixedText<4200> path;
    FixedText<2048> frameLine;
    FixedText<4096> dialogTexts[MaxDialogArguments];
    // The program, its own arguments, the exception text, the folder, null.
    char* dialogArguments[MaxDialogArguments + 3];
    backtrace_state* stack;
    char copyBuffer[4096];
    alignas(16) char signalStack[SignalStackSize];
};
CrashState s_crash;

void RefreshUtcOffset()
{
    const time_t now = time(nullptr);
    tm local;
    s_crash.utcOffset = localtime_r(&now, &local) ? local.tm_gmtoff : 0;
}

uint32_t LocalFileTimeLow()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // Read to the millisecond, as reports of one millisecond share a name.
    const int64_t wholeMilliseconds = now.tv_nsec / 1000000 * 1000000;
    return static_cast<uint32_t>(PlatformFileTimeFromUnix(now.tv_sec + s_crash.utcOffset, wholeMilliseconds));
}

uint64_t InstructionAddress([[maybe_unused]] const siginfo_t* info, [[maybe_unused]] void* context)
{
#if defined(__x86_64__)
    return static_cast<uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<ucontext_t*>(context)->uc_mcontext.pc;
#else
    return reinterpret_cast<uintptr_t>(info->si_addr);
#endif
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (aborted)";
    default: return "unexpected signal";
    }
}

void WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, text, std::strlen(text));
}

void CopyFileInto(const char* path, int fd)
{
    const int in = open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    ssize_t got;
    while ((got = read(in, s_crash.copyBuffer, sizeof(s_crash.copyBuffer))) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        WriteAll(fd, s_crash.copyBuffer, static_cast<size_t>(got));
    }
    close(in);
}

void FormatExceptionText(int signal, const siginfo_t* info, void* context)
{
    FixedText<1024>& text = s_crash.exceptionText;
    text.Clear();
    text.Append("\nAddress: 0x");
    text.AppendHex(InstructionAddress(info, context), 16);
    text.Append(", parameters: ");
    const uint64_t parameters[] = {static_cast<uint64_t>(signal), static_cast<uint32_t>(info->si_code),
                                   reinterpret_cast<uintptr_t>(info->si_addr)};
    for (uint64_t parameter : parameters) {
        text.Append("0x");
        text.AppendHex(parameter, 16);
        text.Append(", ");
    }
    if (s_crash.uncaught.size > 0) {
        text.Append("\nUncaught exception: ");
        text.Append(s_crash.uncaught.data);
    }
}

// "MM/DD/YY HH:MM:SS: " of the local time, as the log writes it.
void AppendTimeStamp(FixedText<1200>& text)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t local = int64_t(now.tv_sec) + s_crash.utcOffset;
    int64_t days = local / 86400;
    int64_t seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Days since 1970-01-01 to the civil date, in eras of 400 years.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned day = unsigned(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const unsigned month = unsigned(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const unsigned year = unsigned(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    const unsigned fields[] = {month, day, year % 100, unsigned(seconds / 3600), unsigned(seconds / 60 % 60),
                               unsigned(seconds % 60)};
    const char* const separators[] = {"/", "/", " ", ":", ":", ": "};
    for (size_t i = 0; i < 6; ++i) {
        if (fields[i] < 10)
            text.Append("0");
        text.AppendDecimal(fields[i]);
        text.Append(separators[i]);
    }
}

void WriteFatalLine()
{
    FixedText<1200>& line = s_crash.logLine;
    line.Clear();
    AppendTimeStamp(line);
    line.Append(s_crash.logPrefix.data);
    line.Append(s_crash.exceptionText.data);
    line.Append("\n");
    if (s_crash.logPath.size > 0) {
        const int fd = open(s_crash.logPath.data, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
            WriteText(fd, line.data);
            close(fd);
        }
    }
    WriteText(STDERR_FILENO, line.data);
}

// Starts the dialog program and returns at once. A plain system call: the C
// library's fork runs handlers and takes locks, the allocator's among them,
// that the crash may hold.
void StartDialog()
{
    if (!s_crash.dialogArguments[0])
        return;
    const long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (child != 0)
        return;
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Sockets and the instance lock stay with the game.
    syscall(SYS_close_range, 3, ~0u, 0);
    execve(s_crash.dialogArguments[0], s_crash.dialogArguments, environ);
    _exit(127);
}

void KeepSymbolName(void* data, uintptr_t /*pc*/, const char* name, uintptr_t /*value*/, uintptr_t /*size*/)
{
    *static_cast<const char**>(data) = name;
}

void IgnoreSymbolError(void* /*data*/, const char* /*message*/, int /*error*/) {}

int WriteFrame(void* data, uintptr_t pc, const char* file, int line, const char* function)
{
    // The unwinder marks the end of the stack with an all-ones address.
    if (pc == ~uintptr_t(0))
        return 0;
    // A build without debug information still has its symbol table: the
    // (mangled) name beats a bare address.
    if (!function)
        backtrace_syminfo(s_crash.stack, pc, KeepSymbolName, IgnoreSymbolError, &function);
    FixedText<2048>& text = s_crash.frameLine;
    text.Clear();
    text.Append("0x");
    text.AppendHex(pc, 16);
    if (function) {
        text.Append(" ");
        text.Append(function);
    }
    if (file) {
        text.Append(" (");
        text.Append(file);
        text.Append(":");
        text.AppendDecimal(static_cast<unsigned>(line));
        text.Append(")");
    }
    text.Append("\n");
    WriteText(*static_cast<int*>(data), text.data);
    return 0;
}

void WriteStackError(void* data, const char* message, int /*error*/)
{
    if (!data)
        return;
    WriteText(*static_cast<int*>(data), message);
    WriteText(*static_cast<int*>(data), "\n");
}

int CreateReportFile(const char* extension)
{
    s_crash.path.Clear();
    s_crash.path.Append(s_crash.basePath.data);
    s_crash.path.Append(extension);
    return open(s_crash.path.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

void WriteReport(int signal)
{
    int fd = CreateReportFile(".txt");
    if (fd < 0)
        return;
    WriteText(fd, s_crash.title.data);
    WriteText(fd, "\n");
    WriteText(fd, s_crash.exceptionText.data);
    WriteText(fd, "\n\nSignal: ");
    WriteText(fd, SignalName(signal));
    WriteText(fd, "\n\n");
    WriteText(fd, s_crash.details.data);
    WriteText(fd, "\nStack:\n");
    if (s_crash.stack)
        backtrace_full(s_crash.stack, 0, WriteFrame, WriteStackError, &fd);
    WriteText(fd, "\nMemory map:\n");
    CopyFileInto("/proc/self/maps", fd);
    close(fd);
}

// A failed minidump is not reported: the text report stands alone.
void WriteDump(int signal, const siginfo_t* info, const void* context)
{
    const int fd = CreateReportFile(".dmp");
    if (fd < 0)
        return;
    WriteMinidump(fd, signal, info, context);
    close(fd);
}

// From here on a fault anywhere in the process ends it at once, as does a
// request to stop, and a handler that hangs all the same is ended by the alarm.
void TakeDefaultActions()
{
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int signal : CrashSignals)
        sigaction(signal, &byDefault, nullptr);
    const int stops[] = {SIGALRM, SIGTERM, SIGINT};
    sigset_t unblocked;
    sigemptyset(&unblocked);
    for (int signal : stops) {
        sigaction(signal, &byDefault, nullptr);
        sigaddset(&unblocked, signal);
    }
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    alarm(WatchdogSeconds);
}

void OnCrashSignal(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    TakeDefaultActions();
    FormatExceptionText(signal, info, context);
    WriteFatalLine();
    s_crash.basePath.Clear();
    s_crash.basePath.Append(s_crash.folder.data);
    s_crash.basePath.Append("crash-");
    s_crash.basePath.AppendHex(LocalFileTimeLow(), 8);
    WriteReport(signal);
    WriteDump(signal, info, context);
    StartDialog();
    errno = savedErrno;
    // The default action is back; the signal stays blocked until the handler
    // returns and then ends the process. A hardware fault would also recur
    // on return.
    raise(signal);
}

void OnTerminate()
{
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& exception) {
            // Memory may be exhausted: copy into the fixed buffer, never a string.
            s_crash.uncaught.Clear();
            s_crash.uncaught.Append(exception.what());
        } catch (...) {
            s_crash.uncaught.Clear();
            s_crash.uncaught.Append("an exception of unknown type");
        }
    }
    std::abort();
}

void RestoreSignals(size_t count)
{
    for (size_t i = 0; i < count; ++i)
        sigaction(CrashSignals[i], &s_crash.previous[i], nullptr);
    sigaltstack(&s_crash.previousStack, nullptr);
}

// A sanitizer's runtime gives every thread it starts a signal stack of its
// own, and in a statically linked runtime (clang's) its pthread_create sits
// in the program itself: a definition here would replace it, and threads it
// never saw would be lost to its leak and race checks.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TALVIK_THREAD_SIGNAL_STACKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TALVIK_THREAD_SIGNAL_STACKS 0
#endif
#endif
#ifndef TALVIK_THREAD_SIGNAL_STACKS
#define TALVIK_THREAD_SIGNAL_STACKS 1
#endif

#if TALVIK_THREAD_SIGNAL_STACKS
// The signal stacks of the threads the process starts, each an mmap with an
// inaccessible page below it, so that a handler that overruns it ends the
// process instead of writing over other memory.
struct ThreadStart
{
    void* (*routine)(void*);
    void* argument;
};

long PageSize()
{
    static const long size = sysconf(_SC_PAGESIZE);
    return size;
}

// Null when the thread has a signal stack already (a sanitizer gives each
// thread one) or none can be made: then the thread goes without ours.
void* AddThreadSignalStack()
{
    stack_t current = {};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return nullptr;
    const size_t guard = size_t(PageSize());
    void* mapping = mmap(nullptr, guard + SignalStackSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    stack_t stack = {};
    stack.ss_sp = static_cast<char*>(mapping) + guard;
    stack.ss_size = SignalStackSize;
    if (mprotect(mapping, guard, PROT_NONE) != 0 || sigaltstack(&stack, nullptr) != 0) {
        munmap(mapping, guard + SignalStackSize);
        return nullptr;
    }
    return mapping;
}

void RemoveThreadSignalStack(void* mapping)
{
    if (!mapping)
        return;
    const size_t guard = size_t(PageSize());
    stack_t current = {};
    // Someone may have put a stack of his own in place meanwhile: his stays.
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == static_cast<char*>(mapping) + guard) {
        stack_t off = {};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    munmap(mapping, guard + SignalStackSize);
}

void* StartWithSignalStack(void* data)
{
    const ThreadStart start = *static_cast<ThreadStart*>(data);
    std::free(data);
    void* mapping = AddThreadSignalStack();
    void* result = nullptr;
    // Also when the thread ends by pthread_exit or is cancelled.
    pthread_cleanup_push(RemoveThreadSignalStack, mapping);
    result = start.routine(start.argument);
    pthread_cleanup_pop(1);
    return result;
}

#endif

} // namespace

#if TALVIK_THREAD_SIGNAL_STACKS
// A signal stack is per thread, and a thread whose own stack has overflowed
// gets no crash report without one: the kernel cannot deliver the signal
// and ends the process silently. The threads are the libraries' (the sound
// library's mixer, the GL driver's, SDL's), so their creation is where every
// one gets its stack: this definition comes before the C library's for the
// whole process and hands each new thread to its start routine through
// StartWithSignalStack.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (!create)
        return EAGAIN;
    ThreadStart* start = static_cast<ThreadStart*>(std::malloc(sizeof(ThreadStart)));
    if (!start)
        return create(thread, attributes, routine, argument);
    *start = ThreadStart{routine, argument};
    const int result = create(thread, attributes, StartWithSignalStack, start);
    if (result != 0)
        std::free(start);
    return result;
}
#endif

void PlatformSetCrashReport(const std::string& folder, const std::string& title, const std::string& details)
{
    s_crash.folder.Assign(folder);
    s_crash.title.Assign(title);
    s_crash.details.Assign(details);
    RefreshUtcOffset();
}

void PlatformSetCrashLog(const std::string& path, const std::string& linePrefix)
{
    s_crash.logPath.Assign(path);
    s_crash.logPrefix.Assign(linePrefix);
}

void PlatformSetCrashDialog(const std::vector<std::string>& command)
{
    // Cleared first: the handler may read it at any time.
    s_crash.dialogArguments[0] = nullptr;
    if (command.empty() || command.size() > MaxDialogArguments || command[0].empty() || command[0][0] != '/')
        return;
    const size_t count = command.size();
    s_crash.dialogArguments[count] = s_crash.exceptionText.data;
    s_crash.dialogArguments[count + 1] = s_crash.folder.data;
    s_crash.dialogArguments[count + 2] = nullptr;
    for (size_t i = count; i-- > 0;) {
        s_crash.dialogTexts[i].Assign(command[i]);
        s_crash.dialogArguments[i] = s_crash.dialogTexts[i].data;
    }
}

bool PlatformInstallCrashHandler(std::string& error)
{
    if (s_crash.installed)
        return true;
    RefreshUtcOffset();
    PrepareMinidump();
    // The state is cheap; the debug information it reads on the first stack
    // walk is not (every loaded library's symbols, libc's compressed ones
    // too). That walk is the crash's own: reading it up front cost each start
    // most of a second and kept tens of megabytes that a healthy run never
    // uses. The reading allocates with mmap only, so it is safe in the
    // handler. Without a state the report has no stack.
    if (!s_crash.stack)
        s_crash.stack = backtrace_create_state(nullptr, 0, WriteStackError, nullptr);

    stack_t stack = {};
    stack.ss_sp = s_crash.signalStack;
    stack.ss_size = sizeof(s_crash.signalStack);
    if (sigaltstack(&stack, &s_crash.previousStack) != 0) {
        error = std::string("sigaltstack: ") + std::strerror(errno);
        return false;
    }
    struct sigaction action = {};
    action.sa_sigaction = OnCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    // A second fault while the report is written ends the process at once.
    sigemptyset(&action.sa_mask);
    for (int signal : CrashSignals)
        sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < CrashSignalCount; ++i) {
        if (sigaction(CrashSignals[i], &action, &s_crash.previous[i]) != 0) {
            error = std::string("sigaction: ") + std::strerror(errno);
            RestoreSignals(i);
            return false;
        }
    }
    s_crash.previousTerminate = std::set_terminate(OnTerminate);
    s_crash.uncaught.Clear();
    s_crash.installed = true;
    return true;
}

void PlatformRemoveCrashHandler()
{
    if (!s_crash.installed)
        return;
    RestoreSignals(CrashSignalCount);
    std::set_terminate(s_crash.previousTerminate);
    s_crash.installed = false;
}
