#pragma once

#include <cstdint>
#include <string>

#include "client/items/GameContainer.h"
#include "client/protocol/GameResult.h"
#include "client/units/ClanRecord.h"
#include "client/units/GameInfo.h"
#include "client/units/GameList.h"
#include "client/units/PlayerList.h"
#include "client/units/TeamSlotTable.h"
#include "client/units/PlayerInfo.h"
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

    // Lobby: clans, the world map, the game list and the game room.
    // The name of the screen on top; empty when none is open.
    virtual std::string GetTopScreenName();
    // The same, passing over screens on their way out: a card that closes
    // after its own request is no longer what the answer would stack on.
    virtual std::string GetStayingTopScreenName();
    // Fills the location screen's clan page from the own clan record.
    virtual void ShowClanInfo();
    // Fills the clan card, opening it first when it is not open.
    virtual void ShowClanCard(IntrusivePtr<ClanRecord> clan, IntrusivePtr<PlayerList> members);
    // Fills the location screen's list of worlds and areas.
    virtual void ShowWorldList(int32_t world);
    // Redraws the location screen's game list from its games.
    virtual void UpdateGameList();
    // Fills the open game room's settings and slots.
    virtual void ShowPreGameSettings(const GameInfo& game, const TeamSlotTable& slots);
    // Opens the game room through a transition, with copies of both.
    virtual void OpenPreGameScreen(const GameInfo& game, const TeamSlotTable& slots);

    // Account, profile and player-list steps.
    // What a button of a question box does once the box has closed.
    enum class BoxAction { Nothing, Relaunch, OpenLiftBanPage };
    // A box with the text and a yes and a no button.
    virtual void ShowQuestionBox(const std::string& text, BoxAction yes, BoxAction no);
    // Through a transition, dispatch paused until the menu is ready.
    virtual void ShowMainMenu();
    // Through a transition, dispatch paused until the screen is ready.
    virtual void OpenLocationScreen();
    // The location screen's rank page, redrawn from the model.
    virtual void ShowRankPage();
    // Opens the player card screen unless it is open, and shows the card.
    virtual void ShowPlayer(IntrusivePtr<PlayerCard> card);
    // The unit screen shows the unit of the slot anew when that slot is its
    // current one.
    virtual void SelectUnit(int32_t slot);
    // Screen refresh: a handler that changed the model marks the open
    // screens of that name, which refresh themselves at their next update.
    virtual void MarkScreenDirty(const std::string& name);

    // Combat commands. The exchange screen (opened first when it is not)
    // shows the own unit's slot beside the other side: another own unit's
    // slot, or -1 and that side's container.
    virtual void BuildContainerPanel(int32_t /*ownSlot*/, int32_t /*otherSlot*/,
                                     IntrusivePtr<GameContainer> /*container*/)
    {
    }
    // The open inventory screen shows its current unit anew from the records.
    virtual void ReselectInventoryUnit() {}
    // Screen steps of the requests.
    // Redraws the open location screen's panel of the own player's stats.
    virtual void ShowPlayerStats() {}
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
    // The deal is done: what the partner offered is his no more.
    virtual void ClearTradePartnerOffer() {}
    // An interface sound, by its resource path.
    virtual void PlaySound(const std::string&) {}

    // Battle: the session closes its popup screens by name.
    // Removes every open screen of exactly that name.
    virtual void RemoveScreens(const std::string& /*name*/) {}

    // Location screen: the games its game list shows, which the game list
    // command edits while it is open; without screens, a list of the link's
    // own.
    virtual GameList& GetLobbyGames() { return *m_lobbyGames; }

    // Unit inventory: opens above the battle for the unit of the team slot.
    virtual void OpenUnitInventory(int32_t /*slot*/) {}
    // Game-finish screen: the battle's result is shown once the battle's
    // screen is gone.
    virtual void OpenGameFinishScreen(const GameResult& /*result*/) {}

private:
    IntrusivePtr<GameList> m_lobbyGames{new GameList()};
};
