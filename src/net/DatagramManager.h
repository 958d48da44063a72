#pragma once

#include <cstdint>
#include <map>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/Singleton.h"
#include "net/Datagram.h"
#include "net/DatagramCodec.h"

class MemoryFile;
class Socket;

// One connection as the datagram layer sees it. Times are milliseconds of
// the system timer; 0 means never (or none, for the two settings).
class DatagramChannel : public RefCounted {
public:
    DatagramChannel(IntrusivePtr<Socket> socket, int64_t id, int32_t ownerTag);

    IntrusivePtr<Socket> socket;
    int64_t id;
    int32_t ownerTag; // kept for the owner, never read here
    int64_t lastReceive = 0;
    int64_t lastSend = 0;
    int64_t receiveTimeout = 0;
    int64_t keepAliveInterval = 0;
    DatagramQueue received;
    // Received bytes that do not yet make a whole datagram.
    IntrusivePtr<MemoryFile> receiveStream;
    // Compresses what is sent and inflates what is received.
    DatagramCodec codec;
};

// Turns each connection's byte stream into datagrams and back. Malformed
// input, a receive time-out and a closed socket all close the channel; its
// datagrams not yet taken go with it.
class DatagramManager : public Singleton<DatagramManager> {
public:
    using DisconnectCallback = void (*)(int64_t id);

    // Takes over the socket's callbacks. A channel already under id is
    // replaced. Null for a closed socket or a tag of 0.
    IntrusivePtr<DatagramChannel> AddChannel(IntrusivePtr<Socket> socket, int64_t id, int32_t ownerTag);
    IntrusivePtr<DatagramChannel> FindChannel(int64_t id) const;
    // Packs the datagram with options and queues it on the channel's socket.
    bool SetDatagram(int64_t id, IntrusivePtr<Datagram> datagram, uint8_t options);
    // The channel's oldest received datagram, taken out; null when none.
    IntrusivePtr<Datagram> GetDatagram(int64_t id);
    bool CloseChannel(int64_t id);
    // Sends due keep-alives and closes channels silent for longer than their
    // time-out; does its work at most once every 5000 ms.
    void CheckTimeouts();
    // Called after a channel was closed.
    void SetDisconnectCallback(DisconnectCallback callback) { m_disconnect = callback; }

    static bool OnSocketData(IntrusivePtr<Socket> socket);
    static bool OnSocketClosed(IntrusivePtr<Socket> socket);
    bool OnChannelData(IntrusivePtr<DatagramChannel> channel);

    static constexpr int64_t TimeoutCheckInterval = 5000;

private:
    friend class Singleton<DatagramManager>;
    DatagramManager() = default;
    ~DatagramManager();

    IntrusivePtr<DatagramChannel> FindChannel(const Socket* socket) const;

    std::map<int64_t, IntrusivePtr<DatagramChannel>> m_channels;
    int64_t m_lastTimeoutCheck = 0;
    DisconnectCallback m_disconnect = nullptr;
};
