#pragma once

#include <cstdint>
#include <vector>

#include "client/protocol/GameClient.h"

// A game client without a connection, for screens opened on canned data:
// every command it would send is recorded with its payload bytes, and a
// command handed to Receive goes to its handler as a received one would.
class RecordingGameClient : public GameClient {
public:
    struct SentCommand {
        int16_t id;
        std::vector<uint8_t> payload;
    };

    explicit RecordingGameClient(InputManager& input);

    const std::vector<SentCommand>& GetSent() const { return m_sent; }
    void ClearSent() { m_sent.clear(); }
    // The handler's result; false for an id without one.
    bool Receive(int16_t id, const std::vector<uint8_t>& payload);

private:
    std::vector<SentCommand> m_sent;
};
