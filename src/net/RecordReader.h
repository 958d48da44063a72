#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "net/CommandFields.h"

// Reads the fields of one server record in order and gives up at the first
// field that the bytes left cannot hold: that failure is logged once, with the
// record's name, and every later call does nothing. Nothing is read past the
// end, so callers that read into copies and commit only when IsOk keep their
// record unchanged by a message cut short.
//
//     RecordReader reader(file, "PlayerInfo");
//     reader.ReadText(name);
//     reader.Read(level);
//     if (!reader.IsOk())
//         return false;
class RecordReader {
public:
    RecordReader(BaseFile& file, const char* record);

    template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
    bool Read(T& value)
    {
        if (!Require(long(sizeof(T)), "a field"))
            return false;
        ReadField(m_file, value);
        return true;
    }
    bool Read(ComplexObjectID& ticket);
    // An IEEE single: the four little-endian bytes of its bit pattern.
    bool Read(float& value);
    // The longest text a record may carry, as ReadString allows.
    static constexpr long kLongestText = 10000;

    // A string with the system's length prefix; its whole length must be
    // left, and a longer or negative length fails the record.
    bool ReadText(std::string& text);
    // Whether count entries of at least entrySize bytes each can fit in the
    // bytes left; a count that cannot is logged as a failure.
    bool CheckCount(int64_t count, long entrySize);
    // Runs a nested record's reader, which logs its own failure, unless this
    // reader has failed already.
    template <class NestedRead>
    bool Nested(NestedRead read)
    {
        if (!m_ok)
            return false;
        m_ok = read(m_file);
        return m_ok;
    }

    bool IsOk() const { return m_ok; }

private:
    bool Require(long bytes, const char* what);
    void Fail(const std::string& reason);

    BaseFile& m_file;
    const char* m_record;
    bool m_ok = true;
};

// Reads a record whole or not at all: fields (reader, copy) fills a copy of
// the record, which replaces the record only when every field was there.
template <class Record, class Fields>
bool ReadWhole(Record& record, BaseFile& file, const char* name, Fields fields)
{
    Record next(record);
    RecordReader reader(file, name);
    fields(reader, next);
    if (!reader.IsOk())
        return false;
    record = next;
    return true;
}
