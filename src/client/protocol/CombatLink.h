#pragma once

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"

class Command;

// The battle as the game client reaches it. The combat session installs
// itself (GameClient::SetCombatLink); without a link no battle runs.
class CombatLink : public RefCounted {
public:
    // Set while a battle runs: combat commands then go to the queue.
    virtual bool IsInCombat() = 0;
    // Appends a received combat command to the session's queue, which runs
    // them one at a time when the battle is idle.
    virtual void QueueDatagram(IntrusivePtr<Command> command) = 0;
    // Resets the battle state: the connection is gone.
    virtual void Clear() = 0;
    // Runs on every step of the game client: compares the generated map's
    // check value with the server's.
    virtual void CheckMapCrc() = 0;
};
