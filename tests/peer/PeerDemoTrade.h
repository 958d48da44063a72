#pragma once

#include "peer/PeerDemoLobby.h"
#include "peer/PeerItemRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PeerDemoWhereabouts;
class PeerSquadStore;
class TestPeer;

// The stuff a squad of the demo has in its storage when it is first
// selected, and the first piece a partner offers: sample medkits (80), by
// stuff id.
std::vector<int64_t> PeerDemoTradeStock();
std::vector<int64_t> PeerDemoTradeOffer();
// The partner's free storage places as the demo's server reports them.
constexpr int16_t PeerDemoTradeFree = 40;
// A storage record of the owner's id holding medkits of the ids.
PeerContainer PeerDemoStorage(int64_t ownerId, const std::vector<int64_t>& ids);

// The system line (54) that tells the player a trade he asked for is not
// made, followed by "|" and the name he asked.
constexpr const char* PeerDemoTradeRefusedLine = "$msg.trade_refused";

// Rules of the demo's server for a trade between the selected squad, as the
// store keeps it, and a player of the location, who agrees to everything:
// - 76 naming a player of the evening who stands in the squad's area (see
//   ScriptDemoWorld) opens the trade (77) and sends the squad's storage
//   (78); naming anybody else, it gets PeerDemoTradeRefusedLine with the
//   name;
// - 85 with stuff of that storage gets the partner's proposal (85: his
//   entry as the lists show it, his free places, his offer: a medkit of
//   his own);
// - 82 and 83 with the check sum of both offers get 82 (the partner is
//   ready) and 83 (exchanged, when the storage has room for the partner's
//   offer) followed by the squad's new storage (78);
// - 84 gets 84; 81 throws the item out of the storage;
// - 80 ends the trade and gets the location (51) of the squad's area (see
//   ScriptDemoWorld) and its games (102); the storage stays as the trade
//   left it.
// Whatever the rules refuse is only recorded, with a line in the trace.
// Gives what opens a trade of the connection's squad with a partner the
// server chose (an invitation the squad accepted): 77 and the squad's
// storage (78), as 76 gets; false, with nothing sent, without a selected
// squad.
using PeerDemoTradeOpener = std::function<bool(TestPeer& peer, int connection, const std::string& partner)>;
PeerDemoTradeOpener ScriptDemoTrade(TestPeer& peer, std::shared_ptr<const PeerSelectedSquads> selected,
                     std::shared_ptr<PeerSquadStore> store, std::shared_ptr<const PeerDemoWhereabouts> where = nullptr);
