#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "client/items/StuffRepository.h"
#include "client/units/UnitStats.h"
#include "core/IntrusivePtr.h"
#include "gui/TextFixture.h"

// The unit perks of the skills screens' tests: a three-step line 1, 2, 3
// (name "line", step 3 from level 6), 4 needing melee 3, the implant perk 5
// (implant item 70), 6 unlocking the energy skill, 7 needing 20 hit points
// and 12 from level 10; clan perks 101 and 102. Texts name their keys.
inline const char* const kUnitPercFixtures = "tests/client/fixtures/unitperc";
inline const char* const kUnitPercLanguage = "tests/client/fixtures/unitperc/language/keys.xml";
// Skills of the fixtures, by their place in the skill list.
inline const size_t kMeleeSkill = 0;
inline const size_t kPistolSkill = 1;
inline const uint16_t kImplantItem = 70;
inline const uint16_t kImplantPerk = 5;

// Points the stuff repository at the fixtures and shows their language
// while it lives.
class UnitPercData {
public:
    UnitPercData() : m_previous(StuffRepository::Instance()->GetFolder())
    {
        StuffRepository::Instance()->SetFolder(kUnitPercFixtures);
    }
    ~UnitPercData() { StuffRepository::Instance()->SetFolder(m_previous); }
    UnitPercData(const UnitPercData&) = delete;
    UnitPercData& operator=(const UnitPercData&) = delete;

private:
    std::string m_previous;
    FixtureLanguage m_language{kUnitPercLanguage};
};

// Skill values by index, then perks; no placeholder perk.
inline IntrusivePtr<UnitStats> MakeStats(std::initializer_list<std::pair<size_t, int16_t>> skills,
                                         std::initializer_list<uint16_t> perks, int32_t kind = UnitPerks)
{
    IntrusivePtr<UnitStats> stats(new UnitStats(kind));
    stats->RemovePerk(0);
    for (const auto& skill : skills)
        stats->SetSkill(skill.first, skill.second);
    for (uint16_t perk : perks)
        stats->AddPerk(perk);
    return stats;
}
