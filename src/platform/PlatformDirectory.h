#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PlatformEntryType
{
    File,
    Folder,
    SymbolicLink,
    Other, // devices, pipes, sockets
};

struct PlatformDirectoryEntry
{
    std::string name;
    PlatformEntryType type = PlatformEntryType::Other;
    uint64_t size = 0;
    // Last modification, in 100-ns steps since 1601-01-01 UTC.
    int64_t modifiedTime = 0;
};

// The type of path, following symbolic links. False with the system's error
// number when the system cannot tell.
bool PlatformGetPathType(const std::string& path, PlatformEntryType& type, int& error);

// Every entry of a folder except "." and "..", sorted by name byte for byte.
// Entries are described as they are (a symbolic link is never followed). False
// with the system's error number when the folder cannot be read.
bool PlatformListDirectory(const std::string& path, std::vector<PlatformDirectoryEntry>& entries, int& error);

// Creates a folder only its owner may enter; one that exists already counts
// as made. False with the system's error number otherwise.
bool PlatformCreateFolder(const std::string& path, int& error);

// Makes the folder the working folder. False with the system's error number.
bool PlatformChangeFolder(const std::string& path, int& error);

// The folders where the user's programs keep their files, most preferred
// first: the configuration home, then the data home. A folder whose base the
// environment does not give (no home folder) is left out.
std::vector<std::string> PlatformUserDataFolders();
