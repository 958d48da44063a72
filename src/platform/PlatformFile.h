#pragma once

#include <string>

// Files of the operating system by handle. Every call reports failure by its
// result (-1 or false) and leaves the cause in PlatformLastError.

enum class PlatformOpenMode {
    Read,   // the file must exist
    Write,  // created or emptied
    Append  // opened unchanged, created when missing
};

enum class PlatformSeekOrigin { Begin, Current, End };

// Returns the handle, or -1.
int PlatformFileOpen(const std::string& path, PlatformOpenMode mode);
bool PlatformFileClose(int handle);
// Return the number of bytes moved (fewer at the end of the file), or -1.
long PlatformFileRead(int handle, void* buffer, long count);
long PlatformFileWrite(int handle, const void* buffer, long count);
bool PlatformFileSeek(int handle, long offset, PlatformSeekOrigin origin);
bool PlatformFileSize(int handle, long& size);
// Moves a file to a new name in one step, replacing a file of that name: a
// reader sees either the old file or the new one, never a part.
bool PlatformFileRename(const std::string& from, const std::string& to);
bool PlatformFileDelete(const std::string& path);
