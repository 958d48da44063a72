/*
 * Scripts a TestPeer through a whole log-in and builds the demo server on top of it. The handlers
 * for commands 7 and 34 check a request with the Read methods and answer with the reply builders.
 * With accounts, the two steps are linked by PeerAccounts: Issue makes the ticket at command 7,
 * Enter takes it at command 34 together with the connection, and from then on SquadsOf and Make go
 * by that connection. Without accounts, the fixed ticket of the PeerLogin links them.
 */
#include "peer/PeerLogin.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerDemoChat.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoRoom.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoSocial.h"
#include "peer/PeerDemoTrade.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLobbyRecords.h"
#include "peer/PeerPayload.h"
#include "peer/PeerSquadStore.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <memory>

namespace
{

bool IsSecret(const std::string& text)
{
    // The length test also keeps out an empty text, for which all_of would return true.
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

} // namespace

PeerBytes PeerDefaultTicket()
{
    // Must stay 17 bytes long, the number PeerEntryRequest::Read takes for the ticket.
    return {0x00, 0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
}

bool PeerLoginRequest::Read(const PeerBytes& payload)
{
    PeerReader reader(payload);
    // The reads run in wire order and stop at the first that fails, so after a false result the
    // earlier fields may already be filled. The last test turns down trailing bytes.
    return reader.String(account) && reader.String(secret) && reader.Int(flag) && reader.String(second) &&
           reader.String(third) && reader.Left() == 0;
}

bool PeerEntryRequest::Read(const PeerBytes& payload)
{
    PeerReader reader(payload);
    // The payload must be 17 + 4 + 4 = 25 bytes long.
    return reader.Bytes(17, ticket) && reader.Int(constant) && reader.Int(presetVersion) && reader.Left() == 0;
}

bool PeerAccepts(const PeerLogin& login, const PeerLoginRequest& request)
{
    // An empty account in the login accepts any name, but the request must still give one.
    bool account = login.account.empty() ? !request.account.empty() : request.account == login.account;
    bool secret = login.secret.empty() ? IsSecret(request.secret) : request.secret == login.secret;
    return account && secret;
}

PeerCommand PeerLoginReply(const PeerLogin& login, const PeerBytes& ticket, uint16_t gamePort)
{
    PeerWriter fields;
    fields.Int(uint8_t(0)).Bytes(ticket).Int(int16_t(1));
    // The cast keeps the port's two bytes: 50000 becomes -15536, and both travel as 50 C3.
    fields.String(login.gameHost).Int(static_cast<int16_t>(gamePort)).Int(int8_t(-1)).Int(int8_t(0));
    fields.String("").Int(uint8_t(0));
    return PeerCommand{7, fields.Get()};
}

PeerCommand PeerLoginReply(const PeerLogin& login, uint16_t gamePort)
{
    return PeerLoginReply(login, login.ticket, gamePort);
}

PeerCommand PeerLoginRefusal(uint8_t code)
{
    // The code takes the place of the leading 0 of an accepting reply, so a refusal needs a code
    // other than 0.
    return PeerCommand{7, {code}};
}

PeerCommand PeerEntryReply(const PeerLogin& login)
{
    PeerUserAccount account;
    // The record's own default is 1, while the entry reply carries 0 here. The fields fifth and
    // last are not set and keep their defaults.
    account.first = 0;
    account.cash = login.cash;
    account.shopEnabled = login.shopEnabled;
    account.playLocked = login.playLocked;
    account.shopAccess = login.shopAccess;
    account.affiliate = login.affiliate;
    account.ref = login.ref;
    account.hash = login.hash;
    PeerWriter fields;
    fields.Int(uint8_t(1));
    account.Write(fields);
    fields.Int(login.serverTime);
    return PeerCommand{34, fields.Get()};
}

PeerCommand PeerEntryRefusal()
{
    return PeerCommand{34, {0}};
}

PeerCommand PeerEmptyProfileList()
{
    return PeerProfileListCommand({});
}

PeerGameTeam PeerNamedTeam(const std::string& name)
{
    PeerGameTeam team;
    team.name = name;
    return team;
}

PeerCommand PeerSquadProfileList(const PeerMadeSquads& squads)
{
    std::vector<PeerProfileEntry> profiles;
    for (const auto& [id, team] : squads)
        profiles.push_back({id, team.name, 1});
    return PeerProfileListCommand(profiles);
}

void ScriptLogin(TestPeer& peer, const PeerLogin& login)
{
    // The handler keeps its own copy of the login, so later changes to the caller's struct do not
    // reach it. The accounts are still shared, since the copy holds the same pointer.
    peer.On(7, [login](TestPeer& server, int connection, const PeerCommand& command) {
        PeerLoginRequest request;
        bool accepted = request.Read(command.payload) && PeerAccepts(login, request);
        // Worked out when the request arrives. With port 0 the client is sent back to this same
        // peer for its entry.
        uint16_t port = login.gamePort != 0 ? login.gamePort : server.GetPort();
        if (!accepted)
            server.Send(connection, PeerLoginRefusal(login.refusal));
        else
            server.Send(connection,
                        PeerLoginReply(login, login.accounts ? login.accounts->Issue(request.account) : login.ticket, port));
        // Comes after the send and applies to refusals as well.
        if (login.closeAfterReply)
            server.Close(connection);
    });
    peer.On(34, [login](TestPeer& server, int connection, const PeerCommand& command) {
        PeerEntryRequest request;
        // Read comes first, so a malformed request never reaches Enter and binds no connection.
        bool accepted = request.Read(command.payload) &&
                        (login.accounts ? login.accounts->Enter(connection, request.ticket) : request.ticket == login.ticket);
        server.Send(connection, accepted ? PeerEntryReply(login) : PeerEntryRefusal());
        // SquadsOf looks up by connection, so it relies on the Enter above. The profile list goes
        // out ahead of the afterEntry commands.
        if (accepted && login.sendProfiles)
            server.Send(connection, login.accounts ? PeerSquadProfileList(login.accounts->SquadsOf(connection))
                                                   : PeerEmptyProfileList());
        if (accepted)
            for (const PeerCommand& next : login.afterEntry)
                server.Send(connection, next);
    });
}

std::shared_ptr<PeerAccounts> ScriptMakeTeam(TestPeer& peer, std::shared_ptr<PeerAccounts> accounts)
{
    // The handler shares ownership of the accounts, so they live at least as long as the rule,
    // even if the caller drops the returned pointer.
    peer.On(30, [accounts](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        PeerGameTeam team;
        if (!team.Read(reader))
            return;
        const int64_t id = accounts->Make(connection, team);
        server.Send(connection, PeerProfileListCommand({{id, team.name, 1}}));
    });
    return accounts;
}

PeerLogin DemoLogin(std::shared_ptr<PeerAccounts> accounts)
{
    PeerLogin login;
    login.shopEnabled = 1;
    login.playLocked = 0;
    login.sendProfiles = true;
    login.accounts = std::move(accounts);
    return login;
}

std::shared_ptr<PeerAccounts> ScriptDemoServer(TestPeer& peer, const PeerAccountSquads& existing, PeerDemoStart start)
{
    auto accounts = std::make_shared<PeerAccounts>(existing);
    // The store is built over the same accounts that are returned, so the caller sees the squads
    // made while the server runs.
    ScriptDemoServer(peer, accounts, std::make_shared<PeerSquadStore>(accounts), std::move(start));
    return accounts;
}

void ScriptDemoServer(TestPeer& peer, std::shared_ptr<PeerAccounts> accounts, std::shared_ptr<PeerSquadStore> store,
                      PeerDemoStart start)
{
    // The order below follows the data: the lobby yields the selected squads that the world, room
    // and trade need, and the world yields the whereabouts that the room and trade need.
    ScriptMakeTeam(peer, accounts);
    ScriptLogin(peer, DemoLogin(accounts));
    auto social = std::make_shared<PeerDemoSocial>();
    std::shared_ptr<const PeerSelectedSquads> selected = ScriptDemoLobby(peer, accounts, store, social);
    ScriptSquadStore(peer, store);
    // The evening around the lobby: the world, whose areas the room and the trade send the squad back to.
    // An accepted trade invitation opens the trade, which sends the squad back to its area.
    auto openTrade = std::make_shared<PeerDemoTradeOpener>();
    std::shared_ptr<const PeerDemoWhereabouts> where = ScriptDemoWorld(peer, selected, store, social, openTrade);
    ScriptDemoRoom(peer, selected, start, where);
    ScriptDemoShop(peer, store);
    *openTrade = ScriptDemoTrade(peer, selected, store, where);
    ScriptDemoChat(peer, store, social);
}

std::shared_ptr<PeerAccounts> ScriptDemoServer(TestPeer& peer, const PeerAccountSquads& existing)
{
    return ScriptDemoServer(peer, existing, PeerDemoTraceStart());
}
