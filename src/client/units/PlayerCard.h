#pragma once

#include <cstdint>

#include "client/items/PlayerProfile.h"
#include "client/units/EquippedStuffInfo.h"
#include "client/units/Unit.h"
#include "core/IntrusivePtr.h"

// Another player's information card: the profile, the three units of the
// team and what each of them carries.
class PlayerCard : public RefCounted {
public:
    static constexpr int32_t UnitCount = 3;

    // A profile of its defaults, units of owner 0 and unit 0, nothing carried.
    PlayerCard();

    // The profile, then three times a unit and its equipped stuff record,
    // then one byte. False, with the card unchanged, when the message is cut
    // short.
    bool Read(BaseFile& file);

    IntrusivePtr<PlayerProfile> profile;
    IntrusivePtr<Unit> units[UnitCount];
    EquippedStuffInfo equipped[UnitCount];
    uint8_t last = 0; // kept as it came
};
