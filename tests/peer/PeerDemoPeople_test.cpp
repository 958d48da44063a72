#include "peer/PeerDemoClan.h"
#include "peer/PeerDemoPeople.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

// Where a level begins on the clan curve.
int64_t ClanLevelStart(int64_t level)
{
    return level <= 1 ? 0 : 20000 * (level - 1) + 8000 * (level - 1) * (level - 2);
}

} // namespace

TEST(PeerDemoPeople, TheRankIsTheHighestRowReachedLessTheQuitPenalty)
{
    struct Case
    {
        int32_t won, lost, quit;
        int8_t rank;
    };
    for (const Case& c : {Case{19, 0, 0, 0}, Case{20, 0, 0, 1}, Case{30, 10, 0, 2}, Case{3600, 1400, 0, 19},
                          Case{3600, 2400, 0, 10}, Case{70, 60, 3, 5}, Case{20, 20, 10, 0}, Case{0, 0, 0, 0},
                          Case{60, 100, 80, -7}, Case{20, 0, 6, 1}})
    {
        SCOPED_TRACE(std::to_string(c.won) + "/" + std::to_string(c.lost) + "/" + std::to_string(c.quit));
        EXPECT_EQ(PeerDemoRatingRank(c.won, c.lost, c.quit), c.rank);
    }
}

// A player's card says what his list entry says: level, rank by his games,
// clan and the leader's mark.
TEST(PeerDemoPeople, EveryPlayersCardAgreesWithHisEntry)
{
    std::set<int64_t> ids;
    for (const PeerDemoPerson& person : PeerDemoPeople())
    {
        SCOPED_TRACE(person.name);
        const PeerPlayerInfo entry = PeerDemoEntry(person);
        const PeerCard card = PeerDemoPersonCard(person);
        const PeerProfile& profile = card.profile;
        EXPECT_EQ(profile.name, entry.name);
        EXPECT_EQ(profile.level, entry.level);
        EXPECT_EQ(PeerDemoRatingRank(profile.gamesWon, profile.gamesLost, profile.gamesQuit), entry.rank);
        EXPECT_EQ(uint16_t(profile.clanId), entry.clanId);
        EXPECT_EQ(profile.flags, entry.flags);
        EXPECT_EQ(profile.male, entry.male);
        EXPECT_EQ(profile.areaId, entry.areaId);
        EXPECT_TRUE(ids.insert(profile.playerId).second) << "a player id of his own";
        const PeerDemoMembership membership = PeerDemoMembershipOf(person.name);
        EXPECT_EQ(entry.flags, membership.leads ? 4 : 0);
        EXPECT_EQ(entry.clanId, membership.clanId);
    }
    EXPECT_TRUE(PeerDemoMembershipOf(PeerDemoClanLeader).leads);
    EXPECT_EQ(PeerDemoMembershipOf(PeerDemoClanLeader).clanId, uint16_t(PeerDemoClanId));
    EXPECT_EQ(PeerDemoMembershipOf("Ylva").clanId, uint16_t(PeerDemoRivalClanId));
    EXPECT_FALSE(PeerDemoMembershipOf("Ylva").leads);
    EXPECT_EQ(PeerDemoMembershipOf("Ann").clanId, 0) << "not every player is in a clan";
}

// Every unit on a card wears clothes and carries armour and a firearm, in a
// look no other unit of the evening has, of its player's gender.
TEST(PeerDemoPeople, EveryUnitOnACardIsDressedInALookOfItsOwn)
{
    std::set<std::vector<int32_t>> looks;
    for (const PeerDemoPerson& person : PeerDemoPeople())
    {
        SCOPED_TRACE(person.name);
        const PeerCard card = PeerDemoPersonCard(person);
        for (size_t slot = 0; slot < card.units.size(); ++slot)
        {
            const PeerUnit& unit = card.units[slot];
            EXPECT_EQ(unit.name, person.units[slot]);
            EXPECT_EQ(unit.ownerId, uint64_t(card.profile.playerId));
            const auto& base = unit.face.base;
            // The sample bodies alternate: odd ids for men, even for women.
            EXPECT_EQ(base[0] % 2, person.male ? 1 : 0);
            EXPECT_NE(base[7], 0) << "a jacket";
            EXPECT_NE(base[9], 0) << "trousers";
            EXPECT_NE(card.equipped[slot].armorId, 0);
            EXPECT_NE(card.equipped[slot].weapons[0].prototypeId, 0);
            EXPECT_TRUE(looks.insert(std::vector<int32_t>(base.begin(), base.end())).second) << unit.name;
        }
    }
}

// The squad's own card is its kept record: its id, units and what they hold.
TEST(PeerDemoPeople, TheSquadsCardShowsWhatItsUnitsHold)
{
    PeerPlayerStats squad;
    squad.profile.playerId = 1001;
    squad.profile.name = "Haldor";
    squad.units[1].name = "Ranta";
    squad.units[1].equippedIds = {21, 22, 0};
    squad.containers[1].items = {PeerStuffItem::Armor(21, 30, {1, 0, 0}), PeerStuffItem::Weapon(22, 12, {5})};
    const PeerCard card = PeerDemoSquadCard(squad);
    EXPECT_EQ(card.profile.playerId, 1001);
    EXPECT_EQ(card.units[1].name, "Ranta");
    EXPECT_EQ(card.equipped[1].armorId, 30);
    EXPECT_EQ(card.equipped[1].armorModifications[0], 1);
    EXPECT_EQ(card.equipped[1].weapons[0].prototypeId, 12);
    EXPECT_EQ(card.equipped[1].weapons[0].upgradeIds[0], 5);
    EXPECT_EQ(card.equipped[1].weapons[1].prototypeId, 0);
    EXPECT_EQ(card.equipped[0].armorId, 0) << "nothing worn";
}

// The clan's level is the one its experience reaches on the clan curve, its
// perks are the sample catalogue's (ids 0 to 4), one spent for each level
// above the first, a member limit among them, and its leader is marked.
TEST(PeerDemoPeople, TheClansAddUp)
{
    for (const PeerClanRecord& clan : {PeerDemoClan(), PeerDemoRivalClan()})
    {
        SCOPED_TRACE(clan.name);
        EXPECT_GE(clan.experience, ClanLevelStart(clan.level));
        EXPECT_LT(clan.experience, ClanLevelStart(clan.level + 1));
        EXPECT_LT(clan.experience + 100, ClanLevelStart(clan.level + 1)) << "a hundred more keeps the level";
        int spent = 0;
        bool members = false;
        for (uint16_t perk : clan.features.perks)
        {
            EXPECT_LE(perk, 4) << "in the sample clan catalogue";
            spent += perk != 0 ? 1 : 0;
            members = members || perk == 1 || perk == 2;
        }
        EXPECT_EQ(spent, clan.level - 1);
        EXPECT_TRUE(members) << "room for members";
    }

    const PeerPlayerList listed = PeerDemoClanMembers("Haldor");
    ASSERT_EQ(listed.entries.size(), 2u);
    EXPECT_EQ(listed.entries[0].name, PeerDemoClanLeader);
    EXPECT_EQ(listed.entries[0].flags, 4);
    EXPECT_EQ(listed.entries[1].flags, 0);
}
