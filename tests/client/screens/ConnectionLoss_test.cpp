/*
 * Runs a real game client against a scripted peer on the local host, cuts the connection from the
 * peer's side and checks what the player is left with. Frames drive the client and polling drives
 * the peer, so the helpers interleave the two. Programs that would be started are recorded in a
 * list, which lets the tests follow the restart after the report is closed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/screens/MessageBoxes.h"
#include "client/screens/RecordedStarts.h"
#include "client/protocol/GameClient.h"
#include "client/screens/ScreenGuiLink.h"
#include "core/Startup.h"
#include "core/util/file/BaseFile.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenFixture.h"
#include "net/DatagramManager.h"
#include "peer/TestPeer.h"
#include "platform/PlatformProcess.h"

namespace {

const char kScreen[] = "tests/client/fixtures/intro/first.xml";

// A game client linked to the program's screens (a manager of the test's own)
// connected to the scripted peer; frames are 50 ms of the test's clock.
class ConnectionLoss : public ScreenTest {
protected:
    ConnectionLoss()
    {
        game.SetGuiLink(new ScreenGuiLink());
        // The peer has to listen before the client's Init, which needs its port. The constructor
        // then waits until the peer counts the connection, so that a test can close connection 0
        // at once.
        EXPECT_TRUE(peer.Listen()) << peer.GetError();
        EXPECT_TRUE(game.Init("127.0.0.1", peer.GetPort()));
        EXPECT_TRUE(peer.PollUntil([&] { return peer.GetConnectionCount() == 1; }));
    }
    ~ConnectionLoss() override
    {
        game.Disconnect();
        // The datagram manager is shared by the whole process, so the channel would otherwise stay
        // open for the next test.
        DatagramManager::Instance()->CloseChannel(GameClient::Channel);
    }

    bool FrameUntil(const std::function<bool()>& done)
    {
        // The condition runs a frame each time the peer asks, so client and peer advance in turn.
        return peer.PollUntil([&] {
            Frame(50);
            return done();
        });
    }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Frame(50);
            peer.Poll();
        }
    }

    // The open boxes.
    int Popups() const
    {
        int count = 0;
        // The comparison adds 1 for each screen with the box's name.
        for (const IntrusivePtr<ScreenBase>& screen : screens->GetScreens())
            count += screen->GetName() == "PopupScreen";
        return count;
    }
    IntrusivePtr<Screen> Box() const
    {
        IntrusivePtr<ScreenBase> box = screens->FindScreen("PopupScreen");
        return IntrusivePtr<Screen>(static_cast<Screen*>(box.Get()));
    }
    // Empty when no box is open, so a check of the text fails instead of reading through null.
    std::string BoxText() const { return Box() ? Box()->GetComponent("messagetext")->GetCaption() : ""; }
    // Clicks the box's button and runs frames until the box has gone.
    void CloseBox()
    {
        Box()->GetComponent("yesbutton")->Click(true);
        // The box takes frames to go; the limit of 100 frames, 5 seconds of the test's clock,
        // keeps a stuck box from hanging the test.
        for (int i = 0; i < 100 && screens->FindScreen("PopupScreen"); ++i)
            Frame(50);
        EXPECT_FALSE(screens->FindScreen("PopupScreen"));
    }

    TestPeer peer;
    GameClient game{input};
    RecordedStarts starts;
    std::vector<std::string>& started = RecordedStarts::Programs();
};

TEST_F(ConnectionLoss, WithoutABoxOpenTheScreensCloseAndOneBoxTellsOfIt)
{
    Open(kScreen);
    Open(kScreen);
    Frame(50);
    peer.Close(0);
    ASSERT_TRUE(FrameUntil([&] { return Popups() > 0; }));
    // Another second of frames, in which a repeated report would have time to appear.
    Run(20);
    EXPECT_EQ(Popups(), 1) << "the box stops the report repeating";
    EXPECT_EQ(screens->GetScreenCount(), 1) << "the other screens went";
    EXPECT_EQ(BoxText(), "Connection failed");
    EXPECT_EQ(log.Count(LogLevel::Warning, "Connection failed"), 1u);
}

TEST_F(ConnectionLoss, WithABoxOpenNothingCloses)
{
    Open(kScreen);
    ShowMessageBox("A question", false, false);
    Frame(50);
    peer.Close(0);
    // No report will come to wait for, so the wait is on the client's own state.
    ASSERT_TRUE(FrameUntil([&] { return !game.IsConnected(); }));
    Run(20);
    // The screen and the question are both still there.
    EXPECT_EQ(screens->GetScreenCount(), 2);
    EXPECT_EQ(BoxText(), "A question");
    EXPECT_FALSE(log.Has(LogLevel::Warning, "Connection failed"));
}

TEST_F(ConnectionLoss, ClosingTheReportShutsDownAndStartsTheLoaderAgain)
{
    peer.Close(0);
    ASSERT_TRUE(FrameUntil([&] { return Popups() > 0; }));
    // The restart hangs on closing the box: until then no program is started and nothing shuts
    // down.
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(log.Has(LogLevel::Hint, "Core shutdown"));
    CloseBox();
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Core shutdown"));
    EXPECT_EQ(Core::Instance()->GetExitCode(), 0);
    EXPECT_EQ(started, std::vector<std::string>{GetProgramFolder() + "/talvik.exe"});
    EXPECT_EQ(started[0].front(), '/') << "an absolute path";
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Launch talvik: 0"));
}

TEST_F(ConnectionLoss, ClosingAPlainBoxDoesNothingElse)
{
    ShowMessageBox("Just so you know", false, false);
    Frame(50);
    CloseBox();
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(log.Has(LogLevel::Hint, "Core shutdown"));
    EXPECT_FALSE(log.Has(LogLevel::Warning, "Just so you know")) << "not logged";
    EXPECT_TRUE(game.IsConnected());
}

} // namespace
