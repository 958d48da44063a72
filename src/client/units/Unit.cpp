#include "client/units/Unit.h"

#include <algorithm>
#include <iterator>

#include "client/items/StuffRepository.h"
#include "core/util/file/BaseFile.h"
#include "net/CommandFields.h"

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
    ReadField(file, ownerId);
    ReadField(file, unitId);
    ReadString(file, name);
    for (uint64_t& id : equipped)
        ReadField(file, id);
    if (file.IsReadPastEnd() || !face.Read(file) || !ReadField(file, statsOmitted))
        return false;
    // The stats come last and take nothing of a payload they do not fit.
    if (statsOmitted == 0 && !m_stats->Read(file))
        return false;
    m_ownerId = ownerId;
    m_unitId = unitId;
    m_name = name;
    std::copy(std::begin(equipped), std::end(equipped), std::begin(m_equippedStuffIds));
    m_face = face;
    return true;
}
