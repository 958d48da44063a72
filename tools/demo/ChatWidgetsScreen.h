#pragma once

#include <cstdint>
#include <vector>

#include "client/screens/ExpBar.h"
#include "core/IntrusivePtr.h"
#include "gui/Screen.h"
#include "gui/TextList.h"

// A demo page of the shared chat widgets: a text list as wide as the
// lobby's chat panel and three experience bars (empty, half, full).
class ChatWidgetsScreen : public Screen {
public:
    static constexpr int32_t ChatWidth = 540;

    ChatWidgetsScreen();

    const IntrusivePtr<TextList>& GetChat() const { return m_chat; }
    const std::vector<IntrusivePtr<ExpBar>>& GetBars() const { return m_bars; }

private:
    IntrusivePtr<TextList> m_chat;
    std::vector<IntrusivePtr<ExpBar>> m_bars;
};
