/*
 * Wraps POSIX descriptors in calls that report failure by their result and leave the cause in
 * errno. Reads and writes share Transfer, which repeats the system call until the whole count is
 * moved, the file ends or an error stops it.
 */
#include "platform/PlatformFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenFlags(PlatformOpenMode mode)
{
    switch (mode) {
    case PlatformOpenMode::Write:
        return O_WRONLY | O_CREAT | O_TRUNC;
    // Without O_TRUNC the old content stays, but the position starts at byte 0, so a caller seeks
    // to the end before adding.
    case PlatformOpenMode::Append:
        return O_WRONLY | O_CREAT;
    case PlatformOpenMode::Read:
        break;
    }
    return O_RDONLY;
}

// Moves count bytes through call (offset, size), riding over interrupted and
// short transfers; stops early at the end of the file.
template <class Call>
long Transfer(long count, Call call)
{
    long done = 0;
    while (done < count) {
        ssize_t moved = call(done, size_t(count - done));
        if (moved < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes already moved win over the error: with count 10, a transfer of 4 followed by a
            // failure returns 4. A caller therefore has to compare the result with count, not just
            // test for -1.
            return done > 0 ? done : -1;
        }
        if (moved == 0) {
            break;
        }
        done += long(moved);
    }
    return done;
}

} // namespace

int PlatformFileOpen(const std::string& path, PlatformOpenMode mode)
{
    // O_CLOEXEC keeps programs started later from inheriting the handle.
    return open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0644);
}

bool PlatformFileClose(int handle)
{
    return close(handle) == 0;
}

long PlatformFileRead(int handle, void* buffer, long count)
{
    return Transfer(count, [&](long offset, size_t size) {
        return read(handle, static_cast<char*>(buffer) + offset, size);
    });
}

long PlatformFileWrite(int handle, const void* buffer, long count)
{
    return Transfer(count, [&](long offset, size_t size) {
        return write(handle, static_cast<const char*>(buffer) + offset, size);
    });
}

bool PlatformFileSeek(int handle, long offset, PlatformSeekOrigin origin)
{
    int whence = origin == PlatformSeekOrigin::Current ? SEEK_CUR
                 : origin == PlatformSeekOrigin::End   ? SEEK_END
                                                       : SEEK_SET;
    return lseek(handle, off_t(offset), whence) != off_t(-1);
}

bool PlatformFileSize(int handle, long& size)
{
    struct stat info {};
    if (fstat(handle, &info) != 0) {
        return false;
    }
    size = long(info.st_size);
    return true;
}

bool PlatformFileRename(const std::string& from, const std::string& to)
{
    // rename works only within one file system, so a new version is best written beside the file
    // it replaces.
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool PlatformFileDelete(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}
