/*
 * Opens a server connection during construction and, when asked, registers a task that polls it;
 * destruction takes that task back out.
 */
#include "net/ClientSocket.h"

#include "core/Core.h"
#include "core/Log.h"
#include "core/TaskManager.h"
#include "net/SocketClient.h"
#include "platform/PlatformSocket.h"

ClientSocket::ClientSocket(const std::string& host, uint16_t port, bool createTask)
{
    if (!Connect(host, port))
    {
        // A failed step leaves a closed socket and no task.
        Close(false);
        return;
    }
    if (createTask)
    {
        m_task = new SocketClient(this);
        Core::Instance()->GetTaskManager()->AddTask(m_task, SocketClient::Interval);
    }
    LogLine(LogLevel::Hint) << "Client connected to " << host << ":" << m_port;
}

ClientSocket::~ClientSocket()
{
    // The task was built on a bare pointer to this socket, so it is detached before the socket
    // goes.
    if (m_task)
    {
        m_task->Detach();
        Core::Instance()->GetTaskManager()->RemoveTask(m_task);
        m_task.Reset();
    }
}

bool ClientSocket::Connect(const std::string& host, uint16_t port)
{
    if (m_handle == -1)
        return false;
    m_port = port;
    PlatformSocketError error;
    // Non-blocking mode comes last, after the steps that may wait; the first failure skips the
    // rest.
    if (PlatformSocketResolve(host, m_address, error) && PlatformSocketConnect(m_handle, m_address, port, error) &&
        PlatformSocketSetNonBlocking(m_handle, error))
        return true;
    CheckError(error);
    return false;
}
