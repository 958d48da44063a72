#include "client/units/EquippedStuffInfo.h"

#include "core/util/file/BaseFile.h"
#include "net/CommandFields.h"

namespace {

void ReadModifications(BaseFile& file, uint8_t (&modifications)[EquippedStuffInfo::ModificationCount])
{
    for (uint8_t& modification : modifications)
        ReadField(file, modification);
}

} // namespace

bool EquippedStuffInfo::Read(BaseFile& file)
{
    EquippedStuffInfo read;
    for (WeaponEntry& weapon : read.weapons) {
        ReadField(file, weapon.prototypeId);
        for (int16_t& upgrade : weapon.upgradeIds)
            ReadField(file, upgrade);
        ReadModifications(file, weapon.modifications);
    }
    ReadField(file, read.armorId);
    ReadModifications(file, read.armorModifications);
    if (file.IsReadPastEnd())
        return false;
    *this = read;
    return true;
}
