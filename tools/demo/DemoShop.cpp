/*
 * Opens the shop, its abilities part and the checkout over the demo server's data. ReceiveShop
 * brings squad, assortment and cash into the client, OpenShopWithCart builds the shop on them and
 * fills its order, and the three public functions start from that shop. The data has to be in the
 * client before the screen is constructed.
 */
#include "demo/DemoShop.h"

#include "client/screens/shop/CheckOutScreen.h"
#include "client/screens/shop/ShopScreen.h"
#include "demo/DemoScreens.h"
#include "gui/ScreenManager.h"
#include "peer/PeerDemoShop.h"
#include "core/util/file/BaseFile.h"
#include "core/util/file/MemoryFile.h"

namespace {

// The squad through the client's own handler; the cash and the assortment
// as the shop's command would leave them, without the command's step that
// opens the shop.
void ReceiveShop(DemoWorld& world)
{
    world.client.Receive(33, PeerPlayerStatsCommand(PeerDemoShopSquad()).payload);
    PeerWriter bytes;
    PeerDemoShopAssortment().Write(bytes);
    IntrusivePtr<MemoryFile> file(new MemoryFile());
    file->Write(bytes.Get().data(), long(bytes.Get().size()));
    // Writing leaves the position at the end of the file, so without this step Read would start
    // behind the data.
    file->Seek(0, BaseFile::SeekBegin);
    IntrusivePtr<ShopAssortment> assortment(new ShopAssortment());
    // An assortment that cannot be read is dropped, and the lobby keeps the one it had.
    if (assortment->Read(*file))
        world.client.GetLobbyData().shopAssortment = assortment;
    world.client.GetAccount().cash = PeerDemoCash;
    world.client.GetAccount().shopAccess = 1;
}

IntrusivePtr<ShopScreen> OpenShopWithCart(DemoWorld& world)
{
    ReceiveShop(world);
    IntrusivePtr<ShopScreen> shop = new ShopScreen(world.client);
    // A shop without an order is still shown, only with nothing in the cart.
    if (ShopOrder* order = shop->GetOrder().Get()) {
        // The same piece is added twice on purpose, so the cart has a count of two to show.
        order->AddEntry(ShopOrder::StuffEntry, 12, 0);
        order->AddEntry(ShopOrder::StuffEntry, 12, 0);
        order->AddEntry(ShopOrder::StuffEntry, 30, 0);
        order->AddEntry(ShopOrder::AbilityEntry, 2, 0);
        order->ChooseFaceElement(0, 3, 0);
    }
    // Comes after the order is filled, so that the page is shown with the cart in place.
    shop->ShowPage();
    return shop;
}

} // namespace

IntrusivePtr<Screen> OpenDemoShop(DemoWorld& world)
{
    return OpenShopWithCart(world);
}

IntrusivePtr<Screen> OpenDemoShopAbilities(DemoWorld& world)
{
    IntrusivePtr<ShopScreen> shop = OpenShopWithCart(world);
    shop->SelectPart(ShopAssortment::AbilityPart);
    return shop;
}

IntrusivePtr<Screen> OpenDemoCheckOut(DemoWorld& world)
{
    // The checkout is given only the client, not the shop, so the shop is handed to the screen
    // manager first, which also keeps it alive beneath.
    ScreenManager::Instance()->AddScreen(OpenShopWithCart(world), 0);
    IntrusivePtr<CheckOutScreen> checkout = new CheckOutScreen(world.client);
    checkout->Refresh();
    return checkout;
}
