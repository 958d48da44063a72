#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "client/items/StuffRepository.h"
#include "client/units/UnitStats.h"
#include "gui/TextFixture.h"

// The unit perks of the perk tests: the "aim" family 10 -> 11 -> 12 (10
// needs 20 pistol points, 11 level 2, 12 level 3), the cycle 20 <-> 21 of
// one name, the implant 30, the mixed bonuses of 40, 50 requiring an
// unknown perk, 60 unlocking traps and 61 building on it; the stuff of the
// unit hints: a pistol 200, a shotgun 201 and a vest 100. The language
// texts name their keys and echo their arguments.
inline const char* const kPerkFixtures = "tests/client/fixtures/perks";

// Points the stuff repository at the perk fixtures while it lives.
class PerkPrototypes {
public:
    PerkPrototypes() : m_previous(StuffRepository::Instance()->GetFolder())
    {
        StuffRepository::Instance()->SetFolder(kPerkFixtures);
    }
    ~PerkPrototypes() { StuffRepository::Instance()->SetFolder(m_previous); }
    PerkPrototypes(const PerkPrototypes&) = delete;
    PerkPrototypes& operator=(const PerkPrototypes&) = delete;

private:
    std::string m_previous;
};

class PerkTextTest : public TextTest {
protected:
    PerkPrototypes prototypes;
    FixtureLanguage language{std::string(kPerkFixtures) + "/language/echo.xml"};
};

// Unit stats as the server sends them: the perks (no placeholder) and
// skill values by index.
inline UnitStats MakeStats(std::initializer_list<uint16_t> perks,
                           std::initializer_list<std::pair<size_t, int16_t>> skills = {})
{
    UnitStats stats(UnitPerks);
    stats.RemovePerk(0);
    for (uint16_t id : perks)
        stats.AddPerk(id);
    for (const std::pair<size_t, int16_t>& skill : skills)
        stats.SetSkill(skill.first, skill.second);
    return stats;
}
