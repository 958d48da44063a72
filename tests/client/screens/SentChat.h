#pragma once

#include <gtest/gtest.h>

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
