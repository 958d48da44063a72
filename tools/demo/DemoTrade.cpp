/*
 * Opens the trade screen in the middle of an exchange: own stuff offered and a partner's proposal
 * on show. The profile and storage are set before the screen is built, the own offer is made
 * through the screen's own click handler, and the partner's side is passed in directly. What these
 * steps would have sent is cleared at the end, so a caller sees only what happens later.
 */
#include "demo/DemoTrade.h"

#include <cstdint>
#include <utility>

#include "client/items/GameContainer.h"
#include "client/protocol/ChatLog.h"
#include "client/screens/trade/TradeScreen.h"
#include "demo/DemoScreens.h"

namespace {

const int64_t kOwnId = 0x0A00000001;
const int16_t kStorageCapacity = 60;
const int16_t kPartnerFree = 41;

// Sample prototypes with their counts: armour, medkits, firearms, ammunition
// and a knife.
const std::pair<uint16_t, int16_t> kOwnStuff[] = {
    {30, 1}, {80, 3}, {12, 1}, {20, 40}, {31, 1}, {81, 2}, {13, 1}, {21, 25}, {10, 1}, {17, 1}, {22, 60},
};
const std::pair<uint16_t, int16_t> kPartnerStuff[] = {{16, 1}, {80, 5}, {20, 80}};

// Numbers the items upwards from firstStuffId: the eleven own ones get 1001 to 1011, the partner's
// three 2001 to 2003. Keep the ranges apart when adding stuff, so that no id occurs on both sides.
IntrusivePtr<GameContainer> Holding(int64_t id, int64_t firstStuffId, const std::pair<uint16_t, int16_t>* stuff,
                                    size_t count)
{
    IntrusivePtr<GameContainer> container(new GameContainer(id, kStorageCapacity));
    for (size_t index = 0; index < count; ++index) {
        IntrusivePtr<StuffItem> item(new StuffItem());
        item->SetPrototype(stuff[index].first);
        item->SetId(firstStuffId + int64_t(index));
        item->SetCount(stuff[index].second);
        container->AddStuff(item, -1);
    }
    return container;
}

} // namespace

IntrusivePtr<TradeScreen> OpenDemoTrade(DemoWorld& world)
{
    LobbyData& lobby = world.client.GetLobbyData();
    lobby.profile = new PlayerProfile(kOwnId, DemoWorld::CannedAccountName, 1);
    lobby.profile->playerId = kOwnId;
    lobby.profile->level = 6;
    // The element count comes from the array's size, so a pair added to kOwnStuff is picked up
    // without a change here.
    lobby.storage = Holding(kOwnId, 1001, kOwnStuff, sizeof(kOwnStuff) / sizeof(kOwnStuff[0]));
    ChatLog::Instance()->Add(ChatMessage("Tove", DemoWorld::CannedAccountName, "Two medkits for the rifle?"));

    IntrusivePtr<TradeScreen> screen(new TradeScreen(world.client));
    // Clicked twice to match the two medkits of the chat line. The second pair of kOwnStuff, index
    // 1, has a count of 3, enough for both clicks if the list keeps the order of filling.
    screen->OnCellRightClick(TradeScreen::kStockList, 1);
    screen->OnCellRightClick(TradeScreen::kStockList, 1);
    IntrusivePtr<PlayerInfo> partner(new PlayerInfo());
    partner->name = "Tove";
    partner->level = 5;
    screen->ShowProposal(partner,
                         Holding(0, 2001, kPartnerStuff, sizeof(kPartnerStuff) / sizeof(kPartnerStuff[0])),
                         kPartnerFree);
    // The canned offer's proposals are the scene's making, not the screen's opening.
    world.client.ClearSent();
    return screen;
}
