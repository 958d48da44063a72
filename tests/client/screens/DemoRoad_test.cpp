#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/protocol/AccountHandlers.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "client/protocol/WordFilter.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/screens/lobby/LocationScreen.h"
#include "client/screens/lobby/MainMenuScreen.h"
#include "client/screens/lobby/MakeTeamScreen.h"
#include "client/units/FaceFixtures.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenFixture.h"
#include "net/DatagramManager.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerLobbyRecords.h"
#include "peer/PeerLogin.h"
#include "peer/PeerPayload.h"
#include "peer/TestPeer.h"
#include "support/ShortStringsOn.h"
#include "support/TempFolder.h"

namespace {

// The road a player of the demo takes, in one process: the program's screens
// on the null device, the sample data, and a game client over loopback to
// the demo's server (ScriptDemoServer, what "talvik-testpeer --demo" runs).
// Each stop of the road is a step of its own, so a later stop (the lobby
// after the squad's selection) adds a step and a test that walks on.
class DemoRoad : public ScreenTest {
protected:
    static constexpr const char* kAccount = "Wayfarer";
    // A frame of the road: the game client takes one command a frame.
    static constexpr int64_t kFrameMs = 50;

    DemoRoad()
        : faceFolder(UnitFaceRepository::Instance()->GetFolder()),
          stuffFolder(StuffRepository::Instance()->GetFolder())
    {
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
        LocationScreen::WelcomeShown() = false;
        // The player has just been busy: tests sharing the system timer
        // cannot have made them away.
        input.SetLastInputTime(Core::Instance()->GetSystemTimer()->GetTime());
        UseFaceFolder(FaceElementFolder);
        ScriptDemoServer(peer);
        EXPECT_TRUE(peer.Listen()) << peer.GetError();
        game.SetGuiLink(new ScreenGuiLink());
        game.SetAccountName(kAccount);
        GiveLoginRecord(game, DemoLogin(), peer.GetPort());
    }
    ~DemoRoad() override
    {
        game.Disconnect();
        DatagramManager::Instance()->CloseChannel(GameClient::Channel);
        AccountProfiles.clear();
        PendingTeamName.clear();
        UseFaceFolder(faceFolder);
        StuffRepository::Instance()->SetFolder(stuffFolder);
    }

    // Frames with the peer polled between them, until done or the limit.
    bool RunUntil(const std::function<bool()>& done, int frames = 400)
    {
        for (int frame = 0; frame < frames; ++frame) {
            if (done())
                return true;
            Frame(kFrameMs);
            peer.Poll();
            // Bytes take a moment of real time to cross the loopback.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void Run(int frames)
    {
        RunUntil([] { return false; }, frames);
    }

    std::string TopName() const
    {
        IntrusivePtr<ScreenBase> top = screens->GetTopScreen();
        return top ? top->GetName() : "";
    }
    // The open screen of the class; null when none is.
    template <class T>
    IntrusivePtr<T> Find() const
    {
        for (const IntrusivePtr<ScreenBase>& open : screens->GetScreens())
            if (T* screen = dynamic_cast<T*>(open.Get()))
                return IntrusivePtr<T>(screen);
        return nullptr;
    }
    // Every open screen's name, oldest first.
    std::vector<std::string> OpenNames() const
    {
        std::vector<std::string> names;
        for (const IntrusivePtr<ScreenBase>& open : screens->GetScreens())
            names.push_back(open->GetName());
        return names;
    }

    // Stop 1: the entry (command 34), then, once the intro would have let
    // the held-back commands go, the empty profile list opens the main menu
    // behind its transition.
    void EnterToMainMenu()
    {
        ASSERT_TRUE(game.ConnectToGameServer());
        ASSERT_TRUE(RunUntil([&] { return game.IsEntered(); }));
        EXPECT_TRUE(game.IsDispatchPaused()) << "the entry holds commands back for the intro";
        game.SetDispatchPaused(false);
        ASSERT_TRUE(RunUntil([&] { return TopName() == MainMenuScreenName && screens->GetScreenCount() == 1; }))
            << testing::PrintToString(OpenNames());
        EXPECT_TRUE(AccountProfiles.empty());
        EXPECT_FALSE(game.IsDispatchPaused());
    }

    // Stop 2: play on an account without squads opens team creation.
    void PlayToTeamCreation()
    {
        IntrusivePtr<MainMenuScreen> menu = Find<MainMenuScreen>();
        ASSERT_TRUE(menu);
        ASSERT_TRUE(menu->GetComponent("playbutton")->IsEnabled()) << "the demo's account may play";
        Click(menu->GetComponent("playbutton"));
        ASSERT_TRUE(RunUntil([&] { return TopName() == MakeTeamScreenName && screens->GetScreenCount() == 1; }))
            << testing::PrintToString(OpenNames());
    }

    // Stop 3: ok on each of the three units, with the names the screen drew;
    // the third sends the squad, and the server's profile list naming it
    // selects it at once.
    void SubmitSquad()
    {
        IntrusivePtr<MakeTeamScreen> team = Find<MakeTeamScreen>();
        ASSERT_TRUE(team);
        for (int unit = 0; unit < GameTeam::UnitCount; ++unit) {
            ASSERT_FALSE(team->GetComponent("editunitname")->GetCaption().empty()) << unit;
            Click(team->GetComponent("okbutton"));
            ASSERT_EQ(MessageBoxScreen::GetOpenCount(), 0) << "unit " << unit << " refused";
        }
        ASSERT_TRUE(RunUntil([&] { return !peer.GetReceived(32).empty(); })) << testing::PrintToString(log.Messages());
    }

    // Stop 4: the server's answer to the selection, the squad (33), the
    // world (55) and the location (51), opens the lobby behind a transition.
    // The location holds the dispatch back until the lobby's first update,
    // so the games (102) and a player's line (54) land in the open lobby.
    void ArriveInLobby()
    {
        bool pausedWithoutLobby = false;
        bool resumedWithoutLobby = false;
        ASSERT_TRUE(RunUntil([&] {
            const auto& players = game.GetPlayerList(GameClient::LocationPlayers);
            const bool located = players && players->GetCount() > 0;
            const bool lobbyOpen = bool(Find<LocationScreen>());
            pausedWithoutLobby = pausedWithoutLobby || (located && !lobbyOpen && game.IsDispatchPaused());
            resumedWithoutLobby = resumedWithoutLobby || (located && !lobbyOpen && !game.IsDispatchPaused());
            return TopName() == LocationScreenName && screens->GetScreenCount() == 1 && !game.IsDispatchPaused();
        })) << testing::PrintToString(OpenNames()) << testing::PrintToString(log.Messages());
        EXPECT_TRUE(pausedWithoutLobby) << "the location waits for the lobby";
        EXPECT_FALSE(resumedWithoutLobby);
        IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
        ASSERT_TRUE(RunUntil([&] { return lobby->GetGames().GetCount() == 3 && ChatLineOf(*lobby, "team fight"); }))
            << testing::PrintToString(log.Messages());
    }

    // Every command was known and the connection held.
    void ExpectCleanLog() const
    {
        for (const std::string& message : log.Messages()) {
            EXPECT_EQ(message.find("unknown command"), std::string::npos) << message;
            EXPECT_EQ(message.find("Connection failed"), std::string::npos) << message;
        }
    }

    static bool ChatLineOf(const LocationScreen& lobby, const std::string& words)
    {
        for (int32_t line = 0; line < lobby.GetChatList()->GetLineCount(); ++line)
            if (lobby.GetChatList()->GetLine(line).find(words) != std::string::npos)
                return true;
        return false;
    }

    ShortStringsOn shortStrings;
    std::string faceFolder;
    std::string stuffFolder;
    // The lobby reads and writes the player's settings: in the test's folder.
    TempFolder settingsFolder;
    UserConfig config{settingsFolder.Path() + "/"};
    // The lobby's chat lines, gone with the test.
    ChatLog chat;
    // The sample list, as the program reads it, gone with the test.
    WordFilter filter{"data/preset/wordfilter.xml"};
    TestPeer peer;
    GameClient game{input};
};

TEST_F(DemoRoad, FromTheEmptyProfileListThroughTeamCreationToTheNewSquadsSelection)
{
    ASSERT_NO_FATAL_FAILURE(EnterToMainMenu());
    ASSERT_NO_FATAL_FAILURE(PlayToTeamCreation());
    ASSERT_NO_FATAL_FAILURE(SubmitSquad());
    EXPECT_EQ(OpenNames(), std::vector<std::string>{MakeTeamScreenName}) << "waiting for the server's answer";
    Run(40);

    const std::vector<PeerCommand> squads = peer.GetReceived(30);
    ASSERT_EQ(squads.size(), 1u);
    PeerReader reader(squads[0].payload);
    PeerGameTeam sent;
    ASSERT_TRUE(sent.Read(reader));
    EXPECT_EQ(reader.Left(), 0u);
    EXPECT_EQ(sent.name, kAccount);
    EXPECT_EQ(PendingTeamName, kAccount);

    ASSERT_EQ(AccountProfiles.size(), 1u);
    EXPECT_EQ(AccountProfiles[0]->name, kAccount);
    EXPECT_EQ(AccountProfiles[0]->playerId, PeerFirstSquadId);
    const std::vector<PeerCommand> selections = peer.GetReceived(32);
    ASSERT_EQ(selections.size(), 1u);
    PeerWriter writer;
    writer.Int(PeerFirstSquadId);
    EXPECT_EQ(selections[0].payload, writer.Get());

    EXPECT_FALSE(Find<MainMenuScreen>()) << "the named squad is taken without the menu";
    ExpectCleanLog();
}

TEST_F(DemoRoad, TheNewSquadsSelectionOpensTheLobbyWithItsPlayersGamesAndChat)
{
    ASSERT_NO_FATAL_FAILURE(EnterToMainMenu());
    ASSERT_NO_FATAL_FAILURE(PlayToTeamCreation());
    ASSERT_NO_FATAL_FAILURE(SubmitSquad());
    ASSERT_NO_FATAL_FAILURE(ArriveInLobby());

    const LobbyData& data = game.GetLobbyData();
    ASSERT_TRUE(data.profile);
    EXPECT_EQ(data.profile->name, kAccount) << "the squad the client made";
    EXPECT_EQ(data.profile->playerId, PeerFirstSquadId);
    EXPECT_EQ(data.profile->level, PeerDemoLevel);

    IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
    EXPECT_EQ(lobby->GetShownAreaId(), PeerDemoArea);
    EXPECT_EQ(lobby->GetGameList()->GetItemCount(), 3);
    EXPECT_EQ(lobby->GetPlayerList(GameClient::LocationPlayers)->GetItemCount(), 4);
    EXPECT_TRUE(game.FindInPlayerList(kAccount, GameClient::LocationPlayers)) << "the squad stands among them";
    EXPECT_EQ(MessageBoxScreen::GetOpenCount(), 0) << "greeted before: no welcome box";
    EXPECT_EQ(peer.GetReceived(32).size(), 1u);
    ExpectCleanLog();
}

} // namespace
