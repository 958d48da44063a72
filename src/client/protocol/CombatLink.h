#pragma once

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

private:
    LobbyData m_lobby;
};
