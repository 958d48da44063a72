/*
 * Holds one character's ids, name, equipment, face and stats, and fills them from a server record.
 * Read gathers the fields in locals and copies them to the members once the reader reports
 * success; the stats are the exception, being read straight into the object the constructor made.
 */
#include "client/units/Unit.h"

#include <algorithm>
#include <iterator>

#include "client/items/StuffRepository.h"
#include "net/RecordReader.h"

Unit::Unit(uint64_t ownerId, uint64_t unitId)
    : m_ownerId(ownerId), m_unitId(unitId), m_stats(new UnitStats(UnitPerks))
{
}

uint64_t Unit::GetEquippedStuffId(int32_t slot) const
{
    return slot >= 0 && slot < EquipSlotCount ? m_equippedStuffIds[slot] : 0;
}

void Unit::SetEquippedStuffId(int32_t slot, uint64_t id)
{
    if (slot >= 0 && slot < EquipSlotCount)
        m_equippedStuffIds[slot] = id;
}

bool Unit::Read(BaseFile& file)
{
    uint64_t ownerId = 0;
    uint64_t unitId = 0;
    std::string name;
    uint64_t equipped[EquipSlotCount] = {};
    UnitFace face;
    uint8_t statsOmitted = 0;
    RecordReader reader(file, "Unit");
    reader.Read(ownerId);
    reader.Read(unitId);
    reader.ReadText(name);
    for (uint64_t& id : equipped)
        reader.Read(id);
    reader.Nested([&face](BaseFile& record) { return face.Read(record); });
    // With 0 here, the stats below go into the existing object, so a pointer taken earlier from
    // GetStats sees the new values.
    reader.Read(statsOmitted);
    // The stats come last and take nothing of a payload they do not fit.
    if (statsOmitted == 0)
        reader.Nested([this](BaseFile& record) { return m_stats->Read(record); });
    if (!reader.IsOk())
        return false;
    m_ownerId = ownerId;
    m_unitId = unitId;
    m_name = name;
    std::copy(std::begin(equipped), std::end(equipped), std::begin(m_equippedStuffIds));
    m_face = face;
    return true;
}
