/*
 * Takes the real clients through log-in and entry against a peer process on the local host. SetUp
 * installs a manual clock, starts the peer and reads its port from the first line it prints. The
 * log-in through auth fills the login record in game, which then connects to the game server.
 * Nothing moves by itself: StepUntil advances the clock and runs the task manager until a
 * condition holds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "client/protocol/AutorizationClient.h"
#include "client/protocol/GameClient.h"
#include "core/Core.h"
#include "core/util/file/BaseFile.h"
#include "gui/InputManager.h"
#include "net/DatagramManager.h"
#include "support/ManualClock.h"

namespace {

// The clients against "talvik-testpeer --demo" running as a process of its
// own, which plays both servers of the log-in for a few seconds.
class DemoPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_unique<ManualClock>();
        Core::Instance()->GetSystemTimer()->SetRunning(true);
        const char* binary = std::getenv("TALVIK_BINARY_DIR");
        ASSERT_NE(binary, nullptr);
        peer = popen((std::string(binary) + "/tests/talvik-testpeer --demo 3").c_str(), "r");
        ASSERT_NE(peer, nullptr);
        char line[256] = {};
        // Blocks until the peer has printed its address, so the port is known before the test body
        // runs.
        ASSERT_NE(std::fgets(line, sizeof(line), peer), nullptr);
        const char* address = std::strstr(line, "127.0.0.1:");
        ASSERT_NE(address, nullptr) << line;
        // The text searched for is 10 characters long, so the number starts right behind its
        // colon.
        port = uint16_t(std::strtol(address + 10, nullptr, 10));
    }

    void TearDown() override
    {
        // auth was built on a reference to game, so it goes first. Closing the pipe afterwards
        // waits for the peer to exit.
        auth.reset();
        game.reset();
        if (peer != nullptr)
            pclose(peer);
        Core::Instance()->GetTaskManager()->Update();
    }

    // Runs the client on the manual clock, 50 ms a step, giving the peer a
    // moment of real time between steps.
    bool StepUntil(const std::function<bool()>& done)
    {
        // The limit counts real time, as the peer runs on its own clock. The client's time gains
        // 50 ms a step and may run far ahead.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
        while (std::chrono::steady_clock::now() < end) {
            clock->Advance(50);
            Core::Instance()->GetTaskManager()->Update();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::unique_ptr<ManualClock> clock;
    FILE* peer = nullptr;
    uint16_t port = 0;
    // The order of these members matters: game is built from input and auth from game.
    InputManager input{*Core::Instance()};
    std::unique_ptr<GameClient> game{new GameClient(input)};
    std::unique_ptr<AutorizationClient> auth{new AutorizationClient(*game)};
};

} // namespace

TEST_F(DemoPeer, AnyAccountLogsInAndEntersTheGameServer)
{
    game->SetAccountName("demo");
    auth->SetServer("127.0.0.1", port);
    ASSERT_TRUE(auth->Login("demo", AutorizationClient::MakeSecret("any password")));
    // Login just starts the exchange; the answer arrives while the steps run.
    ASSERT_TRUE(StepUntil([&] { return !game->GetLoginRecord().servers.empty(); }));
    // One peer plays both servers, so the game server has the log-in's port.
    EXPECT_EQ(uint16_t(game->GetLoginRecord().servers[0].port), port);
    EXPECT_FALSE(game->GetLoginRecord().ticket.IsEmpty());

    ASSERT_TRUE(game->ConnectToGameServer());
    ASSERT_TRUE(StepUntil([&] { return game->IsEntered(); }));
    EXPECT_NE(game->GetChargePageAddress().find("login=demo&"), std::string::npos);
    EXPECT_EQ(game->GetAccount().playLocked, 0) << "the demo's account may play";
    EXPECT_NE(game->GetAccount().shopEnabled, 0) << "and charge";
}
