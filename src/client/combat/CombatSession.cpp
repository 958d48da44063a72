#include "client/combat/CombatSession.h"

#include <algorithm>

#include "client/mapview/MapView.h"
#include "client/protocol/CombatHandlers.h"
#include "client/protocol/GameClient.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/Singleton.h"

namespace {

// The program's session as a handle, so the game client may hold it too:
// whichever lets go last deletes it.
struct SessionHolder : Singleton<SessionHolder> {
    SessionHolder()
    {
        Core::Instance()->activateCallback = [] { CombatSession::Instance()->OnWindowActivated(); };
    }
    IntrusivePtr<CombatSession> session{new CombatSession()};
};

int64_t SystemNow()
{
    return Core::Instance()->GetSystemTimer()->GetTime();
}

int64_t GameNow()
{
    return Core::Instance()->GetGameTimer()->GetTime();
}

void ExpireMarkers(std::vector<IntrusivePtr<SceneNode>>& markers, bool& wanted)
{
    for (const IntrusivePtr<SceneNode>& marker : markers)
        marker->Expire(true);
    markers.clear();
    wanted = false;
}

} // namespace

const char* const CombatSession::GameScreenName = "GameScreen";

const char* const CombatSession::ClosablePopups[8] = {
    "PopupScreen",  "ChangeStuffScreen", "UnitInventoryScreen", "OptionsScreen",
    "CreditsScreen", "ApproveScreen",    "PlayerInfoScreen",    "ClanInfoScreen",
};

CombatSession* CombatSession::Instance()
{
    return SessionHolder::Instance()->session.Get();
}

void CombatSession::Clear()
{
    m_battleStartTime = 0;
    m_moveAllowed = false;
    m_busyUntil = 0;
    m_opticViewChanged = false;
    m_expectedCheckWord = 0;
    m_ownTeam = 0;
    m_queueHoldUntil = 0;
    m_inCombat = false;
    m_selectedUnitId = 0;
    m_turnPlayerId = 0;
    m_obstacleGrid = nullptr;
    m_visibility = nullptr;
    m_players = nullptr;
    m_mapObjects = nullptr;
    m_clans = nullptr;
    m_units = nullptr;
    MapView::Instance()->Reset();
    m_extraViewPoints.clear();
}

void CombatSession::QueueDatagram(IntrusivePtr<Command> command)
{
    if (command)
        m_queue.push_back(command);
}

bool CombatSession::HasQueuedCommand(int16_t id) const
{
    if (id == 0)
        return !m_queue.empty();
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [id](const IntrusivePtr<Command>& command) { return command->GetId() == id; });
}

void CombatSession::ClearCommandQueue()
{
    m_queue.clear();
}

bool CombatSession::ProcessDatagram()
{
    GameClient* client = GetClient();
    if (m_queue.empty() || m_queueHoldUntil > GameNow() || !client)
        return false;
    IntrusivePtr<Command> command = m_queue.front();
    m_queue.pop_front();
    if (!command->GetPayload()) {
        LogLine(LogLevel::Warning) << "Packet data is NULL - ignored";
        return false;
    }
    // Straight to the handler: the game client's own dispatch would queue the
    // command again while the battle runs.
    CombatHandler handler = FindCombatHandler(command->GetId());
    return handler ? handler(*client, command) : true;
}

void CombatSession::CheckMapCrc()
{
    if (!m_inCombat)
        return;
    MapView::Instance()->UpdateScroll();
    ProcessDatagram();
    CheckAutoEndTurn();
}

void CombatSession::SetBusyFor(int32_t milliseconds)
{
    m_busyUntil = SystemNow() + milliseconds;
}

bool CombatSession::IsBusy() const
{
    return m_busyUntil > SystemNow();
}

void CombatSession::HoldQueueFor(int32_t milliseconds)
{
    m_queueHoldUntil = GameNow() + milliseconds;
}

void CombatSession::LockInventoryFor(int32_t milliseconds)
{
    m_inventoryLockedUntil = SystemNow() + milliseconds;
}

bool CombatSession::IsInventoryLocked() const
{
    return m_inventoryLockedUntil > SystemNow();
}

bool CombatSession::IsCellFree(const Point16& cell) const
{
    return m_level && m_level->IsInsideMap(cell) && m_level->GetCellValue(cell) < 1;
}

IntrusivePtr<GamePlayer> CombatSession::FindGamePlayer(int64_t playerId)
{
    return m_players ? m_players->FindPlayer(playerId) : nullptr;
}

bool CombatSession::ResetPlayerValue(int64_t playerId)
{
    return m_players && m_players->ResetPlayerValue(playerId);
}

void CombatSession::SetMarkersWanted(bool wanted)
{
    m_itemMarkersWanted = wanted;
    m_enemyMarkersWanted = wanted;
}

void CombatSession::ClearItemMarkers()
{
    ExpireMarkers(m_itemMarkers, m_itemMarkersWanted);
}

void CombatSession::ClearEnemyMarkers()
{
    ExpireMarkers(m_enemyMarkers, m_enemyMarkersWanted);
}

void CombatSession::CheckAutoEndTurn()
{
    const int64_t now = GameNow();
    // Off the own turn the pacing is left alone, so the first look of the
    // own turn comes at once.
    if (now - m_lastAutoEndTurnCheck < AutoEndTurnInterval || !IsOwnTurn())
        return;
    m_lastAutoEndTurnCheck = now;
    IntrusivePtr<GamePlayer> player = FindGamePlayer(m_turnPlayerId);
    GameClient* client = GetClient();
    if (!player || !client)
        return;
    const bool walking = false;
    if (player->turnTimeLeft <= 0 && !walking)
        client->SendMapReady();
    else if (SumOwnActionPoints() == 0 && client->GetGuiLink().GetTopScreenName() == GameScreenName)
        client->SendMapReady();
}

int32_t CombatSession::SumOwnActionPoints() const
{
    return 0;
}

void CombatSession::ClosePopups()
{
    GameClient* client = GetClient();
    if (!client)
        return;
    for (const char* name : ClosablePopups)
        client->GetGuiLink().RemoveScreens(name);
}

void CombatSession::OnWindowActivated()
{
    SetBusyFor(ActivationBusyTime);
    if (GameClient* client = GetClient())
        client->SetWindowAlert(false);
}
