#include "client/protocol/GuiLink.h"

#include "core/Log.h"

bool GuiLink::IsScreenOpen(const std::string&)
{
    return false;
}

void GuiLink::RemoveAllScreens() {}

void GuiLink::ShowMessageBox(const std::string& text, bool log, bool)
{
    if (log)
        LogLine(LogLevel::Warning) << text;
}

void GuiLink::ShowQuestionBox(const std::string&, BoxAction, BoxAction) {}

std::string GuiLink::GetTopScreenName()
{
    return "";
}

void GuiLink::ShowMainMenu() {}

void GuiLink::OpenLocationScreen() {}

void GuiLink::ShowPlayerStats() {}

void GuiLink::ShowRankPage() {}

void GuiLink::ShowClanInfo() {}

void GuiLink::ShowPlayer(IntrusivePtr<PlayerCard>) {}

void GuiLink::SelectUnit(int32_t) {}

void GuiLink::UpdateCash() {}

void GuiLink::MarkScreenDirty(const std::string&) {}
