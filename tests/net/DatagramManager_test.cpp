/*
 * Drives the datagram manager through real loopback sockets against a scripted peer. Commands are
 * packed into datagrams and sent on a channel. Replies are picked up by stepping the client until
 * its channel holds one. Time moves only through the manual clock, so time-outs and keep-alives
 * are tested by advancing it and then running the manager's check. Closed channels are recorded
 * through the disconnect callback in a list that is cleared before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LogLevel.h"
#include "core/util/file/MemoryFile.h"
#include "net/Command.h"
#include "net/Loopback.h"
#include "peer/FramingVectors.h"
#include "support/LogCapture.h"

namespace {

// Global, because the free function below has to reach it. It keeps the order of the calls and
// would show a channel reported twice.
std::vector<int64_t> disconnected;
void RecordDisconnect(int64_t id)
{
    disconnected.push_back(id);
}

IntrusivePtr<Datagram> DatagramOf(const PeerCommand& command)
{
    IntrusivePtr<MemoryFile> fields(new MemoryFile(0));
    fields->Write(command.payload.data(), long(command.payload.size()));
    IntrusivePtr<Datagram> datagram(new Datagram());
    datagram->payload = PackCommand(new Command(command.id, fields));
    return datagram;
}

class DatagramManagerTest : public Loopback {
protected:
    void SetUp() override
    {
        Loopback::SetUp();
        // The list outlives each fixture, so entries of an earlier test must go before the
        // callback is set. The base class removes the callback before it closes the remaining
        // channels, so those closes are not recorded.
        disconnected.clear();
        DatagramManager::Instance()->SetDisconnectCallback(&RecordDisconnect);
    }

    DatagramManager& Manager() { return *DatagramManager::Instance(); }

    bool Send(int64_t id, const PeerCommand& command)
    {
        return Manager().SetDatagram(id, DatagramOf(command), DatagramOptionsMessage);
    }

    // Steps until the channel holds a datagram, and unpacks it.
    IntrusivePtr<Command> Take(int64_t id)
    {
        IntrusivePtr<Datagram> datagram;
        // The assignment inside the condition keeps the datagram that ends the wait. If none comes
        // before the wait runs out, the result is null, which callers check before they use it.
        StepUntil([&] { return bool(datagram = Manager().GetDatagram(id)); });
        return datagram ? UnpackCommand(datagram->payload) : nullptr;
    }

    bool IsOpen(int64_t id) { return bool(Manager().FindChannel(id)); }

    // Runs the time-out check after the manual clock moved on.
    void Wait(int64_t milliseconds)
    {
        // The step moves the clock and lets the sockets poll first, so bytes that have already
        // arrived count before silence is judged.
        Step(milliseconds);
        Manager().CheckTimeouts();
    }
};

PeerBytes Fields(const IntrusivePtr<Command>& command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return {};
    // The buffer holds two bytes ahead of the fields, which are skipped to compare with what the
    // peer sent. A command without fields has no payload at all and gives an empty result.
    return PeerBytes(payload->GetBuffer() + 2, payload->GetBuffer() + payload->GetSize());
}

} // namespace

TEST_F(DatagramManagerTest, CommandsMakeTheRoundTripBothWays)
{
    Connect(AuthChannel);
    PeerCommand login{7, {0x03, 0x00, 'a', 'b', 'c'}};
    PeerCommand reply{7, PeerBytes(200, 0x11)};
    // One command triggers two replies, the second without fields, so both their order and the
    // null payload can be checked.
    peer.On(7, {reply, PeerCommand{9, {}}});

    ASSERT_TRUE(Send(AuthChannel, login));
    ASSERT_TRUE(peer.PollUntil([&] { return peer.GetReceived().size() == 1; }));
    EXPECT_EQ(peer.GetReceived()[0].command.id, 7);
    EXPECT_EQ(peer.GetReceived()[0].command.payload, login.payload);

    IntrusivePtr<Command> first = Take(AuthChannel);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetId(), 7);
    EXPECT_EQ(Fields(first), reply.payload);
    IntrusivePtr<Command> second = Take(AuthChannel);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetId(), 9);
    EXPECT_EQ(second->GetPayload(), nullptr);
    // Both replies are taken by now, so anything still queued would be a duplicate or a stray
    // datagram.
    EXPECT_EQ(Manager().GetDatagram(AuthChannel), nullptr);
}

TEST_F(DatagramManagerTest, TheGameChannelGathersUntilTheFlushOr8192Bytes)
{
    IntrusivePtr<ClientSocket> socket = Connect(GameChannel);
    for (int16_t id = 100; id < 105; ++id)
        ASSERT_TRUE(Send(GameChannel, PeerCommand{id, {1, 2, 3}}));
    // Only the peer runs here. The client is not stepped, so anything arriving would have been
    // sent by the calls above.
    peer.RunFor(20);
    EXPECT_TRUE(peer.GetReceived().empty());

    // The client's run ends with a flush.
    EXPECT_TRUE(socket->SendPending());
    ASSERT_TRUE(peer.PollUntil([&] { return peer.GetReceived().size() == 5; }));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(peer.GetReceived()[i].command.id, 100 + i);

    // Random bytes do not compress: each datagram stays near its size, so
    // the fourth one passes 8192 queued bytes and everything leaves.
    PeerBytes noise(2500);
    // A xorshift generator with a fixed nonzero start gives the same noise on every run; from zero
    // it would yield only zeros.
    uint32_t state = 2463534242u;
    for (uint8_t& byte : noise) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = uint8_t(state);
    }
    // Three datagrams carry 7500 bytes of noise and stay below 8192 with their framing. The fourth
    // brings 10000, so all four leave together and the peer's count goes from 5 to 9.
    for (int16_t id = 200; id < 203; ++id)
        Send(GameChannel, PeerCommand{id, noise});
    peer.RunFor(20);
    EXPECT_EQ(peer.GetReceived().size(), 5u);
    Send(GameChannel, PeerCommand{203, noise});
    ASSERT_TRUE(peer.PollUntil([&] { return peer.GetReceived().size() == 9; }));
    EXPECT_EQ(peer.GetReceived()[8].command.payload, noise);
}

TEST_F(DatagramManagerTest, TheAuthorizationChannelSendsAtOnce)
{
    Connect(AuthChannel);
    ASSERT_TRUE(Send(AuthChannel, PeerCommand{7, {}}));
    EXPECT_TRUE(peer.PollUntil([&] { return peer.GetReceived().size() == 1; }));
}

TEST_F(DatagramManagerTest, AKeepAliveFromThePeerIsConsumedSilently)
{
    Connect(GameChannel);
    // The peer numbers its connections from 0 in the order they came, apart from the client's
    // channel ids. The game channel, id 1, is connection 0 here.
    peer.SendKeepAlive(0);
    peer.Send(0, PeerCommand{5, {}});
    // The keep-alive was sent first, so receiving command 5 shows that it was passed over without
    // surfacing as an empty datagram.
    IntrusivePtr<Command> command = Take(GameChannel);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetId(), 5);
    EXPECT_EQ(Manager().GetDatagram(GameChannel), nullptr);
}

TEST_F(DatagramManagerTest, ASilentGameChannelClosesAfterItsTimeout)
{
    Connect(GameChannel);
    Manager().FindChannel(GameChannel)->receiveTimeout = 60000;
    // No time-out before the first datagram.
    Wait(120000);
    EXPECT_TRUE(IsOpen(GameChannel));

    peer.Send(0, PeerCommand{5, {}});
    ASSERT_TRUE(Take(GameChannel));
    int64_t lastReceive = Manager().FindChannel(GameChannel)->lastReceive;
    // Subtracts the time already gone since the last receive, so that the silence is exactly the
    // time-out. If 50 ms have passed, for example, the clock moves on by 59950.
    Wait(60000 - (Core::Instance()->GetSystemTimer()->GetTime() - lastReceive));
    EXPECT_TRUE(IsOpen(GameChannel)); // exactly 60000 ms: not yet

    LogCapture log;
    // The silence is now 65000 ms. The channel must close, with one warning and one callback, and
    // the peer must see its connection end.
    Wait(5000);
    EXPECT_FALSE(IsOpen(GameChannel));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "DatagramManager: channel disconnected by timeout. ID: 1"));
    EXPECT_EQ(disconnected, std::vector<int64_t>{GameChannel});
    EXPECT_TRUE(peer.PollUntil([&] { return !peer.IsOpen(0); }));
}

TEST_F(DatagramManagerTest, KeepAlivesFromThePeerKeepTheGameChannelOpen)
{
    Connect(GameChannel);
    Manager().FindChannel(GameChannel)->receiveTimeout = 60000;
    for (int minute = 0; minute < 10; ++minute) {
        peer.SendKeepAlive(0);
        int64_t before = Manager().FindChannel(GameChannel)->lastReceive;
        // A keep-alive is not queued, so its arrival can only be seen in the receive time. The
        // clock has moved on since the last one, so the new time differs.
        ASSERT_TRUE(StepUntil([&] { return Manager().FindChannel(GameChannel)->lastReceive != before; }));
        // Each silence stays 5000 ms under the time-out, but ten of them add up to 550000, so the
        // channel survives only if every keep-alive restarts the count.
        Wait(55000);
        ASSERT_TRUE(IsOpen(GameChannel)) << minute;
    }
    EXPECT_TRUE(disconnected.empty());
}

TEST_F(DatagramManagerTest, AKeepAliveIntervalSendsKeepAlives)
{
    Connect(AuthChannel);
    Manager().FindChannel(AuthChannel)->keepAliveInterval = 20000;
    // 21000 ms without sending exceeds the interval of 20000, so one keep-alive is due.
    Wait(21000);
    EXPECT_TRUE(peer.PollUntil([&] { return peer.GetKeepAliveCount(0) == 1; }));
    Wait(5000); // sent 5000 ms ago: not due
    peer.RunFor(20);
    EXPECT_EQ(peer.GetKeepAliveCount(0), 1);
    EXPECT_TRUE(peer.GetReceived().empty());
}

TEST_F(DatagramManagerTest, BadInputClosesTheChannelWithItsLogLinesAndDeliversNothing)
{
    std::vector<MalformedFrame> cases = MalformedFrames();
    PeerBytes tiny = PeerFrame({0x01, 0x00}, 0);
    MalformedFrame flood{"flood", {}, "", "GetDatagramFromRawData: too many datagrams waiting."};
    // The loop runs one past the limit, so the last frame overflows the queue although each frame
    // is valid by itself.
    for (int i = 0; i <= DatagramMaxQueuedCount; ++i)
        flood.bytes.insert(flood.bytes.end(), tiny.begin(), tiny.end());
    cases.push_back(flood);

    for (const MalformedFrame& c : cases) {
        Connect(GameChannel);
        // Each case opens a new connection and the peer goes on counting, so the newest has the
        // highest index.
        int connection = peer.GetConnectionCount() - 1;
        disconnected.clear();
        // Starts after connecting, since a successful connect logs a line of its own and the whole
        // log is compared below.
        LogCapture log;
        peer.SendRaw(connection, c.bytes);
        EXPECT_TRUE(StepUntil([&] { return !IsOpen(GameChannel); })) << c.name;
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                      c.clientWarning, "DatagramManager: incorrect data received from ip: 127.0.0.1: "
                                                 "connection terminated."}))
            << c.name;
        EXPECT_EQ(log.Count(LogLevel::Error, log.Messages().back()), 1u) << c.name;
        // In the flood case the queue was full of valid datagrams when the input failed. They must
        // be dropped with the channel too.
        EXPECT_EQ(Manager().GetDatagram(GameChannel), nullptr) << c.name;
        EXPECT_EQ(disconnected, std::vector<int64_t>{GameChannel}) << c.name;
        EXPECT_TRUE(sockets.back()->IsClosed()) << c.name;
        EXPECT_TRUE(peer.PollUntil([&] { return !peer.IsOpen(connection); })) << c.name;
    }
}

TEST_F(DatagramManagerTest, APeerCloseIsNoticedAtTheNextPollOnBothChannels)
{
    Connect(GameChannel);
    Connect(AuthChannel);
    peer.Close(0);
    peer.Close(1);
    // Give the closes time to arrive, without letting the client poll.
    peer.RunFor(50);
    EXPECT_TRUE(IsOpen(GameChannel));
    EXPECT_TRUE(IsOpen(AuthChannel));
    // A single step has to notice both closes. The callbacks are expected with the game channel
    // first.
    Step();
    EXPECT_FALSE(IsOpen(GameChannel));
    EXPECT_FALSE(IsOpen(AuthChannel));
    EXPECT_EQ(disconnected, (std::vector<int64_t>{GameChannel, AuthChannel}));
    for (const IntrusivePtr<ClientSocket>& socket : sockets)
        EXPECT_TRUE(socket->IsClosed());
}

TEST_F(DatagramManagerTest, SendingOnAnUnknownOrClosedChannelFails)
{
    LogCapture log;
    EXPECT_FALSE(Send(7, PeerCommand{1, {}}));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "DatagramManager::SetDatagram: unknown id: 7"));
    Connect(AuthChannel);
    EXPECT_TRUE(Manager().CloseChannel(AuthChannel));
    // Closing the same channel again reports false, since it is no longer known.
    EXPECT_FALSE(Manager().CloseChannel(AuthChannel));
    EXPECT_FALSE(Send(AuthChannel, PeerCommand{1, {}}));
    EXPECT_EQ(Manager().GetDatagram(AuthChannel), nullptr);
}

TEST_F(DatagramManagerTest, AChannelNeedsAnOpenSocketAndATag)
{
    IntrusivePtr<ClientSocket> socket(new ClientSocket("127.0.0.1", peer.GetPort(), false));
    // The third argument is the tag, and 0 is refused even though the socket is open. The null
    // socket and the closed one then fail with a valid tag.
    EXPECT_FALSE(Manager().AddChannel(socket, 3, 0));
    EXPECT_FALSE(Manager().AddChannel(nullptr, 3, 1));
    socket->Close(true);
    EXPECT_FALSE(Manager().AddChannel(socket, 3, 1));
    EXPECT_FALSE(IsOpen(3));
}
