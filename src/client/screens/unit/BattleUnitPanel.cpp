/*
 * Puts the battle's selected unit back on the game screen's panel, looking it up afresh in the
 * combat unit list on each call.
 */
#include "client/screens/unit/BattleUnitPanel.h"

#include "client/combat/CombatSession.h"

void ShowSelectedUnitAgain(CombatSession& session)
{
    if (!session.IsInCombat() || session.GetSelectedUnitId() == 0 || !session.GetGameScreen())
        return;
    const IntrusivePtr<CombatUnitList>& units = session.GetUnits();
    session.GetGameScreen()->SetCurrentUnit(units ? units->FindActiveUnit(uint64_t(session.GetSelectedUnitId()))
                                                  : nullptr);
}
