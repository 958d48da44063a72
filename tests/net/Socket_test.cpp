/*
 * Looks at the client socket below the channels: when queued blocks leave, what a partial send
 * keeps, and what closing does to the queue. The fixture connects a client socket to a plain
 * server socket, whose end is read directly. The server does not block, so accepting and reading
 * are repeated until they succeed or time runs out. The last tests use only the scripted peer, to
 * check connecting, its log lines and the polling task.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LogLevel.h"
#include "core/util/file/MemoryFile.h"
#include "net/ClientSocket.h"
#include "net/Loopback.h"
#include "platform/PlatformSocket.h"
#include "support/LogCapture.h"

namespace {

IntrusivePtr<MemoryFile> Block(size_t size, uint8_t fill)
{
    IntrusivePtr<MemoryFile> block(new MemoryFile(0));
    std::vector<uint8_t> bytes(size, fill);
    block->Write(bytes.data(), long(bytes.size()));
    return block;
}

// Counts across tests, so the fixture sets it back to zero before each one.
int closes = 0;
bool CountClose(IntrusivePtr<Socket>)
{
    ++closes;
    return false;
}

// A raw client socket against a raw server end, without channels, to look
// at the bytes and the send queue alone.
class SocketTest : public Loopback {
protected:
    void SetUp() override
    {
        Loopback::SetUp();
        uint16_t port = 0;
        PlatformSocketError error;
        // The port goes in as 0 and comes back as the one actually bound, which the client then
        // connects to.
        listener = PlatformSocketListenLoopback(port, error);
        ASSERT_GE(listener, 0);
        socket = new ClientSocket("127.0.0.1", port, false);
        ASSERT_FALSE(socket->IsClosed());
        // An accept right after the connect may come too early, so it is repeated until it yields
        // a descriptor.
        ASSERT_TRUE(peer.PollUntil([&] { return (server = PlatformSocketAccept(listener, error)) >= 0; }));
        closes = 0;
    }

    void TearDown() override
    {
        // The client goes first, while its server end is still open, so no test ends by making the
        // client notice a lost peer.
        socket.Reset();
        PlatformSocketClose(server);
        PlatformSocketClose(listener);
        Loopback::TearDown();
    }

    // Reads at the server end until count bytes came or nothing more does.
    std::vector<uint8_t> ServerRead(size_t count)
    {
        std::vector<uint8_t> bytes;
        peer.PollUntil([&] {
            uint8_t block[65536];
            PlatformSocketError error;
            long got;
            // Takes everything pending before the size is compared, so the result can be longer
            // than count and an unexpected extra byte shows up in the caller's comparison.
            while ((got = PlatformSocketReceive(server, block, sizeof(block), error)) > 0)
                bytes.insert(bytes.end(), block, block + got);
            return bytes.size() >= count;
        }, count == 0 ? 50 : 2000);
        return bytes;
    }

    int listener = -1;
    int server = -1;
    IntrusivePtr<ClientSocket> socket;
};

} // namespace

TEST_F(SocketTest, ThresholdZeroSendsEveryBlockAtOnce)
{
    // No threshold is set, so this also pins down that a new socket sends at once.
    EXPECT_TRUE(socket->QueueSend(Block(10, 'a')));
    EXPECT_EQ(ServerRead(10), std::vector<uint8_t>(10, 'a'));
}

TEST_F(SocketTest, BlocksGatherUntilTheThreshold)
{
    socket->SetSendThreshold(8192);
    EXPECT_TRUE(socket->QueueSend(Block(8000, 'a')));
    EXPECT_TRUE(ServerRead(0).empty());
    // 8000 and 192 make exactly 8192, so reaching the threshold is enough to send. Bytes 7999 and
    // 8000 show that the blocks leave in the order they were queued.
    EXPECT_TRUE(socket->QueueSend(Block(192, 'b')));
    std::vector<uint8_t> got = ServerRead(8192);
    ASSERT_EQ(got.size(), 8192u);
    EXPECT_EQ(got[7999], 'a');
    EXPECT_EQ(got[8000], 'b');
}

TEST_F(SocketTest, SendPendingOnAnEmptyQueueReturnsFalse)
{
    EXPECT_FALSE(socket->SendPending());
    // The threshold is zero, so this block leaves within the call and the queue is empty again
    // afterwards.
    socket->QueueSend(Block(3, 'x'));
    ServerRead(3);
    EXPECT_FALSE(socket->SendPending());
}

TEST_F(SocketTest, APartialSendKeepsExactlyTheTailForTheNextTry)
{
    // More than the system's buffers take while nobody reads.
    const size_t size = 32 << 20;
    // One more than the block's size, so queueing it cannot start a send and the first attempt is
    // the explicit one below.
    socket->SetSendThreshold(int32_t(size) + 1);
    IntrusivePtr<MemoryFile> block(new MemoryFile(0));
    std::vector<uint8_t> bytes(size);
    // Neighbouring bytes differ by about 4, unlike in a constant fill, so a tail that starts a few
    // bytes early or late changes the result.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 31 / 7);
    block->Write(bytes.data(), long(size));
    socket->QueueSend(block);
    // True here means that bytes were waiting, not that all of them left: nobody has read yet, so
    // a tail remains.
    EXPECT_TRUE(socket->SendPending());

    std::vector<uint8_t> got;
    // The time is a bound for a hang only: under a sanitizer on a loaded
    // machine the tail's copies after each partial send take their time.
    ASSERT_TRUE(peer.PollUntil([&] {
        uint8_t chunk[65536];
        PlatformSocketError error;
        long n;
        while ((n = PlatformSocketReceive(server, chunk, sizeof(chunk), error)) > 0)
            got.insert(got.end(), chunk, chunk + n);
        // Reading makes room in the system's buffers and this call fills it again. Both have to
        // alternate, or the transfer would stall with the tail still queued.
        socket->SendPending();
        return got.size() >= size;
    }, 120000));
    EXPECT_TRUE(got == bytes);
    EXPECT_FALSE(socket->SendPending());
}

TEST_F(SocketTest, CloseFlushesTheQueueUnlessToldNotTo)
{
    socket->SetSendThreshold(8192);
    // Five bytes are far below the threshold, so they are still queued when the socket is closed.
    socket->QueueSend(Block(5, 'f'));
    socket->Close(false);
    EXPECT_TRUE(socket->IsClosed());
    EXPECT_EQ(ServerRead(5), std::vector<uint8_t>(5, 'f'));

    IntrusivePtr<ClientSocket> other(new ClientSocket("127.0.0.1", socket->GetPort(), false));
    PlatformSocketError error;
    int otherServer = -1;
    ASSERT_TRUE(peer.PollUntil([&] { return (otherServer = PlatformSocketAccept(listener, error)) >= 0; }));
    other->SetSendThreshold(8192);
    other->QueueSend(Block(5, 'g'));
    other->Close(true);
    // The server end sees the close without a byte before it.
    uint8_t byte;
    // A receive gives a negative number while nothing is there and 0 once the other side has
    // closed. Had the queued block been flushed, the first result would be 1.
    long got = -1;
    EXPECT_TRUE(peer.PollUntil([&] { return (got = PlatformSocketReceive(otherServer, &byte, 1, error)) >= 0; }));
    EXPECT_EQ(got, 0);
    PlatformSocketClose(otherServer);
}

TEST_F(SocketTest, APeerCloseRunsTheCloseCallbackOnce)
{
    socket->onClose = &CountClose;
    PlatformSocketClose(server);
    // Keeps TearDown from closing the same descriptor number a second time, when it may already
    // belong to another socket.
    server = -1;
    // The check returns false once it has found the peer gone, and by then the socket has closed
    // itself.
    ASSERT_TRUE(peer.PollUntil([&] { return !socket->CheckPeerClosed(); }));
    EXPECT_TRUE(socket->IsClosed());
    // Neither another close nor another check may run the callback again.
    socket->Close(false);
    EXPECT_FALSE(socket->CheckPeerClosed());
    EXPECT_EQ(closes, 1);
}

TEST_F(SocketTest, ReceiveAppendsWhatIsPendingAtTheFilePosition)
{
    PlatformSocketError error;
    ASSERT_EQ(PlatformSocketSend(server, "hello", 5, error), 5);
    // Waits for all five bytes, since a single receive takes only what has arrived.
    ASSERT_TRUE(peer.PollUntil([&] { return socket->BytesAvailable() == 5; }));
    IntrusivePtr<MemoryFile> file(new MemoryFile(0));
    // Leaves the file's position at 2, so the received bytes must follow these two and not replace
    // them.
    file->Write("ab", 2);
    EXPECT_TRUE(socket->Receive(file));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->GetBuffer()), size_t(file->GetSize())), "abhello");
    EXPECT_EQ(socket->BytesAvailable(), 0);
}

TEST_F(Loopback, AFailedConnectLeavesAClosedSocketAndNoTask)
{
    uint16_t port = 0;
    PlatformSocketError error;
    // Binding first yields a port number that was free a moment ago, and closing it at once makes
    // a connect there fail.
    PlatformSocketClose(PlatformSocketListenLoopback(port, error)); // a port nobody listens on
    struct Case {
        std::string host;
        uint16_t port;
    };
    for (const Case& c : {Case{"", 80}, Case{"127.0.0.1", port}}) {
        LogCapture log;
        IntrusivePtr<ClientSocket> socket(new ClientSocket(c.host, c.port, true));
        EXPECT_TRUE(socket->IsClosed()) << c.host;
        std::vector<std::string> messages = log.Messages();
        ASSERT_EQ(messages.size(), 1u) << c.host;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the rest of the text open.
        EXPECT_EQ(messages[0].rfind("Socket error: ", 0), 0u) << messages[0];
        EXPECT_EQ(log.Count(LogLevel::Warning, messages[0]), 1u);
    }
    EXPECT_EQ(Core::Instance()->GetTaskManager()->GetProfile().find("SocketClient"), std::string::npos);
}

TEST_F(Loopback, AConnectIsLoggedAndStartsItsPollingTask)
{
    LogCapture log;
    IntrusivePtr<ClientSocket> socket(new ClientSocket("localhost", peer.GetPort(), true));
    ASSERT_FALSE(socket->IsClosed());
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Client connected to localhost:" + std::to_string(peer.GetPort())));
    EXPECT_EQ(socket->GetPeerAddress(), "127.0.0.1");
    // The profile names the task with its port and its poll interval of 50 ms, the same as the
    // default step of the fixture.
    EXPECT_NE(Core::Instance()->GetTaskManager()->GetProfile().find(
                  "SocketClient. Port: " + std::to_string(peer.GetPort()) + " [50]"),
              std::string::npos);
    socket.Reset();
    // After the last reference is dropped, one run of the task manager must be enough to remove
    // the task.
    Step();
    EXPECT_EQ(Core::Instance()->GetTaskManager()->GetProfile().find("SocketClient"), std::string::npos);
}
