#pragma once

#include "peer/PeerFraming.h"
#include "peer/PeerLobbyRecords.h"

#include <cstdint>
#include <map>
#include <string>

// The squads made on a peer by profile id, each as team creation sent it:
// the squad's name, its units' names and looks.
using PeerMadeSquads = std::map<int64_t, PeerGameTeam>;
// Squads by the account that made them.
using PeerAccountSquads = std::map<std::string, PeerMadeSquads>;

// The profile id the peer gives the first squad made on it; each further
// squad takes the next, whatever account makes it.
constexpr int64_t PeerFirstSquadId = 1001;

// The accounts a scripted server knows: the ticket each log-in was handed,
// the account each game connection entered with, and the squads each
// account made. Profile ids are unique across accounts, so an id names one
// squad of one account. A connection that never entered stands for the
// account with the empty name, so that a test may make squads without a
// log-in.
class PeerAccounts
{
public:
    explicit PeerAccounts(PeerAccountSquads existing = {});

    // A new ticket for a log-in of the account, replacing its earlier one:
    // flag byte 0 (not empty), then 16 random bytes, so that no client
    // enters as another account by making up its ticket.
    PeerBytes Issue(const std::string& account);
    // Binds the connection to the account the ticket was handed to; false,
    // binding nothing, for a ticket no log-in holds.
    bool Enter(int connection, const PeerBytes& ticket);
    // The account the connection entered with; empty before its entry.
    const std::string& AccountOf(int connection) const;
    // The squads of the connection's account.
    const PeerMadeSquads& SquadsOf(int connection) const;
    // Files a squad made on the connection under its account; the squad's
    // new id.
    int64_t Make(int connection, const PeerGameTeam& team);
    // The squad of that id when the connection's account made it; null
    // otherwise.
    const PeerGameTeam* FindOwn(int connection, int64_t id) const;
    // Whether another account than the connection's made the squad of that
    // id: a selection of it is refused.
    bool IsAnothers(int connection, int64_t id) const;

private:
    std::map<PeerBytes, std::string> tickets;
    std::map<int, std::string> entered;
    PeerAccountSquads squads;
    int64_t nextId = PeerFirstSquadId;
};
