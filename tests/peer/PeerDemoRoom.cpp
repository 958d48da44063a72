/*
 * Keeps one game room per connection for a scripted test peer and answers requests 101, 104 to 110
 * and 201. A handler set up in ScriptDemoRoom builds or finds the room, the room checks the
 * request and changes itself, and SettingsCommand turns the result into the reply. The handlers
 * share one DemoRooms object; delayed steps carry the connection and the game id and look the room
 * up again through Waiting. In a room a slot's state is 1 for a seated player, 0 for free and -1
 * for closed, and readyFlags must move with it. A start sets entryFlag, after which the room
 * counts as waiting no more.
 */
#include "peer/PeerDemoRoom.h"

#include "peer/PeerDemoWhereabouts.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <map>

namespace
{

// The location's players who come to a room; the squad itself is never one.
const char* const DemoGuests[] = {"Ann", "Tove", "Sigvar", "Orm"};

// A slot number from a payload is unsigned, so the upper bound is enough: 9 passes, 10 does not.
// ApplyMove and ApplySlotState ask this before they index the slots.
bool IsSlot(uint8_t slot)
{
    return slot < PeerTeamSlotTable::kSlots;
}

// The rooms of the script, by connection, and the games made on the peer.
struct DemoRooms
{
    // One room per connection: an accepted 101 or 104 overwrites the entry and 201 erases it.
    std::map<int, PeerDemoRoom> rooms;
    // Shared by all connections and raised by each accepted 101, so two games made here get
    // different ids (21, then 22) and Waiting can tell an old game from its successor.
    uint64_t nextGameId = PeerDemoFirstGameId;
};

// The room of the connection while it still waits with that game; null once
// the player left it, made another or started it.
PeerDemoRoom* Waiting(DemoRooms& state, int connection, uint64_t gameId)
{
    const auto room = state.rooms.find(connection);
    if (room == state.rooms.end() || room->second.game.gameId != gameId || room->second.game.entryFlag != 0)
        return nullptr;
    // Points into the map entry, so it is good only until that room is erased. Callers use it at
    // once and keep the game id, not the pointer, for a later timer.
    return &room->second;
}

std::string Request(int16_t id)
{
    return "game room: request " + std::to_string(id);
}

} // namespace

PeerDemoRoom PeerDemoRoom::Hosted(const PeerGameInfo& made, uint64_t gameId, const std::string& own)
{
    PeerDemoRoom room;
    room.own = own;
    room.game = made;
    // These fields replace whatever the client sent: IsHost compares creator with own, and IsSet
    // needs entryFlag 0.
    room.game.gameId = gameId;
    room.game.entryFlag = 0;
    room.game.creator = own;
    // The host has nothing to get ready for: the room counts him ready.
    room.SeatFree(PeerDemoPlayer(own, PeerDemoLevel), true);
    return room;
}

std::optional<PeerDemoRoom> PeerDemoRoom::Joined(uint64_t gameId, const std::string& own,
                                                 const std::vector<PeerListedGame>& games)
{
    for (const PeerListedGame& listed : games)
    {
        // A game that fails one test is passed over, and the search goes on; the result is empty
        // only when the whole list gives nothing.
        if (listed.game.gameId != gameId || listed.game.entryFlag != 0 || listed.game.creator == own)
            continue;
        PeerDemoRoom room;
        room.own = own;
        room.game = listed.game;
        // SeatFree takes the first free slot, so the order of these calls puts the host in slot 0
        // and the player in slot 1. SeatGuest comes last because it counts the players already
        // seated: with two teams of five the second is still empty, and the guest gets slot 5.
        room.SeatFree(PeerDemoPlayer(listed.game.creator, PeerDemoLevelOf(listed.game.creator)), true);
        room.SeatFree(PeerDemoPlayer(own, PeerDemoLevel), false);
        // The other guest faces them, so the room is set once the player is ready.
        room.SeatGuest(true);
        return room;
    }
    return std::nullopt;
}

void PeerDemoRoom::SeatGuests(int count)
{
    // Stops at the first failure, since the next call would meet the same full slots or used-up
    // names.
    for (int seated = 0; seated < count; ++seated)
        if (SeatGuest(seated == 0).empty())
            return;
}

std::string PeerDemoRoom::NextGuest() const
{
    // The walk starts from the first name each time, so a kicked guest is found again before the
    // later names, while a banned one is skipped. Comparing with own keeps the player's name out
    // even if he has no seat.
    for (const char* name : DemoGuests)
        if (name != own && FindSlot(name) < 0 && std::find(banned.begin(), banned.end(), name) == banned.end())
            return name;
    return "";
}

std::vector<PeerDemoRoom::SlotRange> PeerDemoRoom::Teams() const
{
    // A team count of 0 is taken as one team, which also keeps the modulo below from dividing by
    // zero; a count above the number of slots is cut to it.
    const size_t teams = std::min<size_t>(std::max<size_t>(game.teamCount, 1), PeerTeamSlotTable::kSlots);
    std::vector<size_t> sizes(teams, 0);
    // Slots are dealt round the teams to get the sizes only: 10 slots over 4 teams give 3, 3, 2
    // and 2.
    for (int slot = 0; slot < PeerDemoRoomPlayers; ++slot)
        ++sizes[size_t(slot) % teams];
    std::vector<SlotRange> ranges;
    size_t first = 0;
    for (size_t size : sizes)
    {
        // Each team gets one unbroken run with its end excluded. Sizes 3, 3, 2, 2 become 0 to 3, 3
        // to 6, 6 to 8 and 8 to 10.
        ranges.push_back({first, first + size});
        first += size;
    }
    return ranges;
}

// The -1 that FindSlot gives for an absent player may be passed in and comes back as -1.
int PeerDemoRoom::TeamOf(int slot) const
{
    const std::vector<SlotRange> teams = Teams();
    for (size_t team = 0; team < teams.size(); ++team)
        if (slot >= 0 && size_t(slot) >= teams[team].first && size_t(slot) < teams[team].end)
            return int(team);
    return -1;
}

std::string PeerDemoRoom::SeatGuest(bool ready)
{
    const std::string name = NextGuest();
    if (name.empty())
        return "";
    int best = -1;
    // One more than a team could ever hold, so the first team with a free slot is always taken.
    // The strict comparison below then keeps the earlier team on a tie.
    int fewest = PeerDemoRoomPlayers + 1;
    for (const SlotRange& team : Teams())
    {
        int players = 0;
        int free = -1;
        for (size_t slot = team.first; slot < team.end; ++slot)
        {
            // A closed slot counts neither as a player nor as free, so a team whose other slots
            // are all closed is passed over.
            players += slots.slots[slot].state == 1 ? 1 : 0;
            if (free < 0 && slots.slots[slot].state == 0)
                free = int(slot);
        }
        if (free >= 0 && players < fewest)
        {
            best = free;
            fewest = players;
        }
    }
    if (best < 0)
        return "";
    slots.slots[size_t(best)] = {1, PeerDemoPlayer(name, PeerDemoLevelOf(name))};
    slots.readyFlags[size_t(best)] = ready ? 1 : 0;
    return name;
}

// The result tells only whether the name has a seat: it is true even if the flag already had that
// value.
bool PeerDemoRoom::SetReady(const std::string& name, bool ready)
{
    const int slot = FindSlot(name);
    if (slot < 0)
        return false;
    slots.readyFlags[size_t(slot)] = ready ? 1 : 0;
    return true;
}

// IsHost parts the two start rules, so MayStart and HostStarts are never both true for one room.
// Request 110 asks this one, the timer of a joined room the other.
bool PeerDemoRoom::MayStart() const
{
    return IsHost() && IsSet();
}

bool PeerDemoRoom::HostStarts() const
{
    return !IsHost() && IsSet();
}

// One unready player ends the check, and a team without players adds nothing. With two teams of
// five, ready players in slots 0 and 5 give two teams and true; in slots 0 and 1 they give one
// team and false.
bool PeerDemoRoom::IsSet() const
{
    if (game.entryFlag != 0)
        return false;
    int teams = 0;
    for (const SlotRange& team : Teams())
    {
        bool held = false;
        for (size_t slot = team.first; slot < team.end; ++slot)
        {
            if (slots.slots[slot].state != 1)
                continue;
            if (slots.readyFlags[slot] == 0)
                return false;
            held = true;
        }
        teams += held ? 1 : 0;
    }
    return teams >= 2;
}

// Takes slots in plain order and ignores the teams, unlike SeatGuest.
bool PeerDemoRoom::SeatFree(const PeerPlayerInfo& player, bool ready)
{
    for (size_t slot = 0; slot < PeerTeamSlotTable::kSlots; ++slot)
    {
        if (slots.slots[slot].state != 0)
            continue;
        slots.slots[slot] = {1, player};
        slots.readyFlags[slot] = ready ? 1 : 0;
        return true;
    }
    return false;
}

int PeerDemoRoom::FindSlot(const std::string& name) const
{
    for (size_t slot = 0; slot < PeerTeamSlotTable::kSlots; ++slot)
    {
        // The state is tested too, so an empty name cannot match the blank occupant of a free
        // slot.
        if (slots.slots[slot].state == 1 && slots.slots[slot].occupant.name == name)
            return int(slot);
    }
    return -1;
}

PeerCommand PeerDemoRoom::SettingsCommand() const
{
    // Built from the room at the moment of the call, so it must be called after the change it is
    // to show.
    return PeerPreGameSettingsCommand(game, slots);
}

std::vector<PeerCommand> PeerDemoRoom::AreaEntry() const
{
    return PeerDemoAreaEntry(own, area, areaGames);
}

bool PeerDemoRoom::Apply(const PeerCommand& request)
{
    switch (request.id)
    {
    // Requests 105 to 108 need the host before their payload is even read. 109 is open to guests
    // as well because it touches only the flag of own.
    case 105:
        return IsHost() && ApplySettings(request.payload);
    case 106:
        return IsHost() && ApplyKick(request.payload);
    case 107:
        return IsHost() && ApplyMove(request.payload);
    case 108:
        return IsHost() && ApplySlotState(request.payload);
    case 109:
        return ApplyReady(request.payload);
    default:
        return false;
    }
}

bool PeerDemoRoom::ApplySettings(const PeerBytes& payload)
{
    PeerReader reader(payload);
    PeerGameInfo asked;
    // The payload is read into a separate record, so one that breaks off midway leaves the game
    // untouched.
    if (!asked.ReadBase(reader) || reader.Left() != 0)
        return false;
    // The host chooses the settings; the game's id and host stay the server's.
    game.kind = asked.kind;
    game.gameType = asked.gameType;
    // Players keep their slots while Teams cuts new ranges. Going from 2 teams to 3 changes the
    // sizes from 5, 5 to 4, 3, 3, so a player in slot 4 passes from the first team to the second.
    game.teamCount = asked.teamCount;
    game.turnTime = asked.turnTime;
    game.name = asked.name;
    game.extraByte = asked.extraByte;
    game.extraValue = asked.extraValue;
    return true;
}

bool PeerDemoRoom::ApplyKick(const PeerBytes& payload)
{
    PeerReader reader(payload);
    std::string name;
    uint8_t ban = 0;
    // Comparing with own protects the host, since Apply lets nobody else get here.
    if (!reader.String(name) || !reader.Int(ban) || reader.Left() != 0 || ban > 1 || name == own)
        return false;
    const int slot = FindSlot(name);
    if (slot < 0)
        return false;
    slots.slots[size_t(slot)] = {};
    slots.readyFlags[size_t(slot)] = 0;
    // Noted only once a seat was found, so a name that is not in the room cannot be banned.
    // NextGuest is what reads the list.
    if (ban)
        banned.push_back(name);
    return true;
}

bool PeerDemoRoom::ApplyMove(const PeerBytes& payload)
{
    PeerReader reader(payload);
    uint8_t from = 0;
    uint8_t to = 0;
    if (!reader.Int(from) || !reader.Int(to) || reader.Left() != 0 || !IsSlot(from) || !IsSlot(to))
        return false;
    // This also refuses a move from a slot to itself, which cannot be both held and free, and a
    // move onto a closed slot.
    if (slots.slots[from].state != 1 || slots.slots[to].state != 0)
        return false;
    std::swap(slots.slots[from], slots.slots[to]);
    // The ready flag must travel with the player, or IsSet would judge him by the flag of the slot
    // he moved to.
    std::swap(slots.readyFlags[from], slots.readyFlags[to]);
    return true;
}

bool PeerDemoRoom::ApplySlotState(const PeerBytes& payload)
{
    PeerReader reader(payload);
    uint8_t slot = 0;
    uint8_t open = 0;
    if (!reader.Int(slot) || !reader.Int(open) || reader.Left() != 0 || !IsSlot(slot) || open > 1)
        return false;
    int8_t& state = slots.slots[slot].state;
    // Opening needs -1 and leaves 0; closing needs 0 and leaves -1. A seated player's slot (1)
    // fits neither, and a repeated request is refused.
    if (state != (open ? -1 : 0))
        return false;
    state = open ? 0 : -1;
    return true;
}

bool PeerDemoRoom::ApplyReady(const PeerBytes& payload)
{
    PeerReader reader(payload);
    uint8_t ready = 0;
    const int slot = FindSlot(own);
    if (!reader.Int(ready) || reader.Left() != 0 || ready > 1 || slot < 0)
        return false;
    // A host may send this too: with 0 his own flag drops, and MayStart stays false until he sends
    // 1.
    slots.readyFlags[size_t(slot)] = int8_t(ready);
    return true;
}

PeerDemoStart PeerDemoTraceStart()
{
    return [](TestPeer& server, int connection, const PeerDemoRoom& room) {
        server.Note("game room: game " + std::to_string(room.game.gameId) + " of connection " +
                    std::to_string(connection) + " starts");
    };
}

void ScriptDemoRoom(TestPeer& peer, std::shared_ptr<const PeerSelectedSquads> squads, PeerDemoStart start,
                    std::shared_ptr<const PeerDemoWhereabouts> where)
{
    // The handlers below use it without a null test.
    if (!where)
        where = std::make_shared<const PeerDemoWhereabouts>();
    // The room remembers the area the player leaves for it, as his list showed it.
    const auto leave = [where](PeerDemoRoom& room, int connection) {
        // Must run before the room is copied into the shared map, or the stored room would keep
        // its default area. The area is set first because the next line reads it.
        room.area = where->AreaOf(connection);
        room.areaGames = where->GamesIn(connection, room.area);
    };
    // Each handler and timer holds a share, so the rooms outlive this function.
    auto state = std::make_shared<DemoRooms>();
    // The squad of the connection; null before a selection.
    auto squadOf = [squads](int connection) -> const std::string* {
        const auto found = squads->find(connection);
        return found != squads->end() ? &found->second : nullptr;
    };
    peer.On(101, [state, squadOf, leave](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        PeerGameInfo made;
        const std::string* own = squadOf(connection);
        // The refusal comes before nextGameId is raised, so a bad request uses up no id.
        if (!made.Read(reader) || reader.Left() != 0 || !own)
            return server.Note(Request(command.id) + " refused");
        PeerDemoRoom room = PeerDemoRoom::Hosted(made, state->nextGameId++, *own);
        leave(room, connection);
        server.Send(connection, room.SettingsCommand());
        // The name is kept for the timers: this guest is the one who gets ready 3000 ms from now,
        // 2000 and then 1000.
        const std::string first = room.SeatGuest(false);
        server.Send(connection, room.SettingsCommand());
        // This stores a copy, so every change to the local room has to come before it. A room it
        // replaces has another id, which stops that room's timers at Waiting.
        state->rooms[connection] = room;
        const uint64_t gameId = room.game.gameId;
        // The room may start only with its last change: a client that sees
        // the start open never meets a room that changed under its click.
        server.After(connection, PeerDemoGuestJoinMs, [state, gameId, first](TestPeer& later, int joined) {
            PeerDemoRoom* waiting = Waiting(*state, joined, gameId);
            if (!waiting || waiting->SeatGuest(true).empty())
                return;
            later.Send(joined, waiting->SettingsCommand());
            later.After(joined, PeerDemoGuestReadyMs, [state, gameId, first](TestPeer& again, int readied) {
                // Looked up afresh, as the player may have left in the meantime. If the first
                // guest has no seat any more, SetReady fails and nothing is sent.
                PeerDemoRoom* still = Waiting(*state, readied, gameId);
                if (still && still->SetReady(first, true))
                    again.Send(readied, still->SettingsCommand());
            });
        });
    });
    peer.On(104, [state, squadOf, leave, where](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        uint64_t gameId = 0;
        std::string password;
        const std::string* own = squadOf(connection);
        std::optional<PeerDemoRoom> room;
        if (reader.Int(gameId) && reader.String(password) && reader.Left() == 0 && own)
            room = PeerDemoRoom::Joined(gameId, *own, where->GamesIn(connection, where->AreaOf(connection)));
        if (!room)
            return server.Note(Request(command.id) + " refused");
        leave(*room, connection);
        server.Send(connection, room->SettingsCommand());
        state->rooms[connection] = *room;
    });
    for (int16_t id = 105; id <= 109; ++id)
    {
        peer.On(id, [state, start](TestPeer& server, int connection, const PeerCommand& command) {
            const auto room = state->rooms.find(connection);
            if (room == state->rooms.end() || !room->second.Apply(command))
                return server.Note(Request(command.id) + " refused");
            server.Send(connection, room->second.SettingsCommand());
            // Only 109 can lead past this test: HostStarts needs another player's room, and there
            // Apply refuses 105 to 108.
            if (!room->second.HostStarts())
                return;
            const uint64_t gameId = room->second.game.gameId;
            server.After(connection, PeerDemoHostStartMs, [state, start, gameId](TestPeer& later, int joined) {
                PeerDemoRoom* waiting = Waiting(*state, joined, gameId);
                // Asked again when the time is up, since the player may have taken his ready flag
                // back. If several requests set timers, the first to start the game sets entryFlag
                // and the others find no waiting room.
                if (!waiting || !waiting->HostStarts())
                    return;
                waiting->game.entryFlag = 1;
                if (start)
                    start(later, joined, *waiting);
            });
        });
    }
    peer.On(110, [state, start](TestPeer& server, int connection, const PeerCommand& command) {
        const auto room = state->rooms.find(connection);
        if (room == state->rooms.end() || !command.payload.empty() || !room->second.MayStart())
        {
            server.Note(Request(command.id) + " refused");
            // A waiting room as it is tells the client why nothing starts.
            if (room != state->rooms.end() && room->second.game.entryFlag == 0)
                server.Send(connection, room->second.SettingsCommand());
            return;
        }
        // Set before the call, so start receives a room already marked as under way.
        room->second.game.entryFlag = 1;
        if (start)
            start(server, connection, room->second);
    });
    peer.On(201, [state](TestPeer& server, int connection, const PeerCommand& command) {
        const auto room = state->rooms.find(connection);
        if (room == state->rooms.end() || !command.payload.empty())
            return server.Note(Request(command.id) + " refused");
        // Taken before the erase, which destroys the room and its stored list. Timers still
        // pending then find no entry and do nothing.
        const std::vector<PeerCommand> back = room->second.AreaEntry();
        state->rooms.erase(room);
        for (const PeerCommand& reply : back)
            server.Send(connection, reply);
    });
}
