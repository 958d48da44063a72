#pragma once

#include <cstdint>

#include "client/combat/CombatUnitList.h"
#include "client/protocol/CombatLink.h"
#include "core/IntrusivePtr.h"
#include "core/Vector.h"
#include "scene/SceneNode.h"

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

    // Game screen: the battle facts its questions read.
    // Game-timer milliseconds when the battle started; 0 outside one.
    int64_t GetBattleStartTime() const { return m_battleStartTime; }
    void SetBattleStartTime(int64_t time) { m_battleStartTime = time; }
    // The own team's byte in this battle; 0 while none is known.
    uint8_t GetOwnTeam() const { return m_ownTeam; }
    void SetOwnTeam(uint8_t team) { m_ownTeam = team; }
    // The battle's units; null outside a battle.
    const IntrusivePtr<CombatUnitList>& GetUnits() const { return m_units; }
    void SetUnits(const IntrusivePtr<CombatUnitList>& units) { m_units = units; }
    // 0 for none.
    int64_t GetSelectedUnitId() const { return m_selectedUnitId; }
    void SetSelectedUnitId(int64_t unitId) { m_selectedUnitId = unitId; }

    // Game screen: what its input asks of the battle; the previews, clicks,
    // selection, inventory and minimap fill these in.
    virtual bool HoverCell(const Point16& /*cell*/, bool /*force*/) { return false; }
    virtual void RefreshCursor() {}
    virtual void OnClick(const Point16& /*cell*/, bool /*left*/, bool /*fromWalk*/) {}
    virtual bool SelectUnit(int64_t /*unitId*/) { return false; }
    virtual bool SelectNextUnit(bool /*includeSpent*/, bool /*keepCurrent*/) { return false; }
    virtual void OpenInventory(int64_t /*unitId*/) {}
    virtual bool RequestSwitchWeapon() { return false; }
    virtual bool UseWeaponSlot1() { return false; }
    virtual bool BuildMinimapPicture(IntrusivePtr<SceneNode>& /*picture*/) { return false; }

private:
    int64_t m_battleStartTime = 0;
    uint8_t m_ownTeam = 0;
    IntrusivePtr<CombatUnitList> m_units;
    int64_t m_selectedUnitId = 0;
    int64_t m_lastMoveStart = 0;
    int64_t m_busyUntil = 0;
    // The player whose turn runs; 0 once the own turn's end was asked for.
    int64_t m_turnPlayerId = 0;
    bool m_inCombat = false;
};
