#pragma once

#include <cstdint>
#include <vector>

#include "core/IntrusivePtr.h"
#include "net/RecordReader.h"

// Reads count entries of a list record: each is made by make () and read by
// read (entry, file). The count is checked against the bytes left before any
// entry is made, so a forged count costs nothing. False once the count or an
// entry failed (logged once, by the reader or the entry); entries then hold
// only what came before, and callers drop them.
template <class Entry, class Make, class ReadEntry>
bool ReadEntries(RecordReader& reader, int64_t count, long minSize, Make make,
                 std::vector<IntrusivePtr<Entry>>& entries, ReadEntry read)
{
    if (!reader.CheckCount(count, minSize))
        return false;
    for (int64_t index = 0; index < count; ++index) {
        IntrusivePtr<Entry> entry(make());
        if (!reader.Nested([&](BaseFile& file) { return read(*entry, file); }))
            return false;
        entries.push_back(entry);
    }
    return true;
}

// The same, each entry read by its own Read (file).
template <class Entry, class Make>
bool ReadEntries(RecordReader& reader, int64_t count, long minSize, Make make,
                 std::vector<IntrusivePtr<Entry>>& entries)
{
    return ReadEntries(reader, count, minSize, make, entries, [](Entry& entry, BaseFile& file) { return entry.Read(file); });
}
