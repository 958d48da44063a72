#pragma once

#include "peer/PeerAccountCommands.h"
#include "peer/PeerCombatCommands.h"
#include "peer/PeerDemoMap.h"
#include "peer/PeerDemoRules.h"
#include "peer/PeerPayload.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TestPeer;

// The demo battle's own player carries a rifle with one box of its
// ammunition in the first unit's container (prototype ids of the sample
// data: rifle 12 at 4 points a shot, 3 bullets a shot, rifle ammunition 21
// in boxes of 30).
constexpr uint16_t DemoFightRifleId = 12;
constexpr uint16_t DemoFightAmmoId = 21;
constexpr int64_t DemoFightRifleItemId = 400101;
constexpr int64_t DemoFightAmmoItemId = 400102;
constexpr int16_t DemoFightAmmoCount = 30;
constexpr int8_t DemoFightShotCost = 4;
constexpr int16_t DemoFightBulletsPerShot = 3;
// What a unit with no weapon in hand fights with (the sample's fists, 58999:
// 2 points a blow, 1 to 3 on a unit beside it).
constexpr uint16_t DemoFightFistsId = 58999;
constexpr int8_t DemoFightBlowCost = 2;
// The time each turn is given when the game names none.
constexpr int32_t DemoFightTurnTime = 90000;
// How far every unit of the demo battle sees.
constexpr float DemoFightViewRadius = 12.0f;
// The other side shoots from this near, taking this much a hit.
constexpr float DemoFightOpponentReach = 5.0f;
constexpr int16_t DemoFightOpponentDamage = 10;
// The points each unit starts its turn with, and what opening or closing a
// door costs.
constexpr int8_t DemoFightMovePoints = 4;
constexpr int8_t DemoFightCommonPoints = 6;
constexpr int8_t DemoFightDoorCost = 1;
// The demo squad's items in the battle, of the sample data: a grenade in
// the third unit's second weapon slot (4 points a throw, 8 cells far, 15 to
// 25 on every unit within 2 cells of where it lands), a bandage of two uses
// with the second unit (3 points, 10 hit points on itself or a team-mate
// beside it), a trap (5 points, not within 1.7 cells of another) and a
// scope (1 point a look) with the first.
constexpr uint16_t DemoFightGrenadeId = 14;
constexpr uint16_t DemoFightBandageId = 80;
constexpr uint16_t DemoFightTrapId = 60;
constexpr uint16_t DemoFightScopeId = 40;
constexpr int64_t DemoFightGrenadeItemId = 400301;
constexpr int64_t DemoFightBandageItemId = 400201;
constexpr int64_t DemoFightTrapItemId = 400104;
constexpr int64_t DemoFightScopeItemId = 400103;
constexpr int16_t DemoFightGrenadeCount = 3;
constexpr int16_t DemoFightBandageUses = 2;
// The perk whose "cure_other" lets the bandage treat a team-mate.
constexpr uint16_t DemoFightMedicPerk = 4;
// The perk whose "grenade_inventory" lets the grenadier throw grenades
// from his pack, each kind from its button of the action panel, and whose
// "grenade_autouse" lets him blow himself up with a grenade in a weapon slot
// (special action 0, a common point).
constexpr uint16_t DemoFightGrenadierPerk = 11;
// The other side's scout, the first player's third unit: in the other
// side's turns it slips out of the own side's sight (at most this many
// steps away) and, the next time, comes back the way it went.
constexpr int64_t DemoFightScoutSlot = 2;
constexpr int DemoFightScoutSteps = 10;
// The whole battle ends after the other side's turn of this turn at the
// latest.
constexpr int DemoFightTurnLimit = 6;
// The first door's map item id; each further door takes the next.
constexpr int64_t DemoFightFirstDoorId = 7001;

// A unit of the demo battle as its server keeps it.
struct PeerFightUnit
{
    int64_t id = 0;
    int64_t ownerId = 0;
    uint8_t team = 0;
    int16_t x = 0;
    int16_t y = 0;
    PeerUnitState state;
    // Its hit points at full health, as its level and perks give them; it
    // starts with them, and a treatment heals no further.
    int16_t maxHitPoints = 0;
    // Whether the own side sees it, as the client last heard: a unit of the
    // other side out of sight has its record at no cell.
    bool seen = true;

    // Its map item record (kind 4) at its cell, facing direction 0.
    PeerMapItem Record() const;
    bool IsAlive() const { return state.hitPoints > 0; }
};

// How far the unit stands from the cell, in cells.
float DemoFightDistance(const PeerFightUnit& unit, int16_t x, int16_t y);
// Whether the cell is the unit's own or one of the eight around it.
bool DemoFightBeside(const PeerFightUnit& unit, int16_t x, int16_t y);
// The unit's points as the server tells them (206), with the action hint.
PeerCommand DemoFightPoints(const PeerFightUnit& unit, int8_t hint);

// A door of the map, closed (0) or open (1).
struct PeerFightDoor
{
    int64_t id = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint8_t state = 0;

    // Its map item record (kind 1).
    PeerMapItem Record() const;
};

// What the own side did, for the battle's result.
struct PeerFightScore
{
    int16_t unitsKilled = 0;
    int16_t unitsLost = 0;
    int32_t damageTaken = 0;
    int32_t damageGiven = 0;
};

// A battle the demo's server plays on sample map 1 (seed 7): the own
// player's units at the left of open ground, the other side's a few cells to
// the right, all within each other's sight and the rifle's reach, and the
// own turn running. Only the server changes the battle: every request is
// checked against it and either applied or refused.
//
// The whole battle runs turn by turn: the own player acts until he ends his
// turn, then every unit of the other side takes a short turn of its own (a
// shot at the nearest own unit within its reach, else a step toward it), and
// the own turn comes back with full points; the other side's scout walks
// out of sight and back instead (DemoFightScoutSlot). A unit of the other
// side farther than the view radius from every living unit of the own side
// is out of sight: its record goes out once at no cell (-1, -1) as it leaves
// the sight, and again at its cell when it comes back. Every unit starts
// with the hit points its level and perks give, and every hit takes what
// the client previews for the weapon over that distance (DemoFightDamageAt):
// a draw from the range for a shot and for the cell a grenade lands on, less
// toward the blast's edge. It ends with the result (202)
// when one side has no unit left or after the turn limit. The short battle
// of the scripted tests ends the own turn with the rifleman's shot, and the
// other side's turn then never ends.
struct PeerDemoFight
{
    // The short battle of sample battle start (DemoBattleStart).
    static PeerDemoFight Start();
    // The whole battle of a game start the peer sent: the units of the
    // player whose profile lists them, the own player's placed first; the
    // rifleman is the own unit holding the rifle's item.
    static PeerDemoFight Whole(const PeerGameStart& start, int64_t ownPlayerId);

    // What follows the start: every unit placed (210), what each carries
    // (205, EquipmentOf), then the own turn (211).
    std::vector<PeerCommand> Opening() const;
    // The weapons in a unit's hand and second slot and its armour as its
    // figure shows them: in a battle that knows the squad, an own unit's
    // worn items; else the rifleman's rifle, and the rifle in the hand of
    // every unit of the other side and of the team-mates'.
    PeerEquippedStuff EquipmentOf(const PeerFightUnit& unit) const;

    // The answer to a request of the own player:
    // - 208 (unit id, cell) moves an own unit one cell (diagonals too) to a
    //   cell inside the map that neither blocks nor holds a unit, nor is a
    //   closed door's, for one point (move points first); the unit's new
    //   cell (210) and the points it has left (206). A step that does not fit
    //   gets the same two commands with the unit where it stood, which ends
    //   the client's walk. The 210 also carries the other side's units the
    //   step brought into or out of sight.
    // - 219 (unit id, cell, weapon id) with the rifle, within its reach and
    //   with the points and a round for it: the shot (209, with the killer
    //   byte when it kills) with the ammunition it used (in a battle that
    //   knows the squad, the first stack of the rifle's ammunition the unit
    //   carries, which loses a shot's bullets and goes with its last, as the
    //   client counts it; else the rifleman's box), the damage of the unit on the
    //   cell (207, within the rifle's range at that distance; a unit at 0 hit
    //   points leaves the battle) when one stands there; then, in the short battle, the other player's turn (211).
    // - 219 with the fists, of a unit with no weapon in hand (in the short
    //   battle: any but the rifleman), on a cell beside it: the blow is
    //   answered as a shot is, with no ammunition, for the fists' points.
    // - 213 (unit id, cell) on a door's own cell next to the unit, with the
    //   door's point: the door opened, or closed when no unit stands in it
    //   (210), and the unit's points with the door's hint (206).
    // - 212 (nothing) ends the own turn of the whole battle: the own turn
    //   done (212), the other side's turn (211 and what its units do), then
    //   every own unit's points (206) and the own turn (211).
    // The squad's items, in a battle that knows the squad (ownStats):
    // - 219 with a grenade in the unit's hand, or in the pack of a unit with
    //   the grenadier's perk: the throw (209, the grenade's item as its
    //   ammunition) and the damage of every unit near where it lands (207);
    //   the grenade's count goes down.
    // Whenever what a unit holds in its weapon slots or wears changes (a
    // swap, an exchange, an inventory change, a grenade's last), the answer
    // carries its equipment (205).
    // - 221 (unit, target unit, item) with a medikit on the unit itself or a
    //   living team-mate beside it: one use gone (221), the target's hit
    //   points up by the medikit's healing (DemoFightHealing) up to its
    //   maximum (207), and the unit's points (206).
    // - 223 (unit, item) with a trap, away from every planted one: the trap
    //   placed (223), its map object on the unit's cell (210), the points.
    // - 220 (unit, cell, prototype) with the scope, within its reach: the
    //   look (220) and the points.
    // - 218 (unit) swaps the unit's weapons (218) for a point (206).
    // - 214 (unit, team-mate beside it) opens the exchange of their stuff
    //   (216) for a point (206); 215 (unit, its container, the mate's)
    //   carries it out when the two hold the same items as before, between
    //   them, and both inventories come back (217), else they come back as
    //   they were.
    // - 217 (unit, equipped ids, container, dropped) in the own turn: what
    //   the unit holds and wears, when it holds no item it did not have and
    //   wears only what it holds (217); the unchanged inventory otherwise.
    // - 222 (unit, 0) of a unit with the grenadier's perk and a grenade in a
    //   weapon slot, for a common point: the grenade blows up on its cell
    //   (209 with the kamikaze flag) and hurts every unit within its blast
    //   (207), the unit itself out of the battle; one grenade is gone. Any
    //   other special action, or the suicide of another unit, is refused.
    // When a side has no unit left, or the other side's turn of the last
    // turn is over, the answer ends with the result (202), the own squad
    // after the battle (33) when the fight knows it, and afterFinish.
    // A request that is not exactly its fields, comes in the other player's
    // turn or after the end, or names no own living unit gets nothing. Empty
    // when refused.
    std::vector<PeerCommand> Answer(const PeerCommand& request);
    // The player left the battle (201) before its end: it is over for him,
    // lost and quit, and the own squad comes back (33) with both counted
    // when the fight knows it. Nothing once the battle is over.
    std::vector<PeerCommand> Leave();

    // Null when no unit has that id, or no living one stands on that cell.
    PeerFightUnit* FindUnit(int64_t id);
    PeerFightUnit* FindUnitAt(int16_t x, int16_t y);
    PeerFightDoor* FindDoorAt(int16_t x, int16_t y);
    bool IsOwn(const PeerFightUnit& unit) const { return unit.ownerId == ownPlayerId; }
    // The own units and the team-mates' (who hold their ground and take no
    // turns of their own).
    bool IsOnOwnSide(const PeerFightUnit& unit) const { return unit.team == ownTeam; }
    // Living units of the own side (own true) or of the other.
    int CountAlive(bool own) const;
    // The battle's result for the own player, as it stands.
    PeerGameResult Result() const;

    std::vector<PeerFightUnit> units;
    std::vector<PeerFightDoor> doors;
    // The other side's players, in the order they take their turns.
    std::vector<int64_t> opponentIds;
    int64_t ownPlayerId = 0;
    uint8_t ownTeam = 0;
    int64_t riflemanId = 0;
    int64_t turnPlayerId = 0;
    // The rifleman's rounds in a battle that does not know the squad.
    int16_t ammoLeft = DemoFightAmmoCount;
    bool shortFight = false;
    int turn = 1;
    int turnLimit = DemoFightTurnLimit;
    bool finished = false;
    PeerFightScore score;
    // The turn time the game gives every player.
    int32_t turnTime = DemoFightTurnTime;
    // The traps planted, by their map object records.
    std::vector<PeerMapItem> traps;
    // Milliseconds of some steady clock, for the battle's duration; none
    // gives a duration of 0.
    std::function<int64_t()> clock;
    int64_t startedAt = 0;
    // The own squad as the client holds it: after the result it comes back
    // (33) with the battle's experience and counts added.
    std::optional<PeerPlayerStats> ownStats;
    // Sent after the result and the squad: what brings the player back to
    // his location.
    std::vector<PeerCommand> afterFinish;
    // Told the own squad after the result, with what the battle added and
    // used up, so that the server's next battle starts from it.
    std::function<void(const PeerPlayerStats&)> keepSquad;

private:
    // A request of a unit id and a cell alone, for an own living unit.
    using UnitCellAction = std::vector<PeerCommand> (PeerDemoFight::*)(PeerFightUnit& unit, int16_t x, int16_t y);
    std::vector<PeerCommand> OnUnitCell(const PeerBytes& payload, UnitCellAction action);
    std::vector<PeerCommand> Step(PeerFightUnit& unit, int16_t x, int16_t y);
    std::vector<PeerCommand> UseDoor(PeerFightUnit& unit, int16_t x, int16_t y);
    std::vector<PeerCommand> Shoot(const PeerBytes& payload);
    std::vector<PeerCommand> EndTurn(const PeerBytes& payload);
    // The squad's items (PeerDemoFightItems.cpp).
    std::vector<PeerCommand> Blast(PeerFightUnit& unit, int16_t x, int16_t y, float distance, uint8_t flags);
    std::vector<PeerCommand> Throw(PeerFightUnit& unit, int16_t x, int16_t y);
    std::vector<PeerCommand> Treat(const PeerBytes& payload);
    std::vector<PeerCommand> PlantTrap(const PeerBytes& payload);
    std::vector<PeerCommand> Look(const PeerBytes& payload);
    std::vector<PeerCommand> SwitchWeapons(const PeerBytes& payload);
    std::vector<PeerCommand> OpenExchange(const PeerBytes& payload);
    std::vector<PeerCommand> Exchange(const PeerBytes& payload);
    std::vector<PeerCommand> ChangeInventory(const PeerBytes& payload);
    std::vector<PeerCommand> SpecialAction(const PeerBytes& payload);
    // The squad slot of an own unit; -1 without a known squad.
    int SquadSlot(int64_t unitId) const;
    // The item of that id the unit of the slot holds; null otherwise.
    PeerStuffItem* Carried(int slot, int64_t itemId);
    const PeerStuffItem* Carried(int slot, int64_t itemId) const;
    // The item in the hand of the slot's unit; null when none.
    PeerStuffItem* InHand(int slot);
    // Pieces of the item's count or uses gone (one unless given); the item
    // goes with its last, as the client drops it.
    void UseUp(int slot, int64_t itemId, int16_t pieces = 1);
    // The first stack of the rifle's ammunition the slot's unit carries;
    // null when none.
    const PeerStuffItem* CarriedAmmo(int slot) const;
    // The grenade the slot's unit throws: the one in its hand, else with the
    // grenadier's perk the first in its pack; null when none.
    PeerStuffItem* GrenadeOf(int slot);
    // The slot's inventory as the client is to hold it (217).
    PeerCommand InventoryOf(int slot) const;
    // An own living unit of the request's unit id; null otherwise.
    PeerFightUnit* OwnUnit(int64_t id);
    bool IsFree(int16_t x, int16_t y);
    // A damage from the range, the same row of draws for every battle.
    int16_t Draw(const PeerDamageRange& range);
    // The equipment (205) of the unit when it is not what it was before
    // (encoded) and the unit still lives.
    void AddEquipmentChange(const PeerFightUnit& unit, const PeerBytes& before, std::vector<PeerCommand>& out) const;
    // Whether a living unit of the own side has the unit within its view.
    bool InSight(const PeerFightUnit& unit) const;
    // The unit's record as the own side may see it: at no cell when it is
    // of the other side and out of sight.
    PeerMapItem SightRecord(const PeerFightUnit& unit) const;
    // The records of the other side's units that came into or went out of
    // sight since the client last heard of them.
    std::vector<PeerMapItem> SightChanges();
    // A unit of the other side steps onto the cell: its record (210) while
    // it is in sight, and once as it leaves it.
    void MoveOpponent(PeerFightUnit& unit, int16_t x, int16_t y, std::vector<PeerCommand>& out);
    // The free cell beside the unit worth most, when it is worth more than
    // the unit's own; else the unit's own.
    PeerMapCell BestStep(const PeerFightUnit& unit, const std::function<float(int16_t, int16_t)>& worth);
    // The scout's turn: out of sight, or back the way it went.
    void Scout(PeerFightUnit& unit, std::vector<PeerCommand>& out);
    // The shot of one unit at a cell, with what it did to the unit there.
    void Fire(PeerFightUnit& shooter, int16_t x, int16_t y, int16_t damage, uint16_t weaponId, int64_t ammoId,
              std::vector<PeerCommand>& out);
    // The damage taken by the unit, counted for the result; true when it
    // kills.
    bool Hurt(PeerFightUnit& target, int16_t damage);
    // One unit of the other side: a shot or a step.
    void OpponentActs(PeerFightUnit& unit, std::vector<PeerCommand>& out);
    // The result and what follows it, when the battle is over; false while
    // it runs on.
    bool FinishWhenOver(bool turnsDone, std::vector<PeerCommand>& out);
    // The own squad as the battle leaves it, kept (keepSquad) and sent (33).
    PeerCommand KeepOwnSquad();

    uint32_t drawState = 7;
    // The cells the scout left, in order, while it is away.
    std::vector<PeerMapCell> scoutPath;
};

// The battles of the demo's server: each connection's own, else the one
// shared by every connection (the scripted short battle).
struct PeerDemoFights
{
    std::map<int, std::shared_ptr<PeerDemoFight>> byConnection;
    std::shared_ptr<PeerDemoFight> shared;

    // Null when the connection has none.
    std::shared_ptr<PeerDemoFight> Find(int connection) const;
};

// Rules of the demo's battles: 208, 212 to 215 and 217 to 223 answered by
// the connection's fight; refusals are only recorded, with a line in the trace.
// 201 leaves the connection's running fight (PeerDemoFight::Leave); what
// brings the player back is the game room's answer (see ScriptDemoRoom), so
// these rules come before the room's.
// Fights are added to the returned registry as battles start.
std::shared_ptr<PeerDemoFights> ScriptDemoFights(TestPeer& peer);
