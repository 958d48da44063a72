#pragma once

#include <string>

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
// Everything but the numbers and the stack's names is prepared before a
// crash: the handler writes on its own signal stack with async-signal-safe
// calls only, until the report is closed; the debug information that names
// the stack's functions is read then, not at installation, so that installing
// costs a start next to nothing. Then the handler calls the callback, which
// may do riskier work such as logging, and lets the signal end the process.

using PlatformCrashCallback = void (*)(const char* exceptionText);

// folder ends in a path separator, or is empty for the current folder. details
// should end in a line feed. Texts longer than the report's fixed buffers are cut.
void PlatformSetCrashReport(const std::string& folder, const std::string& title, const std::string& details);

// Installing again only replaces the callback. False with a text when the
// system refuses; nothing is installed then.
bool PlatformInstallCrashHandler(PlatformCrashCallback afterReport, std::string& error);
// Restores the handlers that were in place before.
void PlatformRemoveCrashHandler();
