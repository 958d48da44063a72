/*
 * Decodes a player's record and keeps the local profile current. Read fills a scratch copy and
 * hands it to Assign only when the whole message held. Assign refills the ability set the profile
 * already owns, because others may hold that same set.
 */
#include "client/items/PlayerProfile.h"

#include <cstdint>

#include "client/items/ExperienceCurve.h"
#include "net/RecordReader.h"

PlayerProfile::PlayerProfile(int64_t extraValue_, const std::string& name_, uint8_t male_)
    : extraValue(extraValue_), male(male_), name(name_), abilities(new PlayerAbilitySet)
{
}

bool PlayerProfile::Read(BaseFile& file)
{
    // Starting from a copy keeps what the message does not carry: away, and whichever of
    // extraValue and donationMark it leaves out. The copy shares the live ability set, so
    // abilities are read into a new one; filling next.abilities would change the live set even
    // when the read fails.
    PlayerProfile next(*this);
    IntrusivePtr<PlayerAbilitySet> readAbilities(new PlayerAbilitySet);
    RecordReader reader(file, "PlayerProfile");
    reader.Read(next.playerId);
    reader.Nested([&readAbilities](BaseFile& nested) { return readAbilities->Read(nested); });
    for (int64_t& unitId : next.teamUnitIds)
        reader.Read(unitId);
    reader.Read(next.flags);
    reader.Read(next.areaId);
    reader.Read(next.clanId);
    reader.ReadText(next.name);
    reader.Read(next.male);
    reader.Read(next.level);
    reader.Read(next.experience);
    reader.Read(next.bannedUntil);
    reader.Read(next.silencedUntil);
    reader.Read(next.tillTime);
    reader.Read(next.unitsKilled);
    reader.Read(next.unitsLost);
    reader.Read(next.damageGiven);
    reader.Read(next.damageTaken);
    reader.Read(next.gamesWon);
    reader.Read(next.gamesLost);
    reader.Read(next.gamesQuit);
    reader.Read(next.statisticD);
    uint8_t lastFlag = 0;
    reader.Read(lastFlag);
    if (lastFlag != 0)
        reader.Read(next.extraValue);
    else
        reader.Read(next.donationMark);
    if (!reader.IsOk())
        return false;
    next.abilities = readAbilities;
    Assign(next);
    return true;
}

void PlayerProfile::Assign(const PlayerProfile& other)
{
    // Held before the assignment below, which replaces the abilities pointer with other's. Both
    // profiles need a non-null set, as both are dereferenced.
    IntrusivePtr<PlayerAbilitySet> kept = abilities;
    *this = other;
    *kept = *other.abilities;
    abilities = kept;
}

bool PlayerProfile::FindTeamUnit(int64_t unitId, int32_t& slot) const
{
    for (int32_t i = 0; i < 3; ++i) {
        if (teamUnitIds[i] == unitId) {
            slot = i;
            return true;
        }
    }
    return false;
}

bool PlayerProfile::AddExperience(int32_t amount)
{
    if (amount < 1)
        return false;
    // A total near the top stays there instead of wrapping.
    experience = experience > INT64_MAX - amount ? INT64_MAX : experience + amount;
    // Derived from the total, not stepped up by one, so a single large amount can pass several
    // levels.
    int16_t reached = LevelForXp(experience);
    bool changed = reached != level;
    level = reached;
    return changed;
}
