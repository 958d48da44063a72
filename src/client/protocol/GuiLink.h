#pragma once

#include <string>

#include "core/RefCounted.h"

// What the protocol clients need of the screens: whether one of a name is
// open, closing them all, and the information box that reports a failure.
// The screens install their own link (GameClient::SetGuiLink); this base,
// the link of a client without screens, shows nothing and only logs what a
// box would have said. Tests install a link that records instead.
class GuiLink : public RefCounted {
public:
    virtual bool IsScreenOpen(const std::string& name);
    virtual void RemoveAllScreens();
    // Logs the text as a warning when log is set and shows it in a box with
    // one button; with relaunch, closing the box shuts the client down and
    // starts the loader again.
    virtual void ShowMessageBox(const std::string& text, bool log, bool relaunch);

    // Screen refresh: a handler that changed the model marks the open
    // screens of that name, which refresh themselves at their next update.
    virtual void MarkScreenDirty(const std::string& name);

    // Screen steps of the requests.
    // Redraws the open location screen's panel of the own player's stats.
    virtual void ShowPlayerStats() {}
};
