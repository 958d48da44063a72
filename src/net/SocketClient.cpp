/*
 * Runs one poll per Update, either handing over pending bytes or looking for a close.
 */
#include "net/SocketClient.h"

#include <string>

#include "net/Socket.h"

SocketClient::SocketClient(Socket* socket) : m_socket(socket)
{
    SetName("SocketClient. Port: " + std::to_string(socket->GetPort()));
}

void SocketClient::Update()
{
    if (m_socket == nullptr || m_socket->IsClosed())
        return;
    // The callbacks may release every other reference to the socket.
    IntrusivePtr<Socket> socket(m_socket);
    // A failed query also gives 0, with the socket closed; CheckPeerClosed then returns at once.
    if (socket->BytesAvailable() == 0)
        socket->CheckPeerClosed();
    else if (socket->onData != nullptr)
        socket->onData(socket);
}
