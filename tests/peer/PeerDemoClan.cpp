#include "peer/PeerDemoClan.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerAccounts.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerLogin.h"

namespace
{

constexpr uint8_t ClanMemberList = 3;
constexpr uint8_t ClanLeaderFlag = 1;
// An hour on the server's clock, in its 100 ns steps.
constexpr int64_t Hour = 36000000000LL;

PeerPlayerInfo DemoRanked(const std::string& name, bool inClan, int8_t rank)
{
    PeerPlayerInfo player = PeerPlayerInfo::Named(name);
    player.level = PeerDemoLevelOf(name);
    player.rank = rank;
    player.clanId = inClan ? uint16_t(PeerDemoClanId) : 0;
    return player;
}

} // namespace

bool PeerDemoInClan(int64_t squadId)
{
    return squadId == PeerDemoSquadId || squadId == PeerFirstSquadId;
}

PeerClanRecord PeerDemoClan()
{
    PeerClanRecord clan;
    clan.id = PeerDemoClanId;
    clan.name = PeerDemoClanName;
    clan.level = 3;
    clan.experience = 2500;
    clan.features.perks = {101};
    return clan;
}

PeerPlayerList PeerDemoClanMembers(const std::string& squadName)
{
    PeerPlayerInfo leader = DemoRanked(PeerDemoClanLeader, true, 5);
    leader.flags = ClanLeaderFlag;
    PeerPlayerList members;
    members.entries = {leader, DemoRanked(squadName, true, 2)};
    return members;
}

std::vector<PeerCommand> PeerDemoClanCommands(const std::string& squadName)
{
    PeerLocationPlayerList members;
    for (PeerPlayerInfo member : PeerDemoClanMembers(squadName).entries) {
        member.areaId = PeerDemoArea;
        members.entries.push_back(member);
    }
    return {PeerClanRecordCommand(PeerDemoClan()), PeerSocialEventCommand(ClanMemberList, members)};
}

std::vector<PeerCommand> PeerDemoRankCommands(const std::string& squadName, int64_t squadId)
{
    const bool inClan = PeerDemoInClan(squadId);
    PeerRankPages pages;
    // By experience: the levels of the evening decide; by rank the leader is ahead.
    pages.byExperience.entries = {DemoRanked("Sigvar", true, 5), DemoRanked("Tove", false, 3),
                                  DemoRanked("Orm", false, 4), DemoRanked("Ann", false, 2),
                                  DemoRanked(squadName, inClan, 2)};
    pages.byRank.entries = {DemoRanked("Sigvar", true, 5), DemoRanked("Orm", false, 4),
                            DemoRanked("Tove", false, 3), DemoRanked(squadName, inClan, 2),
                            DemoRanked("Ann", false, 2)};
    pages.ownByExperience = 5;
    pages.ownByRank = 4;
    pages.updateTime = PeerLogin().serverTime - Hour;
    PeerClanBrief wolves;
    wolves.id = PeerDemoClanId;
    wolves.value = 3;
    wolves.name = PeerDemoClanName;
    PeerClanBrief ravens;
    ravens.id = 4;
    ravens.value = 2;
    ravens.name = "Grey Ravens";
    PeerClanBriefList clans;
    clans.entries = {wolves, ravens};
    return {PeerPlayerRankPageCommand(pages), PeerClanRankPageCommand(clans, pages.updateTime)};
}

std::vector<PeerCommand> PeerDemoClanCard(const std::string& squadName, const std::string& id)
{
    if (id != std::to_string(PeerDemoClanId))
        return {};
    return {PeerClanInfoCommand(PeerDemoClan(), PeerDemoClanMembers(squadName))};
}
