/*
 * Checks how a demo battle answers the item, exchange and special requests of a player's squad.
 * Small builders pack each request into the payload a client would send. The large test walks a
 * table: every case takes a fresh battle from ItemFight, may alter it, hands one request to
 * Answer, then compares the ids of the returned commands and what the battle and the squad's stats
 * hold afterwards. An empty answer stands for a refusal. Two shorter tests cover a battle without
 * squad stats and the arming of a squad that has bought its own items.
 */
#include "peer/PeerDemoFight.h"
#include "peer/PeerCommandIds.h"
#include "peer/PeerDemoBattle.h"
#include "peer/PeerDemoRoom.h"
#include "peer/PeerPayload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The second argument is the unit's place on its side. For the squad the same numbers index
// ownStats->units and ownStats->containers: 0 the gunner, 1 the medic, 2 the grenadier.
const int64_t Gunner = DemoBattleUnitId(DemoBattlePlayerId, 0);
const int64_t Medic = DemoBattleUnitId(DemoBattlePlayerId, 1);
const int64_t Grenadier = DemoBattleUnitId(DemoBattlePlayerId, 2);
const int64_t Enemy = DemoBattleUnitId(DemoBattleEnemyId, 0);
const int64_t EnemyBeside = DemoBattleUnitId(DemoBattleEnemyId, 1);

// The whole battle of the sample start with the squad it knows: the
// grenadier three cells west of the first enemy, the second enemy one cell
// from it, the medic beside the gunner.
PeerDemoFight ItemFight()
{
    // The squad's stats are set by hand after the battle is built; the item requests depend on
    // them, as the test that resets ownStats shows.
    PeerDemoFight fight = PeerDemoFight::Whole(DemoBattleStart(DemoBattleCheckWord), DemoBattlePlayerId);
    fight.ownStats = DemoBattleSquad();
    // The result of FindUnit is used unchecked, so an id placed here must belong to the start.
    const auto place = [&](int64_t id, int16_t x, int16_t y) {
        fight.FindUnit(id)->x = x;
        fight.FindUnit(id)->y = y;
    };
    // The cases lean on these distances: gunner to medic 1 cell, grenadier to the first enemy 3,
    // gunner to that enemy 9. Moving a unit here means checking ThrowRange and the cases that
    // shift a unit by a cell or two.
    place(Gunner, 24, 41);
    place(Medic, 25, 41);
    place(Grenadier, 30, 41);
    place(Enemy, 33, 41);
    place(EnemyBeside, 34, 41);
    return fight;
}

PeerCommand Fields(int16_t id, const PeerWriter& writer)
{
    // The payload carries values without names, so the order of the writer's calls in each builder
    // is the layout of the request.
    return PeerCommand{id, writer.Get()};
}

PeerCommand Throw(int16_t x, int16_t y)
{
    // Command 219 is the shot, shared with Blow; the last field tells them apart. It takes the
    // prototype id of the grenade, while the squad's containers and equippedIds know the same
    // grenade by DemoFightGrenadeItemId.
    return Fields(219, PeerWriter().Int(Grenadier).Int(x).Int(y).Int(DemoFightGrenadeId));
}

PeerCommand Swap(int64_t unitId)
{
    // Names no item: the grenade the squad starts with in slot 2 of equippedIds ends up in slot 1,
    // the hand.
    return Fields(218, PeerWriter().Int(unitId));
}

PeerCommand TreatWith(int64_t targetId, int64_t itemId = DemoFightBandageItemId)
{
    // The item travels by its item id, not its prototype id. The parameter lets a case offer an
    // item that the medic does not hold.
    return Fields(221, PeerWriter().Int(Medic).Int(targetId).Int(itemId));
}

PeerCommand Plant(int64_t itemId = DemoFightTrapItemId)
{
    // No cell is sent; the battle plants the trap where the gunner stands.
    return Fields(223, PeerWriter().Int(Gunner).Int(itemId));
}

PeerCommand LookAt(int16_t x, int16_t y)
{
    // The scope goes by prototype id, as the weapon of a shot does. From the gunner at (24, 41)
    // the cases look 9 cells away to (33, 41), which is answered, and 19 cells away to (24, 60),
    // which is refused.
    return Fields(220, PeerWriter().Int(Gunner).Int(x).Int(y).Int(DemoFightScopeId));
}

PeerCommand AskExchange(int64_t unitId, int64_t otherId)
{
    // This merely opens an exchange and is answered with 216; the goods change hands later,
    // through ExchangeOf.
    return Fields(214, PeerWriter().Int(unitId).Int(otherId));
}

PeerCommand Special(int64_t unitId, int32_t index)
{
    // Index 0 is the grenadier's suicide; the table expects index 1 to be refused.
    return Fields(222, PeerWriter().Int(unitId).Int(index));
}

PeerCommand InventoryChange(int64_t unitId, const std::array<int64_t, 3>& worn, const PeerContainer& held,
                            const PeerContainer& dropped)
{
    // The request states the whole result rather than a difference: the three worn item ids in the
    // order of equippedIds, everything still held, then everything dropped. An item taken out of
    // held must therefore turn up in dropped.
    PeerWriter writer;
    writer.Int(unitId).Int(worn[0]).Int(worn[1]).Int(worn[2]);
    held.Write(writer);
    dropped.Write(writer);
    return Fields(217, writer);
}

PeerCommand ExchangeOf(int64_t unitId, const PeerContainer& own, const PeerContainer& mate)
{
    // Both containers are sent as they should be after the exchange, so the battle can compare
    // them with what the two units held before.
    PeerWriter writer;
    writer.Int(unitId);
    own.Write(writer);
    mate.Write(writer);
    return Fields(215, writer);
}

const PeerStuffItem* Held(PeerDemoFight& fight, int slot, int64_t itemId)
{
    // The result points into the live container, so read or copy it before the battle changes its
    // items. Null means the item is gone, which several cases expect; those that read count rely
    // on it being there.
    for (const PeerStuffItem& item : fight.ownStats->containers[size_t(slot)].items)
        if (item.id == itemId)
            return &item;
    return nullptr;
}

int16_t HitPoints(PeerDemoFight& fight, int64_t id)
{
    // The id must be in the battle, but the unit may be dead: a fallen unit can still be found, as
    // the suicide case shows.
    return fight.FindUnit(id)->state.hitPoints;
}

int8_t Common(PeerDemoFight& fight, int64_t id)
{
    return fight.FindUnit(id)->state.commonPoints;
}

PeerContainer Without(PeerContainer container, int64_t itemId)
{
    // The container came in by value, so erasing here leaves the battle's own items alone and
    // yields a proposal to send. An id that is not in it changes nothing.
    std::vector<PeerStuffItem>& items = container.items;
    items.erase(std::remove_if(items.begin(), items.end(), [&](const PeerStuffItem& item) { return item.id == itemId; }),
                items.end());
    return container;
}

PeerCommand Blow(int64_t unitId, int16_t x, int16_t y)
{
    // Same command as Throw with the fists as weapon, but for any unit, so that a case can try it
    // with the rifle in hand.
    return Fields(219, PeerWriter().Int(unitId).Int(x).Int(y).Int(DemoFightFistsId));
}

// What the throw from the grenadier's cell to the first enemy's may take.
PeerDamageRange ThrowRange()
{
    // The distance is 33 - 30 = 3 cells, as ItemFight places them. Beyond the grenade's reach
    // value() would throw instead of giving a range.
    return DemoFightDamageAt(DemoFightGrenadeId, 3.0f).value();
}

} // namespace

// Each item request of the squad against the server's battle: carried out
// with the commands a server sends, or refused with nothing, and what it
// leaves in the battle.
TEST(PeerDemoFightItems, EachItemRequestIsCarriedOutOrRefused)
{
    // The numbers below are static so that the table's lambdas, which capture nothing, can use
    // them.
    const PeerDemoFight start = ItemFight();
    static const int16_t full = PeerDemoFight(start).FindUnit(Enemy)->maxHitPoints;
    static const int16_t medicFull = PeerDemoFight(start).FindUnit(Medic)->maxHitPoints;
    // A default state supplies the starting points, so the cost checks hold as long as the
    // battle's units start with that default.
    static const int8_t points = PeerUnitState().commonPoints;
    // A null before leaves the battle as ItemFight built it, and a null check asks for nothing
    // beyond the answer. The request is a function because some are built from what the battle
    // holds at that moment.
    const struct Case
    {
        const char* name;
        std::function<void(PeerDemoFight&)> before;
        std::function<PeerCommand(PeerDemoFight&)> request;
        // Ids in the order they must be sent. One 207 comes for each unit hit or treated, so a
        // throw reaching both enemies has two; 205 appears where the grenadier's hand changes.
        std::vector<int16_t> answer;
        std::function<void(PeerDemoFight&)> check;
    } cases[] = {
        {"a swap puts the grenade in hand for a point, and the figure holds it", nullptr,
         [](PeerDemoFight&) { return Swap(Grenadier); }, {218, 205, 206},
         [](PeerDemoFight& fight) {
             // The swap has to show in two places: the squad's stats hold the item id, the
             // equipment drawn on the figure the prototype id.
             EXPECT_EQ(fight.ownStats->units[2].equippedIds[1], uint64_t(DemoFightGrenadeItemId));
             EXPECT_EQ(fight.EquipmentOf(*fight.FindUnit(Grenadier)).weapons[0].prototypeId, DemoFightGrenadeId);
             EXPECT_EQ(Common(fight, Grenadier), points - 1);
         }},
        {"a grenade in hand hurts the unit where it lands most and its neighbour less, within the preview",
         [](PeerDemoFight& fight) { fight.Answer(Swap(Grenadier)); }, [](PeerDemoFight&) { return Throw(33, 41); },
         {209, 207, 207, 206},
         [](PeerDemoFight& fight) {
             // The bounds turn round, since the greatest damage leaves the fewest hit points.
             EXPECT_GE(HitPoints(fight, Enemy), full - ThrowRange().maximum);
             EXPECT_LE(HitPoints(fight, Enemy), full - ThrowRange().minimum);
             EXPECT_GE(HitPoints(fight, EnemyBeside), HitPoints(fight, Enemy));
             EXPECT_LE(HitPoints(fight, EnemyBeside), full - ThrowRange().minimum);
             EXPECT_EQ(Held(fight, 2, DemoFightGrenadeItemId)->count, DemoFightGrenadeCount - 1);
             // Both enemies start full with the same maximum, so the damage is twice that less
             // what is left. With a maximum of 100 and 60 and 80 left it would be 200 - 140 = 60.
             EXPECT_EQ(fight.score.damageGiven, 2 * full - HitPoints(fight, Enemy) - HitPoints(fight, EnemyBeside));
         }},
        {"the grenadier throws from his pack without a swap", nullptr, [](PeerDemoFight&) { return Throw(33, 41); },
         {209, 207, 207, 206},
         [](PeerDemoFight& fight) {
             EXPECT_GE(HitPoints(fight, Enemy), full - ThrowRange().maximum);
             EXPECT_LE(HitPoints(fight, Enemy), full - ThrowRange().minimum);
             EXPECT_EQ(Held(fight, 2, DemoFightGrenadeItemId)->count, DemoFightGrenadeCount - 1);
             EXPECT_EQ(Common(fight, Grenadier), points - 4);
         }},
        {"the last grenade in hand goes, and the figure's hand is empty",
         [](PeerDemoFight& fight) {
             // A grenade in hand still lies in the grenadier's container, where its count is kept.
             // Setting that to 1 makes the coming throw the last, which adds a 205 to the answer.
             fight.Answer(Swap(Grenadier));
             for (PeerStuffItem& item : fight.ownStats->containers[2].items)
                 if (item.id == DemoFightGrenadeItemId)
                     item.count = 1;
         },
         [](PeerDemoFight&) { return Throw(33, 41); }, {209, 207, 207, 205, 206},
         [](PeerDemoFight& fight) {
             EXPECT_EQ(fight.EquipmentOf(*fight.FindUnit(Grenadier)).weapons[0].prototypeId, 0);
         }},
        {"without the grenadier's perk a grenade in the pack stays there",
         [](PeerDemoFight& fight) { fight.ownStats->units[2].stats.perks.clear(); },
         [](PeerDemoFight&) { return Throw(33, 41); }, {}, nullptr},
        {"a grenade beyond its reach stays in hand", [](PeerDemoFight& fight) { fight.Answer(Swap(Grenadier)); },
         [](PeerDemoFight&) { return Throw(39, 41); }, {}, nullptr},
        {"the bandage treats a team-mate beside: 10, and 5 % more of the medic's skill",
         [](PeerDemoFight& fight) { fight.FindUnit(Gunner)->state.hitPoints = 20; },
         [](PeerDemoFight&) { return TreatWith(Gunner); }, {221, 207, 206},
         [](PeerDemoFight& fight) {
             // 20 + 10 + 1 = 31, the last point being the share of the skill.
             EXPECT_EQ(HitPoints(fight, Gunner), 31);
             EXPECT_EQ(Held(fight, 1, DemoFightBandageItemId)->count, DemoFightBandageUses - 1);
             EXPECT_EQ(Common(fight, Medic), points - 3);
         }},
        {"a treatment heals the whole of it below the stats' maximum",
         [](PeerDemoFight& fight) { fight.FindUnit(Medic)->state.hitPoints = int16_t(medicFull - 20); },
         [](PeerDemoFight&) { return TreatWith(Medic); }, {221, 207, 206},
         [](PeerDemoFight& fight) { EXPECT_EQ(HitPoints(fight, Medic), medicFull - 9); }},
        {"a treatment heals no further than the stats' maximum",
         [](PeerDemoFight& fight) { fight.FindUnit(Medic)->state.hitPoints = int16_t(medicFull - 4); },
         [](PeerDemoFight&) { return TreatWith(Medic); }, {221, 207, 206},
         [](PeerDemoFight& fight) { EXPECT_EQ(HitPoints(fight, Medic), medicFull); }},
        {"the last use takes the bandage away",
         [](PeerDemoFight& fight) {
             // This treatment spends one use and the request the next, so the case needs a bandage
             // of exactly two uses. The points are then set to 6, enough for a treatment at 3.
             fight.Answer(TreatWith(Gunner));
             fight.FindUnit(Medic)->state.commonPoints = 6;
         },
         [](PeerDemoFight&) { return TreatWith(Gunner); }, {221, 207, 206},
         [](PeerDemoFight& fight) { EXPECT_EQ(Held(fight, 1, DemoFightBandageItemId), nullptr); }},
        {"no treatment of a mate two cells away", [](PeerDemoFight& fight) { fight.FindUnit(Gunner)->x = 23; },
         [](PeerDemoFight&) { return TreatWith(Gunner); }, {}, nullptr},
        {"no treatment of an enemy", [](PeerDemoFight& fight) { fight.FindUnit(Enemy)->x = 26; },
         [](PeerDemoFight&) { return TreatWith(Enemy); }, {}, nullptr},
        {"no treatment without the points", [](PeerDemoFight& fight) { fight.FindUnit(Medic)->state.commonPoints = 2; },
         [](PeerDemoFight&) { return TreatWith(Gunner); }, {}, nullptr},
        {"no treatment with another's item", nullptr, [](PeerDemoFight&) { return TreatWith(Gunner, DemoFightTrapItemId); },
         {}, nullptr},
        {"a trap is planted on the unit's cell", nullptr, [](PeerDemoFight&) { return Plant(); }, {223, 210, 206},
         [](PeerDemoFight& fight) {
             // A failed ASSERT leaves just this lambda, which keeps traps[0] from being read in an
             // empty list; the loop over the cases goes on.
             ASSERT_EQ(fight.traps.size(), 1u);
             EXPECT_EQ(fight.traps[0].x, 24);
             EXPECT_EQ(fight.traps[0].id, DemoFightTrapItemId);
             EXPECT_EQ(Held(fight, 0, DemoFightTrapItemId), nullptr);
             EXPECT_EQ(Common(fight, Gunner), points - 5);
         }},
        {"no trap beside a planted one",
         [](PeerDemoFight& fight) {
             // The planted trap is diagonal to the gunner at (24, 41), so a diagonal neighbour
             // counts as beside.
             PeerMapItem planted;
             planted.x = 25;
             planted.y = 42;
             fight.traps.push_back(planted);
         },
         [](PeerDemoFight&) { return Plant(); }, {}, nullptr},
        {"the scope looks within its reach", nullptr, [](PeerDemoFight&) { return LookAt(33, 41); }, {220, 206},
         [](PeerDemoFight& fight) { EXPECT_EQ(Common(fight, Gunner), points - 1); }},
        {"the scope reaches no further", nullptr, [](PeerDemoFight&) { return LookAt(24, 60); }, {}, nullptr},
        {"an exchange opens with a mate beside", nullptr, [](PeerDemoFight&) { return AskExchange(Gunner, Medic); },
         {216, 206}, nullptr},
        {"no exchange with a mate away", nullptr, [](PeerDemoFight&) { return AskExchange(Gunner, Grenadier); }, {},
         nullptr},
        {"no exchange with an enemy", nullptr, [](PeerDemoFight&) { return AskExchange(Gunner, Enemy); }, {}, nullptr},
        {"an exchange hands the scope over",
         nullptr,
         [](PeerDemoFight& fight) {
             // The scope is copied into the mate's list and left out of the gunner's, so the pair
             // holds the same items in total as before.
             PeerContainer mate = fight.ownStats->containers[1];
             mate.items.push_back(*Held(fight, 0, DemoFightScopeItemId));
             return ExchangeOf(Gunner, Without(fight.ownStats->containers[0], DemoFightScopeItemId), mate);
         },
         {217, 217},
         [](PeerDemoFight& fight) {
             EXPECT_EQ(Held(fight, 0, DemoFightScopeItemId), nullptr);
             EXPECT_NE(Held(fight, 1, DemoFightScopeItemId), nullptr);
         }},
        {"an exchange that makes up an item leaves both as they were",
         nullptr,
         [](PeerDemoFight& fight) {
             // Here the gunner's list keeps the scope too, so the pair would own two. The answer
             // is again two 217, not an empty one, and the checks after it tell that nothing
             // moved.
             PeerContainer mate = fight.ownStats->containers[1];
             mate.items.push_back(*Held(fight, 0, DemoFightScopeItemId));
             return ExchangeOf(Gunner, fight.ownStats->containers[0], mate);
         },
         {217, 217},
         [](PeerDemoFight& fight) {
             EXPECT_NE(Held(fight, 0, DemoFightScopeItemId), nullptr);
             EXPECT_EQ(Held(fight, 1, DemoFightScopeItemId), nullptr);
         }},
        {"the inventory drops the scope",
         nullptr,
         [](PeerDemoFight& fight) {
             PeerContainer dropped;
             dropped.id = 0;
             dropped.items.push_back(*Held(fight, 0, DemoFightScopeItemId));
             return InventoryChange(Gunner, {0, DemoFightRifleItemId, 0},
                                    Without(fight.ownStats->containers[0], DemoFightScopeItemId), dropped);
         },
         {217}, [](PeerDemoFight& fight) { EXPECT_EQ(Held(fight, 0, DemoFightScopeItemId), nullptr); }},
        {"an inventory wearing what it does not hold stays",
         nullptr,
         [](PeerDemoFight& fight) {
             // Nothing is dropped and the held items are unchanged; the sole fault is wearing the
             // grenade, which the gunner does not hold. The battle still answers with 217, and the
             // rifle stays in slot 1.
             PeerContainer dropped;
             dropped.id = 0;
             return InventoryChange(Gunner, {0, DemoFightGrenadeItemId, 0}, fight.ownStats->containers[0], dropped);
         },
         {217},
         [](PeerDemoFight& fight) {
             EXPECT_EQ(fight.ownStats->units[0].equippedIds[1], uint64_t(DemoFightRifleItemId));
         }},
        {"the grenadier blows himself up with the grenade of his second slot, and the mate beside",
         [](PeerDemoFight& fight) {
             // One cell from the grenadier at (30, 41). The enemies, three and four cells off,
             // stay out of it: the two 207 are for the grenadier and the medic.
             fight.FindUnit(Medic)->x = 31;
             fight.FindUnit(Medic)->y = 41;
         },
         [](PeerDemoFight&) { return Special(Grenadier, 0); }, {209, 207, 207},
         [](PeerDemoFight& fight) {
             EXPECT_FALSE(fight.FindUnit(Grenadier)->IsAlive());
             // The damage at distance 0 serves as the upper limit for the medic, one cell away. He
             // has to survive, or unitsLost would be 2.
             EXPECT_GE(HitPoints(fight, Medic), medicFull - DemoFightDamageAt(DemoFightGrenadeId, 0.0f)->maximum);
             EXPECT_LT(HitPoints(fight, Medic), medicFull);
             EXPECT_EQ(fight.score.unitsLost, 1);
             EXPECT_EQ(Held(fight, 2, DemoFightGrenadeItemId)->count, DemoFightGrenadeCount - 1);
         }},
        {"the medic, no weapon in hand, strikes the enemy beside with his fists, as a shot",
         [](PeerDemoFight& fight) { fight.FindUnit(Enemy)->x = 26; },
         [](PeerDemoFight&) { return Blow(Medic, 26, 41); }, {209, 207},
         [](PeerDemoFight& fight) {
             EXPECT_GE(HitPoints(fight, Enemy), full - DemoFightDamageAt(DemoFightFistsId, 1.0f)->maximum);
             EXPECT_LE(HitPoints(fight, Enemy), full - DemoFightDamageAt(DemoFightFistsId, 1.0f)->minimum);
             EXPECT_EQ(Common(fight, Medic), points - DemoFightBlowCost);
         }},
        {"fists reach no unit two cells away", [](PeerDemoFight& fight) { fight.FindUnit(Enemy)->x = 27; },
         [](PeerDemoFight&) { return Blow(Medic, 27, 41); }, {}, nullptr},
        {"no blow without its points",
         [](PeerDemoFight& fight) {
             // The enemy is put within reach so that the one missing point is the sole reason for
             // the refusal.
             fight.FindUnit(Enemy)->x = 26;
             fight.FindUnit(Medic)->state.commonPoints = DemoFightBlowCost - 1;
         },
         [](PeerDemoFight&) { return Blow(Medic, 26, 41); }, {}, nullptr},
        {"no fists with the rifle in hand", [](PeerDemoFight& fight) { fight.FindUnit(Enemy)->x = 23; },
         [](PeerDemoFight&) { return Blow(Gunner, 23, 41); }, {}, nullptr},
        {"no suicide without the grenadier's perk", nullptr, [](PeerDemoFight&) { return Special(Gunner, 0); }, {},
         nullptr},
        {"no suicide with the grenades only in the pack",
         [](PeerDemoFight& fight) { fight.ownStats->units[2].equippedIds[2] = 0; },
         [](PeerDemoFight&) { return Special(Grenadier, 0); }, {}, nullptr},
        {"no suicide without a point", [](PeerDemoFight& fight) { fight.FindUnit(Grenadier)->state.commonPoints = 0; },
         [](PeerDemoFight&) { return Special(Grenadier, 0); }, {}, nullptr},
        {"no other special action", nullptr, [](PeerDemoFight&) { return Special(Grenadier, 1); }, {}, nullptr},
        {"nothing for an enemy's unit", nullptr, [](PeerDemoFight&) { return Special(Enemy, 0); }, {}, nullptr},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        PeerDemoFight fight = ItemFight();
        if (test.before)
            test.before(fight);
        // Copied after before and ahead of Answer, so the comparison at the end sees just what the
        // request itself changed.
        const PeerPlayerStats squad = *fight.ownStats;
        const PeerCommand request = test.request(fight);
        const std::vector<PeerCommand> answer = fight.Answer(request);
        EXPECT_EQ(Ids(answer), test.answer);
        if (!answer.empty() && answer[0].id == 209)
        {
            const std::optional<PeerShot> shot = PeerShotOf(answer[0]);
            // Unlike the EXPECT checks this ends the whole test, cases still to come included,
            // since reading an empty optional is undefined.
            ASSERT_TRUE(shot);
            EXPECT_EQ(shot->flags, request.id == 222 ? 0x04 : 0) << "the kamikaze's flag";
            // The ammunition the client counts down: the thrown grenade is
            // its own, a blow takes none.
            EXPECT_EQ(shot->ammoId, shot->weaponId == DemoFightGrenadeId ? DemoFightGrenadeItemId : 0);
        }
        if (test.check)
            test.check(fight);
        if (test.answer.empty())
        {
            // Comparing the written payloads covers every field the command writes without listing
            // them here.
            EXPECT_EQ(PeerPlayerStatsCommand(squad).payload, PeerPlayerStatsCommand(*fight.ownStats).payload)
                << "a refusal changes nothing the squad holds";
        }
    }
}

// A battle that does not know the squad (the scripted short one) answers
// no item request.
TEST(PeerDemoFightItems, ABattleWithoutTheSquadRefusesItsItems)
{
    PeerDemoFight fight = ItemFight();
    fight.ownStats.reset();
    // One battle serves all four, as each must be refused. The swap, the trap and this look are
    // carried out in the table above when the squad is known, so the missing stats are what
    // refuses them.
    for (const PeerCommand& request : {Swap(Grenadier), TreatWith(Gunner), Plant(), LookAt(33, 41)})
        EXPECT_TRUE(fight.Answer(request).empty()) << request.id;
}

// The squad of the battle carries one of each item kind, and a squad that
// bought its own medikit keeps it without the battle's bandage.
TEST(PeerDemoFightItems, TheSquadGetsTheBattlesItemsOnlyOfKindsItLacks)
{
    const PeerPlayerStats armed = DemoBattleSquad();
    // Slot 2 is where the swap and the suicide cases expect the grenades at the start.
    EXPECT_EQ(armed.units[2].equippedIds[2], uint64_t(DemoFightGrenadeItemId));
    const std::vector<uint16_t>& perks = armed.units[1].stats.perks;
    EXPECT_NE(std::find(perks.begin(), perks.end(), DemoFightMedicPerk), perks.end());

    PeerPlayerStats bought = DemoBattleSquad();
    for (PeerContainer& container : bought.containers)
        container.items.clear();
    // The medikit goes to the gunner's container although the bandage would be the medic's, so the
    // kind must be looked for across the whole squad.
    bought.containers[0].items.push_back(PeerStuffItem::Plain(77, 81, PeerMedikit));
    const PeerPlayerStats rearmed = DemoFightArmed(bought);
    for (const PeerContainer& container : rearmed.containers)
        for (const PeerStuffItem& item : container.items)
            EXPECT_NE(item.prototypeId, DemoFightBandageId);
    // Arming must be repeatable: the grenadier's container may not grow when an armed squad is
    // armed again.
    EXPECT_EQ(DemoFightArmed(rearmed).containers[2].items.size(), rearmed.containers[2].items.size())
        << "armed twice, nothing doubles";
}
