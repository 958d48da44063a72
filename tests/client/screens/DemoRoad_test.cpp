#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>
#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/protocol/AccountHandlers.h"
#include "client/protocol/ApprovalQueue.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "client/protocol/WordFilter.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/screens/TradeFixtures.h"
#include "client/screens/lobby/ApproveScreen.h"
#include "client/screens/lobby/ClanInfoScreen.h"
#include "client/screens/lobby/PlayerInfoScreen.h"
#include "client/screens/lobby/LocationScreen.h"
#include "client/screens/lobby/MainMenuScreen.h"
#include "client/screens/lobby/MakeTeamScreen.h"
#include "client/screens/lobby/MapScreen.h"
#include "client/screens/lobby/OptionsScreen.h"
#include "client/screens/lobby/PreGameScreen.h"
#include "client/screens/shop/CheckOutScreen.h"
#include "client/screens/shop/ShopScreen.h"
#include "client/screens/trade/TradeScreen.h"
#include "client/screens/unit/PercAddScreen.h"
#include "client/screens/unit/UnitPercScreen.h"
#include "client/screens/unit/UnitStorageScreen.h"
#include "client/units/FaceFixtures.h"
#include "core/FormatText.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenFixture.h"
#include "net/DatagramManager.h"
#include "peer/PeerAccountCommands.h"
#include "peer/PeerDemoClan.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerDemoRoom.h"
#include "peer/PeerDemoRules.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoSocial.h"
#include "peer/PeerDemoTrade.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLobbyRecords.h"
#include "peer/PeerLogin.h"
#include "peer/PeerPayload.h"
#include "peer/PeerShopCommands.h"
#include "peer/PeerSquadStore.h"
#include "peer/TestPeer.h"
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

    // The peer starts with the squads of the account's earlier runs.
    explicit DemoRoad(const PeerMadeSquads& existing = {})
        : existingSquads(existing.size()),
          accounts(std::make_shared<PeerAccounts>(PeerAccountSquads{{kAccount, existing}})),
          store(std::make_shared<PeerSquadStore>(accounts)),
          faceFolder(UnitFaceRepository::Instance()->GetFolder()),
          stuffFolder(StuffRepository::Instance()->GetFolder())
    {
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
        LocationScreen::WelcomeShown() = false;
        // The player has just been busy: tests sharing the system timer
        // cannot have made them away.
        input.SetLastInputTime(Core::Instance()->GetSystemTimer()->GetTime());
        UseFaceFolder(FaceElementFolder);
        peer.SetClock([this] { return peerMs; });
        ScriptDemoServer(peer, accounts, store, PeerDemoTraceStart());
        EXPECT_TRUE(peer.Listen()) << peer.GetError();
        game.SetGuiLink(new ScreenGuiLink());
        InstallApprovalHook(chat);
        game.SetAccountName(kAccount);
        // The ticket the account's log-in would have been handed.
        PeerLogin login = DemoLogin();
        login.ticket = accounts->Issue(kAccount);
        GiveLoginRecord(game, login, peer.GetPort());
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
            peerMs += kFrameMs;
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
    // the held-back commands go, the profile list (empty on a first run)
    // opens the main menu behind its transition.
    void EnterToMainMenu()
    {
        ASSERT_TRUE(game.ConnectToGameServer());
        ASSERT_TRUE(RunUntil([&] { return game.IsEntered(); }));
        EXPECT_TRUE(game.IsDispatchPaused()) << "the entry holds commands back for the intro";
        game.SetDispatchPaused(false);
        ASSERT_TRUE(RunUntil([&] { return TopName() == MainMenuScreenName && screens->GetScreenCount() == 1; }))
            << testing::PrintToString(OpenNames());
        EXPECT_EQ(AccountProfiles.size(), existingSquads);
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
            // The squad's first lobby welcomes it; the box closes as a player closes it.
            if (const IntrusivePtr<MessageBoxScreen> welcome = Find<MessageBoxScreen>(); welcome && !welcome->IsClosing()) {
                ++welcomes;
                Click(welcome->GetComponent("yesbutton"));
            }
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
        // The games of the demo's area, of the types it offers.
        const size_t games = PeerDemoGamesIn(PeerDemoArea).size();
        ASSERT_TRUE(RunUntil([&] { return lobby->GetGames().GetCount() == games && ChatLineOf(*lobby, "team fight"); }))
            << testing::PrintToString(log.Messages());
    }

    // Stops 1 to 4: a new account's squad is made and arrives in the lobby.
    void StartInLobby()
    {
        ASSERT_NO_FATAL_FAILURE(EnterToMainMenu());
        ASSERT_NO_FATAL_FAILURE(PlayToTeamCreation());
        ASSERT_NO_FATAL_FAILURE(SubmitSquad());
        ASSERT_NO_FATAL_FAILURE(ArriveInLobby());
    }

    // Stop 2 of a later run: play selects the account's first squad (32).
    void PlayTheSquad()
    {
        IntrusivePtr<MainMenuScreen> menu = Find<MainMenuScreen>();
        ASSERT_TRUE(menu);
        Click(menu->GetComponent("playbutton"));
        ASSERT_TRUE(RunUntil([&] { return !peer.GetReceived(32).empty(); })) << testing::PrintToString(OpenNames());
        PeerWriter selection;
        selection.Int(PeerFirstSquadId);
        EXPECT_EQ(peer.GetReceived(32).at(0).payload, selection.Get());
        EXPECT_FALSE(Find<MakeTeamScreen>());
    }

    // Stop 5: the lobby's new-game page sends the game under the name the
    // settings keep (101).
    void CreateGame()
    {
        IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
        ASSERT_TRUE(lobby);
        Click(lobby->GetPageButton(LocationScreen::kNewGamePage));
        ASSERT_FALSE(lobby->GetComponent("gamenameeditbox")->GetCaption().empty());
        Click(lobby->GetComponent("newgamebutton"));
        ASSERT_EQ(MessageBoxScreen::GetOpenCount(), 0) << "the name was refused";
    }

    // Stop 5 of a later run: the game list's row of the game, then join
    // (104 with the game's id and the empty password).
    void JoinGame(uint64_t gameId)
    {
        IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
        ASSERT_TRUE(lobby);
        Click(lobby->GetPageButton(LocationScreen::kGameListPage));
        ListWidget& list = *lobby->GetGameList();
        int32_t row = 0;
        while (row < list.GetItemCount() && uint64_t(list.GetItem(row)->GetValue()) != gameId)
            ++row;
        ASSERT_LT(row, list.GetItemCount()) << "game " << gameId << " is listed";
        list.SetSelection(row);
        IntrusivePtr<GUIComponent> join = lobby->GetComponent("joingamebutton");
        ASSERT_TRUE(join->IsEnabled());
        Click(join);
        ASSERT_TRUE(RunUntil([&] { return !peer.GetReceived(104).empty(); }));
        PeerWriter request;
        request.Int(gameId).String("");
        EXPECT_EQ(peer.GetReceived(104).at(0).payload, request.Get());
    }

    // Stop 6: the server's room (103) opens "PreGameScreen" behind a
    // transition. The dispatch is paused from that command on and never
    // resumed before the room exists; the room is built from the first
    // room alone, whatever the server sent after it, and runs until it is on
    // top, the dispatch resumed and shows the given number of players.
    void EnterRoom(int32_t players, int32_t firstPlayers)
    {
        ASSERT_FALSE(game.IsDispatchPaused()) << "the lobby was running";
        bool paused = false;
        bool resumedWithoutRoom = false;
        int32_t playersWhenBuilt = -1;
        ASSERT_TRUE(RunUntil([&] {
            IntrusivePtr<PreGameScreen> room = Find<PreGameScreen>();
            paused = paused || game.IsDispatchPaused();
            resumedWithoutRoom = resumedWithoutRoom || (paused && !room && !game.IsDispatchPaused());
            if (room && playersWhenBuilt < 0)
                playersWhenBuilt = Occupied(*room);
            return room && TopName() == PreGameScreenName && screens->GetScreenCount() == 1 &&
                   !game.IsDispatchPaused() && Occupied(*room) == players;
        })) << testing::PrintToString(OpenNames()) << testing::PrintToString(log.Messages());
        EXPECT_TRUE(paused) << "the room's command holds the others back";
        EXPECT_FALSE(resumedWithoutRoom);
        EXPECT_EQ(playersWhenBuilt, firstPlayers) << "later rooms wait for the room to run";
    }

    // Stop 7: quit (201) and the server's location (51) bring the lobby back.
    void LeaveRoom()
    {
        IntrusivePtr<PreGameScreen> room = Find<PreGameScreen>();
        ASSERT_TRUE(room);
        Click(room->GetComponent("quitbutton"));
        ASSERT_TRUE(RunUntil([&] {
            return TopName() == LocationScreenName && screens->GetScreenCount() == 1 && !game.IsDispatchPaused();
        })) << testing::PrintToString(OpenNames()) << testing::PrintToString(log.Messages());
        const std::vector<PeerCommand> leaves = peer.GetReceived(201);
        ASSERT_EQ(leaves.size(), 1u);
        EXPECT_TRUE(leaves[0].payload.empty());
        EXPECT_FALSE(Find<PreGameScreen>());
    }

    // Stop 5 of a trade: the request (76) to a player of the location, whom
    // the server asks; his yes opens "TradeScreen" (77) behind a transition,
    // with the storage (78) held back until the screen runs.
    void OpenTrade(const std::string& partner)
    {
        ASSERT_TRUE(game.SendTradeRequest(partner));
        bool paused = false;
        bool resumedWithoutTrade = false;
        ASSERT_TRUE(RunUntil([&] {
            IntrusivePtr<TradeScreen> trade = Find<TradeScreen>();
            paused = paused || game.IsDispatchPaused();
            resumedWithoutTrade = resumedWithoutTrade || (paused && !trade && !game.IsDispatchPaused());
            return trade && TopName() == "TradeScreen" && screens->GetScreenCount() == 1 &&
                   !game.IsDispatchPaused() && trade->GetList(TradeScreen::kStockList)->GetItemCount() > 0;
        })) << testing::PrintToString(OpenNames()) << testing::PrintToString(log.Messages());
        EXPECT_TRUE(paused) << "the trade's command holds the storage back";
        EXPECT_FALSE(resumedWithoutTrade);
    }
    // Stop 6 of a trade: the stock's first piece offered, the partner's
    // proposal, both agreements and the new storage, then ok back to the
    // lobby. The stock the trade left, in order.
    std::vector<int64_t> WalkTrade(const std::string& partner)
    {
        IntrusivePtr<TradeScreen> trade = Find<TradeScreen>();
        EXPECT_EQ(StockOf(*trade), PeerDemoTradeStock());
        EXPECT_EQ(trade->GetState(), 0);
        trade->OnCellRightClick(TradeScreen::kStockList, 0);
        EXPECT_TRUE(RunUntil([&] {
            return trade->GetPartner() && trade->GetList(TradeScreen::kPartnerList)->GetItemCount() == 1;
        })) << testing::PrintToString(log.Messages());
        PeerWriter offer;
        offer.Int(int16_t(1)).Int(PeerDemoTradeStock()[0]);
        EXPECT_EQ(peer.GetReceived(85).size(), 1u);
        EXPECT_EQ(peer.GetReceived(85).at(0).payload, offer.Get());
        EXPECT_EQ(trade->GetPartner()->name, partner);
        EXPECT_EQ(trade->GetPartnerFree(), PeerDemoTradeFree);

        EXPECT_TRUE(trade->GetComponent("tradebutton")->IsEnabled());
        Click(trade->GetComponent("tradebutton"));
        EXPECT_EQ(trade->GetState(), 2);
        EXPECT_TRUE(RunUntil([&] { return trade->GetState() == 3; })) << testing::PrintToString(log.Messages());
        Click(trade->GetComponent("agreebutton"));
        std::vector<int64_t> traded = PeerDemoTradeStock();
        traded.erase(traded.begin());
        traded.push_back(PeerDemoTradeOffer()[0]);
        EXPECT_TRUE(RunUntil([&] { return StockOf(*trade) == traded; })) << testing::PrintToString(log.Messages());
        EXPECT_EQ(trade->GetState(), 0);
        EXPECT_EQ(trade->GetContainer(TradeScreen::kOfferList)->GetCount(), 0);
        EXPECT_GE(trade->GetChatList()->GetLineCount(), 2);
        EXPECT_EQ(trade->GetChatList()->GetLine(trade->GetChatList()->GetLineCount() - 1),
                  LanguageManager::Instance()->GetLocalText("Screen.Trade.MsgStuffExchanged"));

        Click(trade->GetComponent("okbutton"));
        EXPECT_TRUE(RunUntil([&] {
            return TopName() == LocationScreenName && screens->GetScreenCount() == 1 && !game.IsDispatchPaused();
        })) << testing::PrintToString(OpenNames()) << testing::PrintToString(log.Messages());
        return traded;
    }
    // The storage screen over the lobby, on the first unit; its first
    // storage entry moved into the unit's pack, then closed with OK, which
    // sends the squad's stuff (57). The moved piece's id.
    int64_t MoveFirstStoredPiece()
    {
        OpenUnitStorage();
        Run(2);
        IntrusivePtr<UnitStorageScreen> storage = Find<UnitStorageScreen>();
        EXPECT_TRUE(storage);
        if (!storage)
            return 0;
        const ListWidget& stored = *storage->GetList(1);
        EXPECT_GT(stored.GetItemCount(), 0);
        const int64_t moved = stored.GetItemCount() > 0 ? stored.GetItem(0)->GetValue() : 0;
        const size_t sentBefore = peer.GetReceived(57).size();
        storage->PressTarget(1, 0);
        storage->ReleaseTarget(1, 0);
        storage->PressTarget(0, 0);
        storage->ReleaseTarget(0, 0);
        Click(storage->GetComponent("closebutton"));
        // This move's own 57: an earlier move's is already among the received.
        EXPECT_TRUE(RunUntil([&] { return peer.GetReceived(57).size() > sentBefore && !Find<UnitStorageScreen>(); }))
            << testing::PrintToString(OpenNames());
        return moved;
    }
    // The skills screen over the lobby's units page, on the first unit: the
    // first perk the choice lets it take, then OK and yes, which send the
    // unit (37); the server's answer (37) brings the unit back with the
    // perk. The perk's id.
    uint16_t TakeFirstPerk()
    {
        IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
        EXPECT_TRUE(lobby);
        if (!lobby)
            return 0;
        Click(lobby->GetPageButton(LocationScreen::kUnitsPage));
        Click(lobby->GetComponent("skillsbtn"));
        EXPECT_TRUE(RunUntil([&] { return TopName() == "UnitPercScreen"; })) << testing::PrintToString(OpenNames());
        IntrusivePtr<UnitPercScreen> skills = Find<UnitPercScreen>();
        if (!skills)
            return 0;
        Click(skills->GetComponent("addperkbutton"));
        Run(2);
        IntrusivePtr<PercAddScreen> choice = Find<PercAddScreen>();
        EXPECT_TRUE(choice);
        if (!choice)
            return 0;
        ListWidget& perks = *choice->GetPerkList();
        int32_t row = 0;
        for (; row < perks.GetItemCount(); ++row) {
            perks.SetSelection(row);
            if (choice->GetOkButton()->IsEnabled())
                break;
        }
        EXPECT_LT(row, perks.GetItemCount()) << "no perk to take";
        if (row == perks.GetItemCount())
            return 0;
        const uint16_t perk = uint16_t(perks.GetItem(row)->GetValue());
        Click(choice->GetOkButton());
        Run(2);
        Click(skills->GetComponent("okbutton"));
        Run(2);
        IntrusivePtr<MessageBoxScreen> question = Find<MessageBoxScreen>();
        EXPECT_TRUE(question) << "the change question";
        // The server's answer replaces the unit's record.
        const Unit* sent = game.GetLobbyData().units[0].Get();
        if (question)
            Click(question->GetComponent("yesbutton"));
        EXPECT_TRUE(RunUntil([&] { return game.GetLobbyData().units[0].Get() != sent; }))
            << testing::PrintToString(log.Messages());
        EXPECT_TRUE(game.GetLobbyData().units[0]->GetStats()->HasPerk(perk));
        EXPECT_TRUE(AwaitLobby()) << testing::PrintToString(OpenNames());
        return perk;
    }
    // The shop over the lobby, opened by its button (38), with the pieces of
    // those prototypes of its first page in the cart.
    IntrusivePtr<ShopScreen> OpenShopWith(std::initializer_list<uint16_t> prototypes)
    {
        IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
        EXPECT_TRUE(lobby);
        if (!lobby)
            return nullptr;
        Click(lobby->GetComponent("shopbutton"));
        EXPECT_TRUE(RunUntil([&] { return !peer.GetReceived(38).empty(); })) << testing::PrintToString(log.Messages());
        EXPECT_TRUE(RunUntil([&] {
            return TopName() == ShopScreenName && screens->GetScreenCount() == 1 && !game.IsDispatchPaused();
        })) << testing::PrintToString(OpenNames()) << testing::PrintToString(log.Messages());
        IntrusivePtr<ShopScreen> shop = Find<ShopScreen>();
        if (!shop)
            return nullptr;
        ListWidget& stuff = *shop->GetList(ShopAssortment::StuffPart);
        for (uint16_t id : prototypes) {
            int32_t row = 0;
            while (row < stuff.GetItemCount() && stuff.GetItem(row)->GetValue() != id)
                ++row;
            EXPECT_LT(row, stuff.GetItemCount()) << id << " is on the first page";
            stuff.SetSelection(row);
            shop->ShowPage();
            Click(shop->GetComponent("addbutton"));
        }
        return shop;
    }
    // Until the lobby is the only screen and takes commands again.
    bool AwaitLobby()
    {
        return RunUntil([&] {
            return TopName() == LocationScreenName && screens->GetScreenCount() == 1 && !game.IsDispatchPaused();
        });
    }
    // The first page's rifle bought: the server's answer brings the squad
    // back (33) and the lobby opens again.
    void BuyFirstRifle()
    {
        IntrusivePtr<ShopScreen> shop = OpenShopWith({12});
        ASSERT_TRUE(shop);
        Click(shop->GetComponent("checkoutbutton"));
        Run(5);
        IntrusivePtr<CheckOutScreen> checkout = Find<CheckOutScreen>();
        ASSERT_TRUE(checkout);
        Click(checkout->GetComponent("buybutton"));
        ASSERT_TRUE(AwaitLobby()) << testing::PrintToString(OpenNames()) << testing::PrintToString(log.Messages());
    }
    static std::vector<int64_t> StockOf(const TradeScreen& trade)
    {
        std::vector<int64_t> ids;
        for (const IntrusivePtr<StuffItem>& item : trade.GetContainer(TradeScreen::kStockList)->GetItems())
            ids.push_back(item->GetId());
        return ids;
    }

    static int32_t Occupied(const PreGameScreen& room)
    {
        int32_t count = 0;
        for (int32_t slot = 0; slot < kGameSlots; ++slot)
            count += room.GetSlots().GetSlotState(slot) == 1 ? 1 : 0;
        return count;
    }
    static bool IsShown(const PreGameScreen& room, const char* name)
    {
        IntrusivePtr<GUIComponent> component = room.GetComponent(name);
        return component && component->GetVisibleFlag();
    }

    // Every command was known and the connection held.
    void ExpectCleanLog() const
    {
        for (const std::string& message : log.Messages()) {
            EXPECT_EQ(message.find("unknown command"), std::string::npos) << message;
            EXPECT_EQ(message.find("Connection failed"), std::string::npos) << message;
        }
    }

    // The world map over the lobby, opened by its button on the location
    // page: the world's button, then ok, which asks for the world's first
    // area (51).
    void TravelByWorldMap(int16_t world)
    {
        IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
        ASSERT_TRUE(lobby);
        const size_t asked = peer.GetReceived(51).size();
        Click(lobby->GetPageButton(LocationScreen::kLocationPage));
        ASSERT_TRUE(lobby->GetComponent("changeworldbtn")->IsVisible());
        Click(lobby->GetComponent("changeworldbtn"));
        ASSERT_TRUE(RunUntil([&] { return Find<MapScreen>() && TopName() == Find<MapScreen>()->GetName(); }))
            << testing::PrintToString(OpenNames());
        IntrusivePtr<MapScreen> map = Find<MapScreen>();
        Run(2);
        for (const IntrusivePtr<GUIComponent>& button : map->GetWorldButtons())
            if (button->GetTag() == world)
                Click(button);
        ASSERT_EQ(map->GetSelectedWorld(), world);
        Click(map->GetComponent("okbutton"));
        ASSERT_TRUE(RunUntil([&] { return peer.GetReceived(51).size() == asked + 1; }));
    }
    // The lobby's drawn title and the names its list of the area's players
    // shows, by their rows' hints.
    static std::string TitleOf(const LocationScreen& lobby) { return lobby.GetComponent("areatitle")->GetCaption(); }
    static bool ListsPlayer(const LocationScreen& lobby, const std::string& name)
    {
        const ListWidget& rows = *lobby.GetPlayerList(GameClient::LocationPlayers);
        for (int32_t row = 0; row < rows.GetItemCount(); ++row)
            if (rows.GetItem(row)->Hint().compare(0, name.size() + 1, name + ",") == 0)
                return true;
        return false;
    }

    static bool ChatLineOf(const LocationScreen& lobby, const std::string& words)
    {
        for (int32_t line = 0; line < lobby.GetChatList()->GetLineCount(); ++line)
            if (lobby.GetChatList()->GetLine(line).find(words) != std::string::npos)
                return true;
        return false;
    }

    size_t existingSquads;
    // The demo server's accounts and the squads it keeps for them.
    std::shared_ptr<PeerAccounts> accounts;
    std::shared_ptr<PeerSquadStore> store;
    // The welcome boxes closed on the way into the lobby.
    int welcomes = 0;
    std::string faceFolder;
    std::string stuffFolder;
    // The lobby reads and writes the player's settings: in the test's folder.
    TempFolder settingsFolder;
    UserConfig config{settingsFolder.Path() + "/"};
    // The lobby's chat lines, gone with the test.
    ChatLog chat;
    // The requests of other players, gone with the test.
    ApprovalQueue approvals;
    // The sample list, as the program reads it, gone with the test.
    WordFilter filter{"data/preset/wordfilter.xml"};
    TestPeer peer;
    // The peer's clock follows the frames, so its own later moves come
    // after a number of frames rather than of real milliseconds.
    int64_t peerMs = 0;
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
    ASSERT_NO_FATAL_FAILURE(StartInLobby());

    const LobbyData& data = game.GetLobbyData();
    ASSERT_TRUE(data.profile);
    EXPECT_EQ(data.profile->name, kAccount) << "the squad the client made";
    EXPECT_EQ(data.profile->playerId, PeerFirstSquadId);
    EXPECT_EQ(data.profile->level, PeerDemoLevel);

    IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
    EXPECT_EQ(lobby->GetShownAreaId(), PeerDemoArea);
    EXPECT_EQ(size_t(lobby->GetGameList()->GetItemCount()), PeerDemoGamesIn(PeerDemoArea).size());
    EXPECT_EQ(lobby->GetPlayerList(GameClient::LocationPlayers)->GetItemCount(), 4);
    EXPECT_TRUE(game.FindInPlayerList(kAccount, GameClient::LocationPlayers)) << "the squad stands among them";
    EXPECT_EQ(welcomes, 1) << "a new squad is welcomed once";
    EXPECT_EQ(peer.GetReceived(32).size(), 1u);
    ExpectCleanLog();
}

// In the lobby a line to everybody comes back and a player of the location
// greets the squad by its name; the friend list holds one of the players.
TEST_F(DemoRoad, InTheLobbyALineToEverybodyIsShownAndGreetedAndAFriendIsListed)
{
    ASSERT_NO_FATAL_FAILURE(StartInLobby());
    ASSERT_TRUE(RunUntil([&] { return game.FindInPlayerList(PeerDemoFriend, GameClient::Friends) != nullptr; }));

    IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
    lobby->GetComponent("inputbox")->SetCaption("Evening, all");
    Click(lobby->GetComponent("saybutton"));
    ASSERT_TRUE(RunUntil([&] {
        return ChatLineOf(*lobby, "Evening, all") && ChatLineOf(*lobby, std::string("Hello, ") + kAccount);
    })) << testing::PrintToString(log.Messages());
    const std::vector<PeerCommand> lines = peer.GetReceived(54);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].payload, PeerWriter().String("").String("Evening, all").Get());
    EXPECT_EQ(lobby->GetComponent("inputbox")->GetCaption(), "");
    ExpectCleanLog();
}

// The first run goes on from the lobby: a new game opens its room with the
// squad as host, the guests come and get ready, and the host starts.
TEST_F(DemoRoad, ANewGameOpensTheRoomAsHostAndTheRoomThatFollowedWaitsForItToRun)
{
    ASSERT_NO_FATAL_FAILURE(StartInLobby());
    ASSERT_NO_FATAL_FAILURE(CreateGame());
    // The peer seats a guest right after the room it opened: that second
    // room reaches a client whose room is still behind its transition; the
    // second guest follows a moment later.
    ASSERT_NO_FATAL_FAILURE(EnterRoom(3, 1));

    const std::vector<PeerCommand> created = peer.GetReceived(101);
    ASSERT_EQ(created.size(), 1u);
    PeerReader reader(created[0].payload);
    PeerGameInfo sent;
    ASSERT_TRUE(sent.Read(reader));
    EXPECT_EQ(sent.name, config.GetSettings().gameTitle);

    IntrusivePtr<PreGameScreen> room = Find<PreGameScreen>();
    EXPECT_TRUE(room->IsHost());
    EXPECT_EQ(room->GetGame().gameId, PeerDemoFirstGameId);
    EXPECT_EQ(room->GetGame().creator, kAccount);
    // The first guest faces the host from the second team's first slot.
    ASSERT_TRUE(room->GetSlots().occupants[5]) << "the second room is shown";
    EXPECT_EQ(room->GetSlots().occupants[5]->name, "Ann");
    EXPECT_TRUE(IsShown(*room, "startbutton"));
    EXPECT_FALSE(IsShown(*room, "readybutton"));

    // The first guest gets ready a moment after the second came: the start
    // opens only then, and the host's click asks the server to begin (110).
    ASSERT_TRUE(RunUntil([&] { return room->GetComponent("startbutton")->IsEnabled(); }))
        << testing::PrintToString(log.Messages());
    EXPECT_NE(room->GetSlots().readyFlags[5], 0);
    EXPECT_EQ(Occupied(*room), 3);
    EXPECT_TRUE(peer.GetReceived(110).empty());
    Click(room->GetComponent("startbutton"));
    ASSERT_TRUE(RunUntil([&] { return !peer.GetReceived(110).empty(); }));
    EXPECT_TRUE(peer.GetReceived(110)[0].payload.empty());
    ExpectCleanLog();
}

// The first run trades with a player of the location: a move sends the
// offer, the partner's proposal, both agreements and the new storage walk the
// states, and leaving brings the lobby back.
TEST_F(DemoRoad, ATradeWalksItsStatesFromTheOpeningToTheLobby)
{
    ASSERT_NO_FATAL_FAILURE(StartInLobby());
    ASSERT_NO_FATAL_FAILURE(OpenTrade("Tove"));
    WalkTrade("Tove");
    const std::vector<PeerCommand> leaves = peer.GetReceived(80);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_TRUE(leaves[0].payload.empty());
    EXPECT_FALSE(Find<TradeScreen>());
    ExpectCleanLog();
}

// The lines of the peer's trace that tell of a refusal.
long Refusals(const std::vector<std::string>& trace)
{
    return long(std::count_if(trace.begin(), trace.end(),
                              [](const std::string& line) { return line.find("refused") != std::string::npos; }));
}

// A storage the server sends while the player's offer holds stuff empties
// the offer: the server hears of the empty offer, so the check sum of the
// next decision is the one both sides hold and the trade goes on.
TEST_F(DemoRoad, ALaterStorageWithdrawsTheOfferAndTheTradeGoesOn)
{
    std::vector<std::string> trace;
    peer.SetTrace([&trace](const std::string& line) { trace.push_back(line); });
    ASSERT_NO_FATAL_FAILURE(StartInLobby());
    ASSERT_NO_FATAL_FAILURE(OpenTrade("Tove"));
    IntrusivePtr<TradeScreen> trade = Find<TradeScreen>();
    Click(trade->GetComponent("moveleft"));
    ASSERT_TRUE(RunUntil([&] { return trade->GetList(TradeScreen::kPartnerList)->GetItemCount() == 1; }))
        << testing::PrintToString(log.Messages());
    ASSERT_EQ(trade->GetContainer(TradeScreen::kOfferList)->GetCount(), int32_t(PeerDemoTradeStock().size()));

    const PeerDemoCustomer* squad = store->Selected(0);
    ASSERT_TRUE(squad);
    peer.Send(0, PeerTradeUpdate(PeerEncode(squad->stats.storage)));
    ASSERT_TRUE(RunUntil([&] { return peer.GetReceived(85).size() == 2; })) << testing::PrintToString(log.Messages());
    PeerWriter empty;
    empty.Int(int16_t(0));
    EXPECT_EQ(peer.GetReceived(85).back().payload, empty.Get());
    EXPECT_EQ(trade->GetContainer(TradeScreen::kOfferList)->GetCount(), 0);
    EXPECT_EQ(StockOf(*trade), PeerDemoTradeStock());
    Run(5);

    ASSERT_TRUE(trade->GetComponent("tradebutton")->IsEnabled()) << "the partner's piece is on offer";
    Click(trade->GetComponent("tradebutton"));
    EXPECT_TRUE(RunUntil([&] { return trade->GetState() == 3; })) << testing::PrintToString(trace);
    EXPECT_EQ(Refusals(trace), 0) << testing::PrintToString(trace);
    Click(trade->GetComponent("agreebutton"));
    std::vector<int64_t> traded = PeerDemoTradeStock();
    traded.push_back(PeerDemoTradeOffer()[0]);
    EXPECT_TRUE(RunUntil([&] { return StockOf(*trade) == traded; })) << testing::PrintToString(trace);
    EXPECT_EQ(Refusals(trace), 0) << testing::PrintToString(trace);
}

// The trade's result is the player's storage: the storage screen opened
// next shows the traded stock, and a move of the traded piece is the
// server's to keep.
TEST_F(DemoRoad, TheTradesResultIsTheStorageTheNextScreenShowsAndMoves)
{
    std::vector<std::string> trace;
    peer.SetTrace([&trace](const std::string& line) { trace.push_back(line); });
    ASSERT_NO_FATAL_FAILURE(StartInLobby());
    ASSERT_NO_FATAL_FAILURE(OpenTrade("Ann"));
    const std::vector<int64_t> traded = WalkTrade("Ann");
    ASSERT_TRUE(game.GetLobbyData().storage);
    EXPECT_EQ(StuffIdsIn(*game.GetLobbyData().storage), traded);

    OpenUnitStorage();
    Run(2);
    IntrusivePtr<UnitStorageScreen> storage = Find<UnitStorageScreen>();
    ASSERT_TRUE(storage);
    std::vector<int64_t> shown;
    for (int32_t entry = 0; entry < storage->GetList(1)->GetItemCount(); ++entry)
        shown.push_back(storage->GetList(1)->GetItem(entry)->GetValue());
    EXPECT_EQ(shown, traded) << "the storage screen shows the traded stock";
    screens->RemoveScreen(storage);
    Run(2);

    const int64_t moved = MoveFirstStoredPiece();
    EXPECT_EQ(moved, traded.front());
    Run(10);
    for (const std::string& line : trace)
        EXPECT_EQ(line.find("refused"), std::string::npos) << line;
    EXPECT_TRUE(game.GetLobbyData().unitContainers[0]->FindStuff(moved));
    ExpectCleanLog();
}

// A move the server refuses is not lost without a word: the lobby's chat
// says so, and the stuff shows as the server keeps it again.
TEST_F(DemoRoad, ARefusedMoveIsToldInTheLobbyAndTheStuffShowsAsTheServerKeepsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartInLobby());
    // A piece the server never gave the squad.
    IntrusivePtr<StuffItem> madeUp(new StuffItem());
    madeUp->SetPrototype(80);
    madeUp->SetId(777);
    game.GetLobbyData().storage->AddStuff(madeUp, 0);
    EXPECT_EQ(MoveFirstStoredPiece(), 777);
    IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
    ASSERT_TRUE(lobby);
    const std::string told = LanguageManager::Instance()->GetLocalText("msg.stuff_refused");
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(RunUntil([&] { return ChatLineOf(*lobby, told.substr(0, 20)); })) << testing::PrintToString(log.Messages());
    EXPECT_TRUE(RunUntil([&] { return !game.GetLobbyData().unitContainers[0]->FindStuff(777); }));
    EXPECT_EQ(StuffIdsIn(*game.GetLobbyData().storage), PeerDemoTradeStock());
}

// Every command that brings the squad's units back leaves each pack with
// the places the server keeps for it, so the storage's next move, which
// sends the packs as the client holds them (57), is the server's to keep.
TEST_F(DemoRoad, ThePacksPlacesAreTheServersAfterEveryCommandThatBringsAUnitBack)
{
    std::vector<std::string> trace;
    peer.SetTrace([&trace](const std::string& line) { trace.push_back(line); });
    ASSERT_NO_FATAL_FAILURE(StartInLobby());
    struct Case {
        const char* what;
        int16_t command;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"the squad's selection", 33, [] {}},
        {"a perk taken", 37, [this] { EXPECT_NE(TakeFirstPerk(), 0); }},
        {"a purchase", 33, [this] { BuyFirstRifle(); }},
        {"a refused move", 33,
         [this] {
             // A piece the server never gave the squad.
             IntrusivePtr<StuffItem> madeUp(new StuffItem());
             madeUp->SetPrototype(80);
             madeUp->SetId(777);
             game.GetLobbyData().storage->AddStuff(madeUp, 0);
             EXPECT_EQ(MoveFirstStoredPiece(), 777);
             EXPECT_TRUE(RunUntil([&] { return !game.GetLobbyData().unitContainers[0]->FindStuff(777); }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        const long refusals = Refusals(trace);
        const PeerDemoCustomer* kept = store->Selected(0);
        ASSERT_TRUE(kept);
        for (size_t slot = 0; slot < 3; ++slot) {
            const IntrusivePtr<GameContainer>& pack = game.GetLobbyData().unitContainers[slot];
            ASSERT_TRUE(pack) << slot;
            EXPECT_EQ(pack->GetCapacity(), kept->stats.containers[slot].capacity) << slot << " after " << c.command;
            EXPECT_EQ(pack->GetCapacity(), DemoUnitPlaces) << slot;
        }
        const int64_t moved = MoveFirstStoredPiece();
        Run(10);
        EXPECT_EQ(Refusals(trace), refusals) << testing::PrintToString(trace);
        EXPECT_TRUE(game.GetLobbyData().unitContainers[0]->FindStuff(moved)) << "the move is not undone";
        const std::vector<PeerStuffItem>& serverPack = store->Selected(0)->stats.containers[0].items;
        EXPECT_TRUE(std::any_of(serverPack.begin(), serverPack.end(),
                                [moved](const PeerStuffItem& item) { return item.id == moved; }))
            << "the server keeps the move";
    }
    ExpectCleanLog();
}

// A later run of the same account: the squad waits in the main menu, and
// joining a listed game seats it as a guest.
class DemoRoadLaterRun : public DemoRoad {
protected:
    DemoRoadLaterRun() : DemoRoad(PeerMadeSquads{{PeerFirstSquadId, PeerNamedTeam(kAccount)}}) {}
};

TEST_F(DemoRoadLaterRun, JoiningAGameSeatsTheSquadAsAGuestWhoGetsReadyAndLeavesForTheLobby)
{
    ASSERT_NO_FATAL_FAILURE(EnterToMainMenu());
    ASSERT_NO_FATAL_FAILURE(PlayTheSquad());
    ASSERT_NO_FATAL_FAILURE(ArriveInLobby());
    ASSERT_NO_FATAL_FAILURE(JoinGame(7));
    ASSERT_NO_FATAL_FAILURE(EnterRoom(3, 3));

    IntrusivePtr<PreGameScreen> room = Find<PreGameScreen>();
    EXPECT_FALSE(room->IsHost());
    EXPECT_EQ(room->GetGame().gameId, 7u);
    EXPECT_TRUE(IsShown(*room, "readybutton"));
    EXPECT_FALSE(IsShown(*room, "startbutton"));
    EXPECT_FALSE(room->IsOwnReady());

    Click(room->GetComponent("readybutton"));
    ASSERT_TRUE(RunUntil([&] { return room->IsOwnReady(); })) << testing::PrintToString(log.Messages());
    const std::vector<PeerCommand> readies = peer.GetReceived(109);
    ASSERT_EQ(readies.size(), 1u);
    EXPECT_EQ(readies[0].payload, PeerBytes{1});
    EXPECT_TRUE(room->GetComponent("readybutton")->IsEnabled()) << "the server's room enabled it again";

    ASSERT_NO_FATAL_FAILURE(LeaveRoom());
    EXPECT_EQ(Find<LocationScreen>()->GetShownAreaId(), PeerDemoArea);
    ExpectCleanLog();
}

// The lobby's shop: its button asks for the shop (38), whose data opens the
// shop behind a transition; two pieces go into the cart, and the checkout's
// buy sends the order (39) and asks for the location (51), whose answer
// brings the lobby back.
TEST_F(DemoRoadLaterRun, TheShopButtonOpensTheShopWhoseBuySendsTheCartAndLeadsBackToTheLobby)
{
    ASSERT_NO_FATAL_FAILURE(EnterToMainMenu());
    ASSERT_NO_FATAL_FAILURE(PlayTheSquad());
    ASSERT_NO_FATAL_FAILURE(ArriveInLobby());
    IntrusivePtr<ShopScreen> shop = OpenShopWith({12, 13});
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->GetCartTotal(), 250 + 400);
    Click(shop->GetComponent("checkoutbutton"));
    Run(5);
    IntrusivePtr<CheckOutScreen> checkout = Find<CheckOutScreen>();
    ASSERT_TRUE(checkout);
    ASSERT_EQ(checkout->GetEntries().size(), 2u);
    Click(checkout->GetComponent("buybutton"));
    ASSERT_TRUE(AwaitLobby()) << testing::PrintToString(OpenNames()) << testing::PrintToString(log.Messages());

    const std::vector<PeerCommand> orders = peer.GetReceived(39);
    ASSERT_EQ(orders.size(), 1u);
    PeerWriter order;
    order.Int(int16_t(2)).Int(int32_t(12)).Int(int32_t(13)).Int(int16_t(0));
    order.Int(int64_t(11)).Int(int64_t(12)).Int(int64_t(13));
    for (int face = 0; face < 3 * 13; ++face)
        order.Int(int32_t(0));
    EXPECT_EQ(orders[0].payload, order.Get());
    const std::vector<PeerCommand> locations = peer.GetReceived(51);
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(locations[0].payload, (PeerBytes{0xFF, 0xFF}));
    EXPECT_FALSE(Find<ShopScreen>());
    // The server carried the order out: the cash went down by the cart and
    // the two guns wait in the storage after the squad's own stock.
    EXPECT_EQ(game.GetAccount().cash, PeerDemoCash - (250 + 400));
    ASSERT_TRUE(game.GetLobbyData().storage);
    const int32_t stock = int32_t(PeerDemoTradeStock().size());
    ASSERT_EQ(game.GetLobbyData().storage->GetCount(), stock + 2);
    EXPECT_EQ(game.GetLobbyData().storage->GetItems()[size_t(stock)]->GetPrototypeId(), 12);
    EXPECT_EQ(game.GetLobbyData().storage->GetItems()[size_t(stock) + 1]->GetPrototypeId(), 13);
    ExpectCleanLog();
}

} // namespace

// In the lobby another player's trade invitation (59 of kind 2) opens the
// approve screen and yes answers it; the server's answers to "/whois " and
// "/claninfo " (36 and 45) open the player's and the clan's cards.
TEST_F(DemoRoad, InTheLobbyAnInvitationIsAnsweredAndTheCardsOpenOnTheServersAnswers)
{
    ASSERT_NO_FATAL_FAILURE(StartInLobby());

    PeerApprovalRequest trade;
    trade.number = 9;
    trade.kind = 2;
    trade.text = "Brenna";
    peer.Send(0, PeerApprovalRequestCommand(trade));
    ASSERT_TRUE(RunUntil([&] { return bool(Find<ApproveScreen>()); })) << testing::PrintToString(OpenNames());
    Click(Find<ApproveScreen>()->GetComponent("yesbutton"));
    ASSERT_TRUE(RunUntil([&] { return !peer.GetReceived(59).empty() && !Find<ApproveScreen>(); }));
    PeerWriter answer;
    answer.Int(int32_t(9)).Int(int32_t(kAcceptAnswer));
    EXPECT_EQ(peer.GetReceived(59).at(0).payload, answer.Get());

    peer.On(54, [](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        std::string recipient;
        std::string text;
        if (!reader.String(recipient) || !reader.String(text))
            return;
        // The demo answers "/whois" with its own card.
        if (text == "/claninfo 7") {
            PeerClanRecord clan;
            clan.id = 7;
            PeerPlayerList members;
            members.entries.push_back(PeerPlayerInfo::Named("Brenna"));
            server.Send(connection, PeerClanInfoCommand(clan, members));
        }
    });
    ASSERT_TRUE(game.SendWhois("Brenna"));
    ASSERT_TRUE(RunUntil([&] { return bool(Find<PlayerInfoScreen>()); })) << testing::PrintToString(OpenNames());
    IntrusivePtr<PlayerInfoScreen> card = Find<PlayerInfoScreen>();
    EXPECT_EQ(card->GetComponent("title")->GetCaption(), "Brenna");
    Click(card->GetComponent("okbutton"));
    card = nullptr;
    ASSERT_TRUE(RunUntil([&] { return !Find<PlayerInfoScreen>(); }));
    // Past the chat interval.
    Run(12);
    ASSERT_TRUE(game.SendClanInfo(7));
    ASSERT_TRUE(RunUntil([&] { return bool(Find<ClanInfoScreen>()); })) << testing::PrintToString(OpenNames());
    EXPECT_EQ(Find<ClanInfoScreen>()->GetMemberList()->GetItemCount(), 1);
    ExpectCleanLog();
}

// The rating page's clan table: a double click on the other clan asks for
// its card, which the server gives as it does the own clan's: its name, its
// leader first among its members.
TEST_F(DemoRoad, ADoubleClickOnTheOtherClanOfTheRatingPageOpensItsCard)
{
    ASSERT_NO_FATAL_FAILURE(StartInLobby());
    IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
    Click(lobby->GetPageButton(LocationScreen::kRatingPage));
    lobby->ShowRankHeader(GameClient::ClansByRank);
    Run(2);
    const IntrusivePtr<ListWidget>& clans = lobby->GetRatingList(GameClient::ClansByRank);
    ASSERT_EQ(clans->GetItemCount(), 2);
    const int32_t ravens = 1;
    Click(clans->GetCell(ravens));
    Click(clans->GetCell(ravens));
    ASSERT_TRUE(RunUntil([&] { return bool(Find<ClanInfoScreen>()); })) << testing::PrintToString(OpenNames());
    const std::vector<PeerCommand> asked = peer.GetReceived(54);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].payload, PeerWriter().String("").String("/claninfo " + std::to_string(PeerDemoRivalClanId)).Get());
    IntrusivePtr<ClanInfoScreen> card = Find<ClanInfoScreen>();
    EXPECT_NE(card->GetComponent("title")->GetCaption().find(PeerDemoRivalClanName), std::string::npos)
        << card->GetComponent("title")->GetCaption();
    ASSERT_EQ(card->GetMemberList()->GetItemCount(), 2);
    EXPECT_NE(card->GetMemberList()->GetItem(0)->text.find("Ketil"), std::string::npos)
        << card->GetMemberList()->GetItem(0)->text;
    ExpectCleanLog();
}

// A trade asked of a player of another area is refused, and the lobby's
// chat tells the player so, naming him.
TEST_F(DemoRoad, ATradeAskedOfAPlayerElsewhereIsRefusedWithALineInTheChat)
{
    ASSERT_NO_FATAL_FAILURE(StartInLobby());
    IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
    ASSERT_TRUE(game.SendTradeRequest("Hild"));
    const std::string told = FormatText(LanguageManager::Instance()->GetLocalText("msg.trade_refused"), "Hild");
    ASSERT_NE(told.find("Hild"), std::string::npos) << told;
    EXPECT_TRUE(RunUntil([&] { return ChatLineOf(*lobby, told.substr(0, 20)); })) << testing::PrintToString(log.Messages());
    EXPECT_FALSE(Find<TradeScreen>());
    ExpectCleanLog();
}

// An arrival by the world map while the options stand over the lobby: the
// question that comes with it stands over a lobby already titled and listed
// for the new area, and the arrival's lines (the game made there, the friend
// taken on) stay after the answers and the options are gone.
TEST_F(DemoRoad, AnArrivalByTheWorldMapShowsTheNewAreaAndKeepsItsLines)
{
    ASSERT_NO_FATAL_FAILURE(StartInLobby());
    LanguageManager& language = *LanguageManager::Instance();
    const std::string oldMill = language.GetLocalText("location.area31");
    const std::string oldDepot = language.GetLocalText("location.area11");
    ASSERT_NO_FATAL_FAILURE(TravelByWorldMap(3));
    ASSERT_TRUE(RunUntil([&] {
        IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
        return lobby && TopName() == LocationScreenName && TitleOf(*lobby) == oldMill && ListsPlayer(*lobby, "Asa");
    })) << testing::PrintToString(OpenNames());

    // The options opened while the world map closes stay over the lobby as
    // the arrival comes; Orm's question comes over them.
    ASSERT_NO_FATAL_FAILURE(TravelByWorldMap(1));
    IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
    ASSERT_TRUE(lobby);
    Click(lobby->GetComponent("optionsbutton"));
    const PeerListedGame made = PeerDemoArrivalGame();
    const std::string announced = FormatText(language.GetLocalText("msg.newgame"), made.game.creator, made.game.name);
    const std::string befriended = FormatText(language.GetLocalText("msg.friendlist_add"), "Orm");
    const auto asked = [&] {
        ApproveScreen* question = dynamic_cast<ApproveScreen*>(screens->GetTopScreen().Get());
        return question != nullptr && !question->IsClosing() ? question : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return asked() != nullptr; })) << testing::PrintToString(OpenNames());
    ASSERT_TRUE(Find<OptionsScreen>()) << testing::PrintToString(OpenNames());
    EXPECT_EQ(TitleOf(*lobby), oldDepot) << "the lobby under the question";
    EXPECT_TRUE(ListsPlayer(*lobby, "Orm"));
    EXPECT_FALSE(ListsPlayer(*lobby, "Asa"));
    EXPECT_TRUE(ChatLineOf(*lobby, announced));
    Click(asked()->GetComponent("yesbutton"));
    ASSERT_TRUE(RunUntil([&] { return peer.GetReceived(59).size() == 1 && ChatLineOf(*lobby, befriended); }))
        << testing::PrintToString(log.Messages());

    // Closing the options lets Hild's trade invitation, which waits for the
    // lobby alone, come: no.
    Click(Find<OptionsScreen>()->GetComponent("okbutton"));
    ASSERT_TRUE(RunUntil([&] { return asked() != nullptr; })) << testing::PrintToString(OpenNames());
    Click(asked()->GetComponent("nobutton"));
    ASSERT_TRUE(RunUntil([&] {
        return peer.GetReceived(59).size() == 2 && TopName() == LocationScreenName && screens->GetScreenCount() == 1;
    })) << testing::PrintToString(OpenNames());
    Run(20);
    EXPECT_TRUE(ChatLineOf(*lobby, announced)) << "the arrival's lines stay";
    EXPECT_TRUE(ChatLineOf(*lobby, befriended));
    EXPECT_EQ(TitleOf(*lobby), oldDepot);
    EXPECT_TRUE(lobby->GetGames().FindGame(made.game.gameId));
    ExpectCleanLog();
}

// The meeting area's players make a game on the squad's first arrival, which
// the chat announces and the list shows; a trade asked of its maker opens as
// her invitation's does, and the list the trade's end brings still shows
// the game.
TEST_F(DemoRoad, TheGameAnnouncedInTheMeetingAreaStaysListedAfterATradeWithItsMaker)
{
    ASSERT_NO_FATAL_FAILURE(StartInLobby());
    const PeerListedGame made = PeerDemoArrivalGame();
    const size_t listed = PeerDemoGamesIn(PeerDemoMeetingArea).size() + 1;
    const auto showsTheGame = [&] {
        IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
        return lobby && lobby->GetGames().GetCount() == listed && lobby->GetGames().FindGame(made.game.gameId);
    };
    ASSERT_TRUE(game.SendEnterLocation(PeerDemoMeetingArea));
    // Both requests of the arrival declined as they come.
    ASSERT_TRUE(RunUntil([&] {
        if (IntrusivePtr<ApproveScreen> asked = Find<ApproveScreen>())
            Click(asked->GetComponent("nobutton"));
        return peer.GetReceived(59).size() == 2 && !Find<ApproveScreen>() && showsTheGame() &&
               ChatLineOf(*Find<LocationScreen>(), made.game.name);
    })) << testing::PrintToString(OpenNames()) << testing::PrintToString(log.Messages());

    ASSERT_NO_FATAL_FAILURE(OpenTrade(made.game.creator));
    Click(Find<TradeScreen>()->GetComponent("okbutton"));
    ASSERT_TRUE(RunUntil([&] {
        return TopName() == LocationScreenName && screens->GetScreenCount() == 1 && !game.IsDispatchPaused();
    })) << testing::PrintToString(OpenNames());
    EXPECT_EQ(peer.GetReceived(80).size(), 1u);
    ASSERT_TRUE(RunUntil(showsTheGame)) << "the list the trade's end brought";
    IntrusivePtr<LocationScreen> lobby = Find<LocationScreen>();
    Click(lobby->GetPageButton(LocationScreen::kGameListPage));
    Run(2);
    const ListWidget& rows = *lobby->GetGameList();
    ASSERT_EQ(size_t(rows.GetItemCount()), listed);
    bool drawn = false;
    for (int32_t row = 0; row < rows.GetItemCount(); ++row)
        drawn = drawn || uint64_t(rows.GetItem(row)->GetValue()) == made.game.gameId;
    EXPECT_TRUE(drawn) << "a row of the game list";
    ExpectCleanLog();
}
