/*
 * Moves integers, cells and tickets between a payload file and their wire form; the integer and
 * cell fields all pass through the two byte-wise functions.
 */
#include "net/CommandFields.h"

void WriteFieldBytes(BaseFile& file, uint64_t value, int size)
{
    uint8_t bytes[8];
    // Lowest byte first on any machine: an int16 of -2 leaves as FE FF.
    for (int i = 0; i < size; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    file.Write(bytes, size);
}

bool ReadFieldBytes(BaseFile& file, uint64_t& value, int size)
{
    uint8_t bytes[8] = {};
    bool whole = file.Read(bytes, size) == size;
    value = 0;
    for (int i = 0; i < size; ++i)
        value |= uint64_t(bytes[i]) << (8 * i);
    return whole;
}

void WriteField(BaseFile& file, const Point16& cell)
{
    WriteField(file, cell.x);
    WriteField(file, cell.y);
}

bool ReadField(BaseFile& file, Point16& cell)
{
    // y is read even when x was cut short, so both are set.
    bool x = ReadField(file, cell.x);
    return ReadField(file, cell.y) && x;
}

void WriteField(BaseFile& file, const ComplexObjectID& ticket)
{
    file << ticket;
}

bool ReadField(BaseFile& file, ComplexObjectID& ticket)
{
    long start = file.GetPosition();
    file >> ticket;
    return file.GetPosition() - start == long(ComplexObjectID::WireSize);
}
