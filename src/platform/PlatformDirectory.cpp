/*
 * Answers questions about paths and folders through POSIX calls and turns the results into the
 * platform's own types. The path query and the folder listing both pass mode bits through TypeOf,
 * but the first follows links and the second does not. Failures come back as false with errno
 * copied out before a later call can replace it.
 */
#include "platform/PlatformDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PlatformClock.h"

namespace {

// SymbolicLink can only come from the listing, which reads entries with AT_SYMLINK_NOFOLLOW; the
// stat in PlatformGetPathType reports a link's target instead.
PlatformEntryType TypeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return PlatformEntryType::File;
    if (S_ISDIR(mode))
        return PlatformEntryType::Folder;
    if (S_ISLNK(mode))
        return PlatformEntryType::SymbolicLink;
    return PlatformEntryType::Other;
}

// The folder a base-directory variable names, else the home folder and the
// fallback. A relative value is no folder for the variable.
std::string XdgFolder(const char* variable, const char* belowHome)
{
    // With the variable set to "conf" and HOME to /home/u, "/.config" gives /home/u/.config.
    // Without HOME the result is empty, which PlatformUserDataFolders drops.
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == 0)
        return std::string();
    return std::string(home) + belowHome;
}

} // namespace

bool PlatformGetPathType(const std::string& path, PlatformEntryType& type, int& error)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        error = errno;
        return false;
    }
    type = TypeOf(info.st_mode);
    return true;
}

bool PlatformListDirectory(const std::string& path, std::vector<PlatformDirectoryEntry>& entries, int& error)
{
    entries.clear();
    DIR* dir = opendir(path.c_str());
    if (!dir) {
        error = errno;
        return false;
    }
    const int dirFd = dirfd(dir);
    while (true) {
        // readdir returns null both at the end and on failure, so errno is cleared before each
        // call to tell the two apart.
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        PlatformDirectoryEntry item;
        item.name = entry->d_name;
        struct stat info;
        // An entry that vanished since readdir keeps type Other and size 0.
        if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            item.type = TypeOf(info.st_mode);
            item.size = static_cast<uint64_t>(info.st_size);
            item.modifiedTime = static_cast<int64_t>(PlatformFileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec));
        }
        entries.push_back(std::move(item));
    }
    // Saved first, since closedir may change errno.
    const int readError = errno;
    closedir(dir);
    if (readError != 0) {
        entries.clear();
        error = readError;
        return false;
    }
    // std::string compares bytes, so "B" (0x42) comes before "a" (0x61).
    std::sort(entries.begin(), entries.end(),
              [](const PlatformDirectoryEntry& a, const PlatformDirectoryEntry& b) { return a.name < b.name; });
    return true;
}

bool PlatformCreateFolder(const std::string& path, int& error)
{
    PlatformEntryType type = PlatformEntryType::Other;
    int ignored = 0;
    // The check follows links, so a link to a folder counts as made too. A file of that name falls
    // through to mkdir, which fails with EEXIST. Missing parent folders are not created.
    if (PlatformGetPathType(path, type, ignored) && type == PlatformEntryType::Folder)
        return true;
    if (mkdir(path.c_str(), 0700) == 0)
        return true;
    error = errno;
    return false;
}

bool PlatformChangeFolder(const std::string& path, int& error)
{
    if (chdir(path.c_str()) == 0)
        return true;
    error = errno;
    return false;
}

std::vector<std::string> PlatformUserDataFolders()
{
    std::vector<std::string> folders;
    for (const std::string& folder :
         {XdgFolder("XDG_CONFIG_HOME", "/.config"), XdgFolder("XDG_DATA_HOME", "/.local/share")}) {
        if (!folder.empty())
            folders.push_back(folder);
    }
    return folders;
}
