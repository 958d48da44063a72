#pragma once

#include <signal.h>

// A minidump of the running process in the standard format that debuggers
// read (a header and a stream directory; the system information; the
// exception with the failing thread's registers; the thread list with each
// thread's stack; the modules, that is the program and the libraries with
// code mapped, data files left out; the stacks again as the memory list).
//
// It is written from inside a fatal signal's handler: only async-signal-safe
// calls, no allocation, every buffer in static storage, memory read through
// the kernel (an unreadable page leaves zeros instead of a second fault).
// The failing thread's registers come from the signal context. Another
// thread's registers cannot be read from inside the process: a thread
// blocked in a system call gives its stack and instruction pointers
// (/proc/self/task/N/syscall), so its stack is dumped from there; a thread
// that was running has no registers and no stack in the dump.
//
// Registers are written in the x86-64 layout; on other processors no dump
// is written.

// Reads what does not change while the process runs (processors, kernel
// version); called when the crash handler is installed.
void PrepareMinidump();

// fd is open for writing and empty. False when nothing usable was written.
bool WriteMinidump(int fd, int signal, const siginfo_t* info, const void* context);
