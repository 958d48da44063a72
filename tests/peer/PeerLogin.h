#pragma once

#include "peer/PeerAccounts.h"
#include "peer/PeerFraming.h"
#include "peer/PeerLobbyRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PeerSquadStore;
class TestPeer;
struct PeerDemoRoom;

// What the demo's server does when the host of a game room starts its game
// (see ScriptDemoRoom); the room is already marked as under way.
using PeerDemoStart = std::function<void(TestPeer& peer, int connection, const PeerDemoRoom& room)>;

// A squad made under that name whose units keep the demo's names and looks.
PeerGameTeam PeerNamedTeam(const std::string& name);

// The ticket a login hands out unless told otherwise: flag byte 0 (not
// empty), then the 16 UUID bytes as they travel. Made out of line: GCC 12 at
// -O3 loses track of a braced list's bytes inlined into every PeerLogin and
// warns that they may be uninitialized.
PeerBytes PeerDefaultTicket();

// A whole log-in as the two servers script it, with the peer in both roles:
// as the authorization server it answers the log-in request 7, handing out a
// ticket and itself as the only game server; as that game server it answers
// the entry request 34.
struct PeerLogin
{
    std::string account;  // empty: any account
    std::string secret;   // empty: any 32 upper-case hexadecimal digits
    uint8_t refusal = 1;  // the error code for any other log-in
    PeerBytes ticket = PeerDefaultTicket();
    std::string gameHost = "127.0.0.1";
    uint16_t gamePort = 0; // 0: the peer's own port
    // The authorization server closes the connection right after its reply.
    bool closeAfterReply = false;

    // The account record of the positive entry reply.
    int64_t cash = 1500;
    uint8_t shopEnabled = 1;
    uint8_t playLocked = 0;
    uint8_t shopAccess = 1;
    std::string affiliate;
    std::string ref;
    std::string hash = "5e55107a";
    // The server's clock, in 100-ns steps since 1601.
    int64_t serverTime = 128491996290000000LL;
    // The game server follows a positive entry reply with the account's
    // profile list (command 9): the client's first released command. It
    // lists the account's squads at the time of the entry; empty without
    // accounts.
    bool sendProfiles = false;
    // With accounts, each log-in is handed a ticket of its own account
    // instead of the ticket above, and the entry with it binds the game
    // connection to that account.
    std::shared_ptr<PeerAccounts> accounts;
    // Sent, in order, after a positive entry reply (and the profile list).
    std::vector<PeerCommand> afterEntry;
};

// The fields of a log-in request 7.
struct PeerLoginRequest
{
    // False unless the payload holds exactly the five fields.
    bool Read(const PeerBytes& payload);

    std::string account;
    std::string secret;
    uint8_t flag = 0;
    std::string second;
    std::string third;
};

// The fields of an entry request 34.
struct PeerEntryRequest
{
    // False unless the payload holds exactly the three fields.
    bool Read(const PeerBytes& payload);

    PeerBytes ticket;
    int32_t constant = 0;
    int32_t presetVersion = 0;
};

// Whether the login accepts the request.
bool PeerAccepts(const PeerLogin& login, const PeerLoginRequest& request);

// Reply 7: error 0, the ticket, one game server, an empty text and flag 0.
PeerCommand PeerLoginReply(const PeerLogin& login, const PeerBytes& ticket, uint16_t gamePort);
PeerCommand PeerLoginReply(const PeerLogin& login, uint16_t gamePort);
// Reply 7 with an error code alone.
PeerCommand PeerLoginRefusal(uint8_t code);
// Reply 34: ok 1, the account record and the server time.
PeerCommand PeerEntryReply(const PeerLogin& login);
// Reply 34: ok 0.
PeerCommand PeerEntryRefusal();
// Command 9 without profiles: a 16-bit count of 0.
PeerCommand PeerEmptyProfileList();
// Command 9 listing the squads at level 1, in the order of their ids.
PeerCommand PeerSquadProfileList(const PeerMadeSquads& squads);

// Rules on the peer for the whole log-in: a request 7 that the login accepts
// gets PeerLoginReply, any other PeerLoginRefusal; a request 34 with the
// ticket of a log-in gets PeerEntryReply (then the profile list of the
// account's squads when the login says so), any other PeerEntryRefusal.
void ScriptLogin(TestPeer& peer, const PeerLogin& login);

// A rule for team creation: a command 30 whose team reads whole is filed
// under the account of its connection and gets the profile list (command
// 9) holding that squad alone, under the name the client sent, level 1. A
// command 30 cut short is only recorded. Returns the accounts, which grow
// as squads are made.
std::shared_ptr<PeerAccounts> ScriptMakeTeam(TestPeer& peer,
                                             std::shared_ptr<PeerAccounts> accounts = std::make_shared<PeerAccounts>());

// The log-in of "talvik-testpeer --demo": any account and password; the
// account may play and has the shop on; the entry is followed by the
// profile list of the account's squads (empty until its first squad is
// made).
PeerLogin DemoLogin(std::shared_ptr<PeerAccounts> accounts = nullptr);
// The demo's server: ScriptLogin with DemoLogin, ScriptMakeTeam,
// ScriptDemoLobby, ScriptSquadStore, ScriptDemoRoom (whose games begin with
// start), ScriptDemoShop, ScriptDemoTrade, ScriptDemoWorld and
// ScriptDemoChat over the accounts' squads, which start with the existing
// ones, each kept in one PeerSquadStore. A second run of
// the client with the same account thus finds its squad in the main menu,
// and a client of another account finds only its own.
// Without a start of its own, a game's start only writes a line in the trace.
// Returns the accounts, as ScriptMakeTeam does.
std::shared_ptr<PeerAccounts> ScriptDemoServer(TestPeer& peer, const PeerAccountSquads& existing,
                                               PeerDemoStart start);
// The same over the caller's accounts and the store that keeps their squads
// (whose battles a start may play from it).
void ScriptDemoServer(TestPeer& peer, std::shared_ptr<PeerAccounts> accounts, std::shared_ptr<PeerSquadStore> store,
                      PeerDemoStart start);
std::shared_ptr<PeerAccounts> ScriptDemoServer(TestPeer& peer, const PeerAccountSquads& existing = {});
