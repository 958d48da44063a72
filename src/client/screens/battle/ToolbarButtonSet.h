#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "client/screens/battle/ToolbarActions.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "gui/EventAction.h"
#include "gui/GUIComponent.h"
#include "gui/TextList.h"
#include "scene/SceneNode.h"

class CombatUnit;

// What the panel reads of the battle besides the unit.
struct ToolbarContext {
    // The own player's level and experience.
    int16_t level = 0;
    int64_t experience = -1;
    bool ownTurn = false;
    // A living team-mate stands beside the unit.
    bool mateBeside = false;
};

// The battle screen's action panel: the row of twenty action buttons on the
// toolbar component, the named controls around it (action points, weapon
// slots, the end, inventory and swap buttons, the chat input line, the
// cinema bar), the player list and the minimap picture now shown.
class ToolbarButtonSet : public RefCounted {
public:
    // The layout's names of the controls the set holds, in binding order.
    static const std::vector<std::string>& ControlNames();

    // Builds the buttons, hidden, under the toolbar (none without one); a
    // click and a move of the pointer over a button go to the handlers.
    ToolbarButtonSet(const IntrusivePtr<GUIComponent>& toolbar, GUIHandler clickHandler, GUIHandler moveHandler);
    // Expires the minimap picture and the inventory hint.
    ~ToolbarButtonSet() override;
    ToolbarButtonSet(const ToolbarButtonSet&) = delete;
    ToolbarButtonSet& operator=(const ToolbarButtonSet&) = delete;

    const IntrusivePtr<GUIComponent>& GetToolbar() const { return m_toolbar; }
    // Keeps a control under its layout name; a name outside ControlNames is
    // refused, with a warning.
    bool SetControl(const std::string& name, const IntrusivePtr<GUIComponent>& control);
    // Null for a control the layout lacks.
    IntrusivePtr<GUIComponent> GetControl(const std::string& name) const;

    void SetPlayerList(const IntrusivePtr<TextList>& list) { m_playerList = list; }
    const IntrusivePtr<TextList>& GetPlayerList() const { return m_playerList; }
    // The new picture replaces the old one, which expires with its children.
    void SetMinimapPicture(const IntrusivePtr<SceneNode>& picture);
    const IntrusivePtr<SceneNode>& GetMinimapPicture() const { return m_minimapPicture; }

    // The panel of the unit: for none, a dead one or one that left, the
    // buttons hidden and no points, weapons or swap cost shown (false);
    // else the swap cost, the end button on the own turn, both weapon slots,
    // the newcomer's inventory hint and the action buttons.
    bool SetUnit(const CombatUnit* unit, const ToolbarContext& context);
    // Fills the row with the unit's actions; empty for none.
    void ShowActions(const CombatUnit* unit, const ToolbarContext& context);
    // Shows the action on the next free button, its item's view for the
    // unit's stats and the own level; nothing once all are used.
    void AddButton(const ToolbarAction& action, const StatBlock* stats, int16_t level);

    // A copy of the button's record; the empty record outside the buttons in
    // use.
    ToolbarActionRecord GetAction(int32_t index) const;
    int32_t GetButtonCount() const { return m_buttonCount; }
    // The count the button's label shows; empty outside the buttons in use
    // and for a button without one.
    std::string GetCountLabel(int32_t index) const;
    // Null outside 0 to 19, and for every button without a toolbar.
    IntrusivePtr<GUIComponent> GetButton(int32_t index) const;
    IntrusivePtr<GUIComponent> GetIconHolder(int32_t index) const;

    // The hint at the inventory button; null when none shows. Expire drops
    // it; it does not come again while the program runs.
    const IntrusivePtr<SceneNode>& GetInventoryHint() const { return m_inventoryHint; }
    void ExpireInventoryHint();
    // Whether this run has shown it; tests start afresh.
    static bool& InventoryHintShown();

private:
    void SetSwapHint(int16_t cost);
    void ClearPoints();
    void ClearWeaponSlots();
    void ShowWeaponSlots(const CombatUnit& unit, int16_t level);
    void ShowInventoryHint(const CombatUnit& unit, const ToolbarContext& context);

    IntrusivePtr<GUIComponent> m_toolbar;
    std::vector<std::pair<std::string, IntrusivePtr<GUIComponent>>> m_controls;
    int32_t m_buttonCount = 0;
    std::array<ToolbarActionRecord, kToolbarButtonCount> m_actions;
    std::array<std::string, kToolbarButtonCount> m_countLabels;
    std::array<IntrusivePtr<GUIComponent>, kToolbarButtonCount> m_buttons;
    std::array<IntrusivePtr<GUIComponent>, kToolbarButtonCount> m_iconHolders;
    IntrusivePtr<TextList> m_playerList;
    IntrusivePtr<SceneNode> m_minimapPicture;
    IntrusivePtr<SceneNode> m_inventoryHint;
};
