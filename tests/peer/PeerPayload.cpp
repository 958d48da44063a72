/*
 * Writes and reads the variable-length parts of a payload: texts behind a 16-bit length, and raw
 * bytes without one.
 */
#include "peer/PeerPayload.h"

PeerWriter& PeerWriter::String(const std::string& text)
{
    Int(static_cast<int16_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
}

PeerWriter& PeerWriter::Bytes(const PeerBytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

bool PeerReader::String(std::string& text)
{
    int16_t length = 0;
    // Checked before the copy: a length of 5 with 3 bytes left fails and leaves the text as it
    // was.
    if (!Int(length) || length < 0 || Left() < static_cast<size_t>(length))
        return false;
    text.assign(bytes.begin() + position, bytes.begin() + position + length);
    position += length;
    return true;
}

bool PeerReader::Bytes(size_t count, PeerBytes& out)
{
    if (Left() < count)
        return false;
    out.assign(bytes.begin() + position, bytes.begin() + position + count);
    position += count;
    return true;
}
