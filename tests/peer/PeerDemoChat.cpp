/*
 * Answers a client's chat lines with the commands the demo's server sends back. The handler for
 * command 54 unpacks recipient and text, looks up the squad the connection selected and passes
 * both on; the replies come back as a list and go out in its order. Slash commands are sorted out
 * first, then the recipient decides between everybody, the team and one player. The squad's name
 * and area, read from the store's copy, shape the greeting and decide who can answer.
 */
#include "peer/PeerDemoChat.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerDemoClan.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoPeople.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoSocial.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerSquadStore.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <iterator>

namespace
{

const char* const TeamRecipient = "$";
// The space at the end belongs to the prefix: "/whois" without it does not match and is handled as
// any other slash command.
const std::string WhoisCommand = "/whois ";
const std::string ClanInfoCommand = "/claninfo ";

// A player of the evening and what he answers a private line: the text
// before the writer's name and after it.
struct Answerer
{
    const char* name;
    const char* before;
    const char* after;
};
const Answerer Answerers[] = {{"Hild", "Hi ", "! I have just made a game here, come along."},
                              {"Orm", "Well met, ", ". Up for a flag run?"},
                              {"Ann", "Hi ", ", shall we take a game together?"},
                              {"Tove", "Away for a moment, ", ". Back soon."},
                              {"Sigvar", "In a fight now, ", ". Later!"},
                              {"Ketil", "Busy with the clan, ", ". Write again later."},
                              {"Ylva", "Hello ", ", it is quiet out here today."},
                              {"Asa", "Hi ", "! The mill is all ours tonight."}};

// The player of the evening of that name who stands in the area, with his
// answer.
const Answerer* FindAnswerer(const std::string& name, int16_t area)
{
    const PeerDemoPerson* person = PeerDemoFindPerson(name);
    if (!person || person->area != area)
        return nullptr;
    const auto found = std::find_if(std::begin(Answerers), std::end(Answerers),
                                    [&](const Answerer& answerer) { return name == answerer.name; });
    // A person who stands in the area but has no entry in the table gives null too, and so counts
    // as not there.
    return found != std::end(Answerers) ? found : nullptr;
}

// The area's name as its players call it; empty for one the worlds lack.
std::string AreaName(int16_t area)
{
    for (const PeerDemoWorldArea& known : PeerDemoWorldAreas())
        if (known.id == area)
            return known.name;
    return "";
}

} // namespace

std::string PeerDemoGreeterIn(int16_t area)
{
    for (const PeerDemoPerson& person : PeerDemoPeople())
        if (person.area == area)
            return person.name;
    return "";
}

PeerCard PeerDemoCard(const std::string& name)
{
    if (const PeerDemoPerson* person = PeerDemoFindPerson(name))
        return PeerDemoPersonCard(*person);
    return PeerDemoSquadCard(PeerDemoSquadStats(PeerDemoSquadId, name));
}

std::vector<PeerCommand> PeerDemoChatReplies(const PeerPlayerStats& squad, PeerDemoSocial& social,
                                             const std::string& recipient, const std::string& text)
{
    const std::string& own = squad.profile.name;
    // The second test keeps out a bare "/whois " with no name, which falls through to the social
    // lists' answer. "/whois Ann" is cut after 7 characters and leaves "Ann".
    if (text.compare(0, WhoisCommand.size(), WhoisCommand) == 0 && text.size() > WhoisCommand.size())
    {
        const std::string name = text.substr(WhoisCommand.size());
        return {PeerPlayerCardCommand(name == own ? PeerDemoSquadCard(squad) : PeerDemoCard(name))};
    }
    if (text.compare(0, ClanInfoCommand.size(), ClanInfoCommand) == 0)
        return PeerDemoClanCard(squad.profile, text.substr(ClanInfoCommand.size()));
    // Stands after the two prefixes above, which it would swallow, and before the recipient is
    // looked at, so a command is never echoed as chat.
    if (!text.empty() && text[0] == '/')
        return social.Answer(own, text);
    const int16_t area = squad.profile.areaId;
    if (recipient.empty())
    {
        std::vector<PeerCommand> replies = {PeerChatMessageCommand(own, recipient, text)};
        const std::string greeter = PeerDemoGreeterIn(area);
        if (!greeter.empty())
            replies.push_back(
                PeerChatMessageCommand(greeter, "", "Hello, " + own + "! Welcome to " + AreaName(area) + "."));
        return replies;
    }
    if (recipient == TeamRecipient)
        return {PeerChatMessageCommand(own, recipient, text)};
    // A line to the squad's own name finds no answerer and gets the nobody-here line.
    const Answerer* answerer = recipient != own ? FindAnswerer(recipient, area) : nullptr;
    if (!answerer)
        return {PeerChatMessageCommand("", "", std::string(PeerDemoNobodyHereLine) + "|" + recipient)};
    return {PeerChatMessageCommand(own, recipient, text),
            PeerChatMessageCommand(answerer->name, own, answerer->before + own + answerer->after)};
}

void ScriptDemoChat(TestPeer& peer, std::shared_ptr<PeerSquadStore> store, std::shared_ptr<PeerDemoSocial> social)
{
    // The handler holds its own shares of the store and the social lists, so both live as long as
    // it does.
    peer.On(54, [store, social](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        std::string recipient;
        std::string text;
        const PeerDemoCustomer* squad = store->Selected(connection);
        // Bytes left over after the two strings refuse the line as well; a text of 250 bytes
        // passes, one of 251 does not. The squad is tested here because the loop below
        // dereferences it.
        if (!reader.String(recipient) || !reader.String(text) || reader.Left() != 0 || text.empty() ||
            text.size() > PeerDemoChatTextLimit || recipient.size() > PeerDemoChatNameLimit || !squad)
            return server.Note("chat: a line of " + std::to_string(command.payload.size()) + " bytes refused");
        for (const PeerCommand& reply : PeerDemoChatReplies(squad->stats, *social, recipient, text))
            server.Send(connection, reply);
    });
}
