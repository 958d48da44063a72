/*
 * Does the peer's work on the caller's thread, most of it inside Poll. Bytes go from the socket
 * into a connection's inbox; Cut takes datagrams out of it, records the commands and runs their
 * rules, and what the rules send goes through the outbox back to the socket. Connections are known
 * by their index in one vector. A closed one keeps its slot with handle -1, so its number is not
 * reused and Find gives null for it. Listen comes first, as Poll accepts nobody without a
 * listener.
 */
#include "peer/TestPeer.h"

#include "platform/PlatformSocket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

std::string Hex(const PeerBytes& bytes)
{
    std::string text;
    // Room for two digits, a space and the terminating zero. The last space is taken off again, so
    // the bytes 0x03 and 0x41 give "03 41".
    char digits[4];
    for (uint8_t byte : bytes)
    {
        std::snprintf(digits, sizeof(digits), "%02X ", byte);
        text += digits;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace

TestPeer::TestPeer() = default;

TestPeer::~TestPeer()
{
    for (Connection& connection : connections)
        PlatformSocketClose(connection.handle);
    PlatformSocketClose(listener);
}

bool TestPeer::Listen()
{
    PlatformSocketError failure;
    listener = PlatformSocketListenLoopback(port, failure);
    if (listener < 0)
        error = failure.text;
    return listener >= 0;
}

void TestPeer::On(int16_t id, std::vector<PeerCommand> replies)
{
    // The replies become a rule that owns them, so both kinds of rule share one list per id and
    // keep their common order.
    On(id, [replies = std::move(replies)](TestPeer& peer, int connection, const PeerCommand&) {
        for (const PeerCommand& reply : replies)
            peer.Send(connection, reply);
    });
}

void TestPeer::On(int16_t id, Rule rule)
{
    rules[id].push_back(std::move(rule));
}

void TestPeer::Poll()
{
    Accept();
    RunDue();
    for (int i = 0; i < GetConnectionCount(); ++i)
    {
        // Keep-alives come after the rules, so a reply just sent already counts and holds the
        // keep-alive back. Reading, cutting or a rule may close the connection, so it is looked up
        // again before the flush.
        Read(i);
        Cut(i);
        KeepAlive(i);
        if (Connection* connection = Find(i))
            Flush(*connection);
    }
}

void TestPeer::SetKeepAliveInterval(int64_t milliseconds, Clock clock)
{
    keepAliveInterval = milliseconds;
    if (clock)
        this->clock = std::move(clock);
    // The old times may come from another clock, so the quiet time of every connection starts anew
    // here.
    for (Connection& connection : connections)
        connection.lastSend = Now();
}

int64_t TestPeer::Now() const
{
    if (clock)
        return clock();
    return static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void TestPeer::After(int connection, int64_t milliseconds, Later action)
{
    pending.push_back({Now() + milliseconds, connection, std::move(action)});
}

void TestPeer::RunDue()
{
    const int64_t now = Now();
    // An action may add further ones; those wait for a later poll.
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (Pending& entry : pending)
        (entry.due <= now ? due : later).push_back(std::move(entry));
    // The list is replaced before an action runs, so that After, called from one, appends to the
    // new list and not to the one being walked.
    pending = std::move(later);
    // A late poll may find several due: entries due at 900, 700 and 900 run as 700 first, then the
    // two others in the order they were added.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (const Pending& entry : due)
    {
        if (IsOpen(entry.connection))
            entry.action(*this, entry.connection);
        else
            Log("connection " + std::to_string(entry.connection) + " is closed: a later action dropped");
    }
}

void TestPeer::KeepAlive(int index)
{
    Connection* connection = Find(index);
    if (connection != nullptr && keepAliveInterval > 0 && Now() - connection->lastSend >= keepAliveInterval)
        SendKeepAlive(index);
}

bool TestPeer::PollUntil(const std::function<bool()>& done, int timeoutMs)
{
    // Real time and not Now, since a clock given by a test may stand still and the wait would not
    // end. A time-out of 0 still polls once.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        Poll();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TestPeer::RunFor(int ms)
{
    PollUntil([] { return false; }, ms);
}

void TestPeer::Send(int connection, const PeerCommand& command, uint8_t options)
{
    SendRaw(connection, PeerFrame(PeerCommandToMessage(command), options));
}

void TestPeer::SendKeepAlive(int connection)
{
    SendRaw(connection, PeerFrame({}, DatagramFlagKeepAlive));
}

void TestPeer::SendRaw(int index, const PeerBytes& bytes)
{
    Connection* connection = Find(index);
    if (connection == nullptr)
    {
        Log("connection " + std::to_string(index) + " is closed: nothing sent");
        return;
    }
    // New bytes go behind unsent ones, which keeps the order of the calls. Queueing alone restarts
    // the quiet time.
    connection->outbox.insert(connection->outbox.end(), bytes.begin(), bytes.end());
    connection->lastSend = Now();
    Flush(*connection);
}

void TestPeer::Close(int index)
{
    Connection* connection = Find(index);
    if (connection == nullptr)
        return;
    // Unread input would make the system reset the connection instead of
    // closing it in order, so take it in first.
    Read(index);
    Flush(*connection);
    Drop(index, "closed by the peer");
}

bool TestPeer::IsOpen(int connection) const
{
    return connection >= 0 && connection < GetConnectionCount() && connections[connection].handle >= 0;
}

std::vector<PeerCommand> TestPeer::GetReceived(int16_t id) const
{
    std::vector<PeerCommand> commands;
    for (const Received& entry : received)
        if (entry.command.id == id)
            commands.push_back(entry.command);
    return commands;
}

int TestPeer::GetKeepAliveCount(int connection) const
{
    return connection >= 0 && connection < GetConnectionCount() ? connections[connection].keepAlives : 0;
}

std::string TestPeer::GetMalformed(int connection) const
{
    return connection >= 0 && connection < GetConnectionCount() ? connections[connection].malformed : std::string();
}

TestPeer::Connection* TestPeer::Find(int connection)
{
    return IsOpen(connection) ? &connections[connection] : nullptr;
}

void TestPeer::Accept()
{
    if (listener < 0)
        return;
    PlatformSocketError failure;
    for (int handle; (handle = PlatformSocketAccept(listener, failure)) >= 0;)
    {
        Connection connection;
        connection.handle = handle;
        connection.lastSend = Now();
        connections.push_back(connection);
        Log("connection " + std::to_string(connections.size() - 1) + " accepted");
    }
}

void TestPeer::Read(int index)
{
    uint8_t block[16384];
    while (Connection* connection = Find(index))
    {
        PlatformSocketError failure;
        long got = PlatformSocketReceive(connection->handle, block, sizeof(block), failure);
        if (got > 0)
            connection->inbox.insert(connection->inbox.end(), block, block + got);
        else if (got == 0)
        {
            // What the client sent before it closed still counts.
            Cut(index);
            // Cut closes the connection itself on malformed input, and a rule it runs may do so
            // too.
            if (IsOpen(index))
                Drop(index, "closed by the client");
        }
        else if (!failure.wouldBlock)
            Drop(index, "receive failed: " + failure.text);
        else
            return;
    }
}

void TestPeer::Cut(int index)
{
    size_t offset = 0;
    while (Connection* connection = Find(index))
    {
        PeerUnframed datagram = PeerUnframe(connection->inbox.data() + offset, connection->inbox.size() - offset);
        if (datagram.status == PeerUnframed::NeedMore)
        {
            // Whole datagrams are only stepped over until here, then erased together: with a frame
            // of 15 bytes and 4 bytes of the next, offset is 15 and the 4 stay for the next read.
            connection->inbox.erase(connection->inbox.begin(), connection->inbox.begin() + offset);
            return;
        }
        offset += datagram.consumed;
        std::string where = "connection " + std::to_string(index) + ": ";
        if (datagram.status == PeerUnframed::KeepAlive)
        {
            ++connection->keepAlives;
            Log(where + "keep-alive");
            continue;
        }
        if (datagram.status == PeerUnframed::Message && datagram.message.size() < static_cast<size_t>(CommandIdSize))
            datagram.problem = "no command id";
        if (!datagram.problem.empty())
        {
            connection->malformed = datagram.problem;
            Drop(index, "malformed input: " + datagram.problem);
            return;
        }
        Received entry;
        entry.connection = index;
        // Low byte first: 0x36 0x00 is 54.
        entry.command.id = static_cast<int16_t>(datagram.message[0] | (datagram.message[1] << 8));
        entry.command.payload.assign(datagram.message.begin() + CommandIdSize, datagram.message.end());
        received.push_back(entry);
        Log(where + "command " + std::to_string(entry.command.id) + ", " +
            std::to_string(entry.command.payload.size()) + " bytes: " + Hex(entry.command.payload));
        auto found = rules.find(entry.command.id);
        // Runs a copy of the list, as a rule may call On for the same id and so move its elements.
        // A rule added that way first runs on the next such command. If one rule closes the
        // connection, the others still run.
        if (found != rules.end())
            for (const Rule& rule : std::vector<Rule>(found->second))
                rule(*this, index, entry.command);
    }
}

void TestPeer::Flush(Connection& connection)
{
    size_t sent = 0;
    while (sent < connection.outbox.size())
    {
        PlatformSocketError failure;
        long count = PlatformSocketSend(connection.handle, connection.outbox.data() + sent,
                                        static_cast<long>(connection.outbox.size() - sent), failure);
        // A full socket and a failed one end the loop alike. With 60 of 100 bytes taken, the other
        // 40 stay in the outbox for the next flush.
        if (count < 0)
            break;
        sent += static_cast<size_t>(count);
    }
    connection.outbox.erase(connection.outbox.begin(), connection.outbox.begin() + sent);
}

void TestPeer::Drop(int index, const std::string& why)
{
    // The index is not checked here. The keep-alive count and the malformed text are left for the
    // test to read, and the -1 ends the loops in Read and Cut.
    Connection& connection = connections[index];
    PlatformSocketClose(connection.handle);
    connection.handle = -1;
    connection.inbox.clear();
    connection.outbox.clear();
    Log("connection " + std::to_string(index) + " " + why);
}

void TestPeer::Log(const std::string& line) const
{
    if (trace)
        trace(line);
}
