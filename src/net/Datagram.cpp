/*
 * Frames payloads for the wire and cuts a received byte stream back into datagrams. Packing
 * scrambles, compresses, then checksums; UnpackPayload undoes this in reverse, so the two orders
 * must change together. The header's flags tell the receiver which steps were applied. Datagrams
 * that pass every check wait in a DatagramQueue, which bounds both their number and their payload
 * bytes, while an incomplete one stays in the stream for the next call.
 */
#include "net/Datagram.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "core/util/file/MemoryFile.h"
#include "net/DatagramCodec.h"

namespace {

constexpr long DatagramPayloadCapacity = 4096;

uint32_t GetLittleEndian(const uint8_t* bytes, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= uint32_t(bytes[i]) << (8 * i);
    return value;
}

void PutLittleEndian(uint8_t* bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

// Undoes the sender's transformations on a cut datagram; false (with a
// warning) when its payload is malformed.
bool UnpackPayload(Datagram& datagram, DatagramCodec& codec)
{
    DatagramHeader& header = datagram.header;
    // The checksum covers the payload as it travelled, so it is compared before anything changes
    // those bytes.
    if ((header.flags & DatagramFlagChecksum) && ChecksumDatagram(datagram.payload) != header.checksum) {
        LogLine(LogLevel::Warning) << "GetDatagramFromRawData: invalid datagram CRC detected.";
        return false;
    }
    if (header.flags & DatagramFlagCompressed) {
        IntrusivePtr<MemoryFile> inflated(new MemoryFile(0));
        // The limit keeps a small datagram from inflating to an arbitrary size.
        if (!codec.Inflate(*datagram.payload, *inflated, DatagramMaxInflatedLength)) {
            LogLine(LogLevel::Warning) << "GetDatagramFromRawData: cannot unpack datagram.";
            return false;
        }
        // Each flag is cleared once its step is undone, so the header describes the payload now
        // held.
        header.flags &= uint8_t(~DatagramFlagCompressed);
        datagram.payload = inflated;
    }
    // Comes after inflating, because the sender scrambled the plain bytes before compressing them.
    if (header.flags & DatagramFlagScrambled) {
        header.flags &= uint8_t(~DatagramFlagScrambled);
        ScrambleDatagram(datagram.payload, DatagramScrambleByte);
    }
    datagram.payload->Seek(0, BaseFile::SeekBegin);
    return true;
}

} // namespace

void DatagramHeader::Encode(uint8_t (&bytes)[DatagramHeaderSize]) const
{
    bytes[DatagramMagicOffset] = magic;
    bytes[DatagramFlagsOffset] = flags;
    PutLittleEndian(bytes + DatagramLengthOffset, uint32_t(length), 4);
    PutLittleEndian(bytes + DatagramChecksumOffset, checksum, 2);
}

void DatagramHeader::Decode(const uint8_t* bytes)
{
    magic = bytes[DatagramMagicOffset];
    flags = bytes[DatagramFlagsOffset];
    // A wire value above 0x7FFFFFFF turns negative here, which the cutting loop rejects as
    // malformed.
    length = int32_t(GetLittleEndian(bytes + DatagramLengthOffset, 4));
    checksum = uint16_t(GetLittleEndian(bytes + DatagramChecksumOffset, 2));
}

Datagram::Datagram() : payload(new MemoryFile(DatagramPayloadCapacity)) {}

bool DatagramQueue::Push(const IntrusivePtr<Datagram>& datagram)
{
    long size = datagram->payload->GetSize();
    // Reaching the byte limit exactly is still accepted; only passing it is refused.
    if (long(m_items.size()) >= DatagramMaxQueuedCount || m_bytes + size > DatagramMaxQueuedBytes)
        return false;
    m_items.push_back(datagram);
    m_bytes += size;
    return true;
}

IntrusivePtr<Datagram> DatagramQueue::Pop()
{
    if (m_items.empty())
        return nullptr;
    IntrusivePtr<Datagram> datagram = m_items.front();
    m_items.pop_front();
    // Takes off what Push added, which balances only if the payload kept its size while queued.
    m_bytes -= datagram->payload->GetSize();
    return datagram;
}

IntrusivePtr<MemoryFile> GetRawDataFromDatagram(IntrusivePtr<Datagram> datagram, uint8_t options,
                                                DatagramCodec& codec)
{
    if (!datagram)
        return nullptr;
    DatagramHeader& header = datagram->header;
    header.magic = DatagramMagic;
    header.flags = 0;
    if (!datagram->payload)
        datagram->payload = new MemoryFile(0);
    // An empty payload has nothing to scramble, so its flag stays clear.
    if ((options & DatagramFlagScrambled) && datagram->payload->GetSize() > 0) {
        header.flags |= DatagramFlagScrambled;
        ScrambleDatagram(datagram->payload, DatagramScrambleByte);
    }
    // Payloads below the threshold go out uncompressed. A failed Deflate isn't fatal either: the
    // payload is kept as it was and the flag stays unset.
    if ((options & DatagramFlagCompressed) && datagram->payload->GetSize() >= DatagramCompressThreshold) {
        IntrusivePtr<MemoryFile> packed(new MemoryFile(0));
        if (codec.Deflate(*datagram->payload, *packed)) {
            header.flags |= DatagramFlagCompressed;
            datagram->payload = packed;
        } else {
            LogLine(LogLevel::Warning) << "GetRawDataFromDatagram: cannot pack datagram";
        }
    }
    // Taken after the transformations, since the receiver cuts the stream by the length on the
    // wire.
    header.length = int32_t(datagram->payload->GetSize());
    if (options & DatagramFlagChecksum) {
        header.checksum = ChecksumDatagram(datagram->payload);
        header.flags |= DatagramFlagChecksum;
    }
    header.flags |= options & DatagramFlagKeepAlive;

    uint8_t bytes[DatagramHeaderSize];
    header.Encode(bytes);
    IntrusivePtr<MemoryFile> raw(new MemoryFile(DatagramHeaderSize + header.length));
    raw->Write(bytes, DatagramHeaderSize);
    datagram->payload->SaveTo(raw);
    return raw;
}

bool GetDatagramFromRawData(const IntrusivePtr<MemoryFile>& stream, DatagramQueue& received, bool& failed,
                            DatagramCodec& codec)
{
    failed = false;
    bool cut = false;
    const long size = stream->GetSize();
    long offset = 0;
    // With 30 bytes holding payloads of 4 and 20, and an 8-byte header, the first pass cuts 12
    // bytes. The next finds 18 left, 10 of them after the header, fewer than 20, and stops.
    while (!failed && size - offset >= DatagramHeaderSize) {
        const uint8_t* bytes = stream->GetBuffer() + offset;
        IntrusivePtr<Datagram> datagram(new Datagram());
        datagram->header.Decode(bytes);
        const DatagramHeader& header = datagram->header;
        if (header.magic != DatagramMagic || header.length < 0 || header.length > DatagramMaxLength) {
            LogLine(LogLevel::Warning) << "GetDatagramFromRawData: incorrect datagram format detected!";
            // The offset stays put, so the bad header remains in the stream; datagrams cut before
            // it are still removed and stay queued.
            failed = true;
        } else if (size - offset - DatagramHeaderSize < header.length) {
            break; // the rest has not arrived yet
        } else {
            datagram->payload->Write(bytes + DatagramHeaderSize, header.length);
            // Advanced before unpacking, so a datagram that then fails is removed from the stream
            // as well.
            offset += DatagramHeaderSize + header.length;
            if (!UnpackPayload(*datagram, codec)) {
                failed = true;
            } else if (!(header.flags & DatagramFlagKeepAlive) && !received.Push(datagram)) {
                LogLine(LogLevel::Warning) << "GetDatagramFromRawData: too many datagrams waiting.";
                failed = true;
            } else {
                // A keep-alive gets here without being queued, so a true result doesn't promise
                // that the queue has grown.
                cut = true;
            }
        }
    }
    if (offset > 0) {
        // Only the rest after the cuts moves, once, to the front.
        std::memmove(stream->GetBuffer(), stream->GetBuffer() + offset, size_t(size - offset));
        stream->SetSize(size - offset);
        // Left at the end so that newly written bytes follow the rest.
        stream->Seek(0, BaseFile::SeekEnd);
    }
    return cut;
}

uint16_t ChecksumDatagram(IntrusivePtr<MemoryFile> payload)
{
    // Only the sum modulo 65536 matters. Eight bytes at a time go into four
    // 16-bit lanes (two bytes each per word), folded before a lane can carry
    // into the next one.
    const uint64_t evenBytes = 0x00FF00FF00FF00FFull;
    const size_t size = size_t(payload->GetSize());
    const uint8_t* bytes = payload->GetBuffer();
    uint32_t sum = 0;
    size_t i = 0;
    while (size - i >= 8) {
        // Stops at the last whole word or after 128 words, whichever comes first. A word adds at
        // most 2 * 255 = 510 to a lane, so 128 words reach 65280, which still fits in 16 bits.
        size_t end = std::min(size - (size - i) % 8, i + 8 * 128);
        uint64_t lanes = 0;
        for (; i < end; i += 8) {
            // Copied rather than read through a cast pointer, as the bytes may not be aligned. The
            // machine's byte order doesn't matter to a sum.
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            lanes += (word & evenBytes) + ((word >> 8) & evenBytes);
        }
        for (int lane = 0; lane < 4; ++lane)
            sum += uint32_t(lanes >> (16 * lane)) & 0xFFFF;
    }
    // The last 0 to 7 bytes, which fill no whole word.
    for (; i < size; ++i)
        sum += bytes[i];
    return uint16_t(sum * DatagramChecksumFactor);
}

void ScrambleDatagram(IntrusivePtr<MemoryFile> payload, uint8_t value)
{
    // Repeats value in all eight bytes, so 0x5A gives 0x5A5A5A5A5A5A5A5A and a word at a time
    // matches the bytewise loop below.
    const uint64_t pattern = 0x0101010101010101ull * value;
    const size_t size = size_t(payload->GetSize());
    uint8_t* bytes = payload->GetBuffer();
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        word ^= pattern;
        std::memcpy(bytes + i, &word, 8);
    }
    for (; i < size; ++i)
        bytes[i] ^= value;
}
