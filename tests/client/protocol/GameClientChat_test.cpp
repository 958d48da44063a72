/*
 * Sends chat lines through a game client connected to a local peer and checks what each attempt
 * leaves behind: the returned result, the refused flag, the bytes sent, the time of the last line
 * and the system lines in the chat log. A table covers the refusals and their precedence, and
 * single tests cover the interval, a lost connection, empty requests and the payloads the peer
 * receives. Time between lines passes through Step, so gaps such as 499 and 500 are exact. The
 * last test needs no client and reads the language files for the texts behind the same message
 * keys.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "client/items/PlayerProfile.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/WordFilter.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/ServerTime.h"
#include "core/util/xml/XMLLoader.h"
#include "peer/PeerPayload.h"
#include "support/LogCapture.h"

namespace {

// The server's clock counts 10,000,000 steps to a second, so a silence of 59 seconds ends
// 590,000,000 steps after ServerStart.
const int64_t ServerStart = 5000000000000LL;
const int64_t StepsPerSecond = 10000000;
// Negative because zero would be a real gap between two lines.
const int64_t NoEarlierLine = -1;

// A game client connected to the peer, with a chat log and a word filter
// (over the fixture list) of the test's own.
class Chat : public ClientLoopback {
protected:
    void SetUp() override
    {
        ClientLoopback::SetUp();
        // Instance() has to give the fixture's own log and filter, or TakeLines would look into a
        // log other than the one Instance() hands out.
        ASSERT_EQ(ChatLog::Instance(), &chat);
        ASSERT_EQ(WordFilter::Instance(), &filter);
        ASSERT_TRUE(game->Init("127.0.0.1", peer.GetPort()));
        // Wait until the peer counts the connection too, so that no test starts with it half made.
        ASSERT_TRUE(peer.PollUntil([&] { return peer.GetConnectionCount() == 1; }));
    }

    // The own profile, silenced until that many seconds from now on the
    // server's clock; the clock and the profile only when asked for.
    void GiveOwnPlayer(bool profile, bool clock, int64_t silenceSeconds)
    {
        if (clock)
            game->SetServerTime(new ServerTime(ServerStart));
        if (profile) {
            IntrusivePtr<PlayerProfile> own(new PlayerProfile(0, "Me", 1));
            // With 0 the silence ends exactly at ServerStart, with -1 a second before it; both let
            // a line through.
            own->silencedUntil = ServerStart + silenceSeconds * StepsPerSecond;
            game->GetLobbyData().profile = own;
        }
    }

    // The texts of the chat log's lines, which must all be system lines.
    std::vector<std::string> TakeLines()
    {
        std::vector<std::string> texts;
        // Popping empties the log, so a second call in the same test returns only the lines added
        // since the first.
        while (IntrusivePtr<ChatMessage> message = chat.PopMessage()) {
            EXPECT_TRUE(message->IsSystem() && !message->IsAddressed()) << message->text;
            texts.push_back(message->text);
        }
        return texts;
    }

    // The client's own timer, which GetLastChatTime is compared with; the server's clock from
    // GiveOwnPlayer is a separate one and matters to the silence only.
    int64_t Now() const { return Core::Instance()->GetSystemTimer()->GetTime(); }

    ChatLog chat;
    WordFilter filter{"tests/client/fixtures/wordfilter/phrases.xml"};
};

struct ChatCase {
    const char* name;
    bool profile;
    bool clock;
    int64_t silenceSeconds;
    // How long before this line an earlier one went.
    int64_t sinceEarlier;
    std::string recipient;
    std::string text;
    // What SendChat returns. True does not mean the line went: a forbidden word gives true with
    // refused set and nothing sent.
    bool result;
    bool refused;
    // The system line the chat log gets, if any.
    const char* line;
    bool sent;
};

// GoogleTest finds this by argument lookup and shows the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const ChatCase& test, std::ostream* out)
{
    *out << test.name;
}

class ChatRules : public Chat, public ::testing::WithParamInterface<ChatCase> {};

} // namespace

// The checks run in this order: length, silence, interval, word filter, the
// reply without anybody to reply to; the first that refuses decides.
TEST_P(ChatRules, EachRefusalSendsNothingAndLeavesItsSystemLine)
{
    const ChatCase& test = GetParam();
    bool refused = false;
    if (test.sinceEarlier != NoEarlierLine) {
        // The earlier line goes through the client before the profile is given; a silence already
        // in place would refuse it and end the test here.
        ASSERT_TRUE(game->SendChat("", "earlier", refused));
        Step(test.sinceEarlier);
    }
    GiveOwnPlayer(test.profile, test.clock, test.silenceSeconds);
    // Read after the earlier line, so that its bytes don't count as those of the line under test.
    const int32_t sentBefore = game->GetSentBytes();
    // Start from the opposite of the expected value, so that a call which never writes the flag
    // fails.
    refused = !test.refused;
    EXPECT_EQ(game->SendChat(test.recipient, test.text, refused), test.result);
    EXPECT_EQ(refused, test.refused);
    EXPECT_EQ(game->GetSentBytes() != sentBefore, test.sent);
    std::vector<std::string> lines;
    // A null line expects an empty log, as for the over-long and the empty text, which are refused
    // without a word.
    if (test.line)
        lines.push_back(test.line);
    EXPECT_EQ(TakeLines(), lines);
}

// The rows sit on both sides of each limit: 250 and 251 characters, a gap of 499 and 500, a
// silence ending now or later. The number after the bar is the whole minutes left, rounded down:
// 59 seconds give 0 and 179 give 2. Texts starting with a slash pass the silence and the filter
// but still wait for the interval. Rows that break two rules at once pin which check comes first.
// The names become parts of test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChatRules,
    ::testing::Values(
        ChatCase{"FullLength", true, true, 0, NoEarlierLine, "", std::string(250, 'a'), true, false, nullptr, true},
        ChatCase{"OverLength", true, true, 0, NoEarlierLine, "", std::string(251, 'a'), false, false, nullptr, false},
        ChatCase{"Empty", true, true, 0, NoEarlierLine, "", "", false, false, nullptr, false},
        ChatCase{"Silenced59Seconds", true, true, 59, NoEarlierLine, "", "hi", false, false, "$msg.yousilenced|0",
                 false},
        ChatCase{"Silenced179Seconds", true, true, 179, NoEarlierLine, "Ann", "hi", false, false,
                 "$msg.yousilenced|2", false},
        ChatCase{"SilenceEndsNow", true, true, 0, NoEarlierLine, "", "hi", true, false, nullptr, true},
        ChatCase{"SilenceOver", true, true, -1, NoEarlierLine, "", "hi", true, false, nullptr, true},
        ChatCase{"NoOwnProfile", false, true, 0, NoEarlierLine, "", "hi", true, false, nullptr, true},
        ChatCase{"NoServerClock", true, false, 59, NoEarlierLine, "", "hi", true, false, nullptr, true},
        ChatCase{"CommandWhileSilenced", true, true, 59, NoEarlierLine, "", "/whois Ann", true, false, nullptr,
                 true},
        ChatCase{"SilenceBeforeInterval", true, true, 59, 100, "", "hi", false, false, "$msg.yousilenced|0", false},
        ChatCase{"WithinTheInterval", true, true, 0, 499, "", "hi", false, false, "$msg.antiflood", false},
        ChatCase{"CommandWithinTheInterval", true, true, 0, 499, "", "/whois Ann", false, false, "$msg.antiflood",
                 false},
        ChatCase{"IntervalPassed", true, true, 0, 500, "", "hi", true, false, nullptr, true},
        ChatCase{"IntervalBeforeFilter", true, true, 0, 100, "", "a blorp", false, false, "$msg.antiflood", false},
        ChatCase{"ForbiddenWord", true, true, 0, NoEarlierLine, "Ann", "a blorp", true, true, "$msg.antibrutal",
                 false},
        ChatCase{"SilenceBeforeFilter", true, true, 59, NoEarlierLine, "", "a blorp", false, false,
                 "$msg.yousilenced|0", false},
        ChatCase{"CommandWithAForbiddenWord", true, true, 0, NoEarlierLine, "", "/whois blorp", true, false,
                 nullptr, true},
        ChatCase{"NobodyToReplyTo", true, true, 0, NoEarlierLine, "?", "hi", false, false, "$msg.noonetoreply",
                 false},
        ChatCase{"FilterBeforeReply", true, true, 0, NoEarlierLine, "?", "a blorp", true, true, "$msg.antibrutal",
                 false}),
    [](const ::testing::TestParamInfo<ChatCase>& info) { return info.param.name; });

// The third line goes 300 + 200 = 500 after the first. Had the refusal at 300 restarted the
// interval, only 200 would have passed and the third would be refused as well.
TEST_F(Chat, ARefusedLineKeepsTheIntervalRunningFromTheLastSentOne)
{
    bool refused = false;
    ASSERT_TRUE(game->SendChat("", "first", refused));
    const int64_t sent = Now();
    EXPECT_EQ(game->GetLastChatTime(), sent);
    Step(300);
    EXPECT_FALSE(game->SendChat("", "second", refused));
    EXPECT_EQ(game->GetLastChatTime(), sent);
    Step(200);
    EXPECT_TRUE(game->SendChat("", "third", refused));
    EXPECT_EQ(game->GetLastChatTime(), sent + 500);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"$msg.antiflood"}));
}

// The failure shows only in the result and a logged warning, with refused cleared and no system
// line. The time is still taken, so a second try 100 later is stopped by the interval before the
// connection matters.
TEST_F(Chat, WithoutAConnectionALineFailsButStillStartsTheInterval)
{
    game->Disconnect();
    bool refused = true;
    LogCapture log;
    EXPECT_FALSE(game->SendChat("", "hello", refused));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Cannot send data: game is not connected to server"));
    EXPECT_EQ(game->GetLastChatTime(), Now());
    EXPECT_TRUE(TakeLines().empty());
    Step(100);
    EXPECT_FALSE(game->SendChat("", "again", refused));
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"$msg.antiflood"}));
}

TEST_F(Chat, AnEmptyNameOrClanZeroAsksNothing)
{
    EXPECT_FALSE(game->SendWhois(""));
    EXPECT_FALSE(game->SendClanInfo(0));
    // Connecting alone adds nothing to the count, so zero here means that neither call sent
    // anything.
    EXPECT_EQ(game->GetSentBytes(), 0);
    EXPECT_EQ(game->GetLastChatTime(), 0);
    EXPECT_TRUE(TakeLines().empty());
    // Nothing went, so the next line is not held back.
    EXPECT_TRUE(game->SendWhois("Ann"));
}

TEST_F(Chat, TheLinesReachTheServerAsCommand54)
{
    // Each payload is the recipient followed by the text. The whois and clan requests are chat
    // lines too, with an empty recipient and a slash command as text; 65535 must be written as a
    // positive number. The name's bytes above 0x7F have to arrive unchanged.
    const struct {
        std::function<bool()> send;
        PeerBytes payload;
    } rows[] = {
        {[&] {
             bool refused = false;
             return game->SendChat("", "Hello all", refused);
         },
         PeerWriter().String("").String("Hello all").Get()},
        {[&] {
             bool refused = false;
             return game->SendChat("$", "Cover me", refused);
         },
         PeerWriter().String("$").String("Cover me").Get()},
        {[&] {
             bool refused = false;
             return game->SendChat("Ann", "\xCF\xF0\xE8\xE2\xE5\xF2", refused);
         },
         PeerWriter().String("Ann").String("\xCF\xF0\xE8\xE2\xE5\xF2").Get()},
        {[&] { return game->SendWhois("Ann Lee"); }, PeerWriter().String("").String("/whois Ann Lee").Get()},
        {[&] { return game->SendClanInfo(7); }, PeerWriter().String("").String("/claninfo 7").Get()},
        {[&] { return game->SendClanInfo(65535); }, PeerWriter().String("").String("/claninfo 65535").Get()},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(row.send());
        // Whois and clan requests are held to the interval like any line, so each row waits it out
        // before the next.
        Step(GameClient::ChatInterval);
    }
    // Sending and receiving are separate steps; wait for all six commands before comparing them in
    // the order sent.
    ASSERT_TRUE(AwaitReceived(std::size(rows)));
    const auto& received = peer.GetReceived();
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(received[i].command.id, 54) << i;
        EXPECT_EQ(received[i].command.payload, rows[i].payload) << i;
    }
    EXPECT_TRUE(TakeLines().empty());
}

TEST(ChatTexts, TheSampleLanguagesWordEverySystemLineOfTheSender)
{
    for (const char* file : {"data/language/english.xml", "data/language/russian1251.xml"}) {
        IntrusivePtr<XMLElement> root = XMLLoader(file).Execute(true, false, 0);
        // Stop here if the file gave no tree, since the lookups below go through these pointers.
        ASSERT_TRUE(root && root->FindChild("hierarchy")) << file;
        const IntrusivePtr<XMLElement> texts = root->FindChild("hierarchy");
        for (const char* key : {"msg.yousilenced", "msg.antiflood", "msg.antibrutal", "msg.noonetoreply"}) {
            const IntrusivePtr<XMLElement> text = texts->GetByPath(key);
            ASSERT_TRUE(text && !text->GetText().empty()) << file << ": " << key;
            // Only the silence carries an argument, the minutes.
            const bool argument = text->GetText().find("%s") != std::string::npos;
            // Checked both ways: the silence text must have the placeholder for its minutes, and
            // the other three must not, as their lines bring no argument.
            EXPECT_EQ(argument, std::string(key) == "msg.yousilenced") << file << ": " << key;
        }
    }
}
