#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/Core.h"
#include "core/TaskManager.h"
#include "core/util/file/BaseFile.h"
#include "net/ClientSocket.h"
#include "net/DatagramManager.h"
#include "peer/TestPeer.h"
#include "support/ManualClock.h"

// The client's sockets against the scripted peer on 127.0.0.1, both driven
// from the test's thread. The engine's clock is manual: every step moves it
// on by one socket poll interval and runs the task manager once, so the
// socket tasks poll at every step and time-outs come without waiting.
class Loopback : public ::testing::Test {
protected:
    static constexpr int64_t GameChannel = 1;
    static constexpr int64_t AuthChannel = 2;

    void SetUp() override
    {
        clock = std::make_unique<ManualClock>();
        // Continue the system timer from the new clock's counter.
        Core::Instance()->GetSystemTimer()->SetRunning(true);
        ASSERT_TRUE(peer.Listen()) << peer.GetError();
    }

    void TearDown() override
    {
        DatagramManager::Instance()->SetDisconnectCallback(nullptr);
        for (int64_t id : {GameChannel, AuthChannel})
            DatagramManager::Instance()->CloseChannel(id);
        sockets.clear();
        Core::Instance()->GetTaskManager()->Update();
    }

    // Connects a channel as the clients do: the game channel gathers its
    // sends up to 8192 bytes, the authorization channel sends at once.
    IntrusivePtr<ClientSocket> Connect(int64_t id)
    {
        IntrusivePtr<ClientSocket> socket(new ClientSocket("127.0.0.1", peer.GetPort(), true));
        EXPECT_FALSE(socket->IsClosed());
        socket->SetSendThreshold(id == GameChannel ? 8192 : 0);
        EXPECT_TRUE(DatagramManager::Instance()->AddChannel(socket, id, int32_t(id)));
        int connections = peer.GetConnectionCount() + 1;
        EXPECT_TRUE(peer.PollUntil([&] { return peer.GetConnectionCount() == connections; }));
        sockets.push_back(socket);
        return socket;
    }

    void Step(int64_t milliseconds = 50)
    {
        clock->Advance(milliseconds);
        Core::Instance()->GetTaskManager()->Update();
    }

    // Steps the client and polls the peer until done, within real seconds.
    bool StepUntil(const std::function<bool()>& done)
    {
        return peer.PollUntil([&] {
            Step();
            return done();
        });
    }

    std::unique_ptr<ManualClock> clock;
    TestPeer peer;
    std::vector<IntrusivePtr<ClientSocket>> sockets;
};
