#include "client/units/EquippedStuffInfo.h"

#include "net/RecordReader.h"

namespace {

void ReadModifications(RecordReader& reader, uint8_t (&modifications)[EquippedStuffInfo::ModificationCount])
{
    for (uint8_t& modification : modifications)
        reader.Read(modification);
}

} // namespace

bool EquippedStuffInfo::Read(BaseFile& file)
{
    return ReadWhole(*this, file, "EquippedStuffInfo", [](RecordReader& reader, EquippedStuffInfo& info) {
        for (WeaponEntry& weapon : info.weapons) {
            reader.Read(weapon.prototypeId);
            for (int16_t& upgrade : weapon.upgradeIds)
                reader.Read(upgrade);
            ReadModifications(reader, weapon.modifications);
        }
        reader.Read(info.armorId);
        ReadModifications(reader, info.armorModifications);
    });
}
