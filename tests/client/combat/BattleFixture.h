#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/combat/CombatSession.h"
#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/mapview/MapView.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/GameClient.h"
#include "client/units/FaceFixtures.h"
#include "core/Core.h"
#include "gui/InputManager.h"
#include "gui/KeyCodes.h"
#include "gui/TextFixture.h"
#include "client/MapFixtures.h"
#include "peer/PeerFraming.h"
#include "peer/PeerPayload.h"
#include "support/MemoryBytes.h"

// A battle session whose doors record what it would show and play, one line
// each, instead of drawing and sounding it:
//   "sound NAME", "playlist NAME", "pop X,Y +DELAY title|text|value|picture",
//   "textpop X,Y +DELAY text", "fade X,Y +DELAY text",
//   "place X,Y NODEFILE life L layer N", "scroll X,Y", "cursor arrow",
//   "cursor hand", "cursor NODEFILE", "hint TEXT", "hint node".
class RecordingSession : public CombatSession {
public:
    void PlaySound(const std::string& name) override { effects.push_back("sound " + name); }
    void PlayPlaylist(const std::string& name) override { effects.push_back("playlist " + name); }
    void ShowPop(const Point16& cell, const StatusPop& pop, int32_t delayMs) override
    {
        effects.push_back("pop " + Cell(cell) + " +" + std::to_string(delayMs) + " " + pop.title + "|" + pop.text +
                          "|" + pop.value + "|" + pop.picture);
    }
    void ShowTextPop(const Point16& cell, const std::string& text, int32_t delayMs) override
    {
        effects.push_back("textpop " + Cell(cell) + " +" + std::to_string(delayMs) + " " + text);
    }
    void ShowFadeText(const Point16& cell, const std::string& text, int32_t delayMs) override
    {
        effects.push_back("fade " + Cell(cell) + " +" + std::to_string(delayMs) + " " + text);
    }
    void PlaceEffect(const Point16& cell, const std::string& nodeFile, int32_t lifetimeMs, int32_t layer) override
    {
        effects.push_back("place " + Cell(cell) + " " + nodeFile + " life " + std::to_string(lifetimeMs) +
                          " layer " + std::to_string(layer));
    }
    void ScrollToCell(const Point16& cell) override { effects.push_back("scroll " + Cell(cell)); }
    void SetCursorKind(int32_t kind) override { effects.push_back(kind == 1 ? "cursor hand" : "cursor arrow"); }
    void SetCursorNode(const std::string& nodeFile) override { effects.push_back("cursor " + nodeFile); }
    void ShowMouseHint(const std::string& text) override { effects.push_back("hint " + text); }
    void AttachMouseHint(const IntrusivePtr<SceneNode>&) override { effects.push_back("hint node"); }

    static std::string Cell(const Point16& cell) { return std::to_string(cell.x) + "," + std::to_string(cell.y); }

    // The recorded lines that start with the prefix, in order.
    std::vector<std::string> Effects(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : effects)
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        return lines;
    }
    // The last cursor set, "" before any.
    std::string LastCursor() const
    {
        const std::vector<std::string> cursors = Effects("cursor ");
        return cursors.empty() ? std::string() : cursors.back().substr(7);
    }

    std::vector<std::string> effects;
};

// The scenario world of the battle's interaction: a 12 by 12 level built in
// code on the null device, the stuff of tests/client/fixtures/battle and the
// map objects of the map fixtures, a game client that records what it sends
// (with payloads), and a battle of three players:
//
//   own player 7 (team 1): units 1101 at (2, 2) and 1102 at (2, 4);
//   ally player 8 (team 1): unit 2101 at (3, 3);
//   enemy player 9 (team 2): unit 3101 at (8, 8);
//   an enemy trap (map object 5001 of trap 941) at (6, 2);
//   a closed door at (5, 6)-(6, 6); a chest at (4, 2) and a bag at (2, 7),
//   both seen and closed (state 1).
//
// Every unit has 10 move and 10 common points and 50 hit points; the own
// units have containers (10 places). Unit 1101 is selected, and it is the
// own player's turn. Every cell is seen (view sources in the corners). No distance
// map, walk or action mode yet: tests call what they need.
class BattleFixture : public TextTest {
protected:
    static constexpr int64_t kOwnPlayer = 7;
    static constexpr int64_t kAllyPlayer = 8;
    static constexpr int64_t kEnemyPlayer = 9;
    static constexpr uint8_t kOwnTeam = 1;
    static constexpr uint8_t kEnemyTeam = 2;
    static constexpr int64_t kOwnA = 1101;
    static constexpr int64_t kOwnB = 1102;
    static constexpr int64_t kAlly = 2101;
    static constexpr int64_t kEnemy = 3101;
    static constexpr int64_t kTrapObject = 5001;
    static constexpr int64_t kDoorId = 6001;
    static constexpr int64_t kChestId = 6002;
    static constexpr int64_t kBagId = 6003;
    // The stuff of the fixture folder.
    static constexpr uint16_t kRifle = 901;
    static constexpr uint16_t kPistol = 902;
    static constexpr uint16_t kShotgun = 903;
    static constexpr uint16_t kGrenade = 904;
    static constexpr uint16_t kKnife = 905;
    static constexpr uint16_t kLauncher = 906;
    static constexpr uint16_t kRifleAmmo = 911;
    static constexpr uint16_t kMedikit = 921;
    static constexpr uint16_t kOptic = 931;
    static constexpr uint16_t kMineTrap = 941;
    static constexpr uint16_t kMineWeapon = 942;
    static constexpr const char* kStuffFolder = "tests/client/fixtures/battle";

    static Point16 OwnACell() { return Point16(2, 2); }
    static Point16 OwnBCell() { return Point16(2, 4); }
    static Point16 AllyCell() { return Point16(3, 3); }
    static Point16 EnemyCell() { return Point16(8, 8); }
    static Point16 TrapCell() { return Point16(6, 2); }
    static Point16 DoorCell() { return Point16(5, 6); }
    static Point16 ChestCell() { return Point16(4, 2); }
    static Point16 BagCell() { return Point16(2, 7); }

    BattleFixture() : input(*Core::Instance()), game(input)
    {
        m_faceFolder = UnitFaceRepository::Instance()->GetFolder();
        UseFaceFixtures();
        StuffRepository::Instance()->SetFolder(kStuffFolder);
        // The clocks have run a while, so that times before now exist.
        clock.Advance(10000);
        UpdateTimers();
        MapView::Instance()->SetMapSize(12, 12, nullptr);

        game.SetGuiLink(gui);
        game.SetCombatLink(session);
        game.SetCommandRecorder([this](const Command& command) {
            IntrusivePtr<MemoryFile> payload = command.GetPayload();
            sent.push_back(PeerCommand{command.GetId(), payload ? BytesOf(payload) : PeerBytes{}});
        });
        LobbyData& lobby = game.GetLobbyData();
        lobby.profile = new PlayerProfile(0, "Own", 1);
        lobby.profile->playerId = kOwnPlayer;

        BuildLevel();
        BuildPlayers();
        BuildUnits();
        BuildObjects();
        session->SetOwnTeam(kOwnTeam);
        session->SetInCombat(true);
        session->SetTurnPlayerId(kOwnPlayer);
        session->SetSelectedUnitId(kOwnA);
        session->SetVisibility(new MapVisibility(kOwnTeam, level, PtrList<MapItemRecord>()));
        session->SetMiniMap(new MiniMap(level));
        session->SetObstacleGrid(level->GetOccupancyGrid(1));
        SeeEverything();
        gui->topScreen = GameScreenName;
    }
    ~BattleFixture() override
    {
        session->Clear();
        MapView::Instance()->Reset();
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
        UseFaceFolder(m_faceFolder);
    }

    // Moves the test clock, and with it both timers.
    void Advance(int64_t milliseconds)
    {
        clock.Advance(milliseconds);
        UpdateTimers();
    }
    static int64_t Now() { return Core::Instance()->GetSystemTimer()->GetTime(); }
    static int64_t GameNow() { return Core::Instance()->GetGameTimer()->GetTime(); }

    IntrusivePtr<CombatUnit> UnitOf(int64_t unitId) const { return session->GetUnits()->FindUnit(uint64_t(unitId)); }
    // Puts the unit on the cell (its figure too), as the server would.
    void Place(int64_t unitId, const Point16& cell)
    {
        IntrusivePtr<CombatUnit> unit = UnitOf(unitId);
        unit->SetCell(cell);
        if (unit->GetMapNode())
            unit->GetMapNode()->SetPosition(cell, -1);
    }
    void SetPoints(int64_t unitId, int8_t movePoints, int8_t commonPoints)
    {
        CombatUnitState& state = UnitOf(unitId)->GetState();
        state.movePoints = movePoints;
        state.commonPoints = commonPoints;
    }
    // A new item of the prototype in the unit's container, equipped in the
    // slot when slot is 0 to 2; its id is returned.
    int64_t Give(int64_t unitId, uint16_t prototypeId, int16_t count = 1, int32_t slot = -1)
    {
        IntrusivePtr<CombatUnit> unit = UnitOf(unitId);
        IntrusivePtr<StuffItem> item = new StuffItem();
        item->SetPrototype(prototypeId);
        item->SetId(++m_lastStuffId);
        item->SetCount(count);
        unit->GetContainer()->AddStuff(item, -1);
        if (slot >= 0)
            unit->GetUnit()->SetEquippedStuffId(slot, uint64_t(item->GetId()));
        return item->GetId();
    }
    // The own turn, or another player's.
    void SetTurn(int64_t playerId) { session->SetTurnPlayerId(playerId); }
    // Ctrl held (or not) on the input the session reads.
    void HoldCtrl(bool held) { graphics->Hold(KeyCodeToVirtualKey(KEY_LCONTROL), held); }

    // The ids of the sent commands, in order.
    std::vector<int16_t> SentIds() const
    {
        std::vector<int16_t> ids;
        for (const PeerCommand& command : sent)
            ids.push_back(command.id);
        return ids;
    }

    IntrusivePtr<MapItem> DoorItem() const { return level->FindItemById(kDoorId); }
    IntrusivePtr<MapItem> ChestItem() const { return level->FindItemById(kChestId); }
    IntrusivePtr<MapItem> BagItem() const { return level->FindItemById(kBagId); }

    InputManager input;
    GameClient game;
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    IntrusivePtr<RecordingSession> session{new RecordingSession()};
    IntrusivePtr<LevelMap> level;
    std::vector<PeerCommand> sent;

private:
    static void UpdateTimers()
    {
        Core::Instance()->GetTaskManager()->Update();
        Core::Instance()->GetSystemTimer()->Update();
        Core::Instance()->GetGameTimer()->Update();
    }

    void AddItem(const char* object, const Point16& cell, int64_t id, int8_t state)
    {
        IntrusivePtr<MapItem> item = new MapItem(cell, FixtureObject(object));
        item->SetId(id);
        item->SetState(state);
        level->AddItem(item);
    }
    void BuildLevel()
    {
        level = new LevelMap(12, 12);
        AddItem("door", DoorCell(), kDoorId, 0);
        AddItem("chest", ChestCell(), kChestId, 1);
        AddItem("bag", BagCell(), kBagId, 1);
        level->SetGenerating(false);
        session->SetLevel(level);
    }
    void BuildPlayers()
    {
        IntrusivePtr<GamePlayerList> players(new GamePlayerList());
        const struct {
            int64_t id;
            uint8_t team;
        } rows[] = {{kOwnPlayer, kOwnTeam}, {kAllyPlayer, kOwnTeam}, {kEnemyPlayer, kEnemyTeam}};
        for (const auto& row : rows) {
            IntrusivePtr<PlayerProfile> profile(new PlayerProfile(0, "P" + std::to_string(row.id), 1));
            profile->playerId = row.id;
            IntrusivePtr<GamePlayer> player(new GamePlayer(profile, row.team));
            player->turnTimeLeft = 30000;
            players->Add(player);
        }
        session->SetPlayers(players);
    }
    void BuildUnits()
    {
        const struct {
            int64_t owner;
            int64_t id;
            uint8_t team;
            int32_t relation;
            Point16 cell;
        } rows[] = {{kOwnPlayer, kOwnA, kOwnTeam, 0, OwnACell()},
                    {kOwnPlayer, kOwnB, kOwnTeam, 0, OwnBCell()},
                    {kAllyPlayer, kAlly, kOwnTeam, 1, AllyCell()},
                    {kEnemyPlayer, kEnemy, kEnemyTeam, 2, EnemyCell()}};
        CombatUnitList::Units units;
        LobbyData& lobby = game.GetLobbyData();
        int32_t slot = 0;
        for (const auto& row : rows) {
            IntrusivePtr<CombatUnit> unit(new CombatUnit());
            unit->SetUnit(new ::Unit(uint64_t(row.owner), uint64_t(row.id)));
            unit->SetTeam(row.team);
            unit->SetRelation(row.relation);
            unit->GetState().hitPoints = 50;
            unit->GetState().movePoints = 10;
            unit->GetState().commonPoints = 10;
            unit->SetContainer(new GameContainer(uint64_t(row.id), 10));
            unit->SetCell(row.cell);
            unit->CreateNode();
            if (row.owner == kOwnPlayer) {
                lobby.profile->teamUnitIds[slot] = uint64_t(row.id);
                lobby.units[slot] = unit->GetUnit();
                lobby.unitContainers[slot] = unit->GetContainer();
                ++slot;
            }
            units.push_back(unit);
        }
        session->SetUnits(new CombatUnitList(units));
    }
    void BuildObjects()
    {
        IntrusivePtr<MapObjectList> objects(new MapObjectList());
        objects->Add(kMineTrap, uint64_t(kTrapObject), TrapCell(), kEnemyTeam, kEnemyPlayer, 0);
        session->SetMapObjects(objects);
    }
    void SeeEverything()
    {
        for (const Point16& corner : {Point16(0, 0), Point16(11, 0), Point16(0, 11), Point16(11, 11)})
            level->SetViewSource(corner, 20.0f, 1);
        session->RefreshFogOfWar(true);
    }

    std::string m_faceFolder;
    int64_t m_lastStuffId = 70000;
};
