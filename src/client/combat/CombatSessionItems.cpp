#include "client/combat/CombatSession.h"

bool CombatSession::ShowExchangeButtons(bool)
{
    return false;
}
