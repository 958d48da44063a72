/*
 * Writes a minidump of the crashed process from within it, on x86-64 Linux; on other processors
 * WriteMinidump just returns false. PrepareMinidump gathers the kernel and processor facts
 * beforehand. At the crash, WriteMinidump reads the memory map and the threads from /proc, picks a
 * piece of stack for each thread, plans all file offsets and only then writes. The steps pass
 * their data through s_dump, so one dump can run at a time. Most records are built in its single
 * scratch buffer, so each must be written out before the next is begun.
 */
#include "platform/MinidumpWriter.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

constexpr uint32_t MinidumpSignature = 0x504D444D; // "MDMP"
constexpr uint32_t MinidumpVersion = 0xA793;
constexpr uint32_t ThreadListStream = 3;
constexpr uint32_t ModuleListStream = 4;
constexpr uint32_t MemoryListStream = 5;
constexpr uint32_t ExceptionStream = 6;
constexpr uint32_t SystemInfoStream = 7;
constexpr uint32_t StreamCount = 5;
// The records are put together by byte offset, not from structs, so these sizes must agree with
// the offsets used in the writers below.
constexpr uint32_t HeaderSize = 32;
constexpr uint32_t DirectoryEntrySize = 12;
constexpr uint32_t SystemInfoSize = 56;
constexpr uint32_t ExceptionStreamSize = 168;
constexpr uint32_t ThreadSize = 48;
constexpr uint32_t ModuleSize = 108;
constexpr uint32_t MemoryDescriptorSize = 16;
constexpr uint32_t ContextSize = 1232;
constexpr uint16_t ArchitectureAmd64 = 9;
constexpr uint32_t PlatformLinux = 0x8201;
constexpr uint32_t ContextAmd64 = 0x00100000;
// The context flags tell a debugger which register groups are filled in. This smaller set goes
// with threads for which only the stack and instruction pointers are known.
constexpr uint32_t ContextControl = ContextAmd64 | 0x1;
// Control, integer, segment and floating-point registers.
constexpr uint32_t ContextFull = ContextAmd64 | 0xF;

// Fixed limits take the place of allocation; what goes beyond them is left out. With 64 KiB of
// stack for each of 512 threads, the stacks add at most 32 MiB to the file.
constexpr size_t MaxThreads = 512;
constexpr size_t MaxModules = 1024;
constexpr size_t MaxRegions = 16384;
constexpr size_t NamePoolSize = 256 * 1024;
constexpr uint64_t StackBytes = 64 * 1024;
// The part below the stack pointer that a leaf function may use.
constexpr uint64_t RedZone = 128;
constexpr uint64_t PageSize = 4096;

// A range of readable addresses; end is the first address past it.
struct Region
{
    uint64_t start;
    uint64_t end;
};

// One thread of the dump. The first five fields and the stack size come from the crash context,
// /proc and ChooseStack; the two Rva fields are file offsets set by PlanLayout. A stackSize of 0
// means that no stack is stored.
struct ThreadEntry
{
    uint32_t id;
    bool hasRegisters;
    uint64_t stackPointer;
    uint64_t instructionPointer;
    uint64_t stackStart;
    uint32_t stackSize;
    uint32_t contextRva;
    uint32_t stackRva;
};

// One program or library. Its name lies in the shared pool without a terminator, so it must be
// read with nameLength.
struct ModuleEntry
{
    uint64_t base;
    uint64_t end;
    uint32_t nameStart;
    uint32_t nameLength;
    uint32_t nameRva;
    bool executable;
};

// Everything lives in static storage: a crash allocates nothing.
struct DumpState
{
    bool prepared;
    uint32_t processors;
    uint16_t processorLevel;
    uint16_t processorRevision;
    uint32_t cpuVendor[3];
    uint32_t cpuVersion;
    uint32_t cpuFeatures;
    uint32_t cpuExtendedFeatures;
    uint32_t kernelVersion[3];
    char kernelText[1024];
    size_t kernelTextLength;

    // Kept in ascending order, as /proc/self/maps lists them; AddReadable and ChooseStack rely on
    // it.
    Region readable[MaxRegions];
    size_t regionCount;
    ThreadEntry threads[MaxThreads];
    size_t threadCount;
    ModuleEntry modules[MaxModules];
    size_t moduleCount;
    char names[NamePoolSize];
    size_t namesUsed;
    // Used for file contents and for directory entries alike, so a directory block must be
    // finished with before a file is read.
    char readBuffer[8192];
    char line[8192];
    size_t lineLength;
    // Scratch space for one record at a time, sized for the largest, a thread context.
    alignas(16) uint8_t record[ContextSize];
};
DumpState s_dump;

template <typename T>
void Put(uint8_t* record, size_t at, T value)
{
    // Copying bytes works at unaligned offsets too. The value keeps the machine's byte order,
    // which on x86-64 is the little-endian order of the format.
    std::memcpy(record + at, &value, sizeof(value));
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Moves text to the first character that is not a hex digit, which lets callers read on from
// there. The 0x prefix is optional because the syscall file writes it and the maps file does not.
// Without digits the result is 0.
uint64_t ParseHex(const char*& text)
{
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    uint64_t value = 0;
    for (; IsHexDigit(*text); ++text) {
        const char c = *text;
        // Digits sort before letters in ASCII, and setting bit 0x20 folds upper case into lower,
        // so both 'A' and 'a' give 10.
        const unsigned digit = c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
        value = value << 4 | digit;
    }
    return value;
}

// Like ParseHex, leaves text behind the last digit; without digits it returns 0 and text stays
// where it was.
uint32_t ParseDecimal(const char*& text)
{
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + uint32_t(*text - '0');
    return value;
}

void SkipField(const char*& text)
{
    // Both loops stop at the terminator, so skipping more fields than a short line has does no
    // harm.
    while (*text != '\0' && *text != ' ')
        ++text;
    while (*text == ' ')
        ++text;
}

// Calls onLine for each line of a /proc file, without its line feed. Lines
// longer than the buffer are cut.
void ForEachLine(const char* path, void (*onLine)(const char* line))
{
    // Plain system calls rather than stdio, whose streams may allocate or take locks that the
    // crashed thread already holds.
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    s_dump.lineLength = 0;
    for (;;) {
        const ssize_t got = read(fd, s_dump.readBuffer, sizeof(s_dump.readBuffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // A line may be spread over two reads, so the partial line stays in s_dump between them
        // and is passed on only at its line feed.
        for (ssize_t i = 0; i < got; ++i) {
            const char c = s_dump.readBuffer[i];
            if (c == '\n') {
                s_dump.line[s_dump.lineLength] = '\0';
                onLine(s_dump.line);
                s_dump.lineLength = 0;
            } else if (s_dump.lineLength + 1 < sizeof(s_dump.line)) {
                s_dump.line[s_dump.lineLength++] = c;
            }
        }
    }
    // The last line may lack a line feed and would be lost without this.
    if (s_dump.lineLength > 0) {
        s_dump.line[s_dump.lineLength] = '\0';
        onLine(s_dump.line);
    }
    close(fd);
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void AddReadable(uint64_t start, uint64_t end)
{
    // Neighbouring ranges merge: 0x1000-0x2000 and 0x2000-0x3000 become 0x1000-0x3000. A stack
    // whose mappings differ only in their permissions can then be copied in one piece.
    if (s_dump.regionCount > 0 && s_dump.readable[s_dump.regionCount - 1].end == start) {
        s_dump.readable[s_dump.regionCount - 1].end = end;
        return;
    }
    if (s_dump.regionCount < MaxRegions)
        s_dump.readable[s_dump.regionCount++] = {start, end};
}

// The last file listed goes again unless some mapping of it holds code:
// data files (locales, caches, shared memory) are mapped too, and a debugger
// would look for symbols in them.
void DropDataFile()
{
    if (s_dump.moduleCount == 0 || s_dump.modules[s_dump.moduleCount - 1].executable)
        return;
    // The name of the last module is also the last in the pool, so going back to its start frees
    // the space for the next name.
    s_dump.namesUsed = s_dump.modules[--s_dump.moduleCount].nameStart;
}

// A module is a program or library: a file mapped from its start, with code
// in it; the mappings of the same file that follow it belong to it.
void AddModuleMapping(uint64_t start, uint64_t end, uint64_t offset, bool executable, const char* path)
{
    const size_t length = std::strlen(path);
    if (s_dump.moduleCount > 0) {
        ModuleEntry& last = s_dump.modules[s_dump.moduleCount - 1];
        // The names have no terminators, so length and bytes are compared. A file mapped first as
        // read-only data and next as code thus becomes one module that reaches to the end of the
        // second mapping and counts as executable.
        if (last.nameLength == length && std::memcmp(s_dump.names + last.nameStart, path, length) == 0) {
            last.end = end;
            last.executable = last.executable || executable;
            return;
        }
    }
    // A different file starts here, so the previous one has shown all its adjoining mappings and
    // can be judged. Doing this before the limit checks lets the new file take over a dropped
    // entry's slot.
    DropDataFile();
    if (offset != 0 || s_dump.moduleCount == MaxModules || s_dump.namesUsed + length > NamePoolSize)
        return;
    std::memcpy(s_dump.names + s_dump.namesUsed, path, length);
    s_dump.modules[s_dump.moduleCount++] = {start, end, uint32_t(s_dump.namesUsed), uint32_t(length), 0, executable};
    s_dump.namesUsed += length;
}

// "start-end perms offset device inode path"
void OnMapsLine(const char* line)
{
    // For example "7f00-7f20 r-xp 00001000 08:01 42 /lib/a.so" gives start 0x7F00, end 0x7F20 and
    // offset 0x1000, readable and executable.
    const char* p = line;
    const uint64_t start = ParseHex(p);
    if (*p != '-')
        return;
    ++p;
    const uint64_t end = ParseHex(p);
    while (*p == ' ')
        ++p;
    // "rwxp": read, write, execute, private or shared.
    const bool readable = p[0] == 'r';
    // Each character is tested before the next is looked at, so a line that ends early is not read
    // past its terminator.
    const bool executable = p[0] != '\0' && p[1] != '\0' && p[2] == 'x';
    SkipField(p);
    const uint64_t offset = ParseHex(p);
    while (*p == ' ')
        ++p;
    // Passes the device and then the inode. What is left is the whole path, spaces included, or
    // nothing for an anonymous mapping.
    SkipField(p);
    SkipField(p);
    if (readable)
        AddReadable(start, end);
    // Devices and memory files are not program files.
    if (*p == '/' && !StartsWith(p, "/dev/") && !StartsWith(p, "/memfd:"))
        AddModuleMapping(start, end, offset, executable, p);
}

// ForEachLine hands its callback only the line, so the thread to fill in travels through this
// pointer, which must be set before the call.
ThreadEntry* s_threadBeingRead;

// "number arguments... stack instruction" while in a system call, "-1 stack
// instruction" while blocked otherwise, "running" without registers.
void OnSyscallLine(const char* line)
{
    // A system call line has nine fields: the number, six arguments and the two pointers. Twelve
    // slots leave room to spare.
    const char* fields[12];
    size_t count = 0;
    const char* p = line;
    while (*p == ' ')
        ++p;
    while (*p != '\0' && count < 12) {
        fields[count++] = p;
        SkipField(p);
    }
    // "running" is a single field and is turned away here, so hasRegisters stays false and the
    // thread gets no stack.
    if (count < 3 || !(fields[0][0] == '-' || (fields[0][0] >= '0' && fields[0][0] <= '9')))
        return;
    // The two pointers come last in both forms. The fields are not cut apart, but ParseHex stops
    // at the space after each.
    const char* stack = fields[count - 2];
    const char* instruction = fields[count - 1];
    s_threadBeingRead->stackPointer = ParseHex(stack);
    s_threadBeingRead->instructionPointer = ParseHex(instruction);
    s_threadBeingRead->hasRegisters = true;
}

size_t FormatDecimal(char* out, uint32_t value)
{
    // Ten digits hold the largest value, 4294967295. They come out lowest first and are then
    // reversed: 307 gives 7, 0, 3. The do loop makes 0 a digit as well, and the output has no
    // terminator.
    char digits[10];
    size_t count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (size_t i = 0; i < count; ++i)
        out[i] = digits[count - 1 - i];
    return count;
}

void ReadThreadRegisters(ThreadEntry& thread)
{
    char path[64] = "/proc/self/task/";
    size_t length = std::strlen(path);
    length += FormatDecimal(path + length, thread.id);
    // The size of the literal includes its terminator, which ends the path. The longest path takes
    // 16 + 10 + 9 = 35 of the 64 bytes.
    std::memcpy(path + length, "/syscall", sizeof("/syscall"));
    s_threadBeingRead = &thread;
    ForEachLine(path, OnSyscallLine);
}

// The head of a record as the getdents64 system call returns it. The name runs on past the struct,
// for as long as the record's length allows.
struct DirectoryEntry64
{
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

void ListOtherThreads(uint32_t ownId)
{
    const int fd = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    for (;;) {
        // The bare system call fills the static buffer, whereas opendir would allocate.
        const long got = syscall(SYS_getdents64, fd, s_dump.readBuffer, sizeof(s_dump.readBuffer));
        if (got <= 0)
            break;
        for (long at = 0; at < got;) {
            DirectoryEntry64 entry;
            // Only the 19 bytes before the name are copied. The whole struct is padded to 24 and
            // could reach past a short last record. The copy also avoids unaligned access.
            std::memcpy(&entry, s_dump.readBuffer + at, offsetof(DirectoryEntry64, name));
            const char* name = s_dump.readBuffer + at + offsetof(DirectoryEntry64, name);
            at += entry.length;
            // A record of length 0 would keep the loop on the same spot for ever.
            if (entry.length == 0)
                break;
            // Thread directories are named by their number; this passes over "." and "..".
            if (*name < '0' || *name > '9')
                continue;
            const uint32_t id = ParseDecimal(name);
            if (id == ownId || s_dump.threadCount == MaxThreads)
                continue;
            ThreadEntry& thread = s_dump.threads[s_dump.threadCount++];
            thread = ThreadEntry{};
            thread.id = id;
        }
    }
    close(fd);
    // Runs only after the listing is complete, because reading a thread's file overwrites the
    // buffer that held the directory entries. Entry 0 is the crashed thread, whose registers come
    // from the signal context instead.
    for (size_t i = 1; i < s_dump.threadCount; ++i)
        ReadThreadRegisters(s_dump.threads[i]);
}

// The readable memory from just below the stack pointer upwards. After a
// stack overflow the pointer lies in the guard page: the stack starts at the
// next readable memory above it.
void ChooseStack(ThreadEntry& thread)
{
    if (!thread.hasRegisters)
        return;
    // With a stack pointer of 0x11000, low is 0x10F80. In a region from 0x10000 to 0x30000 the
    // piece kept is then 0x10F80 to 0x20F80, the full 64 KiB.
    const uint64_t low = thread.stackPointer >= RedZone ? thread.stackPointer - RedZone : 0;
    for (size_t i = 0; i < s_dump.regionCount; ++i) {
        const Region& region = s_dump.readable[i];
        if (region.end <= low)
            continue;
        // The regions ascend, so if the first one that ends above low starts this far away, no
        // later one is nearer. The thread is then listed without a stack.
        if (region.start > low + StackBytes)
            return;
        const uint64_t start = region.start > low ? region.start : low;
        const uint64_t end = region.end - start > StackBytes ? start + StackBytes : region.end;
        thread.stackStart = start;
        thread.stackSize = uint32_t(end - start);
        return;
    }
}

// UTF-8 to UTF-16: one code point from text at i, advancing i. A malformed
// byte becomes U+FFFD.
uint32_t NextCodePoint(const char* text, size_t length, size_t& i)
{
    const uint8_t lead = uint8_t(text[i++]);
    if (lead < 0x80)
        return lead;
    const int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    // The mask leaves the lead byte's payload: 0x1F with one byte to follow, 0x0F with two, 0x07
    // with three.
    uint32_t point = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call starts with it. The lead byte
        // always is, which keeps the callers' loops moving forward.
        if (i >= length || (uint8_t(text[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        point = point << 6 | (uint8_t(text[i++]) & 0x3F);
    }
    return point > 0x10FFFF ? 0xFFFD : point;
}

// Counts with the same decoder that WriteString writes with, so the planned size and the written
// size agree even for malformed text. A code point above U+FFFF takes two units.
uint32_t Utf16Units(const char* text, size_t length)
{
    uint32_t units = 0;
    for (size_t i = 0; i < length;)
        units += NextCodePoint(text, length, i) > 0xFFFF ? 2 : 1;
    return units;
}

// The size of a length-prefixed, terminated UTF-16 string, rounded up to 4.
uint32_t StringRecordSize(const char* text, size_t length)
{
    // Four bytes of length, the units, a two-byte terminator, and 3 for rounding up: "/a" needs 4
    // + 4 + 2 = 10 bytes and gets 12.
    return (4 + 2 * Utf16Units(text, length) + 2 + 3) & ~3u;
}

// Writes at given offsets of a descriptor that it neither opens nor closes. A failure is
// remembered, so the callers can write on and ask once at the end.
class DumpFile
{
public:
    explicit DumpFile(int fd) : m_fd(fd) {}

    void WriteAt(uint64_t at, const void* data, size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            // pwrite takes its offset as an argument, so records can go out in any order. It may
            // write less than asked, so the loop carries on from where it stopped.
            const ssize_t written = pwrite(m_fd, bytes, size, off_t(at));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                m_failed = true;
                return;
            }
            bytes += written;
            at += uint64_t(written);
            size -= size_t(written);
        }
    }

    // Live memory handed straight to the kernel: a page that cannot be read
    // fails the write with EFAULT instead of faulting, and stays zero. The
    // bare system call, since a sanitizer's pwrite would check the stacks'
    // poisoned bytes and stop the report.
    void WriteMemoryAt(uint64_t at, uint64_t address, size_t size)
    {
        while (size > 0) {
            const ssize_t written = syscall(SYS_pwrite64, m_fd, address, size, at);
            if (written < 0 && errno == EINTR)
                continue;
            // After an unreadable page, the rest of that page is skipped: from address 0x1F80 that
            // is 0x80 bytes. The file offset moves by the same amount, so the bytes after it keep
            // their place.
            size_t advance = written > 0 ? size_t(written) : size_t(PageSize - address % PageSize);
            if (written <= 0 && errno != EFAULT) {
                m_failed = true;
                return;
            }
            // The rest of the last page may reach past the piece of stack and would make size wrap
            // below zero.
            if (advance > size)
                advance = size;
            address += advance;
            at += advance;
            size -= advance;
        }
    }

    void WriteString(uint64_t at, const char* text, size_t length)
    {
        uint8_t* record = s_dump.record;
        size_t used = 0;
        // The length prefix counts bytes and leaves out the terminator.
        Put<uint32_t>(record, 0, 2 * Utf16Units(text, length));
        WriteAt(at, record, 4);
        at += 4;
        for (size_t i = 0; i < length;) {
            uint32_t point = NextCodePoint(text, length, i);
            if (point > 0xFFFF) {
                // Characters past U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, which
                // gives 0xD83D and 0xDE00.
                point -= 0x10000;
                Put<uint16_t>(record, used, uint16_t(0xD800 | point >> 10));
                used += 2;
                point = 0xDC00 | (point & 0x3FF);
            }
            Put<uint16_t>(record, used, uint16_t(point));
            used += 2;
            // Flushes when fewer than four bytes are left, so there is room for a surrogate pair
            // in the next round or for the terminator after the loop.
            if (used + 4 > sizeof(s_dump.record)) {
                WriteAt(at, record, used);
                at += used;
                used = 0;
            }
        }
        Put<uint16_t>(record, used, 0);
        WriteAt(at, record, used + 2);
    }

    bool Failed() const { return m_failed; }

private:
    int m_fd;
    bool m_failed = false;
};

#if defined(__x86_64__)

// Builds the crashed thread's full register record in the scratch buffer; the caller must write it
// out before the buffer is used again.
void FillCrashContext(const ucontext_t& context)
{
    uint8_t* record = s_dump.record;
    std::memset(record, 0, ContextSize);
    const greg_t* registers = context.uc_mcontext.gregs;
    Put<uint32_t>(record, 48, ContextFull);
    if (context.uc_mcontext.fpregs) {
        Put<uint32_t>(record, 52, context.uc_mcontext.fpregs->mxcsr);
        // The kernel's floating-point state and this part of the record share the processor's
        // 512-byte FXSAVE layout, so it is copied as it is.
        std::memcpy(record + 256, context.uc_mcontext.fpregs, 512);
    }
    // cs, gs, fs and ss in 16 bits each, lowest first.
    const uint64_t segments = uint64_t(registers[REG_CSGSFS]);
    Put<uint16_t>(record, 56, uint16_t(segments));
    // The record orders the segments cs, ds, es, fs, gs, ss, so gs goes behind fs although it
    // comes first here. The ds and es slots stay zero.
    Put<uint16_t>(record, 64, uint16_t(segments >> 16));
    Put<uint16_t>(record, 62, uint16_t(segments >> 32));
    Put<uint16_t>(record, 66, uint16_t(segments >> 48));
    Put<uint32_t>(record, 68, uint32_t(registers[REG_EFL]));
    // The record numbers the registers as the processor does, which is not the order of gregs. rsp
    // is fifth, at 120 + 8 * 4 = 152, the offset that FillPointerContext also uses; the sixteen
    // end at 248, where rip follows.
    const int order[] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                         REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};
    for (size_t i = 0; i < sizeof(order) / sizeof(order[0]); ++i)
        Put<uint64_t>(record, 120 + 8 * i, uint64_t(registers[order[i]]));
    Put<uint64_t>(record, 248, uint64_t(registers[REG_RIP]));
}

void FillPointerContext(const ThreadEntry& thread)
{
    uint8_t* record = s_dump.record;
    // Clearing first keeps values of the record built before out of the fields not set here. A
    // thread without registers gets both pointers as 0.
    std::memset(record, 0, ContextSize);
    Put<uint32_t>(record, 48, ContextControl);
    Put<uint64_t>(record, 152, thread.stackPointer);
    Put<uint64_t>(record, 248, thread.instructionPointer);
}

void WriteSystemInfo(DumpFile& file, uint32_t at, uint32_t versionRva)
{
    uint8_t* record = s_dump.record;
    std::memset(record, 0, SystemInfoSize);
    Put<uint16_t>(record, 0, ArchitectureAmd64);
    Put<uint16_t>(record, 2, s_dump.processorLevel);
    Put<uint16_t>(record, 4, s_dump.processorRevision);
    // The field is one byte wide, so larger counts are held at 255 instead of wrapping: 256 would
    // otherwise read as 0.
    Put<uint8_t>(record, 6, uint8_t(s_dump.processors > 255 ? 255 : s_dump.processors));
    Put<uint8_t>(record, 7, 1);
    Put<uint32_t>(record, 8, s_dump.kernelVersion[0]);
    Put<uint32_t>(record, 12, s_dump.kernelVersion[1]);
    Put<uint32_t>(record, 16, s_dump.kernelVersion[2]);
    Put<uint32_t>(record, 20, PlatformLinux);
    // Only the offset of the kernel text goes in here; WriteMinidump writes the string itself at
    // that place.
    Put<uint32_t>(record, 24, versionRva);
    std::memcpy(record + 32, s_dump.cpuVendor, 12);
    Put<uint32_t>(record, 44, s_dump.cpuVersion);
    Put<uint32_t>(record, 48, s_dump.cpuFeatures);
    Put<uint32_t>(record, 52, s_dump.cpuExtendedFeatures);
    file.WriteAt(at, record, SystemInfoSize);
}

void WriteException(DumpFile& file, uint32_t at, uint32_t threadId, int signal, const siginfo_t* info,
                    uint32_t contextRva)
{
    uint8_t* record = s_dump.record;
    std::memset(record, 0, ExceptionStreamSize);
    Put<uint32_t>(record, 0, threadId);
    // The signal stands for the exception code, its code for the flags.
    Put<uint32_t>(record, 8, uint32_t(signal));
    Put<uint32_t>(record, 12, uint32_t(info ? info->si_code : 0));
    // The address the kernel reports for the signal, for a segmentation fault the one whose access
    // failed. Without info, both it and the code are 0.
    Put<uint64_t>(record, 24, info ? uint64_t(reinterpret_cast<uintptr_t>(info->si_addr)) : 0);
    Put<uint32_t>(record, 160, ContextSize);
    // Points at the same context record as the crashed thread's entry in the thread list, so the
    // registers are stored once.
    Put<uint32_t>(record, 164, contextRva);
    file.WriteAt(at, record, ExceptionStreamSize);
}

// File offsets of the parts, in the order they lie in the file, and the file's final length.
struct Layout
{
    uint32_t systemInfo;
    uint32_t kernelText;
    uint32_t exception;
    uint32_t crashContext;
    uint32_t threadList;
    uint32_t moduleList;
    uint32_t memoryList;
    uint32_t stackCount;
    uint64_t end;
};

// Gives each part its offset before anything is written, since the records point at each other.
// The thread and module lists must be complete by now, because their counts fix the sizes. Offsets
// of single threads and modules go back into their entries.
Layout PlanLayout()
{
    Layout layout{};
    // The header and directory take 32 + 5 * 12 = 92 bytes, so the system information starts at 92
    // and the kernel text at 148.
    uint64_t rva = HeaderSize + StreamCount * DirectoryEntrySize;
    layout.systemInfo = uint32_t(rva);
    rva += SystemInfoSize;
    layout.kernelText = uint32_t(rva);
    rva += StringRecordSize(s_dump.kernelText, s_dump.kernelTextLength);
    layout.exception = uint32_t(rva);
    rva += ExceptionStreamSize;
    layout.crashContext = uint32_t(rva);
    rva += ContextSize;
    layout.threadList = uint32_t(rva);
    rva += 4 + ThreadSize * s_dump.threadCount;
    // The crashed thread has no context of its own in the list; it shares the one the exception
    // points to.
    s_dump.threads[0].contextRva = layout.crashContext;
    for (size_t i = 1; i < s_dump.threadCount; ++i) {
        s_dump.threads[i].contextRva = uint32_t(rva);
        rva += ContextSize;
    }
    layout.moduleList = uint32_t(rva);
    rva += 4 + ModuleSize * s_dump.moduleCount;
    for (size_t i = 0; i < s_dump.moduleCount; ++i) {
        ModuleEntry& module = s_dump.modules[i];
        module.nameRva = uint32_t(rva);
        rva += StringRecordSize(s_dump.names + module.nameStart, module.nameLength);
    }
    layout.memoryList = uint32_t(rva);
    for (size_t i = 0; i < s_dump.threadCount; ++i)
        layout.stackCount += s_dump.threads[i].stackSize > 0 ? 1 : 0;
    rva += 4 + MemoryDescriptorSize * layout.stackCount;
    // Rounds up to a multiple of 16 for the stacks, for example from 1001 to 1008.
    rva = (rva + 15) & ~uint64_t(15);
    for (size_t i = 0; i < s_dump.threadCount; ++i) {
        s_dump.threads[i].stackRva = uint32_t(rva);
        rva += s_dump.threads[i].stackSize;
    }
    layout.end = rva;
    return layout;
}

// Serves the thread list and the memory list, so both point at one stored copy of the stack.
void PutMemoryDescriptor(uint8_t* record, size_t at, const ThreadEntry& thread)
{
    Put<uint64_t>(record, at, thread.stackStart);
    Put<uint32_t>(record, at + 8, thread.stackSize);
    Put<uint32_t>(record, at + 12, thread.stackSize > 0 ? thread.stackRva : 0);
}

void WriteThreads(DumpFile& file, const Layout& layout)
{
    uint8_t* record = s_dump.record;
    Put<uint32_t>(record, 0, uint32_t(s_dump.threadCount));
    file.WriteAt(layout.threadList, record, 4);
    for (size_t i = 0; i < s_dump.threadCount; ++i) {
        const ThreadEntry& thread = s_dump.threads[i];
        std::memset(record, 0, ThreadSize);
        Put<uint32_t>(record, 0, thread.id);
        PutMemoryDescriptor(record, 24, thread);
        Put<uint32_t>(record, 40, ContextSize);
        Put<uint32_t>(record, 44, thread.contextRva);
        file.WriteAt(layout.threadList + 4 + ThreadSize * i, record, ThreadSize);
        // The crashed thread's context has been written with all its registers; this smaller
        // record would wipe most of them out.
        if (i > 0) {
            FillPointerContext(thread);
            file.WriteAt(thread.contextRva, record, ContextSize);
        }
    }
    uint32_t listed = 0;
    Put<uint32_t>(record, 0, layout.stackCount);
    file.WriteAt(layout.memoryList, record, 4);
    for (size_t i = 0; i < s_dump.threadCount; ++i) {
        const ThreadEntry& thread = s_dump.threads[i];
        if (thread.stackSize == 0)
            continue;
        PutMemoryDescriptor(record, 0, thread);
        // listed counts only the threads with a stack, so the descriptors lie without gaps and
        // match the count that PlanLayout took.
        file.WriteAt(layout.memoryList + 4 + MemoryDescriptorSize * listed++, record, MemoryDescriptorSize);
        file.WriteMemoryAt(thread.stackRva, thread.stackStart, thread.stackSize);
    }
}

void WriteModules(DumpFile& file, const Layout& layout)
{
    uint8_t* record = s_dump.record;
    Put<uint32_t>(record, 0, uint32_t(s_dump.moduleCount));
    file.WriteAt(layout.moduleList, record, 4);
    for (size_t i = 0; i < s_dump.moduleCount; ++i) {
        const ModuleEntry& module = s_dump.modules[i];
        std::memset(record, 0, ModuleSize);
        Put<uint64_t>(record, 0, module.base);
        // Spans from the first mapping to the end of the last, with any gaps between them
        // included.
        Put<uint32_t>(record, 8, uint32_t(module.end - module.base));
        Put<uint32_t>(record, 20, module.nameRva);
        file.WriteAt(layout.moduleList + 4 + ModuleSize * i, record, ModuleSize);
        // WriteString reuses the scratch record, so it may run only after the module's own record
        // is in the file.
        file.WriteString(module.nameRva, s_dump.names + module.nameStart, module.nameLength);
    }
}

void WriteHeader(DumpFile& file, const Layout& layout)
{
    uint8_t* record = s_dump.record;
    std::memset(record, 0, HeaderSize + StreamCount * DirectoryEntrySize);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    Put<uint32_t>(record, 0, MinidumpSignature);
    Put<uint32_t>(record, 4, MinidumpVersion);
    Put<uint32_t>(record, 8, StreamCount);
    Put<uint32_t>(record, 12, HeaderSize);
    Put<uint32_t>(record, 20, uint32_t(now.tv_sec));
    // Type, size and offset of each stream. The sizes repeat the sums in PlanLayout and must
    // change along with them.
    const uint32_t streams[StreamCount][3] = {
        {ThreadListStream, uint32_t(4 + ThreadSize * s_dump.threadCount), layout.threadList},
        {ModuleListStream, uint32_t(4 + ModuleSize * s_dump.moduleCount), layout.moduleList},
        {MemoryListStream, 4 + MemoryDescriptorSize * layout.stackCount, layout.memoryList},
        {ExceptionStream, ExceptionStreamSize, layout.exception},
        {SystemInfoStream, SystemInfoSize, layout.systemInfo},
    };
    for (uint32_t i = 0; i < StreamCount; ++i) {
        for (uint32_t k = 0; k < 3; ++k)
            Put<uint32_t>(record, HeaderSize + DirectoryEntrySize * i + 4 * k, streams[i][k]);
    }
    // All 92 bytes go out in one call, after the other records, so the signature is not written
    // before what it announces.
    file.WriteAt(0, record, HeaderSize + StreamCount * DirectoryEntrySize);
}

#endif

} // namespace

// Meant to run before any crash; later calls return at once. If it never ran, a dump is still
// written, with zeros for the processor and kernel numbers and an empty kernel text.
void PrepareMinidump()
{
    if (s_dump.prepared)
        return;
    s_dump.prepared = true;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    s_dump.processors = processors > 0 ? uint32_t(processors) : 1;
    utsname system{};
    if (uname(&system) == 0) {
        const char* parts[] = {system.sysname, " ", system.release, " ", system.version, " ", system.machine};
        for (const char* part : parts) {
            const size_t length = std::strlen(part);
            // A part that does not fit is left out whole, not cut.
            if (s_dump.kernelTextLength + length < sizeof(s_dump.kernelText)) {
                std::memcpy(s_dump.kernelText + s_dump.kernelTextLength, part, length);
                s_dump.kernelTextLength += length;
            }
        }
        const char* release = system.release;
        for (uint32_t& number : s_dump.kernelVersion) {
            // "5.15.0-91" gives 5, 15 and 0: each number ends at its dot and the rest is not read.
            // Missing parts become 0.
            number = ParseDecimal(release);
            if (*release == '.')
                ++release;
        }
    }
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        // The processor returns its vendor text in the order ebx, edx, ecx.
        s_dump.cpuVendor[0] = b;
        s_dump.cpuVendor[1] = d;
        s_dump.cpuVendor[2] = c;
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        s_dump.cpuVersion = a;
        s_dump.cpuFeatures = d;
        const unsigned family = (a >> 8) & 0xF;
        const unsigned model = (a >> 4) & 0xF;
        // The extended family counts only when the base family is 15. For 0x00A20F12 the level is
        // 15 + 10 = 25, the full model 0x21 and the stepping 2, so the revision is 0x2102.
        s_dump.processorLevel = uint16_t(family == 0xF ? family + ((a >> 20) & 0xFF) : family);
        const unsigned fullModel = family == 0x6 || family == 0xF ? model | ((a >> 12) & 0xF0) : model;
        s_dump.processorRevision = uint16_t(fullModel << 8 | (a & 0xF));
    }
    // The call fails where the processor lacks this leaf, and the features then stay 0.
    if (__get_cpuid(0x80000001, &a, &b, &c, &d))
        s_dump.cpuExtendedFeatures = d;
#endif
}

bool WriteMinidump([[maybe_unused]] int fd, [[maybe_unused]] int signal, [[maybe_unused]] const siginfo_t* info,
                   [[maybe_unused]] const void* context)
{
#if defined(__x86_64__)
    if (fd < 0 || !context)
        return false;
    const ucontext_t& crashed = *static_cast<const ucontext_t*>(context);
    const uint32_t ownId = uint32_t(syscall(SYS_gettid));
    // Starts the lists afresh, so nothing from an earlier dump is carried over; what
    // PrepareMinidump stored is kept.
    s_dump.regionCount = 0;
    s_dump.moduleCount = 0;
    s_dump.namesUsed = 0;
    ForEachLine("/proc/self/maps", OnMapsLine);
    // No further file follows the last one listed, so it has to be judged here.
    DropDataFile();

    // Slot 0 belongs to the crashed thread; ListOtherThreads, PlanLayout and WriteThreads all
    // count on that.
    s_dump.threadCount = 1;
    ThreadEntry& own = s_dump.threads[0];
    own = ThreadEntry{};
    own.id = ownId;
    own.hasRegisters = true;
    // Taken from the signal's context, since the live registers now belong to the handler.
    own.stackPointer = uint64_t(crashed.uc_mcontext.gregs[REG_RSP]);
    own.instructionPointer = uint64_t(crashed.uc_mcontext.gregs[REG_RIP]);
    ListOtherThreads(ownId);
    for (size_t i = 0; i < s_dump.threadCount; ++i)
        ChooseStack(s_dump.threads[i]);

    const Layout layout = PlanLayout();
    DumpFile file(fd);
    WriteSystemInfo(file, layout.systemInfo, layout.kernelText);
    file.WriteString(layout.kernelText, s_dump.kernelText, s_dump.kernelTextLength);
    WriteException(file, layout.exception, ownId, signal, info, layout.crashContext);
    // Must follow WriteException, which uses the same scratch record, and be written out before
    // WriteModules overwrites it.
    FillCrashContext(crashed);
    file.WriteAt(layout.crashContext, s_dump.record, ContextSize);
    WriteModules(file, layout);
    WriteThreads(file, layout);
    WriteHeader(file, layout);
    // Pages that could not be read are holes up to the end.
    if (ftruncate(fd, off_t(layout.end)) != 0)
        return false;
    return !file.Failed();
#else
    return false;
#endif
}
