#pragma once

#include <cstdint>
#include <string>

#include "net/Socket.h"

class SocketClient;

// A connection to a server. The name look-up and the connect wait; after
// them the socket never does. Callers test IsClosed right after
// construction to learn whether the connection exists.
class ClientSocket : public Socket {
public:
    // With createTask, a SocketClient task polls the socket every 50 ms.
    ClientSocket(const std::string& host, uint16_t port, bool createTask);
    ~ClientSocket() override;

private:
    bool Connect(const std::string& host, uint16_t port);

    IntrusivePtr<SocketClient> m_task;
};
