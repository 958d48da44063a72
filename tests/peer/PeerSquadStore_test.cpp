#include "peer/PeerSquadStore.h"

#include "peer/PeerAccounts.h"
#include "peer/PeerDemoBattle.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoRoom.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoTrade.h"
#include "peer/PeerRecordFields.h"
#include "peer/TestPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace
{

const int kFirstConnection = 1;
const int kLaterConnection = 2;
const int64_t kSquad = PeerFirstSquadId;

PeerPlayerStats StoreSquad()
{
    return PeerDemoSquadStats(kSquad, "Haldor");
}

// The squad with a bought rifle (5001) and a stack of rifle ammunition
// (5002) in its storage, as the shop leaves it.
PeerDemoCustomer& ArmedSquad(PeerSquadStore& store, int connection)
{
    PeerDemoCustomer& squad = store.Select(connection, kSquad, StoreSquad);
    PeerDemoOrder order;
    order.stuffIds = {12, 21};
    order.unitIds = squad.stats.profile.teamUnitIds;
    EXPECT_EQ(PeerDemoBuy(squad, order), "");
    return squad;
}

// Moves the storage's item of that id into the unit's container.
void MoveToUnit(PeerPlayerStats& stats, int64_t id, size_t unit)
{
    auto& items = stats.storage.items;
    for (auto item = items.begin(); item != items.end(); ++item)
    {
        if (item->id != id)
            continue;
        stats.containers[unit].items.push_back(*item);
        items.erase(item);
        return;
    }
    ADD_FAILURE() << "no stuff " << id;
}

constexpr uint16_t kBayonetMount = 50;
constexpr uint16_t kMountedBayonet = 53;
constexpr size_t kSwordSlot = 3;

// The squad's stuff of that id wherever it lies; null when it has none.
const PeerStuffItem* FindStuff(const PeerPlayerStats& stats, int64_t id)
{
    for (const PeerContainer* container : {&stats.storage, &stats.containers[0], &stats.containers[1],
                                           &stats.containers[2]})
        for (const PeerStuffItem& item : container->items)
            if (item.id == id)
                return &item;
    return nullptr;
}

// The armed squad with a bayonet mount (5003) bought as well, and the move
// the client sends once the mount is on the rifle in the first unit's hand:
// the rifle with the blade in its sword slot, the mount gone.
PeerPlayerStats MountedRifle(PeerSquadStore& store, int connection)
{
    PeerDemoCustomer& squad = ArmedSquad(store, connection);
    PeerDemoOrder order;
    order.stuffIds = {kBayonetMount};
    order.unitIds = squad.stats.profile.teamUnitIds;
    EXPECT_EQ(PeerDemoBuy(squad, order), "");
    PeerPlayerStats moved = squad.stats;
    MoveToUnit(moved, 5001, 0);
    MoveToUnit(moved, 5002, 0);
    moved.units[0].equippedIds = {0, 5001, 0};
    moved.containers[0].items[0].upgradeIds[kSwordSlot] = kMountedBayonet;
    auto& storage = moved.storage.items;
    storage.erase(std::remove_if(storage.begin(), storage.end(),
                                 [](const PeerStuffItem& item) { return item.id == 5003; }),
                  storage.end());
    return moved;
}

// The unit's stats as command 37 carries them.
PeerBytes UnitStatsOf(int64_t unitId, const PeerUnitStats& stats)
{
    PeerWriter writer;
    writer.Int(unitId);
    stats.Write(writer);
    return writer.Get();
}

} // namespace

// The squad's first selection makes it; every later one, on any connection
// of the account, finds it as the evening left it.
TEST(PeerSquadStore, ASquadSelectedAgainComesBackAsItWasLeft)
{
    PeerSquadStore store(std::make_shared<PeerAccounts>());
    EXPECT_EQ(store.Selected(kFirstConnection), nullptr);
    ArmedSquad(store, kFirstConnection);
    const PeerDemoCustomer* first = store.Selected(kFirstConnection);
    ASSERT_NE(first, nullptr);
    const int64_t cash = first->cash;
    EXPECT_LT(cash, PeerDemoCash);

    int made = 0;
    PeerDemoCustomer& again = store.Select(kLaterConnection, kSquad, [&] {
        ++made;
        return StoreSquad();
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(again.cash, cash);
    EXPECT_EQ(again.stats.storage.items.size(), first->stats.storage.items.size());
    EXPECT_EQ(store.Selected(kLaterConnection), &again);
}

// A transfer that only moves the squad's own stuff is kept: the bought rifle
// equipped by the first unit with its ammunition beside it.
TEST(PeerSquadStore, AMoveOfTheSquadsOwnStuffIsKeptWithTheEquipment)
{
    PeerSquadStore store(std::make_shared<PeerAccounts>());
    PeerPlayerStats moved = ArmedSquad(store, kFirstConnection).stats;
    MoveToUnit(moved, 5001, 0);
    MoveToUnit(moved, 5002, 0);
    moved.units[0].equippedIds = {0, 5001, 0};
    EXPECT_EQ(store.Transfer(kFirstConnection, PeerStuffTransfer(moved)), "");

    const PeerPlayerStats& kept = store.Selected(kFirstConnection)->stats;
    EXPECT_EQ(kept.units[0].equippedIds[1], 5001u);
    ASSERT_EQ(kept.containers[0].items.size(), 2u);
    EXPECT_EQ(kept.containers[0].items[1].prototypeId, 21);
    EXPECT_EQ(kept.containers[0].items[1].count, 30);
    EXPECT_EQ(kept.storage.items.size(), PeerDemoTradeStock().size());
}

// What a server would refuse leaves the squad as it was.
TEST(PeerSquadStore, ATransferThatIsNotTheSquadsOwnIsRefused)
{
    struct Case
    {
        const char* what;
        std::function<void(PeerPlayerStats&)> change;
    };
    const std::vector<Case> cases = {
        {"stuff made up", [](PeerPlayerStats& s) { s.storage.items.push_back(PeerStuffItem::Weapon(777, 12)); }},
        {"one piece in two places", [](PeerPlayerStats& s) { s.containers[1].items.push_back(s.storage.items[0]); }},
        {"more pieces than bought", [](PeerPlayerStats& s) { s.storage.items.back().count = 31; }},
        {"an empty stack", [](PeerPlayerStats& s) { s.storage.items.back().count = 0; }},
        {"equipment not carried", [](PeerPlayerStats& s) { s.units[2].equippedIds = {0, 5001, 0}; }},
        {"another container", [](PeerPlayerStats& s) { s.containers[0].id = 555; }},
        {"a wider storage", [](PeerPlayerStats& s) { s.storage.capacity = 90; }},
        {"more than the places", [](PeerPlayerStats& s) {
             s.containers[0].capacity = 1;
             MoveToUnit(s, 5001, 0);
             MoveToUnit(s, 5002, 0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PeerSquadStore store(std::make_shared<PeerAccounts>());
        const PeerPlayerStats before = ArmedSquad(store, kFirstConnection).stats;
        PeerPlayerStats moved = before;
        c.change(moved);
        EXPECT_NE(store.Transfer(kFirstConnection, PeerStuffTransfer(moved)), "");
        EXPECT_EQ(PeerStuffTransfer(store.Selected(kFirstConnection)->stats), PeerStuffTransfer(before));
    }
    PeerSquadStore store(std::make_shared<PeerAccounts>());
    PeerBytes cut = PeerStuffTransfer(ArmedSquad(store, kFirstConnection).stats);
    cut.pop_back();
    EXPECT_NE(store.Transfer(kFirstConnection, cut), "");
    EXPECT_NE(store.Transfer(kLaterConnection, PeerStuffTransfer(StoreSquad())), "") << "no squad selected";
}

// A unit's new perks are stored and come back as the stored unit; another
// squad's unit or a cut record changes nothing.
TEST(PeerSquadStore, AUnitsPerksAreStoredAndSentBack)
{
    PeerSquadStore store(std::make_shared<PeerAccounts>());
    const PeerDemoCustomer& squad = store.Select(kFirstConnection, kSquad, StoreSquad);
    PeerUnitStats learnt = squad.stats.units[1].stats;
    learnt.perks.push_back(6);
    PeerUnit sent;
    EXPECT_EQ(store.StoreUnitStats(kFirstConnection, UnitStatsOf(12, learnt), sent), "");
    EXPECT_EQ(sent.unitId, 12u);
    EXPECT_EQ(sent.stats.perks, learnt.perks);
    EXPECT_EQ(squad.stats.units[1].stats.perks, learnt.perks);

    PeerBytes cut = UnitStatsOf(13, learnt);
    cut.pop_back();
    EXPECT_NE(store.StoreUnitStats(kFirstConnection, cut, sent), "");
    EXPECT_NE(store.StoreUnitStats(kFirstConnection, UnitStatsOf(99, learnt), sent), "");
    EXPECT_NE(squad.stats.units[2].stats.perks, learnt.perks);
}

// Skill points are spent at the squad's level as the server keeps it (4 at
// level 3, 8 at level 5), whatever level the client shows: a point more is
// refused and the unit stays as kept.
TEST(PeerSquadStore, ASkillPointIsTakenOnlyAtTheSquadsLevel)
{
    const struct
    {
        int16_t level;
        int16_t added;
        bool taken;
    } cases[] = {{3, 0, true}, {3, 1, false}, {5, 4, true}, {5, 5, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.added << " more");
        PeerSquadStore store(std::make_shared<PeerAccounts>());
        PeerDemoCustomer& squad = store.Select(kFirstConnection, kSquad, StoreSquad);
        squad.stats.profile.level = c.level;
        const PeerUnitStats before = squad.stats.units[0].stats;
        PeerUnitStats learnt = before;
        learnt.skills[0] = int16_t(learnt.skills[0] + c.added);
        learnt.perks.push_back(6);
        PeerUnit sent;
        const std::string refusal = store.StoreUnitStats(kFirstConnection, UnitStatsOf(11, learnt), sent);
        EXPECT_EQ(refusal.empty(), c.taken) << refusal;
        EXPECT_EQ(sent.unitId, 11u) << "the unit as the server keeps it";
        EXPECT_EQ(squad.stats.units[0].stats.skills, c.taken ? learnt.skills : before.skills);
        EXPECT_EQ(sent.stats.skills, squad.stats.units[0].stats.skills);
    }
}

// An upgrade the client installed stays on the weapon: the mount it used up
// is gone, not thrown away against the rifle, and the next purchase and a
// battle leave the blade where it is.
TEST(PeerSquadStore, AnInstalledUpgradeStaysAcrossTheNextPurchaseAndABattle)
{
    auto store = std::make_shared<PeerSquadStore>(std::make_shared<PeerAccounts>());
    ASSERT_EQ(store->Transfer(kFirstConnection, PeerStuffTransfer(MountedRifle(*store, kFirstConnection))), "");
    PeerDemoCustomer& squad = *store->Selected(kFirstConnection);
    const auto blade = [&] {
        const PeerStuffItem* rifle = FindStuff(squad.stats, 5001);
        return rifle ? rifle->upgradeIds[kSwordSlot] : uint16_t(0);
    };
    EXPECT_EQ(blade(), kMountedBayonet);
    EXPECT_EQ(FindStuff(squad.stats, 5003), nullptr) << "the mount is used up";

    PeerDemoOrder order;
    order.stuffIds = {81};
    order.unitIds = squad.stats.profile.teamUnitIds;
    ASSERT_EQ(PeerDemoBuy(squad, order), "");
    EXPECT_EQ(blade(), kMountedBayonet) << "after the next purchase";
    ASSERT_EQ(store->Transfer(kFirstConnection, PeerStuffTransfer(squad.stats)), "") << "the next move keeps it";
    EXPECT_EQ(blade(), kMountedBayonet);

    PeerGameInfo made;
    made.name = "Dawn";
    PeerDemoRoom room = PeerDemoRoom::Hosted(made, PeerDemoFirstGameId, "Haldor");
    room.SeatGuests(1);
    auto fights = std::make_shared<PeerDemoFights>();
    TestPeer peer;
    DemoFightOnStart(fights, 55, store)(peer, kFirstConnection, room);
    PeerDemoFight& fight = *fights->Find(kFirstConnection);
    ASSERT_TRUE(fight.ownStats);
    const PeerStuffItem* fought = FindStuff(*fight.ownStats, 5001);
    ASSERT_NE(fought, nullptr);
    EXPECT_EQ(fought->upgradeIds[kSwordSlot], kMountedBayonet) << "in the battle";
    // The other side gone, the end of the own turn ends the battle.
    for (PeerFightUnit& unit : fight.units)
        if (!fight.IsOnOwnSide(unit))
            unit.state.hitPoints = 0;
    fight.Answer(PeerCommand{212, PeerBytes{}});
    ASSERT_TRUE(fight.finished);
    EXPECT_EQ(blade(), kMountedBayonet) << "as the battle left the squad";
}

// An upgrade from nothing, or one taken off, is not the squad's to make.
TEST(PeerSquadStore, AnUpgradeWithoutTheSquadsUpgradeIsRefused)
{
    struct Case
    {
        const char* what;
        std::function<void(PeerPlayerStats&)> change;
    };
    const std::vector<Case> cases = {
        {"the mount kept as well", [](PeerPlayerStats& s) {
             s.storage.items.push_back(PeerStuffItem::Plain(5003, kBayonetMount, PeerUpgrade));
         }},
        {"a blade the mount does not leave",
         [](PeerPlayerStats& s) { s.containers[0].items[0].upgradeIds[kSwordSlot] = 13; }},
        {"another slot", [](PeerPlayerStats& s) {
             s.containers[0].items[0].upgradeIds[kSwordSlot] = 0;
             s.containers[0].items[0].upgradeIds[1] = kMountedBayonet;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PeerSquadStore store(std::make_shared<PeerAccounts>());
        PeerPlayerStats moved = MountedRifle(store, kFirstConnection);
        const PeerBytes before = PeerStuffTransfer(store.Selected(kFirstConnection)->stats);
        c.change(moved);
        EXPECT_NE(store.Transfer(kFirstConnection, PeerStuffTransfer(moved)), "");
        EXPECT_EQ(PeerStuffTransfer(store.Selected(kFirstConnection)->stats), before);
    }
    // Installed, the blade cannot be taken off again.
    PeerSquadStore store(std::make_shared<PeerAccounts>());
    ASSERT_EQ(store.Transfer(kFirstConnection, PeerStuffTransfer(MountedRifle(store, kFirstConnection))), "");
    PeerPlayerStats bare = store.Selected(kFirstConnection)->stats;
    bare.containers[0].items[0].upgradeIds[kSwordSlot] = 0;
    EXPECT_NE(store.Transfer(kFirstConnection, PeerStuffTransfer(bare)), "");
}
