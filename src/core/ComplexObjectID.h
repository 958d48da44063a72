#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class BaseFile;

// The ticket: an empty flag and a UUID. The UUID is kept as messages carry it,
// its first three fields little-endian, so the record is its own wire form.
class ComplexObjectID
{
public:
    static constexpr size_t WireSize = 17;

    // Empty, or holding a fresh UUID when generate is true.
    explicit ComplexObjectID(bool generate = false);

    void Clear();
    bool Generate();
    // Any flag byte other than 0 counts as empty.
    bool IsEmpty() const { return m_empty != 0; }

    // Upper-case 8-4-4-4-12 text, or "<EmptyComplexObjectID>".
    std::string ToString() const;
    // Accepts the 36-character form in either case, without braces. A text
    // that is not a UUID is logged and leaves the identifier unchanged.
    bool FromString(const std::string& text);

private:
    friend BaseFile& operator<<(BaseFile& file, const ComplexObjectID& id);
    friend BaseFile& operator>>(BaseFile& file, ComplexObjectID& id);

    uint8_t m_empty = 1;
    uint8_t m_uuid[16] = {};
};

// The 17 wire bytes, the flag byte as it is. A read that runs past the end of
// the file leaves the identifier unchanged (the file's read-past-end flag
// tells the reader).
BaseFile& operator<<(BaseFile& file, const ComplexObjectID& id);
BaseFile& operator>>(BaseFile& file, ComplexObjectID& id);
