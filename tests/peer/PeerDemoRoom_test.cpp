/*
 * Checks the rules of a game room by calling PeerDemoRoom directly, so no connection, timer or
 * script takes part. HostRoom and GuestRoom give fresh starting rooms, and the small request
 * helpers write payloads field by field in the order Apply reads them. The tests then look at
 * slots, ready flags and results, or compare whole rooms through the payload of SettingsCommand.
 * Many expected slot numbers follow from two teams of five, where the second team begins at slot
 * 5.
 */
#include "peer/PeerDemoRoom.h"
#include "peer/PeerPayload.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Not one of the location's guests, so all four of them can still be seated beside him.
const std::string RoomOwn = "Wayfarer";

// The cases below count on this seating: the host in slot 0, Ann ready in slot 5 and Tove not
// ready in slot 1. Ann comes first and goes to the empty second team; then the teams are level and
// Tove joins the first.
PeerDemoRoom HostRoom()
{
    PeerGameInfo made;
    made.name = "Dawn";
    PeerDemoRoom room = PeerDemoRoom::Hosted(made, PeerDemoFirstGameId, RoomOwn);
    room.SeatGuests(2);
    return room;
}

PeerDemoRoom GuestRoom()
{
    // Game 7 comes from the default list. The check is an EXPECT because a fatal ASSERT cannot be
    // used in a function that returns a value; the empty room below keeps the caller from reading
    // an empty optional.
    std::optional<PeerDemoRoom> room = PeerDemoRoom::Joined(7, RoomOwn);
    EXPECT_TRUE(room);
    return room ? *room : PeerDemoRoom();
}

PeerCommand Request(int16_t id, const PeerWriter& fields)
{
    return PeerCommand{id, fields.Get()};
}

// The name goes before the ban byte, as ApplyKick reads them.
PeerCommand Kick(const std::string& name, uint8_t ban)
{
    return Request(106, PeerWriter().String(name).Int(ban));
}

// Serves two requests with the same layout: from and to for 107, slot and open flag for 108.
PeerCommand Pair(int16_t id, uint8_t first, uint8_t second)
{
    return Request(id, PeerWriter().Int(first).Int(second));
}

PeerCommand Ready(uint8_t ready)
{
    return Request(109, PeerWriter().Int(ready));
}

// Starts from the room's own game and changes the fields a host may set. The id 99 and the creator
// Ann are there to show that the room does not take them over.
PeerGameInfo AskedSettings(const PeerDemoRoom& room)
{
    PeerGameInfo asked = room.game;
    asked.gameId = 99;
    asked.creator = "Ann";
    asked.kind = 2;
    asked.gameType = 1;
    asked.teamCount = 3;
    asked.turnTime = 100;
    asked.name = "x";
    return asked;
}

PeerCommand Settings(const PeerDemoRoom& room)
{
    PeerWriter fields;
    // WriteBase matches the ReadBase in ApplySettings; any other form would be refused for its
    // length or content.
    AskedSettings(room).WriteBase(fields);
    return Request(105, fields);
}

// One byte too many leaves something unread, which the room must refuse even though all the fields
// are valid.
PeerCommand Longer(PeerCommand command)
{
    command.payload.push_back(0);
    return command;
}

// Cuts into the last field so that its read fails. The payload must hold at least one byte.
PeerCommand Shorter(PeerCommand command)
{
    command.payload.pop_back();
    return command;
}

// Resets the slot and its flag together, the same result a kick leaves.
void Empty(PeerDemoRoom& room, int slot)
{
    room.slots.slots[size_t(slot)] = {};
    room.slots.readyFlags[size_t(slot)] = 0;
}

} // namespace

TEST(PeerDemoRoom, AMadeGameIsHostedUnderTheServersIdThenTwoGuestsArriveOneReady)
{
    PeerGameInfo made;
    // The zero id and empty creator stand for what a client sends before the server fills them in;
    // both must be replaced.
    made.gameId = 0;
    made.creator = "";
    made.teamCount = 4;
    PeerDemoRoom room = PeerDemoRoom::Hosted(made, 55, RoomOwn);
    EXPECT_EQ(room.game.gameId, 55u);
    EXPECT_EQ(room.game.creator, RoomOwn);
    EXPECT_EQ(room.game.teamCount, 4);
    EXPECT_TRUE(room.IsHost());
    EXPECT_EQ(room.FindSlot(RoomOwn), 0);
    EXPECT_EQ(room.FindSlot("Ann"), -1);

    // Four teams of 3, 3, 2 and 2 slots: the guests face the host.
    room.SeatGuests(2);
    EXPECT_EQ(room.FindSlot("Ann"), 3);
    EXPECT_EQ(room.FindSlot("Tove"), 6);
    // The array's unnamed places are zero. The flags at 0 and 3 belong to the host and to Ann, the
    // first guest; Tove in slot 6 is not ready.
    EXPECT_EQ(room.slots.readyFlags, (std::array<int8_t, 10>{1, 0, 0, 1}));
}

TEST(PeerDemoRoom, AGuestSitsBesideTheHostFacingAReadyPlayerInAWaitingGameOnly)
{
    struct Case
    {
        uint64_t gameId;
        std::string own;
        bool joined;
    };
    // Game 7 can be joined by Wayfarer but not by Ann, which leaves only one ground for refusing
    // her: she is its creator. Ids 3 and 8 must give no waiting game at all.
    for (const Case& c : {Case{7, RoomOwn, true}, Case{9, RoomOwn, true}, Case{3, RoomOwn, false}, Case{8, RoomOwn, false},
                          Case{7, "Ann", false}})
    {
        SCOPED_TRACE(std::to_string(c.gameId) + " " + c.own);
        std::optional<PeerDemoRoom> room = PeerDemoRoom::Joined(c.gameId, c.own);
        // Fatal, because the lines after it read the room.
        ASSERT_EQ(bool(room), c.joined);
        if (!room)
            continue;
        EXPECT_FALSE(room->IsHost());
        EXPECT_EQ(room->FindSlot(room->game.creator), 0);
        EXPECT_EQ(room->FindSlot(c.own), 1);
        // The ready player sits in the other team's first slot.
        const int across = PeerDemoRoomPlayers / 2;
        EXPECT_EQ(room->slots.slots[size_t(across)].state, 1);
        EXPECT_NE(room->slots.slots[size_t(across)].occupant.name, c.own);
        EXPECT_NE(room->slots.slots[size_t(across)].occupant.name, room->game.creator);
        EXPECT_NE(room->TeamOf(across), room->TeamOf(0));
        // Host ready, player not, the rest zero; the guest across is added on the next line.
        std::array<int8_t, 10> ready{1, 0};
        ready[size_t(across)] = 1;
        EXPECT_EQ(room->slots.readyFlags, ready);
        // The first free slot after the two is still empty, so nobody else was seated on the
        // host's side.
        EXPECT_EQ(room->slots.slots[2].state, 0);
    }
}

// Each request against a room: taken or refused, and the room it leaves,
// made from the room before by the case's change.
TEST(PeerDemoRoom, RequestsChangeTheRoomOnlyWhenWholeAndAllowed)
{
    struct Case
    {
        const char* what;
        std::function<PeerDemoRoom()> room;
        std::function<PeerCommand(const PeerDemoRoom&)> request;
        // Applied to a copy of the room to get the expected one. An empty function also means that
        // Apply must return false.
        std::function<void(PeerDemoRoom&)> change; // null: refused
    };
    const auto host = HostRoom;
    const auto guest = GuestRoom;
    // Slot numbers refer to the seating of HostRoom: 0, 1 and 5 are held, the others free. Each
    // refusal breaks one rule where it can, so a failure points to that rule.
    const std::vector<Case> cases = {
        {"settings", host, Settings,
         [](PeerDemoRoom& room) {
             PeerGameInfo asked = AskedSettings(room);
             // The id and the creator are put back, because the request must not change them.
             asked.gameId = room.game.gameId;
             asked.creator = room.game.creator;
             room.game = asked;
         }},
        {"settings cut", host, [](const PeerDemoRoom& room) { return Shorter(Settings(room)); }, nullptr},
        {"settings padded", host, [](const PeerDemoRoom& room) { return Longer(Settings(room)); }, nullptr},
        {"settings by a guest", guest, Settings, nullptr},
        {"kick", host, [](const PeerDemoRoom&) { return Kick("Tove", 0); }, [](PeerDemoRoom& room) { Empty(room, 1); }},
        {"ban", host, [](const PeerDemoRoom&) { return Kick("Ann", 1); }, [](PeerDemoRoom& room) { Empty(room, 5); }},
        {"kick of the host", host, [](const PeerDemoRoom&) { return Kick(RoomOwn, 0); }, nullptr},
        {"kick of a stranger", host, [](const PeerDemoRoom&) { return Kick("Bob", 0); }, nullptr},
        {"kick flag 2", host, [](const PeerDemoRoom&) { return Kick("Ann", 2); }, nullptr},
        {"kick by a guest", guest, [](const PeerDemoRoom& room) { return Kick(room.slots.slots[1].occupant.name, 0); },
         nullptr},
        {"move", host, [](const PeerDemoRoom&) { return Pair(107, 5, 6); },
         [](PeerDemoRoom& room) {
             room.slots.slots[6] = room.slots.slots[5];
             // Ann was ready in slot 5, and her flag has to arrive with her in slot 6.
             room.slots.readyFlags[6] = 1;
             Empty(room, 5);
         }},
        {"move onto a player", host, [](const PeerDemoRoom&) { return Pair(107, 1, 5); }, nullptr},
        {"move of nobody", host, [](const PeerDemoRoom&) { return Pair(107, 3, 4); }, nullptr},
        {"move out of the room", host, [](const PeerDemoRoom&) { return Pair(107, 1, 10); }, nullptr},
        {"move cut", host, [](const PeerDemoRoom&) { return Shorter(Pair(107, 1, 5)); }, nullptr},
        {"move by a guest", guest, [](const PeerDemoRoom&) { return Pair(107, 1, 5); }, nullptr},
        {"close", host, [](const PeerDemoRoom&) { return Pair(108, 6, 0); },
         [](PeerDemoRoom& room) { room.slots.slots[6].state = -1; }},
        {"close a player's slot", host, [](const PeerDemoRoom&) { return Pair(108, 1, 0); }, nullptr},
        {"open an open slot", host, [](const PeerDemoRoom&) { return Pair(108, 6, 1); }, nullptr},
        {"slot state 2", host, [](const PeerDemoRoom&) { return Pair(108, 6, 2); }, nullptr},
        {"slot 10", host, [](const PeerDemoRoom&) { return Pair(108, 10, 0); }, nullptr},
        {"close by a guest", guest, [](const PeerDemoRoom&) { return Pair(108, 6, 0); }, nullptr},
        {"ready", guest, [](const PeerDemoRoom&) { return Ready(1); },
         [](PeerDemoRoom& room) { room.slots.readyFlags[size_t(room.FindSlot(RoomOwn))] = 1; }},
        {"ready of the host", host, [](const PeerDemoRoom&) { return Ready(1); },
         [](PeerDemoRoom& room) { room.slots.readyFlags[0] = 1; }},
        {"ready 2", guest, [](const PeerDemoRoom&) { return Ready(2); }, nullptr},
        {"ready padded", guest, [](const PeerDemoRoom&) { return Longer(Ready(1)); }, nullptr},
        {"start", host, [](const PeerDemoRoom&) { return PeerCommand{110, {}}; }, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case gets a new room, so no change carries over to the next one.
        PeerDemoRoom room = c.room();
        // Copied before Apply runs, so a refused request is compared with the untouched room.
        PeerDemoRoom expected = room;
        if (c.change)
            c.change(expected);
        EXPECT_EQ(room.Apply(c.request(room)), bool(c.change));
        // The command is built from the game and the slots, so this catches a partial change after
        // a refusal. The banned list is not part of it and has its own test below.
        EXPECT_EQ(room.SettingsCommand().payload, expected.SettingsCommand().payload);
    }
}

// A kicked player may come back with the next guests; a banned one never
// does.
TEST(PeerDemoRoom, ABannedGuestNeverComesBackAKickedOneMay)
{
    PeerGameInfo made;
    PeerDemoRoom room = PeerDemoRoom::Hosted(made, PeerDemoFirstGameId, RoomOwn);
    // Ann is first in the location's list, so only a ban can make a later call pass her over.
    ASSERT_EQ(room.SeatGuest(false), "Ann");
    ASSERT_TRUE(room.Apply(Kick("Ann", 1)));
    EXPECT_LT(room.FindSlot("Ann"), 0);
    EXPECT_EQ(room.SeatGuest(true), "Tove") << "the banned player stays out";
    ASSERT_TRUE(room.Apply(Kick("Tove", 0)));
    // Tove's name was never added to the banned list, so the search from the start of the list
    // finds him again before Sigvar.
    EXPECT_EQ(room.SeatGuest(true), "Tove") << "a kick only sends him out";
    // The kick needs a seat, and she has none since the ban.
    EXPECT_FALSE(room.Apply(Kick("Ann", 1))) << "no longer in the room";
}

TEST(PeerDemoRoom, AClosedSlotOpensAgain)
{
    PeerDemoRoom room = HostRoom();
    // Slot 6 is free in this room, the only state that can be closed.
    ASSERT_TRUE(room.Apply(Pair(108, 6, 0)));
    EXPECT_FALSE(room.Apply(Pair(108, 6, 0))) << "closed already";
    // Slot 1 holds Tove, so the refusal can come only from the closed target.
    EXPECT_FALSE(room.Apply(Pair(107, 1, 6))) << "no move onto a closed slot";
    ASSERT_TRUE(room.Apply(Pair(108, 6, 1)));
    EXPECT_EQ(room.slots.slots[6].state, 0);
}

TEST(PeerDemoRoom, GuestsJoinTheTeamWithTheFewestPlayersInTheLocationsOrder)
{
    PeerGameInfo made;
    made.teamCount = 2;
    // The host bears the first guest's name, so the search has to step over him.
    PeerDemoRoom room = PeerDemoRoom::Hosted(made, PeerDemoFirstGameId, "Ann");
    EXPECT_EQ(room.SeatGuest(false), "Tove") << "the host is no guest of his own";
    EXPECT_EQ(room.FindSlot("Tove"), 5) << "the empty second team";
    EXPECT_EQ(room.SeatGuest(true), "Sigvar");
    EXPECT_EQ(room.FindSlot("Sigvar"), 1) << "one player each: the first team";
    // Sigvar's flag is at 1; Tove at 5 is still 0.
    EXPECT_EQ(room.slots.readyFlags, (std::array<int8_t, 10>{1, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(room.SetReady("Tove", true));
    EXPECT_FALSE(room.SetReady("Bob", true));
    EXPECT_EQ(room.slots.readyFlags, (std::array<int8_t, 10>{1, 1, 0, 0, 0, 1}));
    EXPECT_EQ(room.SeatGuest(false), "Orm");
    // The first team now has two players and the second one, so Orm goes to the second, in the
    // slot after Tove.
    EXPECT_EQ(room.FindSlot("Orm"), 6);
    EXPECT_EQ(room.SeatGuest(false), "") << "the location has nobody left";

    // A second room with guests left but no slot, to tell this cause of an empty name from the one
    // above.
    PeerDemoRoom closed = PeerDemoRoom::Hosted(made, PeerDemoFirstGameId, RoomOwn);
    for (size_t slot = 1; slot < PeerTeamSlotTable::kSlots; ++slot)
        closed.slots.slots[slot].state = -1;
    EXPECT_EQ(closed.SeatGuest(false), "") << "no free slot";
    EXPECT_EQ(closed.FindSlot("Ann"), -1);
}

// The host may start once every seated player is ready and two teams hold
// players.
TEST(PeerDemoRoom, TheHostStartsWithEveryGuestReady)
{
    struct Case
    {
        const char* what;
        std::function<PeerDemoRoom()> room;
        bool mayStart;
    };
    PeerGameInfo made;
    // The rooms build on each other: host alone, then Ann ready in slot 5, then Tove not ready in
    // slot 1. Each call makes its own room, so a case may change it freely.
    const auto alone = [made] { return PeerDemoRoom::Hosted(made, PeerDemoFirstGameId, RoomOwn); };
    const auto withReadyGuest = [alone] {
        PeerDemoRoom room = alone();
        room.SeatGuest(true);
        return room;
    };
    const auto withWaitingGuest = [withReadyGuest] {
        PeerDemoRoom room = withReadyGuest();
        room.SeatGuest(false);
        return room;
    };
    const std::vector<Case> cases = {
        {"alone", alone, false},
        {"with a ready guest", withReadyGuest, true},
        {"with a guest not ready", withWaitingGuest, false},
        {"once he is ready",
         [withWaitingGuest] {
             // Tove is the one not ready, so raising his flag is all that is missing.
             PeerDemoRoom room = withWaitingGuest();
             room.SetReady("Tove", true);
             return room;
         },
         true},
        {"all ready in one team",
         [withReadyGuest] {
             PeerDemoRoom room = withReadyGuest();
             // Moves Ann from slot 5 to slot 1, beside the host. Everybody is still ready, but
             // only one team holds players.
             EXPECT_TRUE(room.Apply(Pair(107, 5, 1)));
             return room;
         },
         false},
        {"a guest's room, all ready",
         [] {
             // All flags are set here, so it is the missing host role alone that makes MayStart
             // false.
             PeerDemoRoom room = GuestRoom();
             room.SetReady(RoomOwn, true);
             room.SetReady(room.game.creator, true);
             return room;
         },
         false},
        {"a game under way",
         [withReadyGuest] {
             PeerDemoRoom room = withReadyGuest();
             // The room would pass but for this flag.
             room.game.entryFlag = 1;
             return room;
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.room().MayStart(), c.mayStart);
    }
}

// The host of a joined room starts it once every seated player is ready in
// two teams: not while the player waits, nor with everybody in one team.
TEST(PeerDemoRoom, AJoinedRoomsHostStartsOnceItIsSet)
{
    PeerDemoRoom room = GuestRoom();
    EXPECT_FALSE(room.HostStarts()) << "the player is not ready";
    EXPECT_FALSE(room.MayStart()) << "the player is no host";
    ASSERT_TRUE(room.SetReady(RoomOwn, true));
    EXPECT_TRUE(room.HostStarts()) << "everybody ready, in two teams";
    // Everybody in the host's team: no start.
    const int across = PeerDemoRoomPlayers / 2;
    ASSERT_EQ(room.slots.slots[size_t(across)].state, 1);
    room.slots.slots[2] = room.slots.slots[size_t(across)];
    // The flag is copied as well; without it the room would fail for an unready player and not for
    // the single team.
    room.slots.readyFlags[2] = 1;
    Empty(room, across);
    EXPECT_FALSE(room.HostStarts()) << "one team only";
    // The player moves into the other team's first free slot.
    const int hostTeam = room.TeamOf(0);
    // The search ends at the first free slot outside the host's team, which is the one just
    // emptied.
    int free = -1;
    for (int slot = 0; slot < int(PeerTeamSlotTable::kSlots) && free < 0; ++slot)
        if (room.slots.slots[size_t(slot)].state == 0 && room.TeamOf(slot) != hostTeam)
            free = slot;
    ASSERT_GE(free, 0);
    const int from = room.FindSlot(RoomOwn);
    // The host and the other guest stay in the first team while the player goes across, so two
    // teams hold ready players again.
    room.slots.slots[size_t(free)] = room.slots.slots[size_t(from)];
    room.slots.readyFlags[size_t(free)] = 1;
    room.slots.slots[size_t(from)] = {};
    room.slots.readyFlags[size_t(from)] = 0;
    EXPECT_TRUE(room.HostStarts());
    // Nothing else changes, so the last result depends on this flag alone.
    room.game.entryFlag = 1;
    EXPECT_FALSE(room.HostStarts()) << "once under way";
}
