/*
 * Wraps one platform socket handle, where -1 means closed. Receive drains pending bytes into a
 * file, while QueueSend gathers blocks that SendPending pushes out as far as the system takes
 * them. Platform errors pass through CheckError, which tells a call that would only have to wait
 * from a real failure; a failure while reading or sending leads to Close. Close can run inside the
 * other operations, so they look at the handle again afterwards.
 */
#include "net/Socket.h"

#include <algorithm>
#include <vector>

#include "core/Log.h"
#include "core/util/file/MemoryFile.h"
#include "platform/PlatformSocket.h"

Socket::Socket()
{
    PlatformSocketError error;
    m_handle = PlatformSocketCreate(error);
    if (m_handle == -1)
        CheckError(error);
}

Socket::~Socket()
{
    // A socket being destroyed has no channel left; a callback must not
    // hand out a new reference to it.
    onData = nullptr;
    onClose = nullptr;
    Close(false);
}

std::string Socket::GetPeerAddress() const
{
    return PlatformSocketAddressText(m_address);
}

bool Socket::CheckError(const PlatformSocketError& error)
{
    m_lastError = error.code;
    if (error.wouldBlock)
        return false;
    LogLine(LogLevel::Warning) << "Socket error: " << error.code << " (" << error.text << ")";
    return true;
}

void Socket::Close(bool skipFlush)
{
    if (m_handle == -1)
        return;
    // A failed send closes the socket from within SendPending, so the steps below check their
    // state again instead of assuming an open handle.
    if (!skipFlush)
        SendPending();
    if (onClose != nullptr)
    {
        // Cleared before the call, so that a Close made by the callback does not run it a second
        // time. Such a nested Close also closes the handle, hence the check that follows.
        Callback callback = onClose;
        onClose = nullptr;
        callback(IntrusivePtr<Socket>(this));
    }
    if (m_handle != -1)
    {
        PlatformSocketClose(m_handle);
        m_handle = -1;
    }
}

int32_t Socket::BytesAvailable()
{
    if (m_handle == -1)
        return 0;
    PlatformSocketError error;
    int count = PlatformSocketPending(m_handle, error);
    if (count >= 0)
        return count;
    // A query that would only have to wait counts as nothing pending and leaves the socket open.
    if (CheckError(error))
        Close(false);
    return 0;
}

bool Socket::Receive(IntrusivePtr<BaseFile> file)
{
    if (m_handle == -1)
        return false;
    std::vector<unsigned char> buffer;
    int32_t total = 0;
    for (int32_t pending = BytesAvailable(); pending > 0 && total < SocketMaxReceivePerCall;
         pending = BytesAvailable())
    {
        // The last read is cut to what the cap still allows: after 1000000 bytes, with 100000
        // pending, it asks for 48576.
        long wanted = std::min(pending, SocketMaxReceivePerCall - total);
        buffer.resize(size_t(wanted));
        PlatformSocketError error;
        long got = PlatformSocketReceive(m_handle, buffer.data(), wanted, error);
        if (got > 0)
        {
            file->Write(buffer.data(), got);
            total += int32_t(got);
        }
        else if (got == 0)
        {
            // A read of 0 bytes means the peer ended the connection. Bytes already appended stay
            // in the file, but the result is false.
            Close(false);
            return false;
        }
        else if (CheckError(error))
        {
            Close(false);
            return false;
        }
        else
        {
            LogLine(LogLevel::Hint) << "....recv delayed....";
            return true;
        }
    }
    // BytesAvailable closes the socket when its query fails, which also ends the loop, so the
    // handle decides the result.
    return m_handle != -1;
}

bool Socket::CheckPeerClosed()
{
    if (m_handle == -1)
        return false;
    PlatformSocketError error;
    int peeked = PlatformSocketPeek(m_handle, error);
    // A peek of 0 is the peer's orderly close. A negative one that would only have to wait is an
    // open, idle connection.
    if (peeked == 0 || (peeked < 0 && CheckError(error)))
        Close(false);
    return m_handle != -1;
}

bool Socket::QueueSend(IntrusivePtr<MemoryFile> block)
{
    if (m_handle == -1)
        return false;
    if (!m_sendQueue)
        m_sendQueue = new MemoryFile(SocketQueueCapacity);
    block->SaveTo(m_sendQueue);
    // With a threshold of 1000, blocks of 400 bytes gather to 400 and 800, and the third, at 1200,
    // sends all three.
    if (m_sendQueue->GetSize() >= m_sendThreshold)
        return SendPending();
    return true;
}

bool Socket::SendPending()
{
    // An empty queue also gives false, so false alone does not mean that the socket closed.
    if (!m_sendQueue || m_handle == -1 || m_sendQueue->GetSize() == 0)
        return false;
    long size = m_sendQueue->GetSize();
    long sent = 0;
    // The system may take only part of the bytes; each round goes on after those already sent.
    while (sent < size && m_handle != -1)
    {
        PlatformSocketError error;
        long count = PlatformSocketSend(m_handle, m_sendQueue->GetBuffer() + sent, size - sent, error);
        if (count < 0)
        {
            // The queue is what failed: closing must not try to send it again.
            if (CheckError(error))
                Close(true);
            break;
        }
        sent += count;
    }
    if (sent == size)
        m_sendQueue->SetSize(0);
    else
    {
        // The unsent tail must stay, in order, or the peer's byte stream would break: with 3000 of
        // 10000 bytes sent, 7000 remain for the next push.
        IntrusivePtr<MemoryFile> rest(new MemoryFile(SocketQueueCapacity));
        m_sendQueue->Seek(sent, BaseFile::SeekBegin);
        rest->LoadFrom(m_sendQueue, size - sent);
        m_sendQueue = rest;
    }
    return m_handle != -1;
}
