#include "peer/PeerDemoTrade.h"

#include "peer/PeerDemoWorld.h"
#include "peer/PeerShopCommands.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <map>

namespace
{

constexpr uint16_t DemoMedkit = 80;
const char* const DemoPartners[] = {"Ann", "Tove", "Sigvar"};

// One trade of a connection as the server keeps it.
struct DemoTrade
{
    int64_t ownerId = 0;
    std::string partner;
    std::vector<int64_t> stock;
    std::vector<int64_t> offer;
};

struct DemoTrades
{
    std::map<int, int64_t> squadIds;
    std::map<int, DemoTrade> trades;
};

bool IsPartner(const std::string& name)
{
    return std::find(std::begin(DemoPartners), std::end(DemoPartners), name) != std::end(DemoPartners);
}

bool Holds(const std::vector<int64_t>& ids, int64_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string Request(int16_t id)
{
    return "trade: request " + std::to_string(id);
}

uint64_t CheckSum(const DemoTrade& trade)
{
    uint64_t sum = 0;
    for (int64_t id : trade.offer)
        sum += uint64_t(id);
    for (int64_t id : PeerDemoTradeOffer())
        sum += uint64_t(id);
    return sum;
}

// The trade of the connection whose request carries exactly its check sum.
DemoTrade* Agreed(DemoTrades& state, int connection, const PeerCommand& command)
{
    const auto trade = state.trades.find(connection);
    PeerReader reader(command.payload);
    uint64_t sum = 0;
    if (trade == state.trades.end() || !reader.Int(sum) || reader.Left() != 0 || sum != CheckSum(trade->second))
        return nullptr;
    return &trade->second;
}

} // namespace

std::vector<int64_t> PeerDemoTradeStock()
{
    return {501, 502, 503, 504};
}

std::vector<int64_t> PeerDemoTradeOffer()
{
    return {901};
}

PeerContainer PeerDemoStorage(int64_t ownerId, const std::vector<int64_t>& ids)
{
    PeerContainer storage;
    storage.id = ownerId;
    storage.capacity = 60;
    for (int64_t id : ids)
        storage.items.push_back(PeerStuffItem::Plain(id, DemoMedkit, PeerMedikit));
    return storage;
}

void ScriptDemoTrade(TestPeer& peer, std::shared_ptr<const PeerSelectedSquads> selected,
                     std::shared_ptr<const PeerDemoWhereabouts> where)
{
    auto state = std::make_shared<DemoTrades>();
    peer.On(32, [state](TestPeer&, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        int64_t id = 0;
        if (reader.Int(id) && reader.Left() == 0)
            state->squadIds[connection] = id;
    });
    peer.On(76, [state, selected](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        std::string name;
        const auto squad = state->squadIds.find(connection);
        if (!reader.String(name) || reader.Left() != 0 || squad == state->squadIds.end() ||
            selected->count(connection) == 0 || !IsPartner(name))
            return server.Note(Request(command.id) + " refused");
        DemoTrade trade;
        trade.ownerId = squad->second;
        trade.partner = name;
        trade.stock = PeerDemoTradeStock();
        state->trades[connection] = trade;
        server.Send(connection, PeerOpenTrade());
        server.Send(connection, PeerTradeUpdate(PeerEncode(PeerDemoStorage(trade.ownerId, trade.stock))));
    });
    peer.On(85, [state](TestPeer& server, int connection, const PeerCommand& command) {
        const auto found = state->trades.find(connection);
        PeerReader reader(command.payload);
        int16_t count = 0;
        std::vector<int64_t> offer;
        bool valid = found != state->trades.end() && reader.Int(count) && count >= 0;
        for (int16_t index = 0; valid && index < count; ++index)
        {
            int64_t id = 0;
            valid = reader.Int(id) && Holds(found->second.stock, id);
            offer.push_back(id);
        }
        if (!valid || reader.Left() != 0)
            return server.Note(Request(command.id) + " refused");
        DemoTrade& trade = found->second;
        trade.offer = offer;
        const PeerContainer partnerOffer = PeerDemoStorage(0, PeerDemoTradeOffer());
        server.Send(connection, PeerTradeProposal(PeerEncode(PeerDemoPlayer(trade.partner, 4)), PeerDemoTradeFree,
                                                  PeerEncode(partnerOffer)));
    });
    peer.On(82, [state](TestPeer& server, int connection, const PeerCommand& command) {
        if (!Agreed(*state, connection, command))
            return server.Note(Request(command.id) + " refused");
        server.Send(connection, PeerTradeRefresh());
    });
    peer.On(83, [state](TestPeer& server, int connection, const PeerCommand& command) {
        DemoTrade* trade = Agreed(*state, connection, command);
        if (!trade)
            return server.Note(Request(command.id) + " refused");
        std::vector<int64_t> stock;
        for (int64_t id : trade->stock)
            if (!Holds(trade->offer, id))
                stock.push_back(id);
        for (int64_t id : PeerDemoTradeOffer())
            stock.push_back(id);
        trade->stock = stock;
        trade->offer.clear();
        server.Send(connection, PeerTradeResult(true));
        server.Send(connection, PeerTradeUpdate(PeerEncode(PeerDemoStorage(trade->ownerId, trade->stock))));
    });
    peer.On(84, [state](TestPeer& server, int connection, const PeerCommand& command) {
        if (!Agreed(*state, connection, command))
            return server.Note(Request(command.id) + " refused");
        server.Send(connection, PeerTradeResult(false));
    });
    peer.On(81, [state](TestPeer& server, int connection, const PeerCommand& command) {
        const auto found = state->trades.find(connection);
        PeerReader reader(command.payload);
        int64_t id = 0;
        if (found == state->trades.end() || !reader.Int(id) || reader.Left() != 0)
            return server.Note(Request(command.id) + " refused");
        std::vector<int64_t>& stock = found->second.stock;
        stock.erase(std::remove(stock.begin(), stock.end(), id), stock.end());
    });
    peer.On(80, [state, selected, where](TestPeer& server, int connection, const PeerCommand& command) {
        const auto found = state->trades.find(connection);
        const auto squad = selected->find(connection);
        if (found == state->trades.end() || squad == selected->end() || !command.payload.empty())
            return server.Note(Request(command.id) + " refused");
        state->trades.erase(found);
        const int16_t area = where ? PeerDemoAreaOf(*where, connection) : PeerDemoArea;
        for (const PeerCommand& reply : PeerDemoAreaEntry(squad->second, area))
            server.Send(connection, reply);
    });
}
