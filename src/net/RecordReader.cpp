/*
 * Reads typed fields from a file, checking sizes before the bytes are touched. The reads ask
 * Require whether the field fits between the file's position and its end; a shortfall goes to
 * Fail, which logs it and clears m_ok. Nothing here sets m_ok again, so one failure stops all
 * later reads and is logged once.
 */
#include "net/RecordReader.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"

RecordReader::RecordReader(BaseFile& file, const char* record) : m_file(file), m_record(record) {}

bool RecordReader::Read(ComplexObjectID& ticket)
{
    if (!Require(long(ComplexObjectID::WireSize), "a ticket"))
        return false;
    ReadField(m_file, ticket);
    return true;
}

bool RecordReader::Read(float& value)
{
    // Going through the integer read gives the bit pattern, and memcpy reinterprets it without
    // breaking aliasing rules: 0x3F800000 becomes 1.0. On failure value keeps its old content.
    uint32_t bits = 0;
    if (!Read(bits))
        return false;
    static_assert(sizeof bits == sizeof value, "a float is 32 bits");
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool RecordReader::ReadText(std::string& text)
{
    int64_t length = 0;
    if (ShortStringLengths) {
        int16_t shortLength = 0;
        if (!Read(shortLength))
            return false;
        length = shortLength;
    } else {
        int32_t longLength = 0;
        if (!Read(longLength))
            return false;
        length = longLength;
    }
    // Must come before Require, which lets a negative length pass as it never exceeds the bytes
    // left; converted to size_t it would then ask for a huge string.
    if (length < 0 || length > kLongestText) {
        Fail("a text length of " + std::to_string(length));
        return false;
    }
    if (!Require(long(length), "a text"))
        return false;
    // Filled apart from text, which changes only on success. All length bytes are consumed even
    // when a zero byte ends the text sooner: five bytes "ab", zero, "cd" give "ab".
    std::string read(size_t(length), '\0');
    if (length != 0)
        m_file.Read(&read[0], long(length));
    // As ReadString: the text ends at its first zero byte.
    read.resize(std::min(read.find('\0'), read.size()));
    text.swap(read);
    return true;
}

bool RecordReader::CheckCount(int64_t count, long entrySize)
{
    if (!m_ok)
        return false;
    long left = m_file.GetSize() - m_file.GetPosition();
    // Dividing avoids the overflow that count * entrySize could cause. With 10 bytes left and
    // entries of 4, 10 / 4 allows 2 and a count of 3 fails. An entrySize of 0 leaves only the
    // check for a negative count.
    if (count < 0 || (entrySize > 0 && count > left / entrySize)) {
        Fail(std::to_string(count) + " entries cannot fit in " + std::to_string(left) + " bytes");
        return false;
    }
    return true;
}

bool RecordReader::Require(long bytes, const char* what)
{
    if (!m_ok)
        return false;
    long left = m_file.GetSize() - m_file.GetPosition();
    if (bytes > left) {
        Fail(std::string(what) + " of " + std::to_string(bytes) + " bytes, with " + std::to_string(left) + " left");
        return false;
    }
    return true;
}

void RecordReader::Fail(const std::string& reason)
{
    m_ok = false;
    LogLine(LogLevel::Warning) << m_record << ": record cut short: " << reason;
}
