#include "demo/DemoChangeStuff.h"

#include <initializer_list>

#include "client/combat/CombatSession.h"
#include "client/items/PlayerProfile.h"
#include "client/items/StuffItem.h"
#include "client/screens/unit/ChangeStuffScreen.h"
#include "demo/DemoScreens.h"

namespace {

const int64_t kPlayerId = 900;
const int64_t kFirstUnitId = 901;
const int64_t kBagId = 5000;
// The canned units carry at most this much.
const float kCarryLimit = 12.0f;
const int16_t kUnitCapacity = 12;
const int16_t kBagCapacity = 8;
// Sample prototypes: two rifles, the light and the heavy armour, a medkit.
const uint16_t kRifle = 12;
const uint16_t kHeavyRifle = 13;
const uint16_t kLightArmour = 30;
const uint16_t kHeavyArmour = 31;
const uint16_t kMedkit = 80;

IntrusivePtr<GameContainer> Canned(int64_t id, int16_t capacity, int64_t firstItemId,
                                   std::initializer_list<uint16_t> prototypes)
{
    IntrusivePtr<GameContainer> container(new GameContainer(id, capacity));
    int64_t itemId = firstItemId;
    for (uint16_t prototype : prototypes) {
        IntrusivePtr<StuffItem> item(new StuffItem());
        item->SetPrototype(prototype);
        item->SetId(itemId++);
        container->AddStuff(item, -1);
    }
    return container;
}

} // namespace

IntrusivePtr<Screen> OpenDemoChangeStuff(DemoWorld& world)
{
    LobbyData& lobby = world.client.GetLobbyData();
    lobby.profile = new PlayerProfile(0, DemoWorld::CannedAccountName, 1);
    lobby.profile->playerId = kPlayerId;
    // With experience: the first container's hint bubble would make the
    // program's effect helper, which tests make their own.
    lobby.profile->experience = 1;
    IntrusivePtr<CombatSession> battle(new CombatSession());
    battle->SetInCombat(true);
    CombatUnitList::Units fighters;
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        const int64_t unitId = kFirstUnitId + slot;
        lobby.profile->teamUnitIds[slot] = unitId;
        lobby.units[slot] = new Unit(uint64_t(kPlayerId), uint64_t(unitId));
        lobby.unitContainers[slot] = Canned(unitId, kUnitCapacity, unitId * 100, {kMedkit});
        IntrusivePtr<CombatUnit> fighter(new CombatUnit());
        fighter->SetUnit(lobby.units[slot]);
        fighter->SetContainer(lobby.unitContainers[slot]);
        fighter->GetStats().features[FeatureMaxStuffWeight] = kCarryLimit;
        fighters.push_back(fighter);
    }
    // The first unit wears a rifle and heavy armour and carries more than
    // it may.
    lobby.unitContainers[0] = Canned(kFirstUnitId, kUnitCapacity, 1, {kHeavyRifle, kHeavyArmour, kRifle, kMedkit});
    fighters[0]->SetContainer(lobby.unitContainers[0]);
    lobby.units[0]->SetEquippedStuffId(0, 2);
    lobby.units[0]->SetEquippedStuffId(1, 1);
    battle->SetUnits(new CombatUnitList(fighters));

    IntrusivePtr<ChangeStuffScreen> screen = new ChangeStuffScreen(false, world.client, *battle);
    screen->SetSides(0, -1, Canned(kBagId, kBagCapacity, 50, {kLightArmour, kMedkit, kRifle}));
    return screen;
}
