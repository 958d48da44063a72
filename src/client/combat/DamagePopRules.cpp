/*
 * Works out what one damage command shows and changes, without drawing or playing anything itself.
 * PlanDamage compares the condition before and after, sets the plan's decisions, then appends
 * pops, sounds and shield pictures in the order they are to appear. AddHitPop covers the hit
 * points and AddStatePop the other conditions, while a running delay in PlanDamage spaces the
 * pops. Texts come through the look-up passed in. BagFadeTime stands apart and times a dropped bag
 * against the body's leave effect.
 */
#include "client/combat/DamagePopRules.h"

#include <algorithm>
#include <cmath>

#include "client/combat/CombatMarkup.h"

const char* const DamageEffectNode = "/object/effect/damage.xml";
const char* const DamageDirectionNode = "/object/effect/damagedir.xml";
const char* const TurtleShieldNode = "/object/effect/shield-turtle.xml";
const char* const ShelterShieldNode = "/object/effect/shield-shelter.xml";

namespace {

// Pops after a delaying one wait this much longer.
const int32_t PopStep = 100;
// A sourceless loss beyond this is no hit.
const int32_t BigLossLimit = -2000;
// A dead body's leave effect lasts this long.
const int64_t BodyLeaveMs = 5000;

// The hit-point pop's look, by what the change was.
struct HitLook {
    const char* colour;
    // Null when the look has no text; sound and playlist may be null too, and AddHitPop skips
    // them. Colour and picture are used untested, so each look has to set both.
    const char* textKey;
    const char* picture;
    const char* sound;
    const char* playlist;
};

const HitLook Heal = {CombatMarkup::Healing, "Message.Cure", "/object/status/eff_healing.xml", nullptr,
                      "/sound/group_medikit.xml"};
const HitLook NormalHit = {CombatMarkup::Damage, nullptr, "/object/status/eff_damage_normal.xml", nullptr, nullptr};
const HitLook CriticalHit = {CombatMarkup::Critical, "Message.Critical", "/object/status/eff_damage_critical.xml",
                             "/sound/damage_critical.ogg", nullptr};
const HitLook ScratchHit = {CombatMarkup::Damage, "Message.Scratch", "/object/status/eff_damage_normal.xml", nullptr,
                            nullptr};
const HitLook PoisonHit = {CombatMarkup::Poison, "Message.Poison", "/object/status/eff_damage_poison.xml",
                           "/sound/damage_poison.ogg", nullptr};

// The order decides when several bits are set: a gain is healing whatever the flags say, and
// Normal together with Critical shows as normal. A loss with none of the three hit bits is taken
// for poison.
const HitLook& LookOfHit(int32_t hpChange, uint8_t flags)
{
    if (hpChange > 0)
        return Heal;
    if (flags & DamageFlag::Normal)
        return NormalHit;
    if (flags & DamageFlag::Critical)
        return CriticalHit;
    if (flags & DamageFlag::Scratch)
        return ScratchHit;
    return PoisonHit;
}

std::string TitleOf(int8_t source, const LocalTextLookup& localText)
{
    if (source == DamageSource::Melee)
        return localText("Message.Melee");
    if (source == DamageSource::Trap)
        return localText("Message.Trap");
    return std::string();
}

// Reads the change from the plan, so hpChange has to be set before the call.
void AddHitPop(DamagePlan& plan, const DamageFacts& facts, const LocalTextLookup& localText)
{
    const HitLook& look = LookOfHit(plan.hpChange, facts.flags);
    PlannedPop planned;
    planned.pop.title = TitleOf(facts.source, localText);
    if (look.textKey)
        planned.pop.text = look.colour + localText(look.textKey);
    // The sign is dropped, since colour and picture tell loss from gain: a change of -35 shows as
    // 35.
    planned.pop.value = look.colour + std::to_string(std::abs(plan.hpChange));
    planned.pop.picture = look.picture;
    plan.pops.push_back(planned);
    if (look.sound)
        plan.sounds.push_back(look.sound);
    if (look.playlist)
        plan.playlists.push_back(look.playlist);
}

// A pop with a coloured text and an optional value, at the delay given.
void AddStatePop(DamagePlan& plan, const char* colour, const std::string& text, const std::string& value,
                 const char* picture, int32_t delayMs)
{
    PlannedPop planned;
    planned.pop.text = colour + text;
    // An empty value stays empty rather than becoming a bare colour code.
    if (!value.empty())
        planned.pop.value = colour + value;
    planned.pop.picture = picture;
    planned.delayMs = delayMs;
    plan.pops.push_back(planned);
}

} // namespace

int32_t PercentChange(float before, float after)
{
    // Floor after adding a half rounds towards the higher number on both sides of zero: a rise of
    // 0.125 gives 13, a fall of 0.125 gives -12.
    return int32_t(std::floor((double(after) - double(before)) * 100.0 + 0.5));
}

DamagePlan PlanDamage(const DamageFacts& facts, const LocalTextLookup& localText)
{
    DamagePlan plan;
    plan.hpChange = int32_t(facts.newHp) - int32_t(facts.oldHp);
    plan.shockChange = PercentChange(facts.oldShock, facts.newShock);
    plan.blindnessChange = PercentChange(facts.oldBlindness, facts.newBlindness);
    // Recovering from shock or blindness is no hit; only a loss of hit points or a rise of the
    // other two counts.
    plan.hitEffect = facts.inside && (plan.hpChange < 0 || plan.shockChange > 0 || plan.blindnessChange > 0);
    // A silenced shot gives its direction away only if the shooter's cell is seen.
    plan.directionMarker =
        plan.hitEffect && facts.flags != 0 && (!facts.lastShotSilenced || facts.shooterSeen);
    // The limit itself is still a hit: -2000 gets its pop, -2001 does not.
    plan.bigLoss = facts.source == DamageSource::None && plan.hpChange < BigLossLimit;
    // Settled before the early return, so armour wears even on a unit off the level. Scratches and
    // poison alone cost no wear.
    plan.wearsArmour = plan.hpChange < 0 && (facts.flags & (DamageFlag::Normal | DamageFlag::Critical)) != 0;
    if (!facts.inside)
        return plan;

    // Grows with each pop that delays: a hit with shock, blindness and poison gives 0, 100, 200
    // and 300 ms, while shock alone starts at 0.
    int32_t delay = 0;
    if (plan.hpChange != 0 && !plan.bigLoss) {
        AddHitPop(plan, facts, localText);
        delay = PopStep;
    }
    if (plan.shockChange > 0) {
        AddStatePop(plan, CombatMarkup::Shock, localText("Message.Shock"), std::to_string(plan.shockChange) + "%",
                    "/object/status/eff_damage_shock.xml", delay);
        plan.sounds.push_back("/sound/damage_shock.ogg");
        delay += PopStep;
    }
    if (plan.blindnessChange > 0) {
        AddStatePop(plan, CombatMarkup::Blindness, localText("Message.Blind"),
                    std::to_string(plan.blindnessChange) + "%", "/object/status/eff_damage_blind.xml", delay);
        plan.sounds.push_back("/sound/damage_blind.ogg");
        delay += PopStep;
    }
    // This is the state of being poisoned, shown without a sound, and may come in addition to a
    // hit-point pop of any look.
    if (facts.flags & DamageFlag::Poisoned) {
        AddStatePop(plan, CombatMarkup::Poison, localText("Message.Poison"), std::string(),
                    "/object/status/eff_damage_poison.xml", delay);
        delay += PopStep;
    }
    // The last pop of the plan, so the delay is not advanced after it. A new pop added below would
    // need that step here.
    if (facts.flags & DamageFlag::ArmourBroken) {
        plan.sounds.push_back("/sound/armorbroken.ogg");
        AddStatePop(plan, CombatMarkup::Warning, localText("Message.BrokenArmor"), std::string(),
                    "/object/status/eff_broken_armor.xml", delay);
    }
    // Both bits may be set, and then both shields are shown.
    if (facts.flags & DamageFlag::TurtleShield)
        plan.shields.push_back(TurtleShieldNode);
    if (facts.flags & DamageFlag::ShelterShield)
        plan.shields.push_back(ShelterShieldNode);
    return plan;
}

int32_t BagFadeTime(int64_t removalTime, int64_t now)
{
    // What is left of the body's 5000 ms: a death 2000 ms ago gives 3000, one 6000 ms ago gives
    // -1000 and is raised to 0.
    const int64_t fade = removalTime - now + BodyLeaveMs;
    // Limited in 64 bits before the cast, so even a very old removal time cannot wrap. A removal
    // time ahead of the clock is held at 5000.
    return int32_t(std::min<int64_t>(std::max<int64_t>(fade, 0), BodyLeaveMs));
}
