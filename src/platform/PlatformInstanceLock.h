#pragma once

#include <string>

// Tells whether a program of a name runs, and lets a second start of it call
// the first one's window back. The lock is a 32-byte file of that name in
// the user's runtime folder (else the temporary folder, with the user id in
// the name), mode 0600, held with an exclusive flock while the program runs.
// The system drops the lock with the process however it ends, so a crash
// leaves nothing that blocks the next start. Byte 0 is the request to
// restore the window; the other bytes stay zero.
class PlatformInstanceLock {
public:
    enum class Result {
        Acquired,
        // Another process holds the lock; it has been asked to restore its
        // window.
        HeldElsewhere,
        // The file cannot be made or locked; error says why.
        Failed
    };

    PlatformInstanceLock() = default;
    // Releases a held lock.
    ~PlatformInstanceLock();
    PlatformInstanceLock(const PlatformInstanceLock&) = delete;
    PlatformInstanceLock& operator=(const PlatformInstanceLock&) = delete;

    // Takes the lock of name and clears any request left in its file.
    Result Acquire(const std::string& name, std::string& error);
    bool IsAcquired() const { return m_handle >= 0; }
    // Whether a restore request came since the last call; takes it.
    bool TakeRestoreRequest();

    // Whether any process holds the lock of name; never makes the file.
    static bool IsHeld(const std::string& name);
    // The file of the lock of name.
    static std::string PathOf(const std::string& name);

private:
    int m_handle = -1;
};
