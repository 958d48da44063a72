#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "peer/PeerAccountCommands.h"
#include "peer/PeerCombatCommands.h"
#include "peer/PeerDemoFight.h"

class PeerSquadStore;
class TestPeer;
struct PeerDemoRoom;

// Map setting 1 with seed 7 of the sample data ends on this check word in
// the separate model of the generator (tests/client/model/levelgen_model.py
// on data/prototype), never worked out with the client's code.
constexpr int32_t DemoBattleCheckWord = -166405202;
constexpr int64_t DemoBattlePlayerId = 4001;
// The other side's first player; each further one takes the next id.
constexpr int64_t DemoBattleEnemyId = 4002;
constexpr uint64_t DemoBattleGameId = 9001;
// A battle has three players on the other side at most, and two team-mates
// of the own player.
constexpr size_t DemoBattleMaxOpponents = 3;
constexpr size_t DemoBattleMaxAllies = 2;

// The unit of a player's team slot (0 to 2); its container has the same id.
constexpr int64_t DemoBattleUnitId(int64_t playerId, int64_t slot)
{
    return playerId * 10 + slot;
}

// The own squad ready for the battle, with what it carries: a unit that
// holds a rifle of its own in its hand shoots with it, else the first unit
// that carries one takes it in hand (out of its second slot the two slots
// swap back), else the first unit gets the battle's rifle in its hand; no
// item ever stands in two slots or two packs. The rifleman without a box of the
// rifle's ammunition gets the battle's, and the first unit the scope (what
// they held stays). A squad without a medikit, a grenade or a trap gets the
// battle's (see PeerDemoFight.h): the trap with the first unit, the bandage
// and the medic's perk with the second, the grenade with the third (in its
// second weapon slot when it is free). A piece whose unit's pack is full
// goes into the storage instead (the battle's rifle into the first pack
// with room), and one that finds no room anywhere stays out: no container
// ever holds more than its places; a piece in the storage is neither worn
// nor held.
PeerPlayerStats DemoFightArmed(PeerPlayerStats squad);
// The own player of the battle (command 33): his profile with three units,
// their containers and the storage, armed (DemoFightArmed).
PeerPlayerStats DemoBattleSquad();
// The game start (204) of a game on sample map 1 with seed 7, whatever map
// and seed the game named: the own squad's units and three of each
// team-mate (team 1) against three units of each other player (team 2),
// every unit at the full hit points of its level and perks, and the check
// word given.
PeerGameStart DemoFightStart(const PeerGameInfo& game, const PeerPlayerStats& own,
                             const std::vector<std::string>& opponents, int32_t checkWord,
                             const std::vector<std::string>& allies = {});
// The sample battle: the own squad against "Torvald" in game 9001.
PeerGameStart DemoBattleStart(int32_t checkWord);

// A battle of the demo's server for a room's game.
struct PeerDemoFightSetup
{
    PeerGameInfo game;
    // The own squad as the client last got it (33).
    PeerPlayerStats own;
    // The room's players of the other teams, by name; the first three take
    // part. And the own team's, on the own side; the first two take part.
    std::vector<std::string> opponents;
    std::vector<std::string> allies;
    int32_t checkWord = DemoBattleCheckWord;
    int turnLimit = DemoFightTurnLimit;
    // What brings the player back to his location after the battle.
    std::vector<PeerCommand> afterFinish;
    // Keeps the squad as the battle leaves it (PeerDemoFight::keepSquad).
    std::function<void(const PeerPlayerStats&)> keepSquad;
};
// The battle of a room's game: the room's players seated in the own team
// stand on the own side, the others on the other side; the game's turn time
// is every turn's, and the location of the room's player follows the result.
PeerDemoFightSetup DemoFightSetupOf(const PeerDemoRoom& room, const PeerPlayerStats& own, int32_t checkWord);
// A room's battle as it begins: its whole fight, and what the client gets
// to start it: the armed squad (33), the game start (204, DemoFightStart)
// and the opening. Without other players the sample's "Torvald" stands on
// the other side.
struct PeerDemoFightBegin
{
    std::shared_ptr<PeerDemoFight> fight;
    std::vector<PeerCommand> commands;
};
PeerDemoFightBegin BeginDemoFight(const PeerDemoFightSetup& setup);
// Sends the beginning of a room's battle to the connection, whose requests
// its fight then answers (see ScriptDemoFights).
void StartDemoFight(TestPeer& peer, int connection, PeerDemoFights& fights, const PeerDemoFightSetup& setup);

// What the demo's server does when the host of a room starts its game: the
// room's battle (DemoFightSetupOf with the check word given, StartDemoFight)
// for the squad the connection selected, as the store keeps it, played by
// the registry's fights; the squad as the battle arms it, and as it leaves
// it, goes back into the store. Without a selected squad nothing starts but
// a line in the trace.
std::function<void(TestPeer& peer, int connection, const PeerDemoRoom& room)>
DemoFightOnStart(std::shared_ptr<PeerDemoFights> fights, int32_t checkWord, std::shared_ptr<PeerSquadStore> store);

// Both servers of a log-in for any account, whose entry is followed by the
// own squad, the game start and the opening of the battle the peer plays
// then for every connection: the short one of the scripted tests, or the
// whole one.
void ScriptDemoBattle(TestPeer& peer, int32_t checkWord, bool whole = false);
