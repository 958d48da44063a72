#include "peer/PeerDemoWorld.h"

#include "peer/PeerAccountCommands.h"
#include "peer/TestPeer.h"

#include <algorithm>

namespace
{

constexpr int16_t BackToLocation = -1;
constexpr uint8_t FriendList = 1;

} // namespace

std::vector<PeerDemoWorldArea> PeerDemoWorldAreas()
{
    return {{11, 1, 10, 2, {0, 1}}, {PeerDemoArea, 3, 20, 4, {0}}, {22, 8, 30, 1, {0}}, {21, 5, 99, 0, {1}}};
}

PeerWorldInfo PeerDemoWorldInfo()
{
    PeerWorldInfo world;
    for (const PeerDemoWorldArea& area : PeerDemoWorldAreas())
        world.areas.push_back({uint16_t(area.id), area.online, 0});
    return world;
}

bool PeerDemoMayEnter(int16_t area, int16_t level)
{
    const std::vector<PeerDemoWorldArea> areas = PeerDemoWorldAreas();
    return std::any_of(areas.begin(), areas.end(), [&](const PeerDemoWorldArea& known) {
        return known.id == area && known.minLevel <= level && level <= known.maxLevel;
    });
}

std::vector<PeerListedGame> PeerDemoGamesIn(int16_t area)
{
    const std::vector<PeerDemoWorldArea> areas = PeerDemoWorldAreas();
    const auto found =
        std::find_if(areas.begin(), areas.end(), [area](const PeerDemoWorldArea& known) { return known.id == area; });
    std::vector<PeerListedGame> games;
    for (const PeerListedGame& listed : PeerDemoGames())
    {
        if (found != areas.end() && std::count(found->gameTypes.begin(), found->gameTypes.end(), listed.game.gameType))
            games.push_back(listed);
    }
    return games;
}

PeerCommand PeerDemoGameListCommand(int16_t area)
{
    PeerGameList games;
    games.replace = 1;
    games.games = PeerDemoGamesIn(area);
    return PeerGameListCommand(games);
}

int16_t PeerDemoAreaOf(const PeerDemoWhereabouts& whereabouts, int connection)
{
    const auto found = whereabouts.find(connection);
    return found != whereabouts.end() ? found->second : PeerDemoArea;
}

std::vector<PeerCommand> PeerDemoAreaEntry(const std::string& squadName, int16_t area)
{
    return {PeerDemoLocationCommand(squadName, area), PeerDemoGameListCommand(area)};
}

PeerCommand PeerDemoFriendListCommand()
{
    PeerLocationPlayerList friends;
    friends.entries = {PeerDemoPlayer(PeerDemoFriend, 3)};
    return PeerSocialEventCommand(FriendList, friends);
}

std::shared_ptr<const PeerDemoWhereabouts> ScriptDemoWorld(TestPeer& peer,
                                                           std::shared_ptr<const PeerSelectedSquads> selected)
{
    auto where = std::make_shared<PeerDemoWhereabouts>();
    peer.On(32, [selected, where](TestPeer&, int connection, const PeerCommand&) {
        if (selected->count(connection) == 0)
            return;
        (*where)[connection] = PeerDemoArea;
    });
    peer.On(51, [selected, where](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        int16_t area = 0;
        const auto squad = selected->find(connection);
        const auto stands = where->find(connection);
        if (!reader.Int(area) || reader.Left() != 0 || squad == selected->end() || stands == where->end())
            return server.Note("world: request 51 refused");
        if (area != BackToLocation && !PeerDemoMayEnter(area, PeerDemoLevel))
        {
            server.Note("world: area " + std::to_string(area) + " is closed to the squad");
            return server.Send(connection, PeerChatMessageCommand("", "", "$msg.cant_enter_location"));
        }
        if (area != BackToLocation)
            stands->second = area;
        for (const PeerCommand& reply : PeerDemoAreaEntry(squad->second, stands->second))
            server.Send(connection, reply);
    });
    return where;
}
