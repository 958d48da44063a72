#pragma once

#include <cstdint>
#include <vector>

#include "core/IntrusivePtr.h"
#include "net/RecordReader.h"

// The entries of a list record read a slice at a time, so that the longest
// list a server may send never takes one long step: Begin checks the count
// against the bytes left before any entry is made, so a forged count costs
// nothing; each ReadMore reads entries while the budget lasts, taking one
// from it per entry. Each entry is made by make () and read by read (entry,
// file). False once the count or an entry failed (logged once, by the reader
// or the entry); entries then hold only what came before, and callers drop
// them.
class EntrySlices {
public:
    bool Begin(RecordReader& reader, int64_t count, long minSize)
    {
        m_left = 0;
        if (!reader.CheckCount(count, minSize))
            return false;
        m_left = count;
        return true;
    }

    template <class Entry, class Make, class ReadEntry>
    bool ReadMore(RecordReader& reader, int64_t& budget, Make make, std::vector<IntrusivePtr<Entry>>& entries,
                  ReadEntry read)
    {
        for (; m_left > 0 && budget > 0; --m_left, --budget) {
            IntrusivePtr<Entry> entry(make());
            if (!reader.Nested([&](BaseFile& file) { return read(*entry, file); }))
                return false;
            entries.push_back(entry);
        }
        return true;
    }

    bool IsDone() const { return m_left == 0; }

private:
    int64_t m_left = 0;
};

// A whole list read in slices: the entries read so far are kept apart, and
// the list takes them only once the last has arrived, so a message cut
// short leaves it unchanged.
template <class Entry>
class ListReading {
public:
    bool Begin(RecordReader& reader, int64_t count, long minSize)
    {
        m_read.clear();
        m_busy = m_slices.Begin(reader, count, minSize);
        if (m_busy)
            m_read.reserve(size_t(count));
        return m_busy;
    }

    // Reads while the budget lasts; list takes the entries after the last.
    template <class Make, class ReadEntry>
    bool ReadMore(RecordReader& reader, int64_t& budget, Make make, ReadEntry read,
                  std::vector<IntrusivePtr<Entry>>& list)
    {
        m_busy = m_busy && m_slices.ReadMore(reader, budget, make, m_read, read);
        if (m_busy && m_slices.IsDone()) {
            list.swap(m_read);
            m_busy = false;
            m_read.clear();
            return true;
        }
        if (!m_busy)
            m_read.clear();
        return m_busy;
    }

    // Begun and neither failed nor done.
    bool IsBusy() const { return m_busy; }

private:
    std::vector<IntrusivePtr<Entry>> m_read;
    EntrySlices m_slices;
    bool m_busy = false;
};

// Reads count entries of a list record in one go (see EntrySlices).
template <class Entry, class Make, class ReadEntry>
bool ReadEntries(RecordReader& reader, int64_t count, long minSize, Make make,
                 std::vector<IntrusivePtr<Entry>>& entries, ReadEntry read)
{
    EntrySlices slices;
    int64_t budget = count;
    return slices.Begin(reader, count, minSize) && slices.ReadMore(reader, budget, make, entries, read);
}

// The same, each entry read by its own Read (file).
template <class Entry, class Make>
bool ReadEntries(RecordReader& reader, int64_t count, long minSize, Make make,
                 std::vector<IntrusivePtr<Entry>>& entries)
{
    return ReadEntries(reader, count, minSize, make, entries, [](Entry& entry, BaseFile& file) { return entry.Read(file); });
}
