#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/items/GameContainer.h"
#include "client/levelgen/MapItemRecord.h"
#include "client/protocol/GameResult.h"
#include "client/protocol/LobbyData.h"
#include "client/protocol/ShotRecord.h"
#include "client/units/CombatUnitState.h"
#include "client/units/EquippedStuffInfo.h"
#include "client/units/GamePlayer.h"
#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/Vector.h"
#include "core/util/file/MemoryFile.h"

class Command;
class GameClient;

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
    // them one at a time unless a handler holds it.
    virtual void QueueDatagram(IntrusivePtr<Command> command);
    // Resets the battle state: the connection is gone.
    virtual void Clear() {}
    // Runs on every step of the game client: compares the generated map's
    // check value with the server's.
    virtual void CheckMapCrc() {}

    // Combat commands: the battle applies the server's results. Without a
    // battle nothing applies and every result is false.
    virtual void ClearCommandQueue() {}
    // The payload of the game start (null when it had none), read when the
    // battle starts.
    virtual void SetGameData(IntrusivePtr<MemoryFile> /*data*/) {}
    virtual void StartCombatTransition() {}
    virtual void OpenGameFinishScreen(const GameResult& /*result*/) {}
    virtual bool OnPlayerQuit(int64_t /*playerId*/) { return false; }
    virtual bool OnPlayerStatus(int64_t /*playerId*/, int32_t /*status*/) { return false; }
    virtual bool OnUnitState(int64_t /*unitId*/, const EquippedStuffInfo& /*equipment*/)
    {
        return false;
    }
    virtual bool ShowActionHint(int64_t /*unitId*/, int8_t /*movePoints*/, int8_t /*commonPoints*/,
                                int8_t /*hint*/)
    {
        return false;
    }
    virtual bool OnDamage(int64_t /*unitId*/, const CombatUnitState& /*state*/, uint8_t /*flags*/,
                          int8_t /*kind*/)
    {
        return false;
    }
    virtual bool OnShotResult(const ShotRecord& /*shot*/) { return false; }
    virtual void OnMapItems(const std::vector<IntrusivePtr<MapItemRecord>>& /*records*/) {}
    virtual bool OnTurnChange(int64_t /*playerId*/, int32_t /*turnTime*/) { return false; }
    virtual bool SwitchWeapon(int64_t /*unitId*/) { return false; }
    virtual bool OnItemApplied(int64_t /*unitId*/, const Point16& /*cell*/, int16_t /*prototypeId*/)
    {
        return false;
    }
    virtual bool OnStuffRemoved(int64_t /*unitId*/, int64_t /*stuffId*/) { return false; }
    virtual bool OnTrapPlaced(int64_t /*playerId*/, int16_t /*team*/, int16_t /*prototypeId*/,
                              int64_t /*objectId*/, int16_t /*kind*/)
    {
        return false;
    }
    // The battle's player of that id, or null.
    virtual IntrusivePtr<GamePlayer> FindGamePlayer(int64_t /*playerId*/) { return nullptr; }
    // That player's turn is over: his turn value becomes 0.
    virtual bool ResetPlayerValue(int64_t /*playerId*/) { return false; }
    virtual void ResetPendingObject() {}
    // 0 clears the path preview.
    virtual void ShowPathPreview(int32_t /*path*/) {}
    // Whether the battle holds the unit, not removed and with hit points
    // above 0.
    virtual bool IsActiveUnitAlive(int64_t /*unitId*/) { return false; }
    // Charges the cost of the action (an index of the action cost table)
    // from the unit's common points.
    virtual void SpendActionCost(int64_t /*unitId*/, int32_t /*action*/) {}
    // The ids of a unit's equipped stuff, by equipment slot.
    using EquippedIds = std::array<uint64_t, Unit::EquipSlotCount>;
    // Gives the active unit its new inventory and equipment and shows it
    // again; false when the battle holds no such active unit.
    virtual bool SetUnitContainer(int64_t /*unitId*/, const EquippedIds& /*equipped*/,
                                  IntrusivePtr<GameContainer> /*container*/)
    {
        return false;
    }
    virtual void AddLogMessage(const std::string& /*text*/) {}
    virtual void ShowCenterMessage(const std::string& /*text*/) {}

    // What the requests need of the battle; without one there is nothing to
    // wait for, no turn and no popup.
    // The battle ignores clicks for n ms of the system timer, while the
    // server answers.
    virtual void SetBusyFor(int32_t) {}
    // The player whose turn runs, 0 for none.
    virtual int64_t GetTurnPlayerId() { return 0; }
    virtual void SetTurnPlayerId(int64_t) {}
    // The turn runs and is the own player's; id 0 is nobody's turn, even
    // before the own profile has its id.
    bool IsOwnTurn()
    {
        const int64_t turnPlayerId = GetTurnPlayerId();
        return turnPlayerId != 0 && m_lobby.IsOwnPlayer(turnPlayerId);
    }
    // Removes the battle's popup screens.
    virtual void ClosePopups() {}
    // Whether the unit is in the battle with the action points one step
    // costs.
    virtual bool HasStepPoints(int64_t) { return false; }

protected:
    // The game client this link is installed on, which runs the battle's
    // handlers and sends its requests; null while it is on none.
    GameClient* GetClient() const { return m_client; }

private:
    // Set and cleared by the game client alone, so it never outlives it.
    friend class GameClient;
    GameClient* m_client = nullptr;
    LobbyData m_lobby;
};
