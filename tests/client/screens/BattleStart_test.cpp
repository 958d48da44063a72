#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/combat/CombatSession.h"
#include "client/combat/GameStart.h"
#include "client/items/NameTables.h"
#include "client/levelgen/LevelMap.h"
#include "client/levelgen/LocationManager.h"
#include "client/MapFixtures.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "client/mapview/MapView.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/CombatHandlers.h"
#include "client/screens/EffectHelper.h"
#include "client/screens/battle/GameFinishScreen.h"
#include "client/screens/battle/GameScreen.h"
#include "client/screens/unit/UnitInventoryScreen.h"
#include "core/Core.h"
#include "core/Log.h"
#include "demo/DemoBattle.h"
#include "demo/DemoScreens.h"
#include "gui/GameMouse.h"
#include "gui/KeyCodes.h"
#include "gui/LocalText.h"
#include "gui/ScreenCheck.h"
#include "gui/ScreenFixture.h"
#include "gui/TransitionScreen.h"
#include "platform/NullAudioDevice.h"
#include "scene/EngineApplication.h"
#include "sound/SoundRepository.h"
#include "peer/PeerCombatCommands.h"
#include "peer/PeerDemoBattle.h"
#include "support/TempFolder.h"

namespace {

const int64_t kOwnId = 501;
const int64_t kAllyId = 502;
const int64_t kEnemyId = 503;
const uint64_t kGameId = 4242;
// Map setting 1 with seed 7 ends on this word in the separate model of the
// generator (tests/client/model/levelgen_model.py on data/prototype).
const int32_t kSetting1Seed7Word = -166405202;
const uint8_t kOwnTeam = 1;
const uint8_t kEnemyTeam = 2;
const uint16_t kClanId = 3;

PeerGamePlayer Player(int64_t id, uint8_t team, int8_t colour, std::array<int64_t, 3> units)
{
    PeerGamePlayer player;
    player.team = team;
    player.colourIndex = colour;
    player.profile.playerId = id;
    player.profile.name = "P" + std::to_string(id);
    player.profile.teamUnitIds = units;
    return player;
}

PeerCombatUnit StartingUnit(int64_t owner, int64_t id, uint8_t team, uint16_t clan = 0)
{
    PeerCombatUnit unit;
    unit.team = team;
    unit.clanId = clan;
    unit.unit.ownerId = uint64_t(owner);
    unit.unit.unitId = uint64_t(id);
    unit.unit.stats.skills[0] = 4;
    return unit;
}

// The own player with two units beside an ally with one; the enemy has two,
// one of them in a clan, and a unit that no player lists.
PeerGameStart CannedStart()
{
    PeerGameStart start;
    start.game.gameId = kGameId;
    start.game.mapSettingId = 1;
    start.game.seed = 7;
    PeerClanRecord clan;
    clan.id = int16_t(kClanId);
    clan.features.skills[0] = 6;
    start.clans.push_back(clan);
    start.players = {Player(kOwnId, kOwnTeam, 2, {5011, 5012, 0}), Player(kAllyId, kOwnTeam, 3, {5021, 0, 0}),
                     Player(kEnemyId, kEnemyTeam, 20, {5031, 5032, 0})};
    start.units = {StartingUnit(kOwnId, 5011, kOwnTeam),       StartingUnit(kOwnId, 5012, kOwnTeam),
                   StartingUnit(kAllyId, 5021, kOwnTeam),      StartingUnit(kEnemyId, 5031, kEnemyTeam),
                   StartingUnit(kEnemyId, 5032, kEnemyTeam, kClanId), StartingUnit(999, 9991, kEnemyTeam)};
    start.checkWord = kSetting1Seed7Word;
    return start;
}

// The bytes in a file read from the first of them, after a prefix that the
// file holds before them as a received command's file may.
IntrusivePtr<MemoryFile> PayloadFile(const PeerBytes& bytes, const PeerBytes& prefix = {})
{
    IntrusivePtr<MemoryFile> file = new MemoryFile(long(prefix.size() + bytes.size()));
    if (!prefix.empty())
        file->Write(prefix.data(), long(prefix.size()));
    if (!bytes.empty())
        file->Write(bytes.data(), long(bytes.size()));
    file->Seek(long(prefix.size()), BaseFile::SeekBegin);
    return file;
}

PeerBytes BytesOf(const PeerGameStart& start)
{
    PeerWriter writer;
    start.Write(writer);
    return writer.Get();
}

std::string FirstLoggedLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.find("GameID: ") != std::string::npos)
            return line;
    return std::string();
}

// The program's battle on the null device: the demo's recording client with
// a recording screen link, a session of the test's own whose battles get the
// real game screen, and a storage folder for the battle log.
class BattleStart : public ScreenTest {
protected:
    BattleStart()
    {
        UseSampleMaps();
        world.client.SetGuiLink(gui);
        world.client.SetCombatLink(session);
        GameScreen::InstallIn(*session, world.client, *LocationManager::Instance());
        LobbyData& lobby = world.client.GetLobbyData();
        lobby.profile = new PlayerProfile(0, "P501", 1);
        lobby.profile->playerId = kOwnId;
        lobby.profile->experience = 0;
        int32_t slot = 0;
        for (int64_t unitId : {5011, 5012}) {
            lobby.profile->teamUnitIds[slot] = uint64_t(unitId);
            lobby.units[slot] = new ::Unit(uint64_t(kOwnId), uint64_t(unitId));
            lobby.unitContainers[slot] = new GameContainer(uint64_t(unitId), 10);
            ++slot;
        }
        oldStorage = Core::Instance()->GetStoragePath();
        Core::Instance()->SetStoragePath(storage.Path() + "/");
        gui->topScreen = GameScreenName;
    }
    ~BattleStart() override
    {
        session->Clear();
        screens.reset();
        IntrusivePtr<TaskManager> tasks = Core::Instance()->GetTaskManager();
        tasks->RemoveAll();
        tasks->Update();
        ReleaseDemoBattle(world);
        Core::Instance()->SetStoragePath(oldStorage);
    }

    bool Start(const PeerGameStart& start)
    {
        session->SetGameData(PayloadFile(BytesOf(start)));
        return session->StartCombat();
    }
    IntrusivePtr<CombatUnit> UnitOf(int64_t id) const { return session->GetUnits()->FindUnit(uint64_t(id)); }

    DemoWorld world{input};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    IntrusivePtr<CombatSession> session{new CombatSession()};
    TempFolder storage;
    std::string oldStorage;
};

} // namespace

// The start read in its order makes the battle: the game, its players and
// clans, the own team, relations, colours and names, the screen on top and
// the battle log's first line.
TEST_F(BattleStart, TheStartBuildsTheBattleFromThePeersPayload)
{
    storage.WriteFile("game.txt", "last battle\n");
    ASSERT_TRUE(Start(CannedStart()));

    EXPECT_TRUE(session->IsInCombat());
    EXPECT_EQ(session->GetGame().gameId, kGameId);
    EXPECT_EQ(session->GetGame().seed, 7u);
    EXPECT_EQ(session->GetExpectedCheckWord(), kSetting1Seed7Word);
    EXPECT_EQ(session->GetLevel()->GetCheckWord(), kSetting1Seed7Word);
    EXPECT_EQ(session->GetPlayers()->GetPlayers().size(), 3u);
    EXPECT_EQ(session->GetOwnTeam(), kOwnTeam);
    ASSERT_EQ(session->GetUnits()->GetCount(), 6u);
    ASSERT_TRUE(session->GetGameScreen());
    EXPECT_EQ(screens->GetTopScreen().Get(), session->GetGameScreen().Get());
    EXPECT_FALSE(session->GetGameData());

    const struct {
        int64_t unitId;
        int32_t relation;
        std::string name;
    } units[] = {{5011, 0, "P501"}, {5012, 0, "P501"}, {5021, 1, "P502"}, {5031, 2, "P503"}, {5032, 2, "P503"}};
    for (const auto& expected : units) {
        IntrusivePtr<CombatUnit> unit = UnitOf(expected.unitId);
        ASSERT_TRUE(unit) << expected.unitId;
        EXPECT_EQ(unit->GetRelation(), expected.relation) << expected.unitId;
        ASSERT_TRUE(unit->GetMapNode()) << expected.unitId;
        EXPECT_EQ(unit->GetMapNode()->GetOwnerName(), expected.name) << expected.unitId;
        EXPECT_EQ(unit->GetCell().x, -1000) << expected.unitId;
    }
    // An ally wears his player's colour; an index beyond the table a fallback.
    EXPECT_EQ(UnitOf(5021)->GetMapNode()->GetTeamColor(), 0xFFFE7474u);
    EXPECT_EQ(UnitOf(5031)->GetMapNode()->GetTeamColor(), TeamColour(20));
    // Nobody lists it: it stays where it was made, without figure or name.
    IntrusivePtr<CombatUnit> ownerless = UnitOf(9991);
    EXPECT_EQ(ownerless->GetCell().x, -1);
    EXPECT_EQ(ownerless->GetCell().y, -1);
    EXPECT_FALSE(ownerless->GetMapNode());
    // The clan's stats come on top of its member's.
    const StatBlock& member = UnitOf(5032)->GetStats();
    const StatBlock& plain = UnitOf(5031)->GetStats();
    EXPECT_EQ(member.skills[0], plain.skills[0] + 6);
    // Level 1 gives no hit points of its own: the server's stand.
    EXPECT_EQ(UnitOf(5011)->GetState().hitPoints, 50);
    // The own slots take the battle's records and lend their inventories.
    const LobbyData& lobby = world.client.GetLobbyData();
    EXPECT_EQ(lobby.units[0], UnitOf(5011)->GetUnit());
    EXPECT_EQ(UnitOf(5012)->GetContainer(), lobby.unitContainers[1]);
    EXPECT_TRUE(session->AreItemMarkersWanted());

    EXPECT_NE(FirstLoggedLine(storage.Path() + "/game.txt")
                  .find("GameID: 4242, seed: 7, crc: " + std::to_string(kSetting1Seed7Word)),
              std::string::npos);
    std::ifstream old(storage.Path() + "/game_old.txt");
    std::string oldLine;
    std::getline(old, oldLine);
    EXPECT_EQ(oldLine, "last battle");
}

// With no own player among the battle's players, the own team is the first
// own unit's.
TEST_F(BattleStart, WithoutTheOwnPlayerTheFirstOwnUnitGivesTheTeam)
{
    PeerGameStart start = CannedStart();
    start.players.erase(start.players.begin());
    start.units[0].team = 4;
    start.units[1].team = 4;
    ASSERT_TRUE(Start(start));
    EXPECT_EQ(session->GetOwnTeam(), 4);
    EXPECT_EQ(UnitOf(5021)->GetRelation(), 2);
}

// The fog of a 50 x 50 level: the minimap's frame and fog, the map's
// darkness beyond its edge and the unit dots.
TEST_F(BattleStart, TheFogOfWarIsDrawnToTheLevelsSize)
{
    ASSERT_TRUE(Start(CannedStart()));
    const IntrusivePtr<LevelMap>& level = session->GetLevel();
    ASSERT_EQ(level->GetWidth(), 50);
    ASSERT_EQ(level->GetHeight(), 50);
    EXPECT_EQ(session->GetMinimapFogLayer()->GetQuad().width, 52.0f);
    EXPECT_EQ(session->GetMinimapUnitLayer()->GetQuad().width, 50.0f);
    EXPECT_EQ(MapView::Instance()->GetOverlayNode()->GetQuad().width, 84.0f);
    EXPECT_EQ(session->GetVisibleCells()->GetWidth(), 50);

    IntrusivePtr<SceneNode> picture;
    ASSERT_TRUE(session->BuildMinimapPicture(picture));
    // The level's picture carries the fog, the dots and the view's frame.
    EXPECT_EQ(picture->GetChildren()->nodes.size(), 3u);
}

// Selection walks the own living units in order and wraps; with none alive
// nothing is selected.
TEST_F(BattleStart, SelectNextUnitWrapsAndSelectsNoneWithoutOwnUnits)
{
    ASSERT_TRUE(Start(CannedStart()));
    std::vector<int64_t> picked;
    for (int step = 0; step < 3; ++step) {
        EXPECT_TRUE(session->SelectNextUnit(true, false));
        picked.push_back(session->GetSelectedUnitId());
    }
    EXPECT_EQ(picked, (std::vector<int64_t>{5011, 5012, 5011}));
    EXPECT_TRUE(session->SelectNextUnit(true, true));
    EXPECT_EQ(session->GetSelectedUnitId(), 5011);
    // Spent units are left out while another has points.
    UnitOf(5011)->GetState().movePoints = 0;
    UnitOf(5011)->GetState().commonPoints = 0;
    EXPECT_TRUE(session->SelectNextUnit(false, true));
    EXPECT_EQ(session->GetSelectedUnitId(), 5012);

    UnitOf(5011)->GetState().hitPoints = 0;
    UnitOf(5012)->GetState().hitPoints = 0;
    EXPECT_FALSE(session->SelectNextUnit(true, false));
    EXPECT_EQ(session->GetSelectedUnitId(), 0);
}

// A start that cannot make a battle never reaches the transition: one log
// line, one box that relaunches the client, the dispatch left running.
TEST_F(BattleStart, ADamagedStartShowsTheRelaunchBoxInsteadOfABattle)
{
    const PeerBytes whole = BytesOf(CannedStart());
    PeerGameStart manyUnits = CannedStart();
    manyUnits.unitCount = 1000;
    PeerGameStart negativeUnits = CannedStart();
    negativeUnits.unitCount = -1;
    PeerGameStart unknownSetting = CannedStart();
    unknownSetting.game.mapSettingId = 99;
    const struct {
        const char* name;
        bool data;
        PeerBytes bytes;
    } cases[] = {
        {"none", false, {}},
        {"empty", true, {}},
        {"cut in the game", true, PeerBytes(whole.begin(), whole.begin() + 20)},
        {"cut in a unit", true, PeerBytes(whole.begin(), whole.end() - 40)},
        {"cut in the check word", true, PeerBytes(whole.begin(), whole.end() - 2)},
        {"more units than bytes", true, BytesOf(manyUnits)},
        {"negative unit count", true, BytesOf(negativeUnits)},
        {"unknown setting", true, BytesOf(unknownSetting)},
    };
    for (const auto& c : cases) {
        gui->boxes.clear();
        log.Clear();
        session->SetGameData(c.data ? PayloadFile(c.bytes) : nullptr);
        const size_t before = screens->GetScreenCount();
        session->StartCombatTransition();
        EXPECT_EQ(screens->GetScreenCount(), before) << c.name;
        EXPECT_FALSE(session->IsInCombat()) << c.name;
        EXPECT_FALSE(world.client.IsDispatchPaused()) << c.name;
        ASSERT_EQ(gui->boxes.size(), 1u) << c.name;
        EXPECT_TRUE(gui->boxes[0].relaunch) << c.name;
        EXPECT_EQ(log.CountFrom(LogLevel::Warning), 1u) << c.name;
    }
}

// A sound start closes the popups and starts the battle behind the black
// transition, the dispatch held back until the battle is there.
TEST_F(BattleStart, ASoundStartRunsBehindTheTransition)
{
    session->SetGameData(PayloadFile(BytesOf(CannedStart()), {0xCC, 0x00, 0x4B}));
    session->StartCombatTransition();
    EXPECT_TRUE(world.client.IsDispatchPaused());
    EXPECT_FALSE(session->IsInCombat());
    EXPECT_NE(std::find(gui->steps.begin(), gui->steps.end(), "RemoveScreens UnitInventoryScreen"),
              gui->steps.end());
    for (int frame = 0; frame < 100 && !session->IsInCombat(); ++frame)
        Frame(20);
    EXPECT_TRUE(session->IsInCombat());
    EXPECT_FALSE(world.client.IsDispatchPaused());
    EXPECT_TRUE(gui->boxes.empty());
}

// The server's word for another level: one relaunch box once the game
// screen is on top; the right word none.
TEST_F(BattleStart, OnlyAWrongCheckWordWarns)
{
    for (const int32_t word : {kSetting1Seed7Word, kSetting1Seed7Word + 1}) {
        gui->boxes.clear();
        PeerGameStart start = CannedStart();
        start.checkWord = word;
        ASSERT_TRUE(Start(start));
        for (int step = 0; step < 3; ++step)
            session->CheckMapCrc();
        const size_t expected = word == kSetting1Seed7Word ? 0u : 1u;
        ASSERT_EQ(gui->boxes.size(), expected) << word;
        if (expected == 1u) {
            EXPECT_NE(gui->boxes[0].text.find("Map generator CRC error"), std::string::npos);
        }
    }
}

// The kernel's quit asks through the game screen while the battle runs and
// goes back to the program's own callback after it.
TEST_F(BattleStart, TheBattleTakesTheQuitRequestUntilItEnds)
{
    Core* core = Core::Instance();
    const Core::QuitCallback before = core->quitCallback;
    ASSERT_TRUE(Start(CannedStart()));
    EXPECT_NE(core->quitCallback, before);
    EXPECT_FALSE(session->OnQuitRequest());
    session->Clear();
    EXPECT_EQ(core->quitCallback, before);
    EXPECT_FALSE(session->GetGameScreen());
}

// The test peer's battle (talvik-testpeer --battle) starts on the own
// squad its entry sends.
TEST_F(BattleStart, TheDemoPeersBattleStarts)
{
    world.client.GetLobbyData().profile->playerId = DemoBattlePlayerId;
    for (int32_t slot = 0; slot < 3; ++slot) {
        const uint64_t unitId = uint64_t(DemoBattlePlayerId * 10 + slot);
        world.client.GetLobbyData().profile->teamUnitIds[size_t(slot)] = unitId;
        world.client.GetLobbyData().units[slot] = new ::Unit(uint64_t(DemoBattlePlayerId), unitId);
    }
    ASSERT_TRUE(Start(DemoBattleStart(DemoBattleCheckWord)));
    EXPECT_EQ(session->GetGame().gameId, DemoBattleGameId);
    EXPECT_EQ(session->GetUnits()->GetCount(), 6u);
    EXPECT_EQ(session->GetLevel()->GetCheckWord(), DemoBattleCheckWord);
    EXPECT_EQ(UnitOf(DemoBattleEnemyId * 10)->GetRelation(), 2);
}

// Each step of the battle takes one chat message into the game screen's log.
TEST_F(BattleStart, EachStepShowsOneChatMessageInTheLog)
{
    ASSERT_TRUE(Start(CannedStart()));
    auto* screen = dynamic_cast<GameScreen*>(session->GetGameScreen().Get());
    ASSERT_NE(screen, nullptr);
    const int32_t before = screen->GetChatLog()->GetLineCount();
    ChatLog::AddSystemLine("first");
    ChatLog::AddSystemLine("second");
    session->CheckMapCrc();
    EXPECT_EQ(screen->GetChatLog()->GetLineCount(), before + 1);
    session->CheckMapCrc();
    EXPECT_EQ(screen->GetChatLog()->GetLineCount(), before + 2);
    EXPECT_NE(screen->GetChatLog()->GetLine(before + 1).find("second"), std::string::npos);
}

// The newcomer's hint at the inventory button goes once the inventory
// opens, and the panel shows the unit as it is once the inventory goes.
TEST_F(BattleStart, TheInventoryEndsItsHintAndTheUnitIsShownAgainWhenItCloses)
{
    // The hint's bubble comes from the effect helper: the test's own.
    std::shared_ptr<NullAudioDevice> output = std::make_shared<NullAudioDevice>();
    IntrusivePtr<AudioSoundDevice> device{new AudioSoundDevice(Core::Instance()->GetSystemTimer(), output)};
    SoundRepository sounds{Core::Instance()->GetTaskManager(), device};
    EffectHelper effects{sounds, Core::Instance()->GetSystemTimer()};
    ToolbarButtonSet::InventoryHintShown() = false;
    ASSERT_TRUE(Start(CannedStart()));
    // A rifle in hand, a scope, a trap and a bandage of the sample stuff.
    const IntrusivePtr<CombatUnit> unit = UnitOf(5011);
    const IntrusivePtr<GameContainer>& stuff = unit->GetContainer();
    ASSERT_TRUE(stuff);
    int64_t id = 0;
    for (uint16_t prototype : {12, 40, 60, 80}) {
        IntrusivePtr<StuffItem> item = new StuffItem();
        item->SetPrototype(prototype);
        item->SetId(++id);
        stuff->AddStuff(item, -1);
    }
    unit->GetUnit()->SetEquippedStuffId(1, 1);
    unit->GetState().commonPoints = 8;
    session->SetTurnPlayerId(kOwnId);
    session->SelectUnit(5011);
    auto* battle = dynamic_cast<GameScreen*>(session->GetGameScreen().Get());
    ASSERT_TRUE(battle);
    const IntrusivePtr<ToolbarButtonSet>& toolbar = battle->GetToolbar();
    const IntrusivePtr<SceneNode> hint = toolbar->GetInventoryHint();
    ASSERT_TRUE(hint);
    // The bandage's button, which costs points.
    int32_t bandage = -1;
    for (int32_t i = 0; i < toolbar->GetButtonCount(); ++i)
        if (toolbar->GetAction(i).prototypeId == 80)
            bandage = i;
    ASSERT_GE(bandage, 0);
    EXPECT_TRUE(toolbar->GetButton(bandage)->IsEnabled());

    IntrusivePtr<UnitInventoryScreen> inventory = new UnitInventoryScreen(world.client, 0);
    screens->AddScreen(inventory, 0);
    EXPECT_FALSE(toolbar->GetInventoryHint());
    EXPECT_EQ(hint->GetTimeout(), 1) << "expired";

    // The points go while the inventory is open; the panel shows it after.
    unit->GetState().commonPoints = 0;
    inventory->Close(nullptr);
    for (int frame = 0; frame < 100 && IsOpen(inventory.Get()); ++frame)
        Frame(20);
    ASSERT_FALSE(IsOpen(inventory.Get()));
    // Its task leaves the task manager at the next step.
    Frames(2);
    EXPECT_FALSE(toolbar->GetButton(bandage)->IsEnabled());
    EXPECT_FALSE(toolbar->GetInventoryHint()) << "once a run";
    ToolbarButtonSet::InventoryHintShown() = false;
}

// A game's end that cannot be read whole (none, cut short, bytes left over)
// still ends the battle: the finish screen opens as for a game cut off, and
// its button releases the dispatch, so the client goes on with what the
// server sends next (its dispatch is no longer paused).
TEST_F(BattleStart, AGameEndWithABadPayloadLeavesTheClientAnsweringLaterCommands)
{
    for (const PeerBytes& payload : {PeerBytes{}, PeerBytes(12, 0x41), PeerBytes(29 + 3, 0x41)}) {
        SCOPED_TRACE(payload.size());
        ASSERT_TRUE(Start(CannedStart()));
        gui->steps.clear();
        // As received: the payload holds the id's two bytes before the fields.
        IntrusivePtr<Command> end(
            new Command(GameFinishedCommand, payload.empty() ? nullptr : PayloadFile(payload, PeerBytes{202, 0})));
        EXPECT_FALSE(world.client.HandleCommand(end));
        EXPECT_TRUE(world.client.IsDispatchPaused());
        for (int step = 0; step < 600 && gui->steps.empty(); ++step) {
            Frame(16);
            session->CheckMapCrc();
        }
        ASSERT_EQ(gui->steps, std::vector<std::string>{"OpenGameFinishScreen 0"});

        // As the screen link opens it.
        IntrusivePtr<GameFinishScreen> finish =
            new GameFinishScreen(gui->finishResult, world.client.GetLobbyData().profile.Get(), world.client,
                                 *SoundRepository::Instance());
        screens->AddScreen(finish, 0);
        for (int frame = 0; frame < 4000 && !finish->IsFinished(); ++frame)
            Frame(16);
        ASSERT_TRUE(finish->IsFinished());
        EXPECT_EQ(finish->GetComponent("title")->GetCaption(), LocalText("Screen.GameFinish.Abort"));
        Click(finish->GetComponent("okbutton"));
        EXPECT_FALSE(world.client.IsDispatchPaused());
        session->Clear();
    }
}

// The server's inventory update during the battle reaches the battle itself:
// the unit fights with the new container and equipment, the panel counts
// what it now carries, and an attack that lacked rounds goes out once the
// rounds came. The selected unit's death then leaves the panel empty.
TEST_F(BattleStart, AnInventoryUpdateInTheBattleArmsTheUnitAndItsPanel)
{
    // Sample stuff: the rifle, its rounds, a mine and a bandage.
    const uint16_t kRifle = 12;
    const uint16_t kRounds = 21;
    const uint16_t kMine = 60;
    const uint16_t kBandage = 80;
    // An old hand: no newcomer's hint at the inventory button.
    world.client.GetLobbyData().profile->experience = 100;
    ASSERT_TRUE(Start(CannedStart()));
    const IntrusivePtr<CombatUnit> unit = UnitOf(5011);
    const IntrusivePtr<CombatUnit> enemy = UnitOf(5031);
    const Point16 middle(int16_t(session->GetLevel()->GetWidth() / 2), int16_t(session->GetLevel()->GetHeight() / 2));
    unit->MoveTo(FreeCellNear(*session, middle, 1), 0);
    enemy->MoveTo(FreeCellNear(*session, Point16(int16_t(middle.x + 3), middle.y), 1), 0);
    ASSERT_LT((unit->GetCell() - enemy->GetCell()).Length(), 8.0f);
    // The rifle in hand and nothing to load it with.
    IntrusivePtr<StuffItem> rifle = new StuffItem();
    rifle->SetPrototype(kRifle);
    rifle->SetId(1);
    unit->GetContainer()->AddStuff(rifle, -1);
    unit->GetUnit()->SetEquippedStuffId(1, 1);
    unit->GetState().commonPoints = 20;
    unit->GetState().movePoints = 10;
    session->SetTurnPlayerId(kOwnId);
    session->SelectUnit(5011);
    auto* battle = dynamic_cast<GameScreen*>(session->GetGameScreen().Get());
    ASSERT_TRUE(battle);
    const ToolbarButtonSet& toolbar = *battle->GetToolbar();
    EXPECT_EQ(toolbar.GetButtonCount(), 0);
    world.client.ClearSent();
    session->OnClick(enemy->GetCell(), true, false);
    EXPECT_TRUE(world.client.GetSent().empty()) << "no rounds, no shot";

    // The same rifle, rounds, two mines and two bandage stacks, as the
    // server sends them; the command waits in the queue for its turn.
    PeerContainer box;
    box.id = 777;
    box.capacity = 20;
    const struct {
        int64_t id;
        uint16_t prototype;
        int32_t kind;
        int16_t count;
    } items[] = {{1, kRifle, PeerWeapon, 1},  {2, kRounds, PeerSupply, 30}, {3, kMine, PeerTrap, 1},
                 {4, kMine, PeerTrap, 1},     {5, kBandage, PeerMedikit, 2}, {6, kBandage, PeerMedikit, 3}};
    for (const auto& row : items) {
        PeerStuffItem item;
        item.id = row.id;
        item.prototypeId = row.prototype;
        item.kind = row.kind;
        item.count = row.count;
        box.items.push_back(item);
    }
    const PeerCommand update = PeerInventoryUpdate(5011, {0, 1, 0}, box);
    world.client.Receive(update.id, update.payload);
    ASSERT_TRUE(session->HasQueuedCommand(217));
    ASSERT_TRUE(session->ProcessDatagram());

    ASSERT_TRUE(unit->GetContainer());
    EXPECT_EQ(unit->GetContainer()->GetId(), 777);
    EXPECT_EQ(unit->GetContainer(), world.client.GetLobbyData().unitContainers[0]) << "one inventory, not two";
    EXPECT_EQ(unit->GetUnit()->GetEquippedStuffId(1), 1u);
    ASSERT_TRUE(unit->GetEquippedStuff(1));
    EXPECT_EQ(unit->GetEquippedStuff(1)->GetPrototypeId(), kRifle);
    // The panel: the mines by their number of items, the bandages by their
    // total count.
    ASSERT_EQ(toolbar.GetButtonCount(), 2);
    EXPECT_TRUE(toolbar.GetToolbar()->IsVisible());
    const struct {
        uint16_t prototype;
        const char* count;
    } buttons[] = {{kMine, "2"}, {kBandage, "5"}};
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(toolbar.GetAction(i).prototypeId, buttons[i].prototype) << i;
        EXPECT_EQ(toolbar.GetCountLabel(i), buttons[i].count) << i;
    }

    session->SetBusyFor(0);
    session->OnClick(enemy->GetCell(), true, false);
    ASSERT_EQ(world.client.GetSent().size(), 1u) << "the rounds of the update load the rifle";
    EXPECT_EQ(world.client.GetSent()[0].id, 219);

    unit->GetState().hitPoints = 0;
    session->RemoveDeadUnits();
    EXPECT_EQ(session->GetSelectedUnitId(), 0);
    EXPECT_FALSE(toolbar.GetToolbar()->IsVisible()) << "no unit shown";
}

namespace {

// The lowest and highest draw layers of what a picture and everything below
// it draws: nodes without a quad of their own draw nothing.
void LayerRange(const SceneNode& node, int32_t& lowest, int32_t& highest)
{
    if (node.GetQuad().width > 0.0f && node.GetQuad().height > 0.0f) {
        lowest = std::min(lowest, node.GetLayer());
        highest = std::max(highest, node.GetLayer());
    }
    if (!node.GetChildren())
        return;
    for (const IntrusivePtr<HierarchyNode>& child : node.GetChildren()->nodes)
        if (const auto* picture = dynamic_cast<const SceneNode*>(child.Get()))
            LayerRange(*picture, lowest, highest);
}

} // namespace

// The inventory opened in the battle lies over everything the battle's
// screen draws (its buttons, objective, toolbar, player list and minimap),
// and inside the 800 x 600 view.
TEST_F(BattleStart, TheInventoryIsDrawnOverTheWholeBattleScreen)
{
    ASSERT_TRUE(Start(CannedStart()));
    auto* battle = dynamic_cast<GameScreen*>(session->GetGameScreen().Get());
    ASSERT_TRUE(battle);
    battle->ShowObjective("objective");
    Frames(30);
    ASSERT_TRUE(battle->GetToolbar()->GetMinimapPicture()) << "the minimap is drawn";
    int32_t lowest = 1000;
    int32_t battleTop = -1000;
    LayerRange(*battle->GetRootNode()->GetNode(), lowest, battleTop);
    LayerRange(*battle->GetToolbar()->GetMinimapPicture(), lowest, battleTop);

    IntrusivePtr<UnitInventoryScreen> inventory = new UnitInventoryScreen(world.client, 0);
    screens->AddScreen(inventory, 0);
    Frames(30);
    ASSERT_TRUE(inventory->IsShown());
    int32_t inventoryBottom = 1000;
    int32_t highest = -1000;
    LayerRange(*inventory->GetRootNode()->GetNode(), inventoryBottom, highest);
    EXPECT_GT(inventoryBottom, battleTop) << "every picture of the inventory over every one of the battle";

    const IntrusivePtr<GUIComponent> root = inventory->GetRootNode();
    const Vector3 at = root->GetWorldPosition();
    EXPECT_GE(at.x - float(root->GetWidth()) * 0.5f, -400.0f);
    EXPECT_LE(at.x + float(root->GetWidth()) * 0.5f, 400.0f);
    EXPECT_GE(at.y - float(root->GetHeight()) * 0.5f, -300.0f);
    EXPECT_LE(at.y + float(root->GetHeight()) * 0.5f, 300.0f);
}

namespace {

// Every node of the tree that shows something is in the draw set.
bool IsTreeDrawn(const EngineApplication& app, const SceneNode& node)
{
    if (node.IsVisible() && node.GetOwner() != &app)
        return false;
    if (node.IsVisible() && app.GetDrawSet().count(IntrusivePtr<HierarchyNode>(const_cast<SceneNode*>(&node))) != 1)
        return false;
    for (const IntrusivePtr<HierarchyNode>& child : node.SnapshotChildren())
        if (!IsTreeDrawn(app, *NodeAs<SceneNode>(child.Get())))
            return false;
    return true;
}

// The draw walks the set in its order and stops at the first hidden node:
// every shown node must come before it, and no node may stand in it twice.
bool IsDrawOrderWhole(const EngineApplication& app)
{
    std::set<const HierarchyNode*> met;
    bool hiddenMet = false;
    for (const IntrusivePtr<HierarchyNode>& node : app.GetDrawSet()) {
        if (!met.insert(node.Get()).second)
            return false;
        const bool shown = NodeAs<SpriteNode>(node.Get())->IsVisible();
        if (shown && hiddenMet)
            return false;
        hiddenMet = hiddenMet || !shown;
    }
    return true;
}

// The canned battle's units on the open ground below the shed, all seen.
void PlaceCannedUnits(CombatSession& session)
{
    const struct {
        int64_t id;
        uint8_t team;
        Point16 cell;
    } rows[] = {{5011, kOwnTeam, Point16(24, 41)},
                {5012, kOwnTeam, Point16(26, 41)},
                {5021, kOwnTeam, Point16(28, 41)},
                {5031, kEnemyTeam, Point16(33, 40)},
                {5032, kEnemyTeam, Point16(34, 42)}};
    std::vector<IntrusivePtr<MapItemRecord>> records;
    for (const auto& row : rows) {
        IntrusivePtr<MapItemRecord> record(
            new MapItemRecord(4, 0, row.cell, uint32_t(uint64_t(row.id)), uint32_t(uint64_t(row.id) >> 32)));
        record->team = row.team;
        record->radius = 20.0f;
        records.push_back(record);
    }
    session.OnMapItems(records);
}

// The door of the level nearest to the cell.
IntrusivePtr<MapItem> NearestDoor(const LevelMap& level, const Point16& cell)
{
    IntrusivePtr<MapItem> nearest;
    int32_t best = 0;
    for (const IntrusivePtr<MapItem>& door : level.CollectItems(MapItemDoor)) {
        const int32_t dx = door->GetCell().x - cell.x;
        const int32_t dy = door->GetCell().y - cell.y;
        if (!nearest || dx * dx + dy * dy < best) {
            nearest = door;
            best = dx * dx + dy * dy;
        }
    }
    return nearest;
}

} // namespace

// The pointer over the shed's door, the floor and walls beside it, a unit and
// open ground, with the camera moving between: the marker, every unit and
// the whole screen stay drawn, each hover after the last.
TEST_F(BattleStart, HoveringADoorAFloorAWallOrAUnitKeepsTheUnitsAndTheScreenDrawn)
{
    ASSERT_TRUE(Start(CannedStart()));
    PlaceCannedUnits(*session);
    Frames(30);
    auto* battle = dynamic_cast<GameScreen*>(session->GetGameScreen().Get());
    ASSERT_TRUE(battle);
    const IntrusivePtr<MapItem> door = NearestDoor(*session->GetLevel(), Point16(24, 41));
    ASSERT_TRUE(door) << "the shed has a door";
    const Point16 d = door->GetCell();
    const Point16 cells[] = {d,
                             Point16(int16_t(d.x + 1), d.y),
                             Point16(int16_t(d.x - 1), d.y),
                             Point16(d.x, int16_t(d.y + 1)),
                             Point16(d.x, int16_t(d.y - 1)),
                             Point16(26, 41),
                             Point16(24, 43),
                             d};
    MapView& view = *MapView::Instance();
    // The pointer crosses the map while the camera follows it.
    for (int16_t step = 0; step < 16; ++step) {
        session->HoverCell(Point16(int16_t(16 + step), int16_t(44 - step / 2)), false);
        Frame();
        Draw();
        EXPECT_TRUE(IsDrawOrderWhole(*app)) << "step " << step;
        view.SetScrollTarget(view.GetScrollTarget() + Vector2(step % 2 ? -30.0f : 30.0f, 15.0f));
        Frames(3);
    }
    const int64_t unitIds[] = {5011, 5012, 5021, 5031, 5032};
    for (const Point16& cell : cells) {
        const std::string where = std::to_string(cell.x) + "," + std::to_string(cell.y);
        session->HoverCell(cell, false);
        Frame();
        Draw();
        view.SetScrollTarget(view.GetScrollTarget() + Vector2(24.0f, 12.0f));
        Frames(10);
        Draw();
        for (int64_t id : unitIds)
            EXPECT_TRUE(IsTreeDrawn(*app, *UnitOf(id)->GetMapNode()->GetRoot())) << id << " at " << where;
        EXPECT_TRUE(IsTreeDrawn(*app, *battle->GetRootNode()->GetNode())) << where;
        EXPECT_TRUE(IsTreeDrawn(*app, *session->GetSelectMarker())) << where;
        EXPECT_TRUE(IsDrawOrderWhole(*app)) << where;
    }
}

// The select marker is drawn on the hovered cell at once, wherever the
// camera stands, with no scroll needed to bring it there.
TEST_F(BattleStart, TheSelectMarkerIsDrawnOnTheHoveredCellWithoutACameraMove)
{
    ASSERT_TRUE(Start(CannedStart()));
    PlaceCannedUnits(*session);
    Frames(30);
    const IntrusivePtr<SceneNode>& marker = session->GetSelectMarker();
    ASSERT_TRUE(marker);
    MapView& view = *MapView::Instance();
    view.SetScrollPosition(view.GetScrollTarget());
    Frame();
    const IntrusivePtr<SceneNode>& layer = view.GetMapLayer();
    for (const Point16& cell : {Point16(24, 43), Point16(30, 44), Point16(20, 38), Point16(24, 43)}) {
        const Vector3 before = layer->GetWorldPosition();
        ASSERT_TRUE(session->HoverCell(cell, false)) << cell.x << "," << cell.y;
        Frame();
        Draw();
        ASSERT_EQ(layer->GetWorldPosition().x, before.x) << "the camera stood still";
        const Vector2 p = view.CellToScreen(cell, false);
        EXPECT_FLOAT_EQ(marker->GetWorldPosition().x, before.x + p.x) << cell.x << "," << cell.y;
        EXPECT_FLOAT_EQ(marker->GetWorldPosition().y, before.y + p.y) << cell.x << "," << cell.y;
        EXPECT_TRUE(IsTreeDrawn(*app, *marker));
    }
}

namespace {

// A unit's hint is a node of its own with the text and its bar; a text
// hint, or none, is not.
bool ShowsUnitHint(const GameMouse& mouse)
{
    const IntrusivePtr<SceneNode>& hint = mouse.GetHint();
    return hint && mouse.GetHintText().empty() && hint->GetChildren() && !hint->GetChildren()->nodes.empty();
}

// Pictures in the draw set that hang on nothing: a tree's root, or a
// picture left behind by a tree it was taken out of.
size_t CountDrawnRoots(const EngineApplication& app)
{
    size_t roots = 0;
    for (const IntrusivePtr<HierarchyNode>& node : app.GetDrawSet())
        roots += node->GetParent() == nullptr ? 1 : 0;
    return roots;
}

} // namespace

// With the pointer and the camera busy, the other side's unit walks a step,
// leaves the own side's view and comes back: while away nothing of it is
// drawn, and back in view it has one figure and its ring again.
TEST_F(BattleStart, AUnitLeavingAndReenteringTheViewLeavesNoFigureBehind)
{
    ASSERT_TRUE(Start(CannedStart()));
    PlaceCannedUnits(*session);
    Frames(30);
    MapView& view = *MapView::Instance();
    const IntrusivePtr<MapItem> door = NearestDoor(*session->GetLevel(), Point16(24, 41));
    ASSERT_TRUE(door);
    // The figures fade on the game clock, whatever tests before left of it.
    Timer& gameClock = *Core::Instance()->GetGameTimer();
    gameClock.SetRunning(true);
    const auto busy = [&](const Point16& hovered) {
        session->HoverCell(hovered, false);
        view.SetScrollTarget(view.GetScrollTarget() + Vector2(-12.0f, 6.0f));
        for (int frame = 0; frame < 20; ++frame) {
            Frame();
            gameClock.Update();
        }
        Draw();
        EXPECT_TRUE(IsDrawOrderWhole(*app)) << hovered.x << "," << hovered.y;
    };
    const auto record = [&](const Point16& cell, int8_t state) {
        IntrusivePtr<MapItemRecord> r(new MapItemRecord(4, state, cell, 5031, 0));
        r->team = kEnemyTeam;
        session->OnMapItems({r});
    };
    busy(Point16(24, 43));
    busy(door->GetCell());
    const size_t roots = CountDrawnRoots(*app);
    const IntrusivePtr<MapUnit> figure = UnitOf(5031)->GetMapNode();
    ASSERT_TRUE(figure);

    record(Point16(32, 40), 0);
    busy(Point16(26, 43));
    EXPECT_EQ(figure->GetRoot()->GetAlpha(), 255) << "seen";
    record(Point16(-1, -1), -1);
    busy(door->GetCell());
    EXPECT_FALSE(session->GetUnits()->FindActiveUnitAt(Point16(32, 40)));
    EXPECT_EQ(figure->GetRoot()->GetAlpha(), 0) << "faded out";
    EXPECT_EQ(CountDrawnRoots(*app), roots) << "no picture of the figure left behind";

    record(Point16(33, 42), 0);
    busy(Point16(24, 43));
    EXPECT_EQ(UnitOf(5031)->GetMapNode(), figure) << "the same figure comes back";
    EXPECT_EQ(figure->GetRoot()->GetAlpha(), 255);
    EXPECT_EQ(CountDrawnRoots(*app), roots);
    ASSERT_TRUE(figure->GetFaceNode()->GetChildren());
    EXPECT_EQ(figure->GetFaceNode()->GetChildren()->nodes.size(), 1u) << "one frame of the figure";
    EXPECT_TRUE(IsTreeDrawn(*app, *figure->GetRoot())) << "figure, ring and bar drawn";
    EXPECT_EQ(figure->GetTeamColor(), TeamColour(20));
}

// The inventory opened in the battle shows whose it is (its marker around
// the unit's icon) and owns the pointer: the map's unit hint leaves with it
// and no later refresh of the hovered unit brings it back under it.
TEST_F(BattleStart, TheInventoryMarksItsUnitAndTheMapShowsNoUnitHintUnderIt)
{
    ASSERT_TRUE(Start(CannedStart()));
    session->SetTurnPlayerId(kOwnId);
    // The battle's screen on top, its start's transition over.
    for (int frame = 0; frame < 100 && !screens->IsTopScreen(session->GetGameScreen().Get()); ++frame)
        Frame(20);
    ASSERT_TRUE(screens->IsTopScreen(session->GetGameScreen().Get()));
    for (int frame = 0; frame < 200 && !session->IsReadyForClick(); ++frame)
        Frame(20);
    IntrusivePtr<CombatUnit> hovered;
    for (const IntrusivePtr<CombatUnit>& unit : session->GetUnits()->GetUnits())
        if (unit->GetRelation() == 2 && unit->GetMapNode() && !hovered)
            hovered = unit;
    ASSERT_TRUE(hovered) << "an enemy on the map";
    GameMouse* mouse = GameMouse::Current();
    ASSERT_NE(mouse, nullptr);
    const auto unitHintShown = [&] { return ShowsUnitHint(*mouse); };
    // The hint the map shows over the unit.
    mouse->AttachNode(hovered->BuildUnitHint("", 0));
    ASSERT_TRUE(unitHintShown());

    IntrusivePtr<UnitInventoryScreen> inventory = new UnitInventoryScreen(world.client, 1);
    screens->AddScreen(inventory, 0);
    Frames(3);
    EXPECT_FALSE(unitHintShown()) << "the unit hint left with the opening";
    session->HoverCell(hovered->GetCell(), true);
    EXPECT_FALSE(unitHintShown()) << "nor comes back under the inventory";

    for (const int32_t position : {1, 0}) {
        ASSERT_TRUE(inventory->SelectUnit(position));
        Frames(2);
        const IntrusivePtr<GUIComponent> marker = inventory->GetComponent("unitselector");
        const IntrusivePtr<GUIComponent> icon = inventory->GetComponent("icon" + std::to_string(position + 1));
        ASSERT_TRUE(marker && icon);
        ViewBox marked;
        ASSERT_TRUE(DrawnBox(*marker->GetNode(), marked)) << "the marker draws a picture";
        const Vector2 centre = icon->GetHitCentre();
        const float halfWidth = float(icon->GetWidth()) / 2.0f;
        const float halfHeight = float(icon->GetHeight()) / 2.0f;
        const ViewBox iconBox{centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
        EXPECT_LT(marked.left, iconBox.left) << position;
        EXPECT_GT(marked.right, iconBox.right) << position;
        EXPECT_LT(marked.top, iconBox.top) << position;
        EXPECT_GT(marked.bottom, iconBox.bottom) << position;
        EXPECT_LT(marked.Width(), iconBox.Width() + 20.0f) << "around that icon only";
        EXPECT_LT(marker->GetWorldPosition().z, inventory->GetRoot()->GetNode()->GetWorldPosition().z)
            << "drawn in front of the window, not under it";
    }
    inventory->Close(nullptr);
    for (int frame = 0; frame < 100 && IsOpen(inventory.Get()); ++frame)
        Frame(20);
}

// A unit's hint follows the pointer over the map, and goes with the hover
// wherever the pointer leaves the map to: onto the player list or the
// minimap, which have no hint of their own, it leaves nothing beside the
// pointer; onto a button, the button's own hint stands.
TEST_F(BattleStart, AUnitsHintGoesWhereverThePointerLeavesTheMapTo)
{
    ASSERT_TRUE(Start(CannedStart()));
    session->SetTurnPlayerId(kOwnId);
    PlaceCannedUnits(*session);
    // The places hold the queue on the game's clock a while.
    for (int frame = 0; frame < 200 && !(screens->IsTopScreen(session->GetGameScreen().Get()) && session->IsReadyForClick());
         ++frame) {
        Frame(20);
        Core::Instance()->GetGameTimer()->Update();
    }
    auto* battle = dynamic_cast<GameScreen*>(session->GetGameScreen().Get());
    ASSERT_TRUE(battle && screens->IsTopScreen(battle) && session->IsReadyForClick());
    GameMouse* mouse = GameMouse::Current();
    ASSERT_NE(mouse, nullptr);
    // The camera on the enemy, who then stands in the middle of the view.
    MapView& view = *MapView::Instance();
    const Vector2 centre = view.CellToScreen(UnitOf(5031)->GetCell(), false).Scaled(-1.0f);
    ASSERT_TRUE(view.SetScrollTarget(centre));
    view.SetScrollPosition(centre);
    const Vector2 onUnit = view.CellToScreen(UnitOf(5031)->GetCell(), true);

    const IntrusivePtr<TextList>& list = battle->GetToolbar()->GetPlayerList();
    ASSERT_TRUE(list && list->GetLineCount() > 0);
    const Vector2 listCentre = list->GetComponent()->GetHitCentre();
    const Vector2 firstName(listCentre.x, listCentre.y - float(list->GetHeight()) / 2.0f + list->GetRowHeight() * 0.5f);
    // A button with a hint of its own.
    const IntrusivePtr<GUIComponent> end = battle->GetComponent("endbutton");
    ASSERT_TRUE(end);
    end->SetHint("Ends the turn");
    const Vector3 onEnd = end->GetWorldPosition();
    const struct {
        const char* where;
        Vector2 point;
        bool component;
    } cases[] = {
        {"the player list's first name", firstName, false},
        {"the minimap's middle", Vector2(-300.0f, -200.0f), false},
        {"the end button", Vector2(onEnd.x, onEnd.y), true},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(battle->HasComponentAt(c.point), c.component) << c.where;
        MoveMouse(onUnit.x, onUnit.y);
        Frames(3);
        ASSERT_TRUE(ShowsUnitHint(*mouse)) << "over the enemy, before " << c.where;
        MoveMouse(c.point.x, c.point.y);
        Frames(3);
        EXPECT_FALSE(ShowsUnitHint(*mouse)) << c.where;
        EXPECT_EQ(mouse->GetHintText(), c.component ? end->GetHint() : std::string()) << c.where;
        EXPECT_FALSE(mouse->GetCustomCursor()) << "nor the map's pointer over " << c.where;
    }
}

namespace {

// Windows virtual keys of the buttons and the Ctrl key.
const int kLeftButton = 1;
const int kControlKey = 17;
// Sample stuff: the rifle, its rounds, the grenade and the bandage.
const uint16_t kSampleRifle = 12;
const uint16_t kSampleRounds = 21;
const uint16_t kSampleGrenade = 14;
const uint16_t kSampleBandage = 80;

// The server's map item update that puts an own unit on the cell.
PeerCommand UnitAt(int64_t id, const Point16& cell)
{
    PeerMapItem record;
    record.kind = 4;
    record.x = cell.x;
    record.y = cell.y;
    record.id = id;
    record.team = kOwnTeam;
    record.radius = 20.0f;
    return PeerMapItems({record});
}

// The canned battle as the player meets it on the own turn, the units
// placed and seen, played through the pointer and keys; the test answers as
// the server would.
class PlayedBattle : public BattleStart {
protected:
    void SetUp() override
    {
        BattleStart::SetUp();
        world.client.GetLobbyData().profile->experience = 100;
        ASSERT_TRUE(Start(CannedStart()));
        // The battle's screen on top, its start's transition over.
        for (int frame = 0; frame < 100 && !screens->IsTopScreen(session->GetGameScreen().Get()); ++frame)
            Frame(20);
        ASSERT_TRUE(screens->IsTopScreen(session->GetGameScreen().Get()));
        PlaceCannedUnits(*session);
        Core::Instance()->GetGameTimer()->SetRunning(true);
        session->SetTurnPlayerId(kOwnId);
        session->FindGamePlayer(kOwnId)->turnTimeLeft = 60000;
        for (int64_t id : {5011, 5012}) {
            UnitOf(id)->GetState().movePoints = 6;
            UnitOf(id)->GetState().commonPoints = 8;
        }
        battle = dynamic_cast<GameScreen*>(session->GetGameScreen().Get());
        ASSERT_TRUE(battle);
        for (int frame = 0; frame < 200 && !session->IsReadyForClick(); ++frame)
            Tick();
        ASSERT_TRUE(session->IsReadyForClick());
        world.client.ClearSent();
    }
    void TearDown() override { graphics->Hold(kControlKey, false); }

    // One frame of the program: input and screens, the game clock, the
    // battle's step.
    void Tick(int64_t milliseconds = 20)
    {
        Frame(milliseconds);
        Core::Instance()->GetGameTimer()->Update();
        session->CheckMapCrc();
    }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            Tick();
    }
    static int64_t GameNow() { return Core::Instance()->GetGameTimer()->GetTime(); }

    void PressKey(int32_t keyCode)
    {
        graphics->Hold(KeyCodeToVirtualKey(keyCode), true);
        Tick();
        graphics->Hold(KeyCodeToVirtualKey(keyCode), false);
        Tick();
    }
    // The camera at rest, the pointer over the cell, a left click there.
    void ClickCell(const Point16& cell)
    {
        MapView& view = *MapView::Instance();
        MoveMouse(0.0f, 0.0f);
        for (int frame = 0; frame < 100 && (view.GetScrollPosition() - view.GetScrollTarget()).Length() > 0.5f; ++frame)
            Tick();
        const Vector2 at = view.CellToScreen(cell, true);
        MoveMouse(at.x, at.y);
        Tick();
        ASSERT_TRUE(session->GetHoveredCell() == cell) << "the pointer over the cell";
        graphics->Hold(kLeftButton, true);
        Tick();
        graphics->Hold(kLeftButton, false);
        Tick();
    }
    // The server's command, queued as the network would queue it.
    void Answer(const PeerCommand& command)
    {
        world.client.Receive(command.id, command.payload);
        ASSERT_TRUE(session->HasQueuedCommand(command.id));
    }
    size_t Sent(int16_t id) const
    {
        size_t count = 0;
        for (const RecordingGameClient::SentCommand& sent : world.client.GetSent())
            count += sent.id == id ? 1 : 0;
        return count;
    }
    // A new item of the prototype in the unit's stuff, in the slot when one
    // is given.
    void Give(int64_t unitId, uint16_t prototype, int16_t count, int32_t slot = -1)
    {
        IntrusivePtr<StuffItem> item = new StuffItem();
        item->SetPrototype(prototype);
        item->SetId(++lastItemId);
        item->SetCount(count);
        UnitOf(unitId)->GetContainer()->AddStuff(item, -1);
        if (slot >= 0)
            UnitOf(unitId)->GetUnit()->SetEquippedStuffId(slot, uint64_t(lastItemId));
    }

    GameScreen* battle = nullptr;
    int64_t lastItemId = 0;
};

// What the panel draws of a unit: the point row and its count, a picture in
// a weapon slot or under Swap, an action button with its count.
std::vector<std::string> PanelShows(GameScreen& battle)
{
    std::vector<std::string> shown;
    for (const char* name : {"value_ap", "value_ap_counter"})
        if (!battle.GetComponent(name)->GetCaption().empty())
            shown.push_back(name);
    for (const char* name : {"weaponslot1", "weaponslot2", "weaponslot2hint", "secondweaponicon"}) {
        const IntrusivePtr<SceneNode> picture = battle.GetComponent(name)->GetNode();
        if (picture && picture->GetChildren() && !picture->GetChildren()->nodes.empty())
            shown.push_back(name);
    }
    const ToolbarButtonSet& toolbar = *battle.GetToolbar();
    for (int32_t i = 0; i < kToolbarButtonCount; ++i)
        if (toolbar.GetButton(i)->IsVisible() && toolbar.GetToolbar()->IsVisible())
            shown.push_back("button " + std::to_string(i) + " " + toolbar.GetCountLabel(i));
    if (battle.GetComponent("swapweaponbutton")->GetHint().find("AP") != std::string::npos)
        shown.push_back("swap's cost");
    return shown;
}

} // namespace

// The selected unit's death, and a dead unit's key, leave a panel that shows
// no unit: no points, no weapon in either slot, no count, no swap cost.
TEST_F(PlayedBattle, ADeadUnitsPanelShowsNoUnit)
{
    Give(5011, kSampleRifle, 1, 1);
    Give(5011, kSampleGrenade, 3, 2);
    Give(5011, kSampleBandage, 2);
    Give(5012, kSampleRifle, 1, 1);
    Give(5012, kSampleRounds, 30);
    PressKey(KEY_1);
    ASSERT_EQ(session->GetSelectedUnitId(), 5011);
    const std::vector<std::string> alive = PanelShows(*battle);
    for (const char* part : {"value_ap", "value_ap_counter", "weaponslot1", "weaponslot2", "secondweaponicon",
                             "swap's cost"})
        EXPECT_NE(std::find(alive.begin(), alive.end(), part), alive.end()) << part;

    PeerUnitState dead;
    dead.hitPoints = 0;
    Answer(PeerDamage(5011, dead, 0, 0));
    for (int frame = 0; frame < 50 && session->HasQueuedCommand(0); ++frame)
        Tick();
    ASSERT_EQ(session->GetSelectedUnitId(), 0) << "the dead unit is no longer selected";
    EXPECT_EQ(PanelShows(*battle), std::vector<std::string>{}) << "after the selected unit's death";

    PressKey(KEY_2);
    ASSERT_EQ(session->GetSelectedUnitId(), 5012);
    ASSERT_FALSE(PanelShows(*battle).empty()) << "the living unit's panel";
    PressKey(KEY_1);
    EXPECT_EQ(PanelShows(*battle), std::vector<std::string>{}) << "after the dead unit's key";
}

// With Ctrl held, a click on an own unit two cells away opens its
// inventory though the selected unit holds a rifle; beside it, the same
// click fires at it.
TEST_F(PlayedBattle, CtrlOnAnOwnUnitTwoAwayOpensItsInventoryBesideItFires)
{
    Give(5011, kSampleRifle, 1, 1);
    Give(5011, kSampleRounds, 30);
    PressKey(KEY_1);
    ASSERT_EQ(session->GetSelectedUnitId(), 5011);
    ASSERT_EQ(session->GetItemPrototypeId(), kSampleRifle);
    gui->steps.clear();
    graphics->Hold(kControlKey, true);
    ASSERT_NO_FATAL_FAILURE(ClickCell(Point16(26, 41)));
    EXPECT_EQ(std::count(gui->steps.begin(), gui->steps.end(), "OpenUnitInventory 1"), 1) << "the second unit's";
    EXPECT_EQ(Sent(219), 0u);
    EXPECT_EQ(session->GetSelectedUnitId(), 5011);

    graphics->Hold(kControlKey, false);
    Answer(UnitAt(5012, Point16(25, 41)));
    for (int frame = 0; frame < 50 && (session->HasQueuedCommand(0) || session->IsQueueHeld()); ++frame)
        Tick();
    gui->steps.clear();
    graphics->Hold(kControlKey, true);
    ASSERT_NO_FATAL_FAILURE(ClickCell(Point16(25, 41)));
    EXPECT_EQ(Sent(219), 1u) << "beside: an attack";
    EXPECT_EQ(std::count(gui->steps.begin(), gui->steps.end(), "OpenUnitInventory 1"), 0);
}

namespace {

// How the server answers a walk's first step (its cell given): a refusal
// alone; the walker put on another cell; the walker's own update while
// another update waits, after which the walk's next step goes unanswered.
struct StepAnswer {
    const char* what;
    std::vector<PeerCommand> (*answers)(const Point16& step);
    size_t steps;
};

std::vector<PeerCommand> Refusal(const Point16&)
{
    return {PeerActionHint(5011, 6, 8, 1)};
}

std::vector<PeerCommand> ElsewhereUpdate(const Point16&)
{
    return {UnitAt(5011, Point16(23, 40))};
}

std::vector<PeerCommand> TwoUpdates(const Point16& step)
{
    return {UnitAt(5011, step), PeerMapItems({})};
}

const StepAnswer kStepAnswers[] = {
    {"a refusal alone", Refusal, 1},
    {"the walker put on another cell", ElsewhereUpdate, 1},
    {"the walker's update, then one without an own unit", TwoUpdates, 2},
};

class PlayedWalk : public PlayedBattle, public testing::WithParamInterface<int> {};

} // namespace

// Whatever the server answers a walk's step with, the walk ends no later
// than half a second after the last answer or step, and the turn's end,
// its time run out, is asked for.
TEST_P(PlayedWalk, AWalkWaitsForItsStepsAnswerHalfASecondAtMost)
{
    const StepAnswer& answer = kStepAnswers[GetParam()];
    SCOPED_TRACE(answer.what);
    PressKey(KEY_1);
    ASSERT_EQ(session->GetSelectedUnitId(), 5011);
    const Point16 target = FreeCellNear(*session, Point16(24, 45), 1);
    ASSERT_GE(session->GetDistanceMap()->GetPath(target).size(), 3u) << "a walk of two steps or more";
    ASSERT_NO_FATAL_FAILURE(ClickCell(target));
    ASSERT_TRUE(session->GetWayPoints()) << "the walk starts";
    ASSERT_EQ(Sent(208), 1u);
    const Point16 step = session->GetWayPoints()->GetCurrentWayPoint();
    session->FindGamePlayer(kOwnId)->turnTimeLeft = 0;

    for (const PeerCommand& command : answer.answers(step))
        Answer(command);
    int64_t lastNews = GameNow();
    size_t steps = Sent(208);
    int64_t ended = 0;
    for (int frame = 0; frame < 150 && ended == 0; ++frame) {
        if (session->HasQueuedCommand(0) || Sent(208) != steps)
            lastNews = GameNow();
        steps = Sent(208);
        Tick();
        if (!session->GetWayPoints())
            ended = GameNow();
    }
    ASSERT_NE(ended, 0) << "the walk ends";
    EXPECT_EQ(Sent(208), answer.steps);
    EXPECT_LE(ended - lastNews, CombatSession::WalkingPoseTime + 40);
    for (int frame = 0; frame < 100 && Sent(212) == 0; ++frame)
        Tick();
    EXPECT_EQ(Sent(212), 1u) << "the turn's time ran out";
}

INSTANTIATE_TEST_SUITE_P(Answers, PlayedWalk, testing::Range(0, 3));
