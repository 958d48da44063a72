#pragma once

#include <cstdint>

class BaseFile;

// What a unit carries, as its figure needs it: the two weapons with their
// upgrades and the armour, each with its three modification bytes. The game
// server sends it on its own, 35 bytes.
struct EquippedStuffInfo {
    static constexpr long WireSize = 35;
    static constexpr int32_t UpgradeCount = 5;
    static constexpr int32_t ModificationCount = 3;

    // 15 bytes: the prototype id, five upgrade prototype ids, the
    // modification bytes. Prototype id 0 is an empty slot.
    struct WeaponEntry {
        int16_t prototypeId = 0;
        int16_t upgradeIds[UpgradeCount] = {};
        uint8_t modifications[ModificationCount] = {};
    };

    // The weapon entries of slots 1 and 2, then the armour's prototype id and
    // modification bytes, field by field; false, logged once, with the
    // record unchanged, when the payload ends early.
    bool Read(BaseFile& file);

    WeaponEntry weapons[2];
    int16_t armorId = 0;
    uint8_t armorModifications[ModificationCount] = {};
};
