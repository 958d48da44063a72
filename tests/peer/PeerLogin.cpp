#include "peer/PeerLogin.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerDemoChat.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoRoom.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoTrade.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLobbyRecords.h"
#include "peer/PeerPayload.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <memory>

namespace
{

bool IsSecret(const std::string& text)
{
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

} // namespace

PeerBytes PeerDefaultTicket()
{
    return {0x00, 0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
}

bool PeerLoginRequest::Read(const PeerBytes& payload)
{
    PeerReader reader(payload);
    return reader.String(account) && reader.String(secret) && reader.Int(flag) && reader.String(second) &&
           reader.String(third) && reader.Left() == 0;
}

bool PeerEntryRequest::Read(const PeerBytes& payload)
{
    PeerReader reader(payload);
    return reader.Bytes(17, ticket) && reader.Int(constant) && reader.Int(presetVersion) && reader.Left() == 0;
}

bool PeerAccepts(const PeerLogin& login, const PeerLoginRequest& request)
{
    bool account = login.account.empty() ? !request.account.empty() : request.account == login.account;
    bool secret = login.secret.empty() ? IsSecret(request.secret) : request.secret == login.secret;
    return account && secret;
}

PeerCommand PeerLoginReply(const PeerLogin& login, uint16_t gamePort)
{
    PeerWriter fields;
    fields.Int(uint8_t(0)).Bytes(login.ticket).Int(int16_t(1));
    fields.String(login.gameHost).Int(static_cast<int16_t>(gamePort)).Int(int8_t(-1)).Int(int8_t(0));
    fields.String("").Int(uint8_t(0));
    return PeerCommand{7, fields.Get()};
}

PeerCommand PeerLoginRefusal(uint8_t code)
{
    return PeerCommand{7, {code}};
}

PeerCommand PeerEntryReply(const PeerLogin& login)
{
    PeerUserAccount account;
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
    peer.On(7, [login](TestPeer& server, int connection, const PeerCommand& command) {
        PeerLoginRequest request;
        bool accepted = request.Read(command.payload) && PeerAccepts(login, request);
        uint16_t port = login.gamePort != 0 ? login.gamePort : server.GetPort();
        server.Send(connection, accepted ? PeerLoginReply(login, port) : PeerLoginRefusal(login.refusal));
        if (login.closeAfterReply)
            server.Close(connection);
    });
    peer.On(34, [login](TestPeer& server, int connection, const PeerCommand& command) {
        PeerEntryRequest request;
        bool accepted = request.Read(command.payload) && request.ticket == login.ticket;
        server.Send(connection, accepted ? PeerEntryReply(login) : PeerEntryRefusal());
        if (accepted && login.sendProfiles)
            server.Send(connection, login.squads ? PeerSquadProfileList(*login.squads) : PeerEmptyProfileList());
        if (accepted)
            for (const PeerCommand& next : login.afterEntry)
                server.Send(connection, next);
    });
}

std::shared_ptr<const PeerMadeSquads> ScriptMakeTeam(TestPeer& peer, const PeerMadeSquads& existing)
{
    auto made = std::make_shared<PeerMadeSquads>(existing);
    peer.On(30, [made](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        PeerGameTeam team;
        if (!team.Read(reader))
            return;
        const int64_t id = made->empty() ? PeerFirstSquadId : made->rbegin()->first + 1;
        (*made)[id] = team;
        server.Send(connection, PeerProfileListCommand({{id, team.name, 1}}));
    });
    return made;
}

PeerLogin DemoLogin(std::shared_ptr<const PeerMadeSquads> squads)
{
    PeerLogin login;
    login.shopEnabled = 1;
    login.playLocked = 0;
    login.sendProfiles = true;
    login.squads = std::move(squads);
    return login;
}

std::shared_ptr<const PeerMadeSquads> ScriptDemoServer(TestPeer& peer, const PeerMadeSquads& existing,
                                                       PeerDemoStart start)
{
    std::shared_ptr<const PeerMadeSquads> squads = ScriptMakeTeam(peer, existing);
    ScriptLogin(peer, DemoLogin(squads));
    std::shared_ptr<const PeerSelectedSquads> selected = ScriptDemoLobby(peer, squads);
    ScriptDemoRoom(peer, selected, start);
    ScriptDemoShop(peer, selected, squads);
    ScriptDemoTrade(peer, selected);
    // The evening around the lobby: the world, the friend list and the chat.
    ScriptDemoWorld(peer, selected);
    ScriptDemoChat(peer, selected);
    return squads;
}

void ScriptDemoServer(TestPeer& peer, const PeerMadeSquads& existing)
{
    ScriptDemoServer(peer, existing, PeerDemoTraceStart());
}
