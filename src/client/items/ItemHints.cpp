/*
 * Builds the hint text of an item as a string with markup. BuildStuffHint is the frame: it writes
 * icon and name, then unmet requirements and use cost, hands the item to the builder for its kind,
 * and closes with count, weight and wear. The kind builders give an empty text for an item of
 * another kind, and that check also comes before they cast its prototype. Traps and upgrades go
 * back through BuildWeaponHint for a weapon they carry. Nothing is kept between calls, and a null
 * stat block or container is passed on or leaves out the parts that need it.
 */
#include "client/items/ItemHints.h"

#include <cmath>
#include <set>
#include <vector>

#include "client/items/GameContainer.h"
#include "client/items/NameTables.h"
#include "client/items/SkillPreset.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffRepository.h"
#include "client/items/StuffUpgrade.h"
#include "client/items/TrapPrototype.h"
#include "client/items/WeaponPrototype.h"
#include "client/items/WrapTextToWidth.h"
#include "core/FormatText.h"
#include "core/TextUtil.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"

namespace {

// The width notes wrap to, in the hint font's advances.
const float kNoteWidth = 240.0f;
// Below this a wear counter is worth showing; above it the item is as new.
const int16_t kShownAttrition = 20000;
const int32_t kGrenadeSkill = 6;
const int32_t kMine = 10;
const int32_t kSilencerUpgrade = 0;
const int32_t kLaserUpgrade = 4;
// WeaponStatNames indices of the damage percentages.
const int32_t kMinDamagePercent = 2;
const int32_t kMaxDamagePercent = 3;

template <class... Args>
std::string Format(const std::string& key, const Args&... args)
{
    return FormatText(LocalText(key), args...);
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. A plain cast would cut towards
// zero instead.
int32_t Nearest(double value)
{
    return int32_t(std::floor(value + 0.5));
}

std::string LocalName(const StuffPrototype& prototype)
{
    return LocalText(prototype.GetDescription());
}

// The prototype of the id when it is of the kind; a prototype of another
// kind is never read as this one.
template <class Kind>
IntrusivePtr<Kind> FindPrototype(int32_t id, int32_t kind)
{
    IntrusivePtr<StuffPrototype> prototype = StuffRepository::Instance()->FindStuffPrototype(int16_t(id));
    if (!prototype || prototype->GetKind() != kind)
        return nullptr;
    return IntrusivePtr<Kind>(static_cast<Kind*>(prototype.Get()));
}

// The damage-kind lines of supplies and silencers: normal damage and poison
// as they are, the four fractions as percentages.
template <class Prototype>
std::string DamageKindLines(const Prototype& prototype)
{
    std::string lines;
    for (size_t kind = 0; kind < DamageKindCount; ++kind) {
        const float value = prototype.GetDamageKindValue(kind);
        // Kinds 0 and 5 are plain amounts, the others fractions. The cast cuts off and does not
        // round: 0.259 shows as 25, and 0.009 becomes 0, which drops its line.
        const int32_t shown = kind == 0 || kind == 5 ? int32_t(value) : int32_t(value * 100.0f);
        if (shown != 0)
            lines += Format(std::string("hint.") + DamageKindNames[kind], shown);
    }
    return lines;
}

// Puts a bare prototype id into a temporary item, so that BuildWeaponHint can also describe a
// weapon that is not an item in a container. An id that gives no weapon prototype adds no text.
std::string WeaponHintOfPrototype(uint16_t id, const StatBlock* block, const ShooterState* state,
                                  const GameContainer* container)
{
    IntrusivePtr<ItemHintSource> weapon(new ItemHintSource());
    weapon->SetPrototype(id);
    return BuildWeaponHint(*weapon, block, state, container);
}

// Lists the fitting supplies in the container, or failing that names the first supply on the
// weapon's list as required. That fallback reads entry 0, so the weapon must have at least one
// supply; BuildWeaponHint calls this only for items that use ammunition.
std::string AmmunitionLines(const WeaponPrototype& weapon, const GameContainer* container)
{
    std::string lines;
    if (container != nullptr) {
        std::set<uint16_t> listed;
        for (const IntrusivePtr<StuffItem>& item : container->GetItems()) {
            // The insert stands last in the condition, so that only accepted supplies enter the
            // set. It fails for a prototype already listed, which gives one line per prototype
            // however many stacks there are.
            if (item->GetKind() != StuffSupply || !weapon.AcceptsSupply(item->GetPrototypeId()) ||
                !listed.insert(item->GetPrototypeId()).second)
                continue;
            lines += LocalText("hint.ammo") + item->GetPrototype()->GetPictogram() + LocalName(*item->GetPrototype()) + "\n";
        }
    }
    if (!lines.empty())
        return lines;
    // Named as well as drawn: a line that only said ammunition is needed
    // would leave the player guessing which.
    IntrusivePtr<StuffPrototype> supply = StuffRepository::Instance()->FindStuffPrototype(int16_t(weapon.GetSupplies()[0]));
    // An id the repository does not know leaves the line out.
    if (!supply)
        return std::string();
    return LocalText("hint.ammorequire") + supply->GetPictogram() + LocalName(*supply) + "\n";
}

} // namespace

// Equal ends collapse to one number: 5 and 5 give "5", 5 and 9 give "5-9". The ends are not
// swapped, so the caller passes the lower one first.
std::string RangeText(int32_t low, int32_t high)
{
    const std::string first = IntToString(low);
    const std::string second = IntToString(high);
    return first == second ? first : first + "-" + second;
}

std::string BuildArmorHint(const StuffItem& item)
{
    if (item.GetKind() != StuffArmor)
        return std::string();
    float resistances[DamageKindCount];
    item.GetDamageResistances(resistances);
    std::string lines;
    for (size_t kind = 0; kind < DamageKindCount; ++kind) {
        // Cut off, not rounded, so a resistance under one percent gives 0 and no line. The maximum
        // below is rounded instead: 0.256 would show as 25 here and as 26% there.
        const int32_t percent = int32_t(resistances[kind] * 100.0f);
        if (percent != 0)
            lines += Format(std::string("hint.resist_") + DamageKindNames[kind], percent);
    }
    const std::string maximum = IntToString(Nearest(item.GetMaxDamageResistance() * 100.0f)) + "%";
    return Format("hint.armor", maximum, lines);
}

std::string BuildMedikitHint(const StuffItem& item, const StatBlock* block)
{
    if (item.GetKind() != StuffMedkit)
        return std::string();
    return Format("hint.medikit", int32_t(item.GetHealAmount(block)));
}

std::string BuildOpticHint(const StuffItem& item, const StatBlock* block)
{
    if (item.GetKind() != StuffOptic)
        return std::string();
    const OpticPrototype& optic = static_cast<const OpticPrototype&>(*item.GetPrototype());
    return Format("hint.optic", int32_t(int16_t(Nearest(optic.GetViewRadius(block)))));
}

std::string BuildImplantantHint(const StuffItem& item)
{
    if (item.GetKind() != StuffImplantant)
        return std::string();
    const ImplantantPrototype& implantant = static_cast<const ImplantantPrototype&>(*item.GetPrototype());
    // An implantant without a perk adds no line at all.
    return implantant.GetPerk() ? implantant.GetPerk()->GetLocalDescription() + "\n" : std::string();
}

std::string BuildNoteHint(const StuffItem& item)
{
    if (item.GetKind() != StuffNote || item.GetNote().empty())
        return std::string();
    // Broken at any character that is not a letter or digit, so a long
    // word-less note still fits the hint; each line ends, so the detail
    // lines start on their own.
    std::string text;
    for (const std::string& line : WrapTextToWidth(item.GetNote(), kNoteWidth, 0, false))
        text += line + "\n";
    return text;
}

std::string BuildTrapHint(const StuffItem& item, const StatBlock* block, const ShooterState* state,
                          const GameContainer* container)
{
    if (item.GetKind() != StuffTrap)
        return std::string();
    std::string text;
    const int32_t radius = int32_t(item.GetTrapViewRadius(block));
    // Tested after the cast, so a radius of 1.9 counts as 1 and is not shown.
    if (radius > 1)
        text += Format("hint.viewradius", radius);
    const int32_t detect = item.GetTrapDetectLevel(block);
    if (detect > 1)
        text += Format("hint.viewlevel", detect);
    const TrapPrototype& trap = static_cast<const TrapPrototype&>(*item.GetPrototype());
    // The weapon inside the trap gets its complete weapon hint, with the same stats and container
    // as the trap itself.
    if (trap.GetWeapon())
        text += WeaponHintOfPrototype(uint16_t(trap.GetWeapon()->GetId()), block, state, container);
    return text;
}

std::string BuildSupplyHint(const StuffItem& item, const GameContainer* container)
{
    if (item.GetKind() != StuffSupply)
        return std::string();
    std::string text = DamageKindLines(static_cast<const SupplyPrototype&>(*item.GetPrototype()));
    // Without a container there are no weapons to match, so the damage lines are all there is.
    if (container == nullptr)
        return text;
    // A vector rather than a set of pointers, so that the weapons appear in the order of the
    // container and not in that of their addresses.
    std::vector<const StuffPrototype*> weapons;
    for (const IntrusivePtr<StuffItem>& other : container->GetItems()) {
        const WeaponPrototype* weapon = other->GetWeaponPrototype();
        if (weapon == nullptr || !weapon->AcceptsSupply(item.GetPrototypeId()))
            continue;
        bool listed = false;
        // Prototypes are compared by address: two items that share one prototype give a single
        // line.
        for (const StuffPrototype* seen : weapons)
            listed = listed || seen == weapon;
        if (!listed)
            weapons.push_back(weapon);
    }
    if (weapons.empty())
        return text;
    // The heading is added only once a fitting weapon is known, so it never stands alone.
    text += LocalText("hint.forweapon");
    for (const StuffPrototype* weapon : weapons)
        text += weapon->GetHintIcon() + LocalName(*weapon) + "\n";
    return text;
}

std::string BuildUpgradeHint(const StuffItem& item, const StatBlock* block, const ShooterState* state,
                             const GameContainer* container)
{
    if (item.GetKind() != StuffUpgradeKind)
        return std::string();
    const StuffUpgrade& upgrade = static_cast<const StuffUpgrade&>(*item.GetPrototype());
    // A line of its own, as every part of a hint ends: the weight follows.
    if (upgrade.GetForStuff().empty())
        return "#{!0xFFFF0000}Invalid Weapon Upgrade\n";
    std::string names;
    std::set<std::string> listed;
    for (const StuffUpgrade::ForStuff& pair : upgrade.GetForStuff()) {
        IntrusivePtr<StuffPrototype> target = StuffRepository::Instance()->FindStuffPrototype(pair.first);
        // Duplicates are found by description, not by id: different prototypes with the same
        // description key would show the same name, so the name appears once. Unknown ids are
        // passed over.
        if (!target || !listed.insert(target->GetDescription()).second)
            continue;
        if (!names.empty())
            names += ", ";
        names += target->GetHintIcon() + LocalName(*target);
    }
    // When no target could be found the heading is left out with the names.
    std::string text = names.empty() ? std::string() : LocalText("hint.forstuff") + names + "\n";
    // What the upgrade carries or installs is shown only when it is of the
    // kind the hint reads it as.
    if (upgrade.GetFreeProtoId() != 0 && FindPrototype<WeaponPrototype>(upgrade.GetFreeProtoId(), StuffWeapon))
        text += WeaponHintOfPrototype(uint16_t(upgrade.GetFreeProtoId()), block, state, container);
    if (upgrade.GetType() == kSilencerUpgrade) {
        // The list is not empty here, as that case has returned above, so front() is valid. Only
        // the first pair is read; its second id is looked up as the silencer.
        IntrusivePtr<SilencerPrototype> silencer =
            FindPrototype<SilencerPrototype>(upgrade.GetForStuff().front().second, StuffSilencer);
        if (silencer)
            text += DamageKindLines(*silencer);
    }
    if (upgrade.GetType() == kLaserUpgrade)
        text += LocalText("hint.laserpointer");
    return text;
}

std::string BuildWeaponHint(const StuffItem& item, const StatBlock* block, const ShooterState* state,
                            const GameContainer* container)
{
    const WeaponPrototype* weapon = item.GetWeaponPrototype();
    if (weapon == nullptr)
        return std::string();
    float values[DamageKindCount];
    item.GetDamageKindValues(values, block);
    // The first three kinds stay 0 because the loop below starts at index 3. Indices 3 and 4 are
    // fractions shown as percentages, 5 is a plain amount, and all three are rounded, unlike in
    // DamageKindLines.
    const int32_t shown[DamageKindCount] = {0, 0, 0, Nearest(values[3] * 100.0f), Nearest(values[4] * 100.0f),
                                            Nearest(values[5])};
    std::string lines;
    for (size_t kind = 3; kind < DamageKindCount; ++kind) {
        if (shown[kind] != 0)
            lines += Format(std::string("hint.") + DamageKindNames[kind], shown[kind]);
    }

    const float nearest = item.GetMinDistance(block);
    const float farthest = item.GetMaxDistance(block);
    const SkillPreset* preset = SkillPreset::Instance();
    // The bonus is a fraction on top of the base value: 0.1 turns a damage of 20 into 22. Minimum
    // and maximum have separate bonuses, each used for both the near and the far damage.
    const float minFactor = 1.0f + preset->GetSkillBonus(kMinDamagePercent, item.GetSkillIndex(), block);
    const float maxFactor = 1.0f + preset->GetSkillBonus(kMaxDamagePercent, item.GetSkillIndex(), block);
    const int32_t nearMin = Nearest(item.GetDamage1Min() * minFactor);
    const int32_t nearMax = Nearest(item.GetDamage1Max() * maxFactor);
    const int32_t farMin = Nearest(item.GetDamage2Min() * minFactor);
    const int32_t farMax = Nearest(item.GetDamage2Max() * maxFactor);
    // Spans both distances: 10-20 near and 5-12 far give 5-20.
    const std::string full = RangeText(std::min(nearMin, farMin), std::max(nearMax, farMax));
    // The distances are cut to whole numbers for display, and these decide the layout below: 1.2
    // and 1.8 both become 1 and give the text with a single distance.
    const int32_t shortest = int32_t(nearest);
    const int32_t longest = int32_t(farthest);
    const int32_t splash = int32_t(weapon->GetSplashRadius());

    std::string text;
    // Tested before the explosive case, so a mine that also counts as explosive keeps the mine
    // text, which has no distances or dispersion.
    if (weapon->GetWeaponType() == kMine) {
        text = Format("hint.trapmine", full, splash, lines);
    } else if (item.IsExplosive()) {
        text = Format("hint.rocketlauncher", full, shortest, longest, splash,
                      item.GetDispersionRoundedUp(block, state), lines);
    } else {
        text = Format("hint.weapon_hint_title", full, RangeText(shortest, longest));
        // The chance is worked out at the exact distance, not at the one cut for display.
        const int32_t nearChance = Nearest(item.GetAccuracyAt(nearest, block, state) * 100.0f);
        if (shortest != longest) {
            const int32_t farChance = Nearest(item.GetAccuracyAt(farthest, block, state) * 100.0f);
            text += Format("hint.weapon_hint_damagelong", RangeText(nearMin, nearMax), nearChance,
                           RangeText(farMin, farMax), farChance, lines);
        } else {
            text += Format("hint.weapon_hint_damageshort", nearChance, lines);
        }
    }
    // Follows whichever of the three texts was chosen, so mines and explosive weapons that use
    // ammunition list it too.
    if (item.UsesAmmo())
        text += AmmunitionLines(*weapon, container);
    std::string builtIn;
    // An upgrade id of 0 means an empty slot. The slot number also picks the name in
    // UpgradeKindNames, so both must keep the same order.
    for (int32_t slot = 0; size_t(slot) < UpgradeSlotCount; ++slot) {
        if (item.GetUpgradeProtoId(slot) != 0)
            builtIn += LocalText(std::string("hint.buildin_") + UpgradeKindNames[slot]);
    }
    // Its own line: the detail lines (weight, wear) follow it.
    if (!builtIn.empty())
        text += LocalText("hint.buildin") + builtIn + "\n";
    return text;
}

// Collects what keeps the item from being used and puts a common heading before it; an empty
// result means no check failed. Checks whose data is not given are skipped: a level of 0, a null
// stat block or a null container reports nothing.
std::string BuildRequirementError(const StuffItem& item, const StatBlock* block, int16_t level,
                                  const GameContainer* container, bool grenade)
{
    const int16_t requiredLevel = item.GetRequiredLevel();
    const int16_t requiredSkill = item.GetRequiredSkill();
    const int32_t skill = item.GetSkillIndex();
    std::string text;
    if (level != 0 && level < requiredLevel)
        text += Format("Screen.Inventory.ErrorRequiredLevel", int32_t(requiredLevel));
    // Guards the array access and the null block together; both skill tests below read
    // block->skills only when this holds.
    const bool knownSkill = skill >= 0 && size_t(skill) < StatBlock::SkillCount && block != nullptr;
    if (knownSkill && block->skills[skill] < requiredSkill) {
        // A requirement of 0 or less can fail only with a lower, negative skill; the number is
        // then left blank.
        text += Format("Screen.Inventory.ErrorRequiredSkill", LocalText(std::string("Stat.skill_") + SkillNames[skill]),
                       requiredSkill > 0 ? IntToString(requiredSkill) : std::string());
    } else if (grenade && skill == kGrenadeSkill && knownSkill && block->skills[kGrenadeSkill] < requiredSkill + 20) {
        // Throwing as a grenade asks for 20 points more. With a requirement of 30, a skill of 25
        // gets the plain skill error above, 40 gets this one with 50, and 50 passes.
        text += Format("Screen.Inventory.ErrorRequiredGrenadeSkill", int32_t(requiredSkill + 20));
    }
    if (container != nullptr && item.UsesAmmo() && !container->FindAmmoFor(item.GetPrototype()))
        text += LocalText("Screen.Inventory.ErrorRequiredAmmo");
    return text.empty() ? text : LocalText("Screen.Inventory.ErrorRequired") + text + "\n";
}

// With details off the result is only the name line and the part for the kind; requirements, use
// cost, count, weight and wear are left out.
std::string BuildStuffHint(const StuffItem& item, const StatBlock* block, const ShooterState* state, int16_t level,
                           const GameContainer* container, bool details, bool grenade)
{
    const IntrusivePtr<StuffPrototype>& prototype = item.GetPrototype();
    // An item may have no prototype; it then gets its name line without an icon.
    std::string text = prototype ? prototype->GetHintIcon() : std::string();
    text += "#{!0xFF000000}#[@1]#[!" + IntToString(int32_t(item.GetQualityColour())) + "]" + item.GetDisplayName() + "\n";
    if (details && block != nullptr)
        text += BuildRequirementError(item, block, level, container, grenade);
    // With details off the cost is taken as 0, which also drops the cost line.
    const int16_t cost = details ? item.GetUseCost(block) : int16_t(0);
    if (cost != 0) {
        std::string points;
        // One icon for each point, so a cost of 3 shows the number and three icons. A negative
        // cost shows only the number.
        for (int16_t i = 0; i < cost; ++i)
            points += "#{ap}";
        text += Format("hint.usingcost", int32_t(cost), points);
    }
    // The part for the kind stands between cost and count. The builders end their own lines where
    // they add any, because the detail lines follow directly.
    switch (item.GetKind()) {
    case StuffArmor:
        text += BuildArmorHint(item);
        break;
    case StuffWeapon:
        text += BuildWeaponHint(item, block, state, container);
        break;
    case StuffMedkit:
        text += BuildMedikitHint(item, block);
        break;
    case StuffTrap:
        text += BuildTrapHint(item, block, state, container);
        break;
    case StuffSupply:
        text += BuildSupplyHint(item, container);
        break;
    case StuffOptic:
        text += BuildOpticHint(item, block);
        break;
    case StuffImplantant:
        text += BuildImplantantHint(item);
        break;
    case StuffUpgradeKind:
        text += BuildUpgradeHint(item, block, state, container);
        break;
    case StuffNote:
        text += BuildNoteHint(item);
        break;
    // Other kinds have no part of their own and go straight on to the details.
    default:
        break;
    }
    if (!details)
        return text;
    // The count is shown only for prototypes that stack, so a single item does not get a line
    // saying 1.
    if (item.GetCount() != 0 && prototype && prototype->GetCount() > 1)
        text += Format("hint.counter", int32_t(item.GetCount()));
    if (item.GetWeight() != 0)
        text += Format("hint.weight", int32_t(item.GetWeight()));
    // The limit itself is not shown: 19999 gives a line, 20000 does not.
    if (item.HasAttrition() && item.GetAttrition() < kShownAttrition)
        text += Format("hint.attrition", int32_t(item.GetAttrition()), int32_t(item.GetMaxAttrition()));
    return text;
}
