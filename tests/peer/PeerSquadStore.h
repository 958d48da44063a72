#pragma once

#include "peer/PeerDemoOrder.h"
#include "peer/PeerFraming.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

class PeerAccounts;
class TestPeer;

// The squads of the demo's server as it keeps them through an evening: one
// record per account and profile id, made on the squad's first selection and
// changed only by what the server accepts afterwards (purchases, stuff moved
// between the storage and the units, skills and perks, trades, and what a
// battle used up and added). Every later selection of the squad, on any
// connection of the account, and every later battle finds it as it was left.
class PeerSquadStore
{
public:
    using MakeSquad = std::function<PeerPlayerStats()>;

    explicit PeerSquadStore(std::shared_ptr<const PeerAccounts> accounts);

    // The connection's selection of the squad of that id, made by the call
    // the first time its account selects it.
    PeerDemoCustomer& Select(int connection, int64_t id, const MakeSquad& make);
    // The connection's selected squad; null before a selection.
    PeerDemoCustomer* Selected(int connection);

    // Command 57: the storage, then per unit its three equipped ids and its
    // container. Taken only when it moves the squad's own stuff: the same
    // containers and the same items (each kept as the server knows it, only
    // its place changes), within every capacity, each equipped id in its
    // unit's container. Empty on success, else why it was refused.
    std::string Transfer(int connection, const PeerBytes& payload);
    // Command 37: a unit id of the squad, then its skills and perks, which
    // replace the unit's when the skills spend no more points than the
    // squad's level gives (DemoSkillPointsToLevel). On success `unit` is the
    // stored unit the server sends back; on refusal the reason is returned,
    // and `unit` is the squad's unit as kept when the id is one of them.
    std::string StoreUnitStats(int connection, const PeerBytes& payload, PeerUnit& unit);
    // The squad as a battle of the connection left it: it replaces the
    // account's kept squad of its profile id, cash apart. False when the
    // account keeps no squad of that id.
    bool KeepFought(int connection, const PeerPlayerStats& squad);

private:
    std::shared_ptr<const PeerAccounts> accounts;
    std::map<std::pair<std::string, int64_t>, PeerDemoCustomer> squads;
    std::map<int, std::pair<std::string, int64_t>> selected;
};

// Command 57's payload as the client writes it for the squad: the storage,
// then per unit its three equipped ids and its container.
PeerBytes PeerStuffTransfer(const PeerPlayerStats& stats);

// The system line (54) that tells the player a move of his stuff was refused.
constexpr const char* PeerStuffRefusedLine = "$msg.stuff_refused";
// The system line that tells the player a unit's new skills were refused.
constexpr const char* PeerSkillsRefusedLine = "$msg.skills_refused";

// Rules of the demo's server that keep the selected squad: 57 moves its stuff
// (no answer, as the client expects none), 37 stores a unit's skills and
// perks and gets 37 with the stored unit. A refused 57 gets the system line
// PeerStuffRefusedLine and the squad as the server keeps it (33); a refused
// 37 of a unit of the squad gets PeerSkillsRefusedLine and the unit as kept
// (37), any other only a record. Every refusal leaves a line in the trace.
void ScriptSquadStore(TestPeer& peer, std::shared_ptr<PeerSquadStore> store);
