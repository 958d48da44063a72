/*
 * Puts up the information box and supplies the step that restarts the program when the box is
 * closed.
 */
#include "client/screens/MessageBoxes.h"

#include "client/items/NameTables.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/Startup.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenManager.h"

void ShowMessageBox(const std::string& text, bool log, bool relaunch)
{
    if (log)
        LogLine(LogLevel::Warning) << text;
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "");
    box->SetText(text, 1, 0);
    if (relaunch)
        box->SetYesCallback(RelaunchOnClose);
    ScreenManager::Instance()->AddScreen(box, 0);
}

void RelaunchOnClose(IntrusivePtr<Screen>)
{
    Core::Instance()->Shutdown(0);
    const int32_t result = StartProgram(GameExecutableName);
    // The product word of the loader's file name.
    const std::string loader = GameExecutableName;
    // Cuts the name at its first dot; without a dot, find gives npos and substr keeps the whole
    // name.
    LogLine(LogLevel::Hint) << "Launch " << loader.substr(0, loader.find('.')) << ": " << result;
}
