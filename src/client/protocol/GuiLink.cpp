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

void GuiLink::MarkScreenDirty(const std::string&) {}
