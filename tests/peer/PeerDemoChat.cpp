#include "peer/PeerDemoChat.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <iterator>

namespace
{

const char* const TeamRecipient = "$";
const std::string WhoisCommand = "/whois ";

// The card of a player of the evening: a squad like the demo's own.
PeerCard DemoCard(const std::string& name)
{
    const PeerPlayerStats squad = PeerDemoShopSquad();
    PeerCard card;
    card.profile = squad.profile;
    card.profile.name = name;
    card.profile.level = PeerDemoLevelOf(name);
    card.units = squad.units;
    return card;
}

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

} // namespace

std::vector<PeerCommand> PeerDemoChatReplies(const std::string& own, const std::string& recipient,
                                             const std::string& text)
{
    if (text.compare(0, WhoisCommand.size(), WhoisCommand) == 0 && text.size() > WhoisCommand.size())
        return {PeerPlayerCardCommand(DemoCard(text.substr(WhoisCommand.size())))};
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
