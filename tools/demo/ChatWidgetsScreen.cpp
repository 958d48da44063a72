#include "demo/ChatWidgetsScreen.h"

namespace {

const int32_t kChatHeight = 220;
const float kChatY = -120.0f;
const float kFirstBarY = 50.0f;
const float kBarSpacing = 90.0f;
const int16_t kLevel = 7;
const int64_t kLevelStart = 4000;
const int64_t kLevelEnd = 6000;

} // namespace

ChatWidgetsScreen::ChatWidgetsScreen()
{
    if (!Load("/gui/chatwidgetsscreen.xml"))
        return;
    m_chat = new TextList(GetRoot().Get(), ChatWidth, kChatHeight, 0, 1, 0.0f);
    m_chat->SetPosition(0.0f, kChatY, -1.0f);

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
