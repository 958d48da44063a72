/*
 * Runs the client's log-in and its entry to the game server against a scripted peer on the local
 * machine, and checks what was sent, kept, logged and shown. A test first scripts the peer's
 * answers, then logs in; the reply fills the game's login record, whose ticket and server list the
 * entry then uses. Both steps are awaited by stepping the loopback until a condition holds. The
 * parameterized suites feed one odd reply per case, and the entry cases fill the login record
 * directly instead of logging in.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include "client/protocol/AccountHandlers.h"
#include "client/items/SkillPreset.h"
#include "core/Log.h"
#include "core/TextFileLogTarget.h"
#include "peer/PeerPayload.h"
#include "client/protocol/ClientLoopback.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// MD5 of "password", the well-known digest, in upper case.
const char* const PasswordSecret = "5F9706BFAF87B74CDA08AE7B830DC6D0";
// The text of PeerLogin's default ticket: its first three fields travel
// little-endian.
const char* const TicketText = "01234567-89AB-CDEF-0123-456789ABCDEF";

// Tests that need another answer change the login field first and then pass it to ScriptLogin.
class LoginSession : public ClientLoopback {
protected:
    void SetUp() override
    {
        ClientLoopback::SetUp();
        login.account = "tester";
        login.secret = PasswordSecret;
        // Start-up sets it with the log-in.
        game->SetAccountName("tester");
    }

    // Sends the log-in and steps until its reply was handled.
    void LogIn(const std::string& password = "password")
    {
        // ASSERT_TRUE works only in functions that return void; a failure here ends LogIn, and the
        // calling test goes on with its next line.
        ASSERT_TRUE(auth->Login("tester", AutorizationClient::MakeSecret(password)));
        // Both conditions are needed: the peer got the request, and the client closed the
        // connection again, which it does once it has handled a reply.
        ASSERT_TRUE(StepUntil([&] { return !peer.GetReceived().empty() && !AuthorizationOpen(); }));
    }

    // Enters the game server and steps until the entry reply was handled.
    bool Enter(size_t handledReplies = 1)
    {
        LogCapture log;
        return game->ConnectToGameServer() && StepUntil([&] {
                   // The entry reply is recognised by its logged command line, and the size is
                   // part of the text, so a reply of another length does not count.
                   return log.Count(LogLevel::Hint, "----- Command: 34, size: " + std::to_string(replySize)) >=
                          handledReplies;
               });
    }

    PeerLogin login;
    // The 2 added bytes are the command id, which the logged size and the byte counters include.
    // The size comes from a default PeerLogin, so Enter recognises only replies of that length.
    size_t replySize = PeerEntryReply(PeerLogin()).payload.size() + 2;
};

} // namespace

TEST_F(LoginSession, AKnownPasswordLogsInAndEntersTheFirstGameServer)
{
    ScriptLogin(peer, login);
    // Shows that the name checked below is set by the log-in and was not there before.
    EXPECT_NE(userConfig.GetSettings().lastUserName, "tester");
    LogIn();
    EXPECT_EQ(userConfig.GetSettings().lastUserName, "tester") << "the player's settings keep the account";

    // The request: account, the secret as upper-case MD5, flag 1, two empty strings.
    const TestPeer::Received& request = peer.GetReceived().at(0);
    EXPECT_EQ(request.command.id, 7);
    PeerLoginRequest fields;
    ASSERT_TRUE(fields.Read(request.command.payload));
    EXPECT_EQ(fields.account, "tester");
    EXPECT_EQ(fields.secret, PasswordSecret);
    EXPECT_EQ(fields.flag, 1);
    EXPECT_EQ(fields.second, "");
    EXPECT_EQ(fields.third, "");

    // The reply filled the login record, and the connection ended with it.
    const UserAccountHolder& record = game->GetLoginRecord();
    EXPECT_EQ(record.ticket.ToString(), TicketText);
    ASSERT_EQ(record.servers.size(), 1u);
    EXPECT_EQ(record.servers[0].host, "127.0.0.1");
    // The cast compares both as unsigned 16-bit values, so a port above 32767 matches even if the
    // record's field is signed.
    EXPECT_EQ(uint16_t(record.servers[0].port), peer.GetPort());
    EXPECT_TRUE(peer.PollUntil([&] { return !peer.IsOpen(0); }));

    LogCapture log;
    ASSERT_TRUE(Enter());
    const TestPeer::Received& entry = peer.GetReceived().at(1);
    // The peer numbers connections from 0 in the order they were opened: 0 was the log-in, 1 is
    // the game server entry.
    EXPECT_EQ(entry.connection, 1);
    EXPECT_EQ(entry.command.id, 34);
    PeerEntryRequest entryFields;
    ASSERT_TRUE(entryFields.Read(entry.command.payload));
    EXPECT_EQ(entryFields.ticket, login.ticket);
    EXPECT_EQ(entryFields.constant, 36);
    EXPECT_EQ(entryFields.presetVersion, SkillPreset::Instance()->GetVersion());

    // The positive reply is read to its last byte.
    EXPECT_TRUE(game->IsEntered());
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Ticket used."));
    EXPECT_EQ(log.Count(LogLevel::Warning, "---->>>  Stream has unprocessed data: 1"), 0u);
    EXPECT_EQ(game->GetAccount().cash, 1500);
    EXPECT_EQ(game->GetAccount().shopAccess, 1);
    EXPECT_EQ(game->GetAccount().hash, login.hash);
    ASSERT_TRUE(game->GetServerTime());
    // The clock runs on from the time in the reply, so only a lower bound can be checked.
    EXPECT_GE(game->GetServerTime()->Now(), login.serverTime);
    EXPECT_TRUE(game->IsDispatchPaused());
    EXPECT_EQ(game->GetChargePageAddress(),
              "https://www.talvik.example/shop/charge.php?login=tester&hash=5e55107a");
    EXPECT_TRUE(gui->boxes.empty());

    // Command bytes with their ids: 34 with ticket, constant and version out,
    // the reply in.
    EXPECT_EQ(game->GetSentBytes(), 2 + 17 + 4 + 4);
    EXPECT_EQ(game->GetReceivedBytes(), int32_t(replySize));
}

TEST_F(LoginSession, TheEntryReplyHoldsBackWhatFollowsUntilDispatchIsReleased)
{
    login.sendProfiles = true;
    ScriptLogin(peer, login);
    LogIn();
    LogCapture log;
    ASSERT_TRUE(Enter());
    // Size 4 is the 2-byte id and 2 bytes of payload.
    const std::string profiles = "----- Command: 9, size: 4";
    // That something does not happen cannot be awaited, so a fixed number of steps gives the
    // command time to arrive and be handled wrongly.
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_FALSE(log.Has(LogLevel::Hint, profiles)) << "held back";
    game->SetDispatchPaused(false);
    ASSERT_TRUE(StepUntil([&] { return log.Has(LogLevel::Hint, profiles); }));
    // The held command is counted once it is handled: its 4 bytes come on top of the entry reply.
    EXPECT_EQ(game->GetReceivedBytes(), int32_t(replySize + 4));
}

TEST_F(LoginSession, AReplyTheServerSentRightBeforeClosingIsStillTaken)
{
    // The reply and the end of the connection can reach the client together. The received bytes
    // have to be read before the close is acted on, or the log-in would be lost.
    login.closeAfterReply = true;
    ScriptLogin(peer, login);
    LogIn();
    EXPECT_EQ(game->GetLoginRecord().ticket.ToString(), TicketText);
    EXPECT_EQ(game->GetLoginRecord().servers.size(), 1u);
}

TEST_F(LoginSession, TheTicketAndTheSecretNeverReachTheLogFile)
{
    TempFolder folder;
    std::string path = folder.Path() + "/log.txt";
    IntrusivePtr<LogTarget> file(new TextFileLogTarget(path));
    Log::Instance()->GetStream()->AddTarget(file);
    ScriptLogin(peer, login);
    LogIn();
    // Stored and asserted later: an ASSERT here would leave the test with the file target still
    // attached to the shared log.
    bool entered = Enter();
    // Disconnecting before the target is removed puts any lines of the disconnect under the check
    // too.
    game->Disconnect();
    Log::Instance()->GetStream()->RemoveTarget(file);
    ASSERT_TRUE(entered);

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string logged = text.str();
    // These two lines must be present, since the searches below would also succeed on an empty
    // file. The first eight digits of the ticket may appear; the rest may not.
    EXPECT_NE(logged.find("Authorization success. TicketID: 01234567-..."), std::string::npos);
    EXPECT_NE(logged.find("Ticket used."), std::string::npos);
    // The digest is searched in both letter cases, and the ticket both whole and by its middle
    // part, so a partly shortened ticket is found as well.
    for (const std::string& secret : {std::string(PasswordSecret), std::string("5f933566e6a228758725650790720349"),
                                      std::string(TicketText), std::string("89AB-CDEF-0123"), login.hash})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
}

TEST_F(LoginSession, AWrongPasswordShowsTheErrorCodeAndRelaunches)
{
    login.refusal = 200;
    ScriptLogin(peer, login);
    LogIn("drowssap");
    ASSERT_EQ(gui->boxes.size(), 1u);
    EXPECT_EQ(gui->boxes[0].text, "Authorization failed. ErrCode: 200");
    EXPECT_TRUE(gui->boxes[0].log);
    EXPECT_TRUE(gui->boxes[0].relaunch);
    EXPECT_TRUE(game->GetLoginRecord().servers.empty());
}

namespace {

// The payload is what the peer sends back to the log-in request, without the command id.
struct BadReply {
    const char* name;
    PeerBytes payload;
};

// Names the case in test listings.
void PrintTo(const BadReply& test, std::ostream* out)
{
    *out << test.name;
}

class MalformedLoginReply : public LoginSession, public ::testing::WithParamInterface<BadReply> {};

// A ticket, a server count and what follows, after error 0.
PeerBytes Success(int16_t count, const PeerBytes& rest)
{
    // The cast on each Int sets the width of the field on the wire: one byte for the error code,
    // and the width of count for the number of servers.
    return PeerWriter().Int(uint8_t(0)).Bytes(PeerLogin().ticket).Int(count).Bytes(rest).Get();
}

} // namespace

// A reply that cannot be read whole is a failed log-in, not a success with
// whatever the reads past its end gave.
TEST_P(MalformedLoginReply, CountsAsAFailedLogIn)
{
    peer.On(7, {PeerCommand{7, GetParam().payload}});
    LogIn();
    ASSERT_EQ(gui->boxes.size(), 1u);
    EXPECT_EQ(gui->boxes[0].text, "Authorization failed: malformed reply");
    EXPECT_TRUE(gui->boxes[0].relaunch);
    EXPECT_TRUE(game->GetLoginRecord().servers.empty());
    // The cases built with Success carry a complete ticket, yet it must not stay in the record
    // when a later field fails to read.
    EXPECT_TRUE(game->GetLoginRecord().ticket.IsEmpty());
}

// Each case breaks off at another field. TicketCutShort has error 0 and four ticket bytes;
// CountBeyondTheBytes announces 1000 servers and brings one; NoFlag ends after the empty text;
// ValueCutShort sets flag 1, which calls for an 8-byte value, and brings 4 bytes.
INSTANTIATE_TEST_SUITE_P(
    Replies, MalformedLoginReply,
    ::testing::Values(BadReply{"NoPayload", {}}, BadReply{"TicketCutShort", {0, 0, 1, 2, 3}},
                      BadReply{"CountBeyondTheBytes", Success(1000, PeerWriter().String("h").Int(int16_t(1)).Get())},
                      BadReply{"NoFlag", Success(0, PeerWriter().String("").Get())},
                      BadReply{"ValueCutShort", Success(0, PeerWriter().String("").Int(uint8_t(1)).Int(int32_t(5)).Get())}),
    [](const ::testing::TestParamInfo<BadReply>& info) { return info.param.name; });

TEST_F(LoginSession, AReplyWithoutServersSucceedsButNoGameServerIsKnown)
{
    // Flag 1: the int64 value follows the text.
    PeerBytes reply = Success(0, PeerWriter().String("motd").Int(uint8_t(1)).Int(int64_t(-77)).Get());
    peer.On(7, {PeerCommand{7, reply}});
    LogCapture log;
    LogIn();
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Authorization success. TicketID: 01234567-..."));
    EXPECT_TRUE(game->GetLoginRecord().servers.empty());
    EXPECT_EQ(game->GetLoginRecord().text, "motd");
    EXPECT_EQ(game->GetLoginRecord().value, -77);
    EXPECT_TRUE(gui->boxes.empty());

    // The empty server list is no log-in error. It shows only here, where the client has no
    // address to connect to.
    EXPECT_FALSE(game->ConnectToGameServer());
    EXPECT_TRUE(log.Has(LogLevel::Error, "Unknown GameServer ip"));
}

TEST_F(LoginSession, AnyOtherReplyClosesTheConnectionWithAWarning)
{
    // Command 8 answers request 7. LogIn still returns, because the client closes the connection
    // on this reply too.
    peer.On(7, {PeerCommand{8, {1, 2}}});
    LogCapture log;
    LogIn();
    EXPECT_TRUE(log.Has(LogLevel::Warning, "AutorizationClient: unprocessed command: 8"));
    EXPECT_TRUE(gui->boxes.empty());
    EXPECT_TRUE(peer.PollUntil([&] { return !peer.IsOpen(0); }));
}

TEST_F(LoginSession, ASecondRequestAfterTheReplyOpensANewConnection)
{
    ScriptLogin(peer, login);
    LogIn();
    ASSERT_TRUE(auth->Login("tester", PasswordSecret));
    EXPECT_TRUE(AuthorizationOpen());
    ASSERT_TRUE(AwaitReceived(2));
    // Connection 0 ended with the first reply, so the second request has to arrive on a newly
    // opened one.
    EXPECT_EQ(peer.GetReceived()[1].connection, 1);
}

TEST_F(LoginSession, AFailedConnectionIsLoggedAndShutsDown)
{
    uint16_t closedPort;
    {
        // The peer lives only within this block. What remains is a port number that was valid a
        // moment ago and on which it no longer listens.
        TestPeer gone;
        ASSERT_TRUE(gone.Listen());
        closedPort = gone.GetPort();
    }
    auth->SetServer("127.0.0.1", closedPort);
    LogCapture log;
    // The failure is known when Login returns, so no stepping is needed before the checks.
    EXPECT_FALSE(auth->Login("tester", PasswordSecret));
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "Cannot connect to AutorizationServer. Host: 127.0.0.1:" + std::to_string(closedPort)));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Core shutdown"));
    EXPECT_FALSE(AuthorizationOpen());
}

namespace {

// One reply to the entry request with everything it should leave behind. Cash has its own field
// because the account record can change although the entry failed.
struct EntryCase {
    const char* name;
    PeerBytes payload;
    bool entered;
    const char* warning; // "" for none
    const char* box;     // "" for none
    int64_t cash;        // the account record afterwards
};

// Names the case in test listings.
void PrintTo(const EntryCase& test, std::ostream* out)
{
    *out << test.name;
}

class EntryReply : public LoginSession, public ::testing::WithParamInterface<EntryCase> {};

PeerBytes WithExtraByte(PeerBytes payload)
{
    payload.push_back(0);
    return payload;
}

PeerBytes CutShort(PeerBytes payload)
{
    // The payload must hold at least 3 bytes, or the unsigned subtraction would wrap around to a
    // huge size.
    payload.resize(payload.size() - 3);
    return payload;
}

} // namespace

TEST_P(EntryReply, GivesItsOutcome)
{
    const EntryCase& entry = GetParam();
    // Takes the place of a log-in, so the entry request is the first command the peer sees.
    GiveLoginRecord(login);
    peer.On(34, {PeerCommand{34, entry.payload}});
    LogCapture log;
    ASSERT_TRUE(game->ConnectToGameServer());
    // Enter cannot be used here, as it waits for the size of a whole reply. LeftoverByte is logged
    // one byte longer than that and CutShort three bytes shorter.
    ASSERT_TRUE(StepUntil([&] { return log.Has(LogLevel::Hint, "----- Command: 34, size: " +
                                                                   std::to_string(entry.payload.size() + 2)); }));
    EXPECT_EQ(game->IsEntered(), entry.entered);
    EXPECT_EQ(log.Has(LogLevel::Hint, "Ticket used."), entry.entered);
    if (*entry.warning) {
        EXPECT_TRUE(log.Has(LogLevel::Warning, entry.warning));
    }
    ASSERT_EQ(gui->boxes.size(), *entry.box ? 1u : 0u);
    if (*entry.box) {
        EXPECT_EQ(gui->boxes[0].text, entry.box);
        EXPECT_TRUE(gui->boxes[0].log);
        EXPECT_TRUE(gui->boxes[0].relaunch);
    }
    EXPECT_EQ(game->GetAccount().cash, entry.cash);
    // The server time is set only by a successful entry; with LeftoverByte the account is already
    // replaced while the time is still unset.
    EXPECT_EQ(bool(game->GetServerTime()), entry.entered);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, EntryReply,
    ::testing::Values(EntryCase{"Positive", PeerEntryReply(PeerLogin()).payload, true, "", "", 1500},
                      // The account record stays replaced; nothing else happens.
                      EntryCase{"LeftoverByte", WithExtraByte(PeerEntryReply(PeerLogin()).payload), false,
                                "---->>>  Stream has unprocessed data: 1", "", 1500},
                      EntryCase{"Negative", PeerEntryRefusal().payload, false, "", "Error: cannot enter GameServer", 0},
                      // Cut short: dropped whole, the account record untouched.
                      EntryCase{"CutShort", CutShort(PeerEntryReply(PeerLogin()).payload), false, "", "", 0}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

TEST(ChargePage, OptionalFieldsAreLeftOutWhenEmptyOrZeroAndFieldsAreEncoded)
{
    UserAccount account;
    account.hash = "a b&c";
    // An affiliate of "0" counts as none, just like an empty text, and leaves no parameter in the
    // address.
    account.affiliate = "0";
    account.ref = "";
    EXPECT_EQ(BuildChargePageAddress("Ann", account),
              "https://www.talvik.example/shop/charge.php?login=Ann&hash=a%20b%26c");
    account.affiliate = "x";
    EXPECT_EQ(BuildChargePageAddress("Ann", account),
              "https://www.talvik.example/shop/charge.php?login=Ann&hash=a%20b%26c&affiliate=x");
    // The slash is encoded as %2F, since the value stands in the query. Below, the single byte C0
    // of the name becomes %C0: bytes are encoded as they are, without a conversion to UTF-8.
    account.ref = "r/1";
    EXPECT_EQ(BuildChargePageAddress("\xC0", account),
              "https://www.talvik.example/shop/charge.php?login=%C0&hash=a%20b%26c&affiliate=x&ref=r%2F1");
}
