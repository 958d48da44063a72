#include "demo/ChatWidgetsScreen.h"

#include "client/protocol/ChatMessage.h"

namespace {

const int32_t kChatHeight = 220;
const float kChatY = -120.0f;
const float kFirstBarY = 50.0f;
const float kBarSpacing = 90.0f;
const int16_t kLevel = 7;
const int64_t kLevelStart = 4000;
const int64_t kLevelEnd = 6000;

const char* const kOther = "Brenna";
const char* const kThird = "Corvin";

// One line of every kind as the lobby shows it, then a line too long for
// one row and one whose mark-up a player typed.
std::vector<ChatMessage> CannedLines(const std::string& own)
{
    return {
        {"", "", "$msg.newgame|" + std::string(kOther) + "|Evening skirmish"},
        {own, "", "Good evening, everyone."},
        {kOther, "", "Evening! Anyone up for a game?"},
        {kOther, "$", "Cover the left flank, I take the bridge."},
        {kOther, own, "Want to trade your rifle for my armour?"},
        {own, kOther, "Maybe later."},
        {kThird, "",
         "This line runs on and on to show how a long line of a player breaks into rows at the width of the "
         "lobby's chat panel, every row keeping the colour of the first."},
        {kThird, "", "#{!0xFF0000FF}blue? #{^300}moved? #{afk} #[b]styled? All of it shows as typed."},
    };
}

} // namespace

ChatWidgetsScreen::ChatWidgetsScreen(const std::string& ownName)
{
    if (!Load("/gui/chatwidgetsscreen.xml"))
        return;
    m_chat = new TextList(GetRoot().Get(), ChatWidth, kChatHeight, 0, 1, 0.0f);
    m_chat->SetPosition(0.0f, kChatY, -1.0f);
    for (const ChatMessage& message : CannedLines(ownName)) {
        for (const std::string& line : message.Format(float(ChatWidth), 0, true))
            m_chat->AddLine(line);
    }
    // The page opens at its first line.
    m_chat->SetTopIndex(0);

    const int64_t shown[] = {kLevelStart, (kLevelStart + kLevelEnd) / 2, kLevelEnd};
    for (int64_t experience : shown) {
        IntrusivePtr<ExpBar> bar = new ExpBar(GetRoot().Get());
        // A still page: no counter effect in the picture.
        bar->counterEnabled = false;
        bar->SetPosition(0.0f, kFirstBarY + kBarSpacing * float(m_bars.size()), -1.0f);
        bar->SetExperience(experience, kLevelStart, kLevelEnd, kLevel);
        m_bars.push_back(bar);
    }
}
