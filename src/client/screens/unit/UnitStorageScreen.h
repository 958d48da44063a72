#pragma once

#include <cstdint>

#include "client/screens/unit/EquipScreen.h"

// The equipment screen outside battles: one unit's slots and inventory
// beside the player's storage. It edits the recorded containers in place and
// sends everything (command 57) when it closes.
class UnitStorageScreen : public EquipScreen {
public:
    // On the program's game client.
    explicit UnitStorageScreen(int32_t position);
    UnitStorageScreen(GameClient& client, int32_t position);

    bool SelectUnit(int32_t position) override;
    bool ApplyChanges(bool sendNow) override;
    void OnRemove() override;

    // The press memory of every storage screen of the run.
    static PressMemory& Presses();

    static void OnMoveRightButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

protected:
    void ClickUnit(int32_t position) override;
    void Drop() override;
};

// Opens the storage above the current screen for the team's first unit.
void OpenUnitStorage();
