#include "client/units/UnitStats.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "client/items/StuffRepository.h"
#include "client/units/SkillPreset.h"
#include "core/Log.h"
#include "core/util/file/MemoryFile.h"
#include "net/CommandFields.h"

UnitStats::UnitStats(int32_t kind) : m_kind(kind) {}

bool UnitStats::Read(BaseFile& file)
{
    int16_t skills[SkillCount] = {};
    for (int16_t& skill : skills) {
        if (!ReadField(file, skill))
            return false;
    }
    int16_t count = 0;
    if (!ReadField(file, count))
        return false;
    const long left = file.GetSize() - file.GetPosition();
    if (count > 0 && long(count) * long(sizeof(uint16_t)) > left) {
        LogLine(LogLevel::Warning) << "UnitStats: " << count << " perks cannot fit in " << left << " bytes";
        return false;
    }
    std::set<uint16_t> perks;
    StuffRepository& repository = *StuffRepository::Instance();
    for (int16_t i = 0; i < count; ++i) {
        uint16_t id = 0;
        ReadField(file, id);
        if (repository.FindPerk(m_kind, int16_t(id)))
            perks.insert(id);
    }
    std::copy(std::begin(skills), std::end(skills), std::begin(m_skills));
    m_perks.swap(perks);
    return true;
}

void UnitStats::Write(BaseFile& file) const
{
    for (int16_t skill : m_skills)
        WriteField(file, skill);
    const int16_t count = int16_t(std::min<size_t>(m_perks.size(), std::numeric_limits<int16_t>::max()));
    WriteField(file, count);
    std::set<uint16_t>::const_iterator id = m_perks.begin();
    for (int16_t i = 0; i < count; ++i, ++id)
        WriteField(file, *id);
}

void UnitStats::Assign(const UnitStats& other)
{
    m_kind = other.m_kind;
    MemoryFile copy;
    other.Write(copy);
    copy.Seek(0, BaseFile::SeekBegin);
    Read(copy);
}

int16_t UnitStats::CountPerks() const
{
    StuffRepository& repository = *StuffRepository::Instance();
    int16_t count = 0;
    for (uint16_t id : m_perks) {
        if (id == 0)
            continue;
        IntrusivePtr<Perk> perk = repository.FindPerk(m_kind, int16_t(id));
        if (perk && !perk->IsImplantant())
            ++count;
    }
    return count;
}

int32_t UnitStats::SumPositiveValues() const
{
    int32_t sum = 0;
    for (int16_t skill : m_skills)
        sum += std::max<int32_t>(skill, 0);
    return sum;
}

void UnitStats::Apply(StatBlock& block, int16_t level) const
{
    block = StatBlock();
    StuffRepository& repository = *StuffRepository::Instance();
    for (uint16_t id : m_perks) {
        if (IntrusivePtr<Perk> perk = repository.FindPerk(m_kind, int16_t(id)))
            block.Add(perk->GetBonuses());
    }
    for (size_t skill = 0; skill < SkillCount; ++skill)
        block.skills[skill] = int16_t(block.skills[skill] + m_skills[skill]);
    // A clan has no level.
    if (m_kind == UnitPerks) {
        const SkillPreset::LevelValues levels = SkillPreset::Instance()->SumLevelValues(level, true);
        block.features[FeatureHp] += float(levels.hp);
        block.features[FeatureMaxStuffWeight] += float(levels.force);
    }
}
