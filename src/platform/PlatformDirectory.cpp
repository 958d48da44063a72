#include "platform/PlatformDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/PlatformClock.h"

namespace {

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
    const int readError = errno;
    closedir(dir);
    if (readError != 0) {
        entries.clear();
        error = readError;
        return false;
    }
    std::sort(entries.begin(), entries.end(),
              [](const PlatformDirectoryEntry& a, const PlatformDirectoryEntry& b) { return a.name < b.name; });
    return true;
}
