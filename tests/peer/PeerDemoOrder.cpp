/*
 * Reads and writes a shop order and carries out the purchase. An order lists stuff, abilities, the
 * squad's units and a row of face choices for each unit. Buying takes prices from the shop's
 * assortment and the effects of goods from the tables here, and applies everything to a copy of
 * the squad while the price adds up. The customer changes only after the last check has passed;
 * until then a refusal returns its reason and leaves squad, cash and item ids as they were.
 */
#include "peer/PeerDemoOrder.h"

#include "peer/PeerDemoClan.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerRecordFields.h"

#include <algorithm>
#include <map>

namespace
{

// What the seller knows of the goods beside their prices: the kind of each
// stuff prototype (it decides the item record's tail) and the pieces one
// purchase of it brings, the rules of each ability, and the slot, group and
// colour of each face element.
struct StuffGoods
{
    int32_t kind = PeerSupply;
    int16_t pieces = 1;
};
// An id can be bought only if it is both here and in the shop's first part. The pieces go into one
// item record: buying 21 once adds a single item with count 30, which takes one place in the
// storage.
const std::map<int32_t, StuffGoods> Stuff = {
    {10, {PeerWeapon, 1}},  {12, {PeerWeapon, 1}},  {13, {PeerWeapon, 1}},  {14, {PeerWeapon, 3}},
    {15, {PeerWeapon, 1}},  {16, {PeerWeapon, 1}},  {17, {PeerWeapon, 1}},  {20, {PeerSupply, 12}},
    {21, {PeerSupply, 30}}, {22, {PeerSupply, 10}}, {30, {PeerArmor, 1}},   {31, {PeerArmor, 1}},
    {40, {PeerOptic, 1}},   {50, {PeerUpgrade, 1}}, {51, {PeerUpgrade, 1}}, {60, {PeerTrap, 1}},
    {70, {PeerImplant, 1}}, {80, {PeerMedikit, 2}}, {81, {PeerMedikit, 1}}, {90, {PeerSilencer, 1}},
    {91, {PeerLaserPointer, 1}}};

// The upgrades that fit a weapon, as the sample prototypes have them: the
// bayonet mount (50) leaves its blade (53) in the rifle's sword slot.
struct UpgradeFit
{
    uint16_t upgrade = 0;
    uint16_t weapon = 0;
    PeerDemoInstall install;
};
constexpr int32_t SwordSlot = 3;
const UpgradeFit UpgradeFits[] = {{50, 12, {SwordSlot, 53}}};

// Each piece adds value to the squad's sum for the type, and maxValue caps that sum, not the
// number of pieces. Ability 2 adds 5 up to 50, so a squad starting from 0 can take ten.
struct AbilityRule
{
    int8_t type = 0;
    int16_t value = 0;
    int16_t maxValue = 0; // 0: no limit
    int8_t requiredClan = 0; // -1 in none, 1 in one, 2 leading one
    int16_t requiredLevel = 0;
};
// Besides being recorded as an ability, this type raises the storage's capacity in PeerDemoBuy.
constexpr int8_t StorageSizeType = 2;
const std::map<int32_t, AbilityRule> Abilities = {
    {1, {StorageSizeType, 10, 100, 0, 0}}, {2, {3, 5, 50, 0, 0}}, {3, {4, 5, 50, 0, 0}}, {4, {30, 1, 30, 0, 10}},
    {5, {8, 1, 0, 0, 0}},                  {6, {1, 10, 50, 1, 0}}, {7, {9, 1, 1, -1, 5}}};

// An element with group 0 is priced by its own id; any other by its group and colour. The slot
// must equal the slot of the order in which the element is chosen.
struct FaceElement
{
    size_t slot = 0;
    int32_t group = 0; // 0: none
    uint8_t color = 0;
};
// Every hair a unit may wear, sold or not: the price of a change depends on
// the worn one's group and colour.
const std::map<int32_t, FaceElement> FaceElements = {
    {601, {6, 1, 1}}, {602, {6, 1, 2}}, {603, {6, 1, 3}}, {611, {6, 3, 1}}, {612, {6, 3, 4}}, {613, {6, 3, 3}},
    {641, {6, 5, 1}}, {642, {6, 5, 2}}, {643, {6, 5, 3}}, {661, {6, 6, 1}}, {662, {6, 6, 2}}, {663, {6, 6, 3}},
    {651, {6, 7, 1}}, {652, {6, 7, 4}}, {653, {6, 7, 3}}, {671, {6, 8, 1}}, {672, {6, 8, 4}}, {673, {6, 8, 3}},
    {801, {8, 0, 0}}, {811, {8, 0, 0}}, {821, {8, 0, 0}}};

// The pointer leads into the part itself, so it is valid only while the assortment lives. Null
// means the part does not list the id.
const PeerShopItem* FindItem(const PeerShopPart& part, int32_t id)
{
    const auto found = std::find_if(part.items.begin(), part.items.end(),
                                    [id](const PeerShopItem& item) { return int32_t(item.id) == id; });
    return found != part.items.end() ? &*found : nullptr;
}

bool ReadIds(PeerReader& reader, std::vector<int32_t>& ids)
{
    // The count is checked before any memory is taken: it may not be negative, exceed kMaxEntries
    // or ask for more than the bytes left. A count of 3 needs 12 bytes. After that the reads below
    // cannot run short, so their results are not looked at.
    int16_t count = 0;
    if (!reader.Int(count) || count < 0 || count > PeerDemoOrder::kMaxEntries || reader.Left() < size_t(count) * 4)
        return false;
    ids.assign(size_t(count), 0);
    for (int32_t& id : ids)
        reader.Int(id);
    return true;
}

void WriteIds(PeerWriter& writer, const std::vector<int32_t>& ids)
{
    // ReadIds takes at most kMaxEntries ids, so a longer list would not be read back.
    writer.Int(int16_t(ids.size()));
    for (int32_t id : ids)
        writer.Int(id);
}

PeerStuffItem NewItem(int64_t id, int32_t prototypeId, const StuffGoods& goods)
{
    const uint16_t prototype = uint16_t(prototypeId);
    // Weapons and armor have makers of their own; every other kind goes through Plain, which is
    // told the kind.
    PeerStuffItem item = goods.kind == PeerWeapon  ? PeerStuffItem::Weapon(id, prototype)
                         : goods.kind == PeerArmor ? PeerStuffItem::Armor(id, prototype)
                                                   : PeerStuffItem::Plain(id, prototype, goods.kind);
    item.count = goods.pieces;
    return item;
}

int16_t AbilityValue(const PeerAbilitySet& set, int8_t type)
{
    for (const PeerAbility& ability : set.entries)
        if (ability.type == type)
            return ability.value;
    return 0;
}

void AddAbility(PeerAbilitySet& set, int8_t type, int16_t value)
{
    // Adding to the entry already there keeps one entry per type, which AbilityValue relies on
    // because it returns the first match.
    for (PeerAbility& ability : set.entries)
    {
        if (ability.type == type)
        {
            ability.value = int16_t(ability.value + value);
            return;
        }
    }
    set.entries.push_back({type, value});
}

// Why the squad may not buy the ability that often (count pieces in all).
std::string AbilityRefusal(const PeerProfile& profile, int32_t id, const AbilityRule& rule, int count)
{
    const std::string name = "ability " + std::to_string(id);
    if ((rule.requiredClan == -1 && profile.clanId != 0) || (rule.requiredClan == 1 && profile.clanId == 0) ||
        (rule.requiredClan == 2 && (profile.flags & PeerClanLeaderFlag) == 0))
        return name + " needs another clan standing";
    if (profile.level < rule.requiredLevel)
        return name + " needs level " + std::to_string(rule.requiredLevel);
    // Counts all pieces of this id in the order on top of what the squad had before it. For
    // ability 1 and a present value of 80, two pieces reach 100 and pass, while three would reach
    // 110 and are refused.
    if (rule.maxValue != 0 && AbilityValue(profile.abilities, rule.type) + count * rule.value > rule.maxValue)
        return name + " would pass its maximum";
    return "";
}

// The price of the first entry that matches; -1 when none does.
template <class Entries, class Match>
int64_t PriceOf(const Entries& entries, Match match)
{
    const auto found = std::find_if(entries.begin(), entries.end(), match);
    return found != entries.end() ? found->price : -1;
}

// The price of a face change; -1 when the shop does not sell it. An element
// of a group costs its group where the worn one is of another, and its
// colour where the worn one has another.
int64_t FacePrice(const PeerShopPart& looks, const FaceElement& chosen, int32_t chosenId, int32_t currentId)
{
    // What the unit wears plays no part here, so choosing such an element again costs its full
    // price again.
    if (chosen.group == 0)
        return PriceOf(looks.items, [&](const PeerShopItem& item) { return int32_t(item.id) == chosenId; });
    const auto current = FaceElements.find(currentId);
    const bool worn = current != FaceElements.end();
    const auto sameGroup = [&](const PeerShopGroupItem& item) { return item.group == chosen.group; };
    const auto sameColor = [&](const PeerShopColorItem& item) { return item.color == chosen.color; };
    // Changing 601 to 602 stays in group 1 and costs only colour 2; changing 601 to 642 costs
    // group 5 and colour 2. A worn id outside the table saves nothing, so both prices are due.
    const int64_t group = worn && current->second.group == chosen.group ? 0 : PriceOf(looks.groupItems, sameGroup);
    const int64_t color = worn && current->second.color == chosen.color ? 0 : PriceOf(looks.colorItems, sameColor);
    // Each price is tested by itself, since a -1 added to a real price would pass for a slightly
    // cheaper one.
    return group < 0 || color < 0 ? -1 : group + color;
}

} // namespace

// A pair that is not in the table gets a default PeerDemoInstall; upgrade 50 on weapon 12 gives
// slot 3 and item 53.
PeerDemoInstall PeerDemoInstallOf(uint16_t upgrade, uint16_t weapon)
{
    for (const UpgradeFit& fit : UpgradeFits)
        if (fit.upgrade == upgrade && fit.weapon == weapon)
            return fit.install;
    return {};
}

// Fills the members as it reads, so after a false result the order may be half filled and must not
// be used.
bool PeerDemoOrder::Read(const PeerBytes& payload)
{
    PeerReader reader(payload);
    if (!ReadIds(reader, stuffIds) || !ReadIds(reader, abilityIds) || !PeerReadAll(reader, unitIds))
        return false;
    for (std::array<int32_t, kFaceSlots>& unit : faces)
        if (!PeerReadAll(reader, unit))
            return false;
    // Bytes left over make the order invalid as well.
    return reader.Left() == 0;
}

PeerBytes PeerDemoOrder::Write() const
{
    // The sequence must stay the one Read expects: stuff, abilities, units, then faces.
    PeerWriter writer;
    WriteIds(writer, stuffIds);
    WriteIds(writer, abilityIds);
    PeerWriteAll(writer, unitIds);
    for (const std::array<int32_t, kFaceSlots>& unit : faces)
        PeerWriteAll(writer, unit);
    return writer.Get();
}

std::string PeerDemoBuy(PeerDemoCustomer& customer, const PeerDemoOrder& order)
{
    // Held in a local for the whole purchase, because the parts and the items found below refer
    // into it.
    const PeerShopAssortment shop = PeerDemoShopAssortment();
    const PeerShopPart& stuffPart = shop.parts[0];
    const PeerShopPart& looks = shop.parts[1];
    const PeerShopPart& abilityPart = shop.parts[2];
    PeerPlayerStats bought = customer.stats;
    // Face rows are applied to units by position, so the order has to agree with the squad about
    // which units those are.
    if (order.unitIds != bought.profile.teamUnitIds)
        return "the order names other units than the squad's";

    int64_t price = 0;
    int64_t nextStuffId = customer.nextStuffId;
    // Uses the capacity from before the order, so an ability in the same order that enlarges the
    // storage does not help: with 19 of 20 places taken, two pieces are refused. A negative
    // capacity counts as 0.
    if (bought.storage.items.size() + order.stuffIds.size() > size_t(std::max<int16_t>(bought.storage.capacity, 0)))
        return "the storage has no room for " + std::to_string(order.stuffIds.size()) + " more pieces";
    for (int32_t id : order.stuffIds)
    {
        const PeerShopItem* item = FindItem(stuffPart, id);
        const auto goods = Stuff.find(id);
        if (!item || goods == Stuff.end())
            return "stuff " + std::to_string(id) + " is not sold";
        price += item->price;
        bought.storage.items.push_back(NewItem(nextStuffId++, id, goods->second));
    }

    for (int32_t id : order.abilityIds)
    {
        const PeerShopItem* item = FindItem(abilityPart, id);
        const auto rule = Abilities.find(id);
        if (!item || rule == Abilities.end())
            return "ability " + std::to_string(id) + " is not sold";
        // An id ordered twice is met twice by this loop, and each time the whole count is checked
        // against the customer's unchanged profile. Checking against the copy would count the
        // pieces already added a second time.
        const int count = int(std::count(order.abilityIds.begin(), order.abilityIds.end(), id));
        const std::string refusal = AbilityRefusal(customer.stats.profile, id, rule->second, count);
        if (!refusal.empty())
            return refusal;
        price += item->price;
        AddAbility(bought.profile.abilities, rule->second.type, rule->second.value);
        if (rule->second.type == StorageSizeType)
            bought.storage.capacity = int16_t(bought.storage.capacity + rule->second.value);
    }

    for (size_t unit = 0; unit < order.faces.size(); ++unit)
    {
        for (size_t slot = 0; slot < PeerDemoOrder::kFaceSlots; ++slot)
        {
            const int32_t chosen = order.faces[unit][slot];
            if (chosen == 0)
                continue;
            const auto element = FaceElements.find(chosen);
            // Refers to the copy's face, so the price compares with what the unit wears now and
            // the choice is stored there.
            int32_t& worn = bought.units[unit].face.base[slot];
            // An element in a foreign slot is treated as not sold: 601 belongs to slot 6 and is
            // refused in slot 8.
            const bool known = element != FaceElements.end() && element->second.slot == slot;
            const int64_t change = known ? FacePrice(looks, element->second, chosen, worn) : -1;
            if (change < 0)
                return "face element " + std::to_string(chosen) + " is not sold for slot " + std::to_string(slot);
            price += change;
            worn = chosen;
        }
    }

    // An order that costs exactly the cash goes through.
    if (price > customer.cash)
        return "the order costs " + std::to_string(price) + ", the cash is " + std::to_string(customer.cash);
    // From here on nothing can be refused, so squad, cash and the next item id move on together.
    customer.stats = bought;
    customer.cash -= price;
    customer.nextStuffId = nextStuffId;
    return "";
}
