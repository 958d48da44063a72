#pragma once

#include <cstdint>
#include <set>

#include "client/units/UnitStats.h"
#include "core/IntrusivePtr.h"
#include "gui/ListWidget.h"
#include "gui/Screen.h"

// Lets the player choose one perk for a unit (a record of kind 0) or one
// feature for a clan (kind 1) from an ordered list with category
// separators; perks that cannot be taken now are grey. The chosen perk's id
// goes to the opener's callback, which decides; the screen changes nothing.
class PercAddScreen : public Screen {
public:
    using PerkCallback = void (*)(uint16_t perk);

    // Whether the player is privileged comes from the own profile.
    PercAddScreen(const IntrusivePtr<UnitStats>& stats, int16_t level, int16_t freePerkPoints,
                  const std::set<uint16_t>& implantPerks);
    // A privileged player is offered every perk line whatever its level.
    PercAddScreen(const IntrusivePtr<UnitStats>& stats, int16_t level, int16_t freePerkPoints,
                  const std::set<uint16_t>& implantPerks, bool privileged);

    void SetPerkCallback(PerkCallback callback) { m_callback = callback; }
    // Calls the callback with the selected perk when the record may take
    // it; false otherwise.
    bool AcceptSelection();
    void FillItem(uint16_t perk);

    const IntrusivePtr<ListWidget>& GetPerkList() const { return m_perkList; }
    const IntrusivePtr<GUIComponent>& GetOkButton() const { return m_okButton; }

    static void OnCloseButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnOkButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnScrollButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnListChange(IntrusivePtr<ListWidget> list, int32_t index);

private:
    void Fill(int16_t candidateLevel, const std::set<uint16_t>& implantPerks);
    // The perk id of the selected item, or -1.
    int32_t SelectedPerk() const;
    bool IsTakeable(uint16_t perk) const;

    IntrusivePtr<UnitStats> m_perkStats;
    int16_t m_level;
    IntrusivePtr<GUIComponent> m_percInfoPanel;
    IntrusivePtr<GUIComponent> m_okButton;
    IntrusivePtr<GUIComponent> m_closeButton;
    IntrusivePtr<GUIComponent> m_listRoom;
    IntrusivePtr<ListWidget> m_perkList;
    int16_t m_freePerkPoints;
    PerkCallback m_callback = nullptr;
};
