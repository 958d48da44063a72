#pragma once

#include "peer/PeerFraming.h"
#include "peer/PeerLobbyRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TestPeer;
struct PeerDemoRoom;

// What the demo's server does when the host of a game room starts its game
// (see ScriptDemoRoom); the room is already marked as under way.
using PeerDemoStart = std::function<void(TestPeer& peer, int connection, const PeerDemoRoom& room)>;

// The squads made on a peer by profile id, each as team creation sent it:
// the squad's name, its units' names and looks.
using PeerMadeSquads = std::map<int64_t, PeerGameTeam>;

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
    // lists the squads made so far, at the time of the entry; empty without
    // them.
    bool sendProfiles = false;
    std::shared_ptr<const PeerMadeSquads> squads;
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
// login's ticket gets PeerEntryReply (then the profile list of the login's
// squads when it says so), any other PeerEntryRefusal.
void ScriptLogin(TestPeer& peer, const PeerLogin& login);

// The profile id the peer gives the first squad made on it; each further
// squad takes the next.
constexpr int64_t PeerFirstSquadId = 1001;
// A rule for team creation: a command 30 whose team reads whole gets the
// account's profile list (command 9) holding that squad alone, under the
// name the client sent, level 1. A command 30 cut short is only recorded.
// The returned map starts with the existing squads and grows as squads are
// made; a new squad takes the id after the highest one.
std::shared_ptr<const PeerMadeSquads> ScriptMakeTeam(TestPeer& peer, const PeerMadeSquads& existing = {});

// The log-in of "talvik-testpeer --demo": any account and password; the
// account may play and has the shop on; the entry is followed by the
// profile list of the squads (empty until the first squad is made).
PeerLogin DemoLogin(std::shared_ptr<const PeerMadeSquads> squads = nullptr);
// The demo's server: ScriptLogin with DemoLogin, ScriptMakeTeam,
// ScriptDemoLobby, ScriptDemoRoom (whose games begin with start),
// ScriptDemoShop, ScriptDemoTrade, ScriptDemoWorld and ScriptDemoChat over
// the squads it made, which start with the existing ones. A second run of
// the client against the same peer thus finds its squad in the main menu.
// Without a start of its own, a game's start only writes a line in the trace.
// Returns the squads made on it, as ScriptMakeTeam does.
std::shared_ptr<const PeerMadeSquads> ScriptDemoServer(TestPeer& peer, const PeerMadeSquads& existing,
                                                       PeerDemoStart start);
void ScriptDemoServer(TestPeer& peer, const PeerMadeSquads& existing = {});
