#include "peer/PeerDemoChat.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerDemoClan.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <iterator>

namespace
{

const char* const TeamRecipient = "$";
const std::string WhoisCommand = "/whois ";
const std::string ClanInfoCommand = "/claninfo ";

// A player of the location and what he answers a private line: the text
// before the writer's name and after it.
struct Answerer
{
    const char* name;
    const char* before;
    const char* after;
};
const Answerer Answerers[] = {{"Ann", "Hi ", ", shall we take a game together?"},
                              {"Tove", "Away for a moment, ", ". Back soon."},
                              {"Sigvar", "In a fight now, ", ". Later!"}};

const Answerer* FindAnswerer(const std::string& name)
{
    const auto found = std::find_if(std::begin(Answerers), std::end(Answerers),
                                    [&](const Answerer& answerer) { return name == answerer.name; });
    return found != std::end(Answerers) ? found : nullptr;
}

// A player of the evening as his card shows him: his level, experience within it on the player curve
// (levels 3, 4 and 5 begin at 3240, 6120 and 9840) and his own units' names.
struct CardFacts
{
    const char* name;
    int64_t experience;
    const char* units[3];
};
const CardFacts Cards[] = {{"Ann", 4100, {"Brita", "Kari", "Ylva"}},
                           {"Tove", 7300, {"Runa", "Edda", "Saga"}},
                           {"Sigvar", 10400, {"Bjorn", "Leif", "Ulv"}},
                           {"Orm", 6500, {"Gorm", "Ketil", "Arne"}}};

} // namespace

PeerCard PeerDemoCard(const std::string& name)
{
    const PeerPlayerStats squad = PeerDemoSquadStats(PeerDemoSquadId, name);
    PeerCard card;
    card.profile = squad.profile;
    card.profile.level = PeerDemoLevelOf(name);
    card.profile.clanId = name == PeerDemoClanLeader || name == PeerDemoSquadName ? PeerDemoClanId : 0;
    card.units = squad.units;
    const auto facts =
        std::find_if(std::begin(Cards), std::end(Cards), [&](const CardFacts& known) { return name == known.name; });
    if (facts == std::end(Cards))
        return card;
    card.profile.experience = facts->experience;
    for (size_t unit = 0; unit < card.units.size(); ++unit)
        card.units[unit].name = facts->units[unit];
    return card;
}

std::vector<PeerCommand> PeerDemoChatReplies(const std::string& own, const std::string& recipient,
                                             const std::string& text)
{
    if (text.compare(0, WhoisCommand.size(), WhoisCommand) == 0 && text.size() > WhoisCommand.size())
        return {PeerPlayerCardCommand(PeerDemoCard(text.substr(WhoisCommand.size())))};
    if (text.compare(0, ClanInfoCommand.size(), ClanInfoCommand) == 0)
        return PeerDemoClanCard(own, text.substr(ClanInfoCommand.size()));
    if (!text.empty() && text[0] == '/')
        return {};
    if (recipient.empty())
        return {PeerChatMessageCommand(own, recipient, text),
                PeerChatMessageCommand(PeerDemoGreeter, "", "Hello, " + own + "! Welcome to the crossroads.")};
    if (recipient == TeamRecipient)
        return {PeerChatMessageCommand(own, recipient, text)};
    const Answerer* answerer = recipient != own ? FindAnswerer(recipient) : nullptr;
    if (!answerer)
        return {PeerChatMessageCommand("", "", "Nobody called " + recipient + " is here.")};
    return {PeerChatMessageCommand(own, recipient, text),
            PeerChatMessageCommand(answerer->name, own, answerer->before + own + answerer->after)};
}

void ScriptDemoChat(TestPeer& peer, std::shared_ptr<const PeerSelectedSquads> selected)
{
    peer.On(54, [selected](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        std::string recipient;
        std::string text;
        const auto squad = selected->find(connection);
        if (!reader.String(recipient) || !reader.String(text) || reader.Left() != 0 || text.empty() ||
            text.size() > PeerDemoChatTextLimit || recipient.size() > PeerDemoChatNameLimit || squad == selected->end())
            return server.Note("chat: a line of " + std::to_string(command.payload.size()) + " bytes refused");
        for (const PeerCommand& reply : PeerDemoChatReplies(squad->second, recipient, text))
            server.Send(connection, reply);
    });
}
