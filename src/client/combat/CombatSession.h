#pragma once

#include <cstdint>

#include "client/protocol/CombatLink.h"

// The battle: the one store of battle state, and the game client's combat
// link, so it also keeps the own player's lobby data across battles. The
// program installs its one session (Instance) on the game client; tests
// make their own.
class CombatSession : public CombatLink {
public:
    // The program's session, made on first use and kept until the process
    // ends, however long the game client still holds it.
    static CombatSession* Instance();

    CombatSession() = default;

    // Forgets the battle: no battle runs, nothing is busy, no turn is known.
    // The lobby data stays.
    void Clear() override;

    bool IsInCombat() override { return m_inCombat; }
    void SetInCombat(bool inCombat) { m_inCombat = inCombat; }

    void SetBusyFor(int32_t milliseconds) override;
    // Until then clicks are refused.
    bool IsBusy() const;
    // Milliseconds of the system timer; 0 before anything made it busy.
    int64_t GetBusyUntil() const { return m_busyUntil; }

    int64_t GetTurnPlayerId() override { return m_turnPlayerId; }
    void SetTurnPlayerId(int64_t id) override { m_turnPlayerId = id; }

    // Units on the map: game-timer milliseconds at which a unit last began to walk.
    int64_t GetLastMoveStart() const { return m_lastMoveStart; }
    void SetLastMoveStart(int64_t time) { m_lastMoveStart = time; }

private:
    int64_t m_lastMoveStart = 0;
    int64_t m_busyUntil = 0;
    // The player whose turn runs; 0 once the own turn's end was asked for.
    int64_t m_turnPlayerId = 0;
    bool m_inCombat = false;
};
