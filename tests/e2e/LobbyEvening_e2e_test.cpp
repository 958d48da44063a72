#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/CoreProcess.h"

namespace {

using namespace core_process;

// Team creation, two cards and the clan's, a room and the meeting area; the
// autopilot's own time-outs end a stuck run sooner.
const int kSocialEveningTimeoutMs = 600000;
const char kSocialEveningScript[] = "data/demo/evening.txt";
const char kPerkStorageScript[] = "data/demo/perk-storage.txt";

class LobbyEvening : public CoreProcessTest {
protected:
    // The texts of the chat lines the client sent (command 54: recipient, text).
    std::vector<std::string> SentChatTexts() const
    {
        std::vector<std::string> texts;
        for (const PeerTraceCommand& command : m_peer.Received()) {
            std::string recipient;
            std::string text;
            if (command.id == 54 && ReadTwoStrings(command.payload, recipient, text))
                texts.push_back(text);
        }
        return texts;
    }
    // The payloads of the commands of that id the client sent.
    std::vector<std::vector<uint8_t>> Sent(int16_t id) const
    {
        std::vector<std::vector<uint8_t>> payloads;
        for (const PeerTraceCommand& command : m_peer.Received())
            if (command.id == id)
                payloads.push_back(command.payload);
        return payloads;
    }

    static bool ReadTwoStrings(const std::vector<uint8_t>& payload, std::string& first, std::string& second)
    {
        size_t at = 0;
        for (std::string* text : {&first, &second}) {
            if (payload.size() < at + 2)
                return false;
            const size_t length = payload[at] | size_t(payload[at + 1]) << 8;
            if (payload.size() < at + 2 + length)
                return false;
            text->assign(payload.begin() + long(at + 2), payload.begin() + long(at + 2 + length));
            at += 2 + length;
        }
        return true;
    }
};

// The "drawn" line of each visit of the screen, in order.
std::vector<std::string> SocialEveningDrawn(const std::string& log, const std::string& screen)
{
    std::vector<std::string> lines;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);)
        if (line.find("Autopilot: drawn on " + screen + ":") != std::string::npos)
            lines.push_back(line);
    return lines;
}

std::vector<uint8_t> SocialEveningBytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int value : values)
        bytes.push_back(uint8_t(value));
    return bytes;
}

} // namespace

// An evening through the pointer and the keys only (data/demo/evening.txt):
// the clan page names its leader; a card opens the clan's card, which opens
// the card again; a search in the rank table leaves the keys of the next
// line to the chat line, which is sent; "/friend" (from the card) and
// "/ignore" (typed) form their lists, and the ignored player is banned from
// the new game's room as he joins it; the meeting area's friend request is
// answered yes and its trade invitation no; the world map shows a locked
// world. What the screens drew is checked, not only what was sent.
TEST_F(LobbyEvening, CardsListsARoomBanAndTheMeetingAreasRequestsThroughThePointer)
{
    const int exitCode = PlayDemoRoad(kSocialEveningScript, "600", kSocialEveningTimeoutMs, RoadPictures::On);
    const std::string log = Log();
    ASSERT_EQ(exitCode, 0) << log << CoreOutput();
    EXPECT_EQ(Count(log, "Autopilot: done"), 1u) << log;

    // The requests in the order the player made them; the line typed after
    // the search went out whole.
    const std::vector<std::string> chat = SentChatTexts();
    const std::vector<std::string> expected = {"/whois Sigvar", "/claninfo 9",  "/whois Sigvar",  "/friend Sigvar 1",
                                               "hello there",   "/whois demo", "/ignore Tove 1"};
    EXPECT_EQ(chat, expected);

    // The ignored guest banned from the room (106: his name, 1), once he sat in it.
    const std::vector<uint8_t> ban = SocialEveningBytes({4, 0, 'T', 'o', 'v', 'e', 1});
    const std::vector<std::vector<uint8_t>> kicks = Sent(106);
    EXPECT_NE(std::find(kicks.begin(), kicks.end(), ban), kicks.end()) << m_peer.Output();
    // The friend request (31) answered yes (0), the trade invitation (32) no (1).
    EXPECT_EQ(Sent(59), (std::vector<std::vector<uint8_t>>{SocialEveningBytes({31, 0, 0, 0, 0, 0, 0, 0}),
                                                           SocialEveningBytes({32, 0, 0, 0, 1, 0, 0, 0})}));

    // The clan page: its leader, its members against its limit, its level.
    const std::vector<std::string> lobby = SocialEveningDrawn(log, "LocationScreen");
    ASSERT_FALSE(lobby.empty()) << log;
    EXPECT_NE(lobby[0].find("Leader: "), std::string::npos) << lobby[0];
    EXPECT_NE(lobby[0].find("Sigvar"), std::string::npos) << lobby[0];
    EXPECT_NE(lobby[0].find("Members: 2 of 5"), std::string::npos) << lobby[0];
    EXPECT_NE(lobby[0].find("Level: 3 of 5"), std::string::npos) << lobby[0];
    EXPECT_EQ(Count(log, "Clan Perk not found"), 0u);

    // The own card: the squad's own name, and no friend or ignore offered.
    const std::vector<std::string> card = SocialEveningDrawn(log, "PlayerInfoScreen");
    ASSERT_EQ(card.size(), 1u) << log;
    EXPECT_NE(card[0].find("[demo]"), std::string::npos) << card[0];
    EXPECT_EQ(card[0].find("Add to friends"), std::string::npos) << card[0];
    EXPECT_EQ(card[0].find("Ignore"), std::string::npos) << card[0];

    // The room the ignored player left: the other guest is there, he is not.
    const std::vector<std::string> room = SocialEveningDrawn(log, "PreGameScreen");
    ASSERT_EQ(room.size(), 1u) << log;
    EXPECT_NE(room[0].find("Ann"), std::string::npos) << room[0];
    EXPECT_EQ(room[0].find("Tove"), std::string::npos) << room[0];

    // The two requests, each with the name of the player who asks.
    const std::vector<std::string> approvals = SocialEveningDrawn(log, "ApproveScreen");
    ASSERT_EQ(approvals.size(), 2u) << log;
    EXPECT_NE(approvals[0].find("Orm"), std::string::npos) << approvals[0];
    EXPECT_NE(approvals[1].find("Hild"), std::string::npos) << approvals[1];

    for (const char* picture :
         {"clan-page", "own-card", "room-without-the-ignored", "approve-screen", "trade-invitation", "locked-world"})
        EXPECT_TRUE(std::filesystem::exists(PictureFolder() + picture + ".png")) << picture;
    const std::string output = CoreOutput();
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}

// Through the pointer against the demo's server (data/demo/perk-storage.txt):
// a perk taken, after which the storage shows the unit's pack with its
// places, takes a piece into it and closes without a refusal, and shows the
// piece there on the next visit; then the clan card's "Player card",
// reached with a jump that presses in the same step, asks for the
// highlighted member rather than the one whose row the pointer left.
TEST_F(LobbyEvening, AStorageChangeAfterAPerkIsKeptAndAJumpingClickAsksForTheHighlightedMember)
{
    const int exitCode = PlayDemoRoad(kPerkStorageScript, "600", kSocialEveningTimeoutMs, RoadPictures::On);
    const std::string log = Log();
    ASSERT_EQ(exitCode, 0) << log << CoreOutput();
    EXPECT_EQ(Count(log, "Autopilot: done"), 1u) << log;

    // The perk stored, then the move; the server took both, and the second
    // visit, which changes nothing, sends nothing.
    std::vector<int> asked;
    for (const PeerTraceCommand& command : m_peer.Received())
        if (command.id == 57 || command.id == 37)
            asked.push_back(command.id);
    EXPECT_EQ(asked, (std::vector<int>{37, 57}));
    const std::string peer = m_peer.Output();
    EXPECT_EQ(peer.find("refused"), std::string::npos) << peer;

    // The storage as drawn: the pack's places after the perk, the piece
    // moved into it, and the piece still there on the next visit.
    const std::vector<std::string> storage = SocialEveningDrawn(log, "UnitStorageScreen");
    ASSERT_EQ(storage.size(), 3u) << log;
    EXPECT_NE(storage[0].find("[0/30]"), std::string::npos) << storage[0];
    EXPECT_NE(storage[1].find("[1/30]"), std::string::npos) << storage[1];
    EXPECT_NE(storage[2].find("[1/30]"), std::string::npos) << storage[2];
    EXPECT_EQ(Count(log, "Autopilot: hint of inventory/@1/@1"), 1u) << "a piece in the pack on the second visit";
    for (const char* picture : {"storage-after-perk", "storage-kept"})
        EXPECT_TRUE(std::filesystem::exists(PictureFolder() + picture + ".png")) << picture;

    // The clan card's jump asks for the leader, the highlighted row, again;
    // not for the own row the pointer left.
    EXPECT_EQ(SentChatTexts(), (std::vector<std::string>{"/whois Sigvar", "/claninfo 9", "/whois Sigvar"}));
    const std::string output = CoreOutput();
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}
