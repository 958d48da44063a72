#pragma once

#include <cstdint>

#include "client/items/GameContainer.h"
#include "client/units/EquippedStuffInfo.h"

// What a unit's figure shows of its three equipped items (armour, then two
// weapons), looked up by stuff id in the container; all empty without one.
// A sword upgrade in a weapon slot shows the weapon it carries.
EquippedStuffInfo BuildEquippedStuffInfo(const int64_t (&equippedIds)[3], const GameContainer* container);

// The figure of a unit holding a weapon (or an upgrade that carries one) and
// wearing an armour, as the shop previews them; no modifications.
EquippedStuffInfo BuildEquippedStuffPreview(int16_t weaponPrototypeId, int16_t armorPrototypeId);
