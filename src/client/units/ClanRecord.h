#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/items/PlayerAbilitySet.h"
#include "client/items/StatBlock.h"
#include "client/items/StuffRepository.h"
#include "client/units/ClanBrief.h"
#include "client/units/UnitStats.h"
#include "core/IntrusivePtr.h"

class BaseFile;

// A clan as the clan pages and the battle know it: experience and level,
// its features (skill points and perks, whose values it adds to its
// members') and the abilities that raise its top level.
class ClanRecord : public RefCounted {
public:
    // Top levels are this much above the clan's level ability.
    static constexpr int32_t kBaseMaxLevel = 5;
    // The fields with an empty name, no perks and no abilities.
    static constexpr long kMinWireSize = 2 + 8 + 2 + 2 + (2 * UnitStats::SkillCount + 2) + 2;

    ClanRecord(int16_t id, const std::string& name);

    // int16 id, int64 experience, uint16 level, string name, the features,
    // the abilities; the stat block is then made anew from the features.
    // False, logged once, with the clan unchanged, when the message is cut
    // short.
    bool Read(BaseFile& file);

    // The value of the level ability plus 5, never above the top 16-bit level.
    int16_t GetMaxLevel() const;
    // Adds a positive amount, up to the start of the top level, and sets
    // the level it reaches. Experience never goes down: false when it did
    // not grow.
    bool AddExperience(int32_t amount);
    // The member limit: the features' "maxmembers" at the clan's level,
    // rounded; computed when asked, not from the last read's stat block.
    int32_t GetMaxMembers() const;

    // The experience at which a level begins: 0 up to level 1.
    static int64_t ExperienceForLevel(int16_t level);
    // 0 for a negative experience, else the highest level it reaches.
    static int16_t LevelForExperience(int64_t experience);

    int16_t id;
    int64_t experience = 0;
    uint16_t level = 1;
    std::string name;
    UnitStats features{ClanPerks};
    PlayerAbilitySet abilities;
    // The features' values at the clan's level, as of the last read.
    StatBlock stats;
};

// The clans of a message, in message order.
class ClanList : public RefCounted {
public:
    ClanList() = default;
    explicit ClanList(BaseFile& file);

    // uint16 count, then the clans. The list is replaced only when every
    // clan arrived: false, logged once, with the list unchanged, otherwise.
    bool Read(BaseFile& file);
    // The first clan with that id; none for 0, the id of no clan.
    IntrusivePtr<ClanRecord> Find(int16_t id) const { return FindClanEntry(m_clans, id); }

    const std::vector<IntrusivePtr<ClanRecord>>& GetClans() const { return m_clans; }

private:
    std::vector<IntrusivePtr<ClanRecord>> m_clans;
};

// The clan's points earned by levels: one for each level above 1.
uint16_t SumLevelSteps(int32_t level);
// The clan's inline icon, "#{clan" + id + "}".
std::string ClanIconMarkup(const ClanRecord& clan);
std::string ClanIconMarkup(int16_t clanId);
