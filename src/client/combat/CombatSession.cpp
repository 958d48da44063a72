#include "client/combat/CombatSession.h"

#include <algorithm>

#include "client/items/NameTables.h"
#include "client/mapview/MapView.h"
#include "client/protocol/CombatHandlers.h"
#include "client/protocol/GameClient.h"
#include "core/Core.h"
#include "core/DebuggerLogTarget.h"
#include "core/Log.h"
#include "core/Singleton.h"
#include "core/Startup.h"
#include "core/TextFileLogTarget.h"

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


const char* const CombatSession::ClosablePopups[8] = {
    "PopupScreen",  "ChangeStuffScreen", "UnitInventoryScreen", "OptionsScreen",
    "CreditsScreen", "ApproveScreen",    "PlayerInfoScreen",    "ClanInfoScreen",
};

const char* const CombatSession::BattleLogFile = "game.txt";
const char* const CombatSession::OldBattleLogFile = "game_old.txt";

CombatSession* CombatSession::Instance()
{
    return SessionHolder::Instance()->session.Get();
}

CombatSession::CombatSession() : m_savedLogStream(Log::Instance()->GetStream()) {}

void CombatSession::OpenGameFinishScreen(const GameResult& result)
{
    if (GameClient* client = GetClient())
        client->GetGuiLink().OpenGameFinishScreen(result);
}

void CombatSession::Clear()
{
    m_battleStartTime = 0;
    m_moveAllowed = false;
    m_busyUntil = 0;
    m_opticViewChanged = false;
    m_expectedCheckWord = 0;
    if (Log::Instance()->GetStream() != m_savedLogStream)
        Log::Instance()->SetStream(m_savedLogStream);
    m_ownTeam = 0;
    m_queueHoldUntil = 0;
    m_inCombat = false;
    m_selectedUnitId = 0;
    m_turnPlayerId = 0;
    m_obstacleGrid = nullptr;
    m_distanceMap = nullptr;
    m_wayPoints = nullptr;
    m_miniMap = nullptr;
    m_visibility = nullptr;
    m_units = nullptr;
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
    if (m_wayPoints && m_wayPoints->GetWayPoints().empty())
        ResetPendingObject();
    CheckAutoEndTurn();
    CheckLevel();
}

void CombatSession::OpenBattleLog()
{
    const std::string folder = Core::Instance()->GetStoragePath();
    IntrusivePtr<LogStream> stream(new LogStream());
    RotateFile(folder, BattleLogFile, OldBattleLogFile);
    stream->AddTarget(new TextFileLogTarget(folder + BattleLogFile));
    stream->AddTarget(new DebuggerLogTarget());
    Log::Instance()->SetStream(stream);
    LogLine(LogLevel::Hint) << "GameID: " << int64_t(m_game.gameId) << ", seed: " << int32_t(m_game.seed)
                            << ", crc: " << m_expectedCheckWord;
}

void CombatSession::CheckLevel()
{
    GameClient* client = GetClient();
    if (m_expectedCheckWord == 0 || !m_level || m_level->GetCheckWord() == m_expectedCheckWord || !client)
        return;
    GuiLink& gui = client->GetGuiLink();
    if (gui.GetTopScreenName() != GameScreenName)
        return;
    m_expectedCheckWord = 0;
    gui.ShowMessageBox("Warning: Map generator CRC error.\nSetting id: " + std::to_string(m_game.mapSettingId) +
                           ", Gen: " + std::to_string(int32_t(m_game.seed)),
                       true, true);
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
    if (player->turnTimeLeft <= 0 && !m_wayPoints)
        client->SendMapReady();
    else if (SumActionPoints(m_turnPlayerId) == 0 && client->GetGuiLink().GetTopScreenName() == GameScreenName)
        client->SendMapReady();
}

int32_t CombatSession::SumActionPoints(int64_t playerId) const
{
    if (!m_units)
        return 0;
    int32_t points = 0;
    const IntrusivePtr<CombatUnitList> alive = m_units->GetAliveOfOwner(uint64_t(playerId));
    for (const IntrusivePtr<CombatUnit>& unit : alive->GetUnits())
        points += unit->GetActionPoints(CombatUnit::PointsLeft);
    return points;
}

void CombatSession::RemoveDeadUnits()
{
    if (!m_units)
        return;
    bool ownDied = false;
    for (const IntrusivePtr<CombatUnit>& unit : m_units->GetUnits()) {
        if (unit->IsAlive() || unit->GetRemovalTime() != 0)
            continue;
        unit->PlayLeaveEffect();
        HoldQueueFor(DeathHoldTime);
        if (m_selectedUnitId != 0 && uint64_t(m_selectedUnitId) == unit->GetUnitId())
            m_selectedUnitId = 0;
        ownDied = ownDied || GetLobbyData().IsOwnPlayer(int64_t(unit->GetOwnerId()));
    }
    if (ownDied)
        ClosePopups();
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

void CombatSession::RebuildDistanceMap()
{
    IntrusivePtr<CombatUnit> selected = FindSelectedUnit();
    if (!m_obstacleGrid || !selected || !IsOwnTurn())
        return;
    std::vector<Point16> unitCells;
    const IntrusivePtr<CombatUnitList> alive = m_units->GetAliveInTeam(0);
    for (const IntrusivePtr<CombatUnit>& unit : alive->GetUnits())
        unitCells.push_back(unit->GetCell());
    const MapObjectList noObjects;
    m_distanceMap = BuildUnitDistanceMap(*m_obstacleGrid, unitCells, m_mapObjects ? *m_mapObjects : noObjects,
                                         selected->GetCell(), int16_t(m_ownTeam));
}

Point16 CombatSession::GetMapSize() const
{
    return m_level ? Point16(m_level->GetWidth(), m_level->GetHeight()) : Point16(0, 0);
}

IntrusivePtr<CombatUnit> CombatSession::FindSelectedUnit()
{
    if (!m_units || m_selectedUnitId == 0)
        return nullptr;
    return m_units->FindActiveUnit(uint64_t(m_selectedUnitId));
}

bool CombatSession::SendMoveStep(int64_t unitId, const Point16& cell)
{
    GameClient* client = GetClient();
    return client && client->SendMoveStep(unitId, cell);
}
