/*
 * Keeps a map from id to channel and moves bytes between sockets and datagrams. Incoming bytes
 * enter through the static socket callbacks, which find the channel by its socket, append to its
 * receive stream and have datagrams cut into its queue, where GetDatagram takes them. Outgoing
 * datagrams are packed by SetDatagram with the channel's codec and queued on the socket. Bad data,
 * time-outs and socket closes all end in CloseChannel. Keep-alives and time-outs work only while
 * CheckTimeouts is called repeatedly.
 */
#include "net/DatagramManager.h"

#include <vector>

#include "core/Core.h"
#include "core/Log.h"
#include "core/util/file/MemoryFile.h"
#include "net/Socket.h"

namespace {

int64_t Now()
{
    return Core::Instance()->GetSystemTimer()->GetTime();
}

} // namespace

DatagramChannel::DatagramChannel(IntrusivePtr<Socket> socket, int64_t id, int32_t ownerTag)
    : socket(socket), id(id), ownerTag(ownerTag), receiveStream(new MemoryFile(DatagramStreamCapacity))
{
}

DatagramManager::~DatagramManager()
{
    // A socket held elsewhere can close after the manager is gone; without this callback its close
    // no longer reaches Instance().
    for (auto& entry : m_channels)
        entry.second->socket->onClose = nullptr;
    m_channels.clear();
}

IntrusivePtr<DatagramChannel> DatagramManager::AddChannel(IntrusivePtr<Socket> socket, int64_t id, int32_t ownerTag)
{
    if (!socket || socket->IsClosed() || ownerTag == 0)
        return nullptr;
    socket->onData = &DatagramManager::OnSocketData;
    socket->onClose = &DatagramManager::OnSocketClosed;
    IntrusivePtr<DatagramChannel> channel(new DatagramChannel(socket, id, ownerTag));
    m_channels[id] = channel;
    return channel;
}

IntrusivePtr<DatagramChannel> DatagramManager::FindChannel(int64_t id) const
{
    auto found = m_channels.find(id);
    return found == m_channels.end() ? nullptr : found->second;
}

IntrusivePtr<DatagramChannel> DatagramManager::FindChannel(const Socket* socket) const
{
    // The map is keyed by id, so a lookup by socket walks it and compares addresses.
    for (const auto& entry : m_channels)
        if (entry.second->socket.Get() == socket)
            return entry.second;
    return nullptr;
}

bool DatagramManager::OnSocketData(IntrusivePtr<Socket> socket)
{
    DatagramManager* manager = Instance();
    IntrusivePtr<DatagramChannel> channel = manager->FindChannel(socket.Get());
    if (!channel)
        return false;
    // Receive writes at the file's position, so that is moved to the end: new bytes must follow
    // those of an unfinished datagram, not overwrite them.
    channel->receiveStream->Seek(0, BaseFile::SeekEnd);
    // When Receive closes the socket, the on-close callback has already removed the channel, so
    // its bytes are not parsed any more.
    return socket->Receive(channel->receiveStream) && manager->OnChannelData(channel);
}

bool DatagramManager::OnChannelData(IntrusivePtr<DatagramChannel> channel)
{
    bool failed = false;
    bool cut = GetDatagramFromRawData(channel->receiveStream, channel->received, failed, channel->codec);
    if (failed) {
        LogLine(LogLevel::Error) << "DatagramManager: incorrect data received from ip: "
                                 << channel->socket->GetPeerAddress() << ": connection terminated.";
        CloseChannel(channel->id);
        return false;
    }
    // Bytes that leave a datagram unfinished do not renew lastReceive, so they do not postpone the
    // time-out.
    if (cut)
        channel->lastReceive = Now();
    return true;
}

bool DatagramManager::OnSocketClosed(IntrusivePtr<Socket> socket)
{
    DatagramManager* manager = Instance();
    IntrusivePtr<DatagramChannel> channel = manager->FindChannel(socket.Get());
    // Socket::Close calls back before it closes the handle. The nested Close in CloseChannel
    // closes it, and the outer one then finds nothing left to close.
    if (channel)
        manager->CloseChannel(channel->id);
    return false;
}

bool DatagramManager::CloseChannel(int64_t id)
{
    IntrusivePtr<DatagramChannel> channel = FindChannel(id);
    if (!channel)
        return false;
    // Cleared before Close, which would otherwise call OnSocketClosed and enter CloseChannel again
    // for the same id.
    channel->socket->onClose = nullptr;
    channel->socket->onData = nullptr;
    channel->socket->Close(false);
    // Erased before the disconnect callback runs, so the callback finds the id already free. The
    // local reference keeps the channel alive until the return.
    m_channels.erase(id);
    if (m_disconnect != nullptr)
        m_disconnect(id);
    return true;
}

bool DatagramManager::SetDatagram(int64_t id, IntrusivePtr<Datagram> datagram, uint8_t options)
{
    IntrusivePtr<DatagramChannel> channel = FindChannel(id);
    if (!channel) {
        LogLine(LogLevel::Warning) << "DatagramManager::SetDatagram: unknown id: " << id;
        return false;
    }
    IntrusivePtr<MemoryFile> raw = GetRawDataFromDatagram(datagram, options, channel->codec);
    if (!raw)
        return false;
    // lastSend marks the queuing: below the socket's send threshold the block may still be waiting
    // there.
    bool queued = channel->socket->QueueSend(raw);
    if (queued)
        channel->lastSend = Now();
    return queued;
}

IntrusivePtr<Datagram> DatagramManager::GetDatagram(int64_t id)
{
    IntrusivePtr<DatagramChannel> channel = FindChannel(id);
    return channel ? channel->received.Pop() : nullptr;
}

void DatagramManager::CheckTimeouts()
{
    int64_t now = Now();
    // After a check at 10000, a call at 14999 returns here and one at 15000 does the work.
    if (now < m_lastTimeoutCheck + TimeoutCheckInterval)
        return;
    m_lastTimeoutCheck = now;
    // Channels closed during the walk stay valid until it ends.
    std::vector<IntrusivePtr<DatagramChannel>> snapshot;
    // The map itself cannot be walked below: a failed send or a time-out erases entries and would
    // invalidate the iterator.
    for (const auto& entry : m_channels)
        snapshot.push_back(entry.second);
    for (const IntrusivePtr<DatagramChannel>& channel : snapshot) {
        // With lastSend 100000 and an interval of 30000, a keep-alive is due from 130001 on.
        // SetDatagram then renews lastSend, which starts the next interval.
        if (channel->keepAliveInterval != 0 && channel->lastSend + channel->keepAliveInterval < now)
            SetDatagram(channel->id, new Datagram(), DatagramFlagKeepAlive);
        // The time-out counts from the last datagram, so a channel that has not received one yet
        // is left open.
        if (channel->receiveTimeout != 0 && channel->lastReceive != 0 &&
            channel->lastReceive + channel->receiveTimeout < now) {
            LogLine(LogLevel::Warning) << "DatagramManager: channel disconnected by timeout. ID: " << channel->id;
            CloseChannel(channel->id);
        }
    }
}
