#pragma once

#include "peer/PeerPayload.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The item and unit records as the game server writes them, built from the
// wire layouts alone: plain structs with defaults a test changes field by
// field, each writing itself into a PeerWriter. Records the client also sends
// can be read back, so that tests check what the client wrote.
//
// A container with two items of different kinds (the kind is the one the
// client's prototype of that id has: it decides the item's tail):
//
//     PeerContainer storage;
//     storage.id = 40;
//     storage.capacity = 10;
//     storage.items.push_back(PeerStuffItem::Armor(1, 100, {28, 0, 0}));
//     storage.items.push_back(PeerStuffItem::Weapon(2, 200, {800, 0, 0, 0, 900}));
//     PeerWriter payload;
//     storage.Write(payload);              // or PeerEncode(storage)
//
// A record cut short for a bad-input test: PeerEncode, then drop bytes from
// the end; an inflated count: set the list's count.

// An encoded record on its own.
template <class Record>
PeerBytes PeerEncode(const Record& record)
{
    PeerWriter writer;
    record.Write(writer);
    return writer.Get();
}

// Prototype kind codes: the kind decides the tail of an item record.
enum PeerStuffKind : int32_t
{
    PeerArmor = 0,
    PeerWeapon = 1,
    PeerMedikit = 2,
    PeerTrap = 3,
    PeerSupply = 4,
    PeerOptic = 5,
    PeerImplant = 6,
    PeerUpgrade = 7,
    PeerSilencer = 8,
    PeerLaserPointer = 9,
    PeerNote = 10,
};

// The kind of a prototype id, for reading items back; below 0 for an id the
// reader cannot frame.
using PeerKindOf = std::function<int32_t(uint16_t prototypeId)>;

struct PeerStuffItem
{
    static constexpr size_t kUpgradeSlots = 5;
    static constexpr size_t kModifications = 3;
    // id, prototype id, count and attrition: every kind has them.
    static constexpr size_t kFixedSize = 14;

    int64_t id = 1;
    uint16_t prototypeId = 300;
    int32_t kind = PeerMedikit;
    int16_t count = 1;
    // Above any prototype's wear: the client holds it to the maximum.
    int16_t attrition = 32000;
    std::array<uint16_t, kUpgradeSlots> upgradeIds{}; // weapons only
    std::array<uint8_t, kModifications> modifications{}; // weapons and armour
    std::string note;                                // notes only

    // id, prototype id, count, attrition, then the kind's tail: a weapon's
    // five upgrade ids and three modifications, an armour's modifications,
    // a note's text; nothing for any other kind.
    void Write(PeerWriter& writer) const;
    // False when the bytes run out or the kind of the prototype is unknown.
    bool Read(PeerReader& reader, const PeerKindOf& kindOf);

    static PeerStuffItem Armor(int64_t id, uint16_t prototypeId, std::array<uint8_t, kModifications> modifications = {});
    static PeerStuffItem Weapon(int64_t id, uint16_t prototypeId, std::array<uint16_t, kUpgradeSlots> upgradeIds = {},
                                std::array<uint8_t, kModifications> modifications = {});
    static PeerStuffItem Note(int64_t id, uint16_t prototypeId, const std::string& text);
    // Any kind without a tail (medikit, trap, supply, optic, ...).
    static PeerStuffItem Plain(int64_t id, uint16_t prototypeId, int32_t kind, int16_t count = 1);
};

struct PeerContainer
{
    int64_t id = 1;
    int16_t capacity = 30;
    std::vector<PeerStuffItem> items;
    // Written in place of the number of items when set.
    std::optional<int16_t> count;

    // int64 id, int16 capacity, int16 count, the items.
    void Write(PeerWriter& writer) const;
    // A count of 0 or less holds no items.
    bool Read(PeerReader& reader, const PeerKindOf& kindOf);
};

struct PeerAbility
{
    int8_t type = 0;
    int16_t value = 0;
};

struct PeerAbilitySet
{
    std::vector<PeerAbility> entries;
    std::optional<uint16_t> count;

    // uint16 count, then per entry the type byte and the int16 value.
    void Write(PeerWriter& writer) const;
};

struct PeerProfile
{
    int64_t playerId = 1;
    PeerAbilitySet abilities;
    std::array<int64_t, 3> teamUnitIds{};
    uint8_t flags = 0;
    int16_t areaId = 0;
    int16_t clanId = 0;
    std::string name = "Player";
    uint8_t male = 1;
    int16_t level = 1;
    int64_t experience = 0;
    int64_t bannedUntil = 0;
    int64_t silencedUntil = 0;
    int64_t tillTime = 0;
    int32_t unitsKilled = 0;
    int32_t unitsLost = 0;
    int64_t damageGiven = 0;
    int64_t damageTaken = 0;
    int32_t gamesWon = 0;
    int32_t gamesLost = 0;
    int32_t gamesQuit = 0;
    int64_t statisticD = 0;
    // Not 0: the extra value follows; 0: the donation mark.
    uint8_t lastFlag = 0;
    int64_t extraValue = 0;
    uint8_t donationMark = 0;

    // The wire order, which puts the damage before the game counts.
    void Write(PeerWriter& writer) const;
};

struct PeerUnitStats
{
    static constexpr size_t kSkills = 12;

    std::array<int16_t, kSkills> skills{};
    // Written in this order, as given.
    std::vector<uint16_t> perks;
    std::optional<int16_t> count;

    // The 12 skills, int16 count, the perk ids: the same for a unit and for a
    // clan, whose kinds differ only in where the client looks the perks up.
    void Write(PeerWriter& writer) const;
    // A count of 0 or less holds no perks; a count beyond the bytes fails.
    bool Read(PeerReader& reader);
};

struct PeerUnitFace
{
    static constexpr size_t kSlots = 13;
    static constexpr size_t kSize = kSlots * (4 + 4 + 8);

    std::array<int32_t, kSlots> base{};
    std::array<int32_t, kSlots> overlay{};
    std::array<int64_t, kSlots> expiry{};

    // The 13 base ids, the 13 overlay ids, the 13 expiry times.
    void Write(PeerWriter& writer) const;
    bool Read(PeerReader& reader);
};

struct PeerUnit
{
    uint64_t ownerId = 1;
    uint64_t unitId = 1;
    std::string name = "Unit";
    std::array<uint64_t, 3> equippedIds{}; // armour, weapon, weapon
    PeerUnitFace face;
    // Not 0: no stats follow and the client keeps the unit's old ones.
    uint8_t statsOmitted = 0;
    PeerUnitStats stats;

    void Write(PeerWriter& writer) const;
};

// What a unit carries, as its figure needs it: 35 bytes, two weapon entries
// of 15 bytes (the prototype id, five upgrade ids, three modifications), then
// the armour's prototype id and modifications.
struct PeerEquippedStuff
{
    static constexpr size_t kSize = 35;

    struct WeaponEntry
    {
        int16_t prototypeId = 0;
        std::array<int16_t, 5> upgradeIds{};
        std::array<uint8_t, 3> modifications{};
    };
    std::array<WeaponEntry, 2> weapons{};
    int16_t armorId = 0;
    std::array<uint8_t, 3> armorModifications{};

    void Write(PeerWriter& writer) const;
    bool Read(PeerReader& reader);
};
