#include "demo/DemoUnits.h"

#include "client/combat/CombatSession.h"
#include "client/combat/CombatUnit.h"
#include "client/combat/CombatUnitList.h"
#include "client/items/PlayerProfile.h"
#include "client/protocol/LobbyData.h"
#include "client/screens/unit/UnitInventoryScreen.h"
#include "client/screens/unit/UnitStorageScreen.h"
#include "demo/DemoScreens.h"

namespace {

constexpr int64_t kOwnPlayer = 501;
constexpr int16_t kLevel = 3;
// Sample prototypes: a knife (10), a rifle (12), the energy gun (17, above
// level 3), armour (30) and armour above the unit's level (31), medkits
// (80), the bayonet mount (50) and the blunt mount (52), the training stick.
constexpr uint16_t kKnife = 10;
constexpr uint16_t kRifle = 12;
constexpr uint16_t kEnergyGun = 17;
constexpr uint16_t kArmour = 30;
constexpr uint16_t kHeavyArmour = 31;
constexpr uint16_t kMedkit = 80;
constexpr uint16_t kBayonetMount = 50;
constexpr uint16_t kBluntMount = 52;
constexpr uint16_t kTrainingStick = 58500;
// The full pack's places, and the items of each list of the full storage.
constexpr int16_t kFullListItems = 30;

IntrusivePtr<StuffItem> Item(uint16_t prototype, int64_t id)
{
    IntrusivePtr<StuffItem> item(new StuffItem());
    item->SetPrototype(prototype);
    item->SetId(id);
    return item;
}

IntrusivePtr<GameContainer> Holding(int64_t id, int16_t capacity, std::initializer_list<uint16_t> prototypes,
                                    int64_t firstStuffId)
{
    IntrusivePtr<GameContainer> container(new GameContainer(id, capacity));
    int64_t stuffId = firstStuffId;
    for (uint16_t prototype : prototypes)
        container->AddStuff(Item(prototype, stuffId++), -1);
    return container;
}

// The team: unit 0 wears armour (101) and the training stick (103); units
// 1 and 2 a knife each.
void GiveCannedTeam(DemoWorld& world, int16_t firstCapacity)
{
    LobbyData& lobby = world.client.GetLobbyData();
    lobby.profile = new PlayerProfile(0, DemoWorld::CannedAccountName, 1);
    lobby.profile->playerId = kOwnPlayer;
    lobby.profile->level = kLevel;
    lobby.profile->statisticD = 1;
    const std::initializer_list<uint16_t> stuff[3] = {
        {kArmour, kRifle, kTrainingStick, kMedkit, kBayonetMount, kBluntMount, kHeavyArmour, kEnergyGun},
        {kKnife, kMedkit},
        {kKnife, kArmour, kMedkit},
    };
    for (int32_t slot = 0; slot < 3; ++slot) {
        const int64_t unitId = 601 + slot;
        lobby.profile->teamUnitIds[slot] = unitId;
        lobby.units[slot] = new Unit(kOwnPlayer, unitId);
        lobby.unitContainers[slot] = Holding(700 + slot, slot == 0 ? firstCapacity : 10, stuff[slot], 101 + 20 * slot);
    }
    lobby.units[0]->SetEquippedStuffId(0, 101);
    lobby.units[0]->SetEquippedStuffId(1, 103);
    lobby.units[1]->SetEquippedStuffId(1, 121);
    lobby.units[2]->SetEquippedStuffId(1, 141);
    lobby.storage = Holding(kOwnPlayer, 60, {kRifle, kKnife, kMedkit, kArmour, kBayonetMount}, 201);
}

// The battle on the own turn: every unit with points for the inventory but
// the second, which has fallen.
void FillCannedBattle(DemoWorld& world, CombatSession& session, int64_t turnPlayer)
{
    session.SetInCombat(true);
    session.SetTurnPlayerId(turnPlayer);
    CombatUnitList::Units units;
    for (int32_t slot = 0; slot < 3; ++slot) {
        IntrusivePtr<CombatUnit> unit(new CombatUnit());
        unit->SetUnit(world.client.GetLobbyData().units[slot]);
        unit->SetContainer(world.client.GetLobbyData().unitContainers[slot]);
        unit->GetState().hitPoints = slot == 1 ? 0 : 30;
        unit->GetState().commonPoints = 20;
        unit->GetStats().skills[0] = 50;
        unit->GetStats().features[0] = 40.0f;
        units.push_back(unit);
    }
    session.SetUnits(new CombatUnitList(units));
}

// The pointer, and so a held item's picture, over a component of the screen
// instead of on the lists at the view's centre.
void PointerOverNamed(const Screen& screen, const char* name)
{
    if (IntrusivePtr<GUIComponent> component = screen.GetComponent(name))
        PointerOver(*component);
}

// The inventory in a battle whose turn is the player's.
IntrusivePtr<UnitInventoryScreen> OpenInventoryInTurnOf(DemoWorld& world, int64_t turnPlayer)
{
    // The lobby data lives with the battle, so the battle comes first.
    IntrusivePtr<CombatSession> session(new CombatSession());
    world.client.SetCombatLink(session);
    GiveCannedTeam(world, 10);
    FillCannedBattle(world, *session, turnPlayer);
    return new UnitInventoryScreen(world.client, 0);
}

} // namespace

IntrusivePtr<Screen> OpenDemoInventoryViewOnly(DemoWorld& world)
{
    // Another player's turn: the stuff can only be looked at.
    return OpenInventoryInTurnOf(world, kOwnPlayer + 1);
}

IntrusivePtr<Screen> OpenDemoInventory(DemoWorld& world)
{
    IntrusivePtr<UnitInventoryScreen> screen = OpenInventoryInTurnOf(world, kOwnPlayer);
    // The rifle on the mouse: both weapon slots take it; the pointer carries
    // it over the free one.
    screen->PressTarget(kInventoryListTarget, 1);
    screen->ReleaseTarget(kInventoryListTarget, 1);
    PointerOverNamed(*screen, "weaponslot2");
    return screen;
}

IntrusivePtr<Screen> OpenDemoStorage(DemoWorld& world)
{
    // The lobby: no battle runs.
    world.client.SetCombatLink(new CombatLink());
    GiveCannedTeam(world, 8);
    IntrusivePtr<UnitStorageScreen> screen(new UnitStorageScreen(world.client, 0));
    // A storage rifle while the unit is full: the empty weapon slot locks.
    screen->PressTarget(kStorageStoreTarget, 0);
    screen->ReleaseTarget(kStorageStoreTarget, 0);
    PointerOverNamed(*screen, "weaponslot2");
    return screen;
}

IntrusivePtr<Screen> OpenDemoStorageFull(DemoWorld& world)
{
    world.client.SetCombatLink(new CombatLink());
    GiveCannedTeam(world, kFullListItems);
    LobbyData& lobby = world.client.GetLobbyData();
    // Knives and medkits by turns: rows that differ, more than the six rows show.
    const auto fill = [](GameContainer& container, int64_t firstId) {
        for (int64_t id = firstId; container.GetCount() < kFullListItems; ++id)
            container.AddStuff(Item(id % 2 == 0 ? kKnife : kMedkit, id), -1);
    };
    fill(*lobby.unitContainers[0], 300);
    fill(*lobby.storage, 400);
    return new UnitStorageScreen(world.client, 0);
}

