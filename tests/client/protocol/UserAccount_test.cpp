/*
 * Decodes byte sequences into the login records and compares each result as one line of text.
 * WireBytes builds the input, PayloadOf wraps it as a file, Read or ReadGameServerList consumes
 * it, and Describe prints the record, so a field with the wrong width or order shows up as a
 * differing string. ExpectEveryCutRefused gets the same bytes along with a reader and a
 * description of the record.
 */
#include "client/protocol/UserAccount.h"

#include <gtest/gtest.h>

#include <sstream>

#include "client/WireBytes.h"

namespace {

// The casts print the small fields as numbers; a one-byte integer streamed directly would come out
// as a character.
std::string Describe(const UserAccount& a)
{
    std::ostringstream text;
    text << int(a.first) << ' ' << a.cash << ' ' << int(a.shopEnabled) << ' ' << int(a.playLocked) << ' ' << int(a.fifth)
         << ' ' << int(a.shopAccess) << " '" << a.affiliate << "' '" << a.ref << "' '" << a.hash << "' '" << a.last
         << "'";
    return text.str();
}

std::string Describe(const GameServerEntry& e)
{
    return e.host + ":" + std::to_string(e.port) + " " + std::to_string(e.first) + " " + std::to_string(e.second);
}

std::string Describe(const UserAccountHolder& h)
{
    std::string text = std::to_string(h.value) + " " + h.ticket.ToString() + " '" + h.text + "'";
    for (const GameServerEntry& entry : h.servers)
        text += " " + Describe(entry);
    return text;
}

// A server list starts with 17 such bytes; different fills tell one ticket from another.
std::vector<uint8_t> Ticket(uint8_t fill)
{
    return std::vector<uint8_t>(17, fill);
}

class UserAccountTest : public WireTest {};

// By default first and shopAccess are 1, while the cash itself is 0 like the remaining numbers.
TEST_F(UserAccountTest, StartsWithTheFirstByteAndTheCashFlagSet)
{
    EXPECT_EQ(Describe(UserAccount()), "1 0 0 0 0 1 '' '' '' ''");
}

TEST_F(UserAccountTest, ReadsEveryFieldInOrderAndRefusesEveryCut)
{
    UserAccount account;
    // Each value differs from its default, even the 0 for shopAccess, so a skipped field would
    // show. The cash of 123456789012 does not fit in 32 bits.
    std::vector<uint8_t> bytes = WireBytes()
                                     .Int(uint8_t(9))
                                     .Int(int64_t(123456789012))
                                     .Int(uint8_t(2))
                                     .Int(uint8_t(3))
                                     .Int(uint8_t(4))
                                     .Int(uint8_t(0))
                                     .Text("aff")
                                     .Text("ref")
                                     .Text("h")
                                     .Text("four")
                                     .Bytes();
    ASSERT_TRUE(account.Read(*PayloadOf(bytes)));
    EXPECT_EQ(Describe(account), "9 123456789012 2 3 4 0 'aff' 'ref' 'h' 'four'");
    UserAccount fresh;
    ExpectEveryCutRefused(bytes, [&](BaseFile& file) { return fresh.Read(file); }, [&] { return Describe(fresh); });
}

// The two bytes behind the port are signed: 0xFF is -1, 0x7F is 127 and 0x80 is -128. The same
// entry is read twice, so each read has to replace the values left by the one before.
TEST_F(UserAccountTest, ServerEntryBytes0xFFReadAsMinusOne)
{
    GameServerEntry entry("old", 1, 2, 3);
    std::vector<uint8_t> bytes = WireBytes().Text("host").Int(int16_t(7777)).Int(uint8_t(0xFF)).Int(uint8_t(0xFF)).Bytes();
    ASSERT_TRUE(entry.Read(*PayloadOf(bytes)));
    EXPECT_EQ(Describe(entry), "host:7777 -1 -1");
    bytes = WireBytes().Text("next").Int(int16_t(-2)).Int(uint8_t(0x7F)).Int(uint8_t(0x80)).Bytes();
    ASSERT_TRUE(entry.Read(*PayloadOf(bytes)));
    EXPECT_EQ(Describe(entry), "next:-2 127 -128");
    ExpectEveryCutRefused(bytes, [&](BaseFile& file) { return entry.Read(file); }, [&] { return Describe(entry); });
}

TEST_F(UserAccountTest, ServerListKeepsTheValueWithoutItsFlagAndRefusesEveryCut)
{
    UserAccountHolder login;
    std::vector<uint8_t> withValue = WireBytes()
                                         .Append(Ticket(0x11))
                                         .Int(int16_t(2))
                                         .Text("a").Int(int16_t(1)).Int(uint8_t(0xFF)).Int(uint8_t(0))
                                         .Text("b").Int(int16_t(2)).Int(uint8_t(1)).Int(uint8_t(0xFE))
                                         .Text("text")
                                         .Int(uint8_t(1))
                                         .Int(int64_t(55))
                                         .Bytes();
    ASSERT_TRUE(login.ReadGameServerList(*PayloadOf(withValue)));
    std::string first = Describe(login);
    EXPECT_EQ(first.substr(0, 3), "55 ");
    EXPECT_NE(first.find("'text' a:1 -1 0 b:2 1 -2"), std::string::npos) << first;

    // The count of -3 is accepted as an empty list, and a flag of 0 means that no value follows.
    // The earlier servers are dropped, but value keeps the 55 of the first read.
    std::vector<uint8_t> noFlag =
        WireBytes().Append(Ticket(0x22)).Int(int16_t(-3)).Text("other").Int(uint8_t(0)).Bytes();
    ASSERT_TRUE(login.ReadGameServerList(*PayloadOf(noFlag)));
    EXPECT_EQ(login.value, 55);
    EXPECT_TRUE(login.servers.empty());
    EXPECT_EQ(login.text, "other");

    // At this point login holds the second reading, with no servers and another text, so a cut
    // that took over part of the first bytes would change its description.
    ExpectEveryCutRefused(withValue, [&](BaseFile& file) { return login.ReadGameServerList(file); },
                          [&] { return Describe(login); });
}

// The count is checked against the bytes left before an entry is read: the position stays at 19,
// the 17 ticket bytes plus 2 for the count.
TEST_F(UserAccountTest, AServerCountBeyondTheBytesLeftReadsNothing)
{
    UserAccountHolder login;
    LogCapture log;
    IntrusivePtr<MemoryFile> file =
        PayloadOf(WireBytes().Append(Ticket(0x11)).Int(int16_t(30000)).Text("a").Int(int16_t(1)).Int(uint16_t(0)).Bytes());
    EXPECT_FALSE(login.ReadGameServerList(*file));
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(file->GetPosition(), 19);
    EXPECT_TRUE(login.servers.empty());
}

} // namespace
