#pragma once

#include <string>
#include <vector>

// Crash reports for the fatal signals SIGSEGV, SIGBUS, SIGFPE, SIGILL and
// SIGABRT, and for std::terminate (an uncaught exception ends in SIGABRT with
// its description in the report).
//
// The report is "crash-XXXXXXXX.txt" in the configured folder, XXXXXXXX being
// the low 32 bits of the local time as a file time (100-ns steps since 1601,
// read to the millisecond) in upper-case hexadecimal. It holds, in order:
//   the title, "\n", the exception text,
//   "\n\nSignal: " and the signal's name, "\n\n", the details,
//   "\nStack:\n" and one line per frame ("0x<pc> <function> (<file>:<line>)",
//   as far as the debug information tells), "\nMemory map:\n" and /proc/self/maps.
// The exception text is "\nAddress: 0x" and the faulting instruction's
// address, then ", parameters: " and "0x<value>, " for the signal number, the
// signal code and the fault address, all as 16 upper-case hex digits; after an
// uncaught exception, "\nUncaught exception: " and its what() follow.
//
// Beside it, "crash-XXXXXXXX.dmp" is a minidump (platform/MinidumpWriter.h).
//
// Every thread the process starts gets a signal stack of its own for the
// handler (pthread_create is wrapped), so an overflow on any thread is
// reported.
//
// Everything but the numbers and the stack's names is prepared before a
// crash: the handler runs on its own signal stack with async-signal-safe
// calls only, and allocates nothing, since the crash may have happened inside
// the allocator with its lock held. The debug information that names the
// stack's functions is read then (with mmap), not at installation, so that
// installing costs a start next to nothing. In order, the handler appends
// the "Fatal" line to the log file and to the standard error, writes the
// report and the minidump, starts the dialog program when one is set, and
// lets the signal end the process without waiting for the dialog.
//
// The process ends in every case: a second fault in the handler meets the
// default action and ends it at once, and a handler that hangs all the same
// (a lock in the stack walk) is ended by an alarm; SIGTERM and SIGINT get
// their default action back too, so the process can always be stopped.

// folder ends in a path separator, or is empty for the current folder. details
// should end in a line feed. Texts longer than the report's fixed buffers are cut.
void PlatformSetCrashReport(const std::string& folder, const std::string& title, const std::string& details);

// The log file that gets the "Fatal" line: its path ("" for none) and the
// text that begins the line after the time stamp.
void PlatformSetCrashLog(const std::string& path, const std::string& linePrefix);

// The program that shows the crash dialog: an absolute path, then its first
// arguments; the handler adds the exception text and the folder. It is
// started directly, never through a shell, with the descriptors beyond the
// standard three closed. Empty for no dialog.
void PlatformSetCrashDialog(const std::vector<std::string>& command);

// Installing again changes nothing. False with a text when the system
// refuses; nothing is installed then.
bool PlatformInstallCrashHandler(std::string& error);
// Restores the handlers that were in place before.
void PlatformRemoveCrashHandler();
