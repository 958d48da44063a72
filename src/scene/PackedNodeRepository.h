#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "scene/PackedNodeSet.h"

// The variants of one packed node set file by colour balance; balance 0 is
// the set as the file has it.
class PackedNodeSources : public RefCounted {
public:
    explicit PackedNodeSources(const IntrusivePtr<PackedNodeSet>& set);

    // Another balance is the file read again with the balance's RGB bits set
    // in every pixel, kept for later requests; null (logged) without the set
    // of balance 0.
    IntrusivePtr<PackedNodeSet> GetSetByBalance(int32_t balance);

private:
    std::map<int32_t, IntrusivePtr<PackedNodeSet>> m_sets;
};

// Packed node sets by data path, each read once and kept; a file that is
// missing or invalid is kept as an empty set.
class PackedNodeRepository : public RefCounted {
public:
    // Loads every ".xml" file below the folder, sub-folders included; an
    // empty folder name loads nothing, and sets load on first request.
    explicit PackedNodeRepository(const std::string& folder);

    // Null for the empty path.
    IntrusivePtr<PackedNodeSources> LoadEntry(const std::string& path);
    IntrusivePtr<PackedNodeSet> GetSet(const std::string& path, int32_t balance);

private:
    std::map<std::string, IntrusivePtr<PackedNodeSources>> m_entries;
};
