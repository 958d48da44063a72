#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"

class BaseFile;
class MemoryFile;
struct PlatformSocketError;

// A TCP connection that never waits once connected. Received bytes are
// appended to a file on request; outgoing blocks gather in a send queue that
// leaves once it holds the send threshold (0: every block at once). A closed
// socket never reopens. The callbacks may drop the last other reference to
// the socket, so whoever calls an operation that can close it holds one.
class Socket : public RefCounted {
public:
    // Called with the socket; the result is not used.
    using Callback = bool (*)(IntrusivePtr<Socket> socket);

    // A new TCP socket; closed when the system refuses one.
    Socket();
    ~Socket() override;

    bool IsClosed() const { return m_handle == -1; }
    // The connected port, in host byte order.
    uint16_t GetPort() const { return m_port; }
    std::string GetPeerAddress() const;
    void SetSendThreshold(int32_t threshold) { m_sendThreshold = threshold; }

    // Keeps the error; true (with a warning) for a real error, false when the
    // call would only have had to wait.
    bool CheckError(const PlatformSocketError& error);
    // Sends what is queued first unless skipFlush, then runs the on-close
    // callback once (which may itself close the socket).
    void Close(bool skipFlush);
    // Bytes the system holds for reading; a failed query closes the socket.
    int32_t BytesAvailable();
    // Appends the bytes that are waiting (at most SocketMaxReceivePerCall)
    // to file at its position; false when the socket closed.
    bool Receive(IntrusivePtr<BaseFile> file);
    // A peer that closed the connection while nothing was pending shows only
    // here: closes the socket when the peer has closed or the connection
    // failed. True while the socket stays open.
    bool CheckPeerClosed();
    bool QueueSend(IntrusivePtr<MemoryFile> block);
    // True while the socket is still open after pushing the queue.
    bool SendPending();

    Callback onData = nullptr;
    Callback onClose = nullptr;

protected:
    int32_t m_lastError = 0;
    int m_handle = -1;
    uint32_t m_address = 0; // network byte order
    uint16_t m_port = 0;

private:
    int32_t m_sendThreshold = 0;
    IntrusivePtr<MemoryFile> m_sendQueue;
};

// A fast peer could otherwise keep one Receive reading forever; what is left
// waits for the next poll.
constexpr int32_t SocketMaxReceivePerCall = 1 << 20;
// The send queue's starting room.
constexpr long SocketQueueCapacity = 16384;
