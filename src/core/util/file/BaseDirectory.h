#pragma once

#include <string>

#include "core/RefCounted.h"

// The folder listing interface: open a folder, walk its entries with
// FindFirstEntry and FindNextEntry, and read the current one.
class BaseDirectory : public RefCounted {
public:
    enum EEntryType {
        EntryFile = 0,
        EntryFolder = 1,
        EntryInvalid = 2 // no current entry: not open, or not started
    };

    virtual bool Open(const std::string&) { return false; }
    virtual bool Close() { return false; }
    virtual bool FindFirstEntry() = 0;
    virtual bool FindNextEntry() = 0;
    virtual EEntryType GetEntryType() = 0;
    // The name without its folder.
    virtual std::string GetEntryName() = 0;
    // The folder path, "/" and the name.
    virtual std::string GetEntryFullName() = 0;

    bool IsOpen() const { return m_open; }
    // Exactly as passed to Open.
    const std::string& GetPath() const { return m_path; }

protected:
    bool m_open = false;
    std::string m_path;
};
