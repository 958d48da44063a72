/*
 * Carries out what the own player's units do with the items they hold: grenades, medikits, traps,
 * the scope, weapon swaps and moves between containers. A request is resolved to an own living
 * unit and its slot in ownStats, checked, and only then paid for, where it costs points, and
 * applied; an empty answer means nothing changed. One slot number indexes both the units and the
 * containers of ownStats, and a worn id must name an item in that unit's container. Both grenade
 * actions run through Blast and then ask FinishWhenOver whether the battle has ended. Where
 * equipment may change, it is encoded beforehand and compared afterwards, so that it is sent only
 * when it differs.
 */
#include "peer/PeerDemoFight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace
{

const int8_t GrenadeCost = 4;
// Both the cut-off of the blast and the divisor of its falloff in Blast, so changing it moves the
// edge and the slope together.
const float GrenadeSplash = 2.0f;
// A shot's flags: a normal one, and the grenade a unit blows itself up with.
const uint8_t PlainShot = 0;
const uint8_t KamikazeShot = 0x04;
const int8_t BandageCost = 3;
// A medikit reaches a team-mate this near.
const float TreatReach = 1.6f;
const int8_t TrapCost = 5;
// A trap exactly this far from a planted one is still allowed; only a nearer one is refused.
const float TrapSpacing = 1.7f;
const float TrapActivateRadius = 1.5f;
const int8_t MapObjectKind = 3;
const int8_t ScopeCost = 1;
const float ScopeReach = 15.0f;
const int8_t SwitchCost = 1;
const int8_t ExchangeCost = 1;
const int32_t SuicideAction = 0;
const int8_t SuicideCost = 1;
// Heals and the suicide are no blow (0) nor trap (10).
const int8_t ItemDamageKind = 1;
const int8_t NoHint = -1;
// Worn ids are ordered armour (0), hand (1), second weapon slot (2), with 0 for an empty slot.
const size_t HandSlot = 1;

PeerCommand PointsOf(const PeerFightUnit& unit)
{
    return DemoFightPoints(unit, NoHint);
}

// Takes the cost from the common points alone, or leaves the unit untouched and returns false.
// Callers put it last in their conditions, so that a request refused for another reason costs
// nothing.
bool Pay(PeerFightUnit& unit, int8_t cost)
{
    if (unit.state.commonPoints < cost)
        return false;
    unit.state.commonPoints = int8_t(unit.state.commonPoints - cost);
    return true;
}

// The ids the items of the containers carry, each with its prototype.
std::map<int64_t, uint16_t> ItemsOf(std::initializer_list<const PeerContainer*> containers)
{
    // An id met twice leaves one entry, so the map alone does not show duplicates; Exchange
    // compares the number of records as well.
    std::map<int64_t, uint16_t> items;
    for (const PeerContainer* container : containers)
        for (const PeerStuffItem& item : container->items)
            items[item.id] = item.prototypeId;
    return items;
}

// The kinds of the prototypes the squad holds: a request naming any other
// cannot be read, and is refused.
PeerKindOf KindsOf(const PeerPlayerStats& squad)
{
    std::map<uint16_t, int32_t> kinds;
    for (const PeerContainer& container : squad.containers)
        for (const PeerStuffItem& item : container.items)
            kinds[item.prototypeId] = item.kind;
    // The map is captured by value because the returned function outlives this call. A prototype
    // the squad does not hold gives -1.
    return [kinds](uint16_t prototypeId) {
        const auto found = kinds.find(prototypeId);
        return found != kinds.end() ? found->second : -1;
    };
}

bool Holds(const PeerContainer& container, int64_t itemId)
{
    return std::any_of(container.items.begin(), container.items.end(),
                       [&](const PeerStuffItem& item) { return item.id == itemId; });
}

// Worn ids of items the container no longer holds come off.
void KeepWornHeld(PeerUnit& unit, const PeerContainer& container)
{
    for (uint64_t& id : unit.equippedIds)
        if (id != 0 && !Holds(container, int64_t(id)))
            id = 0;
}

// The item's own record in the container: what the client sends back for
// it counts for nothing but its id.
void TakeRecords(PeerContainer& into, const PeerContainer& sent, const std::map<int64_t, PeerStuffItem>& known)
{
    // The known records must be copies made before this call, since the container they came from
    // is emptied here. An id missing from them makes at() throw, so callers check the request
    // first.
    into.items.clear();
    for (const PeerStuffItem& item : sent.items)
        into.items.push_back(known.at(item.id));
}

} // namespace

// Anything but -1 means that ownStats is set, which the methods taking a slot rely on when they
// use it without checking again. Units of the other side get -1 even in a battle that knows the
// squad.
int PeerDemoFight::SquadSlot(int64_t unitId) const
{
    if (!ownStats)
        return -1;
    for (size_t slot = 0; slot < ownStats->units.size(); ++slot)
        if (int64_t(ownStats->units[slot].unitId) == unitId)
            return int(slot);
    return -1;
}

// The pointer leads into the container's vector, so it must not be used once items are erased or
// the list is rebuilt. Slot -1 and item id 0, an empty worn slot, both give null, which lets
// callers pass either unchecked.
const PeerStuffItem* PeerDemoFight::Carried(int slot, int64_t itemId) const
{
    if (slot < 0 || !ownStats || itemId == 0)
        return nullptr;
    for (const PeerStuffItem& item : ownStats->containers[size_t(slot)].items)
        if (item.id == itemId)
            return &item;
    return nullptr;
}

PeerStuffItem* PeerDemoFight::Carried(int slot, int64_t itemId)
{
    // Reuses the const search; the cast is sound because this object is not const here.
    return const_cast<PeerStuffItem*>(static_cast<const PeerDemoFight*>(this)->Carried(slot, itemId));
}

PeerEquippedStuff PeerDemoFight::EquipmentOf(const PeerFightUnit& unit) const
{
    PeerEquippedStuff equipment;
    const int slot = SquadSlot(unit.id);
    if (slot < 0)
    {
        // Also reached by units of the other side when the squad is known, as they have no slot in
        // it. An own unit other than the rifleman keeps empty hands.
        if (!IsOwn(unit) || unit.id == riflemanId)
            equipment.weapons[0].prototypeId = int16_t(DemoFightRifleId);
        return equipment;
    }
    const std::array<uint64_t, 3>& worn = ownStats->units[size_t(slot)].equippedIds;
    // Worn id 0 is the armour, so weapon entry 0 comes from worn id 1 and entry 1 from worn id 2.
    // An id of 0 finds no item and leaves the entry at its default.
    for (size_t hand = 0; hand < equipment.weapons.size(); ++hand)
        if (const PeerStuffItem* weapon = Carried(slot, int64_t(worn[hand + 1])))
        {
            PeerEquippedStuff::WeaponEntry& entry = equipment.weapons[hand];
            entry.prototypeId = int16_t(weapon->prototypeId);
            for (size_t upgrade = 0; upgrade < entry.upgradeIds.size(); ++upgrade)
                entry.upgradeIds[upgrade] = int16_t(weapon->upgradeIds[upgrade]);
            entry.modifications = weapon->modifications;
        }
    if (const PeerStuffItem* armour = Carried(slot, int64_t(worn[0])))
    {
        equipment.armorId = int16_t(armour->prototypeId);
        equipment.armorModifications = armour->modifications;
    }
    return equipment;
}

// The caller must encode the equipment before it changes anything, or the two never differ. A unit
// that died meanwhile, such as one that blew itself up, gets no equipment command.
void PeerDemoFight::AddEquipmentChange(const PeerFightUnit& unit, const PeerBytes& before,
                                       std::vector<PeerCommand>& out) const
{
    const PeerEquippedStuff now = EquipmentOf(unit);
    if (unit.IsAlive() && PeerEncode(now) != before)
        out.push_back(PeerUnitEquipment(unit.id, now));
}

PeerStuffItem* PeerDemoFight::InHand(int slot)
{
    return slot < 0 ? nullptr : Carried(slot, int64_t(ownStats->units[size_t(slot)].equippedIds[HandSlot]));
}

// Does not check the slot: the caller needs one from SquadSlot that is not -1.
const PeerStuffItem* PeerDemoFight::CarriedAmmo(int slot) const
{
    const std::vector<PeerStuffItem>& items = ownStats->containers[size_t(slot)].items;
    const auto found = std::find_if(items.begin(), items.end(),
                                    [](const PeerStuffItem& item) { return item.prototypeId == DemoFightAmmoId; });
    return found != items.end() ? &*found : nullptr;
}

void PeerDemoFight::UseUp(int slot, int64_t itemId, int16_t pieces)
{
    PeerStuffItem* item = Carried(slot, itemId);
    if (!item)
        return;
    // A stack of 3 less 1 stays with 2; one that reaches 0 or falls below is erased, and pointers
    // into the container are then no longer valid.
    item->count = int16_t(item->count - pieces);
    if (item->count > 0)
        return;
    std::vector<PeerStuffItem>& items = ownStats->containers[size_t(slot)].items;
    items.erase(std::remove_if(items.begin(), items.end(), [&](const PeerStuffItem& held) { return held.id == itemId; }),
                items.end());
    // An erased item may have been in a weapon slot; clearing its worn id leaves the hand empty
    // instead of naming an item that is gone.
    KeepWornHeld(ownStats->units[size_t(slot)], ownStats->containers[size_t(slot)]);
}

PeerCommand PeerDemoFight::InventoryOf(int slot) const
{
    const PeerUnit& unit = ownStats->units[size_t(slot)];
    return PeerInventoryUpdate(int64_t(unit.unitId),
                               {int64_t(unit.equippedIds[0]), int64_t(unit.equippedIds[1]), int64_t(unit.equippedIds[2])},
                               ownStats->containers[size_t(slot)]);
}

// Without the perk only a grenade in the hand counts. With it the whole container is searched,
// which includes a grenade worn in the second weapon slot.
PeerStuffItem* PeerDemoFight::GrenadeOf(int slot)
{
    if (slot < 0)
        return nullptr;
    PeerStuffItem* hand = InHand(slot);
    if (hand && hand->prototypeId == DemoFightGrenadeId)
        return hand;
    const std::vector<uint16_t>& perks = ownStats->units[size_t(slot)].stats.perks;
    if (std::find(perks.begin(), perks.end(), DemoFightGrenadierPerk) == perks.end())
        return nullptr;
    for (PeerStuffItem& item : ownStats->containers[size_t(slot)].items)
        if (item.prototypeId == DemoFightGrenadeId)
            return &item;
    return nullptr;
}

std::vector<PeerCommand> PeerDemoFight::Throw(PeerFightUnit& unit, int16_t x, int16_t y)
{
    const int slot = SquadSlot(unit.id);
    const float distance = DemoFightDistance(unit, x, y);
    // No damage range at this distance means the cell is out of the grenade's reach. Passing these
    // checks is also what Blast needs, as it uses the grenade and the range without testing them.
    if (!GrenadeOf(slot) || !DemoFightDamageAt(DemoFightGrenadeId, distance) || !Pay(unit, GrenadeCost))
        return {};
    std::vector<PeerCommand> answer = Blast(unit, x, y, distance, PlainShot);
    // The points go before FinishWhenOver, so that the result and what follows it close the
    // answer.
    answer.push_back(PointsOf(unit));
    FinishWhenOver(false, answer);
    return answer;
}

// Shared by the throw and the suicide. The caller must have made sure that GrenadeOf finds a
// grenade and that the distance has a damage range, and must have taken the points.
std::vector<PeerCommand> PeerDemoFight::Blast(PeerFightUnit& unit, int16_t x, int16_t y, float distance, uint8_t flags)
{
    const int slot = SquadSlot(unit.id);
    // The id is copied because UseUp may erase the grenade's record further down.
    const int64_t grenadeId = GrenadeOf(slot)->id;
    const PeerBytes equipped = PeerEncode(EquipmentOf(unit));
    const PeerDamageRange range = *DemoFightDamageAt(DemoFightGrenadeId, distance);
    // Drawn once for the whole blast, so units at the same distance from the centre take the same
    // damage.
    const int16_t full = Draw(range);
    PeerShot shot;
    shot.shooterId = unit.id;
    shot.fromX = unit.x;
    shot.fromY = unit.y;
    shot.targetX = x;
    shot.targetY = y;
    shot.weaponId = DemoFightGrenadeId;
    shot.flags = flags;
    shot.ammoId = grenadeId;
    // Kept apart because the shot goes out first, yet its killer byte is known only after every
    // target has been hurt.
    std::vector<PeerCommand> hits;
    for (PeerFightUnit& target : units)
    {
        // No side is spared: own units, team-mates and the thrower are hurt too when they are near
        // enough.
        const float away = DemoFightDistance(target, x, y);
        if (!target.IsAlive() || away > GrenadeSplash)
            continue;
        // The draw on the cell it lands on, down to the range's least at the
        // blast's edge: never outside what the throw's preview showed. The
        // unit that blows itself up does not live through it.
        const bool itself = flags == KamikazeShot && &target == &unit;
        // With a range of 15 to 25 and a draw of 21, a unit on the cell takes 21, one a cell away
        // 15 + 6 * 1 / 2 = 18, and one 2 cells away 15.
        const int16_t damage =
            itself ? target.state.hitPoints
                   : int16_t(range.minimum +
                             std::lround(float(full - range.minimum) * (GrenadeSplash - away) / GrenadeSplash));
        // Hurt comes before the damage command, which carries the hit points left. One death among
        // the targets is enough to set the killer byte.
        if (Hurt(target, damage))
            shot.killer = 1;
        hits.push_back(PeerDamage(target.id, target.state, 0x02, ItemDamageKind));
    }
    UseUp(slot, grenadeId);
    std::vector<PeerCommand> answer = {PeerShotResult(shot)};
    answer.insert(answer.end(), hits.begin(), hits.end());
    AddEquipmentChange(unit, equipped, answer);
    return answer;
}

std::vector<PeerCommand> PeerDemoFight::Treat(const PeerBytes& payload)
{
    PeerReader reader(payload);
    int64_t unitId = 0;
    int64_t targetId = 0;
    int64_t itemId = 0;
    if (!reader.Int(unitId) || !reader.Int(targetId) || !reader.Int(itemId) || reader.Left() != 0)
        return {};
    PeerFightUnit* unit = OwnUnit(unitId);
    PeerFightUnit* target = FindUnit(targetId);
    // A null unit gives slot -1 and so a null medikit, which ends the condition below before the
    // unit is dereferenced.
    const int slot = unit ? SquadSlot(unitId) : -1;
    const PeerStuffItem* medikit = Carried(slot, itemId);
    // The team is compared, not the owner, so another player's unit on the own side can be treated
    // as well as the unit itself.
    if (!medikit || medikit->kind != PeerMedikit || !target || !target->IsAlive() || target->team != unit->team ||
        DemoFightDistance(*unit, target->x, target->y) > TreatReach || !Pay(*unit, BandageCost))
        return {};
    // The healing is worked out from the stats of the unit that treats, not of the one treated.
    // The sum is held in 32 bits until it has been capped.
    const int32_t healed = target->state.hitPoints + DemoFightHealing(medikit->prototypeId, ownStats->units[size_t(slot)].stats);
    // At 45 of 50 hit points a healing of 10 gives 55, cut to 50. The outer max keeps a unit
    // already above its maximum from losing points.
    target->state.hitPoints = int16_t(std::max<int32_t>(target->state.hitPoints, std::min<int32_t>(healed, target->maxHitPoints)));
    UseUp(slot, itemId);
    return {PeerStuffRemoved(unitId, itemId), PeerDamage(target->id, target->state, 0, ItemDamageKind),
            PointsOf(*unit)};
}

std::vector<PeerCommand> PeerDemoFight::PlantTrap(const PeerBytes& payload)
{
    PeerReader reader(payload);
    int64_t unitId = 0;
    int64_t itemId = 0;
    if (!reader.Int(unitId) || !reader.Int(itemId) || reader.Left() != 0)
        return {};
    PeerFightUnit* unit = OwnUnit(unitId);
    const int slot = unit ? SquadSlot(unitId) : -1;
    const PeerStuffItem* trap = Carried(slot, itemId);
    if (!trap || trap->kind != PeerTrap)
        return {};
    // Measured from the unit's own cell, since that is where the trap goes.
    for (const PeerMapItem& planted : traps)
        if (DemoFightDistance(*unit, planted.x, planted.y) < TrapSpacing)
            return {};
    if (!Pay(*unit, TrapCost))
        return {};
    // Copied out because UseUp erases the trap's record with its last piece, and the answer still
    // needs the prototype.
    const uint16_t prototypeId = trap->prototypeId;
    PeerMapItem record;
    record.kind = MapObjectKind;
    record.x = unit->x;
    record.y = unit->y;
    // The map object takes over the item's id, so the placed trap (223) and its record (210) name
    // the same thing.
    record.id = itemId;
    record.team = unit->team;
    record.radius = TrapActivateRadius;
    traps.push_back(record);
    UseUp(slot, itemId);
    return {PeerTrapPlaced(ownPlayerId, unit->team, int16_t(prototypeId), itemId, MapObjectKind),
            PeerMapItems({record}), PointsOf(*unit)};
}

std::vector<PeerCommand> PeerDemoFight::Look(const PeerBytes& payload)
{
    PeerReader reader(payload);
    int64_t unitId = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t prototypeId = 0;
    if (!reader.Int(unitId) || !reader.Int(x) || !reader.Int(y) || !reader.Int(prototypeId) || reader.Left() != 0)
        return {};
    PeerFightUnit* unit = OwnUnit(unitId);
    const int slot = unit ? SquadSlot(unitId) : -1;
    if (slot < 0 || prototypeId != DemoFightScopeId)
        return {};
    const auto& items = ownStats->containers[size_t(slot)].items;
    const bool holds = std::any_of(items.begin(), items.end(),
                                   [&](const PeerStuffItem& item) { return item.prototypeId == prototypeId; });
    // The scope only has to be in the container, not in a hand, and looking does not use it up.
    if (!holds || DemoFightDistance(*unit, x, y) > ScopeReach || !Pay(*unit, ScopeCost))
        return {};
    return {PeerItemApplied(unitId, int16_t(prototypeId), x, y), PointsOf(*unit)};
}

std::vector<PeerCommand> PeerDemoFight::SwitchWeapons(const PeerBytes& payload)
{
    PeerReader reader(payload);
    int64_t unitId = 0;
    if (!reader.Int(unitId) || reader.Left() != 0)
        return {};
    PeerFightUnit* unit = OwnUnit(unitId);
    const int slot = unit ? SquadSlot(unitId) : -1;
    if (slot < 0 || !Pay(*unit, SwitchCost))
        return {};
    const PeerBytes equipped = PeerEncode(EquipmentOf(*unit));
    std::array<uint64_t, 3>& worn = ownStats->units[size_t(slot)].equippedIds;
    // The armour at index 0 stays. Swapping two empty slots still costs the point, but adds no
    // equipment to the answer.
    std::swap(worn[1], worn[2]);
    std::vector<PeerCommand> answer = {PeerSwitchWeapon(unitId)};
    AddEquipmentChange(*unit, equipped, answer);
    answer.push_back(PointsOf(*unit));
    return answer;
}

std::vector<PeerCommand> PeerDemoFight::OpenExchange(const PeerBytes& payload)
{
    PeerReader reader(payload);
    int64_t unitId = 0;
    int64_t otherId = 0;
    if (!reader.Int(unitId) || !reader.Int(otherId) || reader.Left() != 0)
        return {};
    PeerFightUnit* unit = OwnUnit(unitId);
    PeerFightUnit* mate = OwnUnit(otherId);
    const int slot = unit ? SquadSlot(unitId) : -1;
    const int mateSlot = mate ? SquadSlot(otherId) : -1;
    // A unit's own cell counts as beside it, so the unit itself has to be ruled out separately.
    // The point for the exchange is paid here; carrying it out in Exchange costs nothing more.
    if (slot < 0 || mateSlot < 0 || mate == unit || !DemoFightBeside(*unit, mate->x, mate->y) ||
        !Pay(*unit, ExchangeCost))
        return {};
    return {PeerStuffExchange(unitId, otherId, ownStats->containers[size_t(mateSlot)]), PointsOf(*unit)};
}

std::vector<PeerCommand> PeerDemoFight::Exchange(const PeerBytes& payload)
{
    PeerReader reader(payload);
    int64_t unitId = 0;
    if (!ownStats || !reader.Int(unitId))
        return {};
    const PeerKindOf kinds = KindsOf(*ownStats);
    PeerContainer sides[2];
    if (!sides[0].Read(reader, kinds) || !sides[1].Read(reader, kinds) || reader.Left() != 0)
        return {};
    const int slot = OwnUnit(unitId) ? SquadSlot(unitId) : -1;
    int mateSlot = -1;
    // The request names no second unit, so the mate is found by the id of the second container.
    for (size_t other = 0; other < ownStats->containers.size(); ++other)
        if (int(other) != slot && ownStats->containers[other].id == sides[1].id)
            mateSlot = int(other);
    if (slot < 0 || mateSlot < 0 || sides[0].id != ownStats->containers[size_t(slot)].id)
        return {};
    PeerContainer& own = ownStats->containers[size_t(slot)];
    PeerContainer& mate = ownStats->containers[size_t(mateSlot)];
    const PeerFightUnit& unit = *FindUnit(unitId);
    const PeerFightUnit* mateUnit = FindUnit(int64_t(ownStats->units[size_t(mateSlot)].unitId));
    const PeerBytes equipped = PeerEncode(EquipmentOf(unit));
    const PeerBytes mateEquipped = mateUnit ? PeerEncode(EquipmentOf(*mateUnit)) : PeerBytes();
    // Copies of both sides' records, taken before either container is rewritten: an item moving
    // from one to the other would otherwise be lost when the first is cleared.
    std::map<int64_t, PeerStuffItem> known;
    for (const PeerContainer* container : {&own, &mate})
        for (const PeerStuffItem& item : container->items)
            known[item.id] = item;
    // If the two hold ids 1, 2 and 3, a request with 1, 2 on one side and 2, 3 on the other gives
    // an equal map, but its four records against three ids fail the size test.
    const std::map<int64_t, uint16_t> before = ItemsOf({&own, &mate});
    // The same items between the two, each once, and each side within its room.
    const bool same = ItemsOf({&sides[0], &sides[1]}) == before &&
                      sides[0].items.size() + sides[1].items.size() == before.size() &&
                      sides[0].items.size() <= size_t(own.capacity) && sides[1].items.size() <= size_t(mate.capacity);
    if (same)
    {
        TakeRecords(own, sides[0], known);
        TakeRecords(mate, sides[1], known);
        // An item handed over while worn comes off its former holder; the receiver gets it in the
        // container only, not in a slot.
        KeepWornHeld(ownStats->units[size_t(slot)], own);
        KeepWornHeld(ownStats->units[size_t(mateSlot)], mate);
    }
    // Built after the change, or from the untouched containers when the request did not fit, which
    // puts the client back to what the server holds.
    std::vector<PeerCommand> answer = {InventoryOf(slot), InventoryOf(mateSlot)};
    AddEquipmentChange(unit, equipped, answer);
    if (mateUnit)
        AddEquipmentChange(*mateUnit, mateEquipped, answer);
    return answer;
}

std::vector<PeerCommand> PeerDemoFight::ChangeInventory(const PeerBytes& payload)
{
    PeerReader reader(payload);
    int64_t unitId = 0;
    std::array<int64_t, 3> worn{};
    if (!ownStats || !reader.Int(unitId) || !reader.Int(worn[0]) || !reader.Int(worn[1]) || !reader.Int(worn[2]))
        return {};
    const PeerKindOf kinds = KindsOf(*ownStats);
    PeerContainer held;
    PeerContainer dropped;
    if (!held.Read(reader, kinds) || !dropped.Read(reader, kinds) || reader.Left() != 0)
        return {};
    const int slot = OwnUnit(unitId) ? SquadSlot(unitId) : -1;
    if (slot < 0)
        return {};
    PeerContainer& own = ownStats->containers[size_t(slot)];
    const PeerFightUnit& unit = *FindUnit(unitId);
    const PeerBytes equipped = PeerEncode(EquipmentOf(unit));
    std::map<int64_t, PeerStuffItem> known;
    for (const PeerStuffItem& item : own.items)
        known[item.id] = item;
    // Nothing made up, nothing twice; what is dropped leaves the battle's
    // reckoning, and what is worn is held.
    std::set<int64_t> seen;
    // Every test is joined to the flag, so one failure refuses the whole change. The count test
    // must come before at(), which would throw on an unknown id.
    bool sound = held.id == own.id && held.items.size() <= size_t(own.capacity);
    for (const PeerContainer* side : {&held, &dropped})
        for (const PeerStuffItem& item : side->items)
            sound = sound && known.count(item.id) == 1 && known.at(item.id).prototypeId == item.prototypeId &&
                    seen.insert(item.id).second;
    // Checked against the list sent, not the old container, so an item dropped in the same request
    // cannot stay worn.
    for (int64_t id : worn)
        sound = sound && (id == 0 || Holds(held, id));
    if (sound)
    {
        // The dropped items need no step of their own: the container is rebuilt from the held list
        // alone.
        TakeRecords(own, held, known);
        for (size_t index = 0; index < worn.size(); ++index)
            ownStats->units[size_t(slot)].equippedIds[index] = uint64_t(worn[index]);
    }
    std::vector<PeerCommand> answer = {InventoryOf(slot)};
    AddEquipmentChange(unit, equipped, answer);
    return answer;
}

std::vector<PeerCommand> PeerDemoFight::SpecialAction(const PeerBytes& payload)
{
    PeerReader reader(payload);
    int64_t unitId = 0;
    int32_t index = 0;
    if (!reader.Int(unitId) || !reader.Int(index) || reader.Left() != 0 || index != SuicideAction)
        return {};
    PeerFightUnit* unit = OwnUnit(unitId);
    const int slot = unit ? SquadSlot(unitId) : -1;
    if (slot < 0)
        return {};
    // Only the grenadier's perk gives the suicide, with a grenade in one of
    // the unit's weapon slots.
    const PeerUnit& record = ownStats->units[size_t(slot)];
    const std::vector<uint16_t>& perks = record.stats.perks;
    const auto isGrenade = [&](uint64_t id) {
        const PeerStuffItem* item = Carried(slot, int64_t(id));
        return item && item->prototypeId == DemoFightGrenadeId;
    };
    // The perk test also ensures that Blast finds a grenade, as GrenadeOf then searches the whole
    // container. Payment comes last, so a refused suicide keeps its point.
    if (std::find(perks.begin(), perks.end(), DemoFightGrenadierPerk) == perks.end() ||
        !(isGrenade(record.equippedIds[1]) || isGrenade(record.equippedIds[2])) || !Pay(*unit, SuicideCost))
        return {};
    // The blast is centred on the unit's own cell at distance 0, and the flag makes its damage
    // equal the hit points it has left. No points follow, as the unit is out of the battle.
    std::vector<PeerCommand> answer = Blast(*unit, unit->x, unit->y, 0.0f, KamikazeShot);
    FinishWhenOver(false, answer);
    return answer;
}
