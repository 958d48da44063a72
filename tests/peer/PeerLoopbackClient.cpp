/*
 * Talks to a TestPeer over a real loopback socket. Take moves arriving bytes into the inbox and
 * cuts them into commands, which ReceiveThrough hands out in order of arrival. Connect has to
 * succeed before anything is sent or received, and the waits run inside the peer's PollUntil.
 */
#include "peer/PeerLoopbackClient.h"

#include "peer/TestPeer.h"
#include "platform/PlatformSocket.h"

#include <algorithm>

PeerLoopbackClient::~PeerLoopbackClient()
{
    PlatformSocketClose(handle);
}

bool PeerLoopbackClient::Connect()
{
    PlatformSocketError error;
    uint32_t address = 0;
    // Counted before connecting, so that the wait below looks for a rise and works with other
    // clients already connected.
    const int before = peer.GetConnectionCount();
    if (!PlatformSocketResolve("127.0.0.1", address, error))
        return false;
    handle = PlatformSocketCreate(error);
    if (handle < 0 || !PlatformSocketConnect(handle, address, peer.GetPort(), error) ||
        !PlatformSocketSetNonBlocking(handle, error))
        return false;
    return peer.PollUntil([&] { return peer.GetConnectionCount() > before; });
}

bool PeerLoopbackClient::Send(const PeerCommand& command)
{
    const PeerBytes bytes = PeerFrame(PeerCommandToMessage(command), DatagramOptionsMessage);
    PlatformSocketError error;
    return PlatformSocketSend(handle, bytes.data(), static_cast<long>(bytes.size()), error) ==
           static_cast<long>(bytes.size());
}

bool PeerLoopbackClient::Take()
{
    uint8_t block[4096];
    PlatformSocketError error;
    // Ends on 0 or a negative result, so nothing waiting, a closed connection and an error all
    // lead on to the cutting.
    for (long got; (got = PlatformSocketReceive(handle, block, sizeof(block), error)) > 0;)
        inbox.insert(inbox.end(), block, block + got);
    for (;;)
    {
        const PeerUnframed cut = PeerUnframe(inbox.data(), inbox.size());
        if (cut.status == PeerUnframed::Malformed)
            return false;
        if (cut.status == PeerUnframed::NeedMore)
            return true;
        inbox.erase(inbox.begin(), inbox.begin() + long(cut.consumed));
        // A command needs two bytes for its id; anything else is dropped, its bytes already
        // removed from the inbox.
        if (cut.status != PeerUnframed::Message || cut.message.size() < 2)
            continue;
        const int16_t id = int16_t(cut.message[0] | (cut.message[1] << 8));
        commands.push_back({id, PeerBytes(cut.message.begin() + 2, cut.message.end())});
    }
}

std::vector<PeerCommand> PeerLoopbackClient::ReceiveThrough(int16_t id)
{
    const auto ofId = [id](const PeerCommand& command) { return command.id == id; };
    // A malformed stream ends the wait too, instead of running into the time-out.
    peer.PollUntil([&] { return !Take() || std::any_of(commands.begin(), commands.end(), ofId); });
    auto end = std::find_if(commands.begin(), commands.end(), ofId);
    // Steps past the match so that it is handed out as well; later commands stay for the next
    // call.
    if (end != commands.end())
        ++end;
    std::vector<PeerCommand> taken(commands.begin(), end);
    commands.erase(commands.begin(), end);
    return taken;
}
