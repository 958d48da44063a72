#pragma once

#include <list>
#include <string>
#include <vector>

#include "core/util/file/BaseDirectory.h"
#include "platform/PlatformDirectory.h"

// A folder of the file system. Entries come sorted by name; "." and ".." are
// never reported. A symbolic link is an entry of its own, never a folder, so
// walks do not follow links.
class Directory : public BaseDirectory {
public:
    // Opens the folder; a failure is only logged.
    explicit Directory(const std::string& path);

    // A path the system cannot describe logs an error; a path that is not a
    // folder just gives false.
    bool Open(const std::string& path) override;
    bool Close() override;
    // Starts the listing at the first entry; false when there is none.
    bool FindFirstEntry() override;
    // False when the listing is exhausted; the last entry stays current.
    bool FindNextEntry() override;
    EEntryType GetEntryType() override;
    std::string GetEntryName() override;
    std::string GetEntryFullName() override;

private:
    // Whether the listing is open and, when started is asked for, started;
    // logs the failure from the given line and operation.
    bool CanList(int line, const char* signature, bool started) const;

    // The listing taken when it starts, and the current entry in it.
    std::vector<PlatformDirectoryEntry> m_entries;
    size_t m_current = 0;
    bool m_searching = false;
};

// Appends folder + "/" + name for every file below folder whose name ends with
// suffix (case counts; the empty suffix takes every file), depth first in
// name order; with recursive, sub-folders are walked the same way.
void ListFiles(const std::string& folder, const std::string& suffix, std::list<std::string>& out, bool recursive);
