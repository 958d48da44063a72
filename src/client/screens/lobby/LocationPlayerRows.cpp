/*
 * Turns the game client's player lists into what the lobby draws: rows, button states and tab
 * hints, without touching a widget. BuildPlayerRows makes one pass over a list and gives each row
 * its position there; FindRowPlayer later goes back from that position and the shown name to the
 * player. As a list may be refilled between drawing and clicking, names rather than indices tie a
 * selection to a player. A list that is absent is treated as an empty one.
 */
#include "client/screens/lobby/LocationPlayerRows.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "client/protocol/GameClient.h"
#include "core/FormatText.h"
#include "gui/LanguageManager.h"

namespace {

// The names of a list, for rows that each look their name up: a set, not a
// walk through the whole list for every row of a list as long.
std::unordered_set<std::string> NamesOf(const IntrusivePtr<LocationPlayerList>& list)
{
    // The loop condition tests the list itself, so one that has not come yet gives an empty set,
    // and null entries are passed over.
    std::unordered_set<std::string> names;
    for (int32_t position = 0; list && position < list->GetCount(); ++position)
        if (IntrusivePtr<PlayerInfo> entry = list->GetAt(position))
            names.insert(entry->name);
    return names;
}

} // namespace

bool OpensLowerPart(int32_t kind, const PlayerInfo& player)
{
    // This judges one player alone. The parts come out whole only if the list already holds its
    // upper part first, as no code here sorts it.
    switch (kind) {
    case GameClient::LocationPlayers:
        return player.status != StatusInLocation;
    case GameClient::Friends:
    case GameClient::ClanMembers:
        return player.status == StatusOffline;
    default:
        return false;
    }
}

std::vector<PlayerRow> BuildPlayerRows(const GameClient& client, int32_t kind, bool hideIgnored)
{
    std::vector<PlayerRow> rows;
    IntrusivePtr<LocationPlayerList> list = client.GetPlayerList(kind);
    if (!list)
        return rows;
    const bool location = kind == GameClient::LocationPlayers;
    std::unordered_set<std::string> friends;
    std::unordered_set<std::string> ignored;
    // Rows of the other kinds keep mark 0, so the two sets are built for the location list alone.
    if (location) {
        friends = NamesOf(client.GetPlayerList(GameClient::Friends));
        ignored = NamesOf(client.GetPlayerList(GameClient::Ignored));
    }
    bool lowerPartMarked = false;
    for (int32_t position = 0; position < list->GetCount(); ++position) {
        IntrusivePtr<PlayerInfo> player = list->GetAt(position);
        if (!player)
            continue;
        const bool isIgnored = location && ignored.count(player->name) != 0;
        if (isIgnored && hideIgnored)
            continue;
        PlayerRow row;
        row.player = player;
        // Skipped entries still count: with an ignored player hidden at position 1 of three, the
        // rows carry 0 and 2, which is what FindRowPlayer needs.
        row.position = position;
        // As GameClient::GetPlayerListKind tells it: a friend before an ignored player.
        if (location)
            row.mark = friends.count(player->name) != 0 ? GameClient::Friends : isIgnored ? GameClient::Ignored : 0;
        // The flag is set even when no line is drawn. If the first row already belongs to the
        // lower part, no later row gets a line either.
        if (!lowerPartMarked && OpensLowerPart(kind, *player)) {
            lowerPartMarked = true;
            // A line above the first row would divide nothing.
            row.separatorLine = !rows.empty();
        }
        rows.push_back(row);
    }
    return rows;
}

int32_t FollowSelectedName(const std::vector<std::string>& shownNames, int32_t selection,
                           const std::vector<std::string>& newNames)
{
    if (selection < 0 || size_t(selection) >= shownNames.size())
        return -1;
    // With A, B, C shown, selection 1 and new names B, C, the answer is 0. Of equal names the
    // first is taken.
    auto found = std::find(newNames.begin(), newNames.end(), shownNames[size_t(selection)]);
    return found == newNames.end() ? -1 : int32_t(found - newNames.begin());
}

IntrusivePtr<PlayerInfo> FindRowPlayer(const LocationPlayerList* list, int64_t position,
                                       const std::string& shownName)
{
    if (list == nullptr)
        return nullptr;
    // The range is checked in 64 bits before the cast, so a huge position cannot wrap round to a
    // valid index.
    if (position >= 0 && position < list->GetCount()) {
        IntrusivePtr<PlayerInfo> player = list->GetAt(int32_t(position));
        if (player && player->name == shownName)
            return player;
    }
    return list->FindByName(shownName);
}

PlayerButtonStates DecidePlayerButtons(bool rowSelected, const PlayerInfo* player, const std::string& ownName)
{
    PlayerButtonStates states;
    states.info = rowSelected;
    // A selected row whose player has left comes with a null player: information stays on offer,
    // the other two do not.
    if (rowSelected && player != nullptr && player->name != ownName) {
        states.whisper = true;
        states.trade = player->status == StatusInLocation;
    }
    return states;
}

std::string BuildPlayerTabHint(int32_t kind, int32_t count, int32_t limit, bool limitKnown)
{
    LanguageManager* language = LanguageManager::Instance();
    switch (kind) {
    case GameClient::Friends:
        return FormatText(language->GetLocalText("Screen.Main.playerlist_friend"), count, limit);
    case GameClient::Ignored:
        return FormatText(language->GetLocalText("Screen.Main.playerlist_ignore"), count, limit);
    case GameClient::ClanMembers: {
        std::string hint = language->GetLocalText("Screen.Main.playerlist_clan");
        if (limitKnown)
            hint += " (" + std::to_string(count) + "/" + std::to_string(limit) + ")";
        return hint;
    }
    // The location list lands here and gets an empty hint.
    default:
        return std::string();
    }
}
