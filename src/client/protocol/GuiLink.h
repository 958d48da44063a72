#pragma once

#include <cstdint>
#include <string>

#include "core/RefCounted.h"

// What the protocol clients need of the screens and of the input: whether a
// screen is open, closing them all, the information box that reports a
// failure, and the time of the player's last input. The GUI layer installs
// its own link once screens exist (GameClient::SetGuiLink). This default
// stands in until then: there are no screens, the box's text goes to the log,
// a box that would relaunch the loader shuts the client down as if the
// player had closed it at once, and the input time is kept here.
class GuiLink : public RefCounted {
public:
    virtual bool IsScreenOpen(const std::string& name);
    virtual void RemoveAllScreens();
    // Logs the text as a warning when log is set and shows it in a box with
    // one button; with relaunch, closing the box shuts the client down and
    // starts the loader again.
    virtual void ShowMessageBox(const std::string& text, bool log, bool relaunch);
    // Milliseconds of the system timer at the player's last key or mouse move.
    virtual int64_t GetLastInputTime();
    virtual void SetLastInputTime(int64_t time);

private:
    int64_t m_lastInputTime = 0;
};
