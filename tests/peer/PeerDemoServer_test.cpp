#include "peer/PeerCommandIds.h"
#include "peer/PeerDemoChat.h"
#include "peer/PeerDemoOrder.h"
#include "peer/PeerDemoRoom.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerLoopbackClient.h"
#include "peer/PeerLogin.h"
#include "peer/TestPeer.h"

#include <gtest/gtest.h>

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
        // The client never logs in: its squad is the one of the account
        // without a name.
        ScriptDemoServer(peer, {{"", {{PeerFirstSquadId, PeerNamedTeam(OwnName)}}}},
                         [this](TestPeer&, int connection, const PeerDemoRoom& room) {
                             started.push_back({connection, room});
                         });
        ASSERT_TRUE(peer.Listen()) << peer.GetError();
        ASSERT_TRUE(client.Connect());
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

} // namespace

TEST_F(PeerDemoServer, TheSelectionBringsTheFriendsAndTheClanBeforeTheLocationAndTheRatingAfter)
{
    const std::vector<PeerCommand> answers = Select();
    // The evening's first squad is in the clan: its record and members come too.
    EXPECT_EQ(Ids(answers), (std::vector<int16_t>{33, 55, 58, 42, 58, 51, 102, 46, 44, 54}));
    ASSERT_GE(answers.size(), 3u);
    PeerReader reader(answers[2].payload);
    uint8_t kind = 0;
    uint16_t count = 0;
    std::string name;
    ASSERT_TRUE(reader.Int(kind) && reader.Int(count) && reader.String(name));
    EXPECT_EQ(kind, 1) << "the friend list";
    EXPECT_EQ(count, 1);
    EXPECT_EQ(name, PeerDemoFriend);
    ASSERT_GE(answers.size(), 5u);
    PeerReader members(answers[4].payload);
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
        {"to everybody", Chat("", "Hello"), PeerDemoChatReplies(OwnName, "", "Hello")},
        {"a whisper", Chat("Tove", "Hi"), PeerDemoChatReplies(OwnName, "Tove", "Hi")},
        {"the longest text", Chat("", std::string(PeerDemoChatTextLimit, 'a')),
         PeerDemoChatReplies(OwnName, "", std::string(PeerDemoChatTextLimit, 'a'))},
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
    const std::vector<Case> cases = {
        {"back from the shop", Enter(-1), PeerDemoAreaEntry(OwnName, PeerDemoArea)},
        {"an open area", Enter(11), PeerDemoAreaEntry(OwnName, 11)},
        {"back to it", Enter(-1), PeerDemoAreaEntry(OwnName, 11)},
        {"an area above the level", Enter(21), refused},
        {"an area of no world", Enter(99), refused},
        {"still where it was", Enter(-1), PeerDemoAreaEntry(OwnName, 11)},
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
    ASSERT_EQ(Ids(Answers({201, {}})), (std::vector<int16_t>{51, 102}));
    now += PeerDemoGuestJoinMs + PeerDemoGuestReadyMs;
    EXPECT_TRUE(Arrived().empty()) << "the guests of a left room stay away";
}

// A room, like the shop, sends the squad back to the area it came from, with that area's games.
TEST_F(PeerDemoServer, ALeftRoomSendsTheSquadBackToItsAreaWithTheAreasGames)
{
    Select();
    Answers(Enter(11));
    PeerWriter fields;
    PeerGameInfo().Write(fields);
    ASSERT_EQ(Ids(Answers({101, fields.Get()})), (std::vector<int16_t>{103, 103}));
    const std::vector<PeerCommand> answers = Answers({201, {}});
    const std::vector<PeerCommand> expected = PeerDemoAreaEntry(OwnName, 11);
    ASSERT_EQ(answers.size(), expected.size());
    for (size_t index = 0; index < answers.size(); ++index)
        EXPECT_EQ(answers[index].payload, expected[index].payload) << index;
}
