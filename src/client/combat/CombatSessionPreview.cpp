#include "client/combat/CombatSession.h"

// The previews come with the battle's interaction; until then the mode and
// its item are only kept.
void CombatSession::SetActionMode(int32_t mode, uint16_t itemPrototypeId)
{
    m_actionMode = mode;
    m_itemPrototypeId = itemPrototypeId;
}

void CombatSession::ShowPathPreview(int32_t) {}

void CombatSession::ShowFireLine(const Point16&, const Point16&) {}

void CombatSession::ShowViewZone(const CombatUnit*, const Point16&, const StuffPrototype*, bool) {}

void CombatSession::ShowShotZones(const Point16&, const Point16&, const StuffItem*) {}

std::string CombatSession::CheckAttack(const CombatUnit&, const Point16&)
{
    return std::string();
}
