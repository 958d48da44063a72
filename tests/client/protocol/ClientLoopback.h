#pragma once

#include <initializer_list>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/protocol/AutorizationClient.h"
#include "client/protocol/CombatLink.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/GuiLink.h"
#include "client/protocol/UserConfig.h"
#include "core/util/file/MemoryFile.h"
#include "gui/InputManager.h"
#include "net/Command.h"
#include "net/Loopback.h"
#include "peer/PeerLogin.h"
#include "support/NullGraphicsScope.h"
#include "support/TempFolder.h"

// The screens as a test sees them: every box is recorded, and a box once
// shown counts as the open "PopupScreen", as the GUI's boxes are named.
// Every other screen step is recorded in steps, as its name and arguments
// ("ShowPlayerStats", "ShowWorldList 0").
class RecordingGui : public GuiLink {
public:
    struct Box {
        std::string text;
        bool log;
        bool relaunch;
    };

    bool IsScreenOpen(const std::string& name) override
    {
        return (name == "PopupScreen" && !boxes.empty()) || openScreens.count(name) != 0;
    }
    void RemoveAllScreens() override { ++removals; }
    void ShowMessageBox(const std::string& text, bool log, bool relaunch) override
    {
        boxes.push_back(Box{text, log, relaunch});
    }
    // Battle: a removed screen is no longer open.
    void RemoveScreens(const std::string& name) override
    {
        openScreens.erase(name);
        steps.push_back("RemoveScreens " + name);
    }
    // Screen refresh.
    void MarkScreenDirty(const std::string& name) override { steps.push_back("MarkScreenDirty " + name); }

    // Lobby: clans, the world map, the game list and the game room. The
    // last card and room shown are kept whole.
    std::string GetTopScreenName() override { return topScreen; }
    void ShowClanInfo() override { steps.push_back("ShowClanInfo"); }
    void ShowClanCard(IntrusivePtr<ClanRecord> clan, IntrusivePtr<PlayerList> members) override
    {
        shownClan = clan;
        shownMembers = members;
        steps.push_back("ShowClanCard " + std::to_string(clan->id) + " " + std::to_string(members->GetCount()));
    }
    void ShowWorldList(int32_t world) override { steps.push_back("ShowWorldList " + std::to_string(world)); }
    void UpdateGameList() override { steps.push_back("UpdateGameList"); }
    void ShowPreGameSettings(const GameInfo& game, const TeamSlotTable& slots) override
    {
        KeepRoom(game, slots);
        steps.push_back("ShowPreGameSettings " + std::to_string(game.gameId));
    }
    void OpenPreGameScreen(const GameInfo& game, const TeamSlotTable& slots) override
    {
        KeepRoom(game, slots);
        steps.push_back("OpenPreGameScreen " + std::to_string(game.gameId));
    }
    void KeepRoom(const GameInfo& game, const TeamSlotTable& slots)
    {
        shownGame = new GameInfo(game);
        shownSlots = slots;
    }

    // Combat commands
    void BuildContainerPanel(int32_t ownSlot, int32_t otherSlot, IntrusivePtr<GameContainer> container) override
    {
        steps.push_back("BuildContainerPanel " + std::to_string(ownSlot) + " " + std::to_string(otherSlot) + " " +
                        std::to_string(container ? container->GetId() : 0));
    }
    void ReselectInventoryUnit() override { steps.push_back("ReselectInventoryUnit"); }
    // Unit inventory.
    void OpenUnitInventory(int32_t slot) override { steps.push_back("OpenUnitInventory " + std::to_string(slot)); }
    // Screen steps of the requests.
    void ShowPlayerStats() override { steps.push_back("ShowPlayerStats"); }
    // Shop and trade: the trade state and the containers and partner handed
    // over are kept besides the steps.
    void UpdateShopCash() override { steps.push_back("UpdateShopCash"); }
    void ShowShop() override { steps.push_back("ShowShop"); }
    void ShowTrade() override { steps.push_back("ShowTrade"); }
    int32_t GetTradeState() override { return tradeState; }
    void SetTradeState(int32_t state) override
    {
        tradeState = state;
        steps.push_back("SetTradeState " + std::to_string(state));
    }
    bool SetOwnTradeContainer(const IntrusivePtr<GameContainer>& container) override
    {
        ownTradeContainer = container;
        steps.push_back("SetOwnTradeContainer " + std::to_string(container->GetId()));
        return true;
    }
    void ShowTradeProposal(const IntrusivePtr<PlayerInfo>& partner, const IntrusivePtr<GameContainer>& offer,
                           int16_t value) override
    {
        tradePartner = partner;
        tradeOffer = offer;
        steps.push_back("ShowTradeProposal " + partner->name + " " + std::to_string(offer->GetId()) + " " +
                        std::to_string(value));
    }
    void AddTradeMessage(const std::string& key) override { steps.push_back("AddTradeMessage " + key); }
    void ClearTradePartnerOffer() override { steps.push_back("ClearTradePartnerOffer"); }
    void PlaySound(const std::string& name) override { steps.push_back("PlaySound " + name); }
    // Game-finish screen.
    void OpenGameFinishScreen(const GameResult& result) override
    {
        finishResult = result;
        steps.push_back("OpenGameFinishScreen " + std::to_string(result.outcome));
    }
    GameResult finishResult;
    // Account, profile and player-list steps.
    void ShowQuestionBox(const std::string& text, BoxAction yes, BoxAction no) override
    {
        questions.push_back(Question{text, yes, no});
    }
    void ShowMainMenu() override { steps.push_back("ShowMainMenu"); }
    void OpenLocationScreen() override { steps.push_back("OpenLocationScreen"); }
    void ShowRankPage() override { steps.push_back("ShowRankPage"); }
    void ShowPlayer(IntrusivePtr<PlayerCard> card) override
    {
        steps.push_back("ShowPlayer " + card->profile->name);
    }
    void SelectUnit(int32_t slot) override { steps.push_back("SelectUnit " + std::to_string(slot)); }

    struct Question {
        std::string text;
        BoxAction yes;
        BoxAction no;
    };

    std::vector<Box> boxes;
    std::vector<std::string> steps;
    int removals = 0;
    // Lobby: screens open besides the boxes, and the one on top.
    std::set<std::string> openScreens;
    std::string topScreen;
    IntrusivePtr<ClanRecord> shownClan;
    IntrusivePtr<PlayerList> shownMembers;
    IntrusivePtr<GameInfo> shownGame;
    TeamSlotTable shownSlots;
    int32_t tradeState = 0;
    IntrusivePtr<GameContainer> ownTradeContainer;
    IntrusivePtr<PlayerInfo> tradePartner;
    IntrusivePtr<GameContainer> tradeOffer;
    std::vector<Question> questions;
};

// A battle that only records what the game client hands it: queued ids,
// and every other battle step in steps, as its name and arguments.
class RecordingCombat : public CombatLink {
public:
    bool IsInCombat() override { return inCombat; }
    void QueueDatagram(IntrusivePtr<Command> command) override { queued.push_back(command->GetId()); }
    void Clear() override { ++clears; }
    void CheckMapCrc() override { ++checks; }

    // Combat commands
    void ClearCommandQueue() override { Step("ClearCommandQueue"); }
    void SetGameData(IntrusivePtr<MemoryFile> data) override { gameData = data; }
    void StartCombatTransition() override { Step("StartCombatTransition"); }
    void OpenGameFinishScreen(const GameResult& result) override
    {
        gameResult = result;
        Step("OpenGameFinishScreen");
    }
    bool OnPlayerQuit(int64_t playerId) override { return Step("OnPlayerQuit", {playerId}); }
    bool OnPlayerStatus(int64_t playerId, int32_t status) override
    {
        return Step("OnPlayerStatus", {playerId, status});
    }
    bool OnUnitState(int64_t unitId, const EquippedStuffInfo& equipment) override
    {
        equipped = equipment;
        return Step("OnUnitState", {unitId});
    }
    bool ShowActionHint(int64_t unitId, int8_t movePoints, int8_t commonPoints, int8_t hint) override
    {
        return Step("ShowActionHint", {unitId, movePoints, commonPoints, hint});
    }
    bool OnDamage(int64_t unitId, const CombatUnitState& state, uint8_t flags, int8_t kind) override
    {
        damage = state;
        return Step("OnDamage", {unitId, flags, kind});
    }
    bool OnShotResult(const ShotRecord& record) override
    {
        shot = record;
        return Step("OnShotResult");
    }
    void OnMapItems(const std::vector<IntrusivePtr<MapItemRecord>>& records) override
    {
        mapItems = records;
        Step("OnMapItems", {int64_t(records.size())});
    }
    bool OnTurnChange(int64_t playerId, int32_t turnTime) override
    {
        return Step("OnTurnChange", {playerId, turnTime});
    }
    bool SwitchWeapon(int64_t unitId) override { return Step("SwitchWeapon", {unitId}); }
    bool OnItemApplied(int64_t unitId, const Point16& cell, int16_t prototypeId) override
    {
        return Step("OnItemApplied", {unitId, cell.x, cell.y, prototypeId});
    }
    bool OnStuffRemoved(int64_t unitId, int64_t stuffId) override { return Step("OnStuffRemoved", {unitId, stuffId}); }
    bool OnTrapPlaced(int64_t playerId, int16_t team, int16_t prototypeId, int64_t objectId, int16_t kind) override
    {
        return Step("OnTrapPlaced", {playerId, team, prototypeId, objectId, kind});
    }
    IntrusivePtr<GamePlayer> FindGamePlayer(int64_t playerId) override { return players.FindPlayer(playerId); }
    bool ResetPlayerValue(int64_t playerId) override { return Step("ResetPlayerValue", {playerId}); }
    void ResetPendingObject() override { Step("ResetPendingObject"); }
    void ShowPathPreview(int32_t path) override { Step("ShowPathPreview", {path}); }
    bool IsActiveUnitAlive(int64_t unitId) override { return aliveUnits.count(unitId) > 0; }
    void SpendActionCost(int64_t unitId, int32_t action) override { Step("SpendActionCost", {unitId, action}); }
    bool SetUnitContainer(int64_t unitId, const EquippedIds& equipped, IntrusivePtr<GameContainer> container) override
    {
        if (aliveUnits.count(unitId) == 0)
            return false;
        return Step("SetUnitContainer", {unitId, int64_t(equipped[0]), int64_t(equipped[1]), int64_t(equipped[2]),
                                         container ? container->GetId() : 0});
    }
    void AddLogMessage(const std::string& text) override { steps.push_back("AddLogMessage " + text); }
    void ShowCenterMessage(const std::string& text) override { steps.push_back("ShowCenterMessage " + text); }
    void SetBusyFor(int32_t milliseconds) override { Step("SetBusyFor", {milliseconds}); }
    void ClosePopups() override { Step("ClosePopups"); }

    // Records the step as its name and arguments; true, as a battle that
    // applied it answers.
    bool Step(const std::string& name, std::initializer_list<int64_t> arguments = {})
    {
        std::string step = name;
        for (int64_t argument : arguments)
            step += " " + std::to_string(argument);
        steps.push_back(step);
        return true;
    }
    // What the requests ask of the battle: the turn is turnPlayerId's, and
    // the units in stepUnits have the points for a step.
    int64_t GetTurnPlayerId() override { return turnPlayerId; }
    void SetTurnPlayerId(int64_t id) override { turnPlayerId = id; }
    bool HasStepPoints(int64_t unitId) override
    {
        return std::find(stepUnits.begin(), stepUnits.end(), unitId) != stepUnits.end();
    }
    int64_t turnPlayerId = 0;
    std::vector<int64_t> stepUnits;

    bool inCombat = false;
    std::vector<int16_t> queued;
    std::vector<std::string> steps;
    int clears = 0;
    int checks = 0;
    // What the combat commands handed over, and the battle they find.
    IntrusivePtr<MemoryFile> gameData;
    GameResult gameResult;
    EquippedStuffInfo equipped;
    CombatUnitState damage;
    ShotRecord shot;
    std::vector<IntrusivePtr<MapItemRecord>> mapItems;
    GamePlayerList players;
    std::set<int64_t> aliveUnits;
};

// The peer at the port as the game client's only game server, with the
// login's ticket, as the authorization reply would leave them.
inline void GiveLoginRecord(GameClient& game, const PeerLogin& login, uint16_t port)
{
    UserAccountHolder& record = game.GetLoginRecord();
    record.servers.assign(1, GameServerEntry("127.0.0.1", int16_t(port), -1, 0));
    IntrusivePtr<MemoryFile> wire(new MemoryFile(0));
    wire->Write(login.ticket.data(), long(login.ticket.size()));
    wire->Seek(0, BaseFile::SeekBegin);
    *wire >> record.ticket;
}

// A game client and an authorization client of the test's own against the
// scripted peer, which plays both servers, with an input manager of their
// own on the null graphics device. The clients step with the Loopback's
// manual clock.
class ClientLoopback : public Loopback {
protected:
    void SetUp() override
    {
        Loopback::SetUp();
        // The player has just been busy: the tests that share the system
        // timer cannot make them away.
        input.SetLastInputTime(Core::Instance()->GetSystemTimer()->GetTime());
        game = std::make_unique<GameClient>(input);
        game->SetGuiLink(gui);
        auth = std::make_unique<AutorizationClient>(*game);
        auth->SetServer("127.0.0.1", peer.GetPort());
    }

    void TearDown() override
    {
        auth.reset();
        game.reset();
        Loopback::TearDown();
    }

    bool AuthorizationOpen() const { return bool(DatagramManager::Instance()->FindChannel(AuthChannel)); }

    // Steps until the peer has received count commands in all.
    bool AwaitReceived(size_t count)
    {
        return StepUntil([&] { return peer.GetReceived().size() >= count; });
    }

    // The peer as the only game server, with the scripted ticket.
    void GiveLoginRecord(const PeerLogin& login) { ::GiveLoginRecord(*game, login, peer.GetPort()); }

    NullGraphicsScope graphics;
    // The log-in writes the player's settings: into the test's own folder.
    TempFolder userFolder;
    UserConfig userConfig{userFolder.Path() + "/"};
    InputManager input{*Core::Instance()};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    std::unique_ptr<GameClient> game;
    std::unique_ptr<AutorizationClient> auth;
};
