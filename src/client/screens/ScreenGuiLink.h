#pragma once

#include "client/protocol/GuiLink.h"

class CombatSession;
class GameClient;

// The game client's link to the program's screens: the screen manager and
// the message boxes. Steps of screens not built yet do nothing.
class ScreenGuiLink : public GuiLink {
public:
    // The link of the program's one client and its battle.
    ScreenGuiLink();
    // The link of that client, whose battle the session plays: the battle's
    // own screens (inventory, change-stuff) serve them.
    ScreenGuiLink(GameClient& client, CombatSession& session);

    bool IsScreenOpen(const std::string& name) override;
    void RemoveAllScreens() override;
    void ShowMessageBox(const std::string& text, bool log, bool relaunch) override;
    void ShowQuestionBox(const std::string& text, BoxAction yes, BoxAction no) override;
    std::string GetTopScreenName() override;
    std::string GetStayingTopScreenName() override;
    void MarkScreenDirty(const std::string& name) override;

    // Account and profiles: the main menu behind its transition.
    void ShowMainMenu() override;

    // Shop and trade: only the sounds until those screens exist.
    void PlaySound(const std::string& name) override;

    // Trade: the trade screen behind its transition, and the open one's steps.
    void ShowTrade() override;
    int32_t GetTradeState() override;
    void SetTradeState(int32_t state) override;
    bool SetOwnTradeContainer(const IntrusivePtr<GameContainer>& container) override;
    void ShowTradeProposal(const IntrusivePtr<PlayerInfo>& partner, const IntrusivePtr<GameContainer>& offer,
                           int16_t partnerFree) override;
    void AddTradeMessage(const std::string& key) override;
    void ClearTradePartnerOffer() override;

    // Battle: the session's popups.
    void RemoveScreens(const std::string& name) override;

    // Location screen: the steps reach the open one; without it they do
    // nothing.
    void OpenLocationScreen() override;
    void UpdateGameList() override;
    void ShowWorldList(int32_t world) override;
    void ShowRankPage() override;
    void ShowClanInfo() override;
    void ShowPlayerStats() override;
    GameList& GetLobbyGames() override;

    // Game room: the open room shows the settings; otherwise it opens.
    void ShowPreGameSettings(const GameInfo& game, const TeamSlotTable& slots) override;
    void OpenPreGameScreen(const GameInfo& game, const TeamSlotTable& slots) override;

    // Unit inventory: the open one shows its unit anew; it opens above the
    // battle.
    void ReselectInventoryUnit() override;
    void OpenUnitInventory(int32_t slot) override;
    // Cards: the open card is refilled, else one opens above the others.
    void ShowPlayer(IntrusivePtr<PlayerCard> card) override;
    void ShowClanCard(IntrusivePtr<ClanRecord> clan, IntrusivePtr<PlayerList> members) override;
    // Stuff exchange in battle: the open change-stuff screen shows the new
    // sides; otherwise one opens, with unit switching off.
    void BuildContainerPanel(int32_t ownSlot, int32_t otherSlot, IntrusivePtr<GameContainer> container) override;
    // Unit skills: the open screen shows the stored unit anew.
    void SelectUnit(int32_t slot) override;

    // Game-finish screen: opens behind a transition.
    void OpenGameFinishScreen(const GameResult& result) override;
    // Shop: opens behind a transition; the open shop takes the new cash.
    void ShowShop() override;
    void UpdateShopCash() override;

private:
    GameClient& m_client;
    CombatSession& m_session;
};
