/*
 * Fills the level-up box once, while it is constructed, from the gains, areas and perks that the
 * level-up helpers compute. The short constructor only supplies the program's own preset and
 * locations to the full one. Components are found by name, and one missing from the layout is
 * passed over, so the rest is still filled. After that the screen only waits for its button.
 */
#include "client/screens/lobby/LevelupScreen.h"

#include <string>

#include "client/items/SkillPreset.h"
#include "client/screens/lobby/LevelupGifts.h"
#include "core/FormatText.h"
#include "gui/KeyCodes.h"
#include "gui/LanguageManager.h"

LevelupScreen::LevelupScreen(int16_t oldLevel, int16_t newLevel)
    : LevelupScreen(oldLevel, newLevel, *SkillPreset::Instance(), *LocationManager::Instance())
{
}

LevelupScreen::LevelupScreen(int16_t oldLevel, int16_t newLevel, const SkillPreset& preset,
                             const LocationManager& locations)
{
    // Without a layout there is nothing to fill, so the handler and the texts are skipped as well.
    if (!Load("/gui/levelupscreen.xml"))
        return;
    SetHandler("okbutton", kEventClick, &LevelupScreen::OnOkButton);
    // Its one answer: Escape closes it as every information box.
    if (IntrusivePtr<GUIComponent> ok = GetComponent("okbutton"))
        ok->SetSecondHotkey(KEY_ESCAPE);
    LanguageManager& language = *LanguageManager::Instance();
    if (IntrusivePtr<GUIComponent> message = GetComponent("levelmessage"))
        message->SetCaption(FormatText(language.GetLocalText("Screen.GameFinish.LevelUp"), int32_t(newLevel)));

    const std::vector<LevelGift> gifts = LevelGifts(preset, oldLevel, newLevel);
    for (int32_t slot = 0; slot < kGiftCount; ++slot) {
        IntrusivePtr<GUIComponent> box = GetComponent("gift" + std::to_string(slot + 1));
        if (box == nullptr)
            continue;
        // Every box is visited so that unused ones get hidden: with two gifts, "gift1" and "gift2"
        // show while "gift3" and "gift4" disappear.
        const bool shown = size_t(slot) < gifts.size();
        box->SetVisible(shown);
        // This must come before the gift is read, since an unused slot lies past the end of the
        // vector.
        if (!shown)
            continue;
        const LevelGift& gift = gifts[size_t(slot)];
        box->SetCaption(FormatText(language.GetLocalText(gift.textKey), gift.amount));
        // Searched inside the box, because the same child name serves every slot.
        if (IntrusivePtr<GUIComponent> title = box->FindComponent("gifttitle"))
            title->SetCaption(language.GetLocalText(gift.titleKey));
    }
    if (IntrusivePtr<GUIComponent> centre = GetComponent("giftcenter"))
        centre->SetCaption(BuildLevelupNews(NewAreas(locations, oldLevel, newLevel), NewPerks(oldLevel, newLevel)));
}

void LevelupScreen::OnOkButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (LevelupScreen* screen = ScreenOf<LevelupScreen>(component))
        screen->Close(nullptr);
}
