#pragma once

#include <cstdint>

#include "gui/Screen.h"

class LocationManager;
class SkillPreset;

// Congratulates the player on a new level and lists what it brings: the
// gains of hit points, weight, perk and skill points in the gift boxes
// ("gift1" to "gift4", the shown ones first), then newly opened areas and
// newly offered perks. Opened above the lobby; ok closes it.
class LevelupScreen : public Screen {
public:
    static constexpr int32_t kGiftCount = 4;

    // On the program's preset and locations.
    LevelupScreen(int16_t oldLevel, int16_t newLevel);
    LevelupScreen(int16_t oldLevel, int16_t newLevel, const SkillPreset& preset, const LocationManager& locations);

    static void OnOkButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
};
