/*
 * Decides which buttons the battle's action panel offers a unit and what each costs, without
 * drawing anything. BuildToolbarActions goes through its sources in a fixed order, the suicide,
 * the first weapon's upgrade slots, then the carried items, and an ActionList collects them up to
 * kToolbarButtonCount. SlotPrototype turns a slot's id into the weapon it stands for, both when a
 * button is built and when ToolbarActionCost later prices its record, so the two work from the
 * same rule. The order matters beyond looks, as ToolbarHotkey gives out keys by index.
 */
#include "client/screens/battle/ToolbarActions.h"

#include <cmath>

#include "client/combat/ClickRules.h"
#include "client/combat/CombatUnit.h"
#include "client/items/ItemHints.h"
#include "client/items/StuffRepository.h"
#include "client/items/StuffUpgrade.h"
#include "client/items/WeaponPrototype.h"
#include "core/FormatText.h"
#include "gui/KeyCodes.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"

namespace {

const int32_t kSwordUpgradeType = 3;

const int32_t kMeleeType = 0;
const int32_t kGrenadeType = 6;
const int32_t kRocketLauncherType = 7;

const char* const kKamikazeIcon = "/object/status/kamikaze.xml";
const char* const kOpticIcon = "/object/status/upgrade_gui_icon_optic.xml";
const char* const kSwordIcon = "/object/status/upgrade_gui_icon_subsword.xml";
const char* const kLauncherIcon = "/object/status/upgrade_gui_icon_subgrenade.xml";

const float kMateReach = 1.6f;


// Hot keys of the buttons after F1 to F10.
const int32_t kPadKeys[] = {KEY_NUMLOCK, KEY_SCROLL,   KEY_NUMPAD7, KEY_NUMPAD8, KEY_NUMPAD9,
                            KEY_SUBTRACT, KEY_NUMPAD4, KEY_NUMPAD5, KEY_NUMPAD6, KEY_ADD};

// Gives -1 for no item or one without a weapon prototype, which equals none of the type constants
// above, so callers compare without a null check.
int32_t WeaponType(const StuffItem* item)
{
    const WeaponPrototype* weapon = item ? item->GetWeaponPrototype() : nullptr;
    return weapon ? weapon->GetWeaponType() : -1;
}

bool IsGrenade(const StuffItem* item)
{
    return WeaponType(item) == kGrenadeType;
}

// An optic, or the optic upgrade a weapon carries.
bool IsOptic(const StuffItem& item)
{
    // The kind must be checked before the cast. An upgrade's type uses the same numbers as the
    // weapon's slots, hence the comparison with kOpticSlot.
    if (item.GetKind() == StuffUpgradeKind)
        return static_cast<const StuffUpgrade&>(*item.GetPrototype()).GetType() == StuffItem::kOpticSlot;
    return item.GetKind() == StuffOptic;
}

// The prototype a weapon's upgrade slot stands for: a weapon the slot names,
// the weapon an upgrade there carries, or the weapon the upgrade makes of
// its host; else the upgrade itself. 0 for an empty slot.
uint16_t SlotPrototype(const StuffItem& host, int32_t slot)
{
    const uint16_t id = host.GetUpgradeProtoId(slot);
    IntrusivePtr<StuffPrototype> prototype = id != 0 ? StuffRepository::Instance()->FindStuffPrototype(int16_t(id))
                                                     : nullptr;
    // An id the repository doesn't know is returned unchanged, as is a slot that names a weapon
    // directly.
    if (!prototype || prototype->GetKind() != StuffUpgradeKind)
        return id;
    const auto& upgrade = static_cast<const StuffUpgrade&>(*prototype);
    int16_t carried = upgrade.GetFreeProtoId();
    // The weapon an upgrade carries comes first; only without one is the host's id looked up.
    // Sword upgrades skip that lookup and then stand for themselves.
    if (carried == 0 && upgrade.GetType() != kSwordUpgradeType)
        carried = upgrade.GetInstalledProtoId(int16_t(host.GetPrototypeId()));
    IntrusivePtr<StuffPrototype> weapon =
        carried != 0 ? StuffRepository::Instance()->FindStuffPrototype(carried) : nullptr;
    // Only a real weapon replaces the upgrade. A plain optic therefore keeps its own id, and
    // AddItem recognises it through IsOptic.
    return weapon && weapon->GetKind() == StuffWeapon ? uint16_t(carried) : id;
}

IntrusivePtr<StuffItem> NewItem(uint16_t prototypeId, int32_t count)
{
    IntrusivePtr<StuffItem> item = new ItemHintSource();
    item->SetPrototype(prototypeId);
    item->SetCount(int16_t(count));
    return item;
}

// How many items of the prototype the inventory holds, and their summed
// count; both 0 without an inventory.
struct Carried {
    int32_t items = 0;
    int32_t total = 0;
};

Carried CarriedOf(const GameContainer* inventory, uint16_t prototypeId)
{
    Carried carried;
    if (inventory)
        carried.items = inventory->CountStuff(prototypeId, carried.total);
    return carried;
}

bool CarriesAmmoFor(const GameContainer* inventory, const StuffItem& weapon)
{
    return inventory && inventory->FindAmmoFor(weapon.GetPrototype());
}

// Collects buttons for one unit. It holds the unit by reference, so the ToolbarUnit must outlive
// it, and Take moves the buttons out, so it comes last.
class ActionList {
public:
    explicit ActionList(const ToolbarUnit& unit) : m_unit(unit) {}

    bool IsFull() const { return m_actions.size() >= size_t(kToolbarButtonCount); }

    // An upgrade's button keeps the slot's prototype, which the battle
    // matches against the weapon's slots; it shows the weapon the slot
    // stands for.
    void AddItem(const IntrusivePtr<StuffItem>& item, int32_t count, bool upgrade, uint16_t slotPrototype = 0)
    {
        // Surplus and null items are dropped silently, so callers add without checking first.
        if (IsFull() || !item)
            return;
        ToolbarAction action;
        const bool grenade = IsGrenade(item.Get());
        action.cost = item->GetUseCost(m_unit.stats);
        // A unit short of points or requirements still gets the button, only disabled, so the
        // later buttons keep their places and hot keys.
        action.enabled = m_unit.commonPoints >= action.cost &&
                         item->MeetsRequirements(m_unit.stats, m_unit.level, grenade);
        action.item = item;
        action.upgrade = upgrade;
        action.count = count;
        if (!upgrade) {
            // A carried medikit becomes kind 1 only when a team-mate stands beside the unit and
            // its stats have the EffectCureOther effect; otherwise the record keeps kind 0.
            if (item->GetKind() == StuffMedkit && m_unit.mateBeside && m_unit.stats &&
                m_unit.stats->effects[EffectCureOther] != 0) {
                action.record.kind = 1;
                action.treatsMate = true;
            }
        } else if (item->GetKind() == StuffWeapon) {
            const int32_t type = WeaponType(item.Get());
            // Any built-in weapon that is neither melee nor a rocket launcher falls through to the
            // optic icon.
            action.icon = type == kMeleeType ? kSwordIcon : type == kRocketLauncherType ? kLauncherIcon : kOpticIcon;
            // This can only take the button away: a weapon already disabled for its cost or
            // requirements stays so even with ammunition at hand.
            if (action.enabled && item->UsesAmmo() && !CarriesAmmoFor(m_unit.inventory, *item))
                action.enabled = false;
        } else if (IsOptic(*item)) {
            action.icon = kOpticIcon;
        }
        action.hint = BuildStuffHint(*item, m_unit.stats, nullptr, m_unit.level, m_unit.inventory, true, grenade);
        // If slot id 50 stands for weapon 70, the cost, hint and item are those of 70 while the
        // record keeps 50. Carried items pass no slot id and record their own prototype.
        action.record.prototypeId = slotPrototype != 0 ? slotPrototype : item->GetPrototypeId();
        m_actions.push_back(action);
    }

    void AddSpecial(int32_t index)
    {
        if (!IsFull())
            m_actions.push_back(SpecialAction(index, m_unit.commonPoints));
    }

    // The first carried item of each prototype of the kind, in the
    // repository's order; those of which the unit carries no piece are left
    // out.
    template <class Accepts>
    void AddCarried(int32_t kind, Accepts accepts)
    {
        // The inventory is dereferenced here unchecked, so BuildToolbarActions returns before its
        // first call when the unit has none.
        for (int16_t id : StuffRepository::Instance()->GetPrototypeIdsOfKind(kind)) {
            if (IsFull())
                return;
            const IntrusivePtr<StuffItem> item = m_unit.inventory->FindStuffByPrototype(uint16_t(id));
            if (!item || !accepts(*item))
                continue;
            // A medikit counts its uses; grenades and traps count their items.
            const Carried carried = CarriedOf(m_unit.inventory, item->GetPrototypeId());
            // A medikit with no uses left is still found in the inventory but gets no button.
            if (kind == StuffMedkit && carried.total <= 0)
                continue;
            // Optics pass -1, for which ToolbarCountLabel gives an empty label. Two medikits with
            // 3 and 2 uses make one button that shows 5; two grenades make one that shows 2.
            AddItem(item, kind == StuffOptic ? -1 : kind == StuffMedkit ? carried.total : carried.items, false);
        }
    }

    std::vector<ToolbarAction> Take() { return std::move(m_actions); }

private:
    const ToolbarUnit& m_unit;
    std::vector<ToolbarAction> m_actions;
};

} // namespace

std::vector<ToolbarAction> BuildToolbarActions(const ToolbarUnit& unit)
{
    if (unit.firstWeapon == nullptr)
        return {};
    ActionList list(unit);
    const StuffItem& weapon = *unit.firstWeapon;
    // Without stats this stays null, and the buttons that hang on an effect, the suicide and the
    // carried grenades, are left out.
    const int8_t* effects = unit.stats ? unit.stats->effects : nullptr;
    if (effects && effects[EffectGrenadeAutouse] != 0 && (IsGrenade(&weapon) || IsGrenade(unit.secondWeapon)))
        list.AddSpecial(kKamikazeAction);
    // An empty slot gives 0 and ends the branch. The raw slot id goes along as the last argument,
    // since the item is made from the resolved one.
    if (const uint16_t sword = SlotPrototype(weapon, StuffItem::kSwordSlot))
        list.AddItem(NewItem(sword, -1), -1, true, weapon.GetUpgradeProtoId(StuffItem::kSwordSlot));
    if (const uint16_t launcher = SlotPrototype(weapon, StuffItem::kGrenadeLauncherSlot)) {
        IntrusivePtr<StuffItem> item = NewItem(launcher, -1);
        // The launcher's count is the number of ammunition items of the first matching prototype.
        // With none it is 0, and AddItem's own ammunition check disables the button.
        const IntrusivePtr<StuffItem> ammo =
            unit.inventory ? unit.inventory->FindAmmoFor(item->GetPrototype()) : nullptr;
        list.AddItem(item, ammo ? CarriedOf(unit.inventory, ammo->GetPrototypeId()).items : 0, true,
                     weapon.GetUpgradeProtoId(StuffItem::kGrenadeLauncherSlot));
    }
    if (const uint16_t optic = SlotPrototype(weapon, StuffItem::kOpticSlot))
        list.AddItem(NewItem(optic, -1), -1, true, weapon.GetUpgradeProtoId(StuffItem::kOpticSlot));
    // The built-in weapons need no inventory, so what is collected so far is still returned.
    if (!unit.inventory)
        return list.Take();
    const auto any = [](const StuffItem&) { return true; };
    list.AddCarried(StuffOptic, any);
    if (effects && effects[EffectGrenadeInventory] != 0)
        list.AddCarried(StuffWeapon, [](const StuffItem& item) { return IsGrenade(&item); });
    list.AddCarried(StuffTrap, any);
    list.AddCarried(StuffMedkit, any);
    return list.Take();
}

ToolbarAction SpecialAction(int32_t index, int32_t commonPoints)
{
    ToolbarAction action;
    // A negative cost means unknown: the button is disabled, its cost becomes 0 and the hint has
    // no cost line. A cost of exactly 0 leaves it enabled, with the cost in the hint but no label.
    const int32_t cost = SpecialActionCost(index);
    action.record.value = index;
    action.enabled = cost >= 0 && commonPoints >= cost;
    action.cost = cost > 0 ? cost : 0;
    if (index == kKamikazeAction) {
        action.icon = kKamikazeIcon;
        action.hint = LocalText("hint.kamikaze_suicide");
    }
    if (cost >= 0)
        action.hint += FormatText(LocalText("hint.aprequire"), cost);
    return action;
}

int32_t ToolbarActionCost(const ToolbarActionRecord& record, const StatBlock* stats, const StuffItem* firstWeapon)
{
    // This test comes first because a special action's record has prototype 0 and would otherwise
    // be taken for an empty one.
    if (record.value != -1)
        return SpecialActionCost(record.value) > 0 ? SpecialActionCost(record.value) : 0;
    if (record.prototypeId == 0)
        return 0;
    uint16_t prototypeId = record.prototypeId;
    // The record holds a slot's id, not the weapon's, so it is matched against the slots and
    // resolved again. A carried item that matches no slot is priced by its own prototype.
    for (int32_t slot : {StuffItem::kOpticSlot, StuffItem::kGrenadeLauncherSlot, StuffItem::kSwordSlot}) {
        if (firstWeapon && firstWeapon->GetUpgradeProtoId(slot) == record.prototypeId)
            prototypeId = SlotPrototype(*firstWeapon, slot);
    }
    return NewItem(prototypeId, 1)->GetUseCost(stats);
}

int32_t ToolbarHotkey(int32_t index)
{
    if (index < 0 || index >= kToolbarButtonCount)
        return 0;
    const int32_t functionKeys = KEY_F10 - KEY_F1 + 1;
    // Index 9 is F10, index 10 is kPadKeys[0] and index 19 its last entry. Raising
    // kToolbarButtonCount needs as many more keys in that table, or this reads past its end.
    return index < functionKeys ? KEY_F1 + index : kPadKeys[index - functionKeys];
}

std::string ToolbarCountLabel(int32_t count)
{
    return count > 1 ? std::to_string(count) : std::string();
}

std::string ToolbarCostLabel(int32_t cost)
{
    return cost != 0 ? "#{ap} " + std::to_string(cost) : std::string();
}

bool HasMateBeside(const CombatUnit& unit, const CombatUnitList::Units& units, uint8_t team)
{
    const Point16 cell = unit.GetCell();
    for (const IntrusivePtr<CombatUnit>& other : units) {
        // The unit itself, those of other teams, the dead and those with a removal time set don't
        // count.
        if (!other || other.Get() == &unit || other->GetTeam() != team || !other->IsAlive() ||
            other->GetRemovalTime() != 0)
            continue;
        const float dx = float(other->GetCell().x - cell.x);
        const float dy = float(other->GetCell().y - cell.y);
        // A diagonal neighbour is 1.41 cells away and counts; a unit two cells off in a straight
        // line doesn't.
        if (std::sqrt(dx * dx + dy * dy) < kMateReach)
            return true;
    }
    return false;
}

bool WantsInventoryHint(bool shownBefore, int64_t experience, int32_t itemCount, int32_t commonPoints)
{
    return !shownBefore && experience == 0 && itemCount >= 4 && commonPoints >= 2;
}
