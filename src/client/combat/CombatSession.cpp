/*
 * Runs a battle from the server's start data onwards, as one session shared by the program.
 * StartCombatTransition checks the data and fades the picture out; FinishStartTransition then has
 * StartCombat clear the old battle, read the start, generate the level and set up units, log and
 * fog. From then on each call of CheckMapCrc does one round: scrolling, at most one queued
 * datagram, walking, the end of the turn, chat and the level check. Clear sets the units, players
 * and pictures back to null, which is why methods test these pointers before use.
 */
#include "client/combat/CombatSession.h"
#include "client/combat/DarknessBoxes.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>

#include "client/combat/GameStart.h"
#include "client/items/NameTables.h"
#include "client/levelgen/LevelGenerator.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "client/mapview/MapView.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/CombatHandlers.h"
#include "client/protocol/GameClient.h"
#include "core/Core.h"
#include "core/DebuggerLogTarget.h"
#include "core/Log.h"
#include "core/WarningTally.h"
#include "core/Singleton.h"
#include "core/Startup.h"
#include "core/TextFileLogTarget.h"
#include "gui/ScreenManager.h"
#include "gui/TransitionScreen.h"
#include "scene/DynamicTexture.h"
#include "scene/EngineApplication.h"
#include "scene/NodeFactory.h"
#include "core/MathUtil.h"

namespace {

// The program's session as a handle, so the game client may hold it too:
// whichever lets go last deletes it.
struct SessionHolder : Singleton<SessionHolder> {
    SessionHolder()
    {
        // The callback looks the session up when it runs, not now, so Instance() is not entered
        // while the holder is still being built.
        Core::Instance()->activateCallback = [] { CombatSession::Instance()->OnWindowActivated(); };
    }
    IntrusivePtr<CombatSession> session{new CombatSession()};
};

int64_t SystemNow()
{
    // SetBusyFor and IsBusy measure on this clock, the queue hold and the turn checks on GameNow.
    // A time taken from one must not be compared with the other.
    return Core::Instance()->GetSystemTimer()->GetTime();
}

const char* const SelectMarkerNode = "/object/select.xml";
const char* const CombatStartedSound = "/sound/combatstarted.ogg";
const int32_t SelectMarkerLayer = 3;
// A unit waits off the map until the server shows it.
const Point16 OffMapCell(-1000, -1000);
const uint32_t EnemyShadow = 0xFF800000;
const uint32_t FriendShadow = 0xFF000000;
// The fog of war: the minimap's frame and unseen cells, the map's darkness
// in eight steps beyond its edge, the unit dots.
const uint32_t MinimapFrameTexel = 0xFFFFFFFF;
const uint32_t UnseenTexel = 0x55000000;
const uint32_t DarknessTexel = 0xFF000000;
const uint32_t FirstDarknessStep = 0xE8000000;
// Taken off the top byte once a step: 0xE8 at step 0 falls to 0x55 at step 7, the value of
// UnseenTexel.
const uint32_t DarknessStep = 0x15000000;
const int32_t DarknessSteps = 8;
const int16_t DarknessMargin = 17;
// The darkness is drawn in boxes of whole blocks of this many pixels: the
// software driver's tile, as each box costs it a draw of its own and a
// copy of the draw's state.
const float DarknessBlock = 64.0f;
const uint32_t FriendDot = 0xFF00FF00;
const uint32_t EnemyDot = 0xFFFF0000;
// The cells the 800 x 600 view spans along the grid's two diagonals.
const float MinimapFrameWidth = float(int32_t(std::sqrt(2.0f) / 60.0f * 800.0f) + 1);
// The cast drops the fraction before 1 is added: 28.28 cells become 29 here, and 18.86 become 19
// for the width.
const float MinimapFrameHeight = float(int32_t(std::sqrt(2.0f) / 30.0f * 600.0f) + 1);

// Starts the battle once the picture is black; the dispatch held back since
// the game start resumes with the battle there.
class StartCombatAction : public TransitionAction {
public:
    explicit StartCombatAction(CombatSession& session) : m_session(&session) {}
    void Run() override { m_session->FinishStartTransition(); }

private:
    // The handle keeps the session alive until the fade has run its action.
    IntrusivePtr<CombatSession> m_session;
};

// The kernel's quit request goes to the program's session while a battle
// runs; the program's own callback comes back after it.
bool QuitDuringBattle()
{
    return CombatSession::Instance()->OnQuitRequest();
}

// A new texture of that size, filled by draw.
template <class Draw>
IntrusivePtr<DynamicTexture> DrawTexture(int32_t width, int32_t height, Draw draw)
{
    IntrusivePtr<DynamicTexture> texture = new DynamicTexture(width, height);
    texture->BeginDraw(0, 0, 0, 0);
    draw(*texture);
    texture->EndDraw();
    return texture;
}

// A node showing the texture on a quad of its size.
IntrusivePtr<SceneNode> TextureNode(const IntrusivePtr<DynamicTexture>& texture)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    node->SetQuad(QuadGeometry(float(texture->GetWidth()), float(texture->GetHeight()), -1.0f, -1.0f));
    node->SetTextureObject(texture);
    return node;
}

void ExpireMarkers(std::vector<IntrusivePtr<SceneNode>>& markers, bool& wanted)
{
    // Clearing the list would merely let go of the session's handles, so the nodes are told to
    // expire first. The wish for markers goes with them and returns through SetMarkersWanted.
    for (const IntrusivePtr<SceneNode>& marker : markers)
        marker->Expire(true);
    markers.clear();
    wanted = false;
}

} // namespace

int64_t CombatSession::GameNow()
{
    return Core::Instance()->GetGameTimer()->GetTime();
}

// ClosePopups takes every entry as a name. A ninth name needs a larger bound to compile, and a
// name removed without lowering the bound leaves a null entry.
const char* const CombatSession::ClosablePopups[8] = {
    "PopupScreen",  "ChangeStuffScreen", "UnitInventoryScreen", "OptionsScreen",
    "CreditsScreen", "ApproveScreen",    "PlayerInfoScreen",    "ClanInfoScreen",
};

const char* const CombatSession::BattleLogFile = "game.txt";
const char* const CombatSession::OldBattleLogFile = "game_old.txt";
const char* const CombatSession::BadStartText = "The battle could not be started: its data is damaged.";

CombatSession* CombatSession::Instance()
{
    return SessionHolder::Instance()->session.Get();
}

CombatSession::CombatSession() = default;

CombatSession::~CombatSession()
{
    RemoveExchangeButtons();
}

void CombatSession::OpenGameFinishScreen(const GameResult& result)
{
    if (GameClient* client = GetClient())
        client->GetGuiLink().OpenGameFinishScreen(result);
}

// Puts the session back to having no battle. StartCombat calls it too, so nothing of an earlier
// battle's units or pictures reaches the next one. The start data in m_gameData is left alone,
// because StartCombat takes it right after this call.
void CombatSession::Clear()
{
    m_battleStartTime = 0;
    Core* core = Core::Instance();
    // Put back only while the battle's own callback is installed: one set by someone else since
    // then stays, and a second Clear changes nothing.
    if (core->quitCallback == &QuitDuringBattle)
        core->quitCallback = m_savedQuitCallback;
    RemoveExchangeButtons();
    m_gameScreen = nullptr;
    m_moveAllowed = false;
    m_busyUntil = 0;
    m_opticViewChanged = false;
    m_expectedCheckWord = 0;
    // Only the battle's own log gives way: a stream someone else installed
    // since stays.
    if (m_battleLogStream && Log::Instance()->GetStream() == m_battleLogStream)
        Log::Instance()->SetStream(m_savedLogStream);
    m_battleLogStream = nullptr;
    m_savedLogStream = nullptr;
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
    // The battle's pictures go with the map view they were drawn for.
    m_selectMarker = nullptr;
    m_pathPreview = nullptr;
    m_ghostFigure = nullptr;
    m_shotLayer = nullptr;
    m_viewZone = nullptr;
    m_targetMarks = nullptr;
    m_minimapFogLayer = nullptr;
    m_minimapUnitLayer = nullptr;
    m_mapHint = nullptr;
    m_mapCursor = nullptr;
    MapView::Instance()->Reset();
    m_extraViewPoints.clear();
    DropActionPointLabel();
}

void CombatSession::QueueDatagram(IntrusivePtr<Command> command)
{
    // Keeping null out here lets HasQueuedCommand and ProcessDatagram use the queue's entries
    // without a test.
    if (command)
        m_queue.push_back(command);
}

bool CombatSession::HasQueuedCommand(int16_t id) const
{
    // Id 0 asks whether anything at all is waiting.
    if (id == 0)
        return !m_queue.empty();
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [id](const IntrusivePtr<Command>& command) { return command->GetId() == id; });
}

void CombatSession::ClearCommandQueue()
{
    m_queue.clear();
}

bool CombatSession::IsQueueHeld() const
{
    return m_queueHoldUntil > GameNow();
}

bool CombatSession::IsReadyForClick() const
{
    // A click has to wait until the busy time and the queue hold are over, no walk is under way
    // and all datagrams that arrived are handled, so that it is judged on the current state of the
    // battle.
    return !IsBusy() && !IsQueueHeld() && !m_wayPoints && !HasQueuedCommand(0);
}

// Runs at most one command, in order of arrival. False means that none was run: the queue was
// empty or held, there was no client, or the command was dropped for lack of a payload. A command
// without a handler counts as done and gives true.
bool CombatSession::ProcessDatagram()
{
    GameClient* client = GetClient();
    if (m_queue.empty() || IsQueueHeld() || !client)
        return false;
    IntrusivePtr<Command> command = m_queue.front();
    // Taken off before the handler runs, so a handler that looks at the queue or clears it does
    // not meet its own command; the local handle keeps the command alive meanwhile.
    m_queue.pop_front();
    m_lastWalkNews = GameNow();
    // The game's end goes on without a payload too: it alone releases the
    // dispatch that its arrival paused.
    if (!command->GetPayload() && command->GetId() != GameFinishedCommand) {
        LogLine(LogLevel::Warning) << "Packet data is NULL - ignored";
        return false;
    }
    // Straight to the handler: the game client's own dispatch would queue the
    // command again while the battle runs.
    CombatHandler handler = FindCombatHandler(command->GetId());
    WarningTally tally;
    return handler ? handler(*client, command) : true;
}

// One round of the running battle. The datagram comes before the walking and turn checks, so these
// see the state it left behind; a hold set by its handler delays the next datagram, not the rest
// of this round.
void CombatSession::CheckMapCrc()
{
    if (!m_inCombat)
        return;
    MapView::Instance()->UpdateScroll();
    ProcessDatagram();
    if (m_wayPoints && m_wayPoints->GetWayPoints().empty())
        ResetPendingObject();
    FinishWalking();
    CheckAutoEndTurn();
    ShowNextChatLine();
    CheckLevel();
}

void CombatSession::ShowNextChatLine()
{
    // Tested before PopMessage, so that without a screen the messages stay in the chat log instead
    // of being taken out and lost.
    if (!m_gameScreen)
        return;
    // One warning line for a whole line of a server's unknown icon tags.
    WarningTally tally;
    if (const IntrusivePtr<ChatMessage> message = ChatLog::Instance()->PopMessage())
        for (const std::string& line : message->Format(ChatLineWidth, 0, true))
            m_gameScreen->AddLogMessage(line);
}

void CombatSession::OpenBattleLog()
{
    const std::string folder = Core::Instance()->GetStoragePath();
    IntrusivePtr<LogStream> stream(new LogStream());
    // The last battle's log has to be out of the way before a target is opened under the same
    // name.
    RotateFile(folder, BattleLogFile, OldBattleLogFile);
    stream->AddTarget(new TextFileLogTarget(folder + BattleLogFile));
    stream->AddTarget(new DebuggerLogTarget());
    // The outer stream is remembered on the first call only. With a battle log already open this
    // would save the battle's own stream, and Clear would later put that one back.
    if (!m_battleLogStream)
        m_savedLogStream = Log::Instance()->GetStream();
    m_battleLogStream = stream;
    Log::Instance()->SetStream(stream);
    LogLine(LogLevel::Hint) << "GameID: " << int64_t(m_game.gameId) << ", seed: " << int32_t(m_game.seed)
                            << ", crc: " << m_expectedCheckWord;
}

void CombatSession::CheckLevel()
{
    GameClient* client = GetClient();
    // An expected word of 0 means there is nothing to compare: none was sent, or the mismatch has
    // been reported already.
    if (m_expectedCheckWord == 0 || !m_level || m_level->GetCheckWord() == m_expectedCheckWord || !client)
        return;
    GuiLink& gui = client->GetGuiLink();
    // Under another screen the check word is kept, so the warning is tried again in a later round.
    if (gui.GetTopScreenName() != GameScreenName)
        return;
    // Forgotten before the box is shown, so one battle warns a single time and not in every round.
    m_expectedCheckWord = 0;
    gui.ShowMessageBox("Warning: Map generator CRC error.\nSetting id: " + std::to_string(m_game.mapSettingId) +
                           ", Gen: " + std::to_string(int32_t(m_game.seed)),
                       true, true);
}

void CombatSession::SetBusyFor(int32_t milliseconds)
{
    // Sets a new end and does not add to the old one: 500 ms asked for while 2000 are left
    // shortens the wait to 500.
    m_busyUntil = SystemNow() + milliseconds;
}

bool CombatSession::IsBusy() const
{
    return m_busyUntil > SystemNow();
}

void CombatSession::HoldQueueFor(int32_t milliseconds)
{
    // Here too the last call wins, whether it ends sooner or later than the hold before it.
    m_queueHoldUntil = GameNow() + milliseconds;
}

bool CombatSession::IsActiveUnitAlive(int64_t unitId)
{
    IntrusivePtr<CombatUnit> unit = m_units ? m_units->FindActiveUnit(uint64_t(unitId)) : nullptr;
    return unit && unit->IsAlive();
}

void CombatSession::SpendActionCost(int64_t unitId, int32_t action)
{
    if (IntrusivePtr<CombatUnit> unit = m_units ? m_units->FindActiveUnit(uint64_t(unitId)) : nullptr)
        unit->SpendActionPoints(unit->GetActionCost(action), false);
}

bool CombatSession::IsCellFree(const Point16& cell) const
{
    // The map test has to come before the cell is read, since units may stand off the map. A value
    // below 1 counts as free.
    return m_level && m_level->IsInsideMap(cell) && m_level->GetCellValue(cell) < 1;
}

bool CombatSession::IsCellSeen(const Point16& cell) const
{
    // Answers from the grid of the last RefreshFogOfWar; before the first one no cell counts as
    // seen.
    return m_visibleCells && m_visibleCells->IsValidPoint(cell) && m_visibleCells->AtPoint(cell) != 0;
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
    // Set before the player and the client are looked up, so a look that finds neither also waits
    // a whole interval for the next.
    m_lastAutoEndTurnCheck = now;
    IntrusivePtr<GamePlayer> player = FindGamePlayer(m_turnPlayerId);
    GameClient* client = GetClient();
    if (!player || !client)
        return;
    // Time that has run out is reported whatever screen is on top, but not in the middle of a
    // walk. Spent points are reported only with the game screen on top, so an open popup is not
    // cut short. While the condition holds, the report is repeated at every interval.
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
    // The fallen are left out, so points they had left do not keep the turn open; a player without
    // living units sums up to 0.
    const IntrusivePtr<CombatUnitList> alive = m_units->GetAliveOfOwner(uint64_t(playerId));
    for (const IntrusivePtr<CombatUnit>& unit : alive->GetUnits())
        points += unit->GetActionPoints(CombatUnit::PointsLeft);
    return points;
}

// Sees the newly fallen off: their leave effect plays, the queue waits for it, and a fallen
// selected unit gives up panel, selection and path. Without a unit list there is nothing to do.
void CombatSession::RemoveDeadUnits()
{
    if (!m_units)
        return;
    bool ownDied = false;
    for (const IntrusivePtr<CombatUnit>& unit : m_units->GetUnits()) {
        // A removal time marks a unit that is already leaving; without this test its effect and
        // the hold would start afresh on later calls.
        if (unit->IsAlive() || unit->GetRemovalTime() != 0)
            continue;
        unit->PlayLeaveEffect();
        // Several deaths in one pass still hold the queue for about one DeathHoldTime, since the
        // hold is set anew and not added up.
        HoldQueueFor(DeathHoldTime);
        if (m_selectedUnitId != 0 && uint64_t(m_selectedUnitId) == unit->GetUnitId()) {
            // The panel would go on showing the fallen unit's points, and
            // the map its path: the hover redraws a path only for a
            // selected unit, so nothing else would take it away.
            ShowUnitOnScreen(nullptr);
            m_selectedUnitId = 0;
            ShowPathPreview(0);
        }
        ownDied = ownDied || GetLobbyData().IsOwnPlayer(int64_t(unit->GetOwnerId()));
    }
    // Left until the loop is over, so the popups close once however many own units fell, and the
    // action mode changes after the last unit is dealt with.
    if (ownDied)
        ClosePopups();
}

void CombatSession::ClosePopups()
{
    // A targeting mode ends with the popups that may have started it.
    if (m_inCombat)
        SetActionMode(NoActionMode, 0);
    GameClient* client = GetClient();
    if (!client)
        return;
    for (const char* name : ClosablePopups)
        client->GetGuiLink().RemoveScreens(name);
}

void CombatSession::OnWindowActivated()
{
    // IsReadyForClick stays false for this long, so the click that brought the window to the front
    // gives no order on the map.
    SetBusyFor(ActivationBusyTime);
    if (GameClient* client = GetClient())
        client->SetWindowAlert(false);
}

void CombatSession::RebuildDistanceMap()
{
    IntrusivePtr<CombatUnit> selected = FindSelectedUnit();
    // Without a grid, a selected unit or the own turn the map is left as it was.
    if (!m_obstacleGrid || !selected || !IsOwnTurn())
        return;
    std::vector<Point16> unitCells;
    // Team 0 stands for all teams: RefreshFogOfWar sorts the same list into friends and enemies.
    // Every living unit's cell goes into the map, the selected one's included.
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

bool CombatSession::HasStepPoints(int64_t unitId)
{
    IntrusivePtr<CombatUnit> unit = m_units && unitId != 0 ? m_units->FindActiveUnit(uint64_t(unitId)) : nullptr;
    return unit && unit->IsAlive() &&
           unit->GetActionPoints(CombatUnit::PointsLeft) >= unit->GetActionCost(CombatUnit::ActionStep);
}

void CombatSession::SetWayPoints(const IntrusivePtr<WayPointManager>& wayPoints)
{
    m_wayPoints = wayPoints;
    // Renewed here, by SendMoveStep and by every datagram taken off the queue, so it tells how
    // long the walk has gone without news.
    m_lastWalkNews = GameNow();
}

bool CombatSession::SendMoveStep(int64_t unitId, const Point16& cell)
{
    GameClient* client = GetClient();
    m_lastWalkNews = GameNow();
    return client && client->SendMoveStep(unitId, cell);
}

// The first half of a battle's start. The data is checked before any popup closes or the picture
// fades, so a damaged start shows its message and leaves the screens as they are.
void CombatSession::StartCombatTransition()
{
    GameClient* client = GetClient();
    if (!client)
        return;
    GameStart start;
    if (!m_gameData)
        LogLine(LogLevel::Warning) << "Game start without data";
    if (!m_gameData || !start.Check(*m_gameData)) {
        m_gameData = nullptr;
        RefuseStart();
        return;
    }
    ClosePopups();
    // From here until FinishStartTransition dispatch stands still, as commands for the battle
    // would find no units or level yet.
    client->SetDispatchPaused(true);
    IntrusivePtr<TransitionScreen> transition = new TransitionScreen();
    transition->SetAction(std::make_unique<StartCombatAction>(*this));
    ScreenManager::Instance()->AddScreen(transition, 0);
}

void CombatSession::FinishStartTransition()
{
    // Dispatch resumes whether or not the battle could start; after a refusal the client would
    // otherwise stay paused.
    StartCombat();
    if (GameClient* client = GetClient())
        client->SetDispatchPaused(false);
}

void CombatSession::RefuseStart()
{
    if (GameClient* client = GetClient())
        client->GetGuiLink().ShowMessageBox(BadStartText, false, true);
}

// The second half of the start, under the black picture. All that can be refused comes before
// m_inCombat and the quit callback are set, so a refusal leaves a cleared session and false.
bool CombatSession::StartCombat()
{
    Clear();
    GameStart start;
    // Taken out of the member at once, so the same data cannot start a second battle, even when
    // reading it fails.
    IntrusivePtr<MemoryFile> data = m_gameData;
    m_gameData = nullptr;
    if (!data || !start.Read(*data)) {
        RefuseStart();
        return false;
    }
    IntrusivePtr<MapSetting> setting =
        MapPrototypeRepository::Instance()->FindMapSetting(int16_t(start.game.mapSettingId));
    if (!setting) {
        RefuseStart();
        return false;
    }
    Core* core = Core::Instance();
    // Clear has already put the outer callback back, so this cannot save QuitDuringBattle as its
    // own predecessor.
    m_savedQuitCallback = core->quitCallback;
    core->quitCallback = &QuitDuringBattle;
    m_battleStartTime = GameNow();
    m_clans = start.clans;
    m_players = start.players;
    m_expectedCheckWord = start.checkWord;
    m_game = start.game;
    m_inCombat = true;

    // The level comes before the screen, whose minimap is scaled to it.
    Random random;
    // The level grows from the seed in the start data; CheckLevel later compares its check word
    // with the one that came along.
    random.Seed(m_game.seed);
    PtrList<MapItemRecord> records;
    m_level = GenerateMap(*setting, random, records);
    m_miniMap = new MiniMap(m_level);
    // A session without a screen maker fights without a screen, which is why m_gameScreen is
    // tested wherever it is used.
    if (m_gameScreenMaker)
        m_gameScreen = m_gameScreenMaker(*this);
    if (m_gameScreen)
        ScreenManager::Instance()->AddScreen(m_gameScreen, 0);
    // The log's first line prints the game's id, seed and check word, so these must be set by now.
    OpenBattleLog();

    m_mapObjects = new MapObjectList();
    m_units = new CombatUnitList(start.units);
    PlaceUnits(start.units);
    // A profile without any experience gets the markers on items and enemies; without a profile
    // there are none.
    SetMarkersWanted(GetLobbyData().profile && GetLobbyData().profile->experience == 0);
    // PlaceUnits has to run first, as it finds the own team that is handed over here; Clear had
    // set it to 0.
    m_visibility = new MapVisibility(m_ownTeam, m_level, PtrList<MapItemRecord>());
    if (m_gameScreen)
        m_gameScreen->RefreshPlayerList();
    m_selectMarker = NodeFactory::Instance()->CreateNode(SelectMarkerNode);
    if (m_selectMarker) {
        m_selectMarker->SetLayer(SelectMarkerLayer, false);
        if (const IntrusivePtr<SceneNode>& layer = MapView::Instance()->GetMapLayer())
            layer->AddChild(m_selectMarker);
    }
    SetActionMode(NoActionMode, 0);
    // Needs the level, the units and the own team, and so comes near the end: the dots are
    // coloured by team.
    RefreshFogOfWar(true);
    PlaySound(CombatStartedSound);
    return true;
}

void CombatSession::PlaceUnits(const CombatUnitList::Units& units)
{
    LobbyData& lobby = GetLobbyData();
    if (lobby.profile && m_players)
        if (IntrusivePtr<GamePlayer> own = m_players->FindPlayer(lobby.profile->playerId))
            m_ownTeam = own->team;
    // The first of two passes: it settles the own team and ties own units to their lobby slots.
    // The relations in the second pass need that team, so the two cannot be merged.
    for (const IntrusivePtr<CombatUnit>& unit : units) {
        const int64_t unitId = int64_t(unit->GetUnitId());
        if (!lobby.IsOwnUnit(unitId))
            continue;
        // Used when the own player was not found in the list or has no team: the first own unit
        // then decides.
        if (m_ownTeam == 0)
            m_ownTeam = unit->GetTeam();
        const int32_t slot = lobby.FindUnitSlot(unitId);
        if (slot < 0)
            continue;
        // The lobby slot now refers to the battle's unit, so what the battle changes on it shows
        // in the lobby's data too.
        lobby.units[slot] = unit->GetUnit();
        // The start carries no inventories: an own unit fights with the one
        // the lobby knows, which the lobby keeps.
        if (unit->GetContainer())
            lobby.unitContainers[slot] = unit->GetContainer();
        else
            unit->SetContainer(lobby.unitContainers[slot]);
    }
    for (const IntrusivePtr<CombatUnit>& unit : units) {
        const int64_t unitId = int64_t(unit->GetUnitId());
        if (m_clans)
            if (IntrusivePtr<ClanRecord> clan = m_clans->Find(int16_t(unit->GetClanId())))
                unit->GetStats().Add(clan->stats);
        // 0 is own, 1 an ally, 2 an enemy. With own team 2, someone else's unit of team 2 gets 1
        // and one of team 3 gets 2.
        const int32_t relation = lobby.IsOwnUnit(unitId) ? 0 : unit->GetTeam() == m_ownTeam ? 1 : 2;
        unit->SetRelation(relation);
        IntrusivePtr<GamePlayer> player = m_players ? m_players->FindByTeamUnit(unitId) : nullptr;
        // A unit that belongs to no listed player keeps its relation and clan bonus, but is not
        // placed, coloured or named.
        if (!player)
            continue;
        if (player->profile)
            unit->SetMale(player->profile->male != 0);
        unit->MoveTo(OffMapCell, -1);
        unit->ChangeHp(0);
        const IntrusivePtr<MapUnit>& figure = unit->GetMapNode();
        // Own figures keep their colour; allies and enemies take the one of their player.
        if (relation != 0)
            figure->SetTeamColor(TeamColour(int8_t(player->colourIndex)));
        figure->SetShadowColor(relation == 2 ? EnemyShadow : FriendShadow);
        if (player->profile)
            figure->SetOwnerName(player->profile->name);
        figure->SetStatusIcons(unit->GetState(), unit->IsOverloaded());
    }
}

bool CombatSession::OnQuitRequest()
{
    ClosePopups();
    if (m_gameScreen)
        m_gameScreen->AskQuit();
    // The request is turned down each time, and the game screen, freed of popups, asks the player
    // instead.
    return false;
}

// Moves the selection to that unit, with mark, panel, scroll position and distance map. Id 0 or a
// unit that is not found clears the selection's display and gives false.
bool CombatSession::SelectUnit(int64_t unitId)
{
    if (m_units) {
        // The mark is taken off all own living units, so it goes away even if m_selectedUnitId was
        // changed without this method.
        const IntrusivePtr<CombatUnitList> own = m_units->GetAliveOfOwner(uint64_t(OwnPlayerId()));
        for (const IntrusivePtr<CombatUnit>& unit : own->GetUnits())
            if (unit->GetMapNode())
                unit->GetMapNode()->SetSelected(false);
    }
    m_selectedUnitId = unitId;
    IntrusivePtr<CombatUnit> unit = unitId != 0 && m_units ? m_units->FindActiveUnit(uint64_t(unitId)) : nullptr;
    if (m_gameScreen)
        m_gameScreen->SetCurrentUnit(unit);
    if (!unit || !unit->GetMapNode()) {
        // No unit's path stays behind the selection.
        ShowPathPreview(0);
        return false;
    }
    unit->GetMapNode()->SetSelected(true);
    MapView* view = MapView::Instance();
    // The map moves against the cell: one at (120, 80) on screen gives the scroll target (-120,
    // -80), which brings it to the middle.
    view->SetScrollTarget(Vector2(0.0f, 0.0f) - view->CellToScreen(unit->GetCell(), false));
    // Reads the selection through FindSelectedUnit, so it has to follow the change of
    // m_selectedUnitId.
    RebuildDistanceMap();
    SetActionMode(NoActionMode, 0);
    return true;
}

// Goes through the own living units in list order, leaving out those without points unless
// includeSpent is set. With keepCurrent the selected unit stays if it still qualifies.
bool CombatSession::SelectNextUnit(bool includeSpent, bool keepCurrent)
{
    if (!m_units)
        return SelectUnit(0);
    const IntrusivePtr<CombatUnitList> alive = m_units->GetAliveOfOwner(uint64_t(OwnPlayerId()));
    std::vector<IntrusivePtr<CombatUnit>> candidates;
    for (const IntrusivePtr<CombatUnit>& unit : alive->GetUnits())
        if (includeSpent || unit->GetActionPoints(CombatUnit::PointsLeft) > 0)
            candidates.push_back(unit);
    for (size_t index = 0; index < candidates.size(); ++index) {
        if (candidates[index]->GetUnitId() != uint64_t(m_selectedUnitId) || m_selectedUnitId == 0)
            continue;
        // With three candidates and the last one selected, (2 + 1) % 3 = 0 leads back to the
        // first.
        const size_t chosen = keepCurrent ? index : (index + 1) % candidates.size();
        return SelectUnit(int64_t(candidates[chosen]->GetUnitId()));
    }
    // Reached when the selected unit is not a candidate, being spent, dead or none at all. The
    // first candidate is taken, then the first living unit even without points, and last the
    // selection is cleared.
    if (!candidates.empty())
        return SelectUnit(int64_t(candidates.front()->GetUnitId()));
    if (alive->GetCount() > 0)
        return SelectUnit(int64_t(alive->GetUnits().front()->GetUnitId()));
    return SelectUnit(0);
}

int64_t CombatSession::OwnPlayerId()
{
    const IntrusivePtr<PlayerProfile>& profile = GetLobbyData().profile;
    return profile ? profile->playerId : 0;
}

// Works out anew which cells are in sight, then redraws the minimap's fog, the map's darkness and
// the unit dots from that. Extra view points last over several calls until one asks to clear them;
// that happens even without a level.
void CombatSession::RefreshFogOfWar(bool clearExtraViewPoints)
{
    if (clearExtraViewPoints)
        m_extraViewPoints.clear();
    if (!m_level)
        return;
    const int16_t width = m_level->GetWidth();
    const int16_t height = m_level->GetHeight();
    m_visibleCells =
        m_level->BuildViewGrid(std::list<ViewerRecord>(m_extraViewPoints.begin(), m_extraViewPoints.end()));
    const Matrix& visible = *m_visibleCells;
    // Two texels more each way leave room for a frame one texel wide: a map of 40 x 30 gets 42 x
    // 32, and cell (0, 0) lies at texel (1, 1).
    m_minimapFogLayer = TextureNode(DrawTexture(width + 2, height + 2, [&](DynamicTexture& texture) {
        texture.FillRect(MinimapFrameTexel, 0, 0, 0, 0);
        texture.FillRect(0, 1, 1, width, height);
        for (int16_t y = 0; y < height; ++y)
            for (int16_t x = 0; x < width; ++x)
                if (visible.At(x, y) == 0)
                    texture.PutPixel(x + 1, y + 1, UnseenTexel);
    }));
    // Must follow the new view grid, as it reads m_visibleCells without a test of its own.
    DrawDarkness(width, height);
    m_minimapUnitLayer = TextureNode(DrawTexture(width, height, [&](DynamicTexture& texture) {
        texture.FillRect(0, 0, 0, 0, 0);
        if (!m_units)
            return;
        const LobbyData& lobby = GetLobbyData();
        const IntrusivePtr<CombatUnitList> alive = m_units->GetAliveInTeam(0);
        for (const IntrusivePtr<CombatUnit>& unit : alive->GetUnits()) {
            const Point16 cell = unit->GetCell();
            // Units the server has not shown yet stand at OffMapCell, (-1000, -1000), where the
            // picture has no texel.
            if (!m_level->IsInsideMap(cell))
                continue;
            const bool friendly = lobby.IsOwnUnit(int64_t(unit->GetUnitId())) || unit->GetTeam() == m_ownTeam;
            texture.PutPixel(cell.x, cell.y, friendly ? FriendDot : EnemyDot);
        }
    }));
}

void CombatSession::DrawDarkness(int16_t width, int16_t height)
{
    MapView* view = MapView::Instance();
    const IntrusivePtr<SceneNode>& overlay = view->GetOverlayNode();
    if (!overlay)
        return;
    const int32_t side = 2 * DarknessMargin;
    IntrusivePtr<DynamicTexture> darkness = DrawTexture(width + side, height + side, [&](DynamicTexture& texture) {
        texture.FillRect(DarknessTexel, 0, 0, 0, 0);
        // Each rectangle lies one texel further in and is two smaller. For a width of 40, step 0
        // covers 54 texels from 10 on and step 7 covers 40 from 17 on, which is exactly the map.
        // Unseen cells keep the last step's shade.
        for (int32_t step = 0; step < DarknessSteps; ++step)
            texture.FillRect(FirstDarknessStep - uint32_t(step) * DarknessStep, 10 + step, 10 + step,
                             width + 14 - 2 * step, height + 14 - 2 * step);
        for (int16_t y = 0; y < height; ++y)
            for (int16_t x = 0; x < width; ++x)
                if (m_visibleCells->At(x, y) != 0)
                    texture.PutPixel(x + DarknessMargin, y + DarknessMargin, 0);
    });
    QuadGeometry quad(float(width + side), float(height + side), -1.0f, -1.0f);
    // Texel 0 stands for cell -17. With a width of 40 the far cell is 56, and -17 to 56 makes 74
    // cells, one for each texel of the picture.
    const int16_t near = int16_t(-DarknessMargin);
    const int16_t farX = int16_t(width + DarknessMargin - 1);
    const int16_t farY = int16_t(height + DarknessMargin - 1);
    // The diamond around the map, half a cell beyond the outer cells' centres.
    quad.vertexOffsets[0] = view->CellToScreen(Point16(near, near), false) + Vector2(-30.0f, 0.0f);
    quad.vertexOffsets[1] = view->CellToScreen(Point16(farX, near), false) + Vector2(0.0f, -15.0f);
    quad.vertexOffsets[2] = view->CellToScreen(Point16(farX, farY), false) + Vector2(30.0f, 0.0f);
    quad.vertexOffsets[3] = view->CellToScreen(Point16(near, farY), false) + Vector2(0.0f, 15.0f);
    overlay->SetQuad(quad);
    overlay->SetTextureObject(darkness);
    // In a battle most of the view is usually in sight: the driver would
    // blend the whole view for the few cells that darken it.
    const auto clear = [&](int32_t x, int32_t y) {
        const int32_t cellX = x - DarknessMargin;
        const int32_t cellY = y - DarknessMargin;
        // Texels of the margin are not clear, as the index test turns away cells left of or above
        // the map. Without it they would be read from outside the grid.
        return cellX < width && cellY < height && m_visibleCells->IsValidIndex(cellX, cellY) &&
               m_visibleCells->At(cellX, cellY) != 0;
    };
    // Three corners are enough to place a texel on the screen: the first is the origin, the other
    // two give the directions of the picture's x and y.
    overlay->SetDrawBoxes(DarknessBoxes(width + side, height + side, clear, quad.vertexOffsets[0], quad.vertexOffsets[1],
                                        quad.vertexOffsets[3], DarknessBlock));
}

// Puts a minimap together from copies, so the stored layers stay free for the next picture. False
// means there is no complete picture, for want of the minimap or of the level whose size places
// the frame.
bool CombatSession::BuildMinimapPicture(IntrusivePtr<SceneNode>& picture)
{
    picture = m_miniMap ? m_miniMap->GetNodeCopy() : nullptr;
    if (!picture || !m_level)
        return false;
    if (m_minimapFogLayer) {
        IntrusivePtr<SceneNode> fog = NodeAs<SceneNode>(m_minimapFogLayer->DeepClone(false));
        fog->SetPosition(Vector3(0.0f, 0.0f, 1.0f), false);
        picture->AddChild(fog);
    }
    if (m_minimapUnitLayer) {
        IntrusivePtr<SceneNode> dots = NodeAs<SceneNode>(m_minimapUnitLayer->DeepClone(false));
        // The z values stack the layers, smaller ones in front: fog at 1, dots at 0.5 and the
        // view's frame at -2.
        dots->SetPosition(Vector3(0.0f, 0.0f, 0.5f), false);
        picture->AddChild(dots);
    }
    IntrusivePtr<SceneNode> frame = NodeFactory::Instance()->CreateRectangleNode(
        Vector2(-MinimapFrameWidth / 2.0f, -MinimapFrameHeight / 2.0f),
        Vector2(MinimapFrameWidth / 2.0f, MinimapFrameHeight / 2.0f), 0xFFFFFFFF);
    const MapView* view = MapView::Instance();
    const Point16 centre = view->ScreenToCell(view->GetScrollPosition(), false);
    // The offset is measured from the map's middle. On a 40 x 40 map a view centred on cell (25,
    // 10) gives 5 and -10, and the frame goes to (-5, 10).
    const int32_t cx = centre.x - m_level->GetWidth() / 2;
    const int32_t cy = centre.y - m_level->GetHeight() / 2;
    frame->SetPosition(Vector3(float(-cx), float(-cy), -2.0f), false);
    // The view runs along the grid's diagonals while the minimap is drawn along its axes, hence
    // the turn by 45 degrees.
    frame->SetRotation(QuarterPi, false);
    picture->AddChild(frame);
    return true;
}
