#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <memory>

#include "client/screens/CannedScreenFixture.h"
#include "demo/DemoScreens.h"
#include "client/items/ShopAssortment.h"
#include "client/items/ShopPart.h"
#include "client/screens/shop/ShopScreen.h"
#include "client/screens/unit/PercAddScreen.h"
#include "client/screens/unit/UnitPercScreen.h"
#include "client/screens/unit/UnitStorageScreen.h"
#include "client/items/StuffRepository.h"
#include "gui/GameMouse.h"
#include "gui/Language.h"
#include "gui/LanguageManager.h"
#include "gui/ListDefaults.h"
#include "gui/ListWidget.h"
#include "gui/ScreenCheck.h"
#include "gui/ScrollBar.h"

namespace {

// The unit and perk screens on their canned data, on the null device at
// 800 x 600: what each draws, measured against the frame it belongs in.
class UnitScreenPicturesTest : public CannedScreenTest {
protected:
    IntrusivePtr<Screen> Open(const std::string& name)
    {
        const DemoScreen* entry = FindDemoScreen(name);
        if (entry == nullptr)
            return nullptr;
        IntrusivePtr<Screen> screen = entry->open(*world);
        screens->AddScreen(screen, 0);
        Settle();
        return screen;
    }
};

// The component's box, less its frame's border.
ViewBox InnerBox(const GUIComponent& component, float border)
{
    const Vector2 centre = component.GetHitCentre();
    const float halfWidth = float(component.GetWidth()) / 2.0f - border;
    const float halfHeight = float(component.GetHeight()) / 2.0f - border;
    return {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
}

IntrusivePtr<GUIComponent> Named(const Screen& screen, const std::string& name)
{
    return name == "root" ? screen.GetRoot() : screen.GetComponent(name);
}

TEST_F(UnitScreenPicturesTest, WhatAComponentDrawsStaysInsideTheFrameItBelongsIn)
{
    struct Case {
        const char* screen;
        const char* drawn;  // everything the nodes under this component's node draw
        const char* within; // the component whose frame holds it
        float border;       // the frame's border, kept clear
        bool ownPicture;    // the component's own picture counts too
    };
    const Case cases[] = {
        // The own unit's figure and shadow inside its 64-pixel icon.
        {"ChangeStuffScreen", "icon1", "icon1", 2.0f, false},
        // The storage's frame and buttons clear of the screen's frame.
        {"UnitStorageScreen", "storage", "root", 8.0f, true},
        {"UnitStorageScreen", "storagepackammo", "root", 8.0f, true},
        {"UnitStorageScreen", "inventory", "root", 8.0f, true},
        // The stock's items inside the stock's frame.
        {"UnitInventoryScreen", "inventory", "invframe", 2.0f, false},
        // A weapon's ammunition picture and count inside its slot.
        {"UnitInventoryScreen", "weaponslot1", "weaponframe1", 2.0f, false},
        // A perk's description wraps inside the information panel.
        {"PercAddScreen", "description", "percinfopanel", 4.0f, false},
        // The skills screen's perk panel as a click on a perk opens it: its
        // text inside it, the panel inside the view.
        {"UnitPercPerkInfo", "description", "percinfopanel", 4.0f, false},
        {"UnitPercPerkInfo", "percinfopanel", "root", 0.0f, true},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.screen) + ": " + c.drawn + " in " + c.within;
        IntrusivePtr<Screen> screen = Open(c.screen);
        ASSERT_NE(screen, nullptr) << where;
        IntrusivePtr<GUIComponent> drawn = Named(*screen, c.drawn);
        IntrusivePtr<GUIComponent> within = Named(*screen, c.within);
        ASSERT_TRUE(drawn && within && drawn->GetNode()) << where;
        ViewBox box;
        const SceneNode& node = *drawn->GetNode();
        ASSERT_TRUE(c.ownPicture ? DrawnBox(node, box) : ChildrenBox(node, box)) << where << " draws nothing";
        const ViewBox frame = InnerBox(*within, c.border);
        EXPECT_TRUE(Inside(box, frame)) << where << ": " << box.Describe() << " outside " << frame.Describe();
        screens->RemoveAll();
        world->client.ClearSent();
    }
}

// Every perk's text is read whole on both screens that show it, in every
// sample language: each text wraps inside the information panel, under the
// icon and the name, and the texts of the perk choice's panel stand one
// under the other.
TEST_F(UnitScreenPicturesTest, EveryPerksTextStaysInsideItsPanelOnBothScreensInEveryLanguage)
{
    struct Case {
        const char* screen;
        std::vector<const char*> texts;  // top to bottom
        std::vector<const char*> header; // above them
        std::function<void(Screen&, uint16_t)> show;
    };
    const Case cases[] = {
        {"PercAddScreen",
         {"description", "action", "actiontext", "required", "requiredtext"},
         {"icon", "name"},
         [](Screen& screen, uint16_t perk) { static_cast<PercAddScreen&>(screen).FillItem(perk); }},
        {"UnitPercScreen",
         {"description"},
         {"icon"},
         [](Screen& screen, uint16_t perk) { static_cast<UnitPercScreen&>(screen).ShowPerkInfo(perk); }},
    };
    const StuffRepository::PerkList* perks = StuffRepository::Instance()->LoadPerkList(UnitPerks);
    ASSERT_TRUE(perks && !perks->empty());
    LanguageManager& languages = *LanguageManager::Instance();
    const std::string chosen = LanguageName(languages.GetCurrentLanguage());
    ASSERT_GE(languages.GetAvailableLanguages().size(), 2u);
    for (int32_t language : languages.GetAvailableLanguages()) {
        const std::string where = LanguageName(language);
        ASSERT_TRUE(languages.LoadLanguage(where));
        for (const Case& c : cases) {
            IntrusivePtr<Screen> screen = Open(c.screen);
            ASSERT_NE(screen, nullptr) << c.screen;
            const IntrusivePtr<GUIComponent> panel = screen->GetComponent("percinfopanel");
            ASSERT_TRUE(panel) << c.screen;
            for (const IntrusivePtr<Perk>& perk : *perks) {
                const std::string what = where + " " + c.screen + " perk " + std::to_string(perk->GetId());
                c.show(*screen, uint16_t(perk->GetId()));
                Settle();
                ASSERT_TRUE(panel->IsVisible()) << what;
                const ViewBox frame = InnerBox(*panel, 4.0f);
                bool hasAbove = false;
                float lastBottom = frame.top;
                for (const char* name : c.header) {
                    const IntrusivePtr<GUIComponent> part = panel->FindComponent(name);
                    ViewBox box;
                    if (part && ChildrenBox(*part->GetNode(), box)) {
                        lastBottom = std::max(lastBottom, box.bottom);
                        hasAbove = true;
                    }
                }
                // The skills screen shows the name as the panel's own caption.
                ViewBox name;
                if (!panel->GetCaption().empty() && panel->GetCaptionNode() && DrawnBox(*panel->GetCaptionNode(), name))
                    lastBottom = std::max(lastBottom, name.bottom);
                ASSERT_TRUE(hasAbove) << what;
                int32_t shown = 0;
                for (const char* name : c.texts) {
                    const IntrusivePtr<GUIComponent> text = panel->FindComponent(name);
                    ASSERT_TRUE(text) << what << " " << name;
                    ViewBox box;
                    if (!text->IsVisible() || text->GetCaption().empty() || !ChildrenBox(*text->GetNode(), box))
                        continue;
                    ++shown;
                    EXPECT_TRUE(Inside(box, frame)) << what << " " << name << ": " << box.Describe() << " outside "
                                                    << frame.Describe();
                    EXPECT_GE(box.top, lastBottom) << what << " " << name << " runs into what stands above it";
                    lastBottom = box.bottom;
                }
                EXPECT_GT(shown, 0) << what;
            }
            screens->RemoveAll();
            world->client.ClearSent();
        }
    }
    languages.LoadLanguage(chosen);
}

// The shown unit's icon wears the gold rim: drawn around the icon, in front
// of the window and behind the icon's own picture; the icon keeps its hint
// while it is disabled for being the shown one.
TEST_F(UnitScreenPicturesTest, TheShownUnitIsMarkedWithARimAroundItsIcon)
{
    for (const char* name : {"ShopScreen", "UnitStorageScreen", "UnitInventoryScreen"}) {
        IntrusivePtr<Screen> screen = Open(name);
        ASSERT_NE(screen, nullptr) << name;
        IntrusivePtr<GUIComponent> rim = screen->GetComponent("unitselector");
        ASSERT_TRUE(rim && rim->GetNode()) << name;
        ViewBox drawn;
        ASSERT_TRUE(DrawnBox(*rim->GetNode(), drawn)) << name << ": the rim draws nothing";
        int32_t marked = 0;
        for (const char* iconName : {"icon1", "icon2", "icon3"}) {
            IntrusivePtr<GUIComponent> icon = screen->GetComponent(iconName);
            ASSERT_TRUE(icon) << name << " " << iconName;
            const ViewBox inner = InnerBox(*icon, 0.0f);
            if (!Inside(inner, drawn))
                continue;
            ++marked;
            const float rimDepth = rim->GetNode()->GetWorldPosition().z;
            EXPECT_LT(rimDepth, screen->GetRoot()->GetNode()->GetWorldPosition().z) << name << ": behind the window";
            EXPECT_GT(rimDepth, icon->GetNode()->GetWorldPosition().z) << name << ": over the icon";
            EXPECT_LE(drawn.Width(), inner.Width() + 12.0f) << name << ": a rim, not a cover";
            if (!icon->IsEnabled()) {
                EXPECT_TRUE(icon->IsForceHint()) << name << " " << iconName << ": its hint is gone";
            }
        }
        EXPECT_EQ(marked, 1) << name << ": " << drawn.Describe();
        screens->RemoveAll();
        world->client.ClearSent();
    }
}

TEST_F(UnitScreenPicturesTest, StuffScreensClearTheListPanelAndKeepTheCells)
{
    const uint32_t background = ListBackgroundColour;
    const int32_t scrollBarWidth = ListScrollBarWidth;
    const uint32_t odd = ListOddCellColour;
    const uint32_t even = ListEvenCellColour;
    for (const char* name : {"ChangeStuffScreen", "ShopScreen", "TradeScreen", "UnitInventoryScreen",
                             "UnitStorageScreen"}) {
        // The looks a lobby list leaves behind.
        ListBackgroundColour = 0x55004488;
        ListScrollBarWidth = 20;
        ASSERT_NE(Open(name), nullptr) << name;
        EXPECT_EQ(ListBackgroundColour, 0x00FFFFFFu) << name;
        EXPECT_EQ(ListScrollBarWidth, 34) << name;
        EXPECT_EQ(ListOddCellColour, odd) << name;
        EXPECT_EQ(ListEvenCellColour, even) << name;
        screens->RemoveAll();
        Settle();
        world->client.ClearSent();
    }
    ListBackgroundColour = background;
    ListScrollBarWidth = scrollBarWidth;
}

// A stack's count and the price in a shop cell stay apart, a long price
// too, in every sample language.
TEST_F(UnitScreenPicturesTest, AStacksCountAndItsPriceStayApartInAShopCell)
{
    const uint16_t kRifleAmmo = 21;
    const int32_t kAmmoCategory = 1;
    LanguageManager& languages = *LanguageManager::Instance();
    const std::string chosen = LanguageName(languages.GetCurrentLanguage());
    for (int32_t language : languages.GetAvailableLanguages()) {
        const std::string where = LanguageName(language);
        ASSERT_TRUE(languages.LoadLanguage(where));
        IntrusivePtr<Screen> screen = Open("ShopScreen");
        ShopScreen* shop = dynamic_cast<ShopScreen*>(screen.Get());
        ASSERT_NE(shop, nullptr) << where;
        const IntrusivePtr<ShopAssortment>& assortment = world->client.GetLobbyData().shopAssortment;
        const IntrusivePtr<ShopPart> stuff = assortment ? assortment->GetPart(ShopAssortment::StuffPart) : nullptr;
        const IntrusivePtr<ShopItem> ammo = stuff ? stuff->FindShopItem(kRifleAmmo) : nullptr;
        ASSERT_TRUE(ammo) << where;
        ammo->price = 99999;
        shop->SelectCategory(kAmmoCategory);
        Settle();
        const ListWidget& list = *shop->GetList(ShopAssortment::StuffPart);
        ASSERT_GT(list.GetItemCount(), 0) << where;
        for (int32_t index = 0; index < list.GetItemCount() && index < list.GetCellCount(); ++index) {
            const IntrusivePtr<GUIComponent> cell = list.GetCell(index);
            const IntrusivePtr<ChildSet> pictures = cell && cell->GetNode() ? cell->GetNode()->GetChildren() : nullptr;
            ASSERT_TRUE(pictures && !pictures->nodes.empty()) << where << " cell " << index;
            const SceneNode* entry = NodeAs<SceneNode>(pictures->nodes.begin()->Get());
            ASSERT_TRUE(entry && entry->GetChildren()) << where << " cell " << index;
            // The icon, made first; then the count, the price and any marks,
            // each apart from the others by a few pixels.
            std::vector<ViewBox> marks;
            bool icon = true;
            for (const IntrusivePtr<HierarchyNode>& part : entry->GetChildren()->nodes) {
                ViewBox box;
                if (!icon && DrawnBox(*NodeAs<SceneNode>(part.Get()), box))
                    marks.push_back(box);
                icon = false;
            }
            EXPECT_GE(marks.size(), 2u) << where << " cell " << index << ": a count and a price";
            for (size_t a = 0; a < marks.size(); ++a)
                for (size_t b = a + 1; b < marks.size(); ++b)
                    EXPECT_FALSE(marks[a].Overlaps(marks[b], -3.0f))
                        << where << " cell " << index << ": " << marks[a].Describe() << " meets " << marks[b].Describe();
        }
        screens->RemoveAll();
        world->client.ClearSent();
    }
    languages.LoadLanguage(chosen);
}

// Every node below the node, the node included, that draws a picture.
std::vector<const SceneNode*> DrawingSprites(const SceneNode& node)
{
    std::vector<const SceneNode*> sprites;
    std::vector<const HierarchyNode*> open = {&node};
    while (!open.empty()) {
        const HierarchyNode* next = open.back();
        open.pop_back();
        const SceneNode* sprite = dynamic_cast<const SceneNode*>(next);
        if (sprite && sprite->IsVisible() && !sprite->GetQuad().IsEmpty())
            sprites.push_back(sprite);
        if (const IntrusivePtr<ChildSet> children = next->GetChildren())
            for (const IntrusivePtr<HierarchyNode>& child : children->nodes)
                open.push_back(child.Get());
    }
    return sprites;
}

// The red cross of stuff the selected unit cannot use (the laser rifle asks
// for a higher level) reaches into the cell's price corner: the price is
// drawn over it, so every digit reads.
TEST_F(UnitScreenPicturesTest, AShopCellsPriceIsDrawnOverTheUnusableCross)
{
    const int64_t kLaserRifle = 17;
    IntrusivePtr<Screen> screen = Open("ShopScreen");
    ShopScreen* shop = dynamic_cast<ShopScreen*>(screen.Get());
    ASSERT_NE(shop, nullptr);
    const ListWidget& list = *shop->GetList(ShopAssortment::StuffPart);
    int32_t index = 0;
    while (index < list.GetItemCount() && list.GetItem(index)->GetValue() != kLaserRifle)
        ++index;
    ASSERT_LT(index, std::min(list.GetItemCount(), list.GetCellCount())) << "the laser rifle shows on the page";
    const IntrusivePtr<GUIComponent> cell = list.GetCell(index);
    const IntrusivePtr<ChildSet> pictures = cell && cell->GetNode() ? cell->GetNode()->GetChildren() : nullptr;
    ASSERT_TRUE(pictures && !pictures->nodes.empty());
    const SceneNode* entry = NodeAs<SceneNode>(pictures->nodes.begin()->Get());
    ASSERT_TRUE(entry && entry->GetChildren() && entry->GetChildren()->nodes.size() >= 2u);
    // The icon with its marks first, the price next.
    const SceneNode& icon = *NodeAs<SceneNode>(entry->GetChildren()->nodes.begin()->Get());
    const SceneNode& price = *NodeAs<SceneNode>(std::next(entry->GetChildren()->nodes.begin())->Get());
    const SceneNode* cross = nullptr;
    for (const SceneNode* sprite : DrawingSprites(icon))
        if (sprite->GetTextureName() == "/texture/status/disabled.png")
            cross = sprite;
    ASSERT_NE(cross, nullptr) << "the cross marks the unusable rifle";
    ViewBox crossBox;
    ViewBox priceBox;
    ASSERT_TRUE(DrawnBox(*cross, crossBox) && DrawnBox(price, priceBox));
    ASSERT_TRUE(crossBox.Overlaps(priceBox, 0.0f)) << crossBox.Describe() << " " << priceBox.Describe();
    const std::vector<const SceneNode*> digits = DrawingSprites(price);
    ASSERT_FALSE(digits.empty());
    for (const SceneNode* digit : digits)
        EXPECT_TRUE(cross->GetDrawOrderKey() < digit->GetDrawOrderKey()) << "the cross is drawn over the price";
}

// The category line carries the tab row's foot on from just after the last
// shown tab to the page's right edge, for every part's row.
TEST_F(UnitScreenPicturesTest, TheCategoryLineRunsFromTheLastTabToThePagesEdge)
{
    IntrusivePtr<Screen> screen = Open("ShopScreen");
    ShopScreen* shop = dynamic_cast<ShopScreen*>(screen.Get());
    ASSERT_NE(shop, nullptr);
    const IntrusivePtr<GUIComponent> line = shop->GetComponent("categoryline");
    const IntrusivePtr<GUIComponent> page = shop->GetComponent("gridframe");
    const IntrusivePtr<GUIComponent> row = shop->GetComponent("categoryroot");
    ASSERT_TRUE(line && line->GetNode() && page && row);
    for (int32_t part = 0; part < 3; ++part) {
        shop->SelectPart(part);
        Settle();
        ViewBox lastTab;
        bool anyTab = false;
        for (const IntrusivePtr<GUIComponent>& tab : row->GetChildren()) {
            ViewBox box;
            if (tab.Get() != line.Get() && tab->IsVisible() && tab->GetNode() && DrawnBox(*tab->GetNode(), box) &&
                (!anyTab || box.right > lastTab.right)) {
                lastTab = box;
                anyTab = true;
            }
        }
        ASSERT_TRUE(anyTab) << "part " << part;
        ViewBox drawn;
        ASSERT_TRUE(DrawnBox(*line->GetNode(), drawn)) << "part " << part;
        const ViewBox edge = InnerBox(*page, 0.0f);
        EXPECT_GE(drawn.left, lastTab.right) << "part " << part << ": " << drawn.Describe() << " on " << lastTab.Describe();
        EXPECT_LE(drawn.left, lastTab.right + 8.0f) << "part " << part << ": " << drawn.Describe();
        EXPECT_NEAR(drawn.right, edge.right, 1.0f) << "part " << part << ": " << drawn.Describe();
        const float middle = (drawn.top + drawn.bottom) / 2.0f;
        EXPECT_GT(middle, (lastTab.top + lastTab.bottom) / 2.0f) << "part " << part << ": at the row's foot";
        EXPECT_LT(middle, lastTab.bottom) << "part " << part << ": " << drawn.Describe();
    }
}

// The pointer's hint and the lists' scroll bars, measured as drawn.

const uint16_t kHintedGrenadierPerk = 11;
const char kScrollTrackTexture[] = "/texture/gui/scrollbar-background.png";
const ViewBox kWholeView{-400.0f, -300.0f, 400.0f, 300.0f};

// A list's scroll bar as drawn: its track, caps and thumb, and the frame it
// must stand in: the picture of the component that holds the list, or
// without one the room that component's layout gives it.
struct DrawnScrollBar {
    ScrollBar* scrollBar;
    std::string path;
    ViewBox bar;
    ViewBox frame;
};

std::string ComponentPath(const GUIComponent& component)
{
    std::string path;
    for (const GUIComponent* at = &component; at != nullptr; at = at->GetParent())
        path = (at->GetName().empty() ? std::string("#") : at->GetName()) + (path.empty() ? "" : "/" + path);
    return path;
}

ViewBox ListFrameOf(const GUIComponent& holder)
{
    ViewBox frame;
    if (holder.GetNode() != nullptr && PictureBox(*holder.GetNode(), frame))
        return frame;
    return InnerBox(holder, 0.0f);
}

// Every scroll bar of a shown list below the component. With overflow, the
// bar of each list shows as it does when the list holds more rows than fit.
void CollectScrollBars(GUIComponent& component, bool overflow, std::vector<DrawnScrollBar>& bars)
{
    const IntrusivePtr<SceneNode>& node = component.GetNode();
    GUIComponent* list = component.GetParent();
    if (node != nullptr && node->GetTextureName() == kScrollTrackTexture && list != nullptr &&
        list->GetParent() != nullptr && list->IsVisible()) {
        ScrollBar* bar = static_cast<ScrollBar*>(component.GetUserData());
        if (overflow && bar != nullptr && !component.IsVisible()) {
            bar->SetRange(10);
            bar->SetVisible(true);
        }
        DrawnScrollBar drawn{bar, ComponentPath(component), {}, ListFrameOf(*list->GetParent())};
        if (component.IsVisible() && DrawnBox(*node, drawn.bar))
            bars.push_back(drawn);
        return;
    }
    for (const IntrusivePtr<GUIComponent>& child : component.GetChildren())
        CollectScrollBars(*child, overflow, bars);
}

std::string MisplacedScrollBars(const std::string& where, const std::vector<DrawnScrollBar>& bars)
{
    std::string faults;
    for (const DrawnScrollBar& drawn : bars) {
        if (!Inside(drawn.bar, kWholeView))
            faults += where + " " + drawn.path + ": " + drawn.bar.Describe() + " outside the view\n";
        if (!Inside(drawn.bar, drawn.frame))
            faults += where + " " + drawn.path + ": " + drawn.bar.Describe() + " outside its frame " +
                      drawn.frame.Describe() + "\n";
    }
    return faults;
}

// The same screens with the pointer and the button moved through the device,
// as a player's hand moves them.
class UnitScreenHandTest : public UnitScreenPicturesTest {
protected:
    ~UnitScreenHandTest() override
    {
        graphics->Hold(1, false);
        LanguageManager::Instance()->LoadLanguage(chosen);
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.Advance(16);
            Core::Instance()->GetTaskManager()->Update();
        }
    }
    // The canned entry may have left the pointer on the component while the
    // screen opened: it comes from the view's corner, as a hand brings it.
    void PointAt(const GUIComponent& component)
    {
        graphics->SetMousePos(1.0f, 1.0f);
        Steps(2);
        const Vector2 at = component.GetHitCentre();
        graphics->SetMousePos(at.x + 400.0f, at.y + 300.0f);
        Settle();
    }
    // The pointer on the row of the perk in a perk list.
    void PointAtPerk(const ListWidget& list, uint16_t perk)
    {
        for (int32_t row = 0; row < list.GetItemCount(); ++row) {
            if (list.GetItem(row)->valueLow != perk)
                continue;
            ASSERT_GE(row, list.GetTopIndex());
            ASSERT_LT(row, list.GetTopIndex() + list.GetCellCount());
            PointAt(*list.GetCell(row - list.GetTopIndex()));
            return;
        }
        FAIL() << "no row of perk " << perk;
    }
    // The pointer's hint as drawn: the text given, on several lines, inside
    // the view (its box may pass the edge by its pixel of rounding).
    static void ExpectLongHintInView(const std::string& text, const std::string& where)
    {
        GameMouse* mouse = GameMouse::Current();
        ASSERT_NE(mouse, nullptr);
        EXPECT_EQ(mouse->GetHintText(), text) << where;
        ViewBox box;
        ASSERT_TRUE(mouse->GetHint() != nullptr && DrawnBox(*mouse->GetHint(), box)) << where;
        EXPECT_TRUE(Inside(box, ViewBox{-401.0f, -301.0f, 401.0f, 301.0f})) << where << ": " << box.Describe();
        EXPECT_GT(box.bottom - box.top, 50.0f) << where << ": the long text takes several lines";
    }

    const std::string chosen = LanguageName(LanguageManager::Instance()->GetCurrentLanguage());
};

TEST_F(UnitScreenHandTest, TheGrenadiersPerkHintShowsWholeInsideTheWindowOnBothPerkScreensInEachLanguage)
{
    for (const char* language : {"English", "Russian"}) {
        ASSERT_TRUE(LanguageManager::Instance()->LoadLanguage(language));
        const std::string description = LanguageManager::Instance()->GetLocalText("perk.p11.description");
        ASSERT_GT(description.size(), 100u);

        for (const char* entry : {"UnitPercGrenadierHint", "PercAddGrenadierHint"}) {
            const std::string where = std::string(entry) + ", " + language;
            IntrusivePtr<Screen> screen = Open(entry);
            ASSERT_TRUE(screen) << where;
            IntrusivePtr<ListWidget> list;
            if (const UnitPercScreen* skills = dynamic_cast<const UnitPercScreen*>(screen.Get()))
                list = skills->GetPerkList();
            else if (const PercAddScreen* add = dynamic_cast<const PercAddScreen*>(screen.Get()))
                list = add->GetPerkList();
            ASSERT_TRUE(list) << where;
            PointAtPerk(*list, kHintedGrenadierPerk);
            ASSERT_NE(GameMouse::Current()->GetHintText().find(description), std::string::npos) << where;
            ExpectLongHintInView(GameMouse::Current()->GetHintText(), where);
            screens->RemoveAll();
            Settle();
        }
    }
}

TEST_F(UnitScreenHandTest, EveryListOfEveryScreenKeepsItsScrollBarInsideItsFrameAndTheView)
{
    std::string faults;
    int32_t measured = 0;
    for (const DemoScreen& entry : DemoScreens()) {
        IntrusivePtr<Screen> screen = Open(entry.name);
        ASSERT_TRUE(screen && screen->GetRoot()) << entry.name;
        std::vector<DrawnScrollBar> bars;
        CollectScrollBars(*screen->GetRoot(), true, bars);
        measured += int32_t(bars.size());
        faults += MisplacedScrollBars(entry.name, bars);
        screens->RemoveAll();
        ReleaseDemoBattle(*world);
        Settle();
    }
    EXPECT_EQ(faults, "");
    // The lists of the lobby, the shop, the perk screens, the storage, trade
    // and the chats: far more than a handful.
    EXPECT_GT(measured, 20);
}

// Thirty items in the full pack and thirty in the storage: both bars show
// by themselves, each inside its own frame, and each scrolls its list.
TEST_F(UnitScreenHandTest, TheStorageWithThirtyItemsInEachListShowsBothBarsInsideTheirFrames)
{
    IntrusivePtr<UnitStorageScreen> screen(dynamic_cast<UnitStorageScreen*>(Open("UnitStorageFull").Get()));
    ASSERT_TRUE(screen);
    std::vector<DrawnScrollBar> bars;
    CollectScrollBars(*screen->GetRoot(), false, bars);
    ASSERT_EQ(bars.size(), 2u) << "both lists hold more than their twelve cells";
    EXPECT_EQ(MisplacedScrollBars("UnitStorageFull", bars), "");
    EXPECT_FALSE(bars[0].bar.Overlaps(bars[1].frame, 0.5f)) << "the pack's bar stays off the storage's frame";
    EXPECT_FALSE(bars[1].bar.Overlaps(bars[0].frame, 0.5f));

    for (int32_t side = 0; side < 2; ++side) {
        const IntrusivePtr<ListWidget>& list = screen->GetList(side);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetItemCount(), 30) << side;
        // The cells stand left of the bar, inside the frame too.
        ViewBox first;
        ASSERT_TRUE(DrawnBox(*list->GetCell(0)->GetNode(), first));
        ViewBox last;
        ASSERT_TRUE(DrawnBox(*list->GetCell(list->GetCellCount() - 1)->GetNode(), last));
        EXPECT_LE(last.right, bars[size_t(side)].bar.left + 0.5f) << side;
        EXPECT_TRUE(Inside(first, bars[size_t(side)].frame)) << side;
        EXPECT_TRUE(Inside(last, bars[size_t(side)].frame)) << side;

        // A click on the bar's lower arrow, through the device, shows the next row.
        const int32_t top = list->GetTopIndex();
        const Vector2 at = bars[size_t(side)].scrollBar->GetDownButton()->GetHitCentre();
        graphics->SetMousePos(at.x + 400.0f, at.y + 300.0f);
        Steps(2);
        graphics->Hold(1, true);
        Steps(2);
        graphics->Hold(1, false);
        Steps(2);
        EXPECT_EQ(list->GetTopIndex(), top + list->GetColumns()) << side;
    }
}

} // namespace
