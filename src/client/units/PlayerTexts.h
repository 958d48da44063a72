#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/units/PlayerInfo.h"

class ServerTime;

// The list kinds of the game client's player lists; -1 is a list of no kind.
enum PlayerListKind : int32_t {
    PlayerListNone = -1,
    PlayerListLocation = 0,
    PlayerListFriends = 1,
    PlayerListIgnored = 2,
    PlayerListClan = 3,
};

// How a list line colours the name: not at all (0, 1), grey unless in the
// location (2), grey when offline (3), always the normal colour (others).
// Modes other than 0 also mark the level of players in the location and
// silenced players.
enum PlayerColourMode : int32_t {
    PlayerColourNone = 0,
    PlayerColourPlain = 1,
    PlayerColourGreyAway = 2,
    PlayerColourGreyOffline = 3,
};

// What the player texts need of the game client and the world, which live
// above the units.
struct PlayerTextSources {
    // The game server's clock; without one nobody counts as silenced.
    const ServerTime* serverTime = nullptr;
    // The icon mark-up and the name of a clan that the client's clan table knows.
    std::function<bool(uint16_t clanId, std::string& iconMarkup, std::string& name)> findClan;
    // The localised name of an area that the world knows.
    std::function<bool(int16_t areaId, std::string& name)> findArea;
};

// 100-ns steps until the player may chat again, on the server's clock; 0
// without a clock.
int64_t GetSilenceRemaining(const PlayerInfo& entry, const ServerTime* serverTime);
// Silences of 5 seconds or less do not count.
bool IsSilenced(const PlayerInfo& entry, const ServerTime* serverTime);

// The player's line in a list of the pixel width, measured with the GUI font
// of the index: the list kind's icon, the away and clan icons, the coloured
// name, shortened with "..." only when it does not fit, and the level.
std::string BuildPlayerListLine(const PlayerInfo& entry, int32_t fontIndex, float width, int32_t colourMode,
                                int32_t listKind, const ServerTime* serverTime);
// The player's hint: name, level, rank and clan, sex, moderator, where the
// player is and how long a silence lasts, in the language's texts.
std::string BuildPlayerHint(const PlayerInfo& entry, const PlayerTextSources& sources);
