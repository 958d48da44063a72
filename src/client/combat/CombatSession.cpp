#include "client/combat/CombatSession.h"

#include "core/Core.h"
#include "core/Singleton.h"

namespace {

// The program's session as a handle, so the game client may hold it too:
// whichever lets go last deletes it.
struct SessionHolder : Singleton<SessionHolder> {
    IntrusivePtr<CombatSession> session{new CombatSession()};
};

int64_t SystemNow()
{
    return Core::Instance()->GetSystemTimer()->GetTime();
}

} // namespace

CombatSession* CombatSession::Instance()
{
    return SessionHolder::Instance()->session.Get();
}

void CombatSession::SetBusyFor(int32_t milliseconds)
{
    m_busyUntil = SystemNow() + milliseconds;
}

bool CombatSession::IsBusy() const
{
    return m_busyUntil > SystemNow();
}

void CombatSession::Clear()
{
    m_busyUntil = 0;
    m_turnPlayerId = 0;
    m_inCombat = false;
    m_battleStartTime = 0;
    m_ownTeam = 0;
    m_units = nullptr;
    m_selectedUnitId = 0;
}
