/*
 * Checks both directions of the chat line's command syntax: splitting what the player typed into
 * recipient and text, and building the lines the client itself sends as requests. Both parts run
 * tables of cases, with a fresh chat log or log capture for each row so that nothing carries over.
 * The parser isn't handed a chat log; it reaches the existing one by itself, reads the last
 * private sender there and leaves its complaint there as a system line. The composer reports
 * refused arguments through an empty result and the program's log instead.
 */
#include "client/protocol/ChatCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/protocol/ChatLog.h"
#include "support/LogCapture.h"

namespace {

// The texts of the lines the chat log holds, taken out.
std::vector<std::string> TakeTexts(ChatLog& chat)
{
    // PopMessage returning null ends the loop. Null can also stand for a dropped line of an
    // ignored player, but the lines expected here have no sender, so for them it means the log is
    // empty.
    std::vector<std::string> texts;
    while (IntrusivePtr<ChatMessage> message = chat.PopMessage()) {
        EXPECT_TRUE(message->sender.empty() && message->recipient.empty()) << message->text;
        texts.push_back(message->text);
    }
    return texts;
}

// One typed line with the state before it, lastPrivateSender, and what must come out: recipient,
// text and the lines left in the chat log. An empty recipient means everybody.
struct ParseCase {
    const char* what;
    std::string lastPrivateSender;
    std::string line;
    std::string recipient;
    std::string text;
    std::vector<std::string> chatLines;
};

// Lets a failed check name its row. It has to stay in the namespace of ParseCase, since gtest
// streams the value from its own namespace and finds this operator through the argument's type.
std::ostream& operator<<(std::ostream& out, const ParseCase& c)
{
    return out << c.what;
}

const std::vector<std::string> kNoLines;
const std::vector<std::string> kNoOneToReply = {"$msg.noonetoreply"};

// A command is a slash, a lower-case letter and a blank, with at least one character after them;
// anything else passes through whole as text for everybody. On the Russian layout the bytes \xEA
// and \xF6 do the work of r and w.
TEST(ParseChatInput, TurnsATypedLineIntoRecipientAndText)
{
    // A reply cuts exactly three characters, so "/r  two" keeps its second blank. A whisper skips
    // all blanks before the name and takes one after it: "/w Bob   hi" gives "Bob" and "  hi".
    // With nobody to reply to, the recipient becomes "?", which differs from the empty one for
    // everybody, and the text stays the whole typed line.
    const ParseCase cases[] = {
        {"an empty line", "Ann", "", "", "", kNoLines},
        {"plain text", "Ann", "hello all", "", "hello all", kNoLines},
        {"a reply of exactly 3 characters", "Ann", "/r ", "", "/r ", kNoLines},
        {"a whisper of exactly 3 characters", "Ann", "/w ", "", "/w ", kNoLines},
        {"a reply without its blank", "Ann", "/rx hi", "", "/rx hi", kNoLines},
        {"a reply", "Ann", "/r see you", "Ann", "see you", kNoLines},
        {"a reply keeps blanks after the first", "Ann", "/r  two", "Ann", " two", kNoLines},
        {"a reply on the Russian layout", "Ann", "/\xEA hi", "Ann", "hi", kNoLines},
        {"a reply with nobody to reply to", "", "/r x", "?", "/r x", kNoOneToReply},
        {"the same on the Russian layout", "", "/\xEA x", "?", "/\xEA x", kNoOneToReply},
        {"a whisper", "", "/w Bob hi there", "Bob", "hi there", kNoLines},
        {"several blanks before the name", "", "/w   Bob hi", "Bob", "hi", kNoLines},
        {"blanks after the name belong to the text", "", "/w Bob   hi", "Bob", "  hi", kNoLines},
        {"a name alone goes to everybody as the text", "", "/w Bob", "", "Bob", kNoLines},
        {"a name and a blank whisper nothing", "", "/w Bob ", "Bob", "", kNoLines},
        {"blanks alone leave nothing", "", "/w    ", "", "", kNoLines},
        {"a whisper on the Russian layout", "", "/\xF6 Bob hi", "Bob", "hi", kNoLines},
        {"an upper-case reply is not one", "Ann", "/R hi", "", "/R hi", kNoLines},
        {"an upper-case whisper is not one", "", "/W Bob hi", "", "/W Bob hi", kNoLines},
        {"upper case on the Russian layout", "Ann", "/\xCA hi", "", "/\xCA hi", kNoLines},
        {"upper-case whisper on the Russian layout", "", "/\xD6 Bob hi", "", "/\xD6 Bob hi", kNoLines},
        {"a server command goes unchanged", "Ann", "/whois x", "", "/whois x", kNoLines},
        {"a whisper's letter inside a word", "", "/wave hello", "", "/wave hello", kNoLines},
    };
    for (const ParseCase& c : cases) {
        ChatLog chat;
        chat.SetLastPrivateSender(c.lastPrivateSender);
        // Both outputs start with leftovers, so a row that expects an empty string fails if the
        // parser merely leaves the output untouched.
        std::string recipient = "old";
        std::string text = "old";
        ParseChatInput(c.line, recipient, text);
        EXPECT_EQ(recipient, c.recipient) << c;
        EXPECT_EQ(text, c.text) << c;
        EXPECT_EQ(TakeTexts(chat), c.chatLines) << c;
        EXPECT_EQ(chat.GetLastPrivateSender(), c.lastPrivateSender) << "the parser only reads it: " << c;
    }
}

// The four arguments of ComposeChatCommand and the line they must give; an empty line stands for a
// refusal.
struct ComposeCase {
    ChatCommand command;
    std::string name;
    int64_t number;
    std::string newName;
    std::string line;
};

std::ostream& operator<<(std::ostream& out, const ComposeCase& c)
{
    return out << int32_t(c.command) << " '" << c.name << "' " << c.number << " '" << c.newName << "'";
}

// Arguments a command doesn't use are passed as "" or 0. Adding and removing share one command
// word and differ in the closing flag, 1 or 0.
TEST(ComposeChatCommand, EveryRequestTheClientSendsAsAChatLine)
{
    // Whois takes a name with a blank because nothing follows the name, and a unit's new name may
    // hold blanks as it comes last. The EnterGame number is 2^32 + 1, which would shrink to 1 if
    // it passed through 32 bits.
    const ComposeCase cases[] = {
        {ChatCommand::Whois, "Ann", 0, "", "/whois Ann"},
        {ChatCommand::Whois, "Ann Lee", 0, "", "/whois Ann Lee"},
        {ChatCommand::ClanInfo, "", 7, "", "/claninfo 7"},
        {ChatCommand::ClanInfo, "", 65535, "", "/claninfo 65535"},
        {ChatCommand::FriendAdd, "Ann", 0, "", "/friend Ann 1"},
        {ChatCommand::FriendRemove, "Ann", 0, "", "/friend Ann 0"},
        {ChatCommand::IgnoreAdd, "Ann", 0, "", "/ignore Ann 1"},
        {ChatCommand::IgnoreRemove, "Ann", 0, "", "/ignore Ann 0"},
        {ChatCommand::JoinClan, "Ann", 12, "", "/joinclan Ann 12"},
        {ChatCommand::JoinClan, "Ann", 0, "", "/joinclan Ann 0"},
        {ChatCommand::ClanLeader, "Ann", 0, "", "/clanleader Ann"},
        {ChatCommand::DropQuitStat, "Ann", 0, "", "/dropquitstat Ann"},
        {ChatCommand::UnhideStats, "", 0, "", "/unhidestats"},
        {ChatCommand::RenameUnit, "Ann", 2, "Big Joe", "/renameunit Ann 2 Big Joe"},
        {ChatCommand::EnterGame, "", int64_t(0x100000001), "", "/entergame 4294967297"},
    };
    for (const ComposeCase& c : cases) {
        LogCapture log;
        EXPECT_EQ(ComposeChatCommand(c.command, c.name, c.number, c.newName), c.line) << c;
        // An accepted line is logged nowhere, so the single warning in the next test marks
        // refusals alone.
        EXPECT_TRUE(log.Lines().empty()) << c;
    }
}

// Refused are a missing name, a number out of range, a line break in any argument, a blank in a
// name that other arguments follow, and a command value that doesn't exist.
TEST(ComposeChatCommand, ArgumentsThatMakeNoLineGiveNothingAndALogLine)
{
    // The numbers sit just outside their ranges: a clan's 0 and 65536 for ClanInfo, a unit's 0 and
    // 4. JoinClan accepts 0, so there the first refused value is -1. A line break is refused
    // because what follows it, such as "/ignore Bob 1", would read as a command of its own.
    const ComposeCase cases[] = {
        {ChatCommand::Whois, "", 0, "", ""},
        {ChatCommand::ClanInfo, "", 0, "", ""},
        {ChatCommand::ClanInfo, "", 65536, "", ""},
        {ChatCommand::FriendAdd, "", 0, "", ""},
        // A blank would make the server read "0" as the flag.
        {ChatCommand::FriendAdd, "Ann 0", 0, "", ""},
        {ChatCommand::JoinClan, "Ann", -1, "", ""},
        {ChatCommand::JoinClan, "Ann 0", 5, "", ""},
        {ChatCommand::RenameUnit, "Ann", 0, "Joe", ""},
        {ChatCommand::RenameUnit, "Ann", 4, "Joe", ""},
        {ChatCommand::RenameUnit, "Ann", 1, "", ""},
        {ChatCommand::RenameUnit, "Ann X", 1, "Joe", ""},
        {ChatCommand::RenameUnit, "Ann", 1, "Joe\n/ignore Bob 1", ""},
        {ChatCommand::Whois, "Ann\r/unhidestats", 0, "", ""},
        {ChatCommand(99), "Ann", 0, "", ""},
    };
    for (const ComposeCase& c : cases) {
        LogCapture log;
        EXPECT_EQ(ComposeChatCommand(c.command, c.name, c.number, c.newName), c.line) << c;
        EXPECT_EQ(log.CountFrom(LogLevel::Warning), 1u) << c;
    }
}

} // namespace
