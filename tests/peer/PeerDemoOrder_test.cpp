/*
 * Checks with GoogleTest that a shop order survives writing and reading, and that buying either
 * carries an order out in full or refuses it. The helpers build a customer with an empty storage
 * and orders for the units 11, 12 and 13, so a case names just what makes it special. Since a
 * purchase changes its customer, each case starts from a fresh one. Successful cases compare the
 * cash and the goods with expected values, while refused ones compare the customer's encoded bytes
 * before and after.
 */
#include "peer/PeerDemoOrder.h"
#include "peer/PeerAccounts.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerItemRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{


PeerDemoCustomer Customer(int64_t cash = PeerDemoCash)
{
    PeerDemoCustomer customer;
    // The evening's second squad: outside the clan, as clan-only abilities ask.
    customer.stats = PeerDemoSquadStats(PeerFirstSquadId + 1, "Haldor");
    // An empty storage, so that the purchase is all it holds.
    customer.stats.storage.items.clear();
    customer.cash = cash;
    return customer;
}

// Unit ids 11, 12 and 13 have to be the squad's own, or the purchase is refused for them before a
// case's real subject counts. The faces stay all 0, which means no change.
PeerDemoOrder Order(std::vector<int32_t> stuff, std::vector<int32_t> abilities = {})
{
    PeerDemoOrder order;
    order.stuffIds = std::move(stuff);
    order.abilityIds = std::move(abilities);
    order.unitIds = {11, 12, 13};
    return order;
}

// Starts from an order without stuff or abilities, so the price and any refusal come from this one
// face element. Unit and slot count from 0: Face(1, 8, 801) gives the second unit element 801 in
// slot 8.
PeerDemoOrder Face(size_t unit, size_t slot, int32_t element)
{
    PeerDemoOrder order = Order({});
    order.faces[unit][slot] = element;
    return order;
}

// Flattens profile, storage, units, cash and the next stuff id into one byte string, so a single
// comparison shows a change in any of them. The next id belongs here because a refused order must
// not use up ids either.
PeerBytes Encoded(const PeerDemoCustomer& customer)
{
    PeerWriter writer;
    writer.Bytes(PeerEncode(customer.stats.profile)).Bytes(PeerEncode(customer.stats.storage));
    for (const PeerUnit& unit : customer.stats.units)
        writer.Bytes(PeerEncode(unit));
    writer.Int(customer.cash).Int(customer.nextStuffId);
    return writer.Get();
}

// Keeps storage order and duplicates, so a comparison also proves that the goods arrive in the
// order they were listed.
std::vector<uint16_t> Prototypes(const PeerContainer& storage)
{
    std::vector<uint16_t> ids;
    for (const PeerStuffItem& item : storage.items)
        ids.push_back(item.prototypeId);
    return ids;
}

} // namespace

TEST(PeerDemoOrder, AnOrderReadsOnlyWhenWholeWithSaneCounts)
{
    PeerDemoOrder sent = Order({12, 20, 20}, {2});
    // The last face slot of the last unit: a reader that stops early or mixes up units and slots
    // would lose this value.
    sent.faces[2][12] = 821;
    PeerDemoOrder read;
    ASSERT_TRUE(read.Read(sent.Write()));
    EXPECT_EQ(read.stuffIds, sent.stuffIds);
    EXPECT_EQ(read.abilityIds, sent.abilityIds);
    EXPECT_EQ(read.unitIds, sent.unitIds);
    EXPECT_EQ(read.faces, sent.faces);
    // An empty order still has its fixed parts: two counts of 2 bytes, three unit ids of 8 and 3 *
    // 13 face elements of 4, together 184 bytes.
    EXPECT_EQ(Order({}).Write().size(), 2u + 2u + 24u + 156u);

    const PeerBytes whole = sent.Write();
    struct Case
    {
        const char* what;
        PeerBytes payload;
    };
    PeerBytes negative = whole;
    // Only the high byte changes, so the count of 3 becomes 0xFF03, which is -253 as a signed
    // 16-bit number.
    negative[1] = 0xFF; // stuff count -1 or less
    PeerBytes huge = PeerWriter().Int(int16_t(PeerDemoOrder::kMaxEntries + 1)).Get();
    // Sized to fit its count of 201 exactly: 2 + 804 + 2 + 180 = 988 bytes, the ability count
    // being 0. The length is therefore right, and only the limit can make the read fail.
    huge.resize(2 + (PeerDemoOrder::kMaxEntries + 1) * 4 + 2 + 180, 0);
    for (const Case& c : {Case{"empty", {}}, Case{"one byte short", PeerBytes(whole.begin(), whole.end() - 1)},
                          Case{"one byte more", [&] {
                                   PeerBytes longer = whole;
                                   longer.push_back(0);
                                   return longer;
                               }()},
                          Case{"negative count", negative}, Case{"count over the limit", huge},
                          Case{"counts only", PeerWriter().Int(int16_t(0)).Int(int16_t(0)).Get()}})
    {
        SCOPED_TRACE(c.what);
        PeerDemoOrder order;
        EXPECT_FALSE(order.Read(c.payload));
    }
}

// A hair change costs what differs from the worn hair, whether the shop
// sells the worn one or not: the style's group where it changes, the colour
// where it changes.
TEST(PeerDemoOrder, AHairChangeCostsWhatDiffersFromTheWornHair)
{
    struct Case
    {
        int32_t worn;
        int32_t chosen;
        int64_t price;
    };
    // Groups 1 (120) and 3 (130) and colours 1 (30), 2 (35), 3 (40) are sold;
    // 643 (group 5, colour 3) and 661 (group 6, colour 1) are not.
    for (const Case& c : std::vector<Case>{{643, 603, 120}, {661, 601, 120}, {661, 602, 120 + 35},
                                           {601, 603, 40}, {643, 613, 130}})
    {
        PeerDemoCustomer customer = Customer();
        // Set by hand, as a squad may wear hair the shop does not sell. From 661 to 602 both parts
        // differ, giving 120 + 35 = 155; from 643 to 603 the colour stays, so only the 120 is due.
        customer.stats.units[0].face.base[6] = c.worn;
        EXPECT_EQ(PeerDemoBuy(customer, Face(0, 6, c.chosen)), "") << c.worn << " to " << c.chosen;
        EXPECT_EQ(PeerDemoCash - customer.cash, c.price) << c.worn << " to " << c.chosen;
        EXPECT_EQ(customer.stats.units[0].face.base[6], c.chosen);
    }
}

// Each order the cash covers: its price comes off the cash and the goods
// land where the squad keeps them.
TEST(PeerDemoOrder, AnOrderTheCashCoversIsCarriedOut)
{
    struct Case
    {
        const char* what;
        PeerDemoOrder order;
        int64_t price;
        // May be empty, as in the last case, where the cash alone matters.
        std::function<void(const PeerPlayerStats&)> check;
    };
    const std::vector<Case> cases = {
        {"two guns", Order({12, 13}), 250 + 400,
         [](const PeerPlayerStats& stats) {
             // ASSERT rather than EXPECT, because the lines below index the items. It leaves just
             // this lambda, so the remaining cases still run.
             ASSERT_EQ(Prototypes(stats.storage), (std::vector<uint16_t>{12, 13}));
             // Ids are handed out in the order of the list, starting at the customer's next stuff
             // id.
             EXPECT_EQ(stats.storage.items[0].id, 5001);
             EXPECT_EQ(stats.storage.items[1].id, 5002);
             EXPECT_EQ(stats.storage.items[0].kind, PeerWeapon);
         }},
        {"ammunition, a medkit and a suit", Order({20, 80, 30}), 15 + 40 + 300,
         [](const PeerPlayerStats& stats) {
             ASSERT_EQ(Prototypes(stats.storage), (std::vector<uint16_t>{20, 80, 30}));
             // Each arrives as the stack one purchase of it is.
             EXPECT_EQ(stats.storage.items[0].count, 12);
             EXPECT_EQ(stats.storage.items[1].count, 2);
             EXPECT_EQ(stats.storage.items[2].count, 1);
             EXPECT_EQ(stats.storage.items[0].kind, PeerSupply);
             EXPECT_EQ(stats.storage.items[1].kind, PeerMedikit);
             EXPECT_EQ(stats.storage.items[2].kind, PeerArmor);
         }},
        {"storage size twice", Order({}, {1, 1}), 2 * 200,
         [](const PeerPlayerStats& stats) {
             // Two purchases of one ability add up in a single entry: its value reaches 20, and
             // the storage widens by the same 20.
             ASSERT_EQ(stats.profile.abilities.entries.size(), 1u);
             EXPECT_EQ(stats.profile.abilities.entries[0].type, 2);
             EXPECT_EQ(stats.profile.abilities.entries[0].value, 20);
             EXPECT_EQ(stats.storage.capacity, 30 + 20);
         }},
        {"friend places", Order({}, {2}), 100,
         [](const PeerPlayerStats& stats) {
             ASSERT_EQ(stats.profile.abilities.entries.size(), 1u);
             EXPECT_EQ(stats.profile.abilities.entries[0].type, 3);
             // Only storage size widens the storage; friend places leave its 30 places alone.
             EXPECT_EQ(stats.storage.capacity, 30);
         }},
        {"a hat for the second unit", Face(1, 8, 801), 60,
         [](const PeerPlayerStats& stats) {
             EXPECT_EQ(stats.units[1].face.base[8], 801);
             // The neighbour's slot must stay bare, which shows that the element went to the
             // chosen unit alone.
             EXPECT_EQ(stats.units[0].face.base[8], 0);
         }},
        {"another hair colour", Face(0, 6, 602), 35,
         [](const PeerPlayerStats& stats) { EXPECT_EQ(stats.units[0].face.base[6], 602); }},
        {"another hair style in the same colour", Face(2, 6, 611), 130,
         [](const PeerPlayerStats& stats) { EXPECT_EQ(stats.units[2].face.base[6], 611); }},
        {"another style and colour", Face(0, 6, 612), 130 + 50,
         [](const PeerPlayerStats& stats) { EXPECT_EQ(stats.units[0].face.base[6], 612); }},
        {"the cash exactly", Order({17, 13, 14}), 520 + 400 + 90, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Raises the cash to the price where the demo's own would not do. The cash then ends at
        // exactly 0, so a price equal to the cash must be accepted.
        PeerDemoCustomer customer = Customer(c.price > PeerDemoCash ? c.price : PeerDemoCash);
        const int64_t cash = customer.cash;
        EXPECT_EQ(PeerDemoBuy(customer, c.order), "");
        EXPECT_EQ(customer.cash, cash - c.price);
        // Ids count pieces bought, not the units in a stack: ammunition, medkit and suit move the
        // next id from 5001 to 5004, though the stacks hold 12, 2 and 1. Abilities and faces use
        // no id.
        EXPECT_EQ(customer.nextStuffId, 5001 + int64_t(c.order.stuffIds.size()));
        if (c.check)
            c.check(customer.stats);
    }
}

// Each refused order leaves the squad and its cash as they were.
TEST(PeerDemoOrder, AnOrderTheServerCannotCarryOutChangesNothing)
{
    struct Case
    {
        const char* what;
        PeerDemoOrder order;
        int64_t cash;
    };
    PeerDemoOrder otherUnits = Order({12});
    // Two of the three ids still match, so a check of just the first would let this order through.
    otherUnits.unitIds[2] = 14;
    // Ability cases get 100000 in cash so that the price cannot be what refuses them; eleven
    // friend places, for example, cost 1100. The cash limit is tested from both sides: 520 + 400 +
    // 90 = 1010 is enough in the test above, 1009 here is not. The 31 pieces are one more than the
    // 30 places of an empty storage.
    const std::vector<Case> cases = {
        {"stuff nobody makes", Order({11}), PeerDemoCash},
        {"stuff the shop does not sell", Order({95}), PeerDemoCash},
        {"a negative id", Order({-12}), PeerDemoCash},
        {"more than the cash", Order({17, 17}), PeerDemoCash},
        {"the cash and one more", Order({17, 13, 14}), 520 + 400 + 90 - 1},
        {"more than the storage takes", Order(std::vector<int32_t>(31, 20)), PeerDemoCash},
        {"an ability of level 10", Order({}, {4}), 100000},
        {"an ability for clan members", Order({}, {6}), 100000},
        {"a clan of one's own below level 5", Order({}, {7}), 100000},
        {"an ability past its maximum", Order({}, std::vector<int32_t>(11, 2)), 100000},
        {"an ability nobody sells", Order({}, {8}), 100000},
        {"a hat on the eyes", Face(0, 7, 801), PeerDemoCash},
        {"a face element nobody sells", Face(0, 6, 699), PeerDemoCash},
        {"other units", otherUnits, PeerDemoCash},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PeerDemoCustomer customer = Customer(c.cash);
        // Has to be taken before the purchase, which works on the customer in place.
        const PeerBytes before = Encoded(customer);
        // Any reason will do; its wording is left open.
        EXPECT_NE(PeerDemoBuy(customer, c.order), "");
        EXPECT_EQ(Encoded(customer), before);
    }
}
