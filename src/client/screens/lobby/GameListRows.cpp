/*
 * Turns the client's game list into rows and into the marked-up text that the lobby shows and
 * sends. The rows come first, with ignored hosts left out on request; the host text is built
 * separately and handed to the line builder as a finished piece. Nothing is kept between calls, so
 * row numbers hold only for the vector they were found in.
 */
#include "client/screens/lobby/GameListRows.h"

#include "client/protocol/GameClient.h"
#include "client/units/GameTexts.h"
#include "client/units/PlayerRank.h"
#include "client/units/PlayerTexts.h"
#include "core/FormatText.h"
#include "gui/RichText.h"

namespace {

const char kStartedTint[] = "#{!0xFF639BBB}";

} // namespace

std::vector<GameRow> BuildGameRows(const GameList& games, const GameClient& client, bool hideIgnoredHosts)
{
    std::vector<GameRow> rows;
    bool startedMarked = false;
    for (const IntrusivePtr<GameInfo>& game : games.GetGames()) {
        if (hideIgnoredHosts && client.FindInPlayerList(game->creator, GameClient::Ignored))
            continue;
        GameRow row;
        row.game = game;
        // Games of ignored hosts were skipped above, so the mark falls on the first started game
        // that is really shown. Rows waiting, started, started give the line to the second row
        // only.
        if (!startedMarked && game->IsStarted()) {
            startedMarked = true;
            // A line above the first row would divide nothing.
            row.separatorLine = !rows.empty();
        }
        rows.push_back(row);
    }
    return rows;
}

int32_t FindGameRow(const std::vector<GameRow>& rows, uint64_t gameId)
{
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].game->gameId == gameId)
            return int32_t(row);
    return -1;
}

std::string BuildGameListLine(const std::string& format, const GameInfo& game, const std::string& hostText,
                              uint8_t maxPlayers)
{
    const std::string title = EscapeMarkup(MaskPercentSigns(game.name));
    // A turnTime of 90 is passed on as 1 and 30.
    const std::string line =
        FormatText(format, title, FormatGameType(game.gameType), FormatTeamCount(game.teamCount, maxPlayers),
                   hostText, int32_t(game.turnTime / 60), int32_t(game.turnTime % 60), int32_t(game.extraByte));
    return game.IsStarted() ? kStartedTint + line : line;
}

std::string BuildGameHostText(const GameClient& client, const std::string& hostName)
{
    IntrusivePtr<LocationPlayerList> players = client.GetPlayerList(GameClient::LocationPlayers);
    if (!players)
        return EscapeMarkup(hostName);
    IntrusivePtr<PlayerInfo> host = players->FindByName(hostName);
    if (!host)
        return FormatRankIcon(0) + EscapeMarkup(hostName);
    return BuildPlayerListLine(*host, 0, 150.0f, PlayerColourNone, 0, client.GetServerTime().Get());
}

// An id of 2^63 or more comes out negative: 18446744073709551615 is written as -1, while
// GameIdForInput writes the same id unsigned.
std::string EnterGameCommand(uint64_t gameId)
{
    // The server reads its ids as signed numbers.
    return "/entergame " + std::to_string(int64_t(gameId));
}

// The trailing space parts the id from whatever is typed after it.
std::string GameIdForInput(uint64_t gameId)
{
    return std::to_string(gameId) + " ";
}
