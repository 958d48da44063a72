/*
 * Implements the link of a client without screens: queries answer that nothing is open, the screen
 * steps do nothing, and only a message box leaves a trace, in the log.
 */
#include "client/protocol/GuiLink.h"

#include "core/Log.h"

bool GuiLink::IsScreenOpen(const std::string&)
{
    return false;
}

void GuiLink::RemoveAllScreens() {}

void GuiLink::ShowMessageBox(const std::string& text, bool log, bool)
{
    // With log off the text is dropped here.
    if (log)
        LogLine(LogLevel::Warning) << text;
}

std::string GuiLink::GetTopScreenName()
{
    return std::string();
}

std::string GuiLink::GetStayingTopScreenName()
{
    // Goes through the virtual call, so a link that overrides only GetTopScreenName answers both.
    return GetTopScreenName();
}

void GuiLink::ShowClanInfo() {}

void GuiLink::ShowClanCard(IntrusivePtr<ClanRecord>, IntrusivePtr<PlayerList>) {}

void GuiLink::ShowWorldList(int32_t) {}

void GuiLink::UpdateGameList() {}

void GuiLink::ShowPreGameSettings(const GameInfo&, const TeamSlotTable&) {}

void GuiLink::OpenPreGameScreen(const GameInfo&, const TeamSlotTable&) {}
void GuiLink::ShowQuestionBox(const std::string&, BoxAction, BoxAction) {}

void GuiLink::ShowMainMenu() {}

void GuiLink::OpenLocationScreen() {}

void GuiLink::ShowRankPage() {}

void GuiLink::ShowPlayer(IntrusivePtr<PlayerCard>) {}

void GuiLink::SelectUnit(int32_t) {}

void GuiLink::MarkScreenDirty(const std::string&) {}
