#pragma once

#include <cstdint>
#include <type_traits>

#include "core/ComplexObjectID.h"
#include "core/Vector.h"
#include "core/util/file/BaseFile.h"

// The fixed-width fields of a command payload: little-endian, no alignment,
// no separators, no type tags. A boolean travels as 0 or 1 and reads as true
// for any byte but 0. Strings use WriteString and ReadString; records use
// their own writers and readers built on these.
//
// A reader returns false when fewer bytes than the field's width were left;
// the file's read-past-end flag is then set and the value holds only the
// bytes that were there (the rest 0).

void WriteFieldBytes(BaseFile& file, uint64_t value, int size);
bool ReadFieldBytes(BaseFile& file, uint64_t& value, int size);

template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
void WriteField(BaseFile& file, T value)
{
    WriteFieldBytes(file, uint64_t(value), int(sizeof(T)));
}

template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
bool ReadField(BaseFile& file, T& value)
{
    uint64_t bytes = 0;
    bool whole = ReadFieldBytes(file, bytes, int(sizeof(T)));
    if constexpr (std::is_same_v<T, bool>)
        value = bytes != 0;
    else
        value = T(bytes);
    return whole;
}

void WriteField(BaseFile& file, const Point16& cell);
bool ReadField(BaseFile& file, Point16& cell);

// A ticket travels as its 17 wire bytes; the flag byte is kept as it came.
// A ticket cut short is left unchanged.
void WriteField(BaseFile& file, const ComplexObjectID& ticket);
bool ReadField(BaseFile& file, ComplexObjectID& ticket);
