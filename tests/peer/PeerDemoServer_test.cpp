#include "peer/PeerAccounts.h"
#include "peer/PeerCommandIds.h"
#include "peer/PeerDemoBattle.h"
#include "peer/PeerDemoChat.h"
#include "peer/PeerDemoOrder.h"
#include "peer/PeerDemoRoom.h"
#include "peer/PeerDemoPeople.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoSocial.h"
#include "peer/PeerDemoTrade.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerLoopbackClient.h"
#include "peer/PeerLogin.h"
#include "peer/PeerShopCommands.h"
#include "peer/PeerSquadStore.h"
#include "peer/TestPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

const std::string OwnName = "Haldor";

// The demo's server over loopback, its clock in the test's hands, with a
// squad made on an earlier run and a start that records the rooms it gets.
class PeerDemoServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        peer.SetClock([this] { return now; });
        Script();
        ASSERT_TRUE(peer.Listen()) << peer.GetError();
        ASSERT_TRUE(client.Connect());
    }

    // The client never logs in: its squad is the one of the account
    // without a name.
    static PeerAccountSquads Existing() { return {{"", {{PeerFirstSquadId, PeerNamedTeam(OwnName)}}}}; }

    virtual void Script()
    {
        ScriptDemoServer(peer, Existing(), [this](TestPeer&, int connection, const PeerDemoRoom& room) {
            started.push_back({connection, room});
        });
    }

    // The squad's selection, answered up to the greeting chat line that ends the lobby's commands.
    std::vector<PeerCommand> Select()
    {
        EXPECT_TRUE(client.Send({32, PeerWriter().Int(PeerFirstSquadId).Get()}));
        return client.ReceiveThrough(54);
    }

    // The answers to a request, up to the marker sent behind it (left out).
    std::vector<PeerCommand> Answers(const PeerCommand& request)
    {
        EXPECT_TRUE(client.Send(request));
        return Arrived();
    }
    // What the server sent of its own accord, up to the marker's answer
    // (left out).
    std::vector<PeerCommand> Arrived()
    {
        EXPECT_TRUE(client.Send(Marker));
        std::vector<PeerCommand> answers = client.ReceiveThrough(Marker.id);
        EXPECT_FALSE(answers.empty());
        if (!answers.empty())
            answers.pop_back();
        return answers;
    }

    static int64_t CashOf(const PeerCommand& command)
    {
        PeerReader reader(command.payload);
        int64_t cash = -1;
        EXPECT_TRUE(reader.Int(cash));
        return cash;
    }

    struct Started
    {
        int connection;
        PeerDemoRoom room;
    };

    int64_t now = 0;
    TestPeer peer;
    PeerLoopbackClient client{peer};
    std::vector<Started> started;
};

PeerCommand Chat(const std::string& recipient, const std::string& text)
{
    return {54, PeerWriter().String(recipient).String(text).Get()};
}

PeerCommand Enter(int16_t area)
{
    return {51, PeerWriter().Int(area).Get()};
}

// The answer (59) to the approval request of that number: 0 yes, 1 no.
PeerCommand ApprovalAnswer(int32_t number, int32_t answer)
{
    return {59, PeerWriter().Int(number).Int(answer).Get()};
}

// What the demo answers the squad's line while its lists are the first
// ones, standing in the area.
std::vector<PeerCommand> ChatRepliesIn(const std::string& recipient, const std::string& text, int16_t area)
{
    PeerDemoSocial social;
    PeerPlayerStats squad = PeerDemoSquadStats(PeerFirstSquadId, OwnName);
    squad.profile.areaId = area;
    return PeerDemoChatReplies(squad, social, recipient, text);
}
std::vector<PeerCommand> ChatReplies(const std::string& recipient, const std::string& text)
{
    return ChatRepliesIn(recipient, text, PeerDemoArea);
}

std::vector<PeerCommand> Followed(std::vector<PeerCommand> first, const std::vector<PeerCommand>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// The meeting area's games once the squad has met its players.
std::vector<PeerListedGame> MeetingAreaGames()
{
    std::vector<PeerListedGame> games = PeerDemoGamesIn(PeerDemoMeetingArea);
    games.push_back(PeerDemoArrivalGame());
    return games;
}

// The system line of a trade refused with that player.
PeerCommand TradeRefused(const std::string& name)
{
    return PeerChatMessageCommand("", "", std::string(PeerDemoTradeRefusedLine) + "|" + name);
}

PeerCommand TradeRequest(const std::string& name)
{
    return {76, PeerWriter().String(name).Get()};
}

void ExpectCommands(const std::vector<PeerCommand>& answers, const std::vector<PeerCommand>& expected)
{
    ASSERT_EQ(answers.size(), expected.size());
    for (size_t index = 0; index < answers.size(); ++index)
    {
        EXPECT_EQ(answers[index].id, expected[index].id) << index;
        EXPECT_EQ(answers[index].payload, expected[index].payload) << index;
    }
}

// The list kind of a command 58 and the names and levels of its entries.
struct ListChange
{
    uint8_t kind = 0;
    std::vector<std::pair<std::string, uint8_t>> entries;
    bool operator==(const ListChange& other) const { return kind == other.kind && entries == other.entries; }
};

ListChange ReadListChange(const PeerCommand& command)
{
    ListChange change;
    EXPECT_EQ(command.id, 58);
    PeerReader reader(command.payload);
    uint16_t count = 0;
    EXPECT_TRUE(reader.Int(change.kind) && reader.Int(count));
    for (uint16_t entry = 0; entry < count; ++entry)
    {
        std::string name;
        uint8_t level = 0;
        int8_t rank = 0;
        uint16_t clan = 0;
        uint8_t flags = 0, male = 0, afk = 0, status = 0;
        int64_t silenced = 0;
        int16_t area = 0;
        std::string game;
        EXPECT_TRUE(reader.String(name) && reader.Int(level) && reader.Int(rank) && reader.Int(clan) &&
                    reader.Int(flags) && reader.Int(male) && reader.Int(afk) && reader.Int(status) &&
                    reader.Int(silenced) && reader.Int(area) && (area < 0 || reader.String(game)));
        change.entries.push_back({name, level});
    }
    EXPECT_EQ(reader.Left(), 0u);
    return change;
}

std::vector<ListChange> ListChanges(const std::vector<PeerCommand>& commands)
{
    std::vector<ListChange> changes;
    for (const PeerCommand& command : commands)
        changes.push_back(ReadListChange(command));
    return changes;
}

void PrintTo(const ListChange& change, std::ostream* out)
{
    *out << "kind " << int(change.kind) << ":";
    for (const auto& [name, level] : change.entries)
        *out << " " << name << "@" << int(level);
}

} // namespace

TEST_F(PeerDemoServer, TheSelectionBringsTheFriendsAndTheClanBeforeTheLocationAndTheRatingAfter)
{
    const std::vector<PeerCommand> answers = Select();
    // The evening's first squad is in the clan: its record and members come too.
    EXPECT_EQ(Ids(answers), (std::vector<int16_t>{33, 55, 58, 58, 42, 58, 51, 102, 46, 44, 54}));
    ASSERT_GE(answers.size(), 6u);
    const ListChange friends{1, {{PeerDemoFriend, PeerDemoLevelOf(PeerDemoFriend)}}};
    EXPECT_EQ(ReadListChange(answers[2]), friends);
    EXPECT_EQ(ReadListChange(answers[3]), (ListChange{2, {}})) << "nobody ignored yet";
    PeerReader members(answers[5].payload);
    uint8_t kind = 0;
    ASSERT_TRUE(members.Int(kind));
    EXPECT_EQ(kind, 3) << "the clan's members";
}

// Orders in turn on one connection: each answer, and the cash the next shop
// request shows.
TEST_F(PeerDemoServer, AnOrderIsCarriedOutOrRefusedAndTheCashFollows)
{
    Select();
    PeerDemoOrder guns;
    guns.stuffIds = {12, 13};
    guns.unitIds = {11, 12, 13};
    PeerDemoOrder dear = guns;
    dear.stuffIds = {17};
    PeerDemoOrder unknown = guns;
    unknown.stuffIds = {11};
    PeerBytes cut = guns.Write();
    cut.pop_back();
    // What the squad has after the guns, as the server must report it.
    PeerDemoCustomer armed;
    armed.stats = PeerDemoSquadStats(PeerFirstSquadId, OwnName);
    armed.cash = PeerDemoCash;
    ASSERT_EQ(PeerDemoBuy(armed, guns), "");

    struct Case
    {
        const char* what;
        PeerBytes order;
        std::vector<int16_t> answers;
        int64_t cash;
    };
    const std::vector<Case> cases = {
        {"the guns", guns.Write(), {15, 33}, PeerDemoCash - 650},
        {"more than the cash left", dear.Write(), {15}, PeerDemoCash - 650},
        {"unknown stuff", unknown.Write(), {15}, PeerDemoCash - 650},
        {"an order cut short", cut, {}, PeerDemoCash - 650},
        {"leaving without an order", {}, {}, PeerDemoCash - 650},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<PeerCommand> answers = Answers({39, c.order});
        ASSERT_EQ(Ids(answers), c.answers);
        if (!answers.empty())
        {
            EXPECT_EQ(answers[0].payload, PeerCashCommand(c.cash, 1).payload);
        }
        if (answers.size() > 1)
        {
            EXPECT_EQ(answers[1].payload, PeerPlayerStatsCommand(armed.stats).payload);
        }
        EXPECT_TRUE(client.Send(Marker));
        const std::vector<PeerCommand> shop = client.ReceiveThrough(Marker.id);
        ASSERT_EQ(Ids(shop), std::vector<int16_t>{38});
        EXPECT_EQ(CashOf(shop[0]), c.cash);
    }
}

TEST_F(PeerDemoServer, AnOrderBeforeASelectionIsOnlyRecorded)
{
    PeerDemoOrder order;
    order.stuffIds = {12};
    order.unitIds = {11, 12, 13};
    EXPECT_TRUE(Answers({39, order.Write()}).empty());
    EXPECT_EQ(peer.GetReceived(39).size(), 1u);
}

TEST_F(PeerDemoServer, ChatLinesAreAnsweredAndBadOnesDropped)
{
    Select();
    struct Case
    {
        const char* what;
        PeerCommand line;
        std::vector<PeerCommand> answers;
    };
    PeerCommand cut = Chat("", "Hello");
    cut.payload.pop_back();
    const std::vector<Case> cases = {
        {"to everybody", Chat("", "Hello"), ChatReplies("", "Hello")},
        {"a whisper", Chat("Tove", "Hi"), ChatReplies("Tove", "Hi")},
        {"the longest text", Chat("", std::string(PeerDemoChatTextLimit, 'a')),
         ChatReplies("", std::string(PeerDemoChatTextLimit, 'a'))},
        {"a text too long", Chat("", std::string(PeerDemoChatTextLimit + 1, 'a')), {}},
        {"an empty text", Chat("", ""), {}},
        {"a recipient too long", Chat(std::string(PeerDemoChatNameLimit + 1, 'b'), "Hi"), {}},
        {"a line cut short", cut, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<PeerCommand> answers = Answers(c.line);
        ASSERT_EQ(answers.size(), c.answers.size());
        for (size_t index = 0; index < answers.size(); ++index)
        {
            EXPECT_EQ(answers[index].id, 54);
            EXPECT_EQ(answers[index].payload, c.answers[index].payload);
        }
    }
}

TEST_F(PeerDemoServer, TheSquadMovesToTheAreasItMayEnterAndReturnsToItsOwn)
{
    Select();
    struct Case
    {
        const char* what;
        PeerCommand request;
        std::vector<PeerCommand> answer;
    };
    PeerCommand cut = Enter(11);
    cut.payload.pop_back();
    const std::vector<PeerCommand> refused = {PeerChatMessageCommand("", "", "$msg.cant_enter_location")};
    // The game announced on the arrival stays listed.
    const std::vector<PeerCommand> met = PeerDemoAreaEntry(OwnName, 11, MeetingAreaGames());
    const std::vector<Case> cases = {
        {"back from the shop", Enter(-1), PeerDemoAreaEntry(OwnName, PeerDemoArea)},
        {"an open area, the first time", Enter(11), Followed(PeerDemoAreaEntry(OwnName, 11), PeerDemoArrival())},
        {"back to it", Enter(-1), met},
        {"an area above the level", Enter(21), refused},
        {"an area of no world", Enter(99), refused},
        {"still where it was", Enter(-1), met},
        {"another area", Enter(PeerDemoArea), PeerDemoAreaEntry(OwnName, PeerDemoArea)},
        {"the meeting area again", Enter(11), met},
        {"a request cut short", cut, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<PeerCommand> answers = Answers(c.request);
        ASSERT_EQ(answers.size(), c.answer.size());
        for (size_t index = 0; index < answers.size(); ++index)
        {
            EXPECT_EQ(answers[index].id, c.answer[index].id);
            EXPECT_EQ(answers[index].payload, c.answer[index].payload);
        }
    }
}

// "/friend" and "/ignore" change the squad's lists, one player at a time,
// and nobody is both a friend and ignored; the next selection brings the
// lists as they were left.
TEST_F(PeerDemoServer, FriendAndIgnoreCommandsFormTheListsThatTheNextSelectionBrings)
{
    Select();
    struct Case
    {
        const char* line;
        std::vector<ListChange> changes;
    };
    const uint8_t tove = PeerDemoLevelOf("Tove");
    const uint8_t sigvar = PeerDemoLevelOf("Sigvar");
    const std::vector<Case> cases = {
        {"/friend Tove 1", {{1, {{"Tove", tove}}}}},
        {"/friend Tove 1", {}},
        {"/ignore Tove 1", {{1, {{"Tove", 0}}}, {2, {{"Tove", tove}}}}},
        {"/ignore Sigvar 1", {{2, {{"Sigvar", sigvar}}}}},
        {"/ignore Sigvar 0", {{2, {{"Sigvar", 0}}}}},
        {"/ignore Sigvar 0", {}},
        {"/friend Bob 1", {}},
        {"/friend Haldor 1", {}},
        {"/friend Ann", {}},
        {"/friend Ann 2", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ListChanges(Answers(Chat("", c.line))), c.changes);
    }
    const std::vector<PeerCommand> again = Select();
    ASSERT_GE(again.size(), 4u);
    EXPECT_EQ(ListChanges({again[2], again[3]}),
              (std::vector<ListChange>{{1, {{"Ann", PeerDemoLevelOf("Ann")}}}, {2, {{"Tove", tove}}}}));
}

// The first arrival in the meeting area brings a new game and two requests;
// a yes to the friend request makes its player a friend, other answers
// change nothing, and an answer to nothing is refused.
TEST_F(PeerDemoServer, TheMeetingAreasPlayersMakeAGameAndAskTheSquadOnce)
{
    Select();
    const std::vector<PeerCommand> arrival = Answers(Enter(PeerDemoMeetingArea));
    EXPECT_EQ(Ids(arrival), (std::vector<int16_t>{55, 51, 102, 102, 59, 59}));
    EXPECT_TRUE(Answers(ApprovalAnswer(32, 1)).empty()) << "the trade declined";
    EXPECT_EQ(ListChanges(Answers(ApprovalAnswer(31, 0))),
              (std::vector<ListChange>{{1, {{"Orm", PeerDemoLevelOf("Orm")}}}}));
    EXPECT_TRUE(Answers(ApprovalAnswer(31, 0)).empty()) << "answered already";
    EXPECT_TRUE(Answers(ApprovalAnswer(7, 0)).empty());
    EXPECT_EQ(Ids(Answers(Enter(-1))), (std::vector<int16_t>{55, 51, 102})) << "asked once";
}

// A yes to the trade invitation opens a trade with the player who sent it,
// who then makes his offer; its end brings the squad back to the area.
TEST_F(PeerDemoServer, AYesToTheTradeInvitationOpensATradeWithItsPlayer)
{
    Select();
    Answers(Enter(PeerDemoMeetingArea));
    const std::vector<PeerCommand> opened = Answers(ApprovalAnswer(32, 0));
    ASSERT_EQ(Ids(opened), (std::vector<int16_t>{77, 78}));
    const PeerPlayerStats squad = PeerDemoSquadStats(PeerFirstSquadId, PeerNamedTeam(OwnName));
    EXPECT_EQ(opened[1].payload, PeerTradeUpdate(PeerEncode(squad.storage)).payload);
    const std::vector<PeerCommand> proposal = Answers({85, PeerWriter().Int(int16_t(0)).Get()});
    ASSERT_EQ(proposal.size(), 1u);
    EXPECT_EQ(proposal[0].payload,
              PeerTradeProposal(PeerEncode(PeerDemoEntry(*PeerDemoFindPerson("Hild"))), PeerDemoTradeFree,
                                PeerEncode(PeerDemoStorage(0, PeerDemoTradeOffer())))
                  .payload)
        << "the partner as the lists show her";
    ExpectCommands(Answers({80, {}}), PeerDemoAreaEntry(OwnName, PeerDemoMeetingArea, MeetingAreaGames()));
    EXPECT_TRUE(Answers(ApprovalAnswer(32, 0)).empty()) << "answered already";
}

// A trade asked from the player list opens with any player of the squad's
// area, as the invitation's does; anybody else is refused with a line that
// names him, and a request that is no name only recorded.
TEST_F(PeerDemoServer, ATradeAskedOfAPlayerOfTheAreaOpensAndAnyOtherIsRefusedWithALine)
{
    Select();
    struct Case
    {
        const char* what;
        int16_t area;
        PeerCommand request;
        std::vector<int16_t> opened; // empty: the refusal, or nothing
        std::vector<PeerCommand> refusal;
    };
    PeerCommand longName = TradeRequest(std::string(40, 'a'));
    PeerCommand cut = TradeRequest("Ann");
    cut.payload.pop_back();
    const std::vector<Case> cases = {
        {"a player of the squad's area", PeerDemoArea, TradeRequest("Ann"), {77, 78}, {}},
        {"a player of another area", PeerDemoArea, TradeRequest("Hild"), {}, {TradeRefused("Hild")}},
        {"somebody unknown", PeerDemoArea, TradeRequest("Bob"), {}, {TradeRefused("Bob")}},
        {"a player of the meeting area, there", PeerDemoMeetingArea, TradeRequest("Hild"), {77, 78}, {}},
        {"the crossroads' player, from the meeting area", PeerDemoMeetingArea, TradeRequest("Ann"), {},
         {TradeRefused("Ann")}},
        {"a name too long to repeat", PeerDemoArea, longName, {}, {}},
        {"a request cut short", PeerDemoArea, cut, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Answers(Enter(c.area));
        const std::vector<PeerCommand> answers = Answers(c.request);
        if (c.opened.empty())
        {
            ExpectCommands(answers, c.refusal);
            continue;
        }
        EXPECT_EQ(Ids(answers), c.opened);
        EXPECT_EQ(Ids(Answers({80, {}})), (std::vector<int16_t>{55, 51, 102})) << "the trade ends";
    }
}

// The game the meeting area's players made for the squad is in its list
// whatever brings it back there: a room left, a trade ended; it can be
// joined like any other listed game.
TEST_F(PeerDemoServer, TheGameMadeOnTheArrivalStaysListedAfterARoomAndATradeAndCanBeJoined)
{
    Select();
    Answers(Enter(PeerDemoMeetingArea));
    const std::vector<PeerCommand> back = PeerDemoAreaEntry(OwnName, PeerDemoMeetingArea, MeetingAreaGames());
    PeerWriter made;
    PeerGameInfo().Write(made);
    EXPECT_EQ(Ids(Answers({101, made.Get()})), (std::vector<int16_t>{103, 103}));
    ExpectCommands(Answers({201, {}}), back);
    EXPECT_EQ(Ids(Answers(TradeRequest("Hild"))), (std::vector<int16_t>{77, 78}));
    ExpectCommands(Answers({80, {}}), back);

    const PeerListedGame sweep = PeerDemoArrivalGame();
    const std::vector<PeerCommand> joined = Answers({104, PeerWriter().Int(sweep.game.gameId).String("").Get()});
    ASSERT_EQ(Ids(joined), std::vector<int16_t>{103});
    ExpectCommands(Answers({201, {}}), back);

    Answers(Enter(PeerDemoArea));
    EXPECT_TRUE(Answers({104, PeerWriter().Int(sweep.game.gameId).String("").Get()}).empty())
        << "not listed where the squad stands";
}

// "/whois" with the squad's own name gets the squad's own card, as kept.
TEST_F(PeerDemoServer, TheOwnCardIsTheSquadsOwn)
{
    Select();
    const std::vector<PeerCommand> card = Answers(Chat("", "/whois " + OwnName));
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(card[0].payload,
              PeerPlayerCardCommand(PeerDemoSquadCard(PeerDemoSquadStats(PeerFirstSquadId, PeerNamedTeam(OwnName))))
                  .payload);
}

// A squad's first selection welcomes it (a count of 0); the next finds the
// count risen.
TEST_F(PeerDemoServer, ASquadIsWelcomedOnItsFirstSelectionOnly)
{
    PeerPlayerStats squad = PeerDemoSquadStats(PeerFirstSquadId, PeerNamedTeam(OwnName));
    EXPECT_EQ(squad.profile.statisticD, 0);
    EXPECT_EQ(Select().at(0).payload, PeerPlayerStatsCommand(squad).payload);
    squad.profile.statisticD = 1;
    EXPECT_EQ(Select().at(0).payload, PeerPlayerStatsCommand(squad).payload);
}

// The host's new game: a guest at once, not ready, a ready second guest a
// moment later and the first ready a moment after him: the room can start
// only with its last change, and a start before it gets the room back.
TEST_F(PeerDemoServer, TheSecondGuestJoinsAndGetsReadyThenTheHostsStartBeginsTheGame)
{
    Select();
    PeerGameInfo made;
    made.name = "Evening";
    PeerWriter fields;
    made.Write(fields);
    PeerDemoRoom expected = PeerDemoRoom::Hosted(made, PeerDemoFirstGameId, OwnName);
    std::vector<PeerBytes> rooms = {expected.SettingsCommand().payload};
    const std::string first = expected.SeatGuest(false);
    rooms.push_back(expected.SettingsCommand().payload);
    const std::vector<PeerCommand> opened = Answers({101, fields.Get()});
    ASSERT_EQ(Ids(opened), (std::vector<int16_t>{103, 103}));
    EXPECT_EQ(opened[0].payload, rooms[0]);
    EXPECT_EQ(opened[1].payload, rooms[1]);

    now += PeerDemoGuestJoinMs - 1;
    EXPECT_TRUE(Arrived().empty()) << "nobody yet";
    now += 1;
    EXPECT_FALSE(expected.SeatGuest(true).empty());
    const std::vector<PeerCommand> joined = Arrived();
    ASSERT_EQ(Ids(joined), std::vector<int16_t>{103});
    EXPECT_EQ(joined[0].payload, expected.SettingsCommand().payload);
    EXPECT_FALSE(expected.MayStart());
    const std::vector<PeerCommand> early = Answers({110, {}});
    ASSERT_EQ(Ids(early), std::vector<int16_t>{103}) << "the room as it is";
    EXPECT_EQ(early[0].payload, expected.SettingsCommand().payload);
    EXPECT_TRUE(started.empty()) << first << " is not ready";

    now += PeerDemoGuestReadyMs - 1;
    EXPECT_TRUE(Arrived().empty());
    now += 1;
    ASSERT_TRUE(expected.SetReady(first, true));
    EXPECT_TRUE(expected.MayStart());
    const std::vector<PeerCommand> ready = Arrived();
    ASSERT_EQ(Ids(ready), std::vector<int16_t>{103});
    EXPECT_EQ(ready[0].payload, expected.SettingsCommand().payload);

    EXPECT_EQ(Ids(Answers({110, {0}})), std::vector<int16_t>{103});
    EXPECT_TRUE(started.empty()) << "a start with a payload";
    EXPECT_TRUE(Answers({110, {}}).empty());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].connection, 0);
    EXPECT_EQ(started[0].room.game.gameId, PeerDemoFirstGameId);
    EXPECT_EQ(started[0].room.game.entryFlag, 1);
    EXPECT_EQ(started[0].room.slots.readyFlags, expected.slots.readyFlags);
    EXPECT_TRUE(Answers({110, {}}).empty()) << "no room comes back over the battle";
    EXPECT_EQ(started.size(), 1u) << "the game is under way";
}

TEST_F(PeerDemoServer, AGuestsStartIsRefusedAndALeftRoomGetsNoMoreGuests)
{
    Select();
    ASSERT_EQ(Ids(Answers({104, PeerWriter().Int(uint64_t(7)).String("").Get()})), std::vector<int16_t>{103});
    Answers({109, {1}});
    EXPECT_EQ(Ids(Answers({110, {}})), std::vector<int16_t>{103});
    EXPECT_TRUE(started.empty());

    PeerWriter fields;
    PeerGameInfo().Write(fields);
    ASSERT_EQ(Ids(Answers({101, fields.Get()})), (std::vector<int16_t>{103, 103}));
    ASSERT_EQ(Ids(Answers({201, {}})), Ids(PeerDemoAreaEntry(OwnName, PeerDemoArea)));
    now += PeerDemoGuestJoinMs + PeerDemoGuestReadyMs;
    EXPECT_TRUE(Arrived().empty()) << "the guests of a left room stay away";
}

// A room, like the shop, sends the squad back to the area it came from, with
// that area's games.
TEST_F(PeerDemoServer, ALeftRoomSendsTheSquadBackToItsAreaWithTheAreasGames)
{
    Select();
    Answers(Enter(11));
    PeerWriter fields;
    PeerGameInfo().Write(fields);
    ASSERT_EQ(Ids(Answers({101, fields.Get()})), (std::vector<int16_t>{103, 103}));
    // The game its players made on the arrival among them.
    ExpectCommands(Answers({201, {}}), PeerDemoAreaEntry(OwnName, 11, MeetingAreaGames()));
}

namespace
{

const int64_t EveningThrower = 13;
const int64_t EveningRifleman = 11;

// The demo's server as "talvik-testpeer --demo" runs it: the rooms' games
// begin battles played from the store that keeps the squad.
class PeerDemoEvening : public PeerDemoServer
{
protected:
    void Script() override
    {
        auto accounts = std::make_shared<PeerAccounts>(Existing());
        store = std::make_shared<PeerSquadStore>(accounts);
        fights = ScriptDemoFights(peer);
        ScriptDemoServer(peer, accounts, store, DemoFightOnStart(fights, DemoBattleCheckWord, store));
    }

    const PeerPlayerStats& Kept() { return store->Selected(0)->stats; }

    // The order for the squad's units, carried out; the cash it left.
    int64_t Buy(PeerDemoOrder order)
    {
        order.unitIds = Kept().profile.teamUnitIds;
        const std::vector<PeerCommand> answers = Answers({39, order.Write()});
        EXPECT_EQ(Ids(answers), (std::vector<int16_t>{15, 33}));
        if (answers.size() != 2)
            return -1;
        EXPECT_EQ(answers[1].payload, PeerPlayerStatsCommand(Kept()).payload) << "the client gets the kept squad";
        return CashOf(answers[0]);
    }
    int64_t BuyStuff(const std::vector<int32_t>& stuffIds)
    {
        PeerDemoOrder order;
        order.stuffIds = stuffIds;
        return Buy(order);
    }

    // A new game, its guests ready, and its start: the battle's beginning.
    std::vector<PeerCommand> BeginBattle()
    {
        PeerWriter fields;
        PeerGameInfo().Write(fields);
        EXPECT_EQ(Ids(Answers({101, fields.Get()})), (std::vector<int16_t>{103, 103}));
        now += PeerDemoGuestJoinMs + PeerDemoGuestReadyMs;
        Arrived();
        now += PeerDemoGuestReadyMs;
        Arrived();
        return Answers({110, {}});
    }

    PeerDemoFight& Fight() { return *fights->Find(0); }

    // An own unit's attack with the weapon at a cell that many cells to its
    // right: the ammunition the shot names.
    int64_t AttackBeside(int64_t unitId, int16_t right, uint16_t weaponId)
    {
        const PeerFightUnit* unit = Fight().FindUnit(unitId);
        if (!unit)
        {
            ADD_FAILURE() << "no unit " << unitId << " in the battle";
            return 0;
        }
        const std::vector<PeerCommand> answers = Answers(
            {219, PeerWriter().Int(unitId).Int(int16_t(unit->x + right)).Int(unit->y).Int(weaponId).Get()});
        EXPECT_FALSE(answers.empty()) << unitId << " could not attack";
        if (answers.empty() || answers[0].id != 209 || answers[0].payload.size() != PeerShot::kSize)
            return 0;
        // The ammunition's id ends the shot's record.
        const PeerBytes& shot = answers[0].payload;
        const PeerBytes tail(shot.end() - sizeof(int64_t), shot.end());
        PeerReader reader(tail);
        int64_t ammoId = 0;
        EXPECT_TRUE(reader.Int(ammoId));
        return ammoId;
    }

    // Ends the own turns until the battle's result.
    void FightToTheEnd()
    {
        for (int turn = 0; turn < 2 * DemoFightTurnLimit && !Fight().finished; ++turn)
            Answers({212, {}});
        ASSERT_TRUE(Fight().finished);
    }

    // The squad's first battle: the rifleman's shot beside him takes the
    // battle's ammunition, then the own turns end until its result.
    void FightAFirstBattle()
    {
        Select();
        BeginBattle();
        ASSERT_TRUE(fights->Find(0));
        EXPECT_EQ(AttackBeside(EveningRifleman, 3, DemoFightRifleId), DemoFightAmmoItemId);
        ASSERT_NO_FATAL_FAILURE(FightToTheEnd());
    }

    std::shared_ptr<PeerSquadStore> store;
    std::shared_ptr<PeerDemoFights> fights;
};

// The storage's first item of that prototype, taken out of it.
PeerStuffItem TakeFromStorage(PeerPlayerStats& stats, uint16_t prototypeId)
{
    auto& items = stats.storage.items;
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const PeerStuffItem& item) { return item.prototypeId == prototypeId; });
    if (found == items.end())
    {
        ADD_FAILURE() << "no stuff of prototype " << prototypeId << " in the storage";
        return {};
    }
    const PeerStuffItem item = *found;
    items.erase(found);
    return item;
}

const PeerStuffItem* EveningItem(const PeerContainer& container, int64_t id)
{
    const auto found = std::find_if(container.items.begin(), container.items.end(),
                                    [&](const PeerStuffItem& item) { return item.id == id; });
    return found != container.items.end() ? &*found : nullptr;
}

} // namespace

// Bought in the shop, carried to the units, fought with: the battle gets the
// bought rifle, ammunition and grenades instead of its own, and what it used
// of them is gone from the squad the store keeps, and so from the next
// selection and the storage.
TEST_F(PeerDemoEvening, WhatIsBoughtIsFoughtWithAndWhatTheBattleUsedIsGone)
{
    Select();
    BuyStuff({12, 21, 14});
    PeerPlayerStats moved = Kept();
    const PeerStuffItem rifle = TakeFromStorage(moved, DemoFightRifleId);
    const PeerStuffItem ammo = TakeFromStorage(moved, DemoFightAmmoId);
    const PeerStuffItem grenade = TakeFromStorage(moved, DemoFightGrenadeId);
    moved.containers[0].items = {rifle, ammo};
    moved.units[0].equippedIds = {0, uint64_t(rifle.id), 0};
    moved.containers[2].items = {grenade};
    moved.units[2].equippedIds = {0, uint64_t(grenade.id), 0};
    EXPECT_TRUE(Answers({57, PeerStuffTransfer(moved)}).empty());
    ASSERT_EQ(PeerStuffTransfer(Kept()), PeerStuffTransfer(moved)) << "the move is kept";
    const int32_t experience = Kept().profile.experience;

    const std::vector<PeerCommand> begun = BeginBattle();
    ASSERT_TRUE(fights->Find(0));
    ASSERT_FALSE(begun.empty());
    ASSERT_EQ(begun[0].id, 33);
    EXPECT_EQ(begun[0].payload, PeerPlayerStatsCommand(DemoFightArmed(Kept())).payload);
    const PeerPlayerStats& fighting = *Fight().ownStats;
    EXPECT_EQ(fighting.units[0].equippedIds[1], uint64_t(rifle.id)) << "the bought rifle in the hand";
    EXPECT_EQ(EveningItem(fighting.containers[0], DemoFightRifleItemId), nullptr);
    EXPECT_EQ(EveningItem(fighting.containers[0], DemoFightAmmoItemId), nullptr) << "the bought box serves";
    EXPECT_EQ(EveningItem(fighting.containers[2], DemoFightGrenadeItemId), nullptr) << "the bought grenades serve";

    EXPECT_EQ(AttackBeside(EveningThrower, 4, DemoFightGrenadeId), grenade.id);
    EXPECT_EQ(AttackBeside(EveningRifleman, 3, DemoFightRifleId), ammo.id);
    FightToTheEnd();

    const PeerPlayerStats& after = Kept();
    EXPECT_GT(after.profile.experience, experience);
    ASSERT_NE(EveningItem(after.containers[2], grenade.id), nullptr);
    EXPECT_EQ(EveningItem(after.containers[2], grenade.id)->count, grenade.count - 1);
    ASSERT_NE(EveningItem(after.containers[0], ammo.id), nullptr);
    EXPECT_EQ(EveningItem(after.containers[0], ammo.id)->count, ammo.count - DemoFightBulletsPerShot);

    // The storage screen starts from the squad the battle left: a move of
    // the counts before it is more than the squad has, refused with a word
    // to the player and the squad as the server keeps it.
    const PeerBytes fought = PeerStuffTransfer(after);
    const std::vector<PeerCommand> refused = Answers({57, PeerStuffTransfer(moved)});
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].id, 54);
    EXPECT_EQ(refused[0].payload, PeerChatMessageCommand("", "", PeerStuffRefusedLine).payload);
    EXPECT_EQ(refused[1].id, 33);
    EXPECT_EQ(refused[1].payload, PeerPlayerStatsCommand(Kept()).payload);
    EXPECT_EQ(PeerStuffTransfer(Kept()), fought);
    const std::vector<PeerCommand> selected = Select();
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected[0].payload, PeerPlayerStatsCommand(Kept()).payload);
}

// The other way round: what a battle gave and used is what the shop sells
// on top of, and the next battle starts from the squad as the shop left it.
TEST_F(PeerDemoEvening, TheShopSellsOnTopOfWhatTheBattleLeftAndTheNextBattleFightsWithIt)
{
    ASSERT_NO_FATAL_FAILURE(FightAFirstBattle());
    const PeerPlayerStats fought = Kept();
    ASSERT_NE(EveningItem(fought.containers[0], DemoFightAmmoItemId), nullptr);
    EXPECT_EQ(EveningItem(fought.containers[0], DemoFightAmmoItemId)->count, DemoFightAmmoCount - DemoFightBulletsPerShot);

    BuyStuff({DemoFightGrenadeId});
    PeerPlayerStats withoutPurchase = Kept();
    withoutPurchase.storage.items.pop_back();
    EXPECT_EQ(PeerStuffTransfer(withoutPurchase), PeerStuffTransfer(fought)) << "the purchase comes on top";
    EXPECT_EQ(Kept().profile.experience, fought.profile.experience);

    const std::vector<PeerCommand> begun = BeginBattle();
    ASSERT_FALSE(begun.empty());
    EXPECT_EQ(begun[0].payload, PeerPlayerStatsCommand(Kept()).payload)
        << "the squad keeps what the first battle gave it and needs nothing more";
    EXPECT_EQ(AttackBeside(EveningRifleman, 3, DemoFightRifleId), DemoFightAmmoItemId);
    FightToTheEnd();
    ASSERT_NE(EveningItem(Kept().containers[0], DemoFightAmmoItemId), nullptr);
    EXPECT_EQ(EveningItem(Kept().containers[0], DemoFightAmmoItemId)->count, DemoFightAmmoCount - 2 * DemoFightBulletsPerShot);
    EXPECT_EQ(Kept().storage.items.back().prototypeId, DemoFightGrenadeId) << "the purchase stays in the storage";
}

// A look bought is charged for what differs from the worn one, kept for
// every later selection and worn in the next battle.
TEST_F(PeerDemoEvening, ABoughtLookIsKeptAndWornInTheNextBattle)
{
    const size_t hairSlot = 6;
    Select();
    ASSERT_EQ(Kept().units[0].face.base[hairSlot], 601) << "black hair of group 1";
    PeerDemoOrder brown;
    brown.faces[0][hairSlot] = 602;
    EXPECT_EQ(Buy(brown), PeerDemoCash - 35) << "the colour alone: the style is worn already";
    EXPECT_EQ(Kept().units[0].face.base[hairSlot], 602);

    const std::vector<PeerCommand> selected = Select();
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected[0].payload, PeerPlayerStatsCommand(Kept()).payload);
    EXPECT_TRUE(client.Send(Marker));
    const std::vector<PeerCommand> shop = client.ReceiveThrough(Marker.id);
    ASSERT_EQ(Ids(shop), std::vector<int16_t>{38});
    EXPECT_EQ(CashOf(shop[0]), PeerDemoCash - 35) << "the shop shows the cash left";

    BeginBattle();
    ASSERT_TRUE(fights->Find(0));
    EXPECT_EQ(Fight().ownStats->units[0].face.base[hairSlot], 602);
}

// Every battle counts in the squad's games: one fought to its end as its
// result says, won or lost, one left before its end as lost and quit. The
// squad comes back with the counts each time, and the own card shows them.
TEST_F(PeerDemoEvening, ABattleFoughtCountsItsOutcomeAndOneLeftALossAndAQuit)
{
    ASSERT_NO_FATAL_FAILURE(FightAFirstBattle());
    const int32_t outcome = Fight().Result().outcome;
    const PeerProfile fought = Kept().profile;
    EXPECT_EQ(fought.gamesWon, outcome == 1 ? 1 : 0);
    EXPECT_EQ(fought.gamesLost, outcome == 2 ? 1 : 0);
    EXPECT_EQ(fought.gamesQuit, 0);

    BeginBattle();
    const std::vector<PeerCommand> left = Answers({201, {}});
    ASSERT_EQ(Ids(left), (std::vector<int16_t>{33, 55, 51, 102})) << "the squad, then the way back";
    EXPECT_EQ(left[0].payload, PeerPlayerStatsCommand(Kept()).payload);
    EXPECT_EQ(Kept().profile.gamesWon, fought.gamesWon);
    EXPECT_EQ(Kept().profile.gamesLost, fought.gamesLost + 1);
    EXPECT_EQ(Kept().profile.gamesQuit, 1);
    EXPECT_TRUE(Fight().finished);
    EXPECT_TRUE(Answers({212, {}}).empty()) << "the battle left is over";
    EXPECT_TRUE(Answers({201, {}}).empty()) << "left once";

    const std::vector<PeerCommand> card = Answers(Chat("", "/whois " + OwnName));
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(card[0].payload, PeerPlayerCardCommand(PeerDemoSquadCard(Kept())).payload);
    const std::vector<PeerCommand> selected = Select();
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected[0].payload, PeerPlayerStatsCommand(Kept()).payload) << "kept for the next selection";

    // A room left before its game starts counts nothing.
    PeerWriter fields;
    PeerGameInfo().Write(fields);
    Answers({101, fields.Get()});
    EXPECT_EQ(Ids(Answers({201, {}})), (std::vector<int16_t>{55, 51, 102}));
    EXPECT_EQ(Kept().profile.gamesLost, fought.gamesLost + 1);
}

// A full pack goes through a battle at its places: the battle's pieces for
// it go into the storage, and the storage change after the battle, which
// moves one of them into another pack, is the server's to keep.
TEST_F(PeerDemoEvening, AFullPackTakesNoSpoilsPastItsPlacesAndTheNextStorageChangeIsKept)
{
    Select();
    PeerPlayerStats& full = store->Selected(0)->stats;
    for (int64_t id = 7000; full.containers[0].items.size() < size_t(full.containers[0].capacity); ++id)
        full.containers[0].items.push_back(PeerStuffItem::Plain(id, 80, PeerMedikit));
    BeginBattle();
    ASSERT_TRUE(fights->Find(0));
    FightToTheEnd();

    const PeerPlayerStats& fought = Kept();
    for (const PeerContainer& container : fought.containers)
        EXPECT_LE(container.items.size(), size_t(container.capacity)) << container.id;
    EXPECT_LE(fought.storage.items.size(), size_t(fought.storage.capacity));
    ASSERT_NE(EveningItem(fought.storage, DemoFightScopeItemId), nullptr) << "the scope waits in the storage";
    EXPECT_EQ(EveningItem(fought.containers[0], DemoFightScopeItemId), nullptr);

    PeerPlayerStats moved = fought;
    moved.containers[1].items.push_back(TakeFromStorage(moved, DemoFightScopeId));
    EXPECT_TRUE(Answers({57, PeerStuffTransfer(moved)}).empty()) << "no refusal";
    EXPECT_EQ(PeerStuffTransfer(Kept()), PeerStuffTransfer(moved)) << "the change is kept";
}

// The squad's record (33) names the area it stands in, however it comes:
// after a move refused in the meeting area, after an order there, and on
// the next selection, which starts in the demo's area again.
TEST_F(PeerDemoEvening, TheSquadsRecordNamesTheAreaItStandsIn)
{
    // The record as the store keeps it, in the area given.
    const auto names = [this](const PeerCommand& record, int16_t area) {
        EXPECT_EQ(record.id, 33);
        EXPECT_EQ(record.payload, PeerPlayerStatsCommand(Kept()).payload);
        EXPECT_EQ(Kept().profile.areaId, area);
    };
    const std::vector<PeerCommand> first = Select();
    ASSERT_FALSE(first.empty());
    names(first[0], PeerDemoArea);
    Answers(Enter(PeerDemoMeetingArea));

    const std::vector<PeerCommand> refused = Answers({57, PeerWriter().Int(int16_t(1)).Get()});
    ASSERT_EQ(Ids(refused), (std::vector<int16_t>{54, 33}));
    names(refused[1], PeerDemoMeetingArea);
    PeerDemoOrder order;
    order.stuffIds = {80};
    order.unitIds = Kept().profile.teamUnitIds;
    const std::vector<PeerCommand> bought = Answers({39, order.Write()});
    ASSERT_EQ(Ids(bought), (std::vector<int16_t>{15, 33}));
    names(bought[1], PeerDemoMeetingArea);

    const std::vector<PeerCommand> again = Select();
    ASSERT_FALSE(again.empty());
    names(again[0], PeerDemoArea);
}

// A whisper reaches whoever the area's list shows: Orm answers in the
// meeting area, and at the crossroads, where he is not, the player hears so
// in his own language.
TEST_F(PeerDemoEvening, AWhisperToAPlayerOfTheAreaIsAnswered)
{
    Select();
    const PeerCommand nobody = PeerChatMessageCommand("", "", std::string(PeerDemoNobodyHereLine) + "|Orm");
    ExpectCommands(Answers(Chat("Orm", "Hi")), {nobody});
    Answers(Enter(PeerDemoMeetingArea));
    const std::vector<PeerCommand> answered = Answers(Chat("Orm", "Hi"));
    ASSERT_EQ(Ids(answered), (std::vector<int16_t>{54, 54}));
    PeerReader reader(answered[1].payload);
    std::string sender;
    std::string recipient;
    ASSERT_TRUE(reader.String(sender) && reader.String(recipient));
    EXPECT_EQ(sender, "Orm");
    EXPECT_EQ(recipient, OwnName);
    EXPECT_EQ(answered[1].payload, ChatRepliesIn("Orm", "Hi", PeerDemoMeetingArea).at(1).payload);
}

// Skills are spent at the squad's level as the server keeps it: a point
// more is refused with a word and the unit as kept.
TEST_F(PeerDemoEvening, ASkillPointBeyondTheServersLevelIsRefusedWithTheUnitAsKept)
{
    Select();
    const PeerUnit unit = Kept().units[0];
    PeerUnitStats raised = unit.stats;
    raised.skills[0] += 1;
    PeerWriter request;
    request.Int(int64_t(unit.unitId));
    raised.Write(request);
    const std::vector<PeerCommand> refused = Answers({37, request.Get()});
    ASSERT_EQ(Ids(refused), (std::vector<int16_t>{54, 37}));
    EXPECT_EQ(refused[0].payload, PeerChatMessageCommand("", "", PeerSkillsRefusedLine).payload);
    EXPECT_EQ(refused[1].payload, PeerPlayerUnitCommand(unit).payload);
    EXPECT_EQ(Kept().units[0].stats.skills, unit.stats.skills);
}
