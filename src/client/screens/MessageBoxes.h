#pragma once

#include <string>

#include "core/IntrusivePtr.h"

class Screen;

// Shows the text in an information box with one button, on top of the open
// screens, logging it as a warning first when log is set. With relaunch,
// closing the box ends the client and starts the loader program again.
// Returns at once. The box's layout names it "PopupScreen".
void ShowMessageBox(const std::string& text, bool log, bool relaunch);

// The close callback of a relaunch box: shuts the Core down with 0, then
// starts the loader program beside this one and logs the start's result.
void RelaunchOnClose(IntrusivePtr<Screen> box);
