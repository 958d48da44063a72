#pragma once

#include <cstdint>
#include <string>

// Recipient values of a chat line besides a player's name.
constexpr const char* ChatToEverybody = "";
constexpr const char* ChatToTeam = "$";
// Nobody has written privately yet, so a reply has nobody to go to; the
// sender never sends a line with this recipient.
constexpr const char* ChatNoReplyRecipient = "?";

// Turns a line the player typed into the recipient and text the chat sender
// takes. "/r text" (also "/" 0xEA " ", the same keys on a Russian layout)
// replies to the last player who wrote privately, or, with nobody to reply
// to, adds "$msg.noonetoreply" to the chat log and gives the recipient "?"
// and the line as typed. "/w name text" (also "/" 0xF6 " ") whispers; a
// name with no text behind it goes to everybody as the text. Anything else,
// commands of the server included, goes to everybody unchanged. Only the
// lower-case letters are recognised.
void ParseChatInput(const std::string& line, std::string& recipient, std::string& text);

// Requests the client sends to the server as chat lines to everybody.
enum class ChatCommand : int32_t {
    Whois,        // name: ask for a player card
    ClanInfo,     // number: clan id 1 to 65535, ask for a clan card
    FriendAdd,    // name
    FriendRemove, // name
    IgnoreAdd,    // name
    IgnoreRemove, // name
    JoinClan,     // name, number: the own clan id to invite, 0 to dismiss (the own name: leave)
    ClanLeader,   // name: hand over the clan leadership
    DropQuitStat, // name: clear the player's count of quit games
    UnhideStats,  // nothing: show the own statistics again
    RenameUnit,   // name, number: unit 1 to 3, newName
    EnterGame,    // number: the game id
};

// The line of a request. Empty, with a log line, when an argument it needs
// is missing or out of range, or holds a control character, or when a name
// that other arguments follow holds a blank, which would shift the server's
// reading of them: an empty line is never sent.
std::string ComposeChatCommand(ChatCommand command, const std::string& name = "", int64_t number = 0,
                               const std::string& newName = "");
