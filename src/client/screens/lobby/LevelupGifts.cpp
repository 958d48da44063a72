/*
 * Works out what a rise in level brings by comparing the state at the old level with the state at
 * the new one. Number gains are differences of sums, while areas and perks are what the new
 * level's collection holds beyond the old one's. BuildLevelupNews then turns those two collections
 * into one marked-up text. Nothing is stored here; each result is returned by value.
 */
#include "client/screens/lobby/LevelupGifts.h"

#include <algorithm>

#include "client/items/SkillPreset.h"
#include "client/items/StuffRepository.h"
#include "client/units/UnitStats.h"
#include "gui/LanguageManager.h"

std::vector<LevelGift> LevelGifts(const SkillPreset& preset, int16_t oldLevel, int16_t newLevel)
{
    // Sums up to 30 hit points at the old level and 45 at the new one give a gift of 15, however
    // many levels lie between.
    const SkillPreset::LevelValues before = preset.SumLevelValues(oldLevel, true);
    const SkillPreset::LevelValues after = preset.SumLevelValues(newLevel, true);
    const LevelGift all[] = {
        {"Screen.GameFinish.maximumHP", "Screen.GameFinish.maximumHPtitle", after.hp - before.hp},
        {"Screen.GameFinish.maximumWeight", "Screen.GameFinish.maximumWeighttitle", after.force - before.force},
        {"Screen.GameFinish.freePerk", "Screen.GameFinish.freePerktitle", int16_t(after.perc - before.perc)},
        {"Screen.GameFinish.freeSkill", "Screen.GameFinish.freeSkilltitle", int16_t(after.skill - before.skill)},
    };
    std::vector<LevelGift> gifts;
    for (const LevelGift& gift : all) {
        // Dropping the zeros closes the gaps, so a gift's position does not tell its kind; its
        // keys do. A negative difference would be kept.
        if (gift.amount != 0)
            gifts.push_back(gift);
    }
    return gifts;
}

LocationAreas NewAreas(const LocationManager& locations, int16_t oldLevel, int16_t newLevel)
{
    const LocationAreas before = locations.GetNewAreas(oldLevel);
    LocationAreas added;
    for (const IntrusivePtr<LocationArea>& area : locations.GetNewAreas(newLevel)) {
        // Areas are matched by pointer, not by content, so this relies on both calls handing out
        // the same area objects.
        if (std::find(before.begin(), before.end(), area) == before.end())
            added.push_back(area);
    }
    return added;
}

std::set<uint16_t> NewPerks(int16_t oldLevel, int16_t newLevel)
{
    const UnitStats fresh(UnitPerks);
    std::set<uint16_t> added = fresh.GetAvailablePerks(newLevel);
    // If level 1 offers perks 1 and 2 and level 2 adds 3, rising from 1 to 2 reports all three; a
    // rise from 2 reports only what level 2 did not offer.
    if (oldLevel > 1) {
        for (uint16_t id : fresh.GetAvailablePerks(oldLevel))
            added.erase(id);
    }
    return added;
}

std::string BuildLevelupNews(const LocationAreas& areas, const std::set<uint16_t>& perks)
{
    LanguageManager& language = *LanguageManager::Instance();
    std::string text;
    if (!areas.empty()) {
        text += language.GetLocalText("Screen.GameFinish.newArea");
        for (const IntrusivePtr<LocationArea>& area : areas)
            text += "#[*0]#{!0xFFFFFF22}" + language.GetLocalText(area->hintReference) + "#{!}\n";
    }
    if (perks.empty())
        return text;
    text += language.GetLocalText("Screen.GameFinish.newPerk");
    for (uint16_t id : perks) {
        // An id without a perk in the repository adds no icon, though the heading stays.
        if (IntrusivePtr<Perk> perk = StuffRepository::Instance()->FindPerk(UnitPerks, int16_t(id)))
            text += perk->GetIconMarkup(false);
    }
    return text;
}
