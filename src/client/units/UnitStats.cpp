/*
 * Keeps a record of skill points and perk ids and works out which perks it can hold. Apply() turns
 * the record into effective values, CanTakePerk() tests one perk against them, and the methods
 * that offer, keep, remove and compare perks build on that test. Perk data comes from
 * StuffRepository by the record's kind and id, so the kind must be set before a lookup. Because
 * perks feed the requirements of other perks, removal takes out one at a time and tests the rest
 * again.
 */
#include "client/units/UnitStats.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "client/items/StuffRepository.h"
#include "client/items/SkillPreset.h"
#include "core/Log.h"
#include "core/util/file/MemoryFile.h"
#include "net/CommandFields.h"

UnitStats::UnitStats(int32_t kind) : m_kind(kind) {}

bool UnitStats::Read(BaseFile& file)
{
    // Skills and perks are read into locals and committed together at the end, which is what
    // leaves the record untouched when a read fails halfway.
    int16_t skills[SkillCount] = {};
    for (int16_t& skill : skills) {
        if (!ReadField(file, skill))
            return false;
    }
    int16_t count = 0;
    if (!ReadField(file, count))
        return false;
    const long left = file.GetSize() - file.GetPosition();
    // Five perks need 10 bytes, so a count of 5 with 8 bytes left is refused before the loop. A
    // negative count passes and gives an empty perk set, since the loop does not run.
    if (count > 0 && long(count) * long(sizeof(uint16_t)) > left) {
        LogLine(LogLevel::Warning) << "UnitStats: " << count << " perks cannot fit in " << left << " bytes";
        return false;
    }
    std::set<uint16_t> perks;
    StuffRepository& repository = *StuffRepository::Instance();
    for (int16_t i = 0; i < count; ++i) {
        uint16_t id = 0;
        // The result needs no check: the size test above has made sure the bytes for count ids are
        // there.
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
    // The count field is an int16_t, so a larger set is cut to its lowest 32767 ids and the count
    // still matches what follows.
    const int16_t count = int16_t(std::min<size_t>(m_perks.size(), std::numeric_limits<int16_t>::max()));
    WriteField(file, count);
    std::set<uint16_t>::const_iterator id = m_perks.begin();
    for (int16_t i = 0; i < count; ++i, ++id)
        WriteField(file, *id);
}

void UnitStats::Assign(const UnitStats& other)
{
    // The kind must be taken over before Read(), which uses it to decide which of the copied perk
    // ids are known.
    m_kind = other.m_kind;
    MemoryFile copy;
    other.Write(copy);
    // Writing leaves the position at the end, so it is moved back to the start for Read().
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
    // The block is an output, not a running total: whatever the caller had in it is dropped before
    // the bonuses are added.
    block = StatBlock();
    StuffRepository& repository = *StuffRepository::Instance();
    for (uint16_t id : m_perks) {
        // 0 holds the set's place and is no perk: nothing to look up.
        if (id == 0)
            continue;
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

bool UnitStats::CanTakePerk(int16_t id, int16_t level, bool levelOnly) const
{
    IntrusivePtr<Perk> perk = StuffRepository::Instance()->FindPerk(m_kind, id);
    // The level is tested first, and levelOnly returns before the costlier part, which sums up the
    // whole record.
    if (!perk || level < perk->GetRequiredLevel())
        return false;
    if (levelOnly)
        return true;
    for (int16_t required : perk->GetRequiredPerks()) {
        if (!HasPerk(uint16_t(required)))
            return false;
    }
    StatBlock block;
    // The values include the bonuses of the perks held. When the tested perk is itself in the set,
    // as in CanKeepAllPerks(), its own bonuses count towards its requirements.
    Apply(block, level);
    const StatBlock& needed = perk->GetRequirements();
    for (size_t feature = 0; feature < StatBlock::FeatureCount; ++feature) {
        if (block.features[feature] < needed.features[feature])
            return false;
    }
    for (size_t skill = 0; skill < StatBlock::SkillCount; ++skill) {
        if (block.skills[skill] < needed.skills[skill])
            return false;
    }
    return true;
}

std::set<uint16_t> UnitStats::GetAvailablePerks(int16_t level) const
{
    std::set<uint16_t> available;
    const StuffRepository::PerkList* perks = StuffRepository::Instance()->LoadPerkList(m_kind);
    if (perks == nullptr)
        return available;
    std::vector<const Perk*> candidates;
    std::set<std::string> lines;
    for (const IntrusivePtr<Perk>& perk : *perks) {
        // Steps already held are left out here, so the pending list of a line below holds just the
        // steps still lacking.
        if (HasPerk(uint16_t(perk->GetId())) || perk->IsImplantant() || level < perk->GetRequiredLevel())
            continue;
        candidates.push_back(perk.Get());
        lines.insert(perk->GetNameKey());
    }
    for (const std::string& line : lines) {
        std::vector<const Perk*> takeable;
        std::vector<const Perk*> pending;
        for (const Perk* perk : candidates) {
            if (perk->GetNameKey() == line)
                (CanTakePerk(perk->GetId(), level, false) ? takeable : pending).push_back(perk);
        }
        for (const Perk* perk : takeable)
            available.insert(uint16_t(perk->GetId()));
        // One takeable step is enough to hide the blocked steps of the same line.
        if (!takeable.empty())
            continue;
        // The lowest step of the line: it needs no other pending step.
        for (const Perk* perk : pending) {
            // With step 20 requiring step 10 and neither takeable, 20 names another pending step
            // and 10 does not, so 10 is offered. Steps that require one another in a circle leave
            // the line without an offer.
            const bool needsAnother = std::any_of(pending.begin(), pending.end(), [perk](const Perk* other) {
                return other != perk && perk->GetRequiredPerks().count(other->GetId()) != 0;
            });
            if (pending.size() == 1 || !needsAnother) {
                available.insert(uint16_t(perk->GetId()));
                break;
            }
        }
    }
    return available;
}

namespace {

// Stands for any level: it passes every required level and lifts every cap.
constexpr int16_t AnyLevel = 1000;

} // namespace

bool UnitStats::CanKeepAllPerks(int16_t level) const
{
    return std::all_of(m_perks.begin(), m_perks.end(),
                       [this, level](uint16_t id) { return CanTakePerk(int16_t(id), level, false); });
}

bool UnitStats::AreSkillsWithinCaps(int16_t level) const
{
    const SkillPreset& preset = *SkillPreset::Instance();
    for (size_t skill = 0; skill < SkillCount; ++skill) {
        // Skills are signed, so the lower bound is tested as well as the cap. Raw skill points are
        // compared here, without perk bonuses.
        if (m_skills[skill] < 0 || m_skills[skill] > preset.GetSkillPercent(int32_t(skill), level))
            return false;
    }
    return true;
}

int32_t UnitStats::FindFirstFailing(uint16_t named) const
{
    // The int32_t result can hold any uint16_t id and still keep -1 apart as the sign for none.
    // The named perk is returned even when it could be taken again.
    for (uint16_t id : m_perks) {
        if ((named != 0 && id == named) || !CanTakePerk(int16_t(id), AnyLevel, false))
            return id;
    }
    return -1;
}

int16_t UnitStats::RemovePerkCascade(uint16_t id)
{
    if (m_perks.erase(id) == 0)
        return 0;
    int16_t count = 1;
    // Each pass removes one perk, so the loop ends with the set.
    for (int32_t failing = FindFirstFailing(0); failing >= 0; failing = FindFirstFailing(0)) {
        // The search restarts after each removal because the lost bonuses can make other perks
        // fail. With perk 2 requiring 1 and perk 3 requiring 2, removing 1 makes 2 fail, and
        // removing 2 then makes 3 fail.
        m_perks.erase(uint16_t(failing));
        ++count;
    }
    return count;
}

bool UnitStats::FindPerksLostBy(uint16_t removed, int32_t loweredSkill, UnitStats& lost) const
{
    // The result is reset before this record is copied, so lost must be a different object. Its
    // placeholder id is cleared too, so that an empty set means no perk is lost.
    lost = UnitStats(m_kind);
    lost.m_perks.clear();
    UnitStats copy(m_kind);
    copy.Assign(*this);
    // The trial runs on the copy, with the point already taken back. A skill at 0 or below is not
    // lowered further.
    if (loweredSkill >= 0 && size_t(loweredSkill) < SkillCount && copy.m_skills[loweredSkill] > 0)
        --copy.m_skills[loweredSkill];
    StuffRepository& repository = *StuffRepository::Instance();
    for (int32_t failing = copy.FindFirstFailing(removed); failing >= 0; failing = copy.FindFirstFailing(removed)) {
        const uint16_t id = uint16_t(failing);
        // The perk being taken back is the cause, not a side effect, so it is kept out of the
        // result.
        if (id != removed)
            lost.m_perks.insert(id);
        if (IntrusivePtr<Perk> perk = repository.FindPerk(m_kind, int16_t(id))) {
            for (int16_t skill : perk->GetUnlockedSkills()) {
                // -1 marks a skill whose unlocking perk has fallen. The mark also enters the
                // effective values, so perks that relied on the skill's points can fail in a later
                // pass.
                if (skill >= 0 && size_t(skill) < SkillCount && copy.m_skills[skill] > 0)
                    copy.m_skills[skill] = -1;
            }
        }
        copy.m_perks.erase(id);
    }
    bool any = !lost.m_perks.empty();
    for (size_t skill = 0; skill < SkillCount; ++skill) {
        // Only marked skills are reported: one lowered from 1 to 0 stays at 0 in the copy and is
        // not listed.
        if (m_skills[skill] > 0 && copy.m_skills[skill] < 0) {
            lost.m_skills[skill] = m_skills[skill];
            any = true;
        }
    }
    return any;
}

bool UnitStats::CompareWith(const UnitStats& other, Difference& difference) const
{
    difference = Difference();
    // The result was cleared before this test, so a caller that gets false sees zero counts.
    if (!CanKeepAllPerks(AnyLevel) || !AreSkillsWithinCaps(AnyLevel) || !other.CanKeepAllPerks(AnyLevel) ||
        !other.AreSkillsWithinCaps(AnyLevel))
        return false;
    StuffRepository& repository = *StuffRepository::Instance();
    const auto countMissing = [this, &repository](const UnitStats& from, const UnitStats& in, int16_t& perks,
                                                  int16_t& implants) {
        for (uint16_t id : from.m_perks) {
            if (in.HasPerk(id))
                continue;
            IntrusivePtr<Perk> perk = repository.FindPerk(m_kind, int16_t(id));
            // The conditional picks one of the two counters by reference. A perk the repository
            // does not find counts as an ordinary one.
            ++(perk && perk->IsImplantant() ? implants : perks);
        }
    };
    countMissing(*this, other, difference.perksRemoved, difference.implantPerksRemoved);
    countMissing(other, *this, difference.perksAdded, difference.implantPerksAdded);
    for (size_t skill = 0; skill < SkillCount; ++skill) {
        // The change runs from this record to the other: 5 here and 8 there adds 3 points, 8 here
        // and 5 there removes 3. Widening to int32_t keeps the subtraction from overflowing.
        const int32_t change = int32_t(other.m_skills[skill]) - int32_t(m_skills[skill]);
        int16_t& sum = change > 0 ? difference.skillPointsAdded : difference.skillPointsRemoved;
        sum = int16_t(sum + std::abs(change));
    }
    return true;
}

int UnitStats::GetPerkTier(uint16_t id) const
{
    StuffRepository& repository = *StuffRepository::Instance();
    IntrusivePtr<Perk> current = repository.FindPerk(m_kind, int16_t(id));
    if (!current)
        return 0;
    // Perk data may name a cycle of same-named prerequisites; a chain never
    // visits a perk twice.
    std::set<int16_t> visited = {current->GetId()};
    // If perk 30 requires 20 and 20 requires 10, all of one name, the walk from 30 takes two steps
    // and gives tier 3.
    int tier = 1;
    for (;;) {
        IntrusivePtr<Perk> next;
        for (int16_t required : current->GetRequiredPerks()) {
            IntrusivePtr<Perk> candidate = repository.FindPerk(m_kind, required);
            if (candidate && candidate->GetNameKey() == current->GetNameKey()) {
                next = candidate;
                break;
            }
        }
        if (!next)
            return tier;
        // On a repeat the tier reached so far is returned: two perks requiring each other both get
        // tier 2.
        if (!visited.insert(next->GetId()).second) {
            LogLine(LogLevel::Warning) << "UnitStats: perk " << id << " requires itself through perk "
                                       << next->GetId();
            return tier;
        }
        current = next;
        ++tier;
    }
}

void UnitStats::GetSortedPerks(std::vector<PerkEntry>& entries) const
{
    entries.clear();
    StuffRepository& repository = *StuffRepository::Instance();
    std::vector<IntrusivePtr<Perk>> perks;
    for (uint16_t id : m_perks) {
        if (id == 0)
            continue;
        if (IntrusivePtr<Perk> perk = repository.FindPerk(m_kind, int16_t(id)))
            perks.push_back(perk);
    }
    // The order by category, then id, fixes where a family appears: its entry stands at the place
    // of its first perk.
    std::sort(perks.begin(), perks.end(), [](const IntrusivePtr<Perk>& a, const IntrusivePtr<Perk>& b) {
        return a->GetCategory() != b->GetCategory() ? a->GetCategory() < b->GetCategory() : a->GetId() < b->GetId();
    });
    for (const IntrusivePtr<Perk>& perk : perks) {
        const int32_t tier = GetPerkTier(uint16_t(perk->GetId()));
        std::vector<PerkEntry>::iterator entry =
            std::find_if(entries.begin(), entries.end(),
                         [&perk](const PerkEntry& known) { return known.name == perk->GetNameKey(); });
        if (entry == entries.end()) {
            entries.push_back({tier, perk->GetId(), perk->GetNameKey()});
        } else if (tier > entry->tier) {
            // A higher tier updates the entry in place. Perks 10 at tier 1 and 20 at tier 2 give
            // one entry with id 20 where 10 stood; at equal tiers the earlier perk stays.
            entry->tier = tier;
            entry->id = perk->GetId();
        }
    }
}
