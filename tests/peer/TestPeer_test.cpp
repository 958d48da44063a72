/*
 * Checks the peer over a real loopback socket. The fixture opens one client connection, which the
 * peer knows as number 0; the tests write frames to it and compare the recorded commands, or the
 * bytes that come back, with known ones. Client and peer share one thread, so nothing is accepted,
 * read or answered until a test polls, and the helpers poll while they wait.
 */
#include "peer/FramingVectors.h"
#include "peer/TestPeer.h"
#include "platform/PlatformSocket.h"

#include <gtest/gtest.h>

namespace
{

// A bare client connection that moves raw bytes, so the peer is checked
// against the known frames and not against the client's framing.
class TestPeerLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.Listen()) << peer.GetError();
        PlatformSocketError error;
        uint32_t address = 0;
        ASSERT_TRUE(PlatformSocketResolve("127.0.0.1", address, error));
        client = PlatformSocketCreate(error);
        ASSERT_TRUE(PlatformSocketConnect(client, address, peer.GetPort(), error)) << error.text;
        // Set only after the connect. From here on a receive with nothing waiting returns at once,
        // which ReadBytes needs to go on polling the peer.
        ASSERT_TRUE(PlatformSocketSetNonBlocking(client, error));
        ASSERT_TRUE(peer.PollUntil([&] { return peer.GetConnectionCount() == 1; }));
    }

    void TearDown() override
    {
        PlatformSocketClose(client);
    }

    void Send(const PeerBytes& bytes)
    {
        PlatformSocketError error;
        // A failed ASSERT leaves only this helper; the test itself goes on.
        ASSERT_EQ(PlatformSocketSend(client, bytes.data(), static_cast<long>(bytes.size()), error),
                  static_cast<long>(bytes.size()));
    }

    // Polls the peer until the client has read count bytes.
    PeerBytes ReadBytes(size_t count)
    {
        PeerBytes bytes;
        // On a time-out the bytes read so far are returned, so the caller's comparison fails and
        // shows them. A block is taken whole, so there may also be more than count.
        peer.PollUntil([&] {
            uint8_t block[4096];
            PlatformSocketError error;
            long got = PlatformSocketReceive(client, block, sizeof(block), error);
            if (got > 0)
                bytes.insert(bytes.end(), block, block + got);
            return bytes.size() >= count;
        });
        return bytes;
    }

    bool ClientSeesClose()
    {
        return peer.PollUntil([&] {
            PlatformSocketError error;
            // Only a peek of 0 counts as the close, so a test that expects data first reads it
            // with ReadBytes.
            return PlatformSocketPeek(client, error) == 0;
        });
    }

    TestPeer peer;
    int client = -1;
};

} // namespace

TEST_F(TestPeerLoopback, RecordsEveryCommandAndCountsKeepAlives)
{
    PeerBytes stream = ShortCommandFrame;
    PeerBytes longFrame = LongCommandFrame();
    stream.insert(stream.end(), KeepAliveFrame.begin(), KeepAliveFrame.end());
    stream.insert(stream.end(), longFrame.begin(), longFrame.end());
    Send(stream);

    // Keep-alives are not recorded, hence two entries for three frames. The keep-alive lies
    // between the commands, so it has been counted once the second is there.
    ASSERT_TRUE(peer.PollUntil([&] { return peer.GetReceived().size() == 2; }));
    const auto& received = peer.GetReceived();
    EXPECT_EQ(received[0].connection, 0);
    EXPECT_EQ(received[0].command.id, 7);
    EXPECT_EQ(received[0].command.payload, PeerBytes(ShortCommandMessage.begin() + 2, ShortCommandMessage.end()));
    EXPECT_EQ(received[1].command.id, 54);
    EXPECT_EQ(received[1].command.payload, PeerBytes(LongCommandMessage.begin() + 2, LongCommandMessage.end()));
    EXPECT_EQ(peer.GetKeepAliveCount(0), 1);
    EXPECT_TRUE(peer.IsOpen(0));
}

TEST_F(TestPeerLoopback, ADatagramSplitAcrossReadsIsCutOnceWhole)
{
    for (uint8_t byte : ShortCommandFrame)
    {
        // Asked before each byte goes out, so the last check is made with just one byte of the
        // frame missing.
        EXPECT_TRUE(peer.GetReceived().empty());
        Send({byte});
        peer.RunFor(2);
    }
    ASSERT_TRUE(peer.PollUntil([&] { return peer.GetReceived().size() == 1; }));
    EXPECT_EQ(peer.GetReceived()[0].command.id, 7);
}

TEST_F(TestPeerLoopback, AnswersByRuleWithTheKnownFrames)
{
    PeerCommand shortReply{7, {0x03, 0x00, 'a', 'b', 'c'}};
    PeerCommand longReply{54, PeerBytes(LongCommandMessage.begin() + 2, LongCommandMessage.end())};
    peer.On(7, {shortReply, longReply});
    Send(ShortCommandFrame);

    // The first reply has the id and payload of the command sent, so the same frame must come
    // back, followed by the long one.
    PeerBytes expected = ShortCommandFrame;
    PeerBytes longFrame = LongCommandFrame();
    expected.insert(expected.end(), longFrame.begin(), longFrame.end());
    EXPECT_EQ(ReadBytes(expected.size()), expected);
}

TEST_F(TestPeerLoopback, ARuleCanAnswerFromThePayloadAndClose)
{
    peer.On(7, [](TestPeer& p, int connection, const PeerCommand& command) {
        // The payload 03 00 'a' 'b' 'c' comes back reversed as 'c' 'b' 'a' 00 03, behind the id 8
        // as 08 00.
        PeerCommand reply{8, PeerBytes(command.payload.rbegin(), command.payload.rend())};
        p.Send(connection, reply, 0);
        p.Close(connection);
    });
    Send(ShortCommandFrame);

    PeerBytes expected = {0x12, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 'c', 'b', 'a', 0x00, 0x03};
    EXPECT_EQ(ReadBytes(expected.size()), expected);
    EXPECT_TRUE(ClientSeesClose());
    EXPECT_FALSE(peer.IsOpen(0));
}

TEST_F(TestPeerLoopback, SendsRawBytesAndKeepAlivesAsGiven)
{
    PeerBytes junk = {0x13, 0x01, 0x02};
    peer.SendRaw(0, junk);
    peer.SendKeepAlive(0);
    PeerBytes expected = junk;
    expected.insert(expected.end(), KeepAliveFrame.begin(), KeepAliveFrame.end());
    EXPECT_EQ(ReadBytes(expected.size()), expected);
}

TEST_F(TestPeerLoopback, AQuietConnectionGetsAKeepAliveOncePerInterval)
{
    int64_t now = 1000;
    // Setting the interval at 1000 makes the first keep-alive due at 21000: 20999 is too early,
    // 21000 sends it, and 21001 and 30000 are within the next interval.
    peer.SetKeepAliveInterval(20000, [&] { return now; });
    PeerCommand reply{7, {0x03, 0x00, 'a', 'b', 'c'}};

    // Polls at each time in turn; a keep-alive is due 20000 ms after the
    // last thing sent, whatever it was.
    for (int64_t time : {20999, 21000, 21001, 30000})
    {
        now = time;
        peer.Poll();
    }
    // Sent at 30000, this moves the next keep-alive from 41000 to 50000.
    peer.Send(0, reply);
    for (int64_t time : {49999, 50000, 50001})
    {
        now = time;
        peer.Poll();
    }

    PeerBytes expected = KeepAliveFrame;
    expected.insert(expected.end(), ShortCommandFrame.begin(), ShortCommandFrame.end());
    expected.insert(expected.end(), KeepAliveFrame.begin(), KeepAliveFrame.end());
    // The given clock stands at 50001 while this polls, so no further keep-alive can slip in.
    EXPECT_EQ(ReadBytes(expected.size()), expected);
}

TEST_F(TestPeerLoopback, MalformedInputClosesTheConnection)
{
    PeerBytes bad = ShortCommandFrame;
    bad[0] = 0x13;
    Send(bad);
    ASSERT_TRUE(ClientSeesClose());
    EXPECT_EQ(peer.GetMalformed(0), "bad magic");
    EXPECT_FALSE(peer.IsOpen(0));
    EXPECT_TRUE(peer.GetReceived().empty());
}

TEST_F(TestPeerLoopback, AClientCloseIsNoticedAndLaterConnectionsGetNewNumbers)
{
    PlatformSocketClose(client);
    // TearDown closes this member again, and the old handle may by then belong to another socket.
    client = -1;
    ASSERT_TRUE(peer.PollUntil([&] { return !peer.IsOpen(0); }));
    EXPECT_EQ(peer.GetMalformed(0), "");

    PlatformSocketError error;
    uint32_t address = 0;
    ASSERT_TRUE(PlatformSocketResolve("127.0.0.1", address, error));
    client = PlatformSocketCreate(error);
    ASSERT_TRUE(PlatformSocketConnect(client, address, peer.GetPort(), error));
    // The count is 2 and not 1, as the closed connection keeps its slot.
    ASSERT_TRUE(peer.PollUntil([&] { return peer.GetConnectionCount() == 2; }));
    EXPECT_TRUE(peer.IsOpen(1));
    Send(ShortCommandFrame);
    ASSERT_TRUE(peer.PollUntil([&] { return peer.GetReceived().size() == 1; }));
    EXPECT_EQ(peer.GetReceived()[0].connection, 1);
}

TEST_F(TestPeerLoopback, WhatAClientSentRightBeforeClosingIsStillRecorded)
{
    Send(ShortCommandFrame);
    PlatformSocketClose(client);
    client = -1;
    // The peer has not polled since the send, so it finds the command and the close together. It
    // must cut its inbox before dropping the connection, which clears it.
    ASSERT_TRUE(peer.PollUntil([&] { return !peer.IsOpen(0); }));
    ASSERT_EQ(peer.GetReceived().size(), 1u);
    EXPECT_EQ(peer.GetReceived()[0].command.id, 7);
}
