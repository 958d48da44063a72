#pragma once

#include <cstdint>

#include "client/screens/unit/EquipScreen.h"

class CombatSession;
class CombatUnit;
class GameScreen;

// The inventory of the player's units in battle: one unit's slots and
// stuff on a working copy, applied and sent (command 217) at each unit
// switch and when the screen goes. Read-only unless it is the own turn, the
// unit stands, lives and has the points for the action. Outside a battle
// the same screen edits the records and sends command 57.
class UnitInventoryScreen : public EquipScreen {
public:
    static constexpr int32_t kEditAction = 5;
    static constexpr int32_t kClickBusyTime = 500;

    UnitInventoryScreen(GameClient& client, int32_t position);

    bool SelectUnit(int32_t position) override;
    bool ApplyChanges(bool sendNow) override;
    void OnRemove() override;

    const InventoryTurn& GetTurn() const { return m_turn; }
    const IntrusivePtr<GameContainer>& GetDropContainer() const { return m_desk.sides[1]; }
    // The press memory of every inventory screen of the run.
    static PressMemory& Presses();
    // Set by the first put-down on a slot in the run: from the next unit
    // selection on, a beginner sees no more hints.
    static bool& PlacedOnce();

    // The beginner's hints: on the suggested weapon's list picture, and at
    // the first weapon slot while it is carried; null when not shown.
    const IntrusivePtr<SceneNode>& GetTakeHint() const { return m_takeHint; }
    const IntrusivePtr<SceneNode>& GetPlaceHint() const { return m_placeHint; }
    bool ShowsBeginnerHints() const { return m_beginnerHints; }

protected:
    void ClickUnit(int32_t position) override;
    void Drop() override;
    int32_t NextUnit() const override;
    std::string StatusText(bool overloaded) const override;
    void BeginRefresh() override;
    void MarkEntry(const StuffItem& item, ListItemData& entry) override;
    bool* PlacedOnSlotFlag() override { return &PlacedOnce(); }

private:
    CombatSession* Session() const;
    // The battle's screen while the inventory opens in one; else null.
    GameScreen* BattleScreen() const;
    IntrusivePtr<CombatUnit> BattleUnit(int32_t position) const;
    void DropBeginnerHints();

    InventoryTurn m_turn;
    bool m_beginnerHints = false;
    IntrusivePtr<StuffItem> m_suggested;
    IntrusivePtr<SceneNode> m_takeHint;
    IntrusivePtr<SceneNode> m_placeHint;
};
