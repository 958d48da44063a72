#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/screens/ExpBar.h"
#include "core/IntrusivePtr.h"
#include "gui/Screen.h"
#include "gui/TextList.h"

// A demo page of the shared chat widgets: a text list as wide as the
// lobby's chat panel holding a formatted line of every kind, a wrapped long
// line and a line with mark-up typed by a player, and three experience bars
// (empty, half, full). The own lines are those of ownName, the game
// client's own profile.
class ChatWidgetsScreen : public Screen {
public:
    static constexpr int32_t ChatWidth = 540;

    explicit ChatWidgetsScreen(const std::string& ownName);

    const IntrusivePtr<TextList>& GetChat() const { return m_chat; }
    const std::vector<IntrusivePtr<ExpBar>>& GetBars() const { return m_bars; }

private:
    IntrusivePtr<TextList> m_chat;
    std::vector<IntrusivePtr<ExpBar>> m_bars;
};
