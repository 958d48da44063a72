#pragma once

#include "peer/PeerItemRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The lobby's records as the game server writes them, built from the wire
// layouts alone, like the item records: plain structs with defaults, each
// writing itself into a PeerWriter. The game records and the new team, which
// the client sends, also read themselves back.
//
//     PeerLocationPlayerList players;
//     players.entries.push_back(PeerPlayerInfo::Named("Ann"));
//     players.entries.back().status = 4; // offline
//     PeerBytes payload = PeerEncode(players);

// The player's own account, from the entry reply.
struct PeerUserAccount
{
    uint8_t first = 1;
    int64_t cash = 0;
    uint8_t shopEnabled = 1;
    uint8_t playLocked = 0;
    uint8_t fifth = 0;
    uint8_t shopAccess = 1;
    std::string affiliate;
    std::string ref;
    std::string hash;
    std::string last;

    void Write(PeerWriter& writer) const;
};

// One player entry. The short form ends after the flags; the long form
// carries the game name only for an area of 0 or more.
struct PeerPlayerInfo
{
    std::string name = "Player";
    uint8_t level = 1;
    int8_t rank = 0;
    uint16_t clanId = 0;
    uint8_t flags = 0;
    uint8_t male = 1;
    uint8_t afk = 0;
    uint8_t status = 0; // 0 location, 1 combat, 2 shop, 3 trade, 4 offline
    int64_t silencedUntil = 0;
    int16_t areaId = -1;
    std::string gameName;

    void Write(PeerWriter& writer, bool shortForm = false) const;

    static PeerPlayerInfo Named(const std::string& name);
};

// A list read once: a short-form flag for every entry, uint16 count, entries.
struct PeerPlayerList
{
    uint8_t shortForm = 1;
    std::vector<PeerPlayerInfo> entries;
    std::optional<uint16_t> count;

    void Write(PeerWriter& writer) const;
};

// uint16 count, then long-form entries.
struct PeerLocationPlayerList
{
    std::vector<PeerPlayerInfo> entries;
    std::optional<uint16_t> count;

    void Write(PeerWriter& writer) const;
};

struct PeerClanRecord
{
    int16_t id = 1;
    int64_t experience = 0;
    uint16_t level = 1;
    std::string name = "Clan";
    PeerUnitStats features;
    PeerAbilitySet abilities;

    void Write(PeerWriter& writer) const;
};

struct PeerClanBrief
{
    int16_t id = 1;
    uint8_t value = 1;
    std::string name = "Clan";

    void Write(PeerWriter& writer) const;
};

// int16 count (0 or less: no entries), then the entries.
struct PeerClanBriefList
{
    std::vector<PeerClanBrief> entries;
    std::optional<int16_t> count;

    void Write(PeerWriter& writer) const;
};

struct PeerApprovalRequest
{
    int32_t number = 1;
    int64_t id = 1; // the other party
    std::string text = "Player";
    int32_t kind = 0; // 0 friend list, 1 clan, 2 trade, 3 clan leader change
    int32_t timeout = 60000;

    void Write(PeerWriter& writer) const;
};

// A game: the base form in the game list and the room's settings, the whole
// form (password, map setting, seed after the base) when a game is created
// and a battle starts.
struct PeerGameInfo
{
    uint64_t gameId = 1;
    uint8_t entryFlag = 0;
    uint8_t kind = 0;
    int8_t gameType = 0;
    uint8_t teamCount = 2;
    int16_t turnTime = 60;
    std::string creator = "Player";
    std::string name = "Game";
    uint8_t extraByte = 0;
    int16_t extraValue = -1;
    std::string password;
    uint16_t mapSettingId = 1;
    uint32_t seed = 1;

    void WriteBase(PeerWriter& writer) const;
    // The base form, then the password, the map setting and the seed.
    void Write(PeerWriter& writer) const;
    bool ReadBase(PeerReader& reader);
    bool Read(PeerReader& reader);
};

// The ten slots of a game room and their ready flags. A slot of state 1
// carries its occupant in the long form.
struct PeerTeamSlotTable
{
    static constexpr size_t kSlots = 10;

    struct Slot
    {
        int8_t state = 0; // 0 empty, -1 closed, 1 occupied
        PeerPlayerInfo occupant;
    };
    std::array<Slot, kSlots> slots{};
    std::array<int8_t, kSlots> readyFlags{};

    void Write(PeerWriter& writer) const;
};

// A new team: its name, then each unit's name and face.
struct PeerGameTeam
{
    static constexpr size_t kUnits = 3;

    std::string name = "Team";
    std::array<std::string, kUnits> unitNames;
    std::array<PeerUnitFace, kUnits> faces{};

    void Write(PeerWriter& writer) const;
    bool Read(PeerReader& reader);
};
