// One frame of a running battle on the null graphics device: the sample
// setting depot (80 x 64) from seed 7, started from a game start the test
// peer writes, twelve units of four players placed around the middle, half
// of them walking, under the game screen. A frame is the tasks (screens,
// figures, the game screen's minimap refresh) and the scene's update and
// drawing. The minimap's share: one fresh minimap picture as the game screen
// asks for it, at most every 20 ms. The previews' share: the pointer over
// every cell of the map in turn, in walk mode and in fire-at-a-cell mode;
// and a map update of 30 records as the server sends one after a step.
// The unit panel's: one SetCurrentUnit.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchBattle.h"
#include "MapBenchScene.h"
#include "client/combat/CombatSession.h"
#include "client/items/StuffRepository.h"
#include "client/levelgen/MapItemRecord.h"
#include "client/levelgen/MapObjectProto.h"

namespace {

// The sample grenade, which fires at a cell.
const uint16_t kGrenadeId = 14;
// The records of one map update.
const size_t kUpdateRecords = 30;
// A rifle with a bayonet built in.
const int16_t kBayonetRifle = 13;

void BattleFrame(benchmark::State& state)
{
    Battle battle;
    if (!battle.started) {
        state.SkipWithError("the battle did not start");
        return;
    }
    int64_t frame = 0;
    for (auto _ : state)
        PlayBattleFrame(battle, frame++);
    state.counters["units"] = double(battle.session->GetUnits()->GetCount());
}

void MinimapRefresh(benchmark::State& state)
{
    Battle battle;
    if (!battle.started) {
        state.SkipWithError("the battle did not start");
        return;
    }
    IntrusivePtr<SceneNode> previous;
    for (auto _ : state) {
        IntrusivePtr<SceneNode> picture;
        battle.session->BuildMinimapPicture(picture);
        EngineApplication::Instance()->AddNode(picture, true, true);
        if (previous)
            previous->Expire(true);
        previous = picture;
    }
    if (previous)
        previous->Expire(true);
}

// The pointer over each cell of the map in turn, on the own turn with the
// first own unit selected, in the action mode of the argument; the rate is
// cells previewed per second, of which one a frame is the player's share.
void HoverCell(benchmark::State& state)
{
    Battle battle;
    if (!battle.started) {
        state.SkipWithError("the battle did not start");
        return;
    }
    CombatSession& session = *battle.session;
    session.SetTurnPlayerId(DemoBattleOwnId);
    session.SelectUnit(int64_t(session.GetUnits()->GetUnits().front()->GetUnitId()));
    const int32_t mode = int32_t(state.range(0));
    if (mode != CombatSession::NoActionMode)
        session.SetActionMode(mode, kGrenadeId);
    const Point16 size = session.GetMapSize();
    for (auto _ : state) {
        for (int16_t y = 0; y < size.y; ++y)
            for (int16_t x = 0; x < size.x; ++x)
                session.HoverCell(Point16(x, y), false);
    }
    state.counters["cells"] =
        benchmark::Counter(double(state.iterations()) * size.x * size.y, benchmark::Counter::kIsRate);
}

// Records of every unit at its cell or the cell beside it, then the level's
// doors, containers and plain objects as they are, up to the update's size.
std::vector<IntrusivePtr<MapItemRecord>> UpdateRecords(const Battle& battle, bool out)
{
    std::vector<IntrusivePtr<MapItemRecord>> records;
    const CombatUnitList::Units& units = battle.session->GetUnits()->GetUnits();
    for (size_t index = 0; index < units.size(); ++index) {
        const Point16 cell(int16_t(battle.cells[index].x + (out ? 1 : 0)), battle.cells[index].y);
        const uint64_t id = units[index]->GetUnitId();
        IntrusivePtr<MapItemRecord> record(new MapItemRecord(4, 0, cell, uint32_t(id), uint32_t(id >> 32)));
        record->team = units[index]->GetTeam();
        record->radius = 6.0f;
        records.push_back(record);
    }
    // Doors and containers first; plain objects fill the rest.
    for (bool plain : {false, true})
        for (const IntrusivePtr<MapItem>& item : battle.session->GetLevel()->GetItems()) {
            const int32_t type = item->GetType();
            if (records.size() == kUpdateRecords)
                break;
            if ((type == MapItemDoor || type == MapItemContainer) == plain || type < 0)
                continue;
            const uint64_t id = uint64_t(item->GetId());
            records.push_back(
                new MapItemRecord(type, item->GetState(), item->GetCell(), uint32_t(id), uint32_t(id >> 32)));
        }
    return records;
}

// A map update as the server sends one after a step: every unit moves one
// cell on or back, the doors and containers stay; the rate is updates per
// second.
void OnMapItems(benchmark::State& state)
{
    Battle battle;
    if (!battle.started) {
        state.SkipWithError("the battle did not start");
        return;
    }
    const std::vector<IntrusivePtr<MapItemRecord>> updates[2] = {UpdateRecords(battle, true),
                                                                  UpdateRecords(battle, false)};
    int64_t round = 0;
    for (auto _ : state)
        battle.session->OnMapItems(updates[round++ % 2]);
    state.counters["records"] = double(updates[0].size());
    state.counters["updates"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The game screen shows a unit again, as most combat commands have it do:
// its action panel, weapon slots and points. The unit carries an item of
// every sample prototype (weapons, ammunition, armour, optics, traps,
// medikits, upgrades, implants, silencers, laser pointers, notes), a rifle
// with a bayonet in hand and grenades in the other, and throws grenades
// from its pack.
void SetCurrentUnit(benchmark::State& state)
{
    Battle battle;
    if (!battle.started) {
        state.SkipWithError("the battle did not start");
        return;
    }
    const IntrusivePtr<CombatUnit> unit = battle.session->GetUnits()->GetUnits()[0];
    StuffRepository::Instance()->LoadAll();
    const std::vector<IntrusivePtr<StuffPrototype>>& prototypes = StuffRepository::Instance()->GetStuff();
    IntrusivePtr<GameContainer> stuff = new GameContainer(1, int16_t(prototypes.size() + 2));
    int64_t id = 0;
    for (const IntrusivePtr<StuffPrototype>& prototype : prototypes) {
        IntrusivePtr<StuffItem> item = new StuffItem();
        item->SetPrototype(uint16_t(prototype->GetId()));
        item->SetId(++id);
        stuff->AddStuff(item, -1);
        if (prototype->GetId() == kBayonetRifle)
            unit->GetUnit()->SetEquippedStuffId(1, uint64_t(id));
        if (prototype->GetId() == int16_t(kGrenadeId))
            unit->GetUnit()->SetEquippedStuffId(2, uint64_t(id));
    }
    unit->SetContainer(stuff);
    unit->GetStats().effects[EffectGrenadeInventory] = 1;
    unit->GetStats().effects[EffectGrenadeAutouse] = 1;
    unit->GetState().commonPoints = 8;
    const IntrusivePtr<CombatView>& screen = battle.session->GetGameScreen();
    for (auto _ : state)
        screen->SetCurrentUnit(unit);
    state.counters["items"] = double(stuff->GetCount());
    state.counters["calls"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BattleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(SetCurrentUnit)->Unit(benchmark::kMicrosecond);
BENCHMARK(MinimapRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(HoverCell)
    ->Arg(CombatSession::NoActionMode)
    ->Arg(CombatSession::FireAtCellMode)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OnMapItems)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWithMapScene(argc, argv, "talvik_battle_bench");
}
