#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "client/items/GameContainer.h"
#include "client/items/PlayerProfile.h"
#include "client/items/ShopAssortment.h"
#include "client/units/ClanRecord.h"
#include "client/units/GameList.h"
#include "client/units/Unit.h"
#include "core/IntrusivePtr.h"

// The own player's data in the lobby: what the server's lobby commands write
// and the requests read. The battle keeps it beside its own state, so it
// outlives every battle.
struct LobbyData {
    static constexpr int32_t UnitCount = 3;

    // Whether the id is the own profile's: the player is the own player.
    bool IsOwnPlayer(int64_t playerId) const { return profile && profile->playerId == playerId; }
    // Whether the own profile lists the unit among its team units; an empty
    // team slot holds 0, which is no unit.
    bool IsOwnUnit(int64_t unitId) const
    {
        int32_t slot = 0;
        return unitId != 0 && profile && profile->FindTeamUnit(unitId, slot);
    }
    // The team slot of the own unit with that id, or -1.
    int32_t FindUnitSlot(int64_t unitId) const
    {
        for (int32_t slot = 0; slot < UnitCount; ++slot) {
            if (units[slot] && int64_t(units[slot]->GetUnitId()) == unitId)
                return slot;
        }
        return -1;
    }

    // Null until the first full player record arrived.
    IntrusivePtr<PlayerProfile> profile;
    IntrusivePtr<GameContainer> storage;
    // Team slots 0 to 2; a unit's container holds what it carries.
    IntrusivePtr<Unit> units[UnitCount];
    IntrusivePtr<GameContainer> unitContainers[UnitCount];
    // The level the player was last greeted at; 0 until the first record.
    int32_t lastShownLevel = 0;
    // Null while the player is in no clan.
    IntrusivePtr<ClanRecord> clan;
    // Null until the shop sent one.
    IntrusivePtr<ShopAssortment> shopAssortment;

    // What the lobby shows, kept for the next lobby of the same area when
    // the shop, a trade or a battle took its place: the area (-1 before the
    // first lobby), the games of its list and its chat's lines, the newest
    // HeldChatLineLimit of them.
    static constexpr size_t HeldChatLineLimit = 300;
    int16_t heldAreaId = -1;
    IntrusivePtr<GameList> heldGames{new GameList()};
    std::deque<std::string> heldChatLines;
    void HoldChatLine(const std::string& line)
    {
        heldChatLines.push_back(line);
        while (heldChatLines.size() > HeldChatLineLimit)
            heldChatLines.pop_front();
    }
};
