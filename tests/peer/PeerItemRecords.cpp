/*
 * Turns item, profile and unit records into wire bytes and reads some of them back, one field
 * after another in a fixed order. Larger records call the Write or Read of the records inside them
 * on the same writer or reader, so the position simply carries on. A list writes its count
 * override if one is set, else its real size. Reading stops at the first field that fails and
 * returns false, with the fields read so far already overwritten.
 */
#include "peer/PeerItemRecords.h"

#include "peer/PeerRecordFields.h"

void PeerStuffItem::Write(PeerWriter& writer) const
{
    writer.Int(id).Int(prototypeId).Int(count).Int(attrition);
    // The kind is not written itself; a reader has to know it from the prototype id to find where
    // the item ends.
    switch (kind)
    {
    case PeerWeapon:
        PeerWriteAll(writer, upgradeIds);
        PeerWriteAll(writer, modifications);
        break;
    case PeerArmor:
        PeerWriteAll(writer, modifications);
        break;
    case PeerNote:
        writer.String(note);
        break;
    default:
        break;
    }
}

// Follows the order of Write. Only the tail of the item's own kind is filled, so a reused item
// keeps old values in the other tails.
bool PeerStuffItem::Read(PeerReader& reader, const PeerKindOf& kindOf)
{
    if (!reader.Int(id) || !reader.Int(prototypeId))
        return false;
    kind = kindOf(prototypeId);
    // Without a known kind the tail's length is unknown, and the next item could not be found. A
    // kind of 0 or more that has no case below is taken as having no tail.
    if (kind < 0 || !reader.Int(count) || !reader.Int(attrition))
        return false;
    switch (kind)
    {
    case PeerWeapon:
        return PeerReadAll(reader, upgradeIds) && PeerReadAll(reader, modifications);
    case PeerArmor:
        return PeerReadAll(reader, modifications);
    case PeerNote:
        return reader.String(note);
    default:
        return true;
    }
}

PeerStuffItem PeerStuffItem::Armor(int64_t id, uint16_t prototypeId, std::array<uint8_t, kModifications> modifications)
{
    PeerStuffItem item = Plain(id, prototypeId, PeerArmor);
    item.modifications = modifications;
    return item;
}

PeerStuffItem PeerStuffItem::Weapon(int64_t id, uint16_t prototypeId, std::array<uint16_t, kUpgradeSlots> upgradeIds,
                                    std::array<uint8_t, kModifications> modifications)
{
    PeerStuffItem item = Plain(id, prototypeId, PeerWeapon);
    item.upgradeIds = upgradeIds;
    item.modifications = modifications;
    return item;
}

PeerStuffItem PeerStuffItem::Note(int64_t id, uint16_t prototypeId, const std::string& text)
{
    PeerStuffItem item = Plain(id, prototypeId, PeerNote);
    item.note = text;
    return item;
}

// Base of the other three builders. The kind is stored as given, and attrition keeps its default
// of 32000.
PeerStuffItem PeerStuffItem::Plain(int64_t id, uint16_t prototypeId, int32_t kind, int16_t count)
{
    PeerStuffItem item;
    item.id = id;
    item.prototypeId = prototypeId;
    item.kind = kind;
    item.count = count;
    return item;
}

void PeerContainer::Write(PeerWriter& writer) const
{
    // The override changes only the number: a count of 5 over two items writes 5 and then just the
    // two.
    writer.Int(id).Int(capacity).Int(count.value_or(static_cast<int16_t>(items.size())));
    for (const PeerStuffItem& item : items)
        item.Write(writer);
}

bool PeerContainer::Read(PeerReader& reader, const PeerKindOf& kindOf)
{
    int16_t read = 0;
    if (!reader.Int(id) || !reader.Int(capacity) || !reader.Int(read))
        return false;
    items.clear();
    // Drops an older override, so that writing the record again gives the number of items really
    // read.
    count.reset();
    // Each item takes at least 14 bytes, so a count of 10 with 139 bytes left fails before the
    // loop. Tails are not counted here; an item cut inside its tail fails in its own Read.
    if (read > 0 && static_cast<size_t>(read) * PeerStuffItem::kFixedSize > reader.Left())
        return false;
    for (int16_t i = 0; i < read; ++i)
    {
        // A fresh item for each pass keeps tail values of one item out of the next.
        PeerStuffItem item;
        if (!item.Read(reader, kindOf))
            return false;
        items.push_back(item);
    }
    return true;
}

void PeerAbilitySet::Write(PeerWriter& writer) const
{
    writer.Int(count.value_or(static_cast<uint16_t>(entries.size())));
    for (const PeerAbility& entry : entries)
        writer.Int(entry.type).Int(entry.value);
}

void PeerProfile::Write(PeerWriter& writer) const
{
    writer.Int(playerId);
    abilities.Write(writer);
    PeerWriteAll(writer, teamUnitIds);
    writer.Int(flags).Int(areaId).Int(clanId).String(name).Int(male).Int(level).Int(experience);
    writer.Int(bannedUntil).Int(silencedUntil).Int(tillTime);
    writer.Int(unitsKilled).Int(unitsLost).Int(damageGiven).Int(damageTaken);
    writer.Int(gamesWon).Int(gamesLost).Int(gamesQuit).Int(statisticD).Int(lastFlag);
    // The flag decides the length too: the extra value takes 8 bytes, the donation mark 1.
    if (lastFlag != 0)
        writer.Int(extraValue);
    else
        writer.Int(donationMark);
}

void PeerUnitStats::Write(PeerWriter& writer) const
{
    PeerWriteAll(writer, skills);
    writer.Int(count.value_or(static_cast<int16_t>(perks.size())));
    for (uint16_t perk : perks)
        writer.Int(perk);
}

bool PeerUnitStats::Read(PeerReader& reader)
{
    int16_t read = 0;
    if (!PeerReadAll(reader, skills) || !reader.Int(read))
        return false;
    perks.clear();
    count.reset();
    // Two bytes per perk: a count of 4 with 6 bytes left needs 8 and fails.
    if (read > 0 && static_cast<size_t>(read) * 2 > reader.Left())
        return false;
    for (int16_t i = 0; i < read; ++i)
    {
        uint16_t perk = 0;
        // The check above has made sure of these bytes, so the result is not tested.
        reader.Int(perk);
        perks.push_back(perk);
    }
    return true;
}

// Goes array by array, not slot by slot: the three values of one slot lie far apart on the wire.
void PeerUnitFace::Write(PeerWriter& writer) const
{
    PeerWriteAll(writer, base);
    PeerWriteAll(writer, overlay);
    PeerWriteAll(writer, expiry);
}

bool PeerUnitFace::Read(PeerReader& reader)
{
    return PeerReadAll(reader, base) && PeerReadAll(reader, overlay) && PeerReadAll(reader, expiry);
}

void PeerUnit::Write(PeerWriter& writer) const
{
    writer.Int(ownerId).Int(unitId).String(name);
    PeerWriteAll(writer, equippedIds);
    face.Write(writer);
    writer.Int(statsOmitted);
    // Stats set in the struct are left out when the flag is not 0, and the record then ends at the
    // flag.
    if (statsOmitted == 0)
        stats.Write(writer);
}

void PeerEquippedStuff::Write(PeerWriter& writer) const
{
    // No count is written, as there are always two entries: 2 * 15 bytes, then 2 + 3 for the
    // armour, make 35.
    for (const WeaponEntry& weapon : weapons)
    {
        writer.Int(weapon.prototypeId);
        PeerWriteAll(writer, weapon.upgradeIds);
        PeerWriteAll(writer, weapon.modifications);
    }
    writer.Int(armorId);
    PeerWriteAll(writer, armorModifications);
}

bool PeerEquippedStuff::Read(PeerReader& reader)
{
    for (WeaponEntry& weapon : weapons)
    {
        if (!reader.Int(weapon.prototypeId) || !PeerReadAll(reader, weapon.upgradeIds) ||
            !PeerReadAll(reader, weapon.modifications))
            return false;
    }
    return reader.Int(armorId) && PeerReadAll(reader, armorModifications);
}
