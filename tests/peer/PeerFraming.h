#pragma once

#include "net/DatagramProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The test peer's own datagram framing, written from the wire format alone
// and sharing nothing with the client's but the constants.

using PeerBytes = std::vector<uint8_t>;

// A command as the peer sees it: the id and the bytes after it.
struct PeerCommand
{
    int16_t id = 0;
    PeerBytes payload;
};

PeerBytes PeerCommandToMessage(const PeerCommand& command);

// The wire bytes of one message framed with the flag bits asked for in
// options (DatagramOptionsMessage for an ordinary command,
// DatagramFlagKeepAlive alone for a keep-alive).
PeerBytes PeerFrame(const PeerBytes& message, uint8_t options);

struct PeerUnframed
{
    enum EStatus
    {
        NeedMore,  // the stream does not yet hold a whole datagram
        Message,   // message holds the unpacked bytes
        KeepAlive, // a whole keep-alive datagram
        Malformed  // problem tells why; the stream cannot be trusted further
    };
    EStatus status = NeedMore;
    size_t consumed = 0; // bytes of the stream that the datagram took
    PeerBytes message;
    std::string problem;
};

// Cuts the first datagram from the front of a received stream.
PeerUnframed PeerUnframe(const uint8_t* stream, size_t size);
