/*
 * Builds the demo's clan answers from one constant table of two clans. Lookups by clan id or
 * player name read that table, and the records, member lists, rating pages and clan cards are put
 * together from its rows and from the entries of the evening's people. Nothing is kept between
 * calls, so each answer depends only on its arguments and the constant demo data. The squad is in
 * no row: functions that list it add its entry themselves.
 */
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
// An hour on the server's clock, in its 100 ns steps.
constexpr int64_t Hour = 36000000000LL;

// A clan of the evening: its record's values and its players, the leader
// first. Perks are the sample clan catalogue's: the base, room for five
// members, better aim.
struct DemoClan
{
    int16_t id;
    const char* name;
    uint16_t level;
    int64_t experience;
    std::vector<uint16_t> perks;
    // Order matters: place 0 is the leader. Players dereferences the person found for each name,
    // so a name put here must belong to one of the evening's people.
    std::vector<const char*> players;
};

// Ids must differ from each other and from 0, since 0 stands for no clan in a membership and in a
// squad's profile.
const DemoClan Clans[] = {
    {PeerDemoClanId, PeerDemoClanName, 3, 64000, {0, 1, 4}, {PeerDemoClanLeader}},
    {PeerDemoRivalClanId, PeerDemoRivalClanName, 2, 31000, {0, 1}, {"Ketil", "Ylva"}},
};

// Takes the wide type so that a parsed id is compared unnarrowed; 65535 would become -1 as a
// 16-bit signed value. Gives null when no clan has the id.
const DemoClan* FindClan(int64_t id)
{
    for (const DemoClan& clan : Clans)
        if (clan.id == id)
            return &clan;
    return nullptr;
}

PeerClanRecord Record(const DemoClan& demo)
{
    PeerClanRecord clan;
    clan.id = demo.id;
    clan.name = demo.name;
    clan.level = demo.level;
    clan.experience = demo.experience;
    clan.features.perks = demo.perks;
    return clan;
}

// The clan's players as the lists show them, the leader first.
std::vector<PeerPlayerInfo> Players(const DemoClan& clan)
{
    std::vector<PeerPlayerInfo> players;
    for (const char* name : clan.players)
        players.push_back(PeerDemoEntry(*PeerDemoFindPerson(name)));
    return players;
}

// The squad as the lists show it: its level, the rank its games give him and its clan.
PeerPlayerInfo SquadEntry(const PeerPlayerStats& squad)
{
    const PeerProfile& profile = squad.profile;
    PeerPlayerInfo player = PeerPlayerInfo::Named(profile.name);
    player.level = uint8_t(profile.level);
    // The rank is worked out from the games won, lost and quit, so it follows the profile's
    // counters and is not stored in it.
    player.rank = PeerDemoRatingRank(profile.gamesWon, profile.gamesLost, profile.gamesQuit);
    player.clanId = uint16_t(profile.clanId);
    player.male = profile.male;
    return player;
}

// The decimal id a chat command names: digits only, within 16 bits.
bool ParseClanId(const std::string& text, int64_t& id)
{
    // The length limit comes before the conversion: five digits at most keep std::stol from
    // overflowing. "65540" passes this line and falls to the 16-bit bound below, while "-4" fails
    // on its sign.
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    id = std::stol(text);
    return id <= 0xFFFF;
}

} // namespace

bool PeerDemoInClan(int64_t squadId)
{
    return squadId == PeerDemoSquadId || squadId == PeerFirstSquadId;
}

// Compares the name with each clan's players in turn. Sigvar, at place 0 of clan 9, gives {9,
// true}; Ylva, at place 1 of clan 4, gives {4, false}; an unknown name gives the defaults, id 0
// and no lead.
PeerDemoMembership PeerDemoMembershipOf(const std::string& name)
{
    for (const DemoClan& clan : Clans)
        for (size_t place = 0; place < clan.players.size(); ++place)
            if (name == clan.players[place])
                return {uint16_t(clan.id), place == 0};
    return {};
}

PeerClanRecord PeerDemoClan()
{
    return Record(*FindClan(PeerDemoClanId));
}

PeerClanRecord PeerDemoRivalClan()
{
    return Record(*FindClan(PeerDemoRivalClanId));
}

// The squad goes in last, behind the leader, and callers may rely on that place. Its entry is made
// from the name and the demo's level alone, not from the squad's stats.
PeerPlayerList PeerDemoClanMembers(const std::string& squadName)
{
    PeerPlayerInfo member = PeerPlayerInfo::Named(squadName);
    member.level = uint8_t(PeerDemoLevel);
    member.clanId = uint16_t(PeerDemoClanId);
    PeerPlayerList members;
    members.entries = Players(*FindClan(PeerDemoClanId));
    members.entries.push_back(member);
    return members;
}

std::vector<PeerCommand> PeerDemoClanCommands(const std::string& squadName)
{
    PeerLocationPlayerList members;
    // Each member is taken by value, because the area is written into the copy: the lobby's list
    // puts them all in the demo's area.
    for (PeerPlayerInfo member : PeerDemoClanMembers(squadName).entries) {
        member.areaId = PeerDemoArea;
        members.entries.push_back(member);
    }
    return {PeerClanRecordCommand(PeerDemoClan()), PeerSocialEventCommand(ClanMemberList, members)};
}

std::vector<PeerCommand> PeerDemoRankCommands(const PeerPlayerStats& squad)
{
    PeerRankPages pages;
    // The squad is entered first, so the stable sort leaves it ahead of players with the same
    // experience.
    std::vector<std::pair<int64_t, PeerPlayerInfo>> byExperience = {{squad.profile.experience, SquadEntry(squad)}};
    for (const PeerDemoPerson& person : PeerDemoPeople())
        byExperience.push_back({person.experience, PeerDemoEntry(person)});
    std::stable_sort(byExperience.begin(), byExperience.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : byExperience)
        pages.byExperience.entries.push_back(entry.second);
    // Starting from the experience order makes it the tie-break: players of equal rank stay sorted
    // by experience.
    pages.byRank.entries = pages.byExperience.entries;
    std::stable_sort(pages.byRank.entries.begin(), pages.byRank.entries.end(),
                     [](const PeerPlayerInfo& a, const PeerPlayerInfo& b) { return a.rank > b.rank; });
    // Gives the squad's position counted from 0, found by name, so both lists must be in their
    // final order before it is called.
    const auto place = [&](const PeerPlayerList& list) {
        const auto found = std::find_if(list.entries.begin(), list.entries.end(),
                                        [&](const PeerPlayerInfo& entry) { return entry.name == squad.profile.name; });
        return int32_t(found - list.entries.begin());
    };
    pages.ownByExperience = place(pages.byExperience);
    pages.ownByRank = place(pages.byRank);
    pages.updateTime = PeerLogin().serverTime - Hour;
    PeerClanBriefList clans;
    for (const DemoClan& clan : Clans) {
        PeerClanBrief brief;
        brief.id = clan.id;
        brief.value = uint8_t(clan.level);
        brief.name = clan.name;
        clans.entries.push_back(brief);
    }
    return {PeerPlayerRankPageCommand(pages), PeerClanRankPageCommand(clans, pages.updateTime)};
}

std::vector<PeerCommand> PeerDemoClanCard(const PeerProfile& squad, const std::string& id)
{
    int64_t clanId = 0;
    // A text that is no id leaves the clan null without a search, so it ends like an id no clan
    // has.
    const DemoClan* clan = ParseClanId(id, clanId) ? FindClan(clanId) : nullptr;
    if (!clan)
        return {};
    // A squad without a clan carries id 0, which matches no row, so it gets the plain member list
    // below, without itself in it.
    if (clan->id == squad.clanId)
        return {PeerClanInfoCommand(Record(*clan), PeerDemoClanMembers(squad.name))};
    PeerPlayerList members;
    members.entries = Players(*clan);
    return {PeerClanInfoCommand(Record(*clan), members)};
}
