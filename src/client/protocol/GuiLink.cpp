#include "client/protocol/GuiLink.h"

#include "client/combat/MessageBoxes.h"
#include "gui/ScreenManager.h"

bool GuiLink::IsScreenOpen(const std::string& name)
{
    return bool(ScreenManager::Instance()->FindScreen(name));
}

void GuiLink::RemoveAllScreens()
{
    ScreenManager::Instance()->RemoveAll();
}

void GuiLink::ShowMessageBox(const std::string& text, bool log, bool relaunch)
{
    ::ShowMessageBox(text, log, relaunch);
}
