#pragma once

#include <cstdint>

#include "peer/PeerAccountCommands.h"
#include "peer/PeerCombatCommands.h"

class TestPeer;

// Map setting 1 with seed 7 of the sample data ends on this check word in
// the separate model of the generator (tests/client/model/levelgen_model.py
// on data/prototype), never worked out with the client's code.
constexpr int32_t DemoBattleCheckWord = -166405202;
constexpr int64_t DemoBattlePlayerId = 4001;
constexpr int64_t DemoBattleEnemyId = 4002;
constexpr uint64_t DemoBattleGameId = 9001;

// The unit of a player's team slot (0 to 2); its container has the same id.
constexpr int64_t DemoBattleUnitId(int64_t playerId, int64_t slot)
{
    return playerId * 10 + slot;
}

// The own player of the battle (command 33): his profile with three units,
// their containers and the storage; the first unit holds the rifle, with its
// ammunition in the container.
PeerPlayerStats DemoBattleSquad();
// The game start (204): map setting 1, seed 7, the own player's three units
// against another player's three, and the check word given.
PeerGameStart DemoBattleStart(int32_t checkWord);
// Both servers of a log-in for any account, whose entry is followed by the
// own squad, the game start and the opening of the short battle the peer
// plays then (ScriptDemoFight).
void ScriptDemoBattle(TestPeer& peer, int32_t checkWord);
