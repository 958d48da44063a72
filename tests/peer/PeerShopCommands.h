#pragma once

#include "peer/PeerFraming.h"
#include "peer/PeerShopRecords.h"

#include <cstdint>

// The shop and trade commands as the game server sends them. Embedded
// records (containers, player entries) come already encoded, so any encoder
// of them, or bytes cut on purpose, can go in.

enum PeerShopCommandId : int16_t
{
    PeerShopDataId = 38,
    PeerOpenTradeId = 77,
    PeerTradeUpdateId = 78,
    PeerTradeRefreshId = 82,
    PeerTradeExchangedId = 83,
    PeerTradeRefusedId = 84,
    PeerTradeProposalId = 85,
};

// 38: int64 cash, int16 (the client ignores it), uint8 1 and the assortment,
// or uint8 0 without one.
PeerCommand PeerShopData(int64_t cash, const PeerShopAssortment* assortment, int16_t unused = 0);
// 77, 82: no fields.
PeerCommand PeerOpenTrade();
PeerCommand PeerTradeRefresh();
// 78: the own offered container.
PeerCommand PeerTradeUpdate(const PeerBytes& container);
// 83 when exchanged, else 84; no fields.
PeerCommand PeerTradeResult(bool exchanged);
// 85: the partner's long player entry, an int16, the partner's container.
PeerCommand PeerTradeProposal(const PeerBytes& partner, int16_t value, const PeerBytes& offer);
