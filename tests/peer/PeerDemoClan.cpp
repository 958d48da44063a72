#include "peer/PeerDemoClan.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerAccounts.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoPeople.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerLogin.h"

#include <algorithm>

namespace
{

constexpr uint8_t ClanMemberList = 3;
// The sample clan catalogue: the base, five members' room, better aim.
const std::vector<uint16_t> DemoClanPerks = {0, 1, 4};
// An hour on the server's clock, in its 100 ns steps.
constexpr int64_t Hour = 36000000000LL;

// The squad as the lists show it: its level, the rank its games give it and its clan.
PeerPlayerInfo SquadEntry(const PeerPlayerStats& squad)
{
    const PeerProfile& profile = squad.profile;
    PeerPlayerInfo player = PeerPlayerInfo::Named(profile.name);
    player.level = uint8_t(profile.level);
    player.rank = PeerDemoRatingRank(profile.gamesWon, profile.gamesLost, profile.gamesQuit);
    player.clanId = uint16_t(profile.clanId);
    player.male = profile.male;
    return player;
}

PeerPlayerInfo Leader()
{
    return PeerDemoEntry(*PeerDemoFindPerson(PeerDemoClanLeader));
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
    clan.experience = 64000;
    clan.features.perks = DemoClanPerks;
    return clan;
}

PeerPlayerList PeerDemoClanMembers(const std::string& squadName)
{
    PeerPlayerInfo member = PeerPlayerInfo::Named(squadName);
    member.level = uint8_t(PeerDemoLevel);
    member.clanId = uint16_t(PeerDemoClanId);
    PeerPlayerList members;
    members.entries = {Leader(), member};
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

std::vector<PeerCommand> PeerDemoRankCommands(const PeerPlayerStats& squad)
{
    PeerRankPages pages;
    std::vector<std::pair<int64_t, PeerPlayerInfo>> byExperience = {{squad.profile.experience, SquadEntry(squad)}};
    for (const PeerDemoPerson& person : PeerDemoPeople())
        byExperience.push_back({person.experience, PeerDemoEntry(person)});
    std::stable_sort(byExperience.begin(), byExperience.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : byExperience)
        pages.byExperience.entries.push_back(entry.second);
    pages.byRank.entries = pages.byExperience.entries;
    std::stable_sort(pages.byRank.entries.begin(), pages.byRank.entries.end(),
                     [](const PeerPlayerInfo& a, const PeerPlayerInfo& b) { return a.rank > b.rank; });
    const auto place = [&](const PeerPlayerList& list) {
        const auto found = std::find_if(list.entries.begin(), list.entries.end(),
                                        [&](const PeerPlayerInfo& entry) { return entry.name == squad.profile.name; });
        return int32_t(found - list.entries.begin());
    };
    pages.ownByExperience = place(pages.byExperience);
    pages.ownByRank = place(pages.byRank);
    pages.updateTime = PeerLogin().serverTime - Hour;
    const PeerClanRecord ownClan = PeerDemoClan();
    PeerClanBrief wolves;
    wolves.id = ownClan.id;
    wolves.value = uint8_t(ownClan.level);
    wolves.name = ownClan.name;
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
