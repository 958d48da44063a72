/*
 * Checks that tickets and squads stay with the account they belong to, first on PeerAccounts alone
 * and then through the demo server over loopback. The direct tests pick connection numbers freely,
 * since the class only uses them as keys. The loopback tests go through PlayerRun, which logs in
 * on one connection, enters on another with the ticket it got, and then sends requests there. The
 * fixture shares the server's PeerAccounts with the test, so its state can be read beside the
 * replies.
 */
#include "peer/PeerAccountCommands.h"
#include "peer/PeerAccounts.h"
#include "peer/PeerCommandIds.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerLoopbackClient.h"
#include "peer/PeerLogin.h"
#include "peer/PeerPayload.h"
#include "peer/TestPeer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

const std::string Secret = "5F9706BFAF87B74CDA08AE7B830DC6D0";

// A squad as team creation sends it: its name, and names and looks of
// the account's own for each unit.
PeerGameTeam Team(const std::string& name, const std::string& unitPrefix, int32_t look)
{
    PeerGameTeam team = PeerNamedTeam(name);
    // Team("Wolves", "Ulf", 1) names the first units Ulf1 and Ulf2, with base[0] 1 and 2 and
    // base[1] 101 for both. Looks thus differ between the units of a squad and between squads, so
    // a mix-up shows in the payload.
    for (size_t slot = 0; slot < PeerGameTeam::kUnits; ++slot) {
        team.unitNames[slot] = unitPrefix + std::to_string(slot + 1);
        team.faces[slot].base[0] = look + int32_t(slot);
        team.faces[slot].base[1] = 100 + look;
    }
    return team;
}

PeerCommand MakeTeam(const PeerGameTeam& team)
{
    PeerWriter writer;
    team.Write(writer);
    return {30, writer.Get()};
}

PeerCommand Select(int64_t id)
{
    return {32, PeerWriter().Int(id).Get()};
}

// One run of a player's client over loopback against the demo's server: the
// log-in with the authorization server, then the entry with the ticket
// handed out, on a connection of each, as the client makes them.
class PlayerRun
{
public:
    explicit PlayerRun(TestPeer& peer) : peer(peer) {}

    // The ticket the account's log-in is handed; empty when refused.
    PeerBytes LogIn(const std::string& account)
    {
        // Local to the log-in, so this connection ends with the method and the ticket is all that
        // carries over to the game connection.
        PeerLoopbackClient authorization(peer);
        EXPECT_TRUE(authorization.Connect());
        EXPECT_TRUE(authorization.Send(
            {7, PeerWriter().String(account).String(Secret).Int(uint8_t(0)).String("").String("").Get()}));
        const std::vector<PeerCommand> replies = authorization.ReceiveThrough(7);
        PeerBytes ticket;
        // Starts as a failure; only a zero read from the reply counts as success.
        uint8_t error = 1;
        if (!replies.empty()) {
            PeerReader reader(replies.back().payload);
            // The ticket is read only after a zero error byte, and its 17 bytes match what Issue
            // makes. A short reply clears whatever was read, so the caller gets a whole ticket or
            // an empty one.
            if (!reader.Int(error) || error != 0 || !reader.Bytes(17, ticket))
                ticket.clear();
        }
        return ticket;
    }
    // The entry's answers through the profile list (9), or the refusal.
    std::vector<PeerCommand> Enter(const PeerBytes& ticket)
    {
        EXPECT_TRUE(game.Connect());
        EXPECT_TRUE(game.Send({34, PeerWriter().Bytes(ticket).Int(int32_t(1)).Int(int32_t(0)).Get()}));
        std::vector<PeerCommand> answers = game.ReceiveThrough(34);
        // Acceptance and refusal both come as command 34, so the payload tells them apart. A
        // refusal returns here because no profile list follows it, and waiting for command 9 would
        // be in vain.
        if (!answers.empty() && answers.back().payload == PeerEntryRefusal().payload)
            return answers;
        const std::vector<PeerCommand> list = game.ReceiveThrough(9);
        answers.insert(answers.end(), list.begin(), list.end());
        return answers;
    }
    std::vector<PeerCommand> Enter(const std::string& account) { return Enter(LogIn(account)); }
    // The answers to a request, up to the marker sent behind it (left out).
    std::vector<PeerCommand> Answers(const PeerCommand& request)
    {
        EXPECT_TRUE(game.Send(request));
        // The marker comes back behind the answers, so a request that the server leaves unanswered
        // still ends the wait and yields an empty list.
        EXPECT_TRUE(game.Send(Marker));
        std::vector<PeerCommand> answers = game.ReceiveThrough(Marker.id);
        EXPECT_FALSE(answers.empty());
        // The last command received is the marker itself. The check keeps pop_back off an empty
        // vector when nothing came back, as EXPECT_FALSE does not stop the method.
        if (!answers.empty())
            answers.pop_back();
        return answers;
    }

private:
    // Must stay declared before game: members are initialized in this order, and game's
    // initializer uses this reference.
    TestPeer& peer;
    PeerLoopbackClient game{peer};
};

class PeerDemoAccounts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The script is in place before the peer listens, so the first connection already meets
        // the demo server.
        accounts = ScriptDemoServer(peer);
        ASSERT_TRUE(peer.Listen()) << peer.GetError();
    }

    TestPeer peer;
    std::shared_ptr<PeerAccounts> accounts;
};

} // namespace

TEST(PeerAccounts, TicketsAreTheAccountsOwnAndAMadeUpOneEntersNoOne)
{
    PeerAccounts accounts;
    const PeerBytes ann = accounts.Issue("Ann");
    const PeerBytes bob = accounts.Issue("Bob");
    ASSERT_EQ(ann.size(), 17u);
    EXPECT_EQ(ann[0], 0) << "the flag byte: a ticket, not an empty one";
    EXPECT_NE(ann, bob);

    struct Case
    {
        const char* what;
        PeerBytes ticket;
        bool enters;
        std::string account;
    };
    PeerBytes madeUp = ann;
    // Flipping one bit of the last byte keeps the length and the flag byte right, so only the
    // comparison with the issued tickets can refuse it.
    madeUp.back() ^= 1;
    const Case cases[] = {
        {"Ann's ticket", ann, true, "Ann"},
        {"Bob's ticket", bob, true, "Bob"},
        {"a ticket one bit off Ann's", madeUp, false, ""},
        {"the default ticket", PeerDefaultTicket(), false, ""},
        {"no ticket", {}, false, ""},
    };
    // Each case takes a fresh connection, 0 to 4, so a refused one cannot show the account of an
    // earlier case. Connection 0 stays Ann's for the check after her second log-in.
    int connection = 0;
    for (const Case& test : cases) {
        EXPECT_EQ(accounts.Enter(connection, test.ticket), test.enters) << test.what;
        EXPECT_EQ(accounts.AccountOf(connection), test.account) << test.what;
        ++connection;
    }

    // A new log-in of Ann's replaces her earlier ticket; connections that
    // entered with it stay hers.
    const PeerBytes again = accounts.Issue("Ann");
    EXPECT_NE(again, ann);
    EXPECT_FALSE(accounts.Enter(10, ann));
    EXPECT_TRUE(accounts.Enter(11, again));
    EXPECT_EQ(accounts.AccountOf(0), "Ann");
    EXPECT_EQ(accounts.AccountOf(11), "Ann");
}

TEST(PeerAccounts, EachAccountKeepsItsSquadsUnderIdsNoOtherAccountHolds)
{
    // The existing squad holds 1001, so the numbering starts at 1002. Bob makes his first and gets
    // 1002, then Ann gets 1003: one counter serves both accounts.
    PeerAccounts accounts({{"Ann", {{PeerFirstSquadId, PeerNamedTeam("Old")}}}});
    ASSERT_TRUE(accounts.Enter(1, accounts.Issue("Ann")));
    ASSERT_TRUE(accounts.Enter(2, accounts.Issue("Bob")));
    const int64_t bobs = accounts.Make(2, PeerNamedTeam("Bob's"));
    const int64_t anns = accounts.Make(1, PeerNamedTeam("Ann's"));
    EXPECT_EQ(bobs, PeerFirstSquadId + 1) << "after the existing squad";
    EXPECT_EQ(anns, PeerFirstSquadId + 2);

    // The existing squad, 1001, and the new one, 1003.
    EXPECT_EQ(accounts.SquadsOf(1).size(), 2u);
    ASSERT_EQ(accounts.SquadsOf(2).size(), 1u);
    EXPECT_EQ(accounts.SquadsOf(2).begin()->second.name, "Bob's");
    EXPECT_TRUE(accounts.SquadsOf(3).empty()) << "a connection that never entered";

    struct Case
    {
        int connection;
        int64_t id;
        const char* own; // null: not the connection's
        bool anothers;
    };
    // Id 42 was made by no account, so it is neither the connection's own nor another's; that
    // tells an unknown id from one that belongs to someone else.
    const Case cases[] = {
        {1, PeerFirstSquadId, "Old", false}, {1, anns, "Ann's", false}, {1, bobs, nullptr, true},
        {2, bobs, "Bob's", false},           {2, anns, nullptr, true},  {2, 42, nullptr, false},
    };
    for (const Case& test : cases) {
        const PeerGameTeam* own = accounts.FindOwn(test.connection, test.id);
        EXPECT_EQ(own != nullptr, test.own != nullptr) << test.connection << " " << test.id;
        // A mismatch is already reported above; this guard only keeps the name check from
        // following a null pointer.
        if (own && test.own) {
            EXPECT_EQ(own->name, test.own) << test.connection << " " << test.id;
        }
        EXPECT_EQ(accounts.IsAnothers(test.connection, test.id), test.anothers) << test.connection << " " << test.id;
    }
}

// Two players of the demo, each with a client of their own: each account
// makes its squad, finds it again on a later run, and sees only its own.
TEST_F(PeerDemoAccounts, EachAccountGetsAndKeepsItsOwnSquad)
{
    const PeerGameTeam annsTeam = Team("Wolves", "Ulf", 1);
    const PeerGameTeam bobsTeam = Team("Ravens", "Hugin", 2);

    PlayerRun ann(peer);
    PlayerRun bob(peer);
    const std::vector<PeerCommand> annEntry = ann.Enter("Ann");
    const std::vector<PeerCommand> bobEntry = bob.Enter("Bob");
    ASSERT_EQ(Ids(annEntry), (std::vector<int16_t>{34, 9}));
    ASSERT_EQ(Ids(bobEntry), (std::vector<int16_t>{34, 9}));
    EXPECT_EQ(annEntry[1].payload, PeerEmptyProfileList().payload) << "no squad yet";
    EXPECT_EQ(bobEntry[1].payload, PeerEmptyProfileList().payload);

    const std::vector<PeerCommand> annMade = ann.Answers(MakeTeam(annsTeam));
    const std::vector<PeerCommand> bobMade = bob.Answers(MakeTeam(bobsTeam));
    ASSERT_EQ(Ids(annMade), std::vector<int16_t>{9});
    ASSERT_EQ(Ids(bobMade), std::vector<int16_t>{9});
    // The ids follow from the order of the two requests above: Ann's squad is made first and takes
    // 1001, Bob's takes 1002. Swapping the requests would swap the ids.
    const int64_t annsId = PeerFirstSquadId;
    const int64_t bobsId = PeerFirstSquadId + 1;
    EXPECT_EQ(annMade[0].payload, PeerProfileListCommand({{annsId, "Wolves", 1}}).payload);
    EXPECT_EQ(bobMade[0].payload, PeerProfileListCommand({{bobsId, "Ravens", 1}}).payload);

    // Later runs of both, the other way round: each entry lists the
    // account's own squad alone, and its selection brings that squad with
    // the names and looks chosen at its creation.
    struct Case
    {
        const char* account;
        int64_t own;
        const PeerGameTeam* team;
        int64_t others;
    };
    const Case cases[] = {{"Bob", bobsId, &bobsTeam, annsId}, {"Ann", annsId, &annsTeam, bobsId}};
    for (const Case& test : cases) {
        // A new run logs in again and gets a new ticket, so the squad can only be found through
        // the account's name, not through the connection that made it.
        PlayerRun later(peer);
        const std::vector<PeerCommand> entry = later.Enter(test.account);
        ASSERT_EQ(Ids(entry), (std::vector<int16_t>{34, 9})) << test.account;
        EXPECT_EQ(entry[1].payload, PeerProfileListCommand({{test.own, test.team->name, 1}}).payload) << test.account;

        // Further commands may follow the player's data; only the first answer is pinned down.
        const std::vector<PeerCommand> selected = later.Answers(Select(test.own));
        ASSERT_FALSE(selected.empty()) << test.account;
        EXPECT_EQ(selected[0].id, 33) << test.account;
        EXPECT_EQ(selected[0].payload, PeerPlayerStatsCommand(PeerDemoSquadStats(test.own, *test.team)).payload)
            << test.account << ": the squad's names and looks as made";

        // The other account's squad is tried on a connection of its own, where no selection has
        // been made. No answer before the marker means that the server ignored the request.
        PlayerRun again(peer);
        again.Enter(test.account);
        EXPECT_EQ(Ids(again.Answers(Select(test.others))), std::vector<int16_t>{})
            << test.account << " may not select the other account's squad";
    }
}

TEST_F(PeerDemoAccounts, AnEntryWithATicketNoLogInWasHandedIsRefused)
{
    PlayerRun ann(peer);
    const PeerBytes ticket = ann.LogIn("Ann");
    ASSERT_EQ(ticket.size(), 17u);
    PeerBytes madeUp = ticket;
    // Byte 0 is the flag, so the change goes into the first random byte and the ticket still looks
    // well formed.
    madeUp[1] ^= 0x80;
    PlayerRun forger(peer);
    const std::vector<PeerCommand> refused = forger.Enter(madeUp);
    ASSERT_EQ(Ids(refused), std::vector<int16_t>{34});
    EXPECT_EQ(refused[0].payload, PeerEntryRefusal().payload);
    // The newest connection is the forger's: Ann has only logged in so far, and her game
    // connection opens in the next check.
    EXPECT_TRUE(accounts->SquadsOf(peer.GetConnectionCount() - 1).empty());
    // The failed attempt must not use up or revoke the real ticket, which still enters.
    EXPECT_EQ(Ids(ann.Enter(ticket)), (std::vector<int16_t>{34, 9}));
}
