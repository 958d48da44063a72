#pragma once

#include <cstdint>
#include <string>

#include "client/units/PlayerCard.h"
#include "core/IntrusivePtr.h"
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

    // Account, profile and player-list steps.
    // What a button of a question box does once the box has closed.
    enum class BoxAction { Nothing, Relaunch, OpenLiftBanPage };
    // A box with the text and a yes and a no button.
    virtual void ShowQuestionBox(const std::string& text, BoxAction yes, BoxAction no);
    // The name of the screen on top; empty when none is open.
    virtual std::string GetTopScreenName();
    // Through a transition, dispatch paused until the menu is ready.
    virtual void ShowMainMenu();
    // Through a transition, dispatch paused until the screen is ready.
    virtual void OpenLocationScreen();
    // The location screen's panels, redrawn from the model.
    virtual void ShowPlayerStats();
    virtual void ShowRankPage();
    virtual void ShowClanInfo();
    // Opens the player card screen unless it is open, and shows the card.
    virtual void ShowPlayer(IntrusivePtr<PlayerCard> card);
    // The unit screen shows the unit of the slot anew when that slot is its
    // current one.
    virtual void SelectUnit(int32_t slot);
    // The shop recomputes the money left after the cart.
    virtual void UpdateCash();
    // Screen refresh: a handler that changed the model marks the open
    // screens of that name, which refresh themselves at their next update.
    virtual void MarkScreenDirty(const std::string& name);
};
