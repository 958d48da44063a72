#pragma once

#include "peer/PeerDemoLobby.h"
#include "peer/PeerLobbyRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PeerDemoWhereabouts;
class TestPeer;

// The id the demo's server gives the first game made on it; each further
// game takes the next.
constexpr uint64_t PeerDemoFirstGameId = 21;
// The players a game of the demo's area takes, dealt out to its teams one
// slot at a time, so the first teams get one more where they do not divide.
constexpr int PeerDemoRoomPlayers = 10;

// A game room as the demo's server keeps it for one player. Only the server
// changes it: every request of the player is checked against the room and
// either applied or refused, and the room's settings command (103) shows the
// result. Names are unique within a room.
struct PeerDemoRoom
{
    // The room of a game the player just made: the game as the client sent
    // it, under the server's id and with the player as its host, alone in
    // slot 0 and counted ready (a host never gets ready himself).
    static PeerDemoRoom Hosted(const PeerGameInfo& made, uint64_t gameId, const std::string& own);
    // The room of a waiting game of the listed ones (the demo's lobby's
    // unless given): its host in slot 0 (ready), the player beside him in
    // slot 1 (not ready) and a ready player in the other team's first slot.
    // None for an id the list does not hold, a game under way or one the
    // player would host.
    static std::optional<PeerDemoRoom> Joined(uint64_t gameId, const std::string& own,
                                              const std::vector<PeerListedGame>& listed = PeerDemoGames());

    // That many players of the demo's location who are not yet in the room
    // take the first free slots, the first of them ready; fewer when the
    // slots or the players run out.
    void SeatGuests(int count);
    // The next player of the demo's location who is not yet in the room
    // takes the first free slot of the team with the fewest players (the
    // first such team), so that a host's guests face him; his name, empty
    // when the slots or the players ran out.
    std::string SeatGuest(bool ready);
    // The ready flag of the player of that name; false when he has no seat.
    bool SetReady(const std::string& name, bool ready);

    // Whether the host may start the game: the room is the player's own and
    // still waiting, every seated player is ready and they sit in two teams
    // at least.
    bool MayStart() const;
    // Whether the host of a joined room starts the game: the same, in
    // another's room.
    bool HostStarts() const;

    // The room's request (105 to 109) applied: true when the room took it; a
    // ban (106 with 1) also keeps its player out for good. Refused: a
    // payload that is not exactly the request's fields, a host's request
    // (105 to 108) from a guest, a kick of the host himself or of a name not
    // in the room, a move that does not go from a player to an empty slot, a
    // slot outside 0 to 9, a slot state that is not 0 or 1.
    bool Apply(const PeerCommand& request);

    bool IsHost() const { return game.creator == own; }
    // The slot of the player of that name; -1 when none.
    int FindSlot(const std::string& name) const;
    // The team (0 on) whose slots hold the slot; -1 for none.
    int TeamOf(int slot) const;
    // Command 103 with the room as it is.
    PeerCommand SettingsCommand() const;
    // What brings the player back to the area he came from (see
    // PeerDemoAreaEntry), its list as he left it.
    std::vector<PeerCommand> AreaEntry() const;

    PeerGameInfo game;
    PeerTeamSlotTable slots;
    // The player this room is kept for.
    std::string own;
    // The area the player came from, and goes back to when the room or its
    // battle ends, and the games its list showed him.
    int16_t area = PeerDemoArea;
    std::vector<PeerListedGame> areaGames = PeerDemoGamesIn(PeerDemoArea);
    // The players the host banned: they never come back to the room.
    std::vector<std::string> banned;

private:
    // The first player of the demo's location who is neither in the room
    // nor banned from it; empty when there is none.
    std::string NextGuest() const;
    // The slots of each team, in the order of the teams.
    struct SlotRange
    {
        size_t first;
        size_t end;
    };
    std::vector<SlotRange> Teams() const;
    // Still waiting, every seated player ready, two teams held at least.
    bool IsSet() const;
    // The player in the first empty slot; false when there is none.
    bool SeatFree(const PeerPlayerInfo& player, bool ready);
    bool ApplySettings(const PeerBytes& payload);
    bool ApplyKick(const PeerBytes& payload);
    bool ApplyMove(const PeerBytes& payload);
    bool ApplySlotState(const PeerBytes& payload);
    bool ApplyReady(const PeerBytes& payload);
};

// How long after a new game's room opens its second guest takes a seat, and
// how long after that the first guest gets ready, in milliseconds of the
// peer's clock.
constexpr int64_t PeerDemoGuestJoinMs = 2000;
constexpr int64_t PeerDemoGuestReadyMs = 1000;
// How long after the player of a joined room made it ready to start (every
// seated player ready, in two teams) its host starts the game.
constexpr int64_t PeerDemoHostStartMs = 1500;

// Rules of the demo's server for the game room, for the squads each
// connection selected (see ScriptDemoLobby):
// - 101 (a new game, read whole) gets 103 with the player alone as host,
//   then 103 after a player of the location took his seat, not ready (so it
//   reaches a room that is still opening); PeerDemoGuestJoinMs later a
//   second player joins, ready (103), and PeerDemoGuestReadyMs after that
//   the first gets ready (103), as long as the room is still waiting. The
//   room may start only with that last change;
// - 104 (a game id and a password) for a waiting game of the lobby gets 103
//   with the player as a guest;
// - 105 to 109 get 103 when the room took them (PeerDemoRoom::Apply); when
//   that leaves a joined room ready to start, its host starts the game
//   PeerDemoHostStartMs later (the room handed to start) unless it changed;
// - 110 from the host of a room that MayStart marks the game as under way
//   and hands the room to start; any other 110 is refused, and the player
//   of a waiting room gets 103 with the room as it is;
// - 201 closes the room and gets the location (51) of the area the player
//   came from (see ScriptDemoWorld) and its games (102), those made for the
//   squad there among them (see PeerDemoWhereabouts).
// Whatever the rules refuse is only recorded, with a line in the trace.
void ScriptDemoRoom(TestPeer& peer, std::shared_ptr<const PeerSelectedSquads> squads, PeerDemoStart start,
                    std::shared_ptr<const PeerDemoWhereabouts> where = nullptr);
// A start that only writes a line in the trace.
PeerDemoStart PeerDemoTraceStart();
