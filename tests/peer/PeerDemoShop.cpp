/*
 * Builds the demo's shop assortment and the squad that buys from it, and scripts the server's
 * answers to commands 38 and 39. A 38 gets an assortment built afresh together with the cash of
 * the selected squad. A 39 is read as an order and handed to PeerDemoBuy along with the stored
 * customer, and the outcome is reported from that same customer. The two handlers share only the
 * store, so an order shows in a later 38 through the customer's cash.
 */
#include "peer/PeerDemoShop.h"

#include <array>
#include <string>
#include <utility>

#include "peer/PeerDemoOrder.h"
#include "peer/PeerDemoRules.h"
#include "peer/PeerShopCommands.h"
#include "peer/PeerSquadStore.h"
#include "peer/TestPeer.h"

namespace
{

// The shop stays open to the squad after an order.
constexpr uint8_t ShopOpen = 1;

// A category's name as the server gives it: a key of the client's texts,
// so each player reads it in his own language.
std::string Key(const std::string& category)
{
    // Key("guns") gives "$shopcategory.guns". The numbered sub-categories skip this and pass plain
    // "1", "2" or "3" as their name.
    return "$shopcategory." + category;
}

// Without the last argument the category is a leaf.
PeerShopCategory Category(const std::string& name, int32_t number, std::vector<uint16_t> ids,
                          std::vector<PeerShopCategory> children = {})
{
    PeerShopCategory category;
    category.name = name;
    category.number = number;
    category.itemIds = std::move(ids);
    category.children = std::move(children);
    return category;
}

// The skill's place among the twelve, and the level the rifle 12 asks for:
// all the skill points a unit has at the squad's level, none left over.
const size_t kAssaultRifleSkill = 4;
const int16_t kRifleSkill = 4;

// The id of each item appears in some category below, so a new item needs both an entry here and a
// place in the tree.
PeerShopPart StuffPart()
{
    PeerShopPart part;
    part.items = {{10, 120, 0}, {12, 250, 0}, {13, 400, 1}, {14, 90, 0}, {15, 140, 0}, {16, 180, 0},
                  {17, 520, 2}, {20, 15, 0},  {21, 20, 0},  {22, 30, 0}, {30, 300, 0}, {31, 650, 1},
                  {40, 160, 0}, {50, 110, 0}, {60, 75, 0}, {70, 700, 0}, {80, 40, 0},
                  {81, 85, 0},  {90, 95, 0},  {91, 105, 0}};
    // A parent's ids are not the sum of its children's: guns lists 12, 13 and 17 like its child
    // "1", while 10, 16, 14 and 15 appear only in the children "2" and "3".
    part.root = Category(Key("stuff"), 0, {},
                         {Category(Key("guns"), 1, {12, 13, 17},
                                   {Category("1", 1, {12, 13, 17}), Category("2", 1, {10, 16}),
                                    Category("3", 1, {14, 15})}),
                          Category(Key("ammo"), 1, {20, 21, 22}), Category(Key("suits"), 2, {30, 31}),
                          Category(Key("gear"), 2, {40, 50, 60, 70, 80, 81, 90, 91})});
    return part;
}

// The hats 801, 811 and 821 have entries among the items. The hair ids 601, 611 and 612 have none;
// colours and groups have lists of their own.
PeerShopPart LooksPart()
{
    PeerShopPart part;
    part.items = {{801, 60, 0}, {811, 45, 0}, {821, 10, 0}};
    // With the top byte at FF these literals are unsigned and too large for int32_t, so the cast
    // is spelled out: a braced list accepts no narrowing.
    part.colorItems = {{1, int32_t(0xFF202020), 30, 0},
                       {2, int32_t(0xFF6A4020), 35, 0},
                       {3, int32_t(0xFFE0C070), 40, 0},
                       {4, int32_t(0xFFB04020), 50, 0}};
    part.groupItems = {{1, 120, 0}, {3, 130, 0}};
    part.root = Category(Key("looks"), 3, {},
                         {Category(Key("hair"), 3, {601, 611}),
                          Category(Key("hats"), 3, {801, 811, 821}),
                          Category(Key("long"), 3, {611, 612}, {Category("1", 3, {612})})});
    return part;
}

PeerShopPart AbilityPart()
{
    PeerShopPart part;
    part.items = {{1, 200, 0}, {2, 100, 0}, {3, 100, 0}, {4, 500, 0}, {5, 150, 0}, {6, 300, 0}, {7, 800, 0}};
    part.root = Category(Key("abilities"), 0, {}, {Category(Key("account"), 0, {1, 2, 3, 4, 5, 6, 7})});
    return part;
}

} // namespace

PeerShopAssortment PeerDemoShopAssortment()
{
    PeerShopAssortment shop;
    shop.version = 3;
    shop.parts = {StuffPart(), LooksPart(), AbilityPart()};
    return shop;
}

PeerUnitStats PeerDemoUnitStats()
{
    PeerUnitStats stats;
    // One perk whose number is 0, not an empty list.
    stats.perks = {0};
    // Index and value are both 4 by coincidence: the first is the skill's place, the second its
    // level.
    stats.skills[kAssaultRifleSkill] = kRifleSkill;
    return stats;
}

PeerPlayerStats PeerDemoShopSquad()
{
    PeerPlayerStats stats;
    stats.profile.playerId = PeerDemoSquadId;
    stats.profile.name = PeerDemoSquadName;
    stats.profile.level = PeerDemoLevel;
    stats.profile.areaId = PeerDemoArea;
    stats.profile.statisticD = 1;
    // The client takes a storage record by the owner's id.
    stats.storage.id = stats.profile.playerId;
    stats.storage.capacity = 30;
    // Pairs of an index into face.base and the element put there. Indices 3 to 5 are not set here
    // and keep their defaults.
    const std::array<std::pair<int, int32_t>, 4> looks = {{{0, 1}, {1, 101}, {2, 201}, {6, 601}}};
    // Every id follows from the slot: slot 0 is unit 11, "FighterA", with container 101, and slot
    // 2 is unit 13, "FighterC", with container 103.
    for (size_t slot = 0; slot < stats.units.size(); ++slot) {
        const uint64_t id = 11 + slot;
        stats.profile.teamUnitIds[slot] = int64_t(id);
        stats.units[slot].ownerId = uint64_t(PeerDemoSquadId);
        stats.units[slot].unitId = id;
        stats.units[slot].name = std::string("Fighter") + char('A' + slot);
        stats.units[slot].stats = PeerDemoUnitStats();
        for (const auto& look : looks)
            stats.units[slot].face.base[size_t(look.first)] = look.second;
        stats.containers[slot].id = int64_t(101 + slot);
        stats.containers[slot].capacity = DemoUnitPlaces;
    }
    return stats;
}

// Both handlers hold their own shared pointer, so the store lives as long as they do.
void ScriptDemoShop(TestPeer& peer, std::shared_ptr<PeerSquadStore> store)
{
    peer.On(38, [store](TestPeer& server, int connection, const PeerCommand&) {
        // Before a selection there is no customer, and the shop still opens, showing the starting
        // cash.
        const PeerDemoCustomer* customer = store->Selected(connection);
        // Kept in a local because PeerShopData takes its address.
        const PeerShopAssortment shop = PeerDemoShopAssortment();
        server.Send(connection, PeerShopData(customer ? customer->cash : PeerDemoCash, &shop));
    });
    peer.On(39, [store](TestPeer& server, int connection, const PeerCommand& command) {
        if (command.payload.empty())
            return server.Note("shop: left without an order");
        PeerDemoCustomer* customer = store->Selected(connection);
        PeerDemoOrder order;
        // The customer is tested first, so an order without a selected squad is refused unread.
        if (!customer || !order.Read(command.payload))
            return server.Note("shop: order of " + std::to_string(command.payload.size()) + " bytes refused");
        // An empty string means the order was carried out; otherwise it holds the reason for the
        // refusal.
        const std::string refusal = PeerDemoBuy(*customer, order);
        if (!refusal.empty())
            server.Note("shop: order refused: " + refusal);
        // The cash goes out after a refusal too, so that the client gets an answer either way. The
        // squad follows only when the order went through.
        server.Send(connection, PeerCashCommand(customer->cash, ShopOpen));
        if (refusal.empty())
            server.Send(connection, PeerPlayerStatsCommand(customer->stats));
    });
}
