/*
 * Builds the demo world's replies and scripts commands 32, 51 and 59 on a test peer. The handlers
 * share one state object that holds where the squads stand, which connections have met the meeting
 * area's players, and the open requests. A 32 places the squad, and a 51 is refused until that has
 * happened. The first 51 that finds the squad in the meeting area opens the requests, which 59
 * then answers and closes. The returned pointer is a read-only view of the whereabouts the
 * handlers go on changing.
 */
#include "peer/PeerDemoWorld.h"

#include "peer/PeerAccountCommands.h"
#include "peer/PeerDemoPeople.h"
#include "peer/PeerDemoSocial.h"
#include "peer/PeerSquadStore.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <map>

namespace
{

// A 51 with this value skips the level check and moves nothing; the squad gets the entry of the
// area it already stands in.
constexpr int16_t BackToLocation = -1;
constexpr int32_t FriendRequest = 0;
constexpr int32_t TradeInvitation = 2;
constexpr int32_t AnswerYes = 0;

// A request of the evening's players waiting for the squad's answer.
struct Waiting
{
    int32_t kind;
    std::string name;
};

// What the rules keep per connection: where the squad stands, whether it
// has met the players of the meeting area, and the requests it has not
// answered, by number.
struct DemoWorld
{
    std::shared_ptr<PeerDemoWhereabouts> where = std::make_shared<PeerDemoWhereabouts>();
    std::map<int, bool> met;
    std::map<int, std::map<int32_t, Waiting>> waiting;
};

// The requests of the meeting area's players, by number.
const std::pair<int32_t, Waiting> ArrivalRequests[] = {{31, {FriendRequest, "Orm"}}, {32, {TradeInvitation, "Hild"}}};

} // namespace

std::vector<PeerDemoWorldArea> PeerDemoWorldAreas()
{
    return {{11, 1, 10, "Old depot"},
            {PeerDemoArea, 3, 20, "Crossroads"},
            {22, 8, 30, "Ridge"},
            {21, 5, 10000, "Outskirts"},
            {31, 2, 15, "Old mill"}};
}

PeerWorldInfo PeerDemoWorldInfo(int16_t squadArea)
{
    PeerWorldInfo world;
    for (const PeerDemoWorldArea& area : PeerDemoWorldAreas())
    {
        const auto& people = PeerDemoPeople();
        const auto there = std::count_if(people.begin(), people.end(),
                                         [&](const PeerDemoPerson& person) { return person.area == area.id; });
        // The count covers the evening's people, so the squad is added on top: an area with two
        // people shows 3 with the squad there and 2 otherwise.
        world.areas.push_back({uint16_t(area.id), int16_t(there + (area.id == squadArea ? 1 : 0)), 0});
    }
    return world;
}

bool PeerDemoMayEnter(int16_t area, int16_t level)
{
    // Kept in a local because begin and end must belong to one vector, and PeerDemoWorldAreas
    // returns a new one per call.
    const std::vector<PeerDemoWorldArea> areas = PeerDemoWorldAreas();
    return std::any_of(areas.begin(), areas.end(), [&](const PeerDemoWorldArea& known) {
        // Both bounds are included: area 11 takes level 10 and turns away level 11. An id that
        // matches no area, such as 13, gives false at every level.
        return known.id == area && known.minLevel <= level && level <= known.maxLevel;
    });
}

PeerCommand PeerDemoGameListCommand(int16_t area)
{
    return PeerDemoGameListCommand(PeerDemoGamesIn(area));
}

PeerCommand PeerDemoGameListCommand(const std::vector<PeerListedGame>& games)
{
    PeerGameList list;
    list.replace = 1;
    list.games = games;
    return PeerGameListCommand(list);
}

std::vector<PeerCommand> PeerDemoAreaEntry(const std::string& squadName, int16_t area)
{
    return PeerDemoAreaEntry(squadName, area, PeerDemoGamesIn(area));
}

std::vector<PeerCommand> PeerDemoAreaEntry(const std::string& squadName, int16_t area,
                                           const std::vector<PeerListedGame>& games)
{
    return {PeerWorldInfoCommand(PeerDemoWorldInfo(area)), PeerDemoLocationCommand(squadName, area),
            PeerDemoGameListCommand(games)};
}

PeerListedGame PeerDemoArrivalGame()
{
    PeerListedGame made;
    made.game.gameId = 15;
    made.game.gameType = 0;
    made.game.turnTime = 60;
    made.game.creator = "Hild";
    made.game.name = "Depot sweep";
    return made;
}

std::vector<PeerCommand> PeerDemoArrival()
{
    PeerGameList added;
    added.games = {PeerDemoArrivalGame()};
    std::vector<PeerCommand> arrival = {PeerGameListCommand(added)};
    for (const auto& [number, request] : ArrivalRequests)
    {
        PeerApprovalRequest asked;
        // Number and id carry the same value, which is also the key the request waits under; the
        // answer 59 must bring it back.
        asked.number = number;
        asked.id = number;
        asked.text = request.name;
        asked.kind = request.kind;
        arrival.push_back(PeerApprovalRequestCommand(asked));
    }
    return arrival;
}

std::shared_ptr<const PeerDemoWhereabouts>
ScriptDemoWorld(TestPeer& peer, std::shared_ptr<const PeerSelectedSquads> selected,
                std::shared_ptr<PeerSquadStore> store, std::shared_ptr<PeerDemoSocial> social,
                std::shared_ptr<const PeerDemoTradeOpener> openTrade)
{
    auto state = std::make_shared<DemoWorld>();
    // The squad's record names where it stands, as every later 33 tells.
    const auto put = [state, store](int connection, int16_t area) {
        state->where->Put(connection, area);
        // The whereabouts change even when the store has no selected squad for the connection;
        // then just the record is left alone.
        if (PeerDemoCustomer* squad = store->Selected(connection))
            squad->stats.profile.areaId = area;
    };
    peer.On(32, [selected, put](TestPeer&, int connection, const PeerCommand&) {
        if (selected->count(connection) == 0)
            return;
        put(connection, PeerDemoArea);
    });
    peer.On(51, [selected, state, put](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        int16_t area = 0;
        const auto squad = selected->find(connection);
        PeerDemoWhereabouts& where = *state->where;
        // The payload must be exactly one area, so leftover bytes refuse it too. Knows stops a 51
        // that precedes any placing, which AreaOf would otherwise answer with its fallback area.
        if (!reader.Int(area) || reader.Left() != 0 || squad == selected->end() || !where.Knows(connection))
            return server.Note("world: request 51 refused");
        if (area != BackToLocation && !PeerDemoMayEnter(area, PeerDemoLevel))
        {
            server.Note("world: area " + std::to_string(area) + " is closed to the squad");
            return server.Send(connection, PeerChatMessageCommand("", "", "$msg.cant_enter_location"));
        }
        if (area != BackToLocation)
            put(connection, area);
        // Entry reads the area from the whereabouts, so a move has to be put first for the counts,
        // location and games to describe the new area.
        for (const PeerCommand& reply : where.Entry(connection, squad->second))
            server.Send(connection, reply);
        if (where.AreaOf(connection) != PeerDemoMeetingArea || state->met[connection])
            return;
        // The entry went out before the game is added here, so the squad first hears of it from
        // the arrival's own list; later entries include it through GamesIn.
        state->met[connection] = true;
        where.AddGame(connection, PeerDemoMeetingArea, PeerDemoArrivalGame());
        for (const auto& [number, request] : ArrivalRequests)
            state->waiting[connection][number] = request;
        for (const PeerCommand& arrival : PeerDemoArrival())
            server.Send(connection, arrival);
    });
    peer.On(59, [selected, state, social, openTrade](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        int32_t number = 0;
        int32_t answer = 0;
        const auto squad = selected->find(connection);
        std::map<int32_t, Waiting>& open = state->waiting[connection];
        if (!reader.Int(number) || !reader.Int(answer) || reader.Left() != 0 || squad == selected->end() ||
            open.count(number) == 0)
            return server.Note("world: answer 59 refused");
        // Copied because the erase destroys the entry while its name and kind are still needed.
        // Erasing comes before the answer is examined, so a no also closes the request, and a
        // second answer to 31 is refused.
        const Waiting asked = open[number];
        open.erase(number);
        server.Note("world: " + asked.name + "'s request " + std::to_string(number) + " answered " +
                    std::to_string(answer));
        if (answer != AnswerYes)
            return;
        // Both the pointer and the function behind it may be empty. The function is looked up when
        // the answer comes, so a caller can fill it in after this setup; without it a yes leaves
        // just the trace line.
        if (asked.kind == TradeInvitation && openTrade && *openTrade)
            (*openTrade)(server, connection, asked.name);
        if (asked.kind != FriendRequest)
            return;
        for (const PeerCommand& change : social->Befriend(squad->second, asked.name))
            server.Send(connection, change);
    });
    return state->where;
}
