/*
 * Applies the server's shop and trade commands to the account, the lobby's containers and the open
 * screens. Payloads are read into fresh objects first and stored or shown only after the read
 * succeeded. Apart from the command that opens the trade, the trade handlers first ask IsTradeOpen
 * and drop the command otherwise. The trade's state lives in the GUI: a refresh sets it to 3, and
 * a result reads it to decide what to tell the player before setting it to 0.
 */
#include "client/protocol/ShopHandlers.h"

#include <cstdint>

#include "client/items/ShopAssortment.h"
#include "client/protocol/GameClient.h"
#include "core/util/file/MemoryFile.h"
#include "net/Command.h"
#include "net/RecordReader.h"

namespace {

const char* const ShopScreenName = "ShopScreen";
const char* const TradeScreenName = "TradeScreen";

// Trade commands count only outside a battle and while the trade screen is
// open.
bool IsTradeOpen(GameClient& client)
{
    return !client.GetCombatLink().IsInCombat() && client.GetGuiLink().IsScreenOpen(TradeScreenName);
}

// The own container of that id: the storage (the player's id) or a unit's
// inventory (the unit's id); null when it is none of them.
IntrusivePtr<GameContainer>* FindOwnContainer(LobbyData& lobby, int64_t id)
{
    // The result is the address of the lobby's own pointer, not the container, so that the caller
    // can put another container in its place.
    if (lobby.IsOwnPlayer(id))
        return &lobby.storage;
    const int32_t slot = lobby.FindUnitSlot(id);
    return slot >= 0 ? &lobby.unitContainers[slot] : nullptr;
}

} // namespace

bool OnCommandShopData(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    RecordReader reader(*payload, "ShopData");
    int64_t cash = 0;
    int16_t unused = 0;
    uint8_t hasAssortment = 0;
    // These reads go unchecked one by one; IsOk below answers for all of them, and it is asked
    // before hasAssortment is believed.
    reader.Read(cash);
    reader.Read(unused);
    reader.Read(hasAssortment);
    IntrusivePtr<ShopAssortment> assortment;
    if (reader.IsOk() && hasAssortment != 0) {
        assortment = new ShopAssortment();
        reader.Nested([&](BaseFile& record) { return assortment->Read(record); });
    }
    if (!reader.IsOk())
        return false;
    client.GetAccount().cash = cash;
    // A command without an assortment changes the cash only, and the assortment received earlier
    // stays.
    if (assortment)
        client.GetLobbyData().shopAssortment = assortment;
    if (!CheckUnprocessedData(*payload))
        return false;
    GuiLink& gui = client.GetGuiLink();
    if (gui.IsScreenOpen(ShopScreenName))
        gui.UpdateShopCash();
    else
        gui.ShowShop();
    return true;
}

bool OnCommandOpenTrade(GameClient& client, IntrusivePtr<Command>)
{
    // The trade screen is not required here, as this command is the one that opens it.
    if (client.GetCombatLink().IsInCombat())
        return false;
    client.GetGuiLink().ShowTrade();
    return true;
}

bool OnCommandTradeUpdate(GameClient& client, IntrusivePtr<Command> command)
{
    if (!IsTradeOpen(client))
        return false;
    IntrusivePtr<MemoryFile> payload = PayloadOrEmpty(command);
    IntrusivePtr<GameContainer> container(new GameContainer());
    // A failed read returns before the lobby or the screen has seen the new container.
    if (!container->Read(*payload))
        return false;
    // The record of its id, when there is one, takes it; the trade screen
    // shows whatever the server says is offered from.
    if (IntrusivePtr<GameContainer>* own = FindOwnContainer(client.GetLobbyData(), container->GetId()))
        *own = container;
    // The lobby and the trade screen now share one container object. The lobby's record is already
    // replaced, even when the screen answers false.
    return client.GetGuiLink().SetOwnTradeContainer(container);
}

bool OnCommandTradeRefresh(GameClient& client, IntrusivePtr<Command>)
{
    if (!IsTradeOpen(client))
        return false;
    client.GetGuiLink().SetTradeState(3);
    return true;
}

bool OnCommandTradeResult(GameClient& client, IntrusivePtr<Command>, bool exchanged)
{
    if (!IsTradeOpen(client))
        return false;
    GuiLink& gui = client.GetGuiLink();
    const int32_t state = gui.GetTradeState();
    // Only in states 2 and 3 is the outcome told with a sound and a message; from another state
    // the trade returns to 0 silently.
    if (state == 2 || state == 3) {
        gui.PlaySound(exchanged ? "/sound/exchange_complete.ogg" : "/sound/exchange_failed.ogg");
        gui.AddTradeMessage(exchanged ? "Screen.Trade.MsgStuffExchanged" : "Screen.Trade.MsgOpponentDisagree");
        // After a refusal the partner's offer stays on the screen.
        if (exchanged)
            gui.ClearTradePartnerOffer();
    }
    gui.SetTradeState(0);
    return true;
}

bool OnCommandTradeProposal(GameClient& client, IntrusivePtr<Command> command)
{
    if (!IsTradeOpen(client))
        return false;
    IntrusivePtr<MemoryFile> payload = PayloadOrEmpty(command);
    IntrusivePtr<PlayerInfo> partner(new PlayerInfo());
    IntrusivePtr<GameContainer> offer(new GameContainer());
    int16_t value = 0;
    RecordReader reader(*payload, "TradeProposal");
    // The order is that of the wire: partner, number, offer. The screen gets them only when all
    // three were read and no byte is left.
    reader.Nested([&](BaseFile& record) { return partner->Read(record, false); });
    reader.Read(value);
    reader.Nested([&](BaseFile& record) { return offer->Read(record); });
    if (!reader.IsOk() || !CheckUnprocessedData(*payload))
        return false;
    client.GetGuiLink().ShowTradeProposal(partner, offer, value);
    return true;
}

void RegisterShopHandlers(GameClient& client)
{
    client.RegisterHandlers({
        {38, OnCommandShopData},
        {77, OnCommandOpenTrade},
        {78, OnCommandTradeUpdate},
        {82, OnCommandTradeRefresh},
        {85, OnCommandTradeProposal},
    });
    // Commands 83 and 84 have no field for the outcome, so the id decides it and each lambda
    // passes it on as a bool. The captured pointer requires the client to outlive its handlers.
    GameClient* self = &client;
    client.RegisterHandler(83,
                           [self](IntrusivePtr<Command> command) { return OnCommandTradeResult(*self, command, true); });
    client.RegisterHandler(84,
                           [self](IntrusivePtr<Command> command) { return OnCommandTradeResult(*self, command, false); });
}
