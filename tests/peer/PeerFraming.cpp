/*
 * Turns commands into message bytes, and messages into frames and back. PeerFrame scrambles,
 * compresses and then sums, noting in the flags which steps it took; PeerUnframe follows those
 * flags in reverse, so the checksum covers the payload as it travels. PeerUnframe takes one frame
 * from the head of a stream and reports its length as consumed, without moving the caller's
 * position.
 */
#include "peer/PeerFraming.h"

#include <zlib.h>

namespace
{

// XOR with a fixed byte undoes itself, so the same call scrambles and unscrambles.
void Scramble(PeerBytes& bytes)
{
    for (uint8_t& byte : bytes)
        byte ^= DatagramScrambleByte;
}

uint16_t Checksum(const uint8_t* bytes, size_t size)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += bytes[i];
    return static_cast<uint16_t>(sum * DatagramChecksumFactor);
}

void PutLittleEndian(PeerBytes& out, uint32_t value, int size)
{
    // Lowest byte first: 0x0102 in two bytes goes out as 02, 01.
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t GetLittleEndian(const uint8_t* bytes, int size)
{
    uint32_t value = 0;
    // Widened before the shift, since a byte promoted to int could overflow when shifted by 24.
    for (int i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

bool Deflate(const PeerBytes& in, PeerBytes& out)
{
    // compressBound gives the worst case, so the buffer has room; compress2 then stores the real
    // length in size, and the second resize trims to it.
    uLongf size = compressBound(in.size());
    out.resize(size);
    if (compress2(out.data(), &size, in.data(), in.size(), DatagramCompressLevel) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

// Inflates a whole zlib stream, refusing output beyond the inflation cap.
bool Inflate(const uint8_t* in, size_t size, PeerBytes& out, std::string& problem)
{
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
    {
        problem = "inflate cannot start";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(size);
    uint8_t block[4096];
    int status = Z_OK;
    // The cap is checked after each block, so the output passes it by at most 4096 bytes before
    // the loop stops.
    while (status == Z_OK)
    {
        stream.next_out = block;
        stream.avail_out = sizeof(block);
        status = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), block, block + (sizeof(block) - stream.avail_out));
        if (out.size() > static_cast<size_t>(DatagramMaxInflatedLength))
        {
            problem = "inflated payload too large";
            // Overwrites the status so that a stream which ends in the very block that passes the
            // cap is still refused; success is Z_STREAM_END alone.
            status = Z_BUF_ERROR;
        }
        else if (status == Z_BUF_ERROR && stream.avail_in == 0)
            problem = "compressed payload ends early";
        else if (status != Z_OK && status != Z_STREAM_END)
            problem = "corrupt compressed payload";
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

} // namespace

PeerBytes PeerCommandToMessage(const PeerCommand& command)
{
    PeerBytes message;
    // Reserved whole, so the insertion never moves the id's bytes.
    message.reserve(CommandIdSize + command.payload.size());
    PutLittleEndian(message, static_cast<uint16_t>(command.id), CommandIdSize);
    message.insert(message.end(), command.payload.begin(), command.payload.end());
    return message;
}

PeerBytes PeerFrame(const PeerBytes& message, uint8_t options)
{
    uint8_t flags = 0;
    PeerBytes payload = message;
    if ((options & DatagramFlagScrambled) && !payload.empty())
    {
        Scramble(payload);
        flags |= DatagramFlagScrambled;
    }
    PeerBytes packed;
    // A payload under the threshold, or one Deflate fails on, goes out as it is with the flag
    // clear, so the receiver does not try to inflate it.
    if ((options & DatagramFlagCompressed) && payload.size() >= static_cast<size_t>(DatagramCompressThreshold) &&
        Deflate(payload, packed))
    {
        payload.swap(packed);
        flags |= DatagramFlagCompressed;
    }
    // Stays 0 when no checksum is asked for; the field is still written, because the header's size
    // is fixed.
    uint16_t checksum = 0;
    if (options & DatagramFlagChecksum)
    {
        checksum = Checksum(payload.data(), payload.size());
        flags |= DatagramFlagChecksum;
    }
    flags |= options & DatagramFlagKeepAlive;

    PeerBytes frame = {DatagramMagic, flags};
    PutLittleEndian(frame, static_cast<uint32_t>(payload.size()), 4);
    PutLittleEndian(frame, checksum, 2);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

PeerUnframed PeerUnframe(const uint8_t* stream, size_t size)
{
    PeerUnframed result;
    if (size < static_cast<size_t>(DatagramHeaderSize))
        return result;
    uint8_t flags = stream[DatagramFlagsOffset];
    int32_t length = static_cast<int32_t>(GetLittleEndian(stream + DatagramLengthOffset, 4));
    uint16_t checksum = static_cast<uint16_t>(GetLittleEndian(stream + DatagramChecksumOffset, 2));
    // Set ahead of the checks, so an early return below means a malformed frame unless it sets
    // another status.
    result.status = PeerUnframed::Malformed;
    if (stream[DatagramMagicOffset] != DatagramMagic)
    {
        result.problem = "bad magic";
        return result;
    }
    // Checked before asking for more bytes, so a bad length is refused at once instead of waited
    // for. A field with its top bit set reads as negative.
    if (length < 0 || length > DatagramMaxLength)
    {
        result.problem = "bad length " + std::to_string(length);
        return result;
    }
    if (size < static_cast<size_t>(DatagramHeaderSize + length))
    {
        result.status = PeerUnframed::NeedMore;
        return result;
    }
    const uint8_t* payload = stream + DatagramHeaderSize;
    if ((flags & DatagramFlagChecksum) && Checksum(payload, length) != checksum)
    {
        result.problem = "wrong checksum";
        return result;
    }
    if (flags & DatagramFlagCompressed)
    {
        if (!Inflate(payload, length, result.message, result.problem))
            return result;
    }
    else
        result.message.assign(payload, payload + length);
    if (flags & DatagramFlagScrambled)
        Scramble(result.message);
    // Counts the payload as it travelled, not as inflated: 100 compressed bytes behind PeerFrame's
    // 8 header bytes give 108, whatever the message's size.
    result.consumed = DatagramHeaderSize + length;
    result.status = (flags & DatagramFlagKeepAlive) ? PeerUnframed::KeepAlive : PeerUnframed::Message;
    return result;
}
