/*
 * Parses small XML snippets, builds a Perk from each and checks through its getters what the
 * constructor took from the children. Bonuses and requirements are both stat blocks but rest at
 * different values: an unnamed bonus is 0 and adds nothing, while an unnamed feature or skill
 * requirement is far below zero. The tests cover those resting values, the mapping of child names
 * to array positions, and an element without children.
 */
#include <gtest/gtest.h>

#include "scene/NodeFixture.h"
#include "client/items/Perk.h"
#include "core/LogLevel.h"
#include "support/LogCapture.h"

namespace {

// Positions in the skills arrays, and also the numbers that unlocked skill names are turned into.
const int32_t Pistol = 1;
const int32_t SniperRifle = 5;

TEST(Perk, KeepsEveryOtherRequirementAtItsAlwaysMetValue)
{
    IntrusivePtr<XMLElement> element =
        Parse("<perc><id>7</id><skill_pistol>5</skill_pistol><required_skill_pistol>20</required_skill_pistol>"
                     "</perc>");
    IntrusivePtr<Perk> perk(new Perk(element.Get()));
    EXPECT_EQ(perk->GetId(), 7);
    EXPECT_EQ(perk->GetBonuses().skills[Pistol], 5);
    EXPECT_EQ(perk->GetRequirements().skills[Pistol], 20);
    for (size_t i = 0; i < StatBlock::FeatureCount; ++i) {
        EXPECT_EQ(perk->GetRequirements().features[i], -1000.0f) << i;
        EXPECT_EQ(perk->GetBonuses().features[i], 0.0f) << i;
    }
    for (size_t i = 0; i < StatBlock::SkillCount; ++i) {
        // The pistol is the one skill the snippet sets, with a bonus of 5 and a requirement of 20,
        // both checked above.
        if (i != size_t(Pistol)) {
            EXPECT_EQ(perk->GetRequirements().skills[i], -100) << i;
            EXPECT_EQ(perk->GetBonuses().skills[i], 0) << i;
        }
    }
    // Effect requirements rest at 0, unlike those of features and skills.
    for (size_t i = 0; i < StatBlock::EffectCount; ++i) {
        EXPECT_EQ(perk->GetRequirements().effects[i], 0) << i;
    }
    EXPECT_EQ(perk->GetRequiredLevel(), 0);
    EXPECT_TRUE(perk->GetRequiredPerks().empty());
    EXPECT_FALSE(perk->IsImplantant());
}

TEST(Perk, ReadsEveryKindOfChild)
{
    // Includes a category sent twice, required perks out of order, a skill name in the wrong case
    // and a child that the perk does not know.
    IntrusivePtr<XMLElement> element = Parse(
        "<perc><id>12</id><implantant>2</implantant><name>perk.n</name><description>perk.d</description>"
        "<icon>p12</icon><category>3</category><required_perc>4</required_perc><required_perc>2</required_perc>"
        "<required_level>6</required_level><unlockskill>sniperrifle</unlockskill><unlockskill>Pistol</unlockskill>"
        "<unlockskill>pistol</unlockskill><maxstuffweight>10.5</maxstuffweight><required_hp>30</required_hp>"
        "<feature_knockout>-2</feature_knockout><feature_cure_other>300</feature_cure_other>"
        "<maxmembers>4</maxmembers><category>5</category><unknown>1</unknown></perc>");
    IntrusivePtr<Perk> perk(new Perk(element.Get()));
    EXPECT_EQ(perk->GetId(), 12);
    // The child holds 2, so the flag does not depend on the value being exactly 1.
    EXPECT_TRUE(perk->IsImplantant());
    EXPECT_EQ(perk->GetNameKey(), "perk.n");
    EXPECT_EQ(perk->GetDescriptionKey(), "perk.d");
    EXPECT_EQ(perk->GetIconMarkup(false), "#{p12}");
    EXPECT_EQ(perk->GetIconMarkup(true), "#{p12_s}");
    EXPECT_EQ(perk->GetCategory(), 5) << "a repeated child keeps the last value";
    // Sent as 4 and then 2; the set hands them back in ascending order.
    EXPECT_EQ(perk->GetRequiredPerks(), (std::set<int16_t>{2, 4}));
    EXPECT_EQ(perk->GetRequiredLevel(), 6);
    // Unlocked skills keep the order of the document, so 5 comes before 1, and the capitalised
    // name adds nothing.
    EXPECT_EQ(perk->GetUnlockedSkills(), (std::vector<int16_t>{SniperRifle, Pistol})) << "names compare exactly";
    EXPECT_FLOAT_EQ(perk->GetBonuses().features[0], 10.5f);
    EXPECT_FLOAT_EQ(perk->GetBonuses().features[17], 4.0f);
    EXPECT_FLOAT_EQ(perk->GetRequirements().features[2], 30.0f);
    EXPECT_EQ(perk->GetBonuses().effects[0], -2);
    // Effects are signed bytes, so 300 keeps only its low byte: 300 - 256 = 44.
    EXPECT_EQ(perk->GetBonuses().effects[12], int8_t(300 - 256));
}

TEST(Perk, AnEmptyElementWarnsAndKeepsTheDefaults)
{
    // Has to exist before the perk does, because the warning comes from the constructor.
    LogCapture log;
    IntrusivePtr<XMLElement> element = Parse("<perc></perc>");
    IntrusivePtr<Perk> perk(new Perk(element.Get()));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid or empty Perk found"));
    EXPECT_EQ(perk->GetId(), -1);
    EXPECT_EQ(perk->GetIconMarkup(false), "");
    EXPECT_EQ(perk->GetIconMarkup(true), "");
    EXPECT_EQ(perk->GetLocalName(), "");
    EXPECT_EQ(perk->GetLocalDescription(), "");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid or empty Perk found"}) << "empty keys are never looked up";
}

} // namespace
