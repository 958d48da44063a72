#pragma once

#include <string>

#include "core/RefCounted.h"

// What the protocol clients need of the screens: whether one is open,
// closing them all, and the information box that reports a failure. The GUI
// layer installs its own link once screens exist (GameClient::SetGuiLink).
// This default stands in until then: there are no screens, the box's text
// goes to the log, and a box that would relaunch the loader shuts the client
// down as if the player had closed it at once.
class GuiLink : public RefCounted {
public:
    virtual bool IsScreenOpen(const std::string& name);
    virtual void RemoveAllScreens();
    // Logs the text as a warning when log is set and shows it in a box with
    // one button; with relaunch, closing the box shuts the client down and
    // starts the loader again.
    virtual void ShowMessageBox(const std::string& text, bool log, bool relaunch);
};
