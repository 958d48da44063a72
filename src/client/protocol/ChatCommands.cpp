/*
 * Turns typed chat input into a recipient and a text, and requests of the client into chat lines.
 * ParseChatInput cuts the prefix and the name off a typed line, and asks ChatLog whom a reply goes
 * to. ComposeChatCommand finds the command's row in kForms and lets ComposeArguments check and
 * join what follows the verb. The two directions share no state.
 */
#include "client/protocol/ChatCommands.h"

#include "client/protocol/ChatLog.h"
#include "core/Log.h"
#include "core/TextUtil.h"

namespace {

// The prefixes are "/", a letter and a blank; Windows-1251 0xEA and 0xF6 are
// the letters on the same keys of a Russian layout.
const size_t kPrefixLength = 3;

// The letters are passed as char, like those of the line. Where char is signed, 0xEA in a line is
// -22 and would never equal the int 0xEA.
bool HasPrefix(const std::string& line, char latin, char cyrillic)
{
    return line.size() >= kPrefixLength && line[0] == '/' && (line[1] == latin || line[1] == cyrillic) &&
           line[2] == ' ';
}

// What follows the verb of a command.
enum class Arguments {
    None,
    Name,
    NameAndFlag,   // name, blank, the flag
    NameAndClan,   // name, blank, clan id 0 to 65535
    Clan,          // clan id 1 to 65535
    Game,          // game id
    NameUnitAndNew // name, blank, unit 1 to 3, blank, new name
};

// One row of the table of requests. The flag is used only with NameAndFlag, where it tells apart
// two commands that share a verb.
struct CommandForm {
    ChatCommand command;
    const char* verb;
    Arguments arguments;
    const char* flag;
};

// Rows are found by their command, so their order is free. A command without a row is logged as
// unknown and gives an empty line.
const CommandForm kForms[] = {
    {ChatCommand::Whois, "/whois", Arguments::Name, ""},
    {ChatCommand::ClanInfo, "/claninfo", Arguments::Clan, ""},
    {ChatCommand::FriendAdd, "/friend", Arguments::NameAndFlag, "1"},
    {ChatCommand::FriendRemove, "/friend", Arguments::NameAndFlag, "0"},
    {ChatCommand::IgnoreAdd, "/ignore", Arguments::NameAndFlag, "1"},
    {ChatCommand::IgnoreRemove, "/ignore", Arguments::NameAndFlag, "0"},
    {ChatCommand::JoinClan, "/joinclan", Arguments::NameAndClan, ""},
    {ChatCommand::ClanLeader, "/clanleader", Arguments::Name, ""},
    {ChatCommand::DropQuitStat, "/dropquitstat", Arguments::Name, ""},
    {ChatCommand::UnhideStats, "/unhidestats", Arguments::None, ""},
    {ChatCommand::RenameUnit, "/renameunit", Arguments::NameUnitAndNew, ""},
    {ChatCommand::EnterGame, "/entergame", Arguments::Game, ""},
};

const int64_t kMaxClanId = 65535;
const int64_t kUnitCount = 3;

bool HasControlCharacter(const std::string& text)
{
    for (char c : text) {
        // Without the cast, the Windows-1251 letters from 0x80 up would be negative where char is
        // signed and would count as control characters.
        if (static_cast<unsigned char>(c) < 0x20)
            return true;
    }
    return false;
}

// The server splits a line at blanks: only the last argument may hold one.
bool IsSendableName(const std::string& name, bool last)
{
    return !name.empty() && (last || name.find(' ') == std::string::npos) && !HasControlCharacter(name);
}

bool InRange(int64_t value, int64_t low, int64_t high)
{
    return value >= low && value <= high;
}

// The arguments after the verb; false when they cannot be sent.
bool ComposeArguments(const CommandForm& form, const std::string& name, int64_t number, const std::string& newName,
                      std::string& out)
{
    // Made for every form, though only those with a number use it.
    const std::string count = Int64ToString(number);
    switch (form.arguments) {
    case Arguments::None:
        return true;
    case Arguments::Name:
        // Here and below, out is filled before the check, so it means something only when the
        // result is true.
        out = " " + name;
        return IsSendableName(name, true);
    case Arguments::NameAndFlag:
        out = " " + name + " " + form.flag;
        return IsSendableName(name, false);
    case Arguments::NameAndClan:
        out = " " + name + " " + count;
        return IsSendableName(name, false) && InRange(number, 0, kMaxClanId);
    case Arguments::Clan:
        out = " " + count;
        return InRange(number, 1, kMaxClanId);
    case Arguments::Game:
        out = " " + count;
        return true;
    case Arguments::NameUnitAndNew:
        // The new name comes last and may hold blanks: "Ann", 2 and "Red Fox" give " Ann 2 Red
        // Fox".
        out = " " + name + " " + count + " " + newName;
        return IsSendableName(name, false) && InRange(number, 1, kUnitCount) && IsSendableName(newName, true);
    }
    return false;
}

} // namespace

void ParseChatInput(const std::string& line, std::string& recipient, std::string& text)
{
    // Set first, so that every early return below without a recipient of its own sends to
    // everybody.
    recipient = ChatToEverybody;
    text = line;
    // A bare "/r " is exactly three characters long and so goes out as typed.
    if (line.size() <= kPrefixLength || line[0] != '/')
        return;
    if (HasPrefix(line, 'r', '\xEA')) {
        const std::string& sender = ChatLog::Instance()->GetLastPrivateSender();
        if (sender.empty()) {
            ChatLog::AddSystemLine("$msg.noonetoreply");
            recipient = ChatNoReplyRecipient;
            return;
        }
        recipient = sender;
        text = line.substr(kPrefixLength);
        return;
    }
    if (HasPrefix(line, 'w', '\xF6')) {
        // Extra blanks before the name are skipped: in "/w  Bob hi" the name starts at 4, which
        // gives the recipient "Bob" and the text "hi".
        const size_t nameStart = line.find_first_not_of(' ', kPrefixLength);
        const std::string rest = nameStart == std::string::npos ? std::string() : line.substr(nameStart);
        const size_t blank = rest.find(' ');
        // "/w Bob" ends here with the text "Bob"; with only blanks after the prefix the text is
        // empty.
        if (blank == std::string::npos) {
            text = rest;
            return;
        }
        recipient = rest.substr(0, blank);
        // Just one blank is cut, so further ones stay at the start of the text.
        text = rest.substr(blank + 1);
    }
}

std::string ComposeChatCommand(ChatCommand command, const std::string& name, int64_t number,
                               const std::string& newName)
{
    for (const CommandForm& form : kForms) {
        if (form.command != command)
            continue;
        std::string arguments;
        if (!ComposeArguments(form, name, number, newName, arguments)) {
            // Names only the verb, so what the player entered stays out of the log.
            LogLine(LogLevel::Warning) << "Chat command " << form.verb << " not sent: bad argument";
            return "";
        }
        // The arguments bring their own leading blank: FriendRemove with "Ann" gives "/friend Ann
        // 0", and UnhideStats is the verb alone.
        return form.verb + arguments;
    }
    LogLine(LogLevel::Warning) << "Unknown chat command " << int32_t(command);
    return "";
}
