#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the entry point needs of the kernel before the application exists:
// the storage folder, the log files, the pending updates that the loader
// left below the program folder, the command line, and starting a program
// that lies beside this one.

// Where the system keeps its files below the per-user folders.
extern const char* const StorageSubFolder;
// Marks a new version of the file named without it.
extern const char* const UpdateSuffix;

// The first of the per-user folders, each with the sub-folder (made when
// missing), then "data/", where a file can be written; the path ends in
// "/". When none can, the player is told and the path is empty: files then
// go to the working folder.
std::string StoragePath(const std::string& subFolder);
// Whether a file of 5 bytes can be written into the folder (a path ending
// in "/"); the file is deleted again.
bool WriteTest(const std::string& folder);
// base + "/" + the sub-folder + "/", making every folder along the way that
// does not exist yet; empty for an empty base.
std::string GetSpecialFolderPath(const std::string& base, const std::string& subFolder);

// Keeps the folder's file name as oldName, in place of an older one; a
// missing file is no failure, and failures are ignored.
void RotateFile(const std::string& folder, const std::string& name, const std::string& oldName);
// Keeps the previous run's "log.txt" as "log_old.txt".
void RotateLogFiles(const std::string& storagePath);

// Puts every file below the folder (sub-folders included) whose name ends in
// the update suffix in the place of its namesake without the suffix, in
// name order, after one wait of 500 ms for the loader to let go of its
// files. A replacement is one rename over the old file, so a failure leaves
// the old file whole. loaderUpdated tells whether a replaced file was the
// loader. False when a file could not be moved: the player is told, the
// rest stay pending.
bool ApplyPendingUpdates(const std::string& folder, const std::string& loaderFileName, bool& loaderUpdated);

// The current clock's counter reading at the moment the process began, or a
// little after, never before; the current reading when the system does not
// tell.
int64_t ProcessStartCounter();
// Sleeps on the current clock until the milliseconds have passed since the
// counter reading startedCounter; returns at once when they have.
void WaitSince(int64_t startedCounter, int64_t milliseconds);

// Keeps the process's arguments, converted from UTF-8 to the code page.
void SetCommandLine(int argc, const char* const* argv);
// The program included.
int32_t GetArgumentCount();
// Empty when there is no such argument.
std::string GetArgument(int32_t index);
// The folder of the running program's file, without a final separator.
std::string GetProgramFolder();

// Where the data set is when it is not in the working folder: the program
// folder, or the nearest folder above it, that holds "data/language" (a
// build tree inside the repository). Empty when the working folder holds it,
// or when no such folder is found.
std::string FindDataRootAbove(const std::string& programFolder);

// Where EnterDataFolder found the data set.
struct DataFolder {
    // The folder made the working folder; empty when the working folder
    // holds the data set itself, or when none was found.
    std::string root;
    // Empty when the data set can be read; otherwise the one line that says
    // why not, for a start that cannot go on.
    std::string problem;
};
// Makes the folder FindDataRootAbove finds the working folder, so that the
// data paths, all relative, reach the data set from wherever the program
// was started.
DataFolder EnterDataFolder(const std::string& programFolder);

// Starts the program of that file name in the program folder, without
// arguments, through StartProcess. 0, or the system's error number.
int32_t StartProgram(const std::string& fileName);
// The process start that StartProgram uses: PlatformStartProcess, or what
// a test puts in its place to see what would start.
extern int (*StartProcess)(const std::string& path, const std::vector<std::string>& arguments, int& processId);
