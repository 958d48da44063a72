#pragma once

#include "peer/PeerFraming.h"

#include <cstdint>
#include <vector>

class TestPeer;

// A bare client of a TestPeer over loopback, for testing scripted servers
// whole without the game client: it frames what it sends and cuts what it
// receives with the peer's own framing, skipping keep-alives. Every wait
// polls the peer and gives up after the peer's usual time-out.
class PeerLoopbackClient
{
public:
    explicit PeerLoopbackClient(TestPeer& peer) : peer(peer) {}
    ~PeerLoopbackClient();
    PeerLoopbackClient(const PeerLoopbackClient&) = delete;
    PeerLoopbackClient& operator=(const PeerLoopbackClient&) = delete;

    // Connects to the listening peer and waits until it accepted.
    bool Connect();
    bool Send(const PeerCommand& command);
    // The commands received up to and including the first of that id
    // (every command received when none of that id arrives). A request with
    // a known answer sent behind another thus shows what the other got.
    std::vector<PeerCommand> ReceiveThrough(int16_t id);

private:
    // Takes in what arrived and cuts whole datagrams into commands; false
    // once the stream is malformed.
    bool Take();

    TestPeer& peer;
    int handle = -1;
    PeerBytes inbox;
    std::vector<PeerCommand> commands;
};
