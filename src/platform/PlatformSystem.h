#pragma once

#include <cstdint>
#include <string>

// Descriptions of the running system from its own sources. A text the system
// cannot supply is empty.

// Kernel name, release, build and machine ("Linux 6.1.0-18-amd64 (#1 SMP ...) x86_64").
std::string PlatformOsDescription();
std::string PlatformComputerName();
// The locale that decides the language of messages (LC_ALL, LC_MESSAGES, LANG).
std::string PlatformSystemLanguage();
// The value of an environment variable; empty when it is not set.
std::string PlatformEnvironmentValue(const char* name);

struct PlatformProcessorInfo
{
    std::string vendor;
    std::string model;
    unsigned megahertz = 0;
};
// The first processor's entry.
PlatformProcessorInfo PlatformGetProcessorInfo();

struct PlatformMemoryInfo
{
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
    // RAM and swap together.
    uint64_t totalVirtual = 0;
    uint64_t availableVirtual = 0;
};
// Byte counts; false when the system does not tell.
bool PlatformGetMemoryInfo(PlatformMemoryInfo& info);
// The most memory the process has held resident so far, in kibibytes; 0
// when the system does not tell.
uint64_t PlatformPeakResidentKilobytes();
// Minor page faults of the process so far (memory first touched, or given
// back and touched again); 0 when the system does not tell.
uint64_t PlatformMinorPageFaults();
// The software GL driver allocates and frees a vertex buffer of tens of
// kilobytes in every draw call, at the top of the heap. With the
// allocator's default trimming that top is given back and faulted in again
// many times a frame; keeping a few megabytes of it, and not trimming it
// below 64 MB, stops that.
void PlatformKeepHeapTop();
