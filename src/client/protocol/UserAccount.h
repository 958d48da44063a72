#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ComplexObjectID.h"

class BaseFile;

// One game server of the authorization reply. The client uses host and port;
// the two further values travel as int8 and are kept widened.
struct GameServerEntry {
    GameServerEntry() = default;
    GameServerEntry(const std::string& host, int16_t port, int32_t first, int32_t second);

    // Reads string host, int16 port, int8, int8 (a byte 0xFF is -1). False,
    // logged once, with the entry unchanged, when the payload is cut short.
    bool Read(BaseFile& payload);

    std::string host;
    int16_t port = 0;
    int32_t first = 0;
    int32_t second = 0;

    // An empty host, the port and the two bytes.
    static constexpr long MinWireSize = 2 + 2 + 1 + 1;
};

// The login record: what the authorization reply hands over (or start-up, in
// the game-server mode) for entering a game server.
struct UserAccountHolder {
    // Reads the reply after its error byte: the 17 ticket bytes, int16 server
    // count, the entries, string text, uint8 flag and, when the flag is not
    // 0, int64 value (else the value stays). Bytes after that are not looked
    // at. False, logged once, with the record unchanged, when the payload
    // ends early or its count is more than its bytes can hold.
    bool ReadGameServerList(BaseFile& payload);

    int64_t value = 0;
    ComplexObjectID ticket;
    std::vector<GameServerEntry> servers;
    std::string text;
};

// The logged-in player's own account, as the game server sends it on entry.
// The client uses the cash, the shop bytes, the play lock and the texts
// affiliate, ref and hash; the other fields are kept as they came.
struct UserAccount {
    // Reads the fields in their order. False, logged once, with the account
    // unchanged, when the payload ended early.
    bool Read(BaseFile& payload);

    uint8_t first = 1;
    int64_t cash = 0;
    uint8_t shopEnabled = 0;
    // Set: the player may not play now; the main menu says why.
    uint8_t playLocked = 0;
    uint8_t fifth = 0;
    uint8_t shopAccess = 1; // 0: the shop is locked
    std::string affiliate;
    std::string ref;
    // The session hash of the account's web pages: a credential, never logged.
    std::string hash;
    std::string last;
};
