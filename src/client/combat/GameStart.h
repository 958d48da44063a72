#pragma once

#include <cstdint>

#include "client/combat/CombatUnitList.h"
#include "client/units/ClanRecord.h"
#include "client/units/GameInfo.h"
#include "client/units/GamePlayer.h"
#include "core/IntrusivePtr.h"

class BaseFile;

// What the game start carries: the game with its map setting and seed, the
// battle's clans, players and units, and the check word the server's level
// ended with.
struct GameStart {
    // The least a unit of the start takes on the wire: level, clan id,
    // condition, team, owner and unit ids.
    static constexpr long kMinUnitWireSize = 2 + 2 + CombatUnitState::WireSize + 1 + 8 + 8;

    GameInfo game;
    IntrusivePtr<ClanList> clans{new ClanList()};
    IntrusivePtr<GamePlayerList> players{new GamePlayerList()};
    CombatUnitList::Units units;
    int32_t checkWord = 0;

    // Reads the whole start, in the order the server writes it; bytes after
    // the check word are ignored. False, logged once, for a start that is
    // empty, cut short or counts more units than its bytes can hold.
    bool Read(BaseFile& file);
    // Read, then whether the level can be made: false, logged once, for a
    // map setting nobody knows. The file is read from its start and left
    // there.
    bool Check(BaseFile& file);
};
