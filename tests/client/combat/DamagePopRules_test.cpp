/*
 * Checks how PlanDamage turns a change of hit points, shock and blindness, together with hit flags
 * and a source, into a plan of pops, sounds, playlists, shields and effect flags. The tests build
 * their facts with Hit, adjust single fields, and pass Bracketed as the text lookup. Describe
 * flattens a pop to one line, so that delay, texts, markup and picture are compared together and
 * in order. The last two tests cover the rounding of percentages and the fade time of a bag.
 */
#include "client/combat/DamagePopRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/combat/CombatMarkup.h"

namespace {

// Every key reads as itself in brackets, so a test sees which key a text took.
std::string Bracketed(const std::string& key)
{
    return "[" + key + "]";
}

// Shock, blindness and the shooter fields keep their defaults, under which no shock or blindness
// pop appears; tests that need them set them afterwards. inside is true because a unit off the
// level would show nothing.
DamageFacts Hit(int16_t oldHp, int16_t newHp, uint8_t flags, int8_t source)
{
    DamageFacts facts;
    facts.oldHp = oldHp;
    facts.newHp = newHp;
    facts.flags = flags;
    facts.source = source;
    facts.inside = true;
    return facts;
}

// The parts are the delay, then title, text, value and picture between bars. Empty parts keep
// their bars, so "0 ||" begins a pop without title and text.
std::string Describe(const PlannedPop& planned)
{
    return std::to_string(planned.delayMs) + " " + planned.pop.title + "|" + planned.pop.text + "|" +
           planned.pop.value + "|" + planned.pop.picture;
}

std::vector<std::string> Describe(const std::vector<PlannedPop>& pops)
{
    std::vector<std::string> lines;
    for (const PlannedPop& planned : pops)
        lines.push_back(Describe(planned));
    return lines;
}

// Held as std::string so that the rows can join them to literals with +, which two plain literals
// do not allow.
const std::string Damage = CombatMarkup::Damage;
const std::string Healing = CombatMarkup::Healing;
const std::string Critical = CombatMarkup::Critical;
const std::string Poison = CombatMarkup::Poison;
const std::string Shock = CombatMarkup::Shock;
const std::string Blind = CombatMarkup::Blindness;
const std::string Warning = CombatMarkup::Warning;

TEST(DamagePopRules, TheHitPointPopFollowsTheFlagsAndTheSource)
{
    struct Case {
        const char* name;
        DamageFacts facts;
        std::string pop;
        std::vector<std::string> sounds;
        std::vector<std::string> playlists;
        bool wears;
    };
    // The sign of the change is judged before the flags: 20 to 40 with flags 0x06 is still a cure
    // of 20 that wears no armour, though source 0 keeps its melee title. Among losses, 0x02 beats
    // 0x04, and a loss with no flags reads as poison. A scratch, flag 0x01, looks like normal
    // damage but wears nothing.
    const Case cases[] = {
        {"a normal hit of an unknown source", Hit(40, 25, 0x02, 5),
         "0 ||" + Damage + "15|/object/status/eff_damage_normal.xml", {}, {}, true},
        {"normal wins over critical", Hit(40, 25, 0x06, 5),
         "0 ||" + Damage + "15|/object/status/eff_damage_normal.xml", {}, {}, true},
        {"a critical hit in melee", Hit(40, 10, 0x04, 0),
         "0 [Message.Melee]|" + Critical + "[Message.Critical]|" + Critical +
             "30|/object/status/eff_damage_critical.xml",
         {"/sound/damage_critical.ogg"}, {}, true},
        {"a scratch from a trap", Hit(40, 39, 0x01, 10),
         "0 [Message.Trap]|" + Damage + "[Message.Scratch]|" + Damage + "1|/object/status/eff_damage_normal.xml",
         {}, {}, false},
        {"a loss without hit flags is poison", Hit(40, 37, 0x00, -1),
         "0 |" + Poison + "[Message.Poison]|" + Poison + "3|/object/status/eff_damage_poison.xml",
         {"/sound/damage_poison.ogg"}, {}, false},
        {"a heal", Hit(20, 40, 0x00, 5),
         "0 |" + Healing + "[Message.Cure]|" + Healing + "20|/object/status/eff_healing.xml", {},
         {"/sound/group_medikit.xml"}, false},
        {"a heal with hit flags still heals and wears nothing", Hit(20, 40, 0x06, 0),
         "0 [Message.Melee]|" + Healing + "[Message.Cure]|" + Healing + "20|/object/status/eff_healing.xml", {},
         {"/sound/group_medikit.xml"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DamagePlan plan = PlanDamage(c.facts, Bracketed);
        // Has to stop the test before pops[0] is read, since indexing an empty vector is
        // undefined.
        ASSERT_EQ(plan.pops.size(), 1u);
        EXPECT_EQ(Describe(plan.pops[0]), c.pop);
        EXPECT_EQ(plan.sounds, c.sounds);
        EXPECT_EQ(plan.playlists, c.playlists);
        EXPECT_EQ(plan.wearsArmour, c.wears);
        EXPECT_FALSE(plan.bigLoss);
        // The plan keeps the sign, 25 - 40 = -15, while the pop shows the bare amount 15.
        EXPECT_EQ(plan.hpChange, int32_t(c.facts.newHp) - c.facts.oldHp);
    }
}

TEST(DamagePopRules, TheHitEffectAndTheDirectionMarker)
{
    struct Case {
        const char* name;
        DamageFacts facts;
        bool silenced;
        bool shooterSeen;
        bool effect;
        bool marker;
    };
    // Hit points stay at 40 in these two, so the hit effect can come only from the rise in shock
    // or blindness.
    DamageFacts shockOnly = Hit(40, 40, 0x00, 5);
    shockOnly.newShock = 0.2f;
    DamageFacts blindOnly = Hit(40, 40, 0x02, 5);
    blindOnly.newBlindness = 0.05f;
    DamageFacts outside = Hit(40, 25, 0x02, 5);
    outside.inside = false;
    // The effect needs a unit on the level and either a loss or a rise in shock or blindness. The
    // marker also needs hit flags, which is why shock alone with flags 0x00 has none. Whether the
    // shooter is seen matters only after a silenced shot: the first row marks the direction with
    // an unseen shooter.
    const Case cases[] = {
        {"a loss with flags", Hit(40, 25, 0x02, 5), false, false, true, true},
        {"a loss without flags", Hit(40, 25, 0x00, 5), false, true, true, false},
        {"a silenced shot from an unseen cell", Hit(40, 25, 0x02, 5), true, false, true, false},
        {"a silenced shot from a seen cell", Hit(40, 25, 0x02, 5), true, true, true, true},
        {"a heal", Hit(20, 40, 0x02, 5), false, true, false, false},
        {"shock alone", shockOnly, false, true, true, false},
        {"blindness alone", blindOnly, false, false, true, true},
        {"off the level", outside, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageFacts facts = c.facts;
        facts.lastShotSilenced = c.silenced;
        facts.shooterSeen = c.shooterSeen;
        const DamagePlan plan = PlanDamage(facts, Bracketed);
        EXPECT_EQ(plan.hitEffect, c.effect);
        EXPECT_EQ(plan.directionMarker, c.marker);
    }
}

TEST(DamagePopRules, AChangeBeyondSixteenBitsStaysALoss)
{
    // 30000 - (-10000) does not fit 16 bits: wrapped, it read as a heal.
    const DamagePlan plan = PlanDamage(Hit(30000, -10000, 0x02, 5), Bracketed);
    EXPECT_EQ(plan.hpChange, -40000);
    ASSERT_EQ(plan.pops.size(), 1u);
    EXPECT_EQ(plan.pops[0].pop.value, Damage + "40000");
    EXPECT_TRUE(plan.playlists.empty()) << "no medikit";
    EXPECT_TRUE(plan.hitEffect);
    EXPECT_TRUE(plan.wearsArmour);

    // The mirror case: 40000 wrapped to 16 bits would be -25536, and the heal would show a hit
    // effect.
    const DamagePlan heal = PlanDamage(Hit(-10000, 30000, 0x00, 5), Bracketed);
    EXPECT_EQ(heal.hpChange, 40000);
    EXPECT_FALSE(heal.hitEffect);
}

TEST(DamagePopRules, ABigSourcelessLossShowsNoHitPointPop)
{
    // A loss of 3000 with source -1 counts as big and gets no hit point pop. The shock pop then
    // has nothing to wait for and starts at delay 0.
    DamageFacts facts = Hit(1000, -2000, 0x00, -1);
    facts.newShock = 0.3f;
    const DamagePlan plan = PlanDamage(facts, Bracketed);
    EXPECT_TRUE(plan.bigLoss);
    EXPECT_TRUE(plan.hitEffect);
    EXPECT_EQ(Describe(plan.pops),
              std::vector<std::string>{"0 |" + Shock + "[Message.Shock]|" + Shock + "30%|"
                                       "/object/status/eff_damage_shock.xml"});

    struct Case {
        int16_t oldHp;
        int16_t newHp;
        int8_t source;
        bool bigLoss;
    };
    // The limit is strict: 2000 to -1 loses 2001 and is big, 2000 to 0 loses exactly 2000 and is
    // not. A loss of 3000 from source 0 or 10 keeps its pop, so a source rules out a big loss
    // here.
    const Case limits[] = {
        {2000, -1, -1, true}, {2000, 0, -1, false}, {3000, 0, 0, false}, {3000, 0, 10, false}, {100, 50, -1, false},
    };
    for (const Case& c : limits) {
        SCOPED_TRACE(std::to_string(c.oldHp) + " -> " + std::to_string(c.newHp) + " from " +
                     std::to_string(c.source));
        const DamagePlan limit = PlanDamage(Hit(c.oldHp, c.newHp, 0x00, c.source), Bracketed);
        EXPECT_EQ(limit.bigLoss, c.bigLoss);
        EXPECT_EQ(limit.pops.size(), c.bigLoss ? 0u : 1u);
    }
}

TEST(DamagePopRules, ShockWaitsForTheHitPointPop)
{
    DamageFacts withHit = Hit(40, 30, 0x02, 5);
    withHit.oldShock = 0.1f;
    withHit.newShock = 0.25f;
    // The same facts without the loss, which leaves the shock pop alone. Its text must stay the
    // same, 0.25 - 0.1 = 15%, and only the delay drops from 100 to 0.
    DamageFacts alone = withHit;
    alone.newHp = 40;
    const std::string shockPop = "|" + Shock + "[Message.Shock]|" + Shock + "15%|/object/status/eff_damage_shock.xml";
    EXPECT_EQ(Describe(PlanDamage(withHit, Bracketed).pops),
              (std::vector<std::string>{"0 ||" + Damage + "10|/object/status/eff_damage_normal.xml",
                                        "100 " + shockPop}));
    EXPECT_EQ(Describe(PlanDamage(alone, Bracketed).pops), std::vector<std::string>{"0 " + shockPop});
    EXPECT_EQ(PlanDamage(alone, Bracketed).sounds, std::vector<std::string>{"/sound/damage_shock.ogg"});

    DamageFacts recovering = alone;
    recovering.newShock = 0.05f;
    recovering.newBlindness = 0.0f;
    EXPECT_TRUE(PlanDamage(recovering, Bracketed).pops.empty()) << "falling shock shows nothing";
}

TEST(DamagePopRules, EveryStateShowsInTurnAndShieldsStand)
{
    // The four bits from 0x08 to 0x40 are set together and account for the poison and broken
    // armour pops and the two shields; the test does not tell which bit gives which.
    DamageFacts facts = Hit(40, 30, 0x02 | 0x08 | 0x10 | 0x20 | 0x40, 5);
    facts.newShock = 0.1f;
    facts.newBlindness = 0.2f;
    const DamagePlan plan = PlanDamage(facts, Bracketed);
    // Each further pop starts 100 ms after the one before. The poison pop has no value, because
    // the loss of 10 already belongs to the normal hit, and unlike a loss by poison it adds no
    // sound.
    EXPECT_EQ(Describe(plan.pops),
              (std::vector<std::string>{
                  "0 ||" + Damage + "10|/object/status/eff_damage_normal.xml",
                  "100 |" + Shock + "[Message.Shock]|" + Shock + "10%|/object/status/eff_damage_shock.xml",
                  "200 |" + Blind + "[Message.Blind]|" + Blind + "20%|/object/status/eff_damage_blind.xml",
                  "300 |" + Poison + "[Message.Poison]||/object/status/eff_damage_poison.xml",
                  "400 |" + Warning + "[Message.BrokenArmor]||/object/status/eff_broken_armor.xml",
              }));
    EXPECT_EQ(plan.sounds, (std::vector<std::string>{"/sound/damage_shock.ogg", "/sound/damage_blind.ogg",
                                                     "/sound/armorbroken.ogg"}));
    EXPECT_EQ(plan.shields,
              (std::vector<std::string>{"/object/effect/shield-turtle.xml", "/object/effect/shield-shelter.xml"}));
}

TEST(DamagePopRules, AUnitOffTheLevelShowsNothing)
{
    DamageFacts facts = Hit(40, 10, 0x04 | 0x08 | 0x10 | 0x40, 0);
    facts.newShock = 0.5f;
    facts.inside = false;
    // Being off the level mutes the display but not the bookkeeping: hpChange is still 10 - 40 =
    // -30 and the armour still wears.
    const DamagePlan plan = PlanDamage(facts, Bracketed);
    EXPECT_EQ(plan.hpChange, -30) << "the unit still changes";
    EXPECT_TRUE(plan.wearsArmour);
    EXPECT_FALSE(plan.hitEffect);
    EXPECT_TRUE(plan.pops.empty());
    EXPECT_TRUE(plan.sounds.empty());
    EXPECT_TRUE(plan.playlists.empty());
    EXPECT_TRUE(plan.shields.empty());
}

TEST(DamagePopRules, PercentChangesRoundHalfUp)
{
    struct Case {
        float before;
        float after;
        int32_t percent;
    };
    // A rise of 0.006 is 0.6% and rounds to 1, while 0.004 rounds to 0. The falling row guards the
    // negative side: adding a half to -30 and cutting towards zero would give -29.
    const Case cases[] = {
        {0.1f, 0.25f, 15}, {0.0f, 0.006f, 1}, {0.0f, 0.004f, 0}, {0.5f, 0.2f, -30}, {0.0f, 1.0f, 100}, {0.3f, 0.3f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentChange(c.before, c.after), c.percent) << c.before << " -> " << c.after;
}

TEST(DamagePopRules, ABagFadesInAsTheBodyGoes)
{
    struct Case {
        int64_t removal;
        int64_t now;
        int32_t fade;
    };
    // The result is removal + 5000 - now, held between 0 and 5000: 10000 + 5000 - 10250 = 4750. At
    // 16000 the sum is -1000 and becomes 0; a removal still ahead, 10500 at 10000, gives 5500 and
    // is capped at 5000.
    const Case cases[] = {
        {10000, 10250, 4750}, {10000, 10000, 5000}, {10000, 15000, 0}, {10000, 16000, 0}, {10500, 10000, 5000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BagFadeTime(c.removal, c.now), c.fade) << c.removal << " at " << c.now;
}

} // namespace
