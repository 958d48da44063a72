#pragma once

#include <cstdint>

#include "client/items/GameContainer.h"
#include "client/items/PlayerProfile.h"
#include "client/items/ShopAssortment.h"
#include "client/units/ClanRecord.h"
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
};
