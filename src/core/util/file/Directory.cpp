/*
 * Walks one folder through a listing taken in a single step. Open checks that the path is a
 * folder, FindFirstEntry reads the whole listing into memory, and FindNextEntry then only moves an
 * index along it. The entry getters read the entry at that index, so they need a FindFirstEntry
 * that succeeded. ListFiles drives this sequence and repeats it for each sub-folder.
 */
#include "core/util/file/Directory.h"

#include "core/Log.h"
#include "core/SystemError.h"
#include "core/TextUtil.h"

Directory::Directory(const std::string& path)
{
    Directory::Open(path);
}

bool Directory::Open(const std::string& path)
{
    if (m_open)
        Close();
    // Stored before the checks, so that a later complaint from CanList names this folder even when
    // opening it failed.
    m_path = path;
    PlatformEntryType type = PlatformEntryType::Other;
    int error = 0;
    if (!PlatformGetPathType(path, type, error)) {
        LogLine(LogLevel::Error) << "Failed to get attributes of directory \"" << path << "\" " << SystemError(error);
        return false;
    }
    if (type != PlatformEntryType::Folder)
        return false;
    m_open = true;
    return true;
}

bool Directory::Close()
{
    m_entries.clear();
    m_searching = false;
    m_open = false;
    return true;
}

bool Directory::CanList(int line, const char* signature, bool started) const
{
    const char* problem = !m_open ? "\" is not opened." : started && !m_searching ? "\" pointer not set." : nullptr;
    if (problem)
        LogFromSource(__FILE__, line, signature, LogLevel::Error, "Directory \"" + m_path + problem);
    return !problem;
}

bool Directory::FindFirstEntry()
{
    if (!CanList(__LINE__, "bool Directory::FindFirstEntry()", false))
        return false;
    int error = 0;
    // An empty listing counts as not started: the getters index m_entries without a range check
    // and rely on m_searching to keep them out.
    m_searching = PlatformListDirectory(m_path, m_entries, error) && !m_entries.empty();
    m_current = 0;
    return m_searching;
}

bool Directory::FindNextEntry()
{
    if (!CanList(__LINE__, "bool Directory::FindNextEntry()", true))
        return false;
    // With 3 entries and m_current at 2, 2 + 1 >= 3 ends the walk and the index stays on the last
    // entry.
    if (m_current + 1 >= m_entries.size())
        return false;
    ++m_current;
    return true;
}

BaseDirectory::EEntryType Directory::GetEntryType()
{
    if (!CanList(__LINE__, "BaseDirectory::EEntryType Directory::GetEntryType()", true))
        return EntryInvalid;
    return m_entries[m_current].type == PlatformEntryType::Folder ? EntryFolder : EntryFile;
}

std::string Directory::GetEntryName()
{
    if (!CanList(__LINE__, "std::string Directory::GetEntryName()", true))
        return std::string();
    return m_entries[m_current].name;
}

std::string Directory::GetEntryFullName()
{
    if (!CanList(__LINE__, "std::string Directory::GetEntryFullName()", true))
        return std::string();
    return m_path + "/" + m_entries[m_current].name;
}

void ListFiles(const std::string& folder, const std::string& suffix, std::list<std::string>& out, bool recursive)
{
    Directory directory(folder);
    for (bool found = directory.FindFirstEntry(); found; found = directory.FindNextEntry()) {
        const std::string name = directory.GetEntryName();
        if (directory.GetEntryType() == BaseDirectory::EntryFolder) {
            // The folder test comes before the suffix test, so a folder named like a matching file
            // is not added.
            if (recursive)
                ListFiles(folder + "/" + name, suffix, out, true);
        } else if (EndsWith(name, suffix)) {
            out.push_back(folder + "/" + name);
        }
    }
}
