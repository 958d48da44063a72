#include "client/screens/ScreenGuiLink.h"

#include "client/screens/MessageBoxes.h"
#include "gui/ScreenManager.h"

bool ScreenGuiLink::IsScreenOpen(const std::string& name)
{
    return bool(ScreenManager::Instance()->FindScreen(name));
}

void ScreenGuiLink::RemoveAllScreens()
{
    ScreenManager::Instance()->RemoveAll();
}

void ScreenGuiLink::ShowMessageBox(const std::string& text, bool log, bool relaunch)
{
    ::ShowMessageBox(text, log, relaunch);
}

void ScreenGuiLink::MarkScreenDirty(const std::string& name)
{
    for (const IntrusivePtr<ScreenBase>& open : ScreenManager::Instance()->GetScreens()) {
        Screen* screen = dynamic_cast<Screen*>(open.Get());
        if (screen != nullptr && screen->GetName() == name)
            screen->MarkDirty();
    }
}
