/*
 * Reads the record of a unit's visible equipment in wire order through ReadWhole.
 */
#include "client/units/EquippedStuffInfo.h"

#include "net/RecordReader.h"

bool EquippedStuffInfo::Read(BaseFile& file)
{
    return ReadWhole(*this, file, "EquippedStuffInfo", [](RecordReader& reader, EquippedStuffInfo& next) {
        // Taking the array by reference fixes its length, so weapons and armour read the same
        // number of bytes.
        auto readModifications = [&reader](uint8_t(&modifications)[ModificationCount]) {
            for (uint8_t& modification : modifications)
                reader.Read(modification);
        };
        // Two weapons of 2 + 5 x 2 + 3 = 15 bytes and an armour of 2 + 3 make the 35 bytes.
        for (WeaponEntry& weapon : next.weapons) {
            reader.Read(weapon.prototypeId);
            for (int16_t& upgrade : weapon.upgradeIds)
                reader.Read(upgrade);
            readModifications(weapon.modifications);
        }
        reader.Read(next.armorId);
        readModifications(next.armorModifications);
    });
}
