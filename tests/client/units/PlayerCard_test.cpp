/*
 * Checks that a player card reads a profile, three units each followed by its equipped stuff, and
 * a closing byte, in that order. CardBytes builds such a payload, and Describe turns a card into
 * one line of text, so that one comparison covers several fields. The second test fills a card
 * first, then feeds it cut payloads and compares that text to see that a refused read changes
 * nothing.
 */
#include "client/units/PlayerCard.h"

#include <gtest/gtest.h>

#include "client/WireBytes.h"
#include "client/items/ProfileBytes.h"

namespace {

// Unit id, a name, armour and weapons, a blank face, then stats without perks.
std::vector<uint8_t> UnitBytes(uint64_t unitId)
{
    WireBytes bytes;
    bytes.Int(uint64_t(5)).Int(unitId).Text("U" + std::to_string(unitId));
    bytes.Int(uint64_t(unitId * 10)).Int(uint64_t(0)).Int(uint64_t(0));
    for (long i = 0; i < UnitFace::WireSize; ++i)
        bytes.Int(uint8_t(0));
    bytes.Int(uint8_t(0));
    for (int32_t skill = 0; skill < 12; ++skill)
        bytes.Int(int16_t(skill));
    return bytes.Int(int16_t(0)).Bytes();
}

// Armour prototype armorId, nothing else carried.
std::vector<uint8_t> EquippedBytes(int16_t armorId)
{
    WireBytes bytes;
    for (int32_t i = 0; i < 30; ++i)
        bytes.Int(uint8_t(0));
    return bytes.Int(armorId).Int(uint8_t(1)).Int(uint8_t(2)).Int(uint8_t(3)).Bytes();
}

std::vector<uint8_t> CardBytes(const std::string& name, uint64_t firstUnit, uint8_t last)
{
    ProfileWire profile;
    profile.name = name;
    WireBytes bytes;
    bytes.Append(ProfileBytes(profile));
    // The three units get consecutive ids from firstUnit on, and the expected values follow from
    // the id: unit 21 is named U21, wears armour stuff 210 and carries armour prototype 21.
    for (uint64_t i = 0; i < 3; ++i)
        bytes.Append(UnitBytes(firstUnit + i)).Append(EquippedBytes(int16_t(firstUnit + i)));
    return bytes.Int(last).Bytes();
}

std::string Describe(const PlayerCard& card)
{
    std::string text = card.profile->name + " " + std::to_string(card.last);
    // Index 2 is the last of the modification bytes 1, 2, 3, so a 3 in the text shows that the
    // armour fields were read in step.
    for (int32_t i = 0; i < PlayerCard::UnitCount; ++i)
        text += " " + card.units[i]->GetName() + "/" + std::to_string(card.units[i]->GetEquippedStuffId(0)) + "/" +
                std::to_string(card.equipped[i].armorId) + "/" + std::to_string(card.equipped[i].armorModifications[2]);
    return text;
}

class PlayerCardTest : public WireTest {};

TEST_F(PlayerCardTest, StartsEmptyAndReadsProfileUnitsStuffAndTheLastByte)
{
    PlayerCard card;
    EXPECT_EQ(Describe(card), " 0 /0/0/0 /0/0/0 /0/0/0");
    EXPECT_EQ(card.profile->level, 1);
    EXPECT_EQ(card.units[2]->GetOwnerId(), 0u);
    ASSERT_TRUE(card.Read(*PayloadOf(CardBytes("Ann", 21, 9))));
    EXPECT_EQ(Describe(card), "Ann 9 U21/210/21/3 U22/220/22/3 U23/230/23/3");
    EXPECT_EQ(card.units[0]->GetStats()->GetSkill(11), 11);
}

// The unit and stuff readers log each field they miss; the card adds no line of its own.
TEST_F(PlayerCardTest, EveryCutIsRefusedAndLeavesTheCard)
{
    PlayerCard card;
    ASSERT_TRUE(card.Read(*PayloadOf(CardBytes("Old", 1, 1))));
    ExpectEveryCutRefused(
        CardBytes("Newer", 40, 2), [&card](BaseFile& file) { return card.Read(file); },
        [&card] { return Describe(card); }, false);
}

} // namespace
