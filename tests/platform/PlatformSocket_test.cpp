/*
 * Exercises the socket functions on real loopback connections inside one process. The fixture
 * builds a listener, a client and an accepted server end before each of its tests and closes them
 * afterwards; a test then acts on one end and looks at the other. Bytes and closes take a moment
 * to reach the other end, so results that depend on it are polled with a time limit instead of
 * being read once. The tests without the fixture cover connecting to a dead port and turning names
 * into addresses.
 */
#include "platform/PlatformSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The condition is tried before the clock is read, so it runs at least once and one that already
// holds returns without sleeping. It may run many times, so whatever it changes must bear
// repetition.
bool WaitFor(const std::function<bool()>& done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A connected pair over loopback: the client end made as the client makes
// it (blocking connect, then non-blocking), the server end accepted.
class SocketPair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uint16_t port = 0;
        listener = PlatformSocketListenLoopback(port, error);
        ASSERT_GE(listener, 0) << error.text;
        ASSERT_NE(port, 0);
        uint32_t address = 0;
        ASSERT_TRUE(PlatformSocketResolve("127.0.0.1", address, error)) << error.text;
        client = PlatformSocketCreate(error);
        ASSERT_GE(client, 0) << error.text;
        ASSERT_TRUE(PlatformSocketConnect(client, address, port, error)) << error.text;
        // Only after the connect: on a non-blocking socket, connect reports that it is in progress
        // instead of waiting until the connection stands.
        ASSERT_TRUE(PlatformSocketSetNonBlocking(client, error)) << error.text;
        // The condition also stores the handle: failed tries leave server negative, and the try
        // that ends the wait leaves the accepted handle in it.
        ASSERT_TRUE(WaitFor([&] { return (server = PlatformSocketAccept(listener, error)) >= 0; }));
    }

    // Also runs when an ASSERT in SetUp has failed, so handles may still be -1 here. Tests that
    // close the server themselves set it to -1, or its number would be closed twice.
    void TearDown() override
    {
        PlatformSocketClose(client);
        PlatformSocketClose(server);
        PlatformSocketClose(listener);
    }

    int Pending(int handle)
    {
        return PlatformSocketPending(handle, error);
    }

    PlatformSocketError error;
    int listener = -1;
    int client = -1;
    int server = -1;
};

} // namespace

TEST_F(SocketPair, BytesSentArriveAsPendingAndAreReceived)
{
    const std::string text = "hello";
    EXPECT_EQ(PlatformSocketSend(client, text.data(), 5, error), 5);
    ASSERT_TRUE(WaitFor([&] { return Pending(server) == 5; }));
    // A peek gives 1 for waiting bytes, 0 for a closed peer and -1 for an idle connection. It
    // takes nothing out, as the receive below still gets all five bytes.
    EXPECT_EQ(PlatformSocketPeek(server, error), 1);
    char buffer[16] = {};
    EXPECT_EQ(PlatformSocketReceive(server, buffer, sizeof(buffer), error), 5);
    EXPECT_EQ(std::string(buffer, 5), text);
    EXPECT_EQ(Pending(server), 0);
}

TEST_F(SocketPair, IdleConnectionWouldBlockInsteadOfWaiting)
{
    char buffer[4];
    EXPECT_EQ(Pending(client), 0);
    EXPECT_EQ(PlatformSocketReceive(client, buffer, sizeof(buffer), error), -1);
    EXPECT_TRUE(error.wouldBlock);
    // Starts from a fresh error, so that the flag left by the receive can't satisfy the check
    // after the peek.
    error = PlatformSocketError();
    EXPECT_EQ(PlatformSocketPeek(client, error), -1);
    EXPECT_TRUE(error.wouldBlock);
    error = PlatformSocketError();
    EXPECT_EQ(PlatformSocketAccept(listener, error), -1);
    EXPECT_TRUE(error.wouldBlock);
}

TEST_F(SocketPair, OrderlyCloseIsSeenByThePeekWhileNothingIsPending)
{
    PlatformSocketClose(server);
    server = -1;
    ASSERT_TRUE(WaitFor([&] { return PlatformSocketPeek(client, error) == 0; }));
    // The pending count is 0 for an idle connection as well, so only the peek tells a close from
    // silence.
    EXPECT_EQ(Pending(client), 0);
    char buffer[4];
    EXPECT_EQ(PlatformSocketReceive(client, buffer, sizeof(buffer), error), 0);
}

TEST_F(SocketPair, BytesSentBeforeACloseAreReadBeforeTheCloseShows)
{
    EXPECT_EQ(PlatformSocketSend(server, "abc", 3, error), 3);
    PlatformSocketClose(server);
    server = -1;
    ASSERT_TRUE(WaitFor([&] { return Pending(client) == 3; }));
    EXPECT_EQ(PlatformSocketPeek(client, error), 1);
    char buffer[8];
    EXPECT_EQ(PlatformSocketReceive(client, buffer, sizeof(buffer), error), 3);
    EXPECT_EQ(PlatformSocketPeek(client, error), 0);
}

TEST_F(SocketPair, SendingIntoAFullBufferWouldBlock)
{
    std::vector<char> block(1 << 20, 'x');
    long sent = 0;
    // Nothing reads the server end, so the buffers fill up. A partly accepted block returns a
    // count and the loop goes on; the limit of 256 blocks of 1 MiB ends it should no send ever
    // refuse.
    for (int i = 0; i < 256 && sent >= 0; ++i)
        sent = PlatformSocketSend(client, block.data(), static_cast<long>(block.size()), error);
    EXPECT_EQ(sent, -1);
    EXPECT_TRUE(error.wouldBlock);
}

TEST_F(SocketPair, SendingToAClosedPeerFailsWithoutKillingTheProcess)
{
    PlatformSocketClose(server);
    server = -1;
    // The first send after the close may still be accepted; the reset that
    // answers it makes a later one fail (with EPIPE, not SIGPIPE).
    EXPECT_TRUE(WaitFor([&] { return PlatformSocketSend(client, "x", 1, error) == -1; }));
    EXPECT_FALSE(error.wouldBlock);
    EXPECT_FALSE(error.text.empty());
}

TEST(PlatformSocket, ConnectToAPortWithoutListenerFails)
{
    PlatformSocketError error;
    uint16_t port = 0;
    int listener = PlatformSocketListenLoopback(port, error);
    ASSERT_GE(listener, 0);
    // Listening and closing again yields a port number that was free a moment ago, so a listener
    // there is very unlikely.
    PlatformSocketClose(listener);

    uint32_t address = 0;
    ASSERT_TRUE(PlatformSocketResolve("127.0.0.1", address, error));
    int handle = PlatformSocketCreate(error);
    ASSERT_GE(handle, 0);
    EXPECT_FALSE(PlatformSocketConnect(handle, address, port, error));
    EXPECT_NE(error.code, 0);
    EXPECT_FALSE(error.wouldBlock);
    EXPECT_FALSE(error.text.empty());
    PlatformSocketClose(handle);
}

TEST(PlatformSocket, ResolvesNamesAndDottedAddresses)
{
    struct Case
    {
        const char* host;
        const char* text;
    };
    // Comparing the text form keeps the test independent of the byte order in which the address is
    // held.
    for (const Case& c : {Case{"127.0.0.1", "127.0.0.1"}, Case{"localhost", "127.0.0.1"}, Case{"10.1.2.3", "10.1.2.3"}})
    {
        PlatformSocketError error;
        uint32_t address = 0;
        ASSERT_TRUE(PlatformSocketResolve(c.host, address, error)) << c.host << ": " << error.text;
        EXPECT_EQ(PlatformSocketAddressText(address), c.text);
    }
}

TEST(PlatformSocket, AnUnresolvableNameFailsWithAText)
{
    // An empty name fails inside the resolver, without asking a name server.
    PlatformSocketError error;
    uint32_t address = 0;
    EXPECT_FALSE(PlatformSocketResolve("", address, error));
    EXPECT_FALSE(error.text.empty());
}
