#pragma once

#include <cstdint>
#include <deque>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "net/DatagramProtocol.h"

class DatagramCodec;
class MemoryFile;

// The starting room of a channel's receive stream.
constexpr long DatagramStreamCapacity = 16384;

// The 8 header bytes of a datagram (layout in net/DatagramProtocol.h).
struct DatagramHeader {
    uint8_t magic = DatagramMagic;
    uint8_t flags = 0;
    int32_t length = 0;
    uint16_t checksum = 0;

    void Encode(uint8_t (&bytes)[DatagramHeaderSize]) const;
    void Decode(const uint8_t* bytes);
};

// One message in its framed form. A datagram is packed once: packing
// transforms its payload in place.
class Datagram : public RefCounted {
public:
    Datagram();

    DatagramHeader header;
    IntrusivePtr<MemoryFile> payload;
};

// The datagrams a channel received and nobody took yet, oldest first.
// It refuses to grow beyond DatagramMaxQueuedCount datagrams or
// DatagramMaxQueuedBytes payload bytes.
class DatagramQueue {
public:
    bool IsEmpty() const { return m_items.empty(); }
    size_t GetCount() const { return m_items.size(); }
    // False, keeping nothing, when the datagram would pass a limit.
    bool Push(const IntrusivePtr<Datagram>& datagram);
    // The oldest datagram, or null.
    IntrusivePtr<Datagram> Pop();

private:
    std::deque<IntrusivePtr<Datagram>> m_items;
    long m_bytes = 0;
};

// The wire bytes of a datagram, with the transformations options asks for
// (flag bits: checksum, compression, scrambling, keep-alive); null for null.
// Compresses through the sending channel's codec.
IntrusivePtr<MemoryFile> GetRawDataFromDatagram(IntrusivePtr<Datagram> datagram, uint8_t options,
                                                DatagramCodec& codec);

// Cuts every whole datagram from the front of a receive stream, which then
// holds only the rest. Checks, inflates (through the receiving channel's
// codec) and unscrambles each; keep-alives are dropped, the others queued.
// Malformed input sets failed (with a warning). True when at least one
// datagram was cut.
bool GetDatagramFromRawData(const IntrusivePtr<MemoryFile>& stream, DatagramQueue& received, bool& failed,
                            DatagramCodec& codec);

uint16_t ChecksumDatagram(IntrusivePtr<MemoryFile> payload);

// XORs every byte of the content with value; the same call undoes it.
void ScrambleDatagram(IntrusivePtr<MemoryFile> payload, uint8_t value);
