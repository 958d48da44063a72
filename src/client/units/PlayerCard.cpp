/*
 * Reads another player's card: the profile, then each unit followed directly by its equipment,
 * then one byte. Success is tested once, after all reads.
 */
#include "client/units/PlayerCard.h"

#include "net/RecordReader.h"

PlayerCard::PlayerCard() : profile(new PlayerProfile(0, "", 1))
{
    // Read calls into the units of a new card, so none may be null.
    for (IntrusivePtr<Unit>& unit : units)
        unit = new Unit(0, 0);
}

bool PlayerCard::Read(BaseFile& file)
{
    // Read into new records, so that a card cut short keeps all of the old ones.
    PlayerCard next;
    RecordReader reader(file, "PlayerCard");
    reader.Nested([&next](BaseFile& nested) { return next.profile->Read(nested); });
    for (int32_t i = 0; i < UnitCount; ++i) {
        reader.Nested([&next, i](BaseFile& nested) { return next.units[i]->Read(nested); });
        reader.Nested([&next, i](BaseFile& nested) { return next.equipped[i].Read(nested); });
    }
    reader.Read(next.last);
    if (!reader.IsOk())
        return false;
    // Replaces the handles, not the records behind them: whoever holds the old profile or a unit
    // keeps the old data.
    profile = next.profile;
    for (int32_t i = 0; i < UnitCount; ++i) {
        units[i] = next.units[i];
        equipped[i] = next.equipped[i];
    }
    last = next.last;
    return true;
}
