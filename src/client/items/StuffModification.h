#pragma once

#include <cstdint>
#include <string>

#include "core/util/file/BaseFile.h"

// The modification ids, indices into StuffModificationNames.
enum ModificationId : uint8_t {
    ModNone = 0,
    ModDurable = 1,
    ModAgeless = 2,
    ModAccurate = 3,
    ModSureshot = 4,
    ModDangerous = 5,
    ModDeadly = 6,
    ModLightened = 7,
    ModWeightless = 8,
    ModCleaving = 9,
    ModCritical = 10,
    ModStacked = 11,
    ModSinister = 12,
    ModBlessed = 13,
    ModHoly = 14,
    ModSacred = 15,
    ModGodly = 16,
    ModPersonal = 17,
    ModFlashing = 18,
    ModStunning = 19,
    ModAccessible = 20,
    ModForgiving = 21,
    ModCasual = 22,
    ModLegendary = 23,
    ModDazzling = 24,
    ModStoned = 25,
    ModPoisoned = 26,
    ModNoxious = 27,
    ModHardened = 28,
    ModSolid = 29,
    ModStoneskin = 30,
    ModEagle = 31,
    ModSunset = 32,
    ModSunrise = 33,
    ModSnake = 34,
    ModSpider = 35,
    ModScorpion = 36,
    ModUnrestrained = 37,
    ModFree = 38,
    ModUnstoppable = 39,
    ModLucky = 40,
    ModIronwill = 41,
    ModFated = 42
};

// The three modification ids of an item (0 = empty slot). The server may
// send ids the table does not know (above 42): they are kept and written
// back as they came, but count as level 0 and show no word.
class StuffModification {
public:
    static const int32_t kSlotCount = 3;
    static const int32_t kModificationCount = 43;

    StuffModification() = default;

    void Clear();
    void Assign(const StuffModification& other) { *this = other; }
    bool Equals(const StuffModification& other) const;
    // An id of 0 is contained whenever a slot is empty.
    bool Contains(uint8_t id) const;
    // The sum of the three ids' levels.
    int16_t GetLevel() const;

    // Slots outside 0 to 2 read as 0 and are never written.
    uint8_t GetId(int32_t slot) const;
    void SetId(int32_t slot, uint8_t id);

    // The three bytes in slot order; false when the stream ran out.
    bool Read(BaseFile& file);
    void Write(BaseFile& file) const;

    // The rarity of one modification; 0 for an id the table lacks.
    static int16_t GetModificationLevel(uint8_t id);

private:
    uint8_t m_ids[kSlotCount] = {0, 0, 0};
};

// The localised words of the modifications in slot order, each followed by
// one space, so a display name can follow directly; empty without any.
std::string BuildModificationText(const StuffModification& modification);
