#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/units/LocationPlayerList.h"
#include "core/IntrusivePtr.h"

class GameClient;

// One row of a lobby player list: the player it shows, where that player
// stands in the game client's list (hidden entries counted), the list-kind
// mark of its line and whether the dotted line runs along its top.
struct PlayerRow {
    IntrusivePtr<PlayerInfo> player;
    int32_t position = 0;
    int32_t mark = 0;
    bool separatorLine = false;
};

// Whether the player opens the lower part of a list: everybody not in the
// lobby in the location list, those offline among friends and clan mates;
// the ignore list has no lower part.
bool OpensLowerPart(int32_t kind, const PlayerInfo& player);

// The rows of the game client's list of that kind; none while the server has
// not sent it. With hideIgnored the location list leaves out the ignored
// players. The lower part is marked once, by a line above its first row
// unless that row is the list's first.
std::vector<PlayerRow> BuildPlayerRows(const GameClient& client, int32_t kind, bool hideIgnored);

// The row of the refilled list that shows the player selected before, by
// name; -1 when nothing was selected or the player is gone.
int32_t FollowSelectedName(const std::vector<std::string>& shownNames, int32_t selection,
                           const std::vector<std::string>& newNames);

// The player a row shows, looked up again: at the row's position while the
// name there is still the one shown, else by name anywhere in the list;
// null when that player has left it. A row never acts on whoever moved into
// its place.
IntrusivePtr<PlayerInfo> FindRowPlayer(const LocationPlayerList* list, int64_t position,
                                       const std::string& shownName);

// Which player buttons a selected row offers: information for any row,
// whisper for anybody else, a trade invitation to anybody else in the lobby.
struct PlayerButtonStates {
    bool info = false;
    bool whisper = false;
    bool trade = false;
};
PlayerButtonStates DecidePlayerButtons(bool rowSelected, const PlayerInfo* player, const std::string& ownName);

// The hint of a player-list tab: the friend and ignore tabs fill their texts'
// two numbers with the count and the limit; the clan tab adds " (count/limit)"
// only while the own clan is known.
std::string BuildPlayerTabHint(int32_t kind, int32_t count, int32_t limit, bool limitKnown);
