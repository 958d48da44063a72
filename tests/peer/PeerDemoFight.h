#pragma once

#include "peer/PeerCombatCommands.h"
#include "peer/PeerPayload.h"

#include <cstdint>
#include <memory>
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
// What every hit of the rifle takes, and the time each turn is given.
constexpr int16_t DemoFightDamage = 12;
constexpr int32_t DemoFightTurnTime = 90000;
// How far every unit of the demo battle sees.
constexpr float DemoFightViewRadius = 12.0f;

// A unit of the demo battle as its server keeps it.
struct PeerFightUnit
{
    int64_t id = 0;
    int64_t ownerId = 0;
    uint8_t team = 0;
    int16_t x = 0;
    int16_t y = 0;
    PeerUnitState state;

    // Its map item record (kind 4) at its cell, facing direction 0.
    PeerMapItem Record() const;
};

// The short battle the demo's server plays after the battle's start: the
// units stand on open ground of sample map 1 (seed 7), the own player's
// three units facing the other player's three, and the own turn runs.
// Only the server changes the battle: every request is checked against it
// and either applied or refused.
struct PeerDemoFight
{
    // The units on their cells with the points the start gave them; the own
    // player's turn.
    static PeerDemoFight Start();

    // What follows the start: every unit placed (210), then the own turn (211).
    std::vector<PeerCommand> Opening() const;

    // The answer to a request of the own player:
    // - 208 (unit id, cell) moves an own unit one cell (diagonals too) to a
    //   cell no unit stands on, for one point (move points first); the unit's
    //   new cell (210) and the points it has left (206). A step that does not
    //   fit gets the same two commands with the unit where it stood, which
    //   ends the client's walk.
    // - 219 (unit id, cell, weapon id) with the rifle, within its reach and
    //   with the points for it: the shot (209) with the ammunition it used,
    //   the damage of the unit on the cell (207) when one stands there, and
    //   the other player's turn (211). Anything else is refused.
    // A request that is not exactly its fields, comes in the other
    // player's turn or names no own unit gets nothing. Empty when refused.
    std::vector<PeerCommand> Answer(const PeerCommand& request);

    // Null when no unit has that id or stands on that cell.
    PeerFightUnit* FindUnit(int64_t id);
    PeerFightUnit* FindUnitAt(int16_t x, int16_t y);

    std::vector<PeerFightUnit> units;
    int64_t turnPlayerId = 0;
    int16_t ammoLeft = DemoFightAmmoCount;

private:
    std::vector<PeerCommand> Step(const PeerBytes& payload);
    std::vector<PeerCommand> Shoot(const PeerBytes& payload);
};

// Rules of the demo's battle: 208 and 219 answered by the fight, which the
// peer's run shares; refusals are only recorded, with a line in the trace.
void ScriptDemoFight(TestPeer& peer, std::shared_ptr<PeerDemoFight> fight);
