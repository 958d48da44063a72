/*
 * Does the file and process work around a program's start: picks a writable storage folder,
 * rotates logs, moves pending updates into place, keeps the command line and finds the data set.
 * These are free functions over the platform layer; they share the argument list, which
 * GetProgramFolder falls back on, and the replaceable StartProcess pointer. WriteTest, RotateFile
 * and HoldsDataSet join the folder to a file name as it is, so it must end in "/" or be empty for
 * the working folder.
 */
#include "core/Startup.h"

#include <cmath>
#include <list>
#include <vector>

#include "core/ClockSource.h"
#include "core/CodePage.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/file/DiskFile.h"
#include "core/util/file/Directory.h"
#include "platform/DesktopServices.h"
#include "platform/PlatformDirectory.h"
#include "platform/PlatformError.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformProcess.h"

const char* const StorageSubFolder = "Pradun/Talvik";
const char* const UpdateSuffix = "-";

namespace {

const char kDataFolder[] = "data/";
const char kWriteTestFile[] = "writetest.dat";
const char kLogFile[] = "log.txt";
const char kOldLogFile[] = "log_old.txt";
// Time for the loader that started us to let go of the files it replaces.
const uint32_t kUpdateWait = 500;

std::vector<std::string> g_arguments;

void Tell(const std::string& caption, const std::string& text, MessageBoxIcon icon)
{
    LogLine(LogLevel::Error) << caption << ": " << text;
    DesktopServices::Current().ShowMessageBox(caption, text, MessageBoxButtons::Ok, icon);
}

} // namespace

std::string StoragePath(const std::string& subFolder)
{
    // Building the list already creates the sub-folder under every base, even those after the one
    // that is chosen. An empty base gives an empty path, which the loop passes over.
    std::vector<std::string> candidates;
    for (const std::string& base : PlatformUserDataFolders())
        candidates.push_back(GetSpecialFolderPath(base, subFolder));
    candidates.push_back(kDataFolder);
    for (const std::string& folder : candidates) {
        if (!folder.empty() && WriteTest(folder))
            return folder;
    }
    Tell("Storage path error", "Unable to find suitable folder to save data", MessageBoxIcon::None);
    return std::string();
}

bool WriteTest(const std::string& folder)
{
    const std::string path = folder + kWriteTestFile;
    DiskFile file;
    // The 5 bytes are "test" and its terminating zero.
    bool written = file.Open(path, DiskFile::OpenWrite | DiskFile::OpenSystemPath) && file.Write("test", 5) == 5;
    // Close stands first so that it runs even after a failed write; its own failure fails the test
    // too.
    written = file.Close() && written;
    PlatformFileDelete(path);
    return written;
}

std::string GetSpecialFolderPath(const std::string& base, const std::string& subFolder)
{
    if (base.empty())
        return std::string();
    // The search starts at 1 to skip a leading slash: "/home/u" with "a/b" creates "/home",
    // "/home/u", "/home/u/a" and "/home/u/a/b" in turn, parents first.
    const std::string path = base + "/" + subFolder + "/";
    // Failures show in the write test that follows.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        int ignored = 0;
        PlatformCreateFolder(path.substr(0, slash), ignored);
    }
    return path;
}

void RotateFile(const std::string& folder, const std::string& name, const std::string& oldName)
{
    PlatformFileDelete(folder + oldName);
    PlatformFileRename(folder + name, folder + oldName);
}

void RotateLogFiles(const std::string& storagePath)
{
    RotateFile(storagePath, kLogFile, kOldLogFile);
}

bool ApplyPendingUpdates(const std::string& folder, const std::string& loaderFileName, bool& loaderUpdated)
{
    loaderUpdated = false;
    std::list<std::string> pending;
    ListFiles(folder, UpdateSuffix, pending, true);
    if (!pending.empty())
        ClockSource::Current().Sleep(kUpdateWait);
    const size_t suffixLength = std::string(UpdateSuffix).size();
    for (const std::string& path : pending) {
        // Cuts the suffix off the end: "core.exe-" replaces "core.exe".
        const std::string target = path.substr(0, path.size() - suffixLength);
        // One rename replaces the old file: deleting it first could lose it
        // for good when the move then fails.
        const bool moved = PlatformFileRename(path, target);
        // Read straight after the rename, before the logging below can disturb it.
        const int error = moved ? 0 : PlatformLastError();
        LogLine(LogLevel::Hint) << "Renaming: " << path << " => " << target << ", result: " << (moved ? 0 : -1)
                                << " errno:" << error;
        if (!moved) {
            Tell("Loader self-update error",
                 "Cannot replace file \"" + target + "\"\nPlease try running CORE.EXE under administrator rights.",
                 MessageBoxIcon::Error);
            // Files renamed before this one keep their new version, and loaderUpdated may already
            // be true.
            return false;
        }
        // Compares only the end, since target carries its folder, and ignores case.
        if (EndsWith(ToLower(target), ToLower(loaderFileName))) {
            LogLine(LogLevel::Warning) << "Loader updated: need restart.";
            loaderUpdated = true;
        }
    }
    return true;
}

int64_t ProcessStartCounter()
{
    const int64_t now = ClockSource::Current().ReadCounter();
    const int64_t age = PlatformProcessAgeNanoseconds();
    // A negative age means the system does not tell. The product is taken in double because it can
    // exceed 64 bits: 10 s at a billion ticks per second is already 1e19.
    return age < 0 ? now : now - int64_t(double(age) * double(ClockSource::Frequency()) / 1e9);
}

void WaitSince(int64_t startedCounter, int64_t milliseconds)
{
    ClockSource& clock = ClockSource::Current();
    const double spent = double(clock.ReadCounter() - startedCounter) * 1000.0 / double(ClockSource::Frequency());
    // Rounds up so that the sleep is not cut short: 500 ms wanted with 120.3 spent sleeps 380. The
    // test also keeps a negative remainder out of the unsigned conversion.
    if (spent < double(milliseconds))
        clock.Sleep(uint32_t(std::ceil(double(milliseconds) - spent)));
}

void SetCommandLine(int argc, const char* const* argv)
{
    g_arguments.clear();
    for (int index = 0; index < argc; ++index)
        g_arguments.push_back(Utf8ToCodePage(argv[index]));
}

int32_t GetArgumentCount()
{
    return int32_t(g_arguments.size());
}

std::string GetArgument(int32_t index)
{
    // The sign is checked before the cast, which would turn -1 into a huge index.
    return index >= 0 && size_t(index) < g_arguments.size() ? g_arguments[size_t(index)] : std::string();
}

std::string GetProgramFolder()
{
    std::string path = PlatformProgramPath();
    // This fallback has a value only after SetCommandLine has run.
    if (path.empty())
        path = GetArgument(0);
    return path.substr(0, path.rfind('/'));
}

namespace {

const char kDataMark[] = "data/language";

bool HoldsDataSet(const std::string& folder)
{
    PlatformEntryType type = PlatformEntryType::Other;
    int error = 0;
    return PlatformGetPathType(folder + kDataMark, type, error) && type == PlatformEntryType::Folder;
}

} // namespace

std::string FindDataRootAbove(const std::string& programFolder)
{
    if (HoldsDataSet(""))
        return std::string();
    std::string folder = programFolder;
    while (!folder.empty()) {
        if (HoldsDataSet(folder + "/"))
            return folder;
        const size_t slash = folder.rfind('/');
        // Drops the last path part: "/a/b" becomes "/a", then an empty string, which ends the
        // loop, so the file system's root itself is not tried.
        folder.resize(slash == std::string::npos ? 0 : slash);
    }
    return std::string();
}

DataFolder EnterDataFolder(const std::string& programFolder)
{
    DataFolder found;
    found.root = FindDataRootAbove(programFolder);
    int error = 0;
    if (found.root.empty()) {
        // An empty root has two meanings, so the working folder is tested again to tell a data set
        // already in place from none at all.
        if (!HoldsDataSet(""))
            found.problem = std::string("No data set: neither the working folder nor a folder above the program's (") +
                            programFolder + ") holds \"" + kDataMark + "\"";
    } else if (!PlatformChangeFolder(found.root, error)) {
        found.problem = "Cannot enter the data folder's parent " + found.root + ": " + PlatformErrorText(error);
        // A root that could not be entered must not be reported as the working folder.
        found.root.clear();
    }
    return found;
}

int (*StartProcess)(const std::string& path, const std::vector<std::string>& arguments,
                    int& processId) = PlatformStartProcess;

int32_t StartProgram(const std::string& fileName)
{
    int processId = 0;
    return StartProcess(GetProgramFolder() + "/" + fileName, {}, processId);
}
