#pragma once

#include <cstdint>

#include "client/protocol/LobbyData.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"

class Command;

// The battle as the game client reaches it, and the own player's lobby data
// that the battle keeps. This base runs no battle: it only holds the lobby
// data, for a client without a battle (tests, tools). The combat session
// installs itself in its place (GameClient::SetCombatLink).
class CombatLink : public RefCounted {
public:
    LobbyData& GetLobbyData() { return m_lobby; }

    // Set while a battle runs: combat commands then go to the queue.
    virtual bool IsInCombat() { return false; }
    // Appends a received combat command to the session's queue, which runs
    // them one at a time when the battle is idle.
    virtual void QueueDatagram(IntrusivePtr<Command> command);
    // Resets the battle state: the connection is gone.
    virtual void Clear() {}
    // Runs on every step of the game client: compares the generated map's
    // check value with the server's.
    virtual void CheckMapCrc() {}

    // What the requests need of the battle; without one there is nothing to
    // wait for, no turn and no popup.
    // The battle ignores clicks for n ms of the system timer, while the
    // server answers a request.
    virtual void SetBusyFor(int32_t) {}
    // The player whose turn runs, 0 for none.
    virtual int64_t GetTurnPlayerId() { return 0; }
    virtual void SetTurnPlayerId(int64_t) {}
    // Removes the battle's popup screens.
    virtual void ClosePopups() {}
    // Whether the unit is in the battle with the action points one step
    // costs.
    virtual bool HasStepPoints(int64_t) { return false; }

private:
    LobbyData m_lobby;
};
