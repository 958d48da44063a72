/*
 * Plays the server's side of a trade between a connection's squad and a scripted partner. The
 * opener, which command 76 also uses, starts a trade; 85 sets the squad's offer and brings the
 * partner's; 82, 83 and 84 act only on a matching check sum; 80 ends the trade. A usual exchange
 * runs 76, 85, 83, 80. The handlers share one DemoTrades, while the squad's stuff stays in the
 * store's customer, where 83 and 81 change it.
 */
#include "peer/PeerDemoTrade.h"

#include "peer/PeerDemoPeople.h"
#include "peer/PeerDemoWhereabouts.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerShopCommands.h"
#include "peer/PeerSquadStore.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <map>

namespace
{

constexpr uint16_t DemoMedkit = 80;
// The longest name a refusal repeats to the player.
constexpr size_t DemoNameLimit = 32;

// One trade of a connection as the server keeps it: the partner, the ids of
// the squad's stuff on offer, and the partner's own offer.
struct DemoTrade
{
    std::string partner;
    std::vector<int64_t> offer;
    PeerContainer partnerOffer;
};

// Keyed by connection, so a connection has one trade at most. The counter is common to all of
// them.
struct DemoTrades
{
    std::map<int, DemoTrade> trades;
    // The partners' stuff keeps its ids when it changes hands, so each
    // trade's piece is a new one.
    int64_t nextPartnerStuff = PeerDemoTradeOffer().front();
};

// A player of the evening who stands in the area.
bool IsPartner(const std::string& name, int16_t area)
{
    const PeerDemoPerson* person = PeerDemoFindPerson(name);
    return person && person->area == area;
}

bool Holds(const std::vector<int64_t>& ids, int64_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string Request(int16_t id)
{
    return "trade: request " + std::to_string(id);
}

// The plain sum of the ids on both sides, whatever their order: 501 and 502 against 901 give 1904.
// With nothing on offer it is 0.
uint64_t CheckSum(const DemoTrade& trade)
{
    uint64_t sum = 0;
    for (int64_t id : trade.offer)
        sum += uint64_t(id);
    for (const PeerStuffItem& item : trade.partnerOffer.items)
        sum += uint64_t(item.id);
    return sum;
}

// The pointer leads into the container and holds only until its items change.
const PeerStuffItem* FindStuff(const PeerContainer& container, int64_t id)
{
    for (const PeerStuffItem& item : container.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// The trade of the connection whose request carries exactly its check sum.
DemoTrade* Agreed(DemoTrades& state, int connection, const PeerCommand& command)
{
    const auto trade = state.trades.find(connection);
    PeerReader reader(command.payload);
    uint64_t sum = 0;
    // The lookup is tested first, because the last condition reads the trade. Bytes left over
    // after the sum also fail the request.
    if (trade == state.trades.end() || !reader.Int(sum) || reader.Left() != 0 || sum != CheckSum(trade->second))
        return nullptr;
    return &trade->second;
}

} // namespace

std::vector<int64_t> PeerDemoTradeStock()
{
    return {501, 502, 503, 504};
}

// DemoTrades starts its counter from the first id here, so the list must not be empty.
std::vector<int64_t> PeerDemoTradeOffer()
{
    return {901};
}

// Also used for the partner's offer, with owner 0. Every id becomes a plain medikit.
PeerContainer PeerDemoStorage(int64_t ownerId, const std::vector<int64_t>& ids)
{
    PeerContainer storage;
    storage.id = ownerId;
    storage.capacity = 60;
    for (int64_t id : ids)
        storage.items.push_back(PeerStuffItem::Plain(id, DemoMedkit, PeerMedikit));
    return storage;
}

PeerDemoTradeOpener ScriptDemoTrade(TestPeer& peer, std::shared_ptr<const PeerSelectedSquads> selected,
                                    std::shared_ptr<PeerSquadStore> store,
                                    std::shared_ptr<const PeerDemoWhereabouts> where)
{
    // Must come before the handlers below, which copy this pointer when they are created.
    if (!where)
        where = std::make_shared<const PeerDemoWhereabouts>();
    // Held by the handlers and by the returned opener, so the trades outlive this call.
    auto state = std::make_shared<DemoTrades>();
    const PeerDemoTradeOpener open = [state, selected, store](TestPeer& server, int connection,
                                                              const std::string& partner) {
        // Returns false with nothing sent unless both the store and the selection know the
        // connection. The partner's name is not checked here; that is up to the caller.
        const PeerDemoCustomer* squad = store->Selected(connection);
        if (!squad || selected->count(connection) == 0)
            return false;
        DemoTrade trade;
        trade.partner = partner;
        // Replaces any earlier trade of the connection, along with both of its offers.
        state->trades[connection] = trade;
        server.Send(connection, PeerOpenTrade());
        server.Send(connection, PeerTradeUpdate(PeerEncode(squad->stats.storage)));
        return true;
    };
    peer.On(76, [open, selected, where](TestPeer& server, int connection, const PeerCommand& command) {
        PeerReader reader(command.payload);
        std::string name;
        // A malformed request is only noted. One that reads well but finds no partner also gets a
        // chat line repeating the name, which is why its length is limited first.
        if (!reader.String(name) || reader.Left() != 0 || name.empty() || name.size() > DemoNameLimit ||
            selected->count(connection) == 0)
            return server.Note(Request(command.id) + " refused");
        if (IsPartner(name, where->AreaOf(connection)) && open(server, connection, name))
            return;
        server.Note(Request(command.id) + " refused: " + name + " is not here to trade");
        server.Send(connection, PeerChatMessageCommand("", "", std::string(PeerDemoTradeRefusedLine) + "|" + name));
    });
    peer.On(85, [state, store](TestPeer& server, int connection, const PeerCommand& command) {
        const auto found = state->trades.find(connection);
        const PeerDemoCustomer* squad = store->Selected(connection);
        PeerReader reader(command.payload);
        int16_t count = 0;
        std::vector<int64_t> offer;
        bool valid = found != state->trades.end() && squad && reader.Int(count) && count >= 0;
        for (int16_t index = 0; valid && index < count; ++index)
        {
            int64_t id = 0;
            // Each id must be in the storage and not yet in the offer, so 501 sent twice is
            // refused. Command 83 counts on distinct ids when it works out the room. The loop
            // stops at the first failure.
            valid = reader.Int(id) && FindStuff(squad->stats.storage, id) && !Holds(offer, id);
            offer.push_back(id);
        }
        if (!valid || reader.Left() != 0)
            return server.Note(Request(command.id) + " refused");
        DemoTrade& trade = found->second;
        // Reached only when the whole request was valid, so a refused one leaves the former offer
        // standing.
        trade.offer = offer;
        // The partner's piece is made once and kept while the squad changes its offer. After an
        // exchange the list is empty and the next 85 brings a new piece: 901 first, then 902.
        if (trade.partnerOffer.items.empty())
            trade.partnerOffer = PeerDemoStorage(0, {state->nextPartnerStuff++});
        const PeerDemoPerson* partner = PeerDemoFindPerson(trade.partner);
        // The opener accepts any name, so a partner who is not among the people gets an entry made
        // from his name.
        const PeerPlayerInfo entry =
            partner ? PeerDemoEntry(*partner) : PeerDemoPlayer(trade.partner, PeerDemoLevelOf(trade.partner));
        server.Send(connection, PeerTradeProposal(PeerEncode(entry), PeerDemoTradeFree, PeerEncode(trade.partnerOffer)));
    });
    peer.On(82, [state](TestPeer& server, int connection, const PeerCommand& command) {
        if (!Agreed(*state, connection, command))
            return server.Note(Request(command.id) + " refused");
        // Confirms without changing the trade, so the same check sum still serves for 83.
        server.Send(connection, PeerTradeRefresh());
    });
    peer.On(83, [state, store](TestPeer& server, int connection, const PeerCommand& command) {
        DemoTrade* trade = Agreed(*state, connection, command);
        PeerDemoCustomer* squad = store->Selected(connection);
        if (!trade || !squad)
            return server.Note(Request(command.id) + " refused");
        // A reference, so that the exchange lands in the store's customer and not in a copy.
        PeerContainer& storage = squad->stats.storage;
        // Four pieces, two given and one received leave 4 - 2 + 1 = 3. The unsigned subtraction
        // relies on the offer being part of the storage: 85 admits only such ids, and 81 drops an
        // id from both.
        const size_t after = storage.items.size() - trade->offer.size() + trade->partnerOffer.items.size();
        // A negative capacity counts as 0; cast directly to size_t it would become a huge limit.
        if (after > size_t(std::max<int16_t>(storage.capacity, 0)))
        {
            server.Note(Request(command.id) + " refused: the storage has no room");
            // Both offers stay as they were, so the trade can go on with a different one.
            return server.Send(connection, PeerTradeResult(false));
        }
        // What the squad keeps stays in order and the partner's stuff goes to the end: 501 given
        // for 901 turns 501 to 504 into 502, 503, 504, 901.
        std::vector<PeerStuffItem> kept;
        for (const PeerStuffItem& item : storage.items)
            if (!Holds(trade->offer, item.id))
                kept.push_back(item);
        for (const PeerStuffItem& item : trade->partnerOffer.items)
            kept.push_back(item);
        storage.items = kept;
        // The trade itself stays open until 80. With both offers empty its check sum is 0, so
        // repeating the old request does not exchange twice.
        trade->offer.clear();
        trade->partnerOffer.items.clear();
        server.Send(connection, PeerTradeResult(true));
        server.Send(connection, PeerTradeUpdate(PeerEncode(storage)));
    });
    peer.On(84, [state](TestPeer& server, int connection, const PeerCommand& command) {
        if (!Agreed(*state, connection, command))
            return server.Note(Request(command.id) + " refused");
        // Only the answer is sent; offers and storage remain unchanged.
        server.Send(connection, PeerTradeResult(false));
    });
    peer.On(81, [state, store](TestPeer& server, int connection, const PeerCommand& command) {
        const auto found = state->trades.find(connection);
        PeerDemoCustomer* squad = store->Selected(connection);
        PeerReader reader(command.payload);
        int64_t id = 0;
        if (found == state->trades.end() || !squad || !reader.Int(id) || reader.Left() != 0)
            return server.Note(Request(command.id) + " refused");
        std::vector<PeerStuffItem>& items = squad->stats.storage.items;
        // An id that is not in the storage removes nothing and is not refused. Success sends no
        // answer.
        items.erase(std::remove_if(items.begin(), items.end(), [id](const PeerStuffItem& item) { return item.id == id; }),
                    items.end());
        std::vector<int64_t>& offer = found->second.offer;
        // The piece must leave the offer too, or 83 would count stuff that is gone. The check sum
        // follows: 1904 without 502 becomes 1402.
        offer.erase(std::remove(offer.begin(), offer.end(), id), offer.end());
    });
    peer.On(80, [state, selected, where](TestPeer& server, int connection, const PeerCommand& command) {
        const auto found = state->trades.find(connection);
        const auto squad = selected->find(connection);
        if (found == state->trades.end() || squad == selected->end() || !command.payload.empty())
            return server.Note(Request(command.id) + " refused");
        // Ends the trade before the entry commands take the client back to its location. The
        // squad's iterator belongs to another map and stays valid.
        state->trades.erase(found);
        for (const PeerCommand& reply : where->Entry(connection, squad->second))
            server.Send(connection, reply);
    });
    // The same function that 76 calls, so a trade opened by other code shares this state and goes
    // on through these handlers.
    return open;
}
