#include "client/units/ClanRecord.h"

#include <cstdint>

#include <algorithm>
#include <cmath>

#include "client/items/ExperienceCurve.h"
#include "net/RecordEntries.h"

namespace {

// The experience from level - 1 to level: ((level - 2) x 0.8 + 1) x 20000,
// the factor single-precision as the server has it, the product taken in
// double precision and truncated.
int64_t ClanStep(int32_t level)
{
    return int64_t((double(level - 2) * double(0.8f) + 1.0) * 20000.0);
}

} // namespace

ClanRecord::ClanRecord(int16_t id_, const std::string& name_) : id(id_), name(name_) {}

bool ClanRecord::Read(BaseFile& file)
{
    ClanRecord next(*this);
    RecordReader reader(file, "ClanRecord");
    reader.Read(next.id);
    reader.Read(next.experience);
    reader.Read(next.level);
    reader.ReadText(next.name);
    reader.Nested([&](BaseFile& record) { return next.features.Read(record); });
    reader.Nested([&](BaseFile& record) { return next.abilities.Read(record); });
    if (!reader.IsOk())
        return false;
    next.features.Apply(next.stats, int16_t(next.level));
    *this = next;
    return true;
}

int16_t ClanRecord::GetMaxLevel() const
{
    return int16_t(std::min<int32_t>(abilities.GetValue(PlayerAbilitySet::MaxLevel) + kBaseMaxLevel, MaxLevel));
}

bool ClanRecord::AddExperience(int32_t amount)
{
    const int64_t top = ExperienceForLevel(GetMaxLevel());
    // Checked before adding: experience at or above the top must not be
    // cut down to it, and a sum must not overflow.
    if (amount <= 0 || experience >= top)
        return false;
    experience += std::min<int64_t>(amount, top - experience);
    level = uint16_t(LevelForExperience(experience));
    return true;
}

int32_t ClanRecord::GetMaxMembers() const
{
    // From the features as they are now, so a perk just taken counts.
    StatBlock now;
    features.Apply(now, int16_t(level));
    // Perk values come from data: no number or one beyond 32 bits is held.
    const float value = now.features[FeatureMaxMembers];
    if (!(value > 0.0f))
        return 0;
    return value >= 2147483647.0f ? INT32_MAX : int32_t(std::floor(value + 0.5f));
}

int64_t ClanRecord::ExperienceForLevel(int16_t level)
{
    return LevelStart(level, ClanStep);
}

int16_t ClanRecord::LevelForExperience(int64_t experience)
{
    return LevelReached(experience, ClanStep);
}

ClanList::ClanList(BaseFile& file)
{
    Read(file);
}

bool ClanList::Read(BaseFile& file)
{
    RecordReader reader(file, "ClanList");
    uint16_t count = 0;
    std::vector<IntrusivePtr<ClanRecord>> clans;
    if (!reader.Read(count) ||
        !ReadEntries(reader, count, ClanRecord::kMinWireSize, [] { return new ClanRecord(0, std::string()); }, clans))
        return false;
    m_clans.swap(clans);
    return true;
}

uint16_t SumLevelSteps(int32_t level)
{
    return level >= 2 ? uint16_t(level - 1) : 0;
}

std::string ClanIconMarkup(const ClanRecord& clan)
{
    return ClanIconMarkup(clan.id);
}

std::string ClanIconMarkup(int16_t clanId)
{
    return "#{clan" + std::to_string(clanId) + "}";
}
