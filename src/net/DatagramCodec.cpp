/*
 * Compresses and inflates single payloads through two zlib streams that are set up on first use
 * and then reset for each payload. Every payload is thus a complete zlib stream of its own,
 * independent of those before it. On failure the target is left empty.
 */
#include "net/DatagramCodec.h"

#include <algorithm>

#include <zlib.h>

#include "core/util/file/MemoryFile.h"
#include "net/DatagramProtocol.h"

DatagramCodec::DatagramCodec() : m_deflate(new z_stream_s()), m_inflate(new z_stream_s()) {}

DatagramCodec::~DatagramCodec()
{
    // Only a stream whose set-up succeeded may be ended.
    if (m_deflateReady)
        deflateEnd(m_deflate.get());
    if (m_inflateReady)
        inflateEnd(m_inflate.get());
}

bool DatagramCodec::Deflate(MemoryFile& source, MemoryFile& target)
{
    z_stream& stream = *m_deflate;
    if (m_deflateReady)
        deflateReset(&stream);
    else
        m_deflateReady =
            deflateInit2(&stream, DatagramCompressLevel, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    if (!m_deflateReady)
        return false;
    const uLong size = uLong(source.GetSize());
    const uLong bound = deflateBound(&stream, size);
    target.SetSize(0);
    target.SetSize(long(bound));
    stream.next_in = source.GetBuffer();
    stream.avail_in = uInt(size);
    stream.next_out = target.GetBuffer();
    stream.avail_out = uInt(bound);
    // The bound leaves room for the whole stream, so one call finishes it.
    const bool finished = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    // Trims the target from the bound to the bytes actually written.
    target.SetSize(finished ? long(stream.total_out) : 0);
    target.Seek(0, BaseFile::SeekEnd);
    return finished;
}

bool DatagramCodec::Inflate(MemoryFile& source, MemoryFile& target, long limit)
{
    z_stream& stream = *m_inflate;
    if (m_inflateReady)
        inflateReset(&stream);
    else
        m_inflateReady = inflateInit(&stream) == Z_OK;
    if (!m_inflateReady)
        return false;
    const long size = source.GetSize();
    stream.next_in = source.GetBuffer();
    stream.avail_in = uInt(size);
    target.SetSize(0);
    long produced = 0;
    int result = Z_OK;
    // For 100 source bytes the room is 656, then 656, then 1312. With a limit of 1000 the second
    // room is only 345, and filling it makes 1001, which ends the loop.
    do {
        // The room doubles while the stream keeps filling it; one byte
        // beyond the limit is enough to tell a stream that passes it.
        const long room = std::min(std::max(produced, 4 * size + 256), limit + 1 - produced);
        target.SetSize(produced + room);
        // Fetched anew each round, since growing the target may move its buffer.
        stream.next_out = target.GetBuffer() + produced;
        stream.avail_out = uInt(room);
        result = inflate(&stream, Z_NO_FLUSH);
        produced += room - long(stream.avail_out);
    } while (result == Z_OK && stream.avail_out == 0 && produced <= limit);
    // A source cut short runs out of input before Z_STREAM_END and so counts as a failure, even
    // though bytes were produced.
    const bool whole = result == Z_STREAM_END && produced <= limit;
    target.SetSize(whole ? produced : 0);
    target.Seek(0, BaseFile::SeekEnd);
    return whole;
}
