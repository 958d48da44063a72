/*
 * Keeps packed node sets in two levels: data path to sources, then colour balance to set. A
 * request reads the file once for balance 0, and another balance is built from the name of that
 * first set when it is first wanted.
 */
#include "scene/PackedNodeRepository.h"

#include <list>

#include "core/Log.h"
#include "core/util/file/BaseFile.h"
#include "core/util/file/Directory.h"

PackedNodeSources::PackedNodeSources(const IntrusivePtr<PackedNodeSet>& set)
{
    m_sets[0] = set;
}

IntrusivePtr<PackedNodeSet> PackedNodeSources::GetSetByBalance(int32_t balance)
{
    auto found = m_sets.find(balance);
    if (found != m_sets.end()) {
        return found->second;
    }
    auto original = m_sets.find(0);
    if (original == m_sets.end()) {
        LogLine(LogLevel::Error) << "PackedNodeRepository: not found source with default color balance";
        return nullptr;
    }
    IntrusivePtr<PackedNodeSet> set = new PackedNodeSet(original->second->GetName());
    // A set without a texture has nothing to colour.
    if (set->GetTexture()) {
        // The mask drops the top byte, so alpha stays as loaded; with balance 0x200000 a red of
        // 0x15 becomes 0x35. The map key remains the whole balance.
        set->GetTexture()->OrColour(uint32_t(balance) & 0xFFFFFF);
    }
    m_sets[balance] = set;
    return set;
}

PackedNodeRepository::PackedNodeRepository(const std::string& folder)
{
    if (folder.empty()) {
        return;
    }
    std::list<std::string> files;
    ListFiles(folder, ".xml", files, true);
    int32_t loaded = 0;
    for (const std::string& file : files) {
        if (GetSet(file, 0)) {
            ++loaded;
        }
    }
    LogLine(LogLevel::Hint) << "PackedNodeRepository: packed node loaded: " << loaded;
}

IntrusivePtr<PackedNodeSources> PackedNodeRepository::LoadEntry(const std::string& path)
{
    if (path.empty()) {
        return nullptr;
    }
    const std::string key = MakeDataPath(path);
    // The lookup inserts a null pointer for a new key, and the reference lets the assignment below
    // fill that same entry. Keying by the result of MakeDataPath lets spellings it maps to one
    // path share one set.
    IntrusivePtr<PackedNodeSources>& entry = m_entries[key];
    if (!entry) {
        entry = new PackedNodeSources(new PackedNodeSet(key));
    }
    return entry;
}

IntrusivePtr<PackedNodeSet> PackedNodeRepository::GetSet(const std::string& path, int32_t balance)
{
    IntrusivePtr<PackedNodeSources> entry = LoadEntry(path);
    return entry ? entry->GetSetByBalance(balance) : nullptr;
}
