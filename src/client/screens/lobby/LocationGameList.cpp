#include "client/protocol/GameClient.h"
#include "client/protocol/LobbyTextSources.h"
#include "client/protocol/UserConfig.h"
#include "client/screens/lobby/GameListRows.h"
#include "client/screens/lobby/LocationListRow.h"
#include "client/screens/lobby/LocationScreen.h"
#include "gui/LanguageManager.h"

void LocationScreen::UpdateGameList()
{
    if (!m_gameList)
        return;
    ListWidget& list = *m_gameList;
    IntrusivePtr<ListItemData> selected = list.GetItem(list.GetSelection());
    const int32_t top = list.GetTopIndex();

    list.SuspendLayout();
    list.Clear();
    if (m_joinGameButton)
        m_joinGameButton->SetEnabled(false);
    const std::vector<GameRow> rows =
        BuildGameRows(GetGames(), m_client, m_settings.IsOn(UserSettings::IgnoreGameCreate));
    IntrusivePtr<LocationPlayerList> players = m_client.GetPlayerList(GameClient::LocationPlayers);
    const PlayerTextSources sources = MakePlayerTextSources(m_client);
    const std::string startedNote = LanguageManager::Instance()->GetLocalText("Screen.NewGame.gamealreadystarted");
    for (const GameRow& row : rows) {
        const GameInfo& game = *row.game;
        IntrusivePtr<PlayerInfo> host = players ? players->FindByName(game.creator) : nullptr;
        std::string hint = host ? BuildPlayerHint(*host, sources) : std::string();
        if (game.IsStarted())
            hint = startedNote + "\n" + hint;
        // The text starts inside the row's left edge; the line spans the 565 wide cell.
        list.AddItem(new LocationListRowItem(FormatGameListLine(game, m_currentArea.Get()),
                                             Vector3(-278.0f, -9.0f, -0.2f), row.separatorLine, 565.0f,
                                             Vector2(282.5f, 9.0f), hint, int64_t(game.gameId)));
    }
    list.SetTopIndex(top);
    list.SetSelection(selected ? FindGameRow(rows, uint64_t(selected->GetValue())) : -1);
    // Lays out and tells the selection's handler, which sets the join button.
    list.Refresh();
}

std::string LocationScreen::FormatGameListLine(const GameInfo& game, const LocationArea* area) const
{
    return BuildGameListLine(LanguageManager::Instance()->GetLocalText("Screen.Main.gamelistformat"), game,
                             BuildGameHostText(m_client, game.creator), area ? area->maxPlayersInGame : 0);
}

IntrusivePtr<GameInfo> LocationScreen::GetSelectedGame() const
{
    IntrusivePtr<ListItemData> row = m_gameList ? m_gameList->GetItem(m_gameList->GetSelection()) : nullptr;
    return row ? m_games->FindGame(uint64_t(row->GetValue())) : nullptr;
}

void LocationScreen::OnJoinGameButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    LocationScreen* screen = ScreenOf<LocationScreen>(component);
    IntrusivePtr<GameInfo> game = screen ? screen->GetSelectedGame() : nullptr;
    if (!game)
        return;
    GameClient& client = screen->m_client;
    if (game->IsStarted()) {
        // Only moderators enter a game that is under way.
        const IntrusivePtr<PlayerProfile>& profile = client.GetLobbyData().profile;
        if (!profile || !profile->IsModerator())
            return;
        bool refused = false;
        client.SendChat("", EnterGameCommand(game->gameId), refused);
        return;
    }
    IntrusivePtr<GUIComponent> password = screen->GetRoot()->FindComponent("joingamepassword");
    client.SendJoinGame(int64_t(game->gameId), password ? password->GetCaption() : std::string());
}

void LocationScreen::OnGameListRightClick(IntrusivePtr<ListWidget> list, int32_t row)
{
    LocationScreen* screen = ScreenOfList(list);
    IntrusivePtr<ListItemData> item = list ? list->GetItem(row) : nullptr;
    if (!screen || !screen->m_inputBox || !item)
        return;
    const IntrusivePtr<PlayerProfile>& profile = screen->m_client.GetLobbyData().profile;
    if (profile && profile->IsModerator())
        AppendToInputBox(*screen->m_inputBox, GameIdForInput(uint64_t(item->GetValue())));
}
