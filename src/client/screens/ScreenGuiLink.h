#pragma once

#include "client/protocol/GuiLink.h"

// The game client's link to the program's screens: the screen manager and
// the message boxes. Steps of screens not built yet do nothing.
class ScreenGuiLink : public GuiLink {
public:
    bool IsScreenOpen(const std::string& name) override;
    void RemoveAllScreens() override;
    void ShowMessageBox(const std::string& text, bool log, bool relaunch) override;
    void ShowQuestionBox(const std::string& text, BoxAction yes, BoxAction no) override;
    std::string GetTopScreenName() override;
    void MarkScreenDirty(const std::string& name) override;

    // Account and profiles: the main menu behind its transition.
    void ShowMainMenu() override;

    // Shop and trade: only the sounds until those screens exist.
    void PlaySound(const std::string& name) override;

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

    // Cards: the open card is refilled, else one opens above the others.
    void ShowPlayer(IntrusivePtr<PlayerCard> card) override;
    void ShowClanCard(IntrusivePtr<ClanRecord> clan, IntrusivePtr<PlayerList> members) override;
};
