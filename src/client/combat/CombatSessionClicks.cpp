#include "client/combat/CombatSession.h"

void CombatSession::ShowActionPointLabel(const Vector2&, bool, int32_t, bool) {}
