#pragma once

#include <cstdint>
#include <string>

#include "client/units/UnitFace.h"
#include "client/units/UnitStats.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"

class BaseFile;

// One character of a player's team as the game server describes it.
class Unit : public RefCounted {
public:
    // Equipment slots: 0 armour, 1 and 2 weapons.
    static constexpr int32_t EquipSlotCount = 3;

    // A fresh unit owns fresh unit stats (kind 0).
    explicit Unit(uint64_t ownerId = 0, uint64_t unitId = 0);

    // The owner id, unit id, name, three equipped stuff ids, the face, a
    // flag and, when the flag is 0, the stats; with any other flag the unit
    // keeps the stats it had. False, leaving the unit as it was, when the
    // payload ends early.
    bool Read(BaseFile& file);

    uint64_t GetOwnerId() const { return m_ownerId; }
    uint64_t GetUnitId() const { return m_unitId; }
    const std::string& GetName() const { return m_name; }
    // 0 for an empty slot or a slot outside 0..2.
    uint64_t GetEquippedStuffId(int32_t slot) const;
    // A slot outside 0..2 is left alone.
    void SetEquippedStuffId(int32_t slot, uint64_t id);
    const UnitFace& GetFace() const { return m_face; }
    // Always present; replaced in place by each read.
    const IntrusivePtr<UnitStats>& GetStats() const { return m_stats; }

private:
    uint64_t m_ownerId;
    uint64_t m_unitId;
    std::string m_name;
    uint64_t m_equippedStuffIds[EquipSlotCount] = {};
    UnitFace m_face;
    IntrusivePtr<UnitStats> m_stats;
};
