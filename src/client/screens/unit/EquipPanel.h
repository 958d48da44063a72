#pragma once

#include <cstdint>
#include <string>

#include "client/items/NameTables.h"
#include "client/screens/unit/StuffMoves.h"
#include "core/IntrusivePtr.h"
#include "gui/GUIComponent.h"
#include "gui/ListItemData.h"
#include "scene/SceneNode.h"

class GuiLink;
class Screen;

// What the two equipment screens show the same way: the three slots with
// their frames and placeholders, the carried item's picture that follows
// the mouse, and the list entries of items. The screen owns the panel and
// its EquipDesk; the panel draws what the desk holds.
class EquipPanel {
public:
    // Dimmed entries are the worn ones; a read-only slot shows this alpha.
    static constexpr uint32_t kWornEntryColour = 0x88FFFFFF;
    static constexpr int32_t kDisabledAlpha = 170;

    // Finds "armorslot", "weaponslot1", "weaponslot2", their frames and
    // placeholder icons in the screen's tree (a missing one warns).
    EquipPanel(Screen& screen, EquipMode mode, GuiLink& gui);
    ~EquipPanel();
    EquipPanel(const EquipPanel&) = delete;
    EquipPanel& operator=(const EquipPanel&) = delete;

    const IntrusivePtr<GUIComponent>& GetSlot(int32_t slot) const { return m_slots[slot]; }
    const IntrusivePtr<GUIComponent>& GetFrame(int32_t slot) const { return m_frames[slot]; }
    const IntrusivePtr<GUIComponent>& GetPlaceholder(int32_t slot) const { return m_placeholders[slot]; }

    // Shows the item in the slot, or clears the slot for none. False when
    // the item may not go there; an unmet requirement also opens the
    // requirement box unless quiet (a screen still being built).
    bool ShowSlot(const EquipDesk& desk, int32_t slot, const IntrusivePtr<StuffItem>& item, bool quiet, bool readOnly);
    // Replaces the carried picture with the desk's carried item's (none
    // removes it) and marks the slots that take it.
    void SetCarried(const EquipDesk& desk);
    // The carried picture follows the mouse (screen coordinates less the
    // middle of the screen).
    void MoveCarried(int32_t x, int32_t y);
    bool HasCarriedPicture() const { return bool(m_carriedPicture); }
    const IntrusivePtr<SceneNode>& GetCarriedPicture() const { return m_carriedPicture; }

    // The picture of an item as lists and slots show it: a weapon with its
    // ammunition from the container, anything else as its view.
    static IntrusivePtr<SceneNode> BuildItemPicture(const EquipDesk& desk, const StuffItem& item,
                                                    const GameContainer& container);
    // A list entry: the picture (dimmed with the slot's marker when worn in
    // wornSlot, -1 when not worn), the item's hint and its id.
    static IntrusivePtr<ListItemData> BuildEntry(const EquipDesk& desk, const StuffItem& item,
                                                 const GameContainer& container, int32_t wornSlot);

    // The slot's last placeholder mark, as SetCarried played it.
    SlotMark GetSlotMark(int32_t slot) const { return m_marks[slot]; }

private:
    void RemoveCarriedPicture();

    Screen& m_screen;
    EquipMode m_mode;
    GuiLink& m_gui;
    IntrusivePtr<GUIComponent> m_slots[kEquipSlotCount];
    IntrusivePtr<GUIComponent> m_frames[kEquipSlotCount];
    IntrusivePtr<GUIComponent> m_placeholders[kEquipSlotCount];
    SlotMark m_marks[kEquipSlotCount] = {};
    IntrusivePtr<SceneNode> m_carriedPicture;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
};
