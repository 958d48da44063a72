#pragma once

#include "core/Task.h"

class Socket;

// Polls its socket: hands it to the on-data callback when bytes are pending,
// and otherwise looks for a close by the peer, which no pending count shows.
class SocketClient : public Task {
public:
    static constexpr int64_t Interval = 50;

    explicit SocketClient(Socket* socket);

    void Update() override;
    // The socket is going away; the task does nothing from now on.
    void Detach() { m_socket = nullptr; }

private:
    Socket* m_socket; // not owned: the socket owns this task
};
