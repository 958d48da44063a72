#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <utility>
#include <vector>

#include "demo/RecordingGameClient.h"
#include "peer/PeerPayload.h"

// Recipient and text of each chat line (command 54) the client has sent.
inline std::vector<std::pair<std::string, std::string>> SentChatLines(const RecordingGameClient& client)
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (const RecordingGameClient::SentCommand& sent : client.GetSent()) {
        if (sent.id != 54)
            continue;
        PeerReader reader(sent.payload);
        std::string recipient, text;
        EXPECT_TRUE(reader.String(recipient) && reader.String(text));
        lines.push_back({recipient, text});
    }
    return lines;
}

// A command as its id, then ": " and its payload's bytes in hexadecimal
// pairs when it has any ("85: 01 00 ...").
inline std::string CommandText(int16_t id, const std::vector<uint8_t>& payload)
{
    std::string text = std::to_string(id) + (payload.empty() ? "" : ":");
    char byte[4];
    for (uint8_t value : payload) {
        std::snprintf(byte, sizeof(byte), " %02X", value);
        text += byte;
    }
    return text;
}

// Each command the client has sent, as CommandText.
inline std::vector<std::string> SentCommandTexts(const RecordingGameClient& client)
{
    std::vector<std::string> sent;
    for (const RecordingGameClient::SentCommand& command : client.GetSent())
        sent.push_back(CommandText(command.id, command.payload));
    return sent;
}
