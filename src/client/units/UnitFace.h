#pragma once

#include <cstdint>

#include "client/units/UnitFaceElement.h"

class BaseFile;

// A unit's appearance as the game server keeps it: per face slot a
// permanent element, a timed element laid over it and the time the timed
// one expires (100-ns ticks). 0 means no element. Copied by value.
struct UnitFace {
    // The wire size: 13 base ids, 13 overlay ids, 13 expiry times.
    static constexpr long WireSize = FaceSlotCount * (4 + 4 + 8);
    // One day in 100-ns ticks.
    static constexpr int64_t TicksPerDay = 864000000000LL;

    UnitFace() = default;

    // Reads the fields one by one, little-endian; false, with the face
    // unchanged, when the payload ends early.
    bool Read(BaseFile& file);
    void Write(BaseFile& file) const;

    // False for id 0.
    bool UsesElement(int32_t id) const;
    // The element the slot shows: its overlay, unless that is unknown or a
    // remover, else its base. 0 for a slot outside 0..12.
    int32_t GetSlotElement(int32_t slot) const;
    // Puts a known element into the slot of its category: a timed one as
    // the overlay, expiring lifetime days after time, a permanent one as
    // the base. False for an unknown element or one without a slot.
    bool PutElement(int32_t id, int64_t time);

    int32_t base[FaceSlotCount] = {};
    int32_t overlay[FaceSlotCount] = {};
    int64_t expiry[FaceSlotCount] = {};
};
