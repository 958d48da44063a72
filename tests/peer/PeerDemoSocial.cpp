/*
 * Keeps a friend list and an ignore list for each squad and turns each change into commands for
 * the client. Answer parses chat text and Befriend skips the parsing, but both end in Put, which
 * alone alters the lists. ListOf creates a squad's record on first use, whereas ListsOf and
 * IsIgnored only look it up.
 */
#include "peer/PeerDemoSocial.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerDemoPeople.h"

#include <algorithm>
#include <sstream>

namespace
{

constexpr int FriendList = 1;
constexpr int IgnoreList = 2;

// Names that match no person are left out; an empty list still makes a command.
PeerCommand ListCommand(int kind, const std::vector<std::string>& names)
{
    PeerLocationPlayerList players;
    for (const std::string& name : names)
        if (const PeerDemoPerson* person = PeerDemoFindPerson(name))
            players.entries.push_back(PeerDemoEntry(*person));
    return PeerSocialEventCommand(uint8_t(kind), players);
}

} // namespace

std::vector<PeerCommand> PeerDemoSocial::ListsOf(const std::string& squad) const
{
    // A squad without a record is shown the default Lists, so its friend list already holds
    // PeerDemoFriend.
    const auto found = lists.find(squad);
    const Lists kept = found != lists.end() ? found->second : Lists{};
    return {ListCommand(FriendList, kept.friends), ListCommand(IgnoreList, kept.ignored)};
}

std::vector<PeerCommand> PeerDemoSocial::Answer(const std::string& squad, const std::string& text)
{
    std::istringstream words(text);
    std::string command;
    std::string name;
    std::string on;
    std::string more;
    // Exactly three words pass: "/friend Ann" lacks one, and "/friend Ann 1 x" has one too many.
    if (!(words >> command >> name >> on) || (words >> more) || (on != "0" && on != "1"))
        return {};
    if (command == "/friend")
        return Put(squad, FriendList, name, on == "1");
    if (command == "/ignore")
        return Put(squad, IgnoreList, name, on == "1");
    return {};
}

std::vector<PeerCommand> PeerDemoSocial::Befriend(const std::string& squad, const std::string& name)
{
    return Put(squad, FriendList, name, true);
}

bool PeerDemoSocial::IsIgnored(const std::string& squad, const std::string& name) const
{
    const auto found = lists.find(squad);
    return found != lists.end() &&
           std::count(found->second.ignored.begin(), found->second.ignored.end(), name) != 0;
}

std::vector<std::string>& PeerDemoSocial::ListOf(const std::string& squad, int kind)
{
    Lists& kept = lists[squad];
    return kind == FriendList ? kept.friends : kept.ignored;
}

std::vector<PeerCommand> PeerDemoSocial::Put(const std::string& squad, int kind, const std::string& name, bool on)
{
    const PeerDemoPerson* person = PeerDemoFindPerson(name);
    if (!person || name == squad)
        return {};
    std::vector<std::string>& list = ListOf(squad, kind);
    const auto listed = std::find(list.begin(), list.end(), name);
    // Already in the wanted state: befriending Ann on a fresh squad returns nothing.
    if (on == (listed != list.end()))
        return {};
    std::vector<PeerCommand> changes;
    if (on) {
        // Nobody is both a friend and ignored.
        const int other = kind == FriendList ? IgnoreList : FriendList;
        // Goes one level deep, since a removal never enters this branch. "/ignore Ann 1" on a
        // fresh squad yields her removal from the friends, then her entry on the ignore list.
        changes = Put(squad, other, name, false);
        ListOf(squad, kind).push_back(name);
    } else {
        // The check above guarantees that the name was found, so the iterator can be erased.
        list.erase(listed);
    }
    PeerLocationPlayerList change;
    change.entries.push_back(PeerDemoEntry(*person));
    if (!on)
        change.entries.back().level = 0;
    changes.push_back(PeerSocialEventCommand(uint8_t(kind), change));
    return changes;
}
