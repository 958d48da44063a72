#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/screens/unit/EquipPanel.h"
#include "client/screens/unit/StuffMoves.h"
#include "client/units/UnitFaceManager.h"
#include "gui/ListWidget.h"
#include "gui/Screen.h"

class GameClient;
struct LobbyData;

// What the unit inventory (in battle) and the unit storage (outside it)
// share: one unit of the team at a time with its slots and lists, the unit
// icons with their figures, the carry, the buttons and the closing. The
// screens differ in their mode (target codes, where an item may go), in how
// a unit is selected and in what ApplyChanges sends.
class EquipScreen : public Screen {
public:
    static constexpr uint32_t kDeadFigureColour = 0x55FFFFFF;

    ~EquipScreen() override;

    // Shows the unit at that team position; false, changing nothing, for a
    // position outside 0..2 or a unit without container.
    virtual bool SelectUnit(int32_t position) = 0;
    // Writes the working state into the player's records and, with sendNow,
    // sends what is unsent; the sender's result, or false.
    virtual bool ApplyChanges(bool sendNow) = 0;

    void Refresh() override;
    void HandleInput() override;

    int32_t GetCurrentIndex() const { return m_current; }
    EquipDesk& GetDesk() { return m_desk; }
    const EquipDesk& GetDesk() const { return m_desk; }
    EquipPanel& GetPanel() { return *m_panel; }
    const IntrusivePtr<ListWidget>& GetList(int32_t side) const { return m_lists[side]; }
    bool IsEditable() const { return m_editable; }
    bool IsOverloaded() const { return m_lastOverloaded; }
    int32_t GetMaxWeight() const { return m_maxWeight; }

    // Mouse steps on a target: the same as the handlers do.
    void PressTarget(int32_t target, int32_t index);
    void ReleaseTarget(int32_t target, int32_t index);
    void RightClickTarget(int32_t target, int32_t index);
    // Ends the carry (unit switch, sort, close) and shows it.
    void EndCarryShown();
    // Shows the desk's carry: the carried picture, the slot marks and the
    // inventory's drop button.
    void ShowCarried();
    // Carries out what a rule decided.
    void Show(const MoveOutcome& outcome);

    // Handlers, bound by component name.
    static void OnListPress(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnListRelease(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnListRightClick(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnSlotPress(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSlotRelease(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSlotRightClick(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnCloseButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSortButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnPackAmmoButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnUnitIconOver(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnUnitIconOut(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnUnitIcon(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnNextUnitButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnDropButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    // Yes of the upgrade and drop questions: they find the open screen of
    // their name.
    static void OnUpgradeConfirmed(IntrusivePtr<Screen> box);
    static void OnDropConfirmed(IntrusivePtr<Screen> box);

    // The screen of the mode's name that is open, or null.
    static EquipScreen* FindOpen(EquipMode mode);

protected:
    // Loads the layout and binds what both screens have; the derived
    // constructor binds its own and selects its unit.
    EquipScreen(EquipMode mode, GameClient& client, const char* layout, PressMemory& pressMemory);

    // The parts a selection shares: the current unit, the icons, the
    // selector, the sound of a switch, the desk's ids, the stats' maximum.
    void BeginSelection(int32_t position);
    // Binds or unbinds the mouse of the lists and slots.
    void BindStuffHandlers(bool bind);
    // A sort or pack button of one side (0 the unit, 1 the other), when the
    // layout has it: the side is its tag.
    void BindSideButton(const char* name, int32_t side, GUIHandler handler);
    // Clicks a unit icon: another unit, or giving it the carried item.
    virtual void ClickUnit(int32_t position) = 0;
    // The drop button: asks first or drops at once.
    virtual void Drop() = 0;
    // The next unit of the next-unit button.
    virtual int32_t NextUnit() const;
    // The status line below the lists.
    virtual std::string StatusText(bool overloaded) const;
    // Whether unit b may still take the carried item (for the hover cursor).
    virtual bool IsInBattle() const;
    // Hooks of Refresh for the inventory's beginner hints: before the
    // lists are filled, and for each entry as it is added.
    virtual void BeginRefresh() {}
    virtual void MarkEntry(const StuffItem&, ListItemData&) {}
    // Where a put-down on a slot is noted, or null.
    virtual bool* PlacedOnSlotFlag() { return nullptr; }

    LobbyData& Lobby() const;
    // Builds the icons' figures from each unit's records.
    void BuildUnitIcons(const bool (&alive)[kEquipSlotCount]);
    void RefreshFigure();
    // Opens a question box whose yes runs the handler.
    void AskQuestion(const std::string& key, ScreenCallback yes);

    EquipMode m_mode;
    GameClient& m_client;
    PressMemory& m_pressMemory;
    EquipDesk m_desk;
    std::unique_ptr<EquipPanel> m_panel;
    int32_t m_current = -1;
    bool m_editable = true;
    bool m_lastOverloaded = false;
    bool m_closing = false;
    int32_t m_maxWeight = 0;
    bool m_alive[kEquipSlotCount] = {true, true, true};
    IntrusivePtr<ListWidget> m_lists[2];
    IntrusivePtr<GUIComponent> m_icons[kEquipSlotCount];
    IntrusivePtr<UnitFaceManager> m_figures[kEquipSlotCount];
    IntrusivePtr<SceneNode> m_figureNodes[kEquipSlotCount];
    IntrusivePtr<GUIComponent> m_selector;
    IntrusivePtr<GUIComponent> m_dropButton;
    IntrusivePtr<GUIComponent> m_status;
    IntrusivePtr<GUIComponent> m_weightCaptions[2];
    IntrusivePtr<GUIComponent> m_countCaptions[2];
    ToggleKeyLatch m_toggleKey;
    bool m_previousRightDown = false;
};
