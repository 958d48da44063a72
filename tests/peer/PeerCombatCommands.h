#pragma once

#include "peer/PeerItemRecords.h"
#include "peer/PeerLobbyRecords.h"
#include "peer/PeerPayload.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The battle's commands (201 to 224) as the game server sends them, with the
// fixed blocks and records only they carry, built from the wire layouts
// alone. Containers and the 35-byte equipment block are the item records'.

// A float travels as the four little-endian bytes of its bit pattern.
void PeerWriteFloat(PeerWriter& writer, float value);
bool PeerReadFloat(PeerReader& reader, float& value);

// A combat unit's condition: 18 bytes.
struct PeerUnitState
{
    static constexpr size_t kSize = 18;

    int16_t hitPoints = 50;
    int32_t value = 0;
    int8_t movePoints = 4;
    int8_t commonPoints = 6;
    float shock = 0.0f;
    int16_t poison = 0;
    float blindness = 0.0f;

    void Write(PeerWriter& writer) const;
};

// One shot: 30 bytes.
struct PeerShot
{
    static constexpr size_t kSize = 30;

    int64_t shooterId = 1;
    int16_t fromX = 0;
    int16_t fromY = 0;
    int16_t targetX = 0;
    int16_t targetY = 0;
    uint16_t weaponId = 0;
    uint8_t flags = 0;
    uint8_t killer = 0;
    int16_t unused = 0;
    int64_t ammoId = 0;

    void Write(PeerWriter& writer) const;
    bool Read(PeerReader& reader);
};

// The record of a shot result (209); none unless the command is one, whole.
std::optional<PeerShot> PeerShotOf(const PeerCommand& command);

// How the battle ended for the player: 29 bytes.
struct PeerGameResult
{
    static constexpr size_t kSize = 29;

    int16_t unitsKilled = 0;
    int16_t unitsLost = 0;
    int32_t damageTaken = 0;
    int32_t damageGiven = 0;
    int32_t outcome = 1;
    int32_t experience = 0;
    int64_t elapsedTime = 0;
    uint8_t last = 0;

    void Write(PeerWriter& writer) const;
};

// A map item as the server describes it: kind, state and cell; the id for
// any kind but 0; team, radius, view value, threshold and extra for kinds 3
// (map objects) and 4 (units).
struct PeerMapItem
{
    int8_t kind = 1;
    uint8_t state = 0;
    int16_t x = 0;
    int16_t y = 0;
    int64_t id = 1;
    uint8_t team = 0;
    float radius = 0.0f;
    uint8_t viewValue = 1;
    uint8_t threshold = 1;
    int8_t extra = 0;

    void Write(PeerWriter& writer) const;
    // False when the bytes run out.
    bool Read(PeerReader& reader);
};

// One entry of the flag counts: 13 bytes.
struct PeerFlagEntry
{
    static constexpr size_t kSize = 13;

    int64_t playerId = 1;
    int16_t flags = 0;
    int16_t target = 3;
    uint8_t announce = 1;

    void Write(PeerWriter& writer) const;
};

// A player of a running battle: byte 1, team, colour index, int32 turn time
// left, int32 status, byte 3, the profile, a result flag (never set here).
struct PeerGamePlayer
{
    uint8_t byte1 = 1;
    uint8_t team = 1;
    int8_t colourIndex = 0;
    int32_t turnTimeLeft = 60000;
    int32_t status = 0;
    uint8_t byte3 = 0;
    PeerProfile profile;

    void Write(PeerWriter& writer) const;
};

// A unit as the game start lists it: uint16 level, uint16 clan id, its
// condition, team byte, the unit record.
struct PeerCombatUnit
{
    uint16_t level = 1;
    uint16_t clanId = 0;
    PeerUnitState state;
    uint8_t team = 1;
    PeerUnit unit;

    void Write(PeerWriter& writer) const;
};

// The game start's payload: the game in its full form, uint16 clan count and
// clans, int16 player count and players, int16 unit count and units, int32
// check word of the level. unitCount, when set, is written in place of the
// number of units.
struct PeerGameStart
{
    PeerGameInfo game;
    std::vector<PeerClanRecord> clans;
    std::vector<PeerGamePlayer> players;
    std::vector<PeerCombatUnit> units;
    std::optional<int16_t> unitCount;
    int32_t checkWord = 0;

    void Write(PeerWriter& writer) const;
};

PeerCommand PeerPlayerQuit(int64_t playerId);
PeerCommand PeerGameFinished(const PeerGameResult& result);
PeerCommand PeerPlayerStatus(int64_t playerId, int32_t status);
// The game data travels as it is.
PeerCommand PeerGameStarted(const PeerBytes& gameData);
PeerCommand PeerUnitEquipment(int64_t unitId, const PeerEquippedStuff& equipment);
PeerCommand PeerActionHint(int64_t unitId, int8_t movePoints, int8_t commonPoints, int8_t hint);
PeerCommand PeerDamage(int64_t unitId, const PeerUnitState& state, uint8_t flags, int8_t kind);
PeerCommand PeerShotResult(const PeerShot& shot);
// count, when set, is written in place of the number of items.
PeerCommand PeerMapItems(const std::vector<PeerMapItem>& items, std::optional<int16_t> count = std::nullopt);
PeerCommand PeerTurnChange(int64_t playerId, int32_t turnTime);
PeerCommand PeerActionDone(int64_t playerId);
PeerCommand PeerStuffExchange(int64_t ownUnitId, int64_t otherId, const PeerContainer& container);
PeerCommand PeerInventoryUpdate(int64_t unitId, const std::array<int64_t, 3>& equippedIds,
                                const PeerContainer& container);
PeerCommand PeerSwitchWeapon(int64_t unitId);
PeerCommand PeerItemApplied(int64_t unitId, int16_t prototypeId, int16_t x, int16_t y);
PeerCommand PeerStuffRemoved(int64_t unitId, int64_t stuffId);
PeerCommand PeerTrapPlaced(int64_t playerId, int16_t team, int16_t prototypeId, int64_t objectId, int16_t kind);
// count, when set, is written in place of the number of entries.
PeerCommand PeerGameOver(const std::vector<PeerFlagEntry>& entries, std::optional<int16_t> count = std::nullopt);
