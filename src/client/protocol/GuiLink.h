#pragma once

#include <cstdint>
#include <string>

#include "client/items/GameContainer.h"
#include "client/units/PlayerInfo.h"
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

    // Screen refresh: a handler that changed the model marks the open
    // screens of that name, which refresh themselves at their next update.
    virtual void MarkScreenDirty(const std::string& name);

    // Shop and trade: the steps of the shop and trade screens; without those
    // screens each does nothing.
    // The open shop screen recomputes the cash left after the cart.
    virtual void UpdateShopCash() {}
    // Opens the shop or the trade screen through a transition.
    virtual void ShowShop() {}
    virtual void ShowTrade() {}
    // The trade screen's state: 0 put your stuff in, 1 waiting for the
    // partner, 2 waiting for the partner's agreement, 3 the deal offered.
    virtual int32_t GetTradeState() { return 0; }
    virtual void SetTradeState(int32_t) {}
    // Hands the own offered container to the trade screen; whether the
    // screen took it.
    virtual bool SetOwnTradeContainer(const IntrusivePtr<GameContainer>&) { return false; }
    // The partner's offer with the value that came with it.
    virtual void ShowTradeProposal(const IntrusivePtr<PlayerInfo>&, const IntrusivePtr<GameContainer>&, int16_t) {}
    // A line of the trade screen's message list, as its text key.
    virtual void AddTradeMessage(const std::string&) {}
    // An interface sound, by its resource path.
    virtual void PlaySound(const std::string&) {}
};
