/*
 * Builds each command by pairing its id with a payload that is encoded through a PeerWriter,
 * passed on as given, or left empty.
 */
#include "peer/PeerShopCommands.h"

PeerCommand PeerShopData(int64_t cash, const PeerShopAssortment* assortment, int16_t unused)
{
    PeerWriter writer;
    // The flag tells the reader whether an assortment follows; without one the payload ends here,
    // after 8 + 2 + 1 = 11 bytes.
    writer.Int(cash).Int(unused).Int(static_cast<uint8_t>(assortment ? 1 : 0));
    if (assortment)
        assortment->Write(writer);
    return PeerCommand{PeerShopDataId, writer.Get()};
}

PeerCommand PeerOpenTrade()
{
    return PeerCommand{PeerOpenTradeId, {}};
}

PeerCommand PeerTradeRefresh()
{
    return PeerCommand{PeerTradeRefreshId, {}};
}

PeerCommand PeerTradeUpdate(const PeerBytes& container)
{
    return PeerCommand{PeerTradeUpdateId, container};
}

PeerCommand PeerTradeResult(bool exchanged)
{
    return PeerCommand{exchanged ? PeerTradeExchangedId : PeerTradeRefusedId, {}};
}

PeerCommand PeerTradeProposal(const PeerBytes& partner, int16_t value, const PeerBytes& offer)
{
    PeerWriter writer;
    writer.Bytes(partner).Int(value).Bytes(offer);
    return PeerCommand{PeerTradeProposalId, writer.Get()};
}
