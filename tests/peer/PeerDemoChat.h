#pragma once

#include "peer/PeerDemoLobby.h"
#include "peer/PeerFraming.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PeerDemoSocial;
class PeerSquadStore;
class TestPeer;

// The player of the area who greets every line to everybody there: its
// first player of the evening (Ann at the crossroads); empty for an area
// nobody of the evening stands in.
std::string PeerDemoGreeterIn(int16_t area);
// The system line (54) that tells the player nobody of the name he wrote
// to stands in his area, followed by "|" and that name.
constexpr const char* PeerDemoNobodyHereLine = "$msg.whisper_nobody";
// The longest chat text and recipient name the demo's server takes.
constexpr size_t PeerDemoChatTextLimit = 250;
constexpr size_t PeerDemoChatNameLimit = 32;

// The card of a player of the evening (PeerDemoPersonCard); any other name
// gets a card like the demo squad's.
PeerCard PeerDemoCard(const std::string& name);

// What the demo's server sends when the squad writes a chat line to that
// recipient, in order:
// - a line to everybody ("") or to the team ("$") comes back as written;
//   one to everybody is then greeted by the greeter of the squad's area
//   (PeerDemoGreeterIn), naming the squad and the area;
// - a private line to another player of the evening who stands in the
//   squad's area (its location's list) comes back as written, and that
//   player answers privately with a line of his own;
// - a private line to anybody else gets the system line
//   PeerDemoNobodyHereLine with the name, in the player's own language;
// - the chat command "/whois " + a name gets that player's card (command
//   36, PeerDemoCard), and the squad's own name the squad's own card as the
//   server keeps it (PeerDemoSquadCard);
// - "/claninfo " + the demo clan's id gets the clan's card (45);
// - "/friend" and "/ignore" get the changes of the squad's lists (58, see
//   PeerDemoSocial::Answer);
// - any other chat command (a text that begins with "/") gets nothing.
std::vector<PeerCommand> PeerDemoChatReplies(const PeerPlayerStats& own, PeerDemoSocial& social,
                                             const std::string& recipient, const std::string& text);

// A rule: every command 54 of a connection that selected a squad gets
// PeerDemoChatReplies for the squad as the store keeps it. A command that is
// not exactly a recipient and a text, an empty text, a text over
// PeerDemoChatTextLimit bytes, a recipient over PeerDemoChatNameLimit bytes
// or a line before a selection is only recorded, with a line in the trace.
void ScriptDemoChat(TestPeer& peer, std::shared_ptr<PeerSquadStore> store, std::shared_ptr<PeerDemoSocial> social);
