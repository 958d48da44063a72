#pragma once

#include <cstdint>

#include "client/items/GameContainer.h"
#include "client/items/StatBlock.h"
#include "client/screens/unit/ChangeStuffMoves.h"
#include "client/combat/CombatSession.h"
#include "client/units/Unit.h"
#include "client/units/UnitFaceManager.h"
#include "core/IntrusivePtr.h"
#include "gui/ListWidget.h"
#include "gui/Screen.h"
#include "scene/SceneNode.h"

class GameClient;

// Stuff exchange between an own unit (side 0, left) and another side (right):
// a container lying on the map, another own unit or, outside a battle, the
// storage. Items move with the mouse between the two lists; the containers
// are the model's own, so every move changes them at once, and the server
// learns the result when the screen goes (215 in a battle, always; 57
// outside one, after a change). The battle opens it on the server's answer
// to an exchange request, with unit switching off.
class ChangeStuffScreen : public Screen {
public:
    static constexpr int32_t kSideCount = kExchangeSideCount;
    static constexpr uint32_t kPlainColour = 0xFFFFFFFF;
    // The closing request waits while the battle takes no click.
    static constexpr int32_t kCloseBusyTime = 500;

    ChangeStuffScreen(bool unitSwitching, GameClient& client, CombatSession& session);
    ~ChangeStuffScreen() override;

    // Shows the own unit of slot own against the other unit's slot, or -1
    // and the container (null: the storage). Ends any hold.
    void SetSides(int32_t own, int32_t other, const IntrusivePtr<GameContainer>& container);
    // Rebuilds the side's list, its captions and both figures.
    void RefreshPanel(int32_t side);
    // Replaces the drag picture: the item's, or none.
    void SetDraggedStuff(const IntrusivePtr<StuffItem>& item);
    // Puts the held item back where it was picked.
    void CancelDrag();
    void OnCellClick(int32_t side, int32_t position);
    void OnCellRightClick(int32_t side, int32_t position);
    // Empties the side into the other one as far as it has room.
    void MoveAll(int32_t side);
    // Outside a battle: the held item is thrown away.
    void DropHeldStuff();
    // Outside a battle with unit switching: the own side shows another unit.
    void SwitchUnit(int32_t slot);
    // The slot of the side's unit wearing the item, or -1.
    int32_t FindSlotIndex(int64_t stuffId, int32_t side) const;

    void HandleInput() override;
    // The closing requests go when the screen leaves the manager.
    void OnRemove() override;

    // Handlers.
    static void OnListPress(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnListRelease(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnListRightClick(IntrusivePtr<ListWidget> list, int32_t index);
    static void OnOkButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnMoveButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSortButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnPackAmmoButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnDropButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnDropConfirmed(IntrusivePtr<Screen> box);
    static void OnNextUnitButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnIconClick(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnIconMouseIn(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnIconMouseOut(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

    // The first-container hint shows once per run, to a player without
    // experience; a test starts a run anew.
    static bool IsContainerHintShown() { return s_hintShown; }
    static void ResetContainerHint();

    // What tests read.
    const IntrusivePtr<GameContainer>& GetContainer(int32_t side) const { return m_containers[side]; }
    const IntrusivePtr<ListWidget>& GetList(int32_t side) const { return m_lists[side]; }
    const ExchangeHeld& GetHeld() const { return m_held; }
    const IntrusivePtr<SceneNode>& GetDragPicture() const { return m_dragPicture; }
    const IntrusivePtr<UnitFaceManager>& GetFigure(int32_t side) const { return m_figures[side]; }
    const IntrusivePtr<SceneNode>& GetContainerHint() const { return m_containerHint; }
    int32_t GetWeightLimit(int32_t side) const { return m_weightLimits[side]; }
    int32_t GetOwnSlot() const { return m_ownSlot; }
    int32_t GetOtherSlot() const { return m_otherSlot; }
    bool IsChanged() const { return m_changed; }
    bool IsHintPending() const { return s_hintPending; }

private:
    bool InBattle() const;
    // The figures' gender: the own player's.
    bool IsMale() const;
    // Sets the press memory back.
    static void ForgetPress();
    // The screen of the list and its side; null for a list of none.
    static ChangeStuffScreen* ScreenOfList(const IntrusivePtr<ListWidget>& list, int32_t& side);
    // The screen of a sort or pack button whose tag names a side with a
    // container, the hold ended; null otherwise.
    static ChangeStuffScreen* ScreenOfSideButton(const IntrusivePtr<GUIComponent>& component, int32_t& side);
    IntrusivePtr<ListWidget> BuildList(const char* frame);
    IntrusivePtr<GUIComponent> Keep(const char* name);
    // A figure of the unit with its equipped items in the container, drawn
    // below the icon; the node it draws into.
    IntrusivePtr<SceneNode> DrawFigure(UnitFaceManager& figure, const int64_t (&ids)[3],
                                       const GameContainer* container, const IntrusivePtr<GUIComponent>& icon);
    void DropFigureNode(IntrusivePtr<SceneNode>& node);
    void BuildSlotIcons();
    void BuildStatBlocks();
    void ShowWeight(int32_t side, int32_t total);
    void ShowCount(int32_t side);
    void RedrawFigures();
    void ShowContainerHint();
    // Both panels, after a move between the sides.
    void RefreshBoth();
    void SetChanged() { m_changed = true; }
    // The container of the player's unit in the slot, or of the storage for -1.
    IntrusivePtr<GameContainer> SlotContainer(int32_t slot) const;
    IntrusivePtr<Unit> SlotUnit(int32_t slot) const;
    void PlaySound(const char* name);

    GameClient& m_client;
    // Held, so a session made for the screen alone (the demo) lives with it.
    IntrusivePtr<CombatSession> m_session;
    IntrusivePtr<Unit> m_units[kSideCount];
    IntrusivePtr<GameContainer> m_containers[kSideCount];
    int32_t m_weightLimits[kSideCount] = {};
    IntrusivePtr<ListWidget> m_lists[kSideCount];
    StatBlock m_stats[kSideCount];
    int16_t m_playerLevel = 1;
    int32_t m_ownSlot = -1;
    int32_t m_otherSlot = -1;
    bool m_unitSwitching;
    bool m_changed = false;
    bool m_requestsSent = false;
    IntrusivePtr<SceneNode> m_containerHint;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    ExchangeHeld m_held;
    IntrusivePtr<SceneNode> m_dragPicture;
    int64_t m_equippedIds[kSideCount][Unit::EquipSlotCount] = {};
    IntrusivePtr<GUIComponent> m_ownIcon;
    IntrusivePtr<GUIComponent> m_rightIcon;
    IntrusivePtr<GUIComponent> m_unitSelector;
    IntrusivePtr<GUIComponent> m_dropButton;
    IntrusivePtr<UnitFaceManager> m_figures[kSideCount];
    IntrusivePtr<SceneNode> m_figureNodes[kSideCount];
    IntrusivePtr<SceneNode> m_slotFigureNodes[Unit::EquipSlotCount];
    IntrusivePtr<SceneNode> m_containerPicture;
    IntrusivePtr<GUIComponent> m_moveButtons[kSideCount];
    IntrusivePtr<GUIComponent> m_overweightMarks[kSideCount];
    IntrusivePtr<GUIComponent> m_weightValues[kSideCount];
    IntrusivePtr<GUIComponent> m_countValues[kSideCount];
    IntrusivePtr<GUIComponent> m_packButtons[kSideCount];
    bool m_rightWasDown = false;

    // Kept between screens for the program's run.
    static int32_t s_pressList;
    static int32_t s_pressPosition;
    static bool s_hintPending;
    static bool s_hintShown;
    static int32_t s_previousMouseX;
    static int32_t s_previousMouseY;
};
