/*
 * Lets one process at a time hold a named lock, by an flock on a small file, and passes restore
 * requests through that file's first byte. Acquire either takes the lock and keeps the descriptor
 * in m_handle, or finds it held and writes the request, which the holder notices only by calling
 * TakeRestoreRequest. The lock lasts as long as the descriptor; the file itself stays on disk.
 */
#include "platform/PlatformInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PlatformError.h"

namespace {

const off_t kFileSize = 32;
const char kRestoreRequest = 1;

// A file in a folder that other users can write to may be planted by them:
// only a plain file of our own counts. Files are opened without waiting, so
// that a planted pipe cannot hold the start up.
bool IsOwnFile(int handle)
{
    struct stat info {};
    return fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
}

std::string AbsoluteFolder(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

} // namespace

PlatformInstanceLock::~PlatformInstanceLock()
{
    if (m_handle >= 0)
        close(m_handle);
}

std::string PlatformInstanceLock::PathOf(const std::string& name)
{
    const std::string runtime = AbsoluteFolder("XDG_RUNTIME_DIR");
    if (!runtime.empty())
        return runtime + "/" + name;
    std::string temporary = AbsoluteFolder("TMPDIR");
    if (temporary.empty())
        temporary = "/tmp";
    // The temporary folder may be shared, so the user id keeps users apart: name "app" and id 1000
    // give /tmp/app-1000.
    return temporary + "/" + name + "-" + std::to_string(geteuid());
}

PlatformInstanceLock::Result PlatformInstanceLock::Acquire(const std::string& name, std::string& error)
{
    const std::string path = PathOf(name);
    // O_CLOEXEC matters for the lock too: a started program that inherited the descriptor would
    // keep the flock after this process ended.
    int handle = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (handle < 0) {
        error = path + ": " + PlatformErrorText(errno);
        return Result::Failed;
    }
    if (!IsOwnFile(handle)) {
        close(handle);
        error = path + ": not a file of this user";
        return Result::Failed;
    }
    if (flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int failure = errno;
        if (failure == EWOULDBLOCK) {
            // flock is advisory, so this write succeeds although another process holds the lock.
            const bool asked = pwrite(handle, &kRestoreRequest, 1, 0) == 1;
            close(handle);
            if (asked)
                return Result::HeldElsewhere;
            error = path + ": cannot ask for a restore: " + PlatformErrorText(errno);
            return Result::Failed;
        }
        close(handle);
        error = path + ": " + PlatformErrorText(failure);
        return Result::Failed;
    }
    // A request left by a start that came after the last holder ended is stale.
    if (ftruncate(handle, 0) != 0 || ftruncate(handle, kFileSize) != 0) {
        error = path + ": " + PlatformErrorText(errno);
        close(handle);
        return Result::Failed;
    }
    // The old lock is given up only once the new one is complete, so a failed Acquire leaves it in
    // place.
    if (m_handle >= 0)
        close(m_handle);
    m_handle = handle;
    return Result::Acquired;
}

bool PlatformInstanceLock::TakeRestoreRequest()
{
    char request = 0;
    if (m_handle < 0 || pread(m_handle, &request, 1, 0) != 1 || request == 0)
        return false;
    const char cleared = 0;
    return pwrite(m_handle, &cleared, 1, 0) == 1;
}

bool PlatformInstanceLock::IsHeld(const std::string& name)
{
    int handle = open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (handle < 0)
        return false;
    // A shared lock lets several checks run at once without taking each other for a holder, and
    // close drops it again. flock belongs to the opened file, so a lock this process holds through
    // another descriptor counts as held too.
    const bool held = IsOwnFile(handle) && flock(handle, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(handle);
    return held;
}
