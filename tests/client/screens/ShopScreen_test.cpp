/*
 * Runs the shop and checkout screens on a live screen manager, with a client that records its
 * commands instead of sending them. The fixture feeds the client the squad and the shop data as
 * commands, then tests work the screens through clicks or their public methods and check the
 * order, the boxes and the sent commands. The order belongs to the open shop, and the checkout
 * shows and changes that same order. Most tests keep a recording link, so a new balance does not
 * reach the screens by itself; tests that need that, or need the checkout to open, set the real
 * link first.
 */
#include "client/screens/shop/ShopScreen.h"

#include <gtest/gtest.h>

#include "gui/MessageBoxScreen.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/protocol/AccountHandlers.h"
#include "client/protocol/ClientLoopback.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/screens/shop/CheckOutScreen.h"
#include "client/units/FaceFixtures.h"
#include "core/FormatText.h"
#include "demo/DemoScreens.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenFixture.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerShopCommands.h"
#include "support/RecordingDesktop.h"
#include "support/TempFolder.h"
#include "support/WithoutLayouts.h"

namespace {

using Sent = RecordingGameClient::SentCommand;
using Bytes = std::vector<uint8_t>;

// The payload expected with command 51, which follows the order command 39 both after a purchase
// and after simply leaving.
const Bytes kBackToLocation = {0xFF, 0xFF};

// The shop on the demo server's squad (units 11 to 13, storage of 30, male,
// level 3, no clan) and assortment, on the sample prototypes and faces. The
// client's screen link records; tests that need the screens' own link set it.
class Shop : public ScreenTest {
protected:
    // The old folders are saved before the body changes them. The link must be set before the shop
    // data arrives, so that opening the shop is recorded, and the squad comes before the shop. The
    // log is cleared last, so tests see only their own messages.
    Shop() : stuffFolder(StuffRepository::Instance()->GetFolder()), faceFolder(UnitFaceRepository::Instance()->GetFolder())
    {
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
        UseFaceFolder(FaceElementFolder);
        world.client.SetGuiLink(gui);
        EXPECT_TRUE(world.client.Receive(33, PeerPlayerStatsCommand(PeerDemoShopSquad()).payload));
        ReceiveShop(1000);
        log.Clear();
    }
    // The repositories are shared by the whole test program, so the folders go back even when a
    // test has failed or has set another face folder itself.
    ~Shop() override
    {
        StuffRepository::Instance()->SetFolder(stuffFolder);
        UseFaceFolder(faceFolder);
    }

    void ReceiveShop(int64_t cash)
    {
        const PeerShopAssortment shop = PeerDemoShopAssortment();
        ASSERT_TRUE(world.client.Receive(38, PeerShopData(cash, &shop).payload));
    }
    // An access of 0 locks the shop, which makes an open shop leave; with 1 the shop stays open
    // and only takes the new cash.
    void ReceiveCash(int64_t cash, uint8_t access)
    {
        ASSERT_TRUE(world.client.Receive(15, PeerCashCommand(cash, access).payload));
    }

    // The information boxes open now, oldest first.
    std::vector<MessageBoxScreen*> Boxes() const
    {
        // These are plain pointers without ownership, valid only while the screen manager keeps
        // the boxes open, so they should be fetched again after frames have run.
        std::vector<MessageBoxScreen*> boxes;
        for (const IntrusivePtr<ScreenBase>& open : screens->GetScreens()) {
            if (MessageBoxScreen* box = dynamic_cast<MessageBoxScreen*>(open.Get()))
                boxes.push_back(box);
        }
        return boxes;
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (MessageBoxScreen* box : Boxes())
            texts.push_back(box->GetComponent("messagetext")->GetCaption());
        return texts;
    }

    // How many nodes of the tree show the texture.
    static int CountTexture(const IntrusivePtr<SceneNode>& node, const std::string& texture)
    {
        if (!node)
            return 0;
        int count = node->GetTextureName() == texture ? 1 : 0;
        // Children that are not scene nodes become null in the cast and count as 0, together with
        // anything below them.
        if (IntrusivePtr<ChildSet> children = node->GetChildren()) {
            for (const IntrusivePtr<HierarchyNode>& child : children->nodes)
                count += CountTexture(IntrusivePtr<SceneNode>(dynamic_cast<SceneNode*>(child.Get())), texture);
        }
        return count;
    }

    // The added screen needs a few frames before it can be clicked. The caller's pointer keeps the
    // shop alive for the test even after the manager has let it go.
    IntrusivePtr<ShopScreen> OpenShop()
    {
        IntrusivePtr<ShopScreen> shop = new ShopScreen(world.client);
        screens->AddScreen(shop, 0);
        Frames(3);
        return shop;
    }

    // The index of the entry of that value on the current page; -1 when none.
    static int32_t IndexOf(const ShopScreen& shop, int64_t value)
    {
        // Each part has a list of its own, so the index belongs to the current part and loses its
        // meaning when the part or page changes.
        const ListWidget& list = *shop.GetList(shop.GetCurrentPart());
        for (int32_t index = 0; index < list.GetItemCount(); ++index)
            if (list.GetItem(index)->GetValue() == value)
                return index;
        return -1;
    }
    static std::vector<int64_t> Values(const ShopScreen& shop)
    {
        std::vector<int64_t> values;
        const ListWidget& list = *shop.GetList(shop.GetCurrentPart());
        for (int32_t index = 0; index < list.GetItemCount(); ++index)
            values.push_back(list.GetItem(index)->GetValue());
        return values;
    }
    // Selects the entry of that value on the page and refreshes, as a click does.
    void Select(ShopScreen& shop, int64_t value)
    {
        const int32_t index = IndexOf(shop, value);
        // A failed check leaves only this helper, not the test that called it, so later failures
        // in the same test may just follow from this one.
        ASSERT_GE(index, 0) << value << " is on the page";
        // Setting the selection does not bring the buttons and the preview up to date; showing the
        // page again afterwards does that.
        shop.GetList(shop.GetCurrentPart())->SetSelection(index);
        shop.ShowPage();
    }
    // The page of part, category and sub-category.
    void ShowPage(ShopScreen& shop, int32_t part, int32_t category, int32_t sub = -1)
    {
        // Goes from the outer level to the inner one, since a category index only has a meaning
        // within its part. A negative sub-category leaves the choice to the screen.
        shop.SelectPart(part);
        shop.SelectCategory(category);
        if (sub >= 0)
            shop.SelectSubCategory(sub);
        shop.ShowPage();
    }

    std::vector<Sent> SentOf(int16_t id) const
    {
        std::vector<Sent> found;
        for (const Sent& sent : world.client.GetSent())
            if (sent.id == id)
                found.push_back(sent);
        return found;
    }
    std::vector<int16_t> SentIds() const
    {
        std::vector<int16_t> ids;
        for (const Sent& sent : world.client.GetSent())
            ids.push_back(sent.id);
        return ids;
    }
    std::string Text(const char* key) const { return LanguageManager::Instance()->GetLocalText(key); }

    std::string stuffFolder;
    std::string faceFolder;
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    DemoWorld world{input};
};

// Stuff page "Guns", first sub-category (firearms): 12 for 250, 13 for 400,
// 17 for 520; "Ammunition": 20 for 15.
constexpr int32_t kWeapons = 0;
// These are indexes of categories within part 0. Besides id 20, the ammunition page offers id 22
// for 30, which the refusal test uses.
constexpr int32_t kAmmunition = 1;
constexpr int32_t kArmour = 2;

TEST_F(Shop, TheShopDataCommandOpensTheShopOrRefreshesTheOpenOne)
{
    // This step comes from the shop data the fixture sent while it was being built, when no shop
    // was open.
    EXPECT_EQ(gui->steps, std::vector<std::string>{"ShowShop"});
    // Makes the recording link report the shop as open. The same command then has to refresh the
    // cash instead of opening a second shop.
    gui->openScreens.insert(ShopScreenName);
    ReceiveShop(900);
    EXPECT_EQ(gui->steps.back(), "UpdateShopCash");
    EXPECT_EQ(world.client.GetAccount().cash, 900);
}

TEST_F(Shop, ExitSendsTheOrderRequestWithoutPayloadThenTheLocationRequestOnce)
{
    IntrusivePtr<ShopScreen> shop = OpenShop();
    EXPECT_TRUE(world.client.GetSent().empty());
    Click(shop->GetComponent("exitbutton"));
    // The order matters: 39 closes the visit to the shop, and 51 asks for the location afterwards.
    // An empty payload on 39 is what tells leaving apart from buying.
    ASSERT_EQ(SentIds(), (std::vector<int16_t>{39, 51}));
    EXPECT_TRUE(world.client.GetSent()[0].payload.empty());
    EXPECT_EQ(world.client.GetSent()[1].payload, kBackToLocation);

    // A second exit, a buy or a locked cash update must not order again.
    Click(shop->GetComponent("exitbutton"));
    shop->SendOrder(true);
    // Locks the shop directly in the account and calls the update by hand, because the recording
    // link would not pass a cash command on to the screen.
    world.client.GetAccount().shopAccess = 0;
    shop->UpdateCash();
    EXPECT_EQ(SentIds(), (std::vector<int16_t>{39, 51}));
    EXPECT_TRUE(shop->IsOrderSent());
}

TEST_F(Shop, ALockedCashUpdateClosesTheCheckoutAndTheShopLeaves)
{
    // The cash command has to reach the open shop, and the checkout has to open, so the recording
    // link is replaced before the shop is created.
    world.client.SetGuiLink(new ScreenGuiLink());
    IntrusivePtr<ShopScreen> shop = OpenShop();
    shop->GetOrder()->AddEntry(ShopOrder::StuffEntry, 12, 0);
    shop->ShowPage();
    Click(shop->GetComponent("checkoutbutton"));
    Frames(3);
    ASSERT_TRUE(screens->FindScreen(CheckOutScreenName));

    ReceiveCash(1000, 1);
    EXPECT_TRUE(world.client.GetSent().empty()) << "an open shop only takes the cash";
    ReceiveCash(1000, 0);
    ASSERT_EQ(SentIds(), (std::vector<int16_t>{39, 51}));
    // The cart still holds a weapon at this point. Being locked out must drop it rather than buy
    // it, so the payload has to be empty.
    EXPECT_TRUE(world.client.GetSent()[0].payload.empty()) << "leaving is no purchase";
    EXPECT_EQ(world.client.GetSent()[1].payload, kBackToLocation);
    // Gives the checkout time to finish closing, as screens do not disappear in the frame in which
    // they are told to close.
    Frames(60);
    EXPECT_FALSE(screens->FindScreen(CheckOutScreenName));
    // A second locked update finds the order already sent, so the number of commands stays at two.
    ReceiveCash(1000, 0);
    EXPECT_EQ(world.client.GetSent().size(), 2u);
}

TEST_F(Shop, BuySendsTheWholeOrderThenTheLocationRequest)
{
    // The order needs the face element 3021, so this test uses another folder. The fixture's
    // destructor still restores the one that was set before the test.
    UseFaceFolder("tests/client/fixtures/shop/faces");
    world.client.SetGuiLink(new ScreenGuiLink());
    IntrusivePtr<ShopScreen> shop = OpenShop();
    ShopOrder& order = *shop->GetOrder();
    order.AddEntry(ShopOrder::StuffEntry, 501, 0);
    order.AddEntry(ShopOrder::StuffEntry, 501, 0);
    order.AddEntry(ShopOrder::AbilityEntry, 7, 0);
    ASSERT_TRUE(order.AddEntry(ShopOrder::FaceEntry, 3021, 1));
    shop->ShowPage();
    Click(shop->GetComponent("checkoutbutton"));
    Frames(3);
    IntrusivePtr<ScreenBase> open = screens->FindScreen(CheckOutScreenName);
    CheckOutScreen* checkout = dynamic_cast<CheckOutScreen*>(open.Get());
    ASSERT_TRUE(checkout);
    ASSERT_TRUE(checkout->GetComponent("buybutton")->IsEnabled());
    Click(checkout->GetComponent("buybutton"));

    ASSERT_EQ(SentIds(), (std::vector<int16_t>{39, 51}));
    const Bytes& payload = world.client.GetSent()[0].payload;
    ASSERT_EQ(payload.size(), 196u);
    // Counts take two bytes and ids four, lowest byte first: two pieces of stuff, 501 twice (F5 01
    // is 0x01F5), then one ability, 7. That makes 2 + 8 + 2 + 4 = 16 bytes.
    const Bytes head = {0x02, 0x00, 0xF5, 0x01, 0x00, 0x00, 0xF5, 0x01, 0x00, 0x00, 0x01, 0x00, 0x07, 0x00, 0x00, 0x00};
    EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 16), head);
    // The three unit ids follow with eight bytes each, which fills the bytes from 16 up to 40.
    PeerWriter units;
    units.Int(int64_t(11)).Int(int64_t(12)).Int(int64_t(13));
    EXPECT_EQ(Bytes(payload.begin() + 16, payload.begin() + 40), units.Get());
    // The remaining 156 bytes are 39 values of four bytes, 13 for each of the three units. Byte
    // 100 begins value 15 counted from 0, which is the third value of unit 1; all others are 0,
    // meaning no change.
    for (size_t at = 40; at < payload.size(); ++at) {
        const bool element = at >= 100 && at < 104;
        if (!element) {
            EXPECT_EQ(payload[at], 0) << at;
        }
    }
    // 3021 is 0x0BCD, so its bytes are CD 0B 00 00.
    EXPECT_EQ(Bytes(payload.begin() + 100, payload.begin() + 104), (Bytes{0xCD, 0x0B, 0x00, 0x00}));
    EXPECT_EQ(world.client.GetSent()[1].payload, kBackToLocation);

    Frames(60);
    EXPECT_FALSE(screens->FindScreen(CheckOutScreenName)) << "buy closes the checkout";
    Click(shop->GetComponent("exitbutton"));
    EXPECT_EQ(world.client.GetSent().size(), 2u) << "the order went once";

    // The server's new cash is the player's sign that the purchase went
    // through; a locked shop then sends nothing more.
    ReceiveCash(123, 1);
    EXPECT_EQ(shop->GetComponent("cashvalue")->GetCaption(), "123#{ec}");
    ReceiveCash(45, 0);
    EXPECT_EQ(shop->GetComponent("cashvalue")->GetCaption(), "45#{ec}");
    EXPECT_EQ(world.client.GetSent().size(), 2u);
}

TEST_F(Shop, ARefusedPurchaseShowsOneBoxAndChangesNothing)
{
    // The cash is chosen to leave exactly 15 after the weapon for 250: too little for id 22 at 30,
    // just enough for id 20 at 15.
    ReceiveShop(265);
    IntrusivePtr<ShopScreen> shop = OpenShop();
    ShowPage(*shop, 0, kWeapons, 0);
    Select(*shop, 12);
    EXPECT_TRUE(shop->CheckPurchase(true)) << "250 of 265";
    ShowPage(*shop, 0, kAmmunition);
    Select(*shop, 22);
    EXPECT_FALSE(shop->CheckPurchase(true)) << "30 more than 15 left";
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{Text("Screen.Shop.ErrorNotEnoughtMoney")});
    EXPECT_EQ(Boxes()[0]->GetYesCaption(), Text("ok"));
    EXPECT_FALSE(Text("ok").empty());
    // The id 0 counts pieces of any id. The result of 1 shows that the refused piece did not get
    // into the order under another id either.
    EXPECT_EQ(shop->GetOrder()->CountEntries(ShopOrder::StuffEntry, 0, 0), 1);
    EXPECT_EQ(shop->GetCartTotal(), 250);
    Select(*shop, 20);
    EXPECT_TRUE(shop->CheckPurchase(true)) << "15 of the 15 left";

    // Taking out is never checked, even with no cash at all.
    ReceiveShop(0);
    // The recording link only notes that new cash came, so the screen has to be told by hand.
    shop->UpdateCash();
    Select(*shop, 20);
    EXPECT_TRUE(shop->CheckPurchase(false));
    EXPECT_EQ(shop->GetOrder()->CountEntries(ShopOrder::StuffEntry, 20, 0), 0);
    // The one box is still the one from the earlier refusal; taking out has not added another.
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(Shop, TheFourthPieceFindsNoRoomInThreeFreePlaces)
{
    // Three free places out of a capacity of three means the squad's storage is empty, so only the
    // pieces in the cart use up the room.
    world.client.GetLobbyData().storage->SetCapacity(3);
    IntrusivePtr<ShopScreen> shop = OpenShop();
    EXPECT_EQ(shop->GetFreeStorage(), 3);
    ShowPage(*shop, 0, kAmmunition);
    Select(*shop, 20);
    for (int piece = 0; piece < 3; ++piece)
        EXPECT_TRUE(shop->CheckPurchase(true)) << piece;
    EXPECT_FALSE(shop->CheckPurchase(true));
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{Text("Screen.Shop.ErrorNotEnoughtSpace")});
    EXPECT_EQ(shop->GetOrder()->CountEntries(ShopOrder::StuffEntry, 20, 0), 3);
}

TEST_F(Shop, AbilitiesRefuseWithTheirClanAndLevelRulesThroughTheCheckedFormatter)
{
    IntrusivePtr<ShopScreen> shop = OpenShop();
    ShowPage(*shop, 2, 0);
    struct Case {
        int64_t ability;
        std::string text;
    };
    // The squad is level 3 and in no clan. Ability 6 needs a clan, 4 needs level 10 and 7 needs
    // level 5, so each one breaks a rule of its own.
    const Case cases[] = {
        {6, Text("Screen.Shop.ErrorRequiredClanIn")},
        {4, FormatText(Text("Screen.Shop.ErrorRequiredLevel"), 10)},
        {7, FormatText(Text("Screen.Shop.ErrorRequiredLevel"), 5)},
    };
    for (const Case& c : cases) {
        // Refusal boxes stay open and pile up during the loop, so each case counts from the number
        // before it and reads the newest text.
        const size_t before = Boxes().size();
        Select(*shop, c.ability);
        EXPECT_FALSE(shop->CheckPurchase(true)) << c.ability;
        ASSERT_EQ(Boxes().size(), before + 1) << c.ability;
        EXPECT_EQ(BoxTexts().back(), c.text);
    }
    // The expected text is made with the same formatter as the screen's, so the comparison alone
    // would also pass if the number were missing from both. This check proves that it is there.
    EXPECT_NE(cases[1].text.find("10"), std::string::npos);
    Select(*shop, 2);
    EXPECT_TRUE(shop->CheckPurchase(true));
    EXPECT_TRUE(shop->CheckPurchase(true));
    EXPECT_EQ(shop->GetOrder()->CountEntries(ShopOrder::AbilityEntry, 2, 0), 2);
}

TEST_F(Shop, AMaleSquadSeesNoTabOfACategoryForWomenAndTabsCloseRanks)
{
    IntrusivePtr<ShopScreen> shop = OpenShop();
    shop->SelectPart(1);
    // Hair, Hats, Long (female only, with a sub-category).
    EXPECT_TRUE(shop->GetCategoryTab(0)->GetVisibleFlag());
    EXPECT_TRUE(shop->GetCategoryTab(1)->GetVisibleFlag());
    EXPECT_FALSE(shop->GetCategoryTab(2)->GetVisibleFlag());
    EXPECT_FLOAT_EQ(shop->GetCategoryTab(1)->GetPosition().x, 54.0f);
    // Two tabs are visible, so the line stands at 108 - 27 = 81. The hidden third category does
    // not push it further.
    EXPECT_FLOAT_EQ(shop->GetComponent("categoryline")->GetPosition().x, 54.0f * 2 - 27.0f);
    EXPECT_FALSE(shop->GetCategoryTab(0)->IsEnabled()) << "the shown category's tab";
    EXPECT_FALSE(shop->GetPartTab(1)->IsEnabled());
    EXPECT_TRUE(shop->GetPartTab(0)->IsEnabled());

    shop->SelectPart(0);
    shop->SelectCategory(kWeapons);
    EXPECT_TRUE(shop->GetSubCategoryTab(2)->GetVisibleFlag()) << "the third, explosives";
    EXPECT_FALSE(shop->GetSubCategoryTab(3)->GetVisibleFlag());
}

// The server names its categories by text keys: the tabs show the texts in
// the player's language, never a key.
TEST_F(Shop, TheTabsShowTheCategoriesNamedByKeysInThePlayersLanguage)
{
    IntrusivePtr<ShopScreen> shop = OpenShop();
    const std::string stuff = Text("shopcategory.stuff");
    // An empty text would be found at position 0 of any caption, and the next check would then
    // pass without proving anything.
    ASSERT_FALSE(stuff.empty());
    // Only the beginning is compared, which leaves the caption of a part free to go on after the
    // name.
    EXPECT_EQ(shop->GetPartTab(0)->GetCaption().find(stuff), 0u) << shop->GetPartTab(0)->GetCaption();
    EXPECT_EQ(shop->GetCategoryTab(0)->GetCaption(), Text("shopcategory.guns"));
    shop->SelectCategory(kWeapons);
    EXPECT_EQ(shop->GetSubCategoryTab(0)->GetCaption(), "1") << "a number stays a number";
    // Goes through each part and looks for the '$' of a key that was not translated. Captions of
    // hidden tabs are checked as well, since they could be shown later.
    for (int32_t part = 0; part < 3; ++part) {
        shop->SelectPart(part);
        EXPECT_EQ(shop->GetPartTab(part)->GetCaption().find('$'), std::string::npos);
        for (int32_t tab = 0; tab < 4; ++tab)
            EXPECT_EQ(shop->GetCategoryTab(tab)->GetCaption().find('$'), std::string::npos) << part << " " << tab;
    }
}

TEST_F(Shop, ANewPageStartsUnselectedAtTheTopAndTheSamePageKeepsItsSelection)
{
    IntrusivePtr<ShopScreen> shop = OpenShop();
    ASSERT_EQ(shop->GetCurrentPart(), 0);
    const ListWidget& list = *shop->GetList(0);
    EXPECT_GT(list.GetItemCount(), 0) << "the first show fills the page";
    // -1 means that nothing is selected; the screen must not choose an entry for the player.
    EXPECT_EQ(list.GetSelection(), -1);
    ShowPage(*shop, 0, kArmour);
    Select(*shop, 31);
    const int32_t selected = list.GetSelection();
    shop->ShowPage();
    EXPECT_EQ(list.GetSelection(), selected);
    EXPECT_EQ(shop->GetArmourPreview(0), 31);
    // No page is shown by hand here: changing the category alone already has to clear the
    // selection and scroll to the top. A selection kept from the old page would point at a
    // different good on the new one.
    shop->SelectCategory(kAmmunition);
    EXPECT_EQ(list.GetSelection(), -1);
    EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(Shop, HairShowsItsGroupThenItsColoursAndAColourPreviewsTheShownGroup)
{
    IntrusivePtr<ShopScreen> shop = OpenShop();
    ShowPage(*shop, 1, 0);
    // 601 is male hair of group 1 (colours 1 to 3); 611 is for women.
    EXPECT_EQ(Values(*shop), (std::vector<int64_t>{2000001, 1000001, 1000002, 1000003}));
    // The value 2000001 stands for group 1, and 1000003 below for colour 3. The unit wears group 1
    // in colour 1, so choosing the group leads back to 601 and there is nothing to buy yet.
    Select(*shop, 2000001);
    EXPECT_EQ(shop->GetChosenFace(0, 6), 601) << "the group in the colour the unit wears";
    EXPECT_FALSE(shop->GetComponent("addbutton")->IsEnabled()) << "the unit has that group";
    Select(*shop, 1000003);
    // A colour is no element by itself. It is joined with the group shown, here group 1, which
    // gives 603.
    EXPECT_EQ(shop->GetChosenFace(0, 6), 603);
    EXPECT_TRUE(shop->GetComponent("addbutton")->IsEnabled());
    EXPECT_FALSE(shop->GetComponent("delbutton")->GetVisibleFlag());
    // With no cash left any checked purchase would be refused, so success with no box shows that
    // colours skip the check.
    ReceiveShop(0);
    EXPECT_TRUE(shop->CheckPurchase(true)) << "colours are never checked";
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(shop->GetOrder()->GetChosenFaceElement(0, 6), 603);
    // Only the colour differs from what the unit wears, so the slot counts as one change and not
    // two.
    EXPECT_EQ(CountCartEntries(*shop->GetOrder()), 1);
    EXPECT_TRUE(shop->GetComponent("delbutton")->GetVisibleFlag());

    // The reset clears the preview, not the order.
    Click(shop->GetComponent("refreshfacebutton"));
    EXPECT_EQ(shop->GetChosenFace(0, 6), 0);
    EXPECT_EQ(shop->GetOrder()->GetChosenFaceElement(0, 6), 603);
    // The preview is already empty here, so removing must work from the order itself. A chosen
    // element of 0 means the slot is back to no change.
    EXPECT_TRUE(shop->CheckPurchase(false));
    EXPECT_EQ(shop->GetOrder()->GetChosenFaceElement(0, 6), 0);
}

TEST_F(Shop, SwitchingUnitsSoundsOnlyForAnotherUnitAndTheFigureTurnsAround)
{
    IntrusivePtr<ShopScreen> shop = OpenShop();
    // Opening the shop was recorded by the fixture, and that step has to go before silence can be
    // checked.
    gui->steps.clear();
    shop->SelectUnit(0);
    EXPECT_TRUE(gui->steps.empty());
    // The icons count from 1 and the units from 0, so this click selects unit 1.
    Click(shop->GetComponent("icon2"));
    EXPECT_EQ(shop->GetSelectedUnit(), 1);
    EXPECT_EQ(gui->steps, std::vector<std::string>{"PlaySound /sound/switchweapon.ogg"});
    EXPECT_EQ(shop->GetDirection(1), 7);
    Click(shop->GetComponent("rotaterightbtn"));
    EXPECT_EQ(shop->GetDirection(1), 0);
    // From 0 two steps to the left go through 7 to 6. Unit 0 is still at 7 afterwards, because
    // each unit keeps a direction of its own.
    Click(shop->GetComponent("rotateleftbtn"));
    Click(shop->GetComponent("rotateleftbtn"));
    EXPECT_EQ(shop->GetDirection(1), 6);
    EXPECT_EQ(shop->GetDirection(0), 7);
    ASSERT_TRUE(shop->GetFigure(1));
    EXPECT_EQ(shop->GetFigure(1)->GetDirection(), 6);
}

TEST_F(Shop, TheChargePageOpensThroughTheDesktopWithItsValuesEncoded)
{
    RecordingDesktop desktop;
    UserAccount account;
    // The space, '&' and '=' would break up the address or start a new parameter if they were put
    // in as they are. They have to arrive as %20, %26 and %3D.
    account.hash = "a b&c=d";
    world.client.SetChargePageAddress(BuildChargePageAddress("Ann Lee&Co", account));
    world.client.SetGuiLink(new ScreenGuiLink());
    IntrusivePtr<ShopScreen> shop = OpenShop();
    Click(shop->GetComponent("rechargebutton"));
    shop->GetOrder()->AddEntry(ShopOrder::StuffEntry, 12, 0);
    // The order was changed directly, so the page is shown again; otherwise the checkout button
    // would not know that there is something in the cart.
    shop->ShowPage();
    Click(shop->GetComponent("checkoutbutton"));
    Frames(3);
    IntrusivePtr<ScreenBase> checkout = screens->FindScreen(CheckOutScreenName);
    ASSERT_TRUE(checkout);
    Click(static_cast<Screen*>(checkout.Get())->GetComponent("rechargebutton"));
    const std::string page = "https://www.talvik.example/shop/charge.php?login=Ann%20Lee%26Co&hash=a%20b%26c%3Dd";
    // The page is expected twice, once from the button in the shop and once from the one in the
    // checkout. Both have to use the same address.
    EXPECT_EQ(desktop.pages, (std::vector<std::string>{page, page}));
    EXPECT_TRUE(world.client.GetSent().empty());
}


TEST_F(Shop, AShopWithoutItsLayoutLeavesAtOnceAndACheckoutWithoutOneCloses)
{
    IntrusivePtr<ShopScreen> shop;
    IntrusivePtr<CheckOutScreen> checkout;
    {
        // Layouts are missing only inside this block. Both screens are built in it because their
        // constructors load the layout; the rest of the test runs with the layouts back.
        WithoutLayouts missing;
        shop = new ShopScreen(world.client);
        checkout = new CheckOutScreen(world.client);
    }
    EXPECT_FALSE(shop->IsLoaded());
    // The commands are already there before the shop was added to the manager, so the constructor
    // itself gives up the visit. Otherwise the player would be stuck in a shop that cannot be seen
    // or left.
    ASSERT_EQ(SentIds(), (std::vector<int16_t>{39, 51}));
    EXPECT_TRUE(world.client.GetSent()[0].payload.empty());
    EXPECT_EQ(world.client.GetSent()[1].payload, kBackToLocation);
    shop->UpdateCash();
    EXPECT_FALSE(shop->CheckPurchase(true));
    EXPECT_EQ(world.client.GetSent().size(), 2u);

    // Refreshing without widgets must do no harm. The screen can only close once it has been
    // added, so that is checked after some frames.
    checkout->Refresh();
    screens->AddScreen(checkout, 0);
    Frames(3);
    EXPECT_FALSE(IsOpen(checkout.Get()));
}

class CheckOut : public Shop {
protected:
    // Clicks the shop's own button, so the cart must hold something and the page must have been
    // shown since. Returns null when no checkout has opened, which the tests check before using
    // it.
    IntrusivePtr<CheckOutScreen> OpenCheckOut(ShopScreen& shop)
    {
        Click(shop.GetComponent("checkoutbutton"));
        Frames(3);
        IntrusivePtr<ScreenBase> open = screens->FindScreen(CheckOutScreenName);
        return IntrusivePtr<CheckOutScreen>(dynamic_cast<CheckOutScreen*>(open.Get()));
    }
    // Selects a row as a click on it does.
    static void SelectRow(CheckOutScreen& checkout, int32_t row)
    {
        // Setting the selection does not call the click handler, so the handler is called by hand
        // to bring the buttons up to date.
        checkout.GetList()->SetSelection(row);
        CheckOutScreen::OnListClick(checkout.GetList(), row);
    }
};

TEST_F(CheckOut, PiecesOfOneIdMakeOneRowAndRemovingKeepsTheSelection)
{
    IntrusivePtr<ShopScreen> shop = OpenShop();
    ShopOrder& order = *shop->GetOrder();
    for (int piece = 0; piece < 3; ++piece)
        order.AddEntry(ShopOrder::StuffEntry, 12, 0);
    order.AddEntry(ShopOrder::StuffEntry, 20, 0);
    shop->ShowPage();
    EXPECT_TRUE(shop->GetComponent("incart")->GetVisibleFlag());
    IntrusivePtr<CheckOutScreen> checkout = OpenCheckOut(*shop);
    ASSERT_TRUE(checkout);
    ASSERT_EQ(checkout->GetEntries().size(), 2u);
    EXPECT_EQ(checkout->GetEntries()[0].count, 3);
    EXPECT_EQ(checkout->GetEntries()[0].Total(), 750);
    // 3 * 250 + 15 = 765. The remove button stays disabled until a row has been chosen.
    EXPECT_EQ(checkout->GetTotal(), 765);
    EXPECT_EQ(checkout->GetComponent("costvalue")->GetCaption(), "765#{ec}");
    EXPECT_FALSE(checkout->GetComponent("removebutton")->IsEnabled());

    SelectRow(*checkout, 0);
    // Each click takes one piece and not the whole row: three become two, the row stays and so
    // does its selection, so the player can click again at once.
    Click(checkout->GetComponent("removebutton"));
    ASSERT_EQ(checkout->GetEntries().size(), 2u);
    EXPECT_EQ(checkout->GetEntries()[0].count, 2);
    EXPECT_EQ(checkout->GetList()->GetSelection(), 0);
    EXPECT_TRUE(checkout->GetComponent("buybutton")->IsEnabled());

    // This row has a single piece, so it disappears. The first row then goes from two pieces to
    // none in two clicks without being selected again in between.
    SelectRow(*checkout, 1);
    Click(checkout->GetComponent("removebutton"));
    SelectRow(*checkout, 0);
    Click(checkout->GetComponent("removebutton"));
    Click(checkout->GetComponent("removebutton"));
    EXPECT_TRUE(checkout->GetEntries().empty());
    EXPECT_EQ(checkout->GetList()->GetItemCount(), 0);
    EXPECT_FALSE(checkout->GetComponent("buybutton")->IsEnabled());
    EXPECT_TRUE(shop->GetComponent("incart")->GetVisibleFlag()) << "the shop shows it after close";
    // The shop does not follow the cart while the checkout is open. Closing is what makes it
    // refresh its cart sign and its buttons.
    Click(checkout->GetComponent("closebutton"));
    EXPECT_FALSE(shop->GetComponent("incart")->GetVisibleFlag());
    EXPECT_FALSE(shop->GetComponent("checkoutbutton")->IsEnabled());
    EXPECT_TRUE(world.client.GetSent().empty());
}

TEST_F(CheckOut, BuyIsEnabledExactlyWithSomethingInTheCartWithinTheCash)
{
    // Two weapons at 250 cost exactly 500, the last amount at which buying is allowed. One less,
    // 499 below, must disable the button.
    ReceiveShop(500);
    IntrusivePtr<ShopScreen> shop = OpenShop();
    shop->GetOrder()->AddEntry(ShopOrder::StuffEntry, 12, 0);
    shop->GetOrder()->AddEntry(ShopOrder::StuffEntry, 12, 0);
    shop->ShowPage();
    IntrusivePtr<CheckOutScreen> checkout = OpenCheckOut(*shop);
    ASSERT_TRUE(checkout);
    EXPECT_TRUE(checkout->GetComponent("buybutton")->IsEnabled()) << "500 of 500";
    ReceiveShop(499);
    // The recording link does not pass the new cash on, so the checkout is refreshed by hand.
    checkout->Refresh();
    EXPECT_FALSE(checkout->GetComponent("buybutton")->IsEnabled());
    EXPECT_EQ(checkout->GetComponent("cashvalue")->GetCaption(), "499#{ec}");
}

TEST_F(CheckOut, AFaceRowCostsItsGroupAndColourAndUnknownGoodsAreSkipped)
{
    IntrusivePtr<ShopScreen> shop = OpenShop();
    ShopOrder& order = *shop->GetOrder();
    order.AddEntry(ShopOrder::StuffEntry, 501, 0);
    // The arguments are group 3, colour 4 and unit 2. The unit changes both, so the row costs 130
    // + 50 = 180.
    ASSERT_TRUE(order.ChooseFaceElement(3, 4, 2));
    order.AddEntry(ShopOrder::AbilityEntry, 2, 0);
    shop->ShowPage();
    IntrusivePtr<CheckOutScreen> checkout = OpenCheckOut(*shop);
    ASSERT_TRUE(checkout);
    // Three goods were added, but one without a prototype cannot be listed. It is left out with a
    // warning in the log, and the rows behind it move up.
    ASSERT_EQ(checkout->GetEntries().size(), 2u) << "stuff 501 has no prototype";
    EXPECT_EQ(checkout->GetEntries()[0].kind, ShopOrder::FaceEntry);
    EXPECT_EQ(checkout->GetEntries()[0].unit, 2);
    EXPECT_EQ(checkout->GetEntries()[0].price, 130 + 50) << "group 3 and colour 4";
    EXPECT_EQ(checkout->GetList()->GetItemCount(), 2);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Checkout: the cart holds an unknown good, kind 0, id 501"));
    // The face row points from its element to the unit; other rows have no arrow.
    EXPECT_EQ(CountTexture(checkout->GetList()->GetItem(0)->node, "/texture/gui/screen/gui1.png"), 1);
    EXPECT_EQ(CountTexture(checkout->GetList()->GetItem(1)->node, "/texture/gui/screen/gui1.png"), 0);
}

TEST_F(CheckOut, ACheckoutWithoutAShopClosesItself)
{
    IntrusivePtr<CheckOutScreen> checkout = new CheckOutScreen(world.client);
    // With no shop open there is no order to show. Refreshing must cope with that even before the
    // screen is added, and afterwards the screen has to close without a click.
    checkout->Refresh();
    screens->AddScreen(checkout, 0);
    Frames(60);
    EXPECT_FALSE(IsOpen(checkout.Get()));
}

} // namespace
