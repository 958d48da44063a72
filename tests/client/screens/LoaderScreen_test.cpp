/*
 * Drives the loader screen through its stages on a hand-moved clock: the start picture, the
 * preload, the wait for a server address, the entry into the game and the hand-over to the intro,
 * or failure. OpenLoader makes the screen and notes the start time, from which FrameTo measures,
 * so it has to come before any FrameTo. GiveAddress fills the client's login record, and the
 * scripted peer answers or stays silent as the game server. Tests then read the stage, the
 * message, the box, the log and the recorded sounds to see where the loader stands.
 */
#include "client/screens/lobby/LoaderScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/protocol/GameClient.h"
#include "client/screens/EffectHelper.h"
#include "client/screens/lobby/IntroScreen.h"
#include "client/units/UnitFaceRepository.h"
#include "core/util/file/BaseFile.h"
#include "core/util/file/Directory.h"
#include "core/util/file/MemoryFile.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenFixture.h"
#include "net/DatagramManager.h"
#include "peer/PeerLogin.h"
#include "peer/TestPeer.h"
#include "platform/GraphicsDevice.h"
#include "platform/NullAudioDevice.h"
#include "scene/EngineApplication.h"
#include "sound/SoundRepository.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"

namespace {

// The test's clock moving a millisecond at every reading, as if each piece
// of work took that long.
class TickingClock : public ClockSource {
public:
    // Takes the place of the base clock for as long as it lives. The base must outlive it, since
    // the destructor installs the base again.
    explicit TickingClock(ManualClock& base) : m_base(base) { ClockSource::Install(this); }
    ~TickingClock() override { ClockSource::Install(&m_base); }
    TickingClock(const TickingClock&) = delete;
    TickingClock& operator=(const TickingClock&) = delete;

    int64_t ReadCounter() override
    {
        // Advancing before the read makes two readings in a row differ by a millisecond, so a time
        // budget can run out within a single frame.
        m_base.Advance(1);
        return m_base.ReadCounter();
    }
    void Sleep(uint32_t milliseconds) override { m_base.Sleep(milliseconds); }
    uint64_t ReadFileTime(bool local) override { return m_base.ReadFileTime(local); }

private:
    ManualClock& m_base;
};

// The picture files the preload finds.
size_t TextureFileCount()
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LoaderScreen::TextureFolder)) {
        const std::string extension = entry.path().extension().string();
        // Adds 1 for a regular .png or .dds file and 0 for anything else; the extension must match
        // in lower case.
        count += entry.is_regular_file() && (extension == ".png" || extension == ".dds");
    }
    return count;
}

// The loader over a screen manager, sounds on a recording output and a game
// client of the test's own, against the scripted peer as the game server.
// Frames are 50 ms of the test's clock unless a test jumps.
class Loader : public ScreenTest {
protected:
    Loader()
    {
        // An empty folder of the test's own, so the preload finds no packages unless a test writes
        // some there.
        LoaderScreen::PackageFolder = packages.Path();
        EXPECT_TRUE(peer.Listen()) << peer.GetError();
    }
    ~Loader() override
    {
        LoaderScreen::PackageFolder = "data/package";
        game.Disconnect();
        // The datagram manager is shared beyond this test, so the channel is closed by hand;
        // otherwise the next test would meet it still open.
        DatagramManager::Instance()->CloseChannel(GameClient::Channel);
    }

    int64_t Now() const { return Core::Instance()->GetSystemTimer()->GetTime(); }
    int64_t Elapsed() const { return Now() - start; }

    IntrusivePtr<LoaderScreen> OpenLoader()
    {
        // The sample prototypes, read afresh by the preload.
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
        UnitFaceRepository::Instance()->SetFolder(FaceElementFolder);
        // Keeps the pointer for the helpers below: Message and the stage checks read the loader
        // through it and need this call first.
        loader = new LoaderScreen(game, sounds);
        start = Now();
        screens->AddScreen(loader, 0);
        return loader;
    }
    // The peer as the only game server, and the scripted ticket.
    void GiveAddress(uint16_t port = 0)
    {
        // A reference into the client, so the ticket and the address written here are what the
        // loader finds at its next frame.
        UserAccountHolder& record = game.GetLoginRecord();
        IntrusivePtr<MemoryFile> wire(new MemoryFile(0));
        wire->Write(PeerLogin().ticket.data(), long(PeerLogin().ticket.size()));
        // Back to the beginning, or the read below would start behind the ticket's last byte.
        wire->Seek(0, BaseFile::SeekBegin);
        *wire >> record.ticket;
        // Port 0 stands for the peer's own port. The entry takes a signed 16-bit number, so a port
        // above 32767 is stored as a negative one with the same bits: 50000 becomes -15536.
        record.servers.assign(1, GameServerEntry("127.0.0.1", int16_t(port != 0 ? port : peer.GetPort()), -1, 0));
    }
    // One frame that ends at the time since the loader was made.
    void FrameTo(int64_t elapsed) { Frame(elapsed - Elapsed()); }
    // Frames of 50 ms, the peer polled between them, until done (within
    // two seconds of real time).
    bool FrameUntil(const std::function<bool()>& done)
    {
        // The network needs real time while the screens run on the test's clock. Each round
        // therefore moves the test's clock by 50 ms, and a test that compares times afterwards has
        // to check how far it got.
        return peer.PollUntil([&] {
            Frame(50);
            return done();
        });
    }

    std::string Message() const { return loader->GetComponent("message")->GetCaption(); }
    static std::string Text(const std::string& key) { return LanguageManager::Instance()->GetLocalText(key); }
    // The text of the open "PopupScreen", empty when none is open.
    std::string Box() const
    {
        IntrusivePtr<ScreenBase> box = screens->FindScreen("PopupScreen");
        if (!box)
            return "";
        // The cast is unchecked and relies on the name belonging to a MessageBoxScreen.
        return static_cast<MessageBoxScreen*>(box.Get())->GetComponent("messagetext")->GetCaption();
    }

    // The stage holds at the limit and fails at the next millisecond, with
    // the key's text logged and in a box.
    void ExpectFailureAfter(int64_t limit, LoaderScreen::EStage waiting, const std::string& key)
    {
        // Goes to the limit in one long frame. The limit counts from the making of the loader, not
        // from the start of the stage, so the time already spent is part of it. Checking one
        // millisecond on either side pins the comparison as strictly greater.
        FrameTo(limit);
        EXPECT_EQ(loader->GetStage(), waiting);
        EXPECT_EQ(Box(), "");
        FrameTo(limit + 1);
        EXPECT_EQ(loader->GetStage(), LoaderScreen::Failed);
        EXPECT_EQ(Box(), Text(key));
        EXPECT_TRUE(log.Has(LogLevel::Warning, Text(key)));
    }

    TestPeer peer;
    TempFolder packages;
    // The order of these members matters, as each is built from earlier ones: the device from the
    // output, the sounds from the device, the effects from the sounds. Destruction runs the other
    // way round, so nothing outlasts what it uses.
    std::shared_ptr<NullAudioDevice> output = std::make_shared<NullAudioDevice>();
    IntrusivePtr<AudioSoundDevice> device{new AudioSoundDevice(Core::Instance()->GetSystemTimer(), output)};
    SoundRepository sounds{Core::Instance()->GetTaskManager(), device};
    EffectHelper effects{sounds, Core::Instance()->GetSystemTimer()};
    GameClient game{input};
    // Declared after the client and the sounds, so this reference is dropped before they are
    // destroyed.
    IntrusivePtr<LoaderScreen> loader;
    int64_t start = 0;
};

TEST_F(Loader, ShowsItsPictureAndPreloadsAfterAHundredMilliseconds)
{
    OpenLoader();
    EXPECT_EQ(loader->GetName(), "LoaderScreen");
    EXPECT_EQ(loader->GetStage(), LoaderScreen::Start);
    EXPECT_FALSE(screens->GetGameMouse()->IsVisible());
    // One millisecond short of the start delay. The frame that reaches 100 then does the whole
    // preload, because this clock stands still while work runs and the budget is not used up.
    FrameTo(99);
    EXPECT_TRUE(loader->IsShown());
    EXPECT_EQ(loader->GetStage(), LoaderScreen::Start);
    EXPECT_FALSE(log.Has(LogLevel::Hint, "Preload started"));
    FrameTo(100);
    EXPECT_EQ(loader->GetStage(), LoaderScreen::WaitAddress);
    EXPECT_EQ(Message(), Text("authorization"));
    EXPECT_FALSE(Message().empty());

    // Beginnings of log lines. The entry for perks appears twice because two such lines are
    // expected, one after the other.
    std::vector<std::string> order = {"Preload started",    "Sound preloaded",     "Textures loaded (total: ",
                                      "Packages loaded: 0", "Perk loaded: ",       "Perk loaded: ",
                                      "Player Ability loaded: ", "Stuff prototypes loaded: ",
                                      "UnitFaceRepository: element loaded: ", "Preload succeeded."};
    // Walks the log once and steps on only at the line expected next. Other lines may stand in
    // between, but a missing or misplaced one leaves next short of the end.
    size_t next = 0;
    for (const std::string& message : log.Messages())
        if (next < order.size() && message.rfind(order[next], 0) == 0)
            ++next;
    EXPECT_EQ(next, order.size()) << "the preload's lines, in order";
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_LT(line.level, LogLevel::Warning.GetValue()) << "every sample file loads cleanly: " << line.message;
    EXPECT_FALSE(log.Has(LogLevel::Error, "Can't load texture: data/texture/gui/panel.png"));
    EXPECT_TRUE(sounds.GetPlaylist("/sound/menumusic.xml")) << "the preload list's playlist";
}

TEST_F(Loader, PreloadedPicturesGiveTheirPixelsUpAndALockReadsThemAgainAsTheyWere)
{
    OpenLoader();
    FrameTo(100);
    ASSERT_EQ(loader->GetStage(), LoaderScreen::WaitAddress);
    EngineApplication& application = *EngineApplication::Instance();
    GraphicsDevice& graphics = application.GetGraphics();
    std::list<std::string> files;
    ListFiles(LoaderScreen::TextureFolder, ".png", files, true);
    ASSERT_GT(files.size(), 100u);

    // Each picture's pixels come back with its first lock, not before: none
    // was still held after the preload.
    for (const std::string& file : files) {
        const TextureHandle texture = application.GetResourceManager().GetTexture(file);
        ASSERT_NE(texture, 0u) << file;
        // Taken before the lock, so that the difference shows what this one lock brought into
        // memory. If the preload had kept the pixels, the difference would be 0.
        const size_t before = graphics.GetTexturePixelBytes();
        ASSERT_NE(graphics.LockTexture(texture, true, 0, 0, 0, 0), nullptr) << file;
        graphics.UnlockTexture(texture);
        // Four bytes for each pixel: a picture of 64 x 32 must add 8192.
        const size_t bytes =
            size_t(graphics.GetTextureWidth(texture, false)) * size_t(graphics.GetTextureHeight(texture, false)) * 4;
        EXPECT_EQ(graphics.GetTexturePixelBytes() - before, bytes) << file;
    }

    // What a lock reads again is the picture a fresh read of the file gives.
    const std::string panel = LoaderScreen::TextureFolder + "/gui/panel.png";
    const TextureHandle preloaded = application.GetResourceManager().GetTexture(panel);
    // The loop above locked this picture as well, so its pixels are in memory again. They have to
    // be released once more, or the lock below would not read the file.
    ASSERT_TRUE(application.GetGraphics().ReleaseImagePixels(preloaded));
    // Loaded directly from the device rather than through the resource manager, which would hand
    // out the picture it already has. The handles must differ, or the picture would be compared
    // with itself.
    const TextureHandle fresh = graphics.LoadTexture(panel);
    ASSERT_NE(fresh, 0u);
    ASSERT_NE(fresh, preloaded);
    const int width = graphics.GetTextureWidth(fresh, false);
    const int height = graphics.GetTextureHeight(fresh, false);
    ASSERT_EQ(graphics.GetTextureWidth(preloaded, false), width);
    ASSERT_EQ(graphics.GetTextureHeight(preloaded, false), height);
    const uint32_t* expected = graphics.LockTexture(fresh, true, 0, 0, 0, 0);
    const uint32_t* read = graphics.LockTexture(preloaded, true, 0, 0, 0, 0);
    ASSERT_TRUE(expected && read);
    EXPECT_TRUE(std::equal(read, read + size_t(width) * size_t(height), expected));
    // Two blank pictures would be equal too, so at least one pixel must differ from zero.
    EXPECT_NE(std::count(read, read + size_t(width) * size_t(height), 0u), width * height) << "not blank";
    graphics.UnlockTexture(preloaded);
    graphics.UnlockTexture(fresh);
    // This handle was loaded by the test, so the test frees it; the preloaded one is left to the
    // resource manager.
    graphics.FreeTexture(fresh);
}

TEST_F(Loader, ASlowPreloadIsSpreadOverFramesWithinItsBudgetAndLoadsEverything)
{
    OpenLoader();
    // Made after the loader was opened, so that from here on the clock readings cost time.
    TickingClock ticking(clock);
    // The milliseconds a frame's own clock readings add, before the preload.
    const auto frameTicks = [&] {
        const int64_t before = ticking.ReadCounter();
        Frame(1);
        // Counter units turned into milliseconds. The result includes the frame's own step and the
        // closing reading, which idle contains as well, so they do not spoil the comparison below.
        return int64_t(double(ticking.ReadCounter() - before) * 1000.0 / ClockSource::Frequency());
    };
    frameTicks(); // the frame that shows the picture
    const int64_t idle = frameTicks();
    // The measured frames must end before the start delay, otherwise idle would already contain
    // preload work and the limit in the loop would be too generous.
    ASSERT_LT(Elapsed(), LoaderScreen::kStartDelay);
    ASSERT_FALSE(log.Has(LogLevel::Hint, "Preload started"));
    int frames = 0;
    // The cap keeps a preload that never finishes from hanging the test; the stage check after the
    // loop then fails.
    while (loader->GetStage() == LoaderScreen::Start && frames < 5000) {
        ++frames;
        // The budget and the piece under way when it ran out, with their own
        // clock readings; the whole preload in one frame would take 300 more.
        EXPECT_LE(frameTicks(), idle + 2 * LoaderScreen::kPreloadBudget / 1000) << "frame " << frames;
    }
    EXPECT_GT(frames, 20) << "many frames, not one";
    ASSERT_EQ(loader->GetStage(), LoaderScreen::WaitAddress);
    EXPECT_TRUE(loader->IsShown());
    // The number is counted from the folder itself, so a file lost where one frame stops and the
    // next goes on would show here.
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Textures loaded (total: " + std::to_string(TextureFileCount()) + ")"))
        << "every picture file, none skipped between frames";
    EXPECT_EQ(log.Count(LogLevel::Hint, "Preload started"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Hint, "Preload succeeded."), 1u);
    EXPECT_EQ(Message(), Text("authorization"));
}

TEST_F(Loader, AfterTheAddressItEntersAndStartsTheIntroOnlyAfterTwoSeconds)
{
    ScriptLogin(peer, PeerLogin());
    OpenLoader();
    FrameTo(100);
    ASSERT_EQ(loader->GetStage(), LoaderScreen::WaitAddress);
    // Three idle frames' worth of waiting: the loader stays in WaitAddress until the address given
    // at 300 is seen by the frame at 350.
    FrameTo(300);
    GiveAddress();
    FrameTo(350);
    EXPECT_EQ(loader->GetStage(), LoaderScreen::Entering);
    EXPECT_EQ(Message(), Text("enteringgame"));
    ASSERT_TRUE(FrameUntil([&] { return game.IsEntered(); }));
    // Needed for the steps below as well: if more time had gone by, FrameTo(2000) would have to
    // move the clock backwards.
    ASSERT_LT(Elapsed(), 2000) << "the reply came early";
    EXPECT_TRUE(game.IsDispatchPaused());

    FrameTo(2000);
    EXPECT_EQ(loader->GetStage(), LoaderScreen::Entering);
    // No music at exactly 2000, although the entry reply is already in; it starts with the frame
    // that moves on to the intro.
    EXPECT_TRUE(output->Starts().empty());
    FrameTo(2001);
    EXPECT_EQ(loader->GetStage(), LoaderScreen::Done);
    EXPECT_TRUE(screens->GetGameMouse()->IsVisible());
    EXPECT_EQ(effects.GetMusic(), sounds.GetPlaylist("/sound/menumusic.xml"));
    ASSERT_EQ(output->Starts().size(), 1u);
    EXPECT_EQ(output->Starts()[0].path, "data/sound/music/menu.ogg");
    EXPECT_EQ(screens->GetTopScreen()->GetName(), "*TransitionScreen");

    // The transition replaces the loader with the first picture.
    FrameTo(2600);
    EXPECT_FALSE(screens->FindScreen("LoaderScreen"));
    EXPECT_TRUE(screens->FindScreen("IntroScreen"));
}

TEST_F(Loader, AnAddressKnownFromTheStartSkipsTheAuthorizationText)
{
    ScriptLogin(peer, PeerLogin());
    GiveAddress();
    OpenLoader();
    FrameTo(100);
    // With the address present the preload ends in Preloaded instead of WaitAddress, so the
    // message stays empty until the next frame begins the entry.
    EXPECT_EQ(loader->GetStage(), LoaderScreen::Preloaded);
    EXPECT_EQ(Message(), "");
    FrameTo(150);
    EXPECT_EQ(loader->GetStage(), LoaderScreen::Entering);
    EXPECT_EQ(Message(), Text("enteringgame"));
    ASSERT_TRUE(FrameUntil([&] { return game.IsEntered(); }));
    // The reply alone does not finish the loader; the time since it was made has to pass 2000 as
    // well.
    FrameTo(2050);
    EXPECT_EQ(loader->GetStage(), LoaderScreen::Done);
}

TEST_F(Loader, NoAddressWithinFortySecondsFailsAndALateOneIsIgnored)
{
    OpenLoader();
    FrameTo(100);
    ExpectFailureAfter(LoaderScreen::kAddressLimit, LoaderScreen::WaitAddress, "msg.loginerr_ticket");

    // An address that would have been accepted a moment earlier. One second of frames with the
    // peer polled gives a wrong connection attempt the time to show itself.
    GiveAddress();
    for (int i = 0; i < 20; ++i) {
        Frame(50);
        peer.Poll();
    }
    EXPECT_EQ(loader->GetStage(), LoaderScreen::Failed);
    EXPECT_FALSE(log.Has(LogLevel::Hint, "Connecting to GameServer: 127.0.0.1:" + std::to_string(peer.GetPort())));
    EXPECT_EQ(peer.GetConnectionCount(), 0);
}

TEST_F(Loader, NoEntryReplyWithinEightySecondsFails)
{
    // The peer takes the entry request and never answers.
    GiveAddress();
    OpenLoader();
    FrameTo(100);
    // Waits until the request has really arrived, so that the failure below is due to the missing
    // answer and not to a connection that never came about.
    ASSERT_TRUE(FrameUntil([&] { return !peer.GetReceived().empty(); }));
    EXPECT_EQ(peer.GetReceived()[0].command.id, 34);
    // The time spent on the preload and on sending the request counts towards this limit too.
    ExpectFailureAfter(LoaderScreen::kEntryLimit, LoaderScreen::Entering, "msg.loginerr_response");
}

TEST_F(Loader, AFailedConnectionFailsOnceWithoutASecondAttempt)
{
    // Borrows a port from a peer that is gone at the end of the block, which leaves a number where
    // nobody listens.
    uint16_t closedPort;
    {
        TestPeer gone;
        ASSERT_TRUE(gone.Listen());
        closedPort = gone.GetPort();
    }
    GiveAddress(closedPort);
    OpenLoader();
    FrameTo(100);
    // The refused connection is noticed in the frame that tries it, long before the entry limit.
    FrameTo(150);
    EXPECT_EQ(loader->GetStage(), LoaderScreen::Failed);
    EXPECT_EQ(Box(), Text("msg.loginerr_enter"));
    // Past both the address and the entry limit, so neither a new attempt nor a second failure
    // with another box may follow.
    FrameTo(90000);
    EXPECT_EQ(log.Count(LogLevel::Hint, "Connecting to GameServer: 127.0.0.1:" + std::to_string(closedPort)), 1u);
    EXPECT_EQ(screens->GetScreenCount(), 2) << "the loader and its box";
}

TEST_F(Loader, APackageThatCannotBeAttachedIsLoggedAndStartUpGoesOn)
{
    // One file with the package extension but unusable content, and one with another extension
    // that must not be tried at all.
    std::ofstream(packages.Path() + "/broken.paq") << "not a package";
    std::ofstream(packages.Path() + "/readme.txt") << "not listed";
    OpenLoader();
    FrameTo(100);
    const std::string failure = "Cannot attach resource package: ";
    size_t reported = 0;
    for (const std::string& message : log.Messages())
        reported += message.rfind(failure, 0) == 0 && message.size() > failure.size();
    EXPECT_EQ(reported, 1u) << "once, with the reason";
    // The failed package is not counted as loaded, and the preload still runs to its end and waits
    // for the address as usual.
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Packages loaded: 0"));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Preload succeeded."));
    EXPECT_EQ(loader->GetStage(), LoaderScreen::WaitAddress);
}

} // namespace
