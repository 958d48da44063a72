#pragma once

class CombatSession;

// After a unit screen closes in a battle: the battle's selected unit, as it
// stands on the map now, is shown on the game screen's unit panel again,
// since its stuff may have changed. Nothing outside a battle or without a
// selected unit.
void ShowSelectedUnitAgain(CombatSession& session);
