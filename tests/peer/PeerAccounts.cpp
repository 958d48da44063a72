/*
 * Links three tables: a ticket leads to an account, an entered connection leads to an account, and
 * an account leads to its squads by id. Issue fills the first, Enter copies the account's name
 * from it into the second, and the squad methods start from AccountOf, so a connection must enter
 * before it acts for a named account.
 */
#include "peer/PeerAccounts.h"

#include <algorithm>
#include <random>

PeerAccounts::PeerAccounts(PeerAccountSquads existing) : squads(std::move(existing))
{
    // A map's last key is its largest, so numbering goes on after the highest existing id: 1005
    // gives 1006, while 7 leaves PeerFirstSquadId in place.
    for (const auto& [account, made] : squads)
        if (!made.empty())
            nextId = std::max(nextId, made.rbegin()->first + 1);
}

PeerBytes PeerAccounts::Issue(const std::string& account)
{
    // Connections already entered hold the account's name, not the ticket, so they outlive this
    // erasure.
    for (auto held = tickets.begin(); held != tickets.end();)
        held = held->second == account ? tickets.erase(held) : std::next(held);
    std::random_device source;
    PeerBytes ticket(17, 0);
    for (size_t at = 1; at < ticket.size(); ++at)
        ticket[at] = uint8_t(source());
    tickets[ticket] = account;
    return ticket;
}

bool PeerAccounts::Enter(int connection, const PeerBytes& ticket)
{
    const auto held = tickets.find(ticket);
    if (held == tickets.end())
        return false;
    entered[connection] = held->second;
    return true;
}

const std::string& PeerAccounts::AccountOf(int connection) const
{
    // Static, because the returned reference must outlive the call.
    static const std::string none;
    const auto found = entered.find(connection);
    return found != entered.end() ? found->second : none;
}

const PeerMadeSquads& PeerAccounts::SquadsOf(int connection) const
{
    static const PeerMadeSquads none;
    const auto found = squads.find(AccountOf(connection));
    return found != squads.end() ? found->second : none;
}

int64_t PeerAccounts::Make(int connection, const PeerGameTeam& team)
{
    const int64_t id = nextId++;
    squads[AccountOf(connection)][id] = team;
    return id;
}

const PeerGameTeam* PeerAccounts::FindOwn(int connection, int64_t id) const
{
    const PeerMadeSquads& own = SquadsOf(connection);
    const auto found = own.find(id);
    return found != own.end() ? &found->second : nullptr;
}

bool PeerAccounts::IsAnothers(int connection, int64_t id) const
{
    const std::string& account = AccountOf(connection);
    // An id that no account made gives false here and null from FindOwn.
    return std::any_of(squads.begin(), squads.end(),
                       [&](const auto& made) { return made.first != account && made.second.count(id) != 0; });
}
