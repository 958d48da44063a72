#pragma once

#include <cstdint>

#include "client/items/GameContainer.h"
#include "client/items/StuffItem.h"
#include "core/IntrusivePtr.h"

// The rules of a trade between two players, apart from the screen: what
// each state shows, whether the storages can take the offers, the check sum
// both sides send with their decisions, and moving stuff between the own
// stock and the own offer with the mouse.

// Trade states: the offers are made, the own side accepted and waits, the
// partner accepted and the deal is asked. The waiting-for-a-partner text
// has the index between them, though the screen never takes that state.
enum TradeState : int32_t {
    kTradePutStuff = 0,
    kTradeWaitingPartner = 1,
    kTradeWaitingAgreement = 2,
    kTradeDealQuery = 3,
};

// What a state shows.
struct TradeStateLooks {
    const char* infoKey;
    // The own stock and offer take the mouse, and the trade button shows.
    bool listsEnabled;
    bool agreeVisible;
    bool disagreeVisible;
};
// The looks of states 0, 2 and 3; any other value looks like state 0.
TradeStateLooks LooksOfTradeState(int32_t state);
// The info text of a state index 0 to 3 ("" outside).
const char* TradeStateText(int32_t state);

// Results of the size check.
enum TradeSizeCheck : int32_t {
    kTradeSizesUnknown = -1,
    kTradeSizesFit = 0,
    kTradeOwnStorageSmall = 1,
    kTradePartnerStorageSmall = 2,
};
// Whether the own storage can take the partner's offer and the partner's
// the own offer. Without a stock, a partner's offer or a known partner the
// answer is unknown. excess receives how many items do not fit (0 unless
// one side is too small).
TradeSizeCheck CheckTradeSizes(const GameContainer* stock, const GameContainer* ownOffer,
                               const GameContainer* partnerOffer, bool partnerKnown, int32_t partnerFree,
                               int32_t& excess);
// The text key of the size error, or null when there is none to show.
const char* TradeSizeErrorKey(TradeSizeCheck check);
// The deal can be offered when the sizes fit and anything changes hands.
bool CanOfferTrade(TradeSizeCheck check, const GameContainer* ownOffer, const GameContainer* partnerOffer);

// The sum of the stuff ids of both offers, wrapping at 64 bits; both
// players compute the same number for the same pair of offers.
int64_t TradeCheckSum(const GameContainer* ownOffer, const GameContainer* partnerOffer);

// An item the player has picked up from the own stock (list 0) or the own
// offer (list 1). It stays in its container until it is put down.
struct HeldStuff {
    IntrusivePtr<StuffItem> item;
    int32_t list = -1;
    int32_t index = -1;
};

// The own stock (list 0) and offer (list 1) with the item on the mouse.
class TradeHand {
public:
    // Both empty, with the capacity of the own storage.
    explicit TradeHand(int16_t capacity);

    // The container of list 0 or 1; null for any other list.
    GameContainer* GetContainer(int32_t list) const;
    // A copy of the storage becomes the stock, the offer empties and the
    // held item is forgotten.
    void ResetStock(const GameContainer& storage);

    const HeldStuff& GetHeld() const { return m_held; }
    bool IsHolding() const { return bool(m_held.item); }
    // Forgets the held item; it never left its container.
    void Release() { m_held = HeldStuff(); }

    // Picks up the item at the position of list 0 or 1; false for an empty
    // cell, another list or while an item is held.
    bool PickUp(int32_t list, int32_t position);
    // Puts the held item down at the position of list 0 or 1 (past the end
    // appends): on its own list it moves there, on the other one only while
    // that has room. False, the item still held, when it cannot go there.
    bool PutDown(int32_t list, int32_t position);
    // Moves the item at the position of list 0 or 1 to the end of the other
    // list, without a room test; false for an empty cell or while an item
    // is held.
    bool MoveAcross(int32_t list, int32_t position);
    // Moves the items of the list to the end of the other one, first first,
    // until the other one is full; the number moved.
    int32_t MoveAll(int32_t from);
    // Takes the held item out of its container and forgets it; false when
    // nothing is held.
    bool DropHeld();

private:
    static bool IsOwnList(int32_t list) { return list == 0 || list == 1; }

    IntrusivePtr<GameContainer> m_containers[2];
    HeldStuff m_held;
};
