/*
 * Rebuilds the lobby's game list and handles the clicks on it. A rebuild gives each game a row
 * item that holds the game and a context shared by the whole rebuild, then puts back the scroll
 * position and the selection. Each row's value is its game's id, and the handlers use that id, not
 * the row number, to get back to the game: joining looks the game up again in the screen's games,
 * a right click writes the id into the chat input. Both handlers give moderators something more
 * than other players.
 */
#include <memory>

#include "client/protocol/GameClient.h"
#include "client/protocol/LobbyTextSources.h"
#include "client/protocol/UserConfig.h"
#include "client/screens/lobby/GameListRows.h"
#include "client/screens/lobby/LocationListRow.h"
#include "client/screens/lobby/LocationScreen.h"
#include "gui/LanguageManager.h"

namespace {

// What the game rows share, taken when the list is rebuilt.
struct GameRowContext {
    // Not owned: rows call the client whenever their line is made, so it must outlive the list's
    // rows.
    const GameClient* client = nullptr;
    std::string format;
    std::string startedNote;
    PlayerTextSources sources;
    // May be null; Hint then finds no host.
    IntrusivePtr<LocationPlayerList> players;
    uint8_t maxPlayers = 0;
};

// A game's row, whose line and hint are made only while it is in view, so
// that thousands of games cost little to list again.
class GameRowItem : public LocationListRowItem {
public:
    // The line starts inside the row's left edge (the cell is 565 wide).
    GameRowItem(const std::shared_ptr<const GameRowContext>& context, const GameRow& row)
        : LocationListRowItem("", Vector3(-278.0f, -9.0f, -0.2f), row.separatorLine, 565.0f, Vector2(282.5f, 9.0f),
                              "", int64_t(row.game->gameId)),
          m_context(context), m_game(row.game)
    {
    }
    // The format and player limit are those of the last rebuild, but the host's text is asked of
    // the client each time the line is made.
    std::string Line() const override
    {
        return BuildGameListLine(m_context->format, *m_game, BuildGameHostText(*m_context->client, m_game->creator),
                                 m_context->maxPlayers);
    }
    // A started game puts its note on a line of its own before the host's hint; a game still
    // waiting whose host is not found gives an empty hint.
    std::string Hint() const override
    {
        const IntrusivePtr<PlayerInfo> host =
            m_context->players ? m_context->players->FindByName(m_game->creator) : nullptr;
        const std::string hint = host ? BuildPlayerHint(*host, m_context->sources) : std::string();
        return m_game->IsStarted() ? m_context->startedNote + "\n" + hint : hint;
    }

private:
    std::shared_ptr<const GameRowContext> m_context;
    // Keeps the game alive for as long as its row exists, even if the client's list has dropped it
    // meanwhile.
    IntrusivePtr<GameInfo> m_game;
};

} // namespace

void LocationScreen::UpdateGameList()
{
    if (!m_gameList)
        return;
    ListWidget& list = *m_gameList;
    // Held by reference across the Clear below, because its value, the game id, is read only after
    // the new rows are in.
    IntrusivePtr<ListItemData> selected = list.GetItem(list.GetSelection());
    const int32_t top = list.GetTopIndex();

    list.SuspendLayout();
    list.Clear();
    if (m_joinGameButton)
        m_joinGameButton->SetEnabled(false);
    const std::vector<GameRow> rows =
        BuildGameRows(GetGames(), m_client, m_settings.IsOn(UserSettings::IgnoreGameCreate));
    auto context = std::make_shared<GameRowContext>();
    context->client = &m_client;
    context->format = LanguageManager::Instance()->GetLocalText("Screen.Main.gamelistformat");
    context->startedNote = LanguageManager::Instance()->GetLocalText("Screen.NewGame.gamealreadystarted");
    context->sources = MakePlayerTextSources(m_client);
    context->players = m_client.GetPlayerList(GameClient::LocationPlayers);
    // Without a current area the limit is 0, the same fallback FormatGameListLine uses.
    context->maxPlayers = m_currentArea ? m_currentArea->maxPlayersInGame : 0;
    std::vector<IntrusivePtr<ListItemData>> items;
    items.reserve(rows.size());
    for (const GameRow& row : rows)
        items.push_back(new GameRowItem(context, row));
    list.AppendItems(items);
    list.SetTopIndex(top);
    // Searched by game id, since games that came or went may have moved the selected one to
    // another row; -1 when nothing was selected.
    list.SetSelection(selected ? FindGameRow(rows, uint64_t(selected->GetValue())) : -1);
    // Lays out and tells the selection's handler, which sets the join button.
    list.Refresh();
}

// Builds one line the way the rows do, but for the area given and with the format read afresh; a
// null area counts as a limit of 0.
std::string LocationScreen::FormatGameListLine(const GameInfo& game, const LocationArea* area) const
{
    return BuildGameListLine(LanguageManager::Instance()->GetLocalText("Screen.Main.gamelistformat"), game,
                             BuildGameHostText(m_client, game.creator), area ? area->maxPlayersInGame : 0);
}

IntrusivePtr<GameInfo> LocationScreen::GetSelectedGame() const
{
    IntrusivePtr<ListItemData> row = m_gameList ? m_gameList->GetItem(m_gameList->GetSelection()) : nullptr;
    // The row holds only an id, so the game is the one m_games has now, not the one the row was
    // built from.
    return row ? m_games->FindGame(uint64_t(row->GetValue())) : nullptr;
}

// Two ways in: a started game is entered by a chat command and the method ends there, any other by
// a join request with the password.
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
    // A layout without this field joins with an empty password.
    IntrusivePtr<GUIComponent> password = screen->GetRoot()->FindComponent("joingamepassword");
    client.SendJoinGame(int64_t(game->gameId), password ? password->GetCaption() : std::string());
}

// Works on the row that was clicked, which need not be the selected one, and adds its game id to
// what the moderator has already typed.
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
