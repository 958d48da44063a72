/*
 * Holds the trade rules as plain functions over containers, plus TradeHand, which owns the stock
 * and offer that the mouse works on. Moves in TradeHand change these two containers;
 * CheckTradeSizes then compares them with the partner's offer, and its result feeds both
 * TradeSizeErrorKey and CanOfferTrade. An item on the mouse still lies in its container, so counts
 * and the check sum include it until it is put down elsewhere or dropped.
 */
#include "client/screens/trade/TradeRules.h"

namespace {

const char* const kStateTexts[] = {
    "Screen.Trade.PutYourStuff",
    "Screen.Trade.WaitingOpponent",
    "Screen.Trade.WaitingOpponentAgree",
    "Screen.Trade.MakeDealQuery",
};

} // namespace

TradeStateLooks LooksOfTradeState(int32_t state)
{
    switch (state) {
    case kTradeWaitingAgreement: return {kStateTexts[kTradeWaitingAgreement], false, false, true};
    case kTradeDealQuery: return {kStateTexts[kTradeDealQuery], false, true, true};
    default: break;
    }
    return {kStateTexts[kTradePutStuff], true, false, false};
}

const char* TradeStateText(int32_t state)
{
    // The array size is cast to int32_t to keep the comparison signed, and the test for negative
    // values comes first, so -1 never reaches the table.
    return state >= 0 && state < int32_t(sizeof(kStateTexts) / sizeof(kStateTexts[0])) ? kStateTexts[state] : "";
}

TradeSizeCheck CheckTradeSizes(const GameContainer* stock, const GameContainer* ownOffer,
                               const GameContainer* partnerOffer, bool partnerKnown, int32_t partnerFree,
                               int32_t& excess)
{
    excess = 0;
    if (stock == nullptr || partnerOffer == nullptr || !partnerKnown)
        return kTradeSizesUnknown;
    // In 64 bits: counts and places come from the server.
    const int64_t ownExcess = int64_t(stock->GetCount()) - stock->GetCapacity() + partnerOffer->GetCount();
    if (ownExcess > 0) {
        excess = int32_t(ownExcess);
        return kTradeOwnStorageSmall;
    }
    const int64_t offered = ownOffer != nullptr ? ownOffer->GetCount() : 0;
    // Each item the partner gives counts as one more place on that side: 6 offered, 2 free and 3
    // given leave an excess of 1.
    const int64_t partnerExcess = offered - partnerFree - partnerOffer->GetCount();
    if (partnerExcess > 0) {
        excess = int32_t(partnerExcess);
        return kTradePartnerStorageSmall;
    }
    return kTradeSizesFit;
}

const char* TradeSizeErrorKey(TradeSizeCheck check)
{
    switch (check) {
    case kTradeSizesUnknown: return kStateTexts[kTradeWaitingPartner];
    case kTradeOwnStorageSmall: return "Screen.Trade.MsgErrOwnContainerSmall";
    case kTradePartnerStorageSmall: return "Screen.Trade.MsgErrPartnerContainerSmall";
    case kTradeSizesFit: break;
    }
    return nullptr;
}

bool CanOfferTrade(TradeSizeCheck check, const GameContainer* ownOffer, const GameContainer* partnerOffer)
{
    const int32_t own = ownOffer != nullptr ? ownOffer->GetCount() : 0;
    const int32_t partner = partnerOffer != nullptr ? partnerOffer->GetCount() : 0;
    // One side may be empty: a pure gift passes, two empty offers do not.
    return check == kTradeSizesFit && own + partner > 0;
}

int64_t TradeCheckSum(const GameContainer* ownOffer, const GameContainer* partnerOffer)
{
    // Unsigned arithmetic makes the wrap well defined, and addition gives the same sum when the
    // two offers swap roles.
    const uint64_t own = ownOffer != nullptr ? uint64_t(ownOffer->SumStuffIds()) : 0;
    const uint64_t partner = partnerOffer != nullptr ? uint64_t(partnerOffer->SumStuffIds()) : 0;
    return int64_t(own + partner);
}

TradeHand::TradeHand(int16_t capacity)
    : m_containers{new GameContainer(0, capacity), new GameContainer(0, capacity)}
{
}

GameContainer* TradeHand::GetContainer(int32_t list) const
{
    return IsOwnList(list) ? m_containers[list].Get() : nullptr;
}

void TradeHand::ResetStock(const GameContainer& storage)
{
    Release();
    // The stock is a clone, so moves during the trade leave the storage itself as it was.
    m_containers[0] = storage.Clone();
    m_containers[1]->Clear();
}

bool TradeHand::PickUp(int32_t list, int32_t position)
{
    if (IsHolding() || !IsOwnList(list) || position < 0 || position >= m_containers[list]->GetCount())
        return false;
    m_held.item = m_containers[list]->GetStuffAt(position);
    m_held.list = list;
    m_held.index = position;
    // IsHolding looks at the item alone, so a null item here means nothing is held even though
    // list and index are set.
    return bool(m_held.item);
}

bool TradeHand::PutDown(int32_t list, int32_t position)
{
    if (!IsHolding() || !IsOwnList(list))
        return false;
    GameContainer& target = *m_containers[list];
    // A move within one list needs no room, because the item is taken out before it is added
    // again.
    if (list != m_held.list && !target.HasRoom())
        return false;
    // The hand's reference keeps the item alive between removal and adding, so Release has to come
    // last.
    m_containers[m_held.list]->RemoveStuff(m_held.item->GetId());
    target.AddStuff(m_held.item, position);
    Release();
    return true;
}

bool TradeHand::MoveAcross(int32_t list, int32_t position)
{
    if (IsHolding() || !IsOwnList(list) || position < 0 || position >= m_containers[list]->GetCount())
        return false;
    const IntrusivePtr<StuffItem> item = m_containers[list]->GetStuffAt(position);
    m_containers[list]->RemoveStuff(item->GetId());
    m_containers[1 - list]->AddStuff(item, -1);
    return true;
}

int32_t TradeHand::MoveAll(int32_t from)
{
    if (!IsOwnList(from))
        return 0;
    Release();
    GameContainer& source = *m_containers[from];
    GameContainer& target = *m_containers[1 - from];
    int32_t moved = 0;
    // Taking index 0 each time keeps the order. With 5 items and room for 2, the first 2 move and
    // 3 stay.
    while (source.GetCount() > 0 && target.HasRoom()) {
        const IntrusivePtr<StuffItem> item = source.GetStuffAt(0);
        target.AddStuff(item, -1);
        source.RemoveStuff(item->GetId());
        ++moved;
    }
    return moved;
}

bool TradeHand::DropHeld()
{
    if (!IsHolding())
        return false;
    m_containers[m_held.list]->RemoveStuff(m_held.item->GetId());
    Release();
    return true;
}
