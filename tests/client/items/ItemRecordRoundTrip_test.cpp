/*
 * Encodes items, containers, abilities and profiles with the peer's writer, reads the bytes back
 * through the client's Read methods and compares the result with what was sent. ItemCases supplies
 * the items for the single item, truncation and container tests, while ExpectItem and
 * ExpectProfile hold the shared comparisons. Whole records are also checked for the position where
 * reading stops, because a reader that takes a byte too few or too many can still get the fields
 * right. Records that are cut short or claim too many entries must make Read return false.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/items/GameContainer.h"
#include "client/items/ItemFixtures.h"
#include "client/items/PlayerAbilitySet.h"
#include "client/items/PlayerProfile.h"
#include "client/items/StuffItem.h"
#include "core/util/file/MemoryFile.h"
#include "peer/PeerItemRecords.h"
#include "support/LogCapture.h"

// The test peer's item records, written from the wire layouts, read by the
// client's readers: every field the client keeps arrives where it was sent.

namespace {

class ItemRecordRoundTrip : public testing::Test {
protected:
    // Loaded before any log is captured: loading logs lines of its own.
    void SetUp() override { StuffRepository::Instance()->FindStuffPrototype(100); }

    // Built with the fixture, so it is in place before SetUp looks up prototype 100.
    ItemPrototypes prototypes;
};

// The name only labels failures; the sent item is both what gets encoded and what the client's
// item is compared with.
struct ItemCase {
    const char* name;
    PeerStuffItem sent;
};

// Works on its own copy of the item. The factory calls in ItemCases pass no count or attrition, so
// this is where those two get their distinct values.
PeerStuffItem WithState(PeerStuffItem item, int16_t count, int16_t attrition)
{
    item.count = count;
    item.attrition = attrition;
    return item;
}

// Distinct values in every field; attritions stay within the prototypes'
// wear (100 for the vest and the pistol, 0 for the rest), which a reader
// would lower.
std::vector<ItemCase> ItemCases()
{
    // The first id has a different value in each byte, so a wrong byte order cannot go unnoticed,
    // and the weapon's -7 covers the sign. Negative attritions suit the prototypes whose wear is
    // 0: -5 is already below that limit and arrives as -5, where a positive value would be lowered
    // to 0.
    return {
        {"armour", WithState(PeerStuffItem::Armor(0x0102030405060708, 100, {1, 28, 42}), 3, 61)},
        {"weapon", WithState(PeerStuffItem::Weapon(-7, 200, {0x0101, 0x0202, 0x0303, 0x0404, 0x0505}, {3, 5, 9}), 4, 77)},
        {"medikit", WithState(PeerStuffItem::Plain(11, 300, PeerMedikit), 5, -5)},
        {"supply", WithState(PeerStuffItem::Plain(12, 400, PeerSupply), 90, -6)},
        {"trap", WithState(PeerStuffItem::Plain(13, 500, PeerTrap), 2, -7)},
        {"optic", WithState(PeerStuffItem::Plain(14, 600, PeerOptic), 6, -8)},
        {"upgrade", WithState(PeerStuffItem::Plain(15, 700, PeerUpgrade), 7, -9)},
        {"silencer", WithState(PeerStuffItem::Plain(16, 800, PeerSilencer), 8, -10)},
        {"laser", WithState(PeerStuffItem::Plain(17, 900, PeerLaserPointer), 9, -11)},
        {"note", WithState(PeerStuffItem::Note(18, 1000, "Meet at dawn"), 1, -12)},
    };
}

// Compares all fields for all kinds, including those a kind does not send, so a stray upgrade id
// on a medikit fails as well.
void ExpectItem(const StuffItem& item, const PeerStuffItem& sent, const std::string& name)
{
    // The same checks run for ten items, so the case's name has to appear in whatever failure
    // follows.
    SCOPED_TRACE(name);
    EXPECT_EQ(item.GetKind(), sent.kind) << "the fixture's prototype has the kind the peer framed";
    EXPECT_EQ(item.GetId(), sent.id);
    EXPECT_EQ(item.GetPrototypeId(), sent.prototypeId);
    EXPECT_EQ(item.GetCount(), sent.count);
    EXPECT_EQ(item.GetAttrition(), sent.attrition);
    for (int32_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(item.GetOwnUpgradeId(slot), sent.upgradeIds[slot]) << "upgrade slot " << slot;
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(item.GetModification().GetId(slot), sent.modifications[slot]) << "modification " << slot;
    EXPECT_EQ(item.GetNote(), sent.note);
}

TEST_F(ItemRecordRoundTrip, EveryKindOfItemArrivesWithItsTail)
{
    for (const ItemCase& c : ItemCases()) {
        PeerBytes bytes = PeerEncode(c.sent);
        // Kept in a variable because the position is read from it after the item has been read.
        IntrusivePtr<MemoryFile> payload = PayloadOf(bytes);
        // A new item for each case, so that no field can match merely because an earlier case left
        // it there.
        StuffItem item;
        ASSERT_TRUE(item.Read(*payload)) << c.name;
        EXPECT_EQ(payload->GetPosition(), long(bytes.size())) << c.name << ": the record ends with its tail";
        ExpectItem(item, c.sent, c.name);
    }
}

// Neither record sets an attrition, so the peer's default is sent. The client ends up with 100 for
// the pistol and 0 for the medikit, each the wear limit of its own prototype.
TEST_F(ItemRecordRoundTrip, TheDefaultAttritionIsHeldToThePrototypesWear)
{
    StuffItem weapon;
    ASSERT_TRUE(weapon.Read(*PayloadOf(PeerEncode(PeerStuffItem::Weapon(1, 200)))));
    EXPECT_EQ(weapon.GetAttrition(), 100);
    StuffItem medikit;
    ASSERT_TRUE(medikit.Read(*PayloadOf(PeerEncode(PeerStuffItem::Plain(2, 300, PeerMedikit)))));
    EXPECT_EQ(medikit.GetAttrition(), 0);
}

TEST_F(ItemRecordRoundTrip, ItemsCutShortOrOfUnknownPrototypesAreRefused)
{
    for (const ItemCase& c : ItemCases()) {
        PeerBytes bytes = PeerEncode(c.sent);
        // Tries all the proper prefixes, from no bytes at all up to one byte short; the full
        // length is left out because that read succeeds.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            StuffItem item;
            // Created anew for each cut, so that the count of one message below belongs to this
            // read alone.
            LogCapture log;
            EXPECT_FALSE(item.Read(*PayloadOf(PeerBytes(bytes.begin(), bytes.begin() + long(cut)))))
                << c.name << " cut at " << cut;
            EXPECT_EQ(log.Messages().size(), 1u) << c.name << " cut at " << cut;
        }
    }
    // This record is whole, so its refusal comes from prototype id 4242 and not from missing
    // bytes.
    StuffItem unknown;
    EXPECT_FALSE(unknown.Read(*PayloadOf(PeerEncode(PeerStuffItem::Plain(3, 4242, PeerMedikit)))));
}

// Items follow one another without a gap, so a reader that misjudges the tail of one kind would
// shift the items after it. Putting all ten kinds in one container brings that out.
TEST_F(ItemRecordRoundTrip, AContainerArrivesWithItemsOfEveryKindInOrder)
{
    PeerContainer sent;
    sent.id = 0x0A0B0C0D0E0F1011;
    sent.capacity = 17;
    const std::vector<ItemCase> cases = ItemCases();
    for (const ItemCase& c : cases)
        sent.items.push_back(c.sent);
    PeerBytes bytes = PeerEncode(sent);
    IntrusivePtr<MemoryFile> payload = PayloadOf(bytes);
    GameContainer container;
    ASSERT_TRUE(container.Read(*payload));
    EXPECT_EQ(payload->GetPosition(), long(bytes.size()));
    EXPECT_EQ(container.GetId(), sent.id);
    EXPECT_EQ(container.GetCapacity(), sent.capacity);
    // Stops the test on a mismatch, since the loop below indexes the client's items by their
    // position in the sent list.
    ASSERT_EQ(container.GetCount(), int32_t(sent.items.size()));
    for (size_t i = 0; i < cases.size(); ++i)
        ExpectItem(*container.GetItems()[i], cases[i].sent, cases[i].name);
}

TEST_F(ItemRecordRoundTrip, ContainerCountsAreCheckedAgainstTheirBytes)
{
    PeerContainer sent;
    sent.items = {PeerStuffItem::Armor(1, 100), PeerStuffItem::Weapon(2, 200)};

    // The peer's count can be set apart from its items, which lets a record claim a number that
    // its contents do not bear out. Here nothing follows a count of -3, and the read still
    // succeeds.
    PeerContainer negative = sent;
    negative.items.clear();
    negative.count = -3;
    GameContainer container;
    EXPECT_TRUE(container.Read(*PayloadOf(PeerEncode(negative))));
    EXPECT_EQ(container.GetCount(), 0) << "a negative count holds no items";

    PeerContainer inflated = sent;
    // Claims 3000 items where the bytes hold two.
    inflated.count = 3000;
    LogCapture log;
    EXPECT_FALSE(container.Read(*PayloadOf(PeerEncode(inflated))));
    EXPECT_EQ(container.GetCount(), 0) << "refused before any item";
    EXPECT_EQ(log.Messages().size(), 1u);

    // Here the count agrees with the two items, so only the cut is wrong. Wherever it falls, even
    // inside the second item, the container and its items together log one message, not one each.
    PeerBytes bytes = PeerEncode(sent);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        GameContainer cutShort;
        LogCapture cutLog;
        EXPECT_FALSE(cutShort.Read(*PayloadOf(PeerBytes(bytes.begin(), bytes.begin() + long(cut)))))
            << "cut at " << cut;
        EXPECT_EQ(cutLog.Messages().size(), 1u) << "cut at " << cut;
    }
}

TEST_F(ItemRecordRoundTrip, AbilitiesArriveWithSignedTypesAndTheLastValueOfATwiceSentType)
{
    PeerAbilitySet sent;
    // Five entries give four values: type 3 is sent as 10 and then as 12, and 12 stays. Type -2
    // would turn into 254 if its byte were read as unsigned, and 127 is the highest type a signed
    // byte can hold.
    sent.entries = {{-2, 0x0304}, {30, 5}, {3, 10}, {127, -1}, {3, 12}};
    PeerBytes bytes = PeerEncode(sent);
    IntrusivePtr<MemoryFile> payload = PayloadOf(bytes);
    PlayerAbilitySet set;
    ASSERT_TRUE(set.Read(*payload));
    EXPECT_EQ(payload->GetPosition(), long(bytes.size()));
    std::map<int32_t, int16_t> expected = {{-2, 0x0304}, {3, 12}, {30, 5}, {127, -1}};
    EXPECT_EQ(set.GetValues(), expected);

    // Claims six entries while five are encoded. The set still holds the values of the first read,
    // so an unchanged map shows that a refused read replaces nothing.
    sent.count = 6;
    LogCapture log;
    EXPECT_FALSE(set.Read(*PayloadOf(PeerEncode(sent))));
    EXPECT_EQ(set.GetValues(), expected) << "a count beyond the bytes leaves the set as it was";
}

// Every field a distinct value.
PeerProfile DistinctProfile()
{
    PeerProfile sent;
    sent.playerId = 0x0102030405060708;
    sent.abilities.entries = {{2, 40}, {30, 3}};
    sent.teamUnitIds = {101, -102, 103};
    sent.flags = 0x84;
    sent.areaId = -12;
    sent.clanId = 13;
    sent.name = "Ilse";
    sent.male = 0;
    sent.level = 14;
    // Larger than 32 bits can hold (4294967295 at most), so a total narrowed on the way would not
    // match.
    sent.experience = 15000000000;
    sent.bannedUntil = -1;
    sent.silencedUntil = 17;
    sent.tillTime = 18;
    sent.unitsKilled = 19;
    sent.unitsLost = 20;
    sent.damageGiven = 21;
    sent.damageTaken = 22;
    sent.gamesWon = 23;
    sent.gamesLost = 24;
    sent.gamesQuit = 25;
    sent.statisticD = 26;
    return sent;
}

// Leaves out the extra value and the donation mark, because which of them a record carries depends
// on its last flag; the callers check those two themselves.
void ExpectProfile(const PlayerProfile& profile, const PeerProfile& sent)
{
    EXPECT_EQ(profile.playerId, sent.playerId);
    // Builds the expected map by the reader's own rule, where a later entry of the same type
    // replaces the earlier one.
    std::map<int32_t, int16_t> abilities;
    for (const PeerAbility& entry : sent.abilities.entries)
        abilities[entry.type] = entry.value;
    EXPECT_EQ(profile.abilities->GetValues(), abilities);
    for (size_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(profile.teamUnitIds[slot], sent.teamUnitIds[slot]) << "team slot " << slot;
    EXPECT_EQ(profile.flags, sent.flags);
    EXPECT_EQ(profile.areaId, sent.areaId);
    EXPECT_EQ(profile.clanId, sent.clanId);
    EXPECT_EQ(profile.name, sent.name);
    EXPECT_EQ(profile.male, sent.male);
    EXPECT_EQ(profile.level, sent.level);
    EXPECT_EQ(profile.experience, sent.experience);
    EXPECT_EQ(profile.bannedUntil, sent.bannedUntil);
    EXPECT_EQ(profile.silencedUntil, sent.silencedUntil);
    EXPECT_EQ(profile.tillTime, sent.tillTime);
    EXPECT_EQ(profile.unitsKilled, sent.unitsKilled);
    EXPECT_EQ(profile.unitsLost, sent.unitsLost);
    EXPECT_EQ(profile.damageGiven, sent.damageGiven);
    EXPECT_EQ(profile.damageTaken, sent.damageTaken);
    EXPECT_EQ(profile.gamesWon, sent.gamesWon);
    EXPECT_EQ(profile.gamesLost, sent.gamesLost);
    EXPECT_EQ(profile.gamesQuit, sent.gamesQuit);
    EXPECT_EQ(profile.statisticD, sent.statisticD);
}

TEST_F(ItemRecordRoundTrip, AProfileArrivesFieldByFieldWithItsDonationMark)
{
    PeerProfile sent = DistinctProfile();
    sent.donationMark = 27;
    PeerBytes bytes = PeerEncode(sent);
    IntrusivePtr<MemoryFile> payload = PayloadOf(bytes);
    // The first argument becomes the profile's extra value. Starting from -4 and not 0 tells a
    // value left alone from one that was read as zero.
    PlayerProfile profile(-4, "", 1);
    ASSERT_TRUE(profile.Read(*payload));
    EXPECT_EQ(payload->GetPosition(), long(bytes.size()));
    ExpectProfile(profile, sent);
    EXPECT_EQ(profile.donationMark, 27);
    EXPECT_EQ(profile.extraValue, -4) << "last flag 0: no extra value";
}

TEST_F(ItemRecordRoundTrip, AProfileWithItsLastFlagSetCarriesTheExtraValueInstead)
{
    PeerProfile sent = DistinctProfile();
    sent.lastFlag = 9;
    sent.extraValue = 0x7060504030201000;
    // Set on the sending side although the record will not carry it. The profile starts with 5, so
    // ending with 27 would mean that the mark had travelled after all.
    sent.donationMark = 27;
    PeerBytes bytes = PeerEncode(sent);
    IntrusivePtr<MemoryFile> payload = PayloadOf(bytes);
    PlayerProfile profile(0, "", 1);
    profile.donationMark = 5;
    ASSERT_TRUE(profile.Read(*payload));
    EXPECT_EQ(payload->GetPosition(), long(bytes.size()));
    ExpectProfile(profile, sent);
    EXPECT_EQ(profile.extraValue, sent.extraValue);
    EXPECT_EQ(profile.donationMark, 5) << "the donation mark does not travel with the extra value";
}

} // namespace
