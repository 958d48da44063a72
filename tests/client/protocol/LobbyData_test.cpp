#include "client/protocol/LobbyData.h"

#include <gtest/gtest.h>

#include <string>

// The own player and the own units are known by the own profile alone: its
// id and its three team slots, where 0 stands for an empty slot.
TEST(LobbyData, TheOwnPlayerAndUnitsComeFromTheProfile)
{
    struct Case {
        const char* name;
        bool withProfile;
        int64_t asked;
        bool ownPlayer;
        bool ownUnit;
        int32_t slot;
    };
    const Case cases[] = {
        {"OwnId", true, 7, true, false, -1},
        {"AnotherId", true, 8, false, false, -1},
        {"FirstUnit", true, 101, false, true, 0},
        {"LastUnit", true, 103, false, true, 2},
        {"EmptySlot", true, 0, false, false, -1},
        {"NoProfile", false, 7, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyData lobby;
        if (c.withProfile) {
            lobby.profile = new PlayerProfile(0, "Own", 1);
            lobby.profile->playerId = 7;
            lobby.profile->teamUnitIds[0] = 101;
            lobby.profile->teamUnitIds[2] = 103;
            lobby.units[0] = new Unit(7, 101);
            lobby.units[2] = new Unit(7, 103);
        }
        EXPECT_EQ(lobby.IsOwnPlayer(c.asked), c.ownPlayer);
        EXPECT_EQ(lobby.IsOwnUnit(c.asked), c.ownUnit);
        EXPECT_EQ(lobby.FindUnitSlot(c.asked), c.slot);
    }
}
