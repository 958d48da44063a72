#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The running program's own file as an absolute path, symbolic links
// resolved; empty when the system does not tell.
std::string PlatformProgramPath();

// Whether the file exists and this user may run it.
bool PlatformIsExecutable(const std::string& path);

// Starts the program at an absolute path, never through a shell: argument 0
// is the path, the arguments follow as they are. The new process inherits
// the environment and the working folder and outlives this one. 0 with the
// process id set, or the system's error number (EINVAL for a relative path).
int PlatformStartProcess(const std::string& path, const std::vector<std::string>& arguments, int& processId);

// Nanoseconds of the monotonic counter since the running process began,
// rounded down to the system's clock tick, so never more than the truth;
// -1 when the system does not tell.
int64_t PlatformProcessAgeNanoseconds();
