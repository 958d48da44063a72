#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "client/combat/CombatUnitList.h"
#include "client/combat/CombatView.h"
#include "client/combat/DistanceMap.h"
#include "client/combat/MiniMap.h"
#include "client/combat/ShotRules.h"
#include "client/combat/StatusEffectNode.h"
#include "client/combat/WayPointManager.h"
#include "client/levelgen/LevelMap.h"
#include "client/levelgen/MapVisibility.h"
#include "client/levelgen/Matrix.h"
#include "client/protocol/CombatLink.h"
#include "client/protocol/ShotRecord.h"
#include "client/units/ClanRecord.h"
#include "client/units/GameInfo.h"
#include "client/units/GamePlayer.h"
#include "client/units/MapObject.h"
#include "client/units/UnitFaceManager.h"
#include "core/Core.h"
#include "core/IntrusivePtr.h"
#include "core/LogStream.h"
#include "core/Vector.h"
#include "gui/GUIComponent.h"
#include "net/Command.h"
#include "scene/SceneNode.h"

// The battle: the one store of battle state, and the game client's combat
// link, so it also keeps the own player's lobby data across battles. The
// program installs its one session (Instance) on the game client; tests
// make their own.
//
// While a battle runs the game client queues the combat commands here, and
// the session's step hands them to their handlers one at a time, so that
// what a handler shows (a move, a death) is seen before the next result.
class CombatSession : public CombatLink, public WayPointHost {
public:
    // Clicks are refused this long after the window came to the front, so
    // the click that activated it is not taken as a map click.
    static constexpr int32_t ActivationBusyTime = 500;
    // The own turn is ended on the player's behalf at most this often.
    static constexpr int64_t AutoEndTurnInterval = 1000;
    // What each unit that dies holds the queue, so its fall is seen.
    static constexpr int32_t DeathHoldTime = 100;
    // The game screen's log lines are at most this wide.
    static constexpr float ChatLineWidth = 600.0f;
    // The screens ClosePopups removes.
    static const char* const ClosablePopups[8];
    // The battle log in the storage folder, and the previous battle's.
    static const char* const BattleLogFile;
    static const char* const OldBattleLogFile;

    // The program's session, made on first use and kept until the process
    // ends, however long the game client still holds it. Making it installs
    // OnWindowActivated as the Core's activate callback.
    static CombatSession* Instance();

    CombatSession();
    // Its exchange buttons leave the screen with it: they call back into it.
    ~CombatSession() override;

    // Forgets the battle: no battle runs, nothing is busy or held, no turn,
    // team or selection is known, and the battle's players, units, clans,
    // map objects and view go, and the log's own stream is back. The lobby
    // data, the command queue and the level stay.
    void Clear() override;
    // The battle is over: the screens show its result.
    void OpenGameFinishScreen(const GameResult& result) override;

    bool IsInCombat() override { return m_inCombat; }
    void SetInCombat(bool inCombat) { m_inCombat = inCombat; }

    // The command queue.
    // Appends a received combat command; the oldest runs first.
    void QueueDatagram(IntrusivePtr<Command> command) override;
    // Id 0: whether any command waits; another id: whether one of that id
    // waits.
    bool HasQueuedCommand(int16_t id) const override;
    size_t GetQueuedCount() const { return m_queue.size(); }
    void ClearCommandQueue() override;
    // Runs the oldest queued command's handler, unless the queue is empty or
    // held (then nothing is taken). A command without payload is dropped
    // with a warning (false); an id without a combat handler (the game start
    // among them) is dropped silently (true); else the handler's result. The
    // handlers run on the game client the session is installed on; on none,
    // nothing is taken.
    bool ProcessDatagram();
    // The per-step update the game client runs every step: while a battle
    // runs, the camera's step, at most one queued command, the end of a walk
    // that has reached its last cell, the automatic end of the own turn, one
    // chat message into the game screen's log and the level check.
    void CheckMapCrc() override;

    // The game start's payload, kept until the battle starts.
    void SetGameData(IntrusivePtr<MemoryFile> data) override { m_gameData = data; }
    const IntrusivePtr<MemoryFile>& GetGameData() const { return m_gameData; }

    // Times. Busy refuses clicks (system timer); the hold keeps the queue
    // waiting (game timer, which stands while the window is inactive).
    void SetBusyFor(int32_t milliseconds) override;
    bool IsBusy() const;
    // Milliseconds of the system timer; 0 before anything made it busy.
    int64_t GetBusyUntil() const { return m_busyUntil; }
    // The queue takes no command for that many milliseconds of the game
    // timer from now; each death and each action hint set it.
    void HoldQueueFor(int32_t milliseconds);
    int64_t GetQueueHoldUntil() const { return m_queueHoldUntil; }
    // The hold lasts until its time; then the queue, previews and clicks go on.
    bool IsQueueHeld() const;
    // Nothing keeps a click from acting: no busy time, no hold, no walk, no
    // command waiting in the queue.
    bool IsReadyForClick() const;
    // Game-timer milliseconds when the battle started; 0 outside one.
    int64_t GetBattleStartTime() const { return m_battleStartTime; }
    void SetBattleStartTime(int64_t time) { m_battleStartTime = time; }

    // Stuff exchange: the unit the server opened it for, and its cost.
    bool IsActiveUnitAlive(int64_t unitId) override;
    // From the common points only.
    void SpendActionCost(int64_t unitId, int32_t action) override;

    int64_t GetTurnPlayerId() override { return m_turnPlayerId; }
    void SetTurnPlayerId(int64_t id) override { m_turnPlayerId = id; }

    // Game screen: what its input asks of the battle; the previews, clicks,
    // selection, inventory and minimap fill these in.
    // The mouse is over the cell: every preview follows it; force redraws
    // them for the same cell. True when the cell is free.
    virtual bool HoverCell(const Point16& cell, bool force);
    // Another screen lies over the battle's (the inventory, a question): it
    // owns the pointer, and the map shows no hint or cursor of its own under it.
    bool IsBattleCovered() const;
    // The pointer's picture, hint and cost label for the hovered cell.
    virtual void RefreshCursor();
    // Opens the inventory of an own team unit of the battle that has a
    // container; busy times and walks do not keep it shut.
    virtual void OpenInventory(int64_t unitId);
    // The swap-weapon button: the selected own unit, on the own turn, with
    // the points for the swap and a weapon in either slot; false when not
    // sent.
    virtual bool RequestSwitchWeapon();
    // The first weapon slot's button: an explosive active weapon aims at a
    // cell; false otherwise.
    virtual bool UseWeaponSlot1();

    // The action mode: what a click on the map does with the item the mode
    // works with.
    enum ActionMode : int32_t {
        NoActionMode = 0,
        OpticMode = 1,
        FireAtCellMode = 3,
        MedikitTargetMode = 4,
    };
    int32_t GetActionMode() const { return m_actionMode; }
    // The stuff prototype the action mode works with; 0 for none.
    uint16_t GetItemPrototypeId() const { return m_itemPrototypeId; }

    // Previews of what a click would do.
    // Switches the mode, refreshes every preview and takes the item of the
    // mode (0: the selected unit's active weapon).
    void SetActionMode(int32_t mode, uint16_t itemPrototypeId);
    // The red line of a shot that something blocks; from.x < 0 removes it.
    void ShowFireLine(const Point16& from, const Point16& to);
    // The sight zone of an optic used from the cell; no unit or optic
    // removes it.
    void ShowViewZone(const CombatUnit* unit, const Point16& cell, const StuffPrototype* optic, bool canSee);
    // Range rings, firing sector and target marks of the weapon; none
    // removes them.
    void ShowShotZones(const Point16& from, const Point16& to, const StuffItem* weapon);
    // Why the unit cannot attack the cell, or what the attack would do.
    std::string CheckAttack(const CombatUnit& unit, const Point16& cell);
    // The cost of an action beside the pointer and on the game screen's
    // points; a cost of 0 or less shows no label. A door, so that a test's
    // session can record it.
    virtual void ShowActionPointLabel(const Vector2& position, bool moveFirst, int32_t cost, bool remaining);
    // The exchange buttons over team-mates beside the selected unit, made
    // again unless hide; true when one was made.
    bool ShowExchangeButtons(bool hide);

    // Action previews: the pictures they show, null while none is.
    // The path's two lines and its ghost.
    const IntrusivePtr<SceneNode>& GetPathPreview() const { return m_pathPreview; }
    // The fire line and the mark where it is blocked.
    const IntrusivePtr<SceneNode>& GetShotLayer() const { return m_shotLayer; }
    // An optic's sight, or a weapon's rings, sector or blast circle.
    const IntrusivePtr<SceneNode>& GetViewZone() const { return m_viewZone; }
    // The marks on what a shot would reach.
    const IntrusivePtr<SceneNode>& GetTargetMarks() const { return m_targetMarks; }
    // Shot results: the own shooter pays for the shot, the shot is drawn,
    // heard and popped, and the queue waits until it has landed.
    // False when the weapon id names no weapon or the own shooter has nothing
    // to shoot with; the record is the last shot all the same.
    bool OnShotResult(const ShotRecord& shot) override;
    // A grenade or rocket flying from one cell to the other (raise and arc
    // in layer units, negative is up), and a splash at the target.
    void ShowProjectile(const Point16& from, const Point16& to, float raise, float arc, int32_t durationMs);
    // What the battle's shots drew so far.
    const ShotPictures& GetShotPictures() const { return m_shotPictures; }

    // Damage and map item updates.
    // How long a hit holds the queue, and a map item update at least.
    static constexpr int32_t DamageHoldTime = 200;
    static constexpr int32_t MapItemsHoldTime = 300;
    // A damage command for an active unit: pops, pictures and sounds while it
    // stands on the level, armour wear, its new state, and its death. False,
    // with nothing changed, for a unit not in the battle.
    bool OnDamage(int64_t unitId, const CombatUnitState& state, uint8_t flags, int8_t kind) override;
    // A map item update: units, map objects, containers and doors move or
    // change; what comes into sight stops the own walk and is highlighted;
    // the fog, the obstacles and the paths follow.
    void OnMapItems(const std::vector<IntrusivePtr<MapItemRecord>>& records) override;
    // The own profile lists the unit among its team units.
    bool QueryField(int64_t unitId);
    // The unit's figure shows the states of its state block.
    static void RefreshUnitStatusIcons(const CombatUnit& unit);
    // The marker on the cell pointing where a hit came from.
    virtual void ShowHitDirection(const Point16& cell, const Point16& from);
    // A newcomer's hint label: over the unit's figure when one is given,
    // else on the cell. Null when the game screen makes none.
    virtual IntrusivePtr<SceneNode> ShowHintLabel(const std::string& text, const Point16& cell, MapUnit* unit);

    // Clicks and action requests.
    // A special action of the action panel for the selected unit, on the
    // own turn with the points; an index without a known cost is refused.
    bool RequestSpecialAction(int32_t index);
    // An exchange button over a team-mate (slot: its team slot 0 to 2): the
    // selected unit asks to exchange with it, unless one of them walks.
    void OnTeamSlotClick(int32_t slot);
    // The floating cost label; null while none shows.
    const IntrusivePtr<SceneNode>& GetActionPointLabel() const { return m_actionPointLabel; }

    // Combat events: turns, players, unit states, weapons, items and traps
    // as the server reports them; false when a unit or player they need is
    // missing.
    // Clicks wait this long at the start of the own turn.
    static constexpr int32_t TurnStartBusyTime = 500;
    // The queue waits this long behind a floating action hint.
    static constexpr int32_t ActionHintHoldTime = 200;
    // What the own turn loses once only one team is left.
    static constexpr int32_t SingleTeamTurnCut = 5000;
    // Optic views one turn may add; a server that sends more is not followed.
    static constexpr size_t MaxExtraViewPoints = 64;
    bool OnTurnChange(int64_t playerId, int32_t turnTime) override;
    bool OnPlayerStatus(int64_t playerId, int32_t status) override;
    bool OnPlayerQuit(int64_t playerId) override;
    bool OnUnitState(int64_t unitId, const EquippedStuffInfo& equipment) override;
    bool ShowActionHint(int64_t unitId, int8_t movePoints, int8_t commonPoints, int8_t hint) override;
    bool SwitchWeapon(int64_t unitId) override;
    // Only an optic widens the own view, from the user's cell to the target.
    bool OnItemApplied(int64_t unitId, const Point16& cell, int16_t prototypeId) override;
    // One use of an own unit's item; true also when the item is not there.
    bool OnStuffRemoved(int64_t unitId, int64_t stuffId) override;
    // The server's new inventory and equipment of an own unit: the battle
    // fights with them from now on, and a selected unit is shown again.
    bool SetUnitContainer(int64_t unitId, const EquippedIds& equipped, IntrusivePtr<GameContainer> container) override;
    bool OnTrapPlaced(int64_t playerId, int16_t team, int16_t prototypeId, int64_t objectId, int16_t kind) override;
    // The battle's screen; the start makes it, a test may put its own.
    void SetGameScreen(const IntrusivePtr<CombatView>& screen) { m_gameScreen = screen; }
    // What the handlers announce (flags taken, the winner) goes to the game
    // screen's log and its middle; nothing without a screen.
    void AddLogMessage(const std::string& text) override
    {
        if (m_gameScreen)
            m_gameScreen->AddLogMessage(text);
    }
    void ShowCenterMessage(const std::string& text) override
    {
        if (m_gameScreen)
            m_gameScreen->ShowCenterMessage(text, 0);
    }
    // Item use, the pointer and the exchange buttons.
    // Figures stop walking this long after the last one began.
    static constexpr int64_t WalkingPoseTime = 500;
    // An item button of the action panel; kind 1 lets a medikit treat a
    // team-mate. True when a mode was entered or the request was sent.
    bool UseItem(uint16_t prototypeId, uint8_t kind);
    // Once the figures have walked WalkingPoseTime past the last start, they
    // stand, and on the own turn a walk with no cells left to go ends with a
    // new distance map and no action mode. A walk that has neither sent a
    // step nor had an answer for WalkingPoseTime, with nothing queued, ends
    // so whatever the server did with its last step.
    void FinishWalking();
    // A Ctrl key is held: every unit and object on a cell is a target then.
    virtual bool IsControlHeld() const;

    // What the battle shows and plays, each through one door, so that a
    // test's session can record it. Node files and sounds are resource
    // paths.
    virtual void PlaySound(const std::string& name);
    virtual void PlayPlaylist(const std::string& name);
    // A status pop (title, text, value and picture) rising over the cell.
    virtual void ShowPop(const Point16& cell, const StatusPop& pop, int32_t delayMs);
    // A text that pops up over the cell.
    virtual void ShowTextPop(const Point16& cell, const std::string& text, int32_t delayMs);
    // A text that fades in and out over the cell.
    virtual void ShowFadeText(const Point16& cell, const std::string& text, int32_t delayMs);
    // A picture made from the node file, standing on the cell.
    virtual void PlaceEffect(const Point16& cell, const std::string& nodeFile, int32_t lifetimeMs, int32_t layer);
    // The camera goes to the cell.
    virtual void ScrollToCell(const Point16& cell);
    // The pointer: the arrow (0) or the hand (1), or a picture's node file.
    virtual void SetCursorKind(int32_t kind);
    virtual void SetCursorNode(const std::string& nodeFile);
    // The text beside the pointer ("" none), or a node in its place.
    virtual void ShowMouseHint(const std::string& text);
    virtual void AttachMouseHint(const IntrusivePtr<SceneNode>& node);

    // The battle's start.
    // Makes the battle's screen: the program installs the game screen's
    // maker; without one a battle runs without a screen.
    using GameScreenMaker = std::function<IntrusivePtr<CombatView>(CombatSession&)>;
    void SetGameScreenMaker(GameScreenMaker maker) { m_gameScreenMaker = std::move(maker); }
    // Null outside a battle.
    const IntrusivePtr<CombatView>& GetGameScreen() const { return m_gameScreen; }
    // Checks the stored game start first: a start that cannot make a battle
    // (none, cut short, an unknown map setting) logs one line and shows a box
    // that relaunches the client. A sound one closes the popups and starts
    // the battle behind the black transition with the dispatch paused until
    // the battle is there.
    void StartCombatTransition() override;
    // Builds the battle from the stored game start: its records, the level
    // of its map setting and seed, the battle log, the units' relations,
    // colours and names, the visibility, the selection mark and the fog.
    // False, with nothing started, when the start cannot be read or the
    // level cannot be made.
    bool StartCombat();
    // The black transition's step: StartCombat, then the dispatch resumes.
    void FinishStartTransition();
    // The box's text when a start makes no battle.
    static const char* const BadStartText;
    // The kernel's quit request while a battle runs: the popups close and the
    // game screen asks first; the program goes on.
    bool OnQuitRequest();

    // Selection among the own units.
    // Selects the active unit of that id: its figure is marked, the camera
    // goes to it and, on the own turn, its distance map is made. False (and
    // nothing marked, no path shown) for an id that names no active unit
    // with a figure; the id is kept all the same.
    virtual bool SelectUnit(int64_t unitId);
    // Selects the next own living unit with points left (or any, with
    // includeSpent), after the selected one unless keepCurrent; then any
    // living own unit; else none.
    virtual bool SelectNextUnit(bool includeSpent, bool keepCurrent);

    // The fog of war: the cells the own side sees, the minimap's fog and unit
    // layers and the map's darkness, made again; clearing the views optics
    // granted when asked.
    void RefreshFogOfWar(bool clearExtraViewPoints);
    // Null before the first refresh of a battle.
    const IntrusivePtr<Matrix>& GetVisibleCells() const { return m_visibleCells; }
    const IntrusivePtr<SceneNode>& GetMinimapFogLayer() const { return m_minimapFogLayer; }
    const IntrusivePtr<SceneNode>& GetMinimapUnitLayer() const { return m_minimapUnitLayer; }
    const IntrusivePtr<SceneNode>& GetSelectMarker() const { return m_selectMarker; }
    // The minimap with its fog, its unit dots and the frame of what the view
    // shows, as a new picture; false without a level.
    virtual bool BuildMinimapPicture(IntrusivePtr<SceneNode>& picture);

    // The battle's records; null outside a battle.
    const IntrusivePtr<CombatUnitList>& GetUnits() const { return m_units; }
    void SetUnits(const IntrusivePtr<CombatUnitList>& units) { m_units = units; }
    const IntrusivePtr<GamePlayerList>& GetPlayers() const { return m_players; }
    void SetPlayers(const IntrusivePtr<GamePlayerList>& players) { m_players = players; }
    const IntrusivePtr<ClanList>& GetClans() const { return m_clans; }
    void SetClans(const IntrusivePtr<ClanList>& clans) { m_clans = clans; }
    const IntrusivePtr<MapObjectList>& GetMapObjects() const { return m_mapObjects; }
    void SetMapObjects(const IntrusivePtr<MapObjectList>& objects) { m_mapObjects = objects; }
    const IntrusivePtr<MapVisibility>& GetVisibility() const { return m_visibility; }
    void SetVisibility(const IntrusivePtr<MapVisibility>& visibility) { m_visibility = visibility; }
    // The generated level; kept across Clear until the next battle's.
    const IntrusivePtr<LevelMap>& GetLevel() const { return m_level; }
    void SetLevel(const IntrusivePtr<LevelMap>& level) { m_level = level; }
    GameInfo& GetGame() { return m_game; }

    // The own team's byte in this battle; 0 while none is known.
    uint8_t GetOwnTeam() const { return m_ownTeam; }
    void SetOwnTeam(uint8_t team) { m_ownTeam = team; }
    // 0 for none.
    int64_t GetSelectedUnitId() const { return m_selectedUnitId; }
    void SetSelectedUnitId(int64_t unitId) { m_selectedUnitId = unitId; }
    // The cell under the mouse, (-1, -1) before the first.
    const Point16& GetHoveredCell() const { return m_hoveredCell; }
    void SetHoveredCell(const Point16& cell) { m_hoveredCell = cell; }
    // The path preview found the hovered cell near enough for a move.
    bool IsMoveAllowed() const { return m_moveAllowed; }
    void SetMoveAllowed(bool allowed) { m_moveAllowed = allowed; }
    // An item use widened the own view; the next map items take it.
    bool IsOpticViewChanged() const { return m_opticViewChanged; }
    void SetOpticViewChanged(bool changed) { m_opticViewChanged = changed; }
    const ShotRecord& GetLastShot() const { return m_lastShot; }
    void SetLastShot(const ShotRecord& shot) { m_lastShot = shot; }
    // The level's check word the server sent; 0 when none is pending.
    int32_t GetExpectedCheckWord() const { return m_expectedCheckWord; }
    void SetExpectedCheckWord(int32_t word) { m_expectedCheckWord = word; }
    // Views that optics granted this turn.
    std::vector<ViewerRecord>& GetExtraViewPoints() { return m_extraViewPoints; }
    const IntrusivePtr<Matrix>& GetObstacleGrid() const { return m_obstacleGrid; }
    void SetObstacleGrid(const IntrusivePtr<Matrix>& grid) { m_obstacleGrid = grid; }

    // The selected unit's walk; null while none runs.
    const IntrusivePtr<WayPointManager>& GetWayPoints() const { return m_wayPoints; }
    // A new walk waits for its step's answer from now.
    void SetWayPoints(const IntrusivePtr<WayPointManager>& wayPoints);
    // Ends the walk in progress.
    void ResetPendingObject() override { m_wayPoints = nullptr; }

    // Queries of the battle.
    // A level exists, the cell lies in it and nothing blocks it.
    bool IsCellFree(const Point16& cell) const;
    // The own side sees the cell (false outside the seen grid).
    bool IsCellSeen(const Point16& cell) const;
    IntrusivePtr<GamePlayer> FindGamePlayer(int64_t playerId) override;
    // That player's turn value becomes 0; false for a player not in the
    // battle.
    bool ResetPlayerValue(int64_t playerId) override;

    // Newcomer hint labels on closed containers and on seen enemies. Each
    // kind is shown until the player acted on it once: clearing a list also
    // turns its kind off.
    void AddItemMarker(const IntrusivePtr<SceneNode>& node) { m_itemMarkers.push_back(node); }
    void AddEnemyMarker(const IntrusivePtr<SceneNode>& node) { m_enemyMarkers.push_back(node); }
    void SetMarkersWanted(bool wanted);
    bool AreItemMarkersWanted() const { return m_itemMarkersWanted; }
    bool AreEnemyMarkersWanted() const { return m_enemyMarkersWanted; }
    size_t GetItemMarkerCount() const { return m_itemMarkers.size(); }
    size_t GetEnemyMarkerCount() const { return m_enemyMarkers.size(); }
    void ClearItemMarkers();
    void ClearEnemyMarkers();

    // Every unit that has just died or left plays its leave effect and holds
    // the queue (DeathHoldTime from now, not added up); a selected one is
    // no longer selected and its path preview goes, and when one was the
    // own player's the popups go.
    void RemoveDeadUnits();
    // Every log line goes to the battle log and the debugger until Clear;
    // the last battle's log is kept beside it. The first line names the
    // game, its seed and the expected check word.
    void OpenBattleLog();
    // The generated level's check word is not the server's: once, while the
    // game screen is on top, a logged box that relaunches the client. An
    // expected word of 0 checks nothing.
    void CheckLevel();

    // Ends the own turn for the player when nothing is left to do, looking
    // at most once a second while the turn is the own: the time is up and
    // no walk runs, or the own units' points are used up and no popup
    // covers the game screen.
    void CheckAutoEndTurn();
    // Removes the battle's popup screens (ClosablePopups).
    void ClosePopups() override;
    // The window came to the front: clicks wait a moment, the window alert
    // stops.
    void OnWindowActivated();

    // Paths and the map: the distance map, the walk, the minimap.
    // A new distance map for the selected unit, on the own turn only, from
    // the obstacle grid with the living units and the enemy traps blocked;
    // otherwise the old one stays.
    void RebuildDistanceMap();
    // Null before the first rebuild of a battle.
    const IntrusivePtr<DistanceMap>& GetDistanceMap() const { return m_distanceMap; }
    // Made with the level at the battle's start.
    const IntrusivePtr<MiniMap>& GetMiniMap() const { return m_miniMap; }
    void SetMiniMap(const IntrusivePtr<MiniMap>& miniMap) { m_miniMap = miniMap; }
    // The level's width and height, (0, 0) without a level.
    Point16 GetMapSize() const;
    // What a walk asks of the battle.
    IntrusivePtr<CombatUnit> FindSelectedUnit() override;
    const Matrix* GetOccupancyGrid() override { return m_obstacleGrid.Get(); }
    bool SendMoveStep(int64_t unitId, const Point16& cell) override;
    // A click on a cell (left or right button; fromWalk: the end of a walk
    // acting on its last cell): at most one request, or a selection, a walk,
    // an inventory or the end of the action mode. A left click while busy is
    // logged and dropped, unless it comes from a walk.
    void OnClick(const Point16& cell, bool left, bool fromWalk) override;
    // The path to the hovered cell as far as the points reach and beyond,
    // with its cost; 0 only removes it.
    void ShowPathPreview(int32_t points) override;
    void ShowPathPreview() override { ShowPathPreview(0); }

    // Walks: the active unit has the points one step costs.
    bool HasStepPoints(int64_t unitId) override;

    // Units on the map: game-timer milliseconds at which a unit last began to walk.
    int64_t GetLastMoveStart() const { return m_lastMoveStart; }
    void SetLastMoveStart(int64_t time) { m_lastMoveStart = time; }

private:
    // The battle's clock, which pauses with the game.
    static int64_t GameNow();
    // The action points of both kinds the player's alive units have left.
    int32_t SumActionPoints(int64_t playerId) const;
    // The start's records taken into the battle: relations, colours, names
    // and the own team.
    void PlaceUnits(const CombatUnitList::Units& units);
    // No battle from the start the server sent: the box that relaunches.
    void RefuseStart();
    void DrawDarkness(int16_t width, int16_t height);
    // One chat message, in lines as wide as the log, into the game screen's
    // log.
    void ShowNextChatLine();
    // 0 before the own profile is known.
    int64_t OwnPlayerId();
    // The walk is over; with an own unit selected on the own turn, its
    // distance map is made again and the action mode ends.
    void EndWalk();

    // Action previews.
    IntrusivePtr<SceneNode> m_pathPreview;
    // Draws the ghost into its node; kept while the preview shows it.
    IntrusivePtr<UnitFaceManager> m_ghostFigure;
    IntrusivePtr<SceneNode> m_shotLayer;
    IntrusivePtr<SceneNode> m_viewZone;
    IntrusivePtr<SceneNode> m_targetMarks;
    // Shot results.
    // The own shooter's item pays: points, ammunition and wear; false
    // without an item to shoot with.
    bool PayForShot(CombatUnit& unit, const ShotRecord& shot, const IntrusivePtr<StuffPrototype>& weapon);
    // The figure turns and acts; muzzle particles and smoke on the map.
    void ShowMuzzle(CombatUnit& unit, const Point16& target, int32_t weaponType);
    // The whole view flashes white as the shot lands.
    void ShowBlindingFlash(int32_t delayMs);
    // The pops over shooter and target, at the shot's landing.
    void ShowShotPops(const ShotRecord& shot, const CombatUnit* unit, const MapObject* trap, bool shooterSeen,
                      bool targetSeen, int32_t delayMs);
    ShotPictures m_shotPictures;

    // Damage and map item updates.
    struct MapItemsPass;
    // One point of wear on the unit's armour; worn out, it goes.
    void WearArmour(CombatUnit& unit);
    // The steps of one record of a map item update.
    void ApplyGoneRecord(const MapItemRecord& record, MapItemsPass& pass);
    void ApplyUnitRecord(const MapItemRecord& record, MapItemsPass& pass);
    void ApplyMapObjectRecord(const MapItemRecord& record, MapItemsPass& pass);
    void ApplyContainerRecord(const MapItemRecord& record, MapItemsPass& pass);
    void AddDroppedBag(const MapItemRecord& record);
    void ApplyDoorRecord(const MapItemRecord& record, MapItemsPass& pass);
    // The cells of this update that turn what stands before them see-through.
    void MarkSeeThroughCells();

    // Clicks and action requests.
    // Takes the cost label out of the draw set.
    void DropActionPointLabel();
    IntrusivePtr<SceneNode> m_actionPointLabel;

    // Combat events.
    // The turn's announcement, in the middle and in the log, and the
    // newcomer's objective line.
    void AnnounceTurn(const GamePlayer& player, bool ownTurn);
    void ShowObjectiveLine(const std::string& text);
    // The game screen shows the unit, or nothing for none.
    void ShowUnitOnScreen(const IntrusivePtr<CombatUnit>& unit);
    // An own unit pays for one use of the item.
    static void ChargeItemUse(CombatUnit& unit, const StuffItem& item);
    // Item use, the pointer and the exchange buttons.
    // The pointer has left the map: the hint and the picture the map hung
    // on it go, unless a component put its own there meanwhile.
    void DropMapPointer();
    // The best insight among the own living units that see the cell.
    int32_t FindInsight(const Point16& cell);
    // Whether the optic would see the cell from the unit's; draws its zone.
    bool PreviewOptic(const CombatUnit& unit, const Point16& cell, const StuffPrototype& optic);
    // The hint of the first object on the cell that is not the own team's
    // (any with Ctrl), for the selected unit's values.
    std::string BuildObjectHint(const MapObjects& all, const MapObjects& others, const CombatUnit* selected) const;
    void RemoveExchangeButtons();
    // A button over each team-mate one step from the selected unit.
    IntrusivePtr<GUIComponent> m_slotPopups[3];
    // What the map last put on the pointer: its hint and its picture.
    IntrusivePtr<SceneNode> m_mapHint;
    IntrusivePtr<SceneNode> m_mapCursor;

    int32_t m_actionMode = NoActionMode;
    uint16_t m_itemPrototypeId = 0;
    GameScreenMaker m_gameScreenMaker;
    // The kernel's quit callback before the battle took it over.
    Core::QuitCallback m_savedQuitCallback = nullptr;
    IntrusivePtr<CombatView> m_gameScreen;
    IntrusivePtr<Matrix> m_visibleCells;
    IntrusivePtr<SceneNode> m_minimapFogLayer;
    IntrusivePtr<SceneNode> m_minimapUnitLayer;
    IntrusivePtr<SceneNode> m_selectMarker;

    int64_t m_lastMoveStart = 0;
    // Game-timer milliseconds of the last walk begun, step sent or command
    // handled: what a walk waits for comes no later than that.
    int64_t m_lastWalkNews = 0;
    IntrusivePtr<DistanceMap> m_distanceMap;
    IntrusivePtr<MiniMap> m_miniMap;
    IntrusivePtr<MemoryFile> m_gameData;
    bool m_moveAllowed = false;
    bool m_opticViewChanged = false;
    GameInfo m_game;
    int64_t m_battleStartTime = 0;
    int64_t m_busyUntil = 0;
    Point16 m_hoveredCell{-1, -1};
    ShotRecord m_lastShot;
    uint8_t m_ownTeam = 0;
    int64_t m_selectedUnitId = 0;
    // The player whose turn runs; 0 once the own turn's end was asked for.
    int64_t m_turnPlayerId = 0;
    IntrusivePtr<CombatUnitList> m_units;
    IntrusivePtr<MapObjectList> m_mapObjects;
    IntrusivePtr<GamePlayerList> m_players;
    IntrusivePtr<MapVisibility> m_visibility;
    IntrusivePtr<LevelMap> m_level;
    int64_t m_queueHoldUntil = 0;
    IntrusivePtr<ClanList> m_clans;
    IntrusivePtr<Matrix> m_obstacleGrid;
    IntrusivePtr<WayPointManager> m_wayPoints;
    std::vector<IntrusivePtr<SceneNode>> m_itemMarkers;
    std::vector<IntrusivePtr<SceneNode>> m_enemyMarkers;
    bool m_itemMarkersWanted = false;
    bool m_enemyMarkersWanted = false;
    std::vector<ViewerRecord> m_extraViewPoints;
    std::deque<IntrusivePtr<Command>> m_queue;
    // The log's stream when the battle log took over, and the battle log.
    IntrusivePtr<LogStream> m_savedLogStream;
    IntrusivePtr<LogStream> m_battleLogStream;
    bool m_inCombat = false;
    int32_t m_expectedCheckWord = 0;
    // Game-timer milliseconds of the last look at the own turn's end.
    int64_t m_lastAutoEndTurnCheck = 0;
};
