/*
 * Checks the functions that build the clan card's texts and decide which commands it offers. They
 * work on plain records, so the tests make members and areas by hand and open no screen. Expected
 * strings are put together from the same language texts and rank icons the functions use, so a
 * change of wording in the language data does not break them.
 */
#include "client/screens/lobby/ClanCardRules.h"

#include <gtest/gtest.h>

#include <string>

#include "client/items/PlayerProfile.h"
#include "client/items/StatBlock.h"
#include "client/units/ClanRecord.h"
#include "client/units/PlayerList.h"
#include "client/units/PlayerRank.h"
#include "core/FormatText.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"
#include "gui/TextFixture.h"

namespace {

// The default level 7 and rank 2 serve members whose figures don't matter; the leaders get 14 and
// 3, so a mix-up would show in the text.
IntrusivePtr<PlayerInfo> Member(const std::string& name, uint8_t flags, uint8_t level = 7, int8_t rank = 2)
{
    IntrusivePtr<PlayerInfo> member(new PlayerInfo());
    member->name = name;
    member->flags = flags;
    member->level = level;
    member->rank = rank;
    return member;
}

// The key is looked up as a language text, so it has to be one that exists; the tests borrow names
// of stats.
IntrusivePtr<LocationArea> Area(const std::string& key, int16_t holder)
{
    IntrusivePtr<LocationArea> area(new LocationArea());
    area->hintReference = key;
    area->controllingClan = holder;
    return area;
}

class ClanCardRules : public TextTest {
protected:
    static std::string Local(const std::string& key) { return LanguageManager::Instance()->GetLocalText(key); }
};

TEST_F(ClanCardRules, TheInformationLineNamesTheLeaderAmongTheMembersOrNobody)
{
    ClanRecord clan(3, "Ravens");
    clan.level = 4;
    PlayerList members;
    members.Append(Member("Ann", 0));
    // The leader comes second, so taking the first member would fail. The name holds "#{", which
    // begins markup, and has to arrive escaped.
    members.Append(Member("B#{ob", PlayerProfile::ClanLeaderFlag, 14, 3));
    EXPECT_EQ(BuildClanInformation(clan, members),
              FormatText(Local("Stat.claninformation"), FormatRankIcon(3) + EscapeMarkup("B#{ob") + " [14]", int32_t(2), clan.GetMaxMembers(),
                         int32_t(4), int32_t(clan.GetMaxLevel())));
    PlayerList leaderless;
    leaderless.Append(Member("Ann", 0));
    EXPECT_EQ(BuildClanInformation(clan, leaderless),
              FormatText(Local("Stat.claninformation"), std::string(), int32_t(1), clan.GetMaxMembers(), int32_t(4),
                         int32_t(clan.GetMaxLevel())));
}

TEST_F(ClanCardRules, HeldAreasFollowTheHeadingInWorldOrderAndNoneGivesNothing)
{
    // Clan 3 holds the first and third areas; the one between them belongs to clan 4 and must be
    // skipped without leaving a gap.
    const LocationAreas areas = {Area("Stat.hp", 3), Area("Stat.apmove", 4), Area("Stat.viewpower", 3)};
    EXPECT_EQ(BuildControlledLocations(areas, 3), "\n#[@1]#[*0]" + Local("Screen.ClanInfo.controlledLocations") +
                                                      "\n#[*0]" + Local("Stat.hp") + "\n#[*0]" + Local("Stat.viewpower"));
    EXPECT_EQ(BuildControlledLocations(areas, 5), "");
    EXPECT_EQ(BuildControlledLocations({Area("Stat.hp", 0)}, 0), "") << "clan 0 holds nothing";
}

TEST_F(ClanCardRules, TheLeadersRowIsYellowAndTheOthersWhite)
{
    EXPECT_EQ(ClanMemberRowText(*Member("Bob", PlayerProfile::ClanLeaderFlag, 14, 3)),
              FormatRankIcon(3) + "#{!0xFFFFFF00}Bob#{!} [14]");
    EXPECT_EQ(ClanMemberRowText(*Member("Ann", 0, 7, 2)), FormatRankIcon(2) + "#{!0xFFFFFFFF}Ann#{!} [7]");
}

TEST(ClanCardCommands, NeverForTheLeaderElseForAModeratorOrTheClansLeader)
{
    const IntrusivePtr<PlayerInfo> leader = Member("Bob", PlayerProfile::ClanLeaderFlag);
    const IntrusivePtr<PlayerInfo> member = Member("Ann", 0);
    // Even with both permissions set, the leader's own row offers no commands.
    EXPECT_FALSE(ShowsClanMemberCommands(*leader, true, true));
    EXPECT_TRUE(ShowsClanMemberCommands(*member, true, false));
    EXPECT_TRUE(ShowsClanMemberCommands(*member, false, true));
    EXPECT_FALSE(ShowsClanMemberCommands(*member, false, false));
    EXPECT_EQ(ClanCardRequestLine(0, "bob"), "/joinclan bob 0");
    EXPECT_EQ(ClanCardRequestLine(1, "bob"), "/clanleader bob");
    EXPECT_EQ(ClanCardRequestLine(2, "bob"), "");
    EXPECT_EQ(ClanCardRequestLine(-1, "bob"), "");
    EXPECT_STREQ(ClanCardQuestionKey(0), "msg.clan_ask_del");
    EXPECT_STREQ(ClanCardQuestionKey(1), "msg.clanleader_give");
    // An unknown command gives a null key here but an empty line above, so callers must test the
    // two results differently.
    EXPECT_EQ(ClanCardQuestionKey(2), nullptr);
}

} // namespace
