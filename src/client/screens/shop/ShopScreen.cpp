/*
 * Builds the shop window from its layout, keeps the cart for the squad's units and turns clicks
 * into changes of tab, selection, figure and cart. Static handlers find their screen from the
 * clicked component or list and pass the work to a member method. Most of those end in ShowPage,
 * which first refreshes totals and buttons through UpdateState and then refills the current part's
 * list. The cart, the selected unit, the current part and the tab indices are the state these
 * methods share. The constructor has to create tabs, units and lists before it selects a part, and
 * SendOrder ends the visit by sending its two requests a single time.
 */
#include "client/screens/shop/ShopScreen.h"

#include <algorithm>
#include <memory>

#include "client/items/PlayerAbility.h"
#include "client/items/StuffRepository.h"
#include "client/items/WrapTextToWidth.h"
#include "client/protocol/GameClient.h"
#include "client/screens/ScreenTransitions.h"
#include "client/screens/StuffListLooks.h"
#include "client/screens/shop/CheckOutScreen.h"
#include "client/units/EquippedStuff.h"
#include "client/units/UnitFaceRepository.h"
#include "client/units/UnitHintHeader.h"
#include "core/FormatText.h"
#include "core/Log.h"
#include "core/util/file/MemoryFile.h"
#include "gui/Font.h"
#include "gui/LanguageManager.h"
#include "gui/ListBesideBar.h"
#include "gui/MessageBoxScreen.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"
#include "net/Command.h"
#include "platform/DesktopServices.h"
#include "scene/NodeFactory.h"
#include "scene/SpriteNode.h"
#include "sound/SoundRepository.h"

namespace {

constexpr const char* kTabChangedSound = "/sound/tabsheet_changed.ogg";
constexpr const char* kMouseOverSound = "/sound/mouseover.ogg";
constexpr int16_t kShopOrderCommand = 39;
constexpr int16_t kBackToLocation = -1;

// The part tabs' captions stay inside the tab: name and description break
// into lines of this width.
constexpr float kPartTabTextWidth = 150.0f;
// Category tabs are 48 wide; their captions keep clear of the border.
constexpr float kCategoryTabTextWidth = 46.0f;
// Serves both to draw the category captions and to measure them in UpdateTabs. The two uses must
// stay on the same font, or captions fitted to the tab would be drawn at another width.
constexpr int32_t kCategoryTabFont = 0;

// The width of a text in that font; 0 without the font.
std::function<float(const std::string&)> TextWidthIn(int32_t fontIndex)
{
    // The returned function captures this pointer by value, so the font stays alive as long as the
    // function does.
    const IntrusivePtr<Font> font = LanguageManager::Instance()->GetFontOrFirst(fontIndex);
    return [font](const std::string& text) { return font ? font->GetTextWidth(text) : 0.0f; };
}

// The information box of a refused purchase; its one button closes it.
void ShowRefusal(const std::string& text)
{
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "");
    box->SetText(text, 1, 0);
    box->SetYesCaption(LanguageManager::Instance()->GetLocalText("ok"));
    ScreenManager::Instance()->AddScreen(box, 0);
}

// A tab's picture; with a size, stretched to it, so that a row of small
// tabs made from a button picture does not overlap.
IntrusivePtr<SceneNode> TabPicture(const char* file, float width = 0.0f, float height = 0.0f)
{
    // A picture that cannot be created becomes an empty node, so callers can use the result
    // without a null test.
    IntrusivePtr<SceneNode> node = NodeFactory::Instance()->CreateNode(file);
    if (!node)
        return new SceneNode();
    // Only a sprite has a quad to stretch here, and both sizes must be positive; with the default
    // 0 the picture keeps its own size.
    if (SpriteNode* sprite = dynamic_cast<SpriteNode*>(node.Get()); sprite && width > 0.0f && height > 0.0f) {
        QuadGeometry quad = sprite->GetQuad();
        quad.SetBoundSize(width, height);
        sprite->SetQuad(quad);
    }
    return node;
}

// The looks and sounds of a row of tabs: the selected tab is the disabled one.
struct TabLooks {
    // Also used by the plain and click actions, so a tab shows the same picture at rest, after the
    // mouse leaves and when clicked.
    IntrusivePtr<SceneNode> normal;
    IntrusivePtr<EventAction> mouseIn;
    IntrusivePtr<EventAction> plain;
    IntrusivePtr<EventAction> disabled;
    IntrusivePtr<EventAction> click;

    // The normal picture is set in the initialiser list because the body already hands it to two
    // of the actions.
    TabLooks(const char* normalFile, const char* disabledFile, const char* mouseInFile, float width = 0.0f,
             float height = 0.0f)
        : normal(TabPicture(normalFile, width, height))
    {
        SoundRepository& sounds = *SoundRepository::Instance();
        mouseIn = new EventAction(sounds.GetSound(kMouseOverSound), nullptr, TabPicture(mouseInFile, width, height));
        plain = new EventAction(nullptr, nullptr, normal);
        disabled = new EventAction(nullptr, nullptr, TabPicture(disabledFile, width, height));
        click = new EventAction(sounds.GetSound(kTabChangedSound), nullptr, normal);
    }

    // Makes one tab from the shared looks; the actions are created once per row and given to each
    // tab of it. Selecting a tab is done elsewhere by SetEnabled(false), which brings up the
    // disabled look through the event set here.
    IntrusivePtr<GUIComponent> Make(GUIComponent* parent, float x, int32_t width, int32_t height, int32_t tag,
                                    GUIHandler handler) const
    {
        IntrusivePtr<GUIComponent> tab = new GUIComponent(parent, normal, kComponentButton);
        tab->SetEventAction(kEventMouseIn, mouseIn);
        tab->SetEventAction(kEventMouseOut, plain);
        tab->SetEventAction(kEventOnEnable, plain);
        tab->SetEventAction(kEventOnDisable, disabled);
        tab->SetEventAction(kEventClick, click);
        tab->SetPosition(x, 0.0f, -0.5f);
        tab->SetWidth(width);
        tab->SetHeight(height);
        // The tag is the tab's index in its row. The click handlers read it back to know which
        // part, category or sub-category to select.
        tab->SetTag(tag);
        tab->SetForceHint(true);
        tab->SetHandler(kEventClick, handler);
        return tab;
    }
};

ShopScreen* ShopOfList(const IntrusivePtr<ListWidget>& list)
{
    // BuildLists stored the screen's this pointer as user data, so the cast has to name exactly
    // ShopScreen. A list without user data gives null, which the handlers test.
    return list ? static_cast<ShopScreen*>(list->GetUserData()) : nullptr;
}

} // namespace

void OpenShopChargePage(const GameClient& client)
{
    std::string error;
    if (!DesktopServices::Current().OpenURL(client.GetChargePageAddress(), error))
        LogLine(LogLevel::Warning) << "Cannot open the charge page: " << error;
}

ShopScreen::ShopScreen() : ShopScreen(*GameClient::Instance()) {}

ShopScreen::ShopScreen(GameClient& client) : m_client(client)
{
    for (int32_t part = 0; part < kPartCount; ++part) {
        // No real tab has index -1, so the first ShowPage of a part sees a changed page and starts
        // it at the top with nothing selected.
        m_shownCategory[part] = -1;
        for (int32_t& shown : m_shownSubCategory[part])
            shown = -1;
    }
    if (!Load("/gui/shopscreen.xml")) {
        // Nothing of the shop can work: back to the location at once.
        LogLine(LogLevel::Warning) << "The shop has no layout; back to the location";
        // m_order is still null on this path. UpdateCash, UpdateState and CheckPurchase test for
        // that, so later calls on this half-built screen return early.
        SendOrder(false);
        return;
    }
    const LobbyData& lobby = GetLobby();
    // Without a profile the level falls back to 1, which BuildUnits then uses for the unit values
    // and hints.
    m_playerLevel = lobby.profile ? lobby.profile->level : int16_t(1);
    int64_t unitIds[kUnitCount] = {};
    // A missing unit is entered with id 0, so the order keeps its fixed number of units and the
    // indices still match the icons.
    for (int32_t unit = 0; unit < kUnitCount; ++unit)
        unitIds[unit] = lobby.units[unit] ? int64_t(lobby.units[unit]->GetUnitId()) : 0;
    m_order = new ShopOrder(unitIds);
    // The order learns each unit's present face slot by slot before the player can choose
    // anything. A missing unit supplies the slots of an empty face.
    for (int32_t unit = 0; unit < kUnitCount; ++unit) {
        const UnitFace face = GetUnitFace(unit);
        for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
            m_order->SetCurrentFaceElement(unit, slot, face.GetSlotElement(slot));
    }

    m_unitSelector = GetComponent("unitselector");
    m_cashValue = GetComponent("cashvalue");
    m_inCartLabel = GetComponent("incart");
    BindClick("exitbutton", &ShopScreen::OnExitButton);
    m_addButton = BindClick("addbutton", &ShopScreen::OnAddButton);
    m_delButton = BindClick("delbutton", &ShopScreen::OnDelButton);
    BindClick("rechargebutton", &ShopScreen::OnRechargeButton);
    // Both rotate buttons share one handler, which tells them apart by the sign of the component's
    // tag.
    BindClick("rotateleftbtn", &ShopScreen::OnRotateButton);
    BindClick("rotaterightbtn", &ShopScreen::OnRotateButton);
    m_checkOutButton = BindClick("checkoutbutton", &ShopScreen::OnCheckOutButton);

    BuildPartTabs();
    m_categoryLine = GetComponent("categoryline");
    BuildCategoryTabs();
    BuildSubCategoryTabs();
    m_refreshFaceButton = BindClick("refreshfacebutton", &ShopScreen::OnRefreshFaceButton);
    BuildUnits();

    // No part is selected yet, so this sets the free storage and the cash caption but fills no
    // list.
    UpdateCash();
    // Unit 0 is already the selected one by default, so no switch sound plays; the call places the
    // selector on its icon, which BuildUnits must have fetched before.
    SelectUnit(0);
    BuildLists();
    // Comes last because it shows one of the lists and enables the tabs built above. The current
    // part is still -1, so part 0 passes the test for an unchanged part.
    SelectPart(0);
}

ShopScreen::~ShopScreen() = default;

const LobbyData& ShopScreen::GetLobby() const
{
    return m_client.GetLobbyData();
}

int64_t ShopScreen::GetCash() const
{
    return m_client.GetAccount().cash;
}

const ShopPart* ShopScreen::GetPart(int32_t part) const
{
    // The returned pointer is borrowed from the lobby's assortment. Callers here fetch it anew
    // each time instead of keeping it, since the shop data may be replaced by the server.
    const ShopAssortment* assortment = GetLobby().shopAssortment.Get();
    return assortment ? assortment->GetPart(part).Get() : nullptr;
}

UnitFace ShopScreen::GetUnitFace(int32_t unit) const
{
    const IntrusivePtr<Unit>& record = GetLobby().units[unit];
    return record ? record->GetFace() : UnitFace();
}

int32_t ShopScreen::WantedGender() const
{
    const IntrusivePtr<PlayerProfile>& profile = GetLobby().profile;
    // The conditional covers the whole test: a profile with a non-zero male field gives 1, while
    // any other profile, or none, gives 2.
    return profile && profile->male != 0 ? 1 : 2;
}

bool ShopScreen::FaceFits(int32_t id) const
{
    // Id 0 and ids the repository does not know never fit. An element for gender 0 fits both
    // genders, one for gender 1 only a player whose WantedGender is 1.
    IntrusivePtr<UnitFaceElement> element = id != 0 ? UnitFaceRepository::Instance()->Find(id) : nullptr;
    return element && (element->GetForGender() == 0 || element->GetForGender() == WantedGender());
}

void ShopScreen::BuildPartTabs()
{
    IntrusivePtr<GUIComponent> root = GetComponent("pageroot");
    if (!root)
        return;
    const TabLooks looks("/gui/component/tabsheet-big-create.xml", "/gui/component/tabsheet-big-disable.xml",
                         "/gui/component/tabsheet-big-mousein.xml");
    for (int32_t part = 0; part < kPartCount; ++part) {
        // Tabs 162 wide at steps of 168 leave gaps of 6, so the second tab starts at 168 and the
        // third at 336.
        IntrusivePtr<GUIComponent> tab = looks.Make(root.Get(), 168.0f * float(part), 162, 48, part,
                                                   &ShopScreen::OnPartTab);
        tab->SetCaptionColour(0xFFFFFFFF, false);
        tab->SetCaptionShadow(0, 0xFF000000, false);
        tab->SetFontIndex(0);
        const ShopPart* shopPart = GetPart(part);
        // Without shop data for the part its tab is still made, only without caption and hint, so
        // it can be selected and shows an empty page.
        if (shopPart && shopPart->root) {
            const std::string hint = shopPart->root->GetHint();
            tab->SetCaption(WrapCaption(shopPart->root->GetLocalName() + " " + hint, kPartTabTextWidth, 0));
            tab->SetHint(hint);
        }
        m_partTabs[size_t(part)] = tab;
    }
}

void ShopScreen::BuildCategoryTabs()
{
    IntrusivePtr<GUIComponent> root = GetComponent("categoryroot");
    if (!root)
        return;
    const TabLooks looks("/gui/component/tabsheet-create.xml", "/gui/component/tabsheet-selected.xml",
                         "/gui/component/tabsheet-highlighted.xml");
    for (int32_t tab = 0; tab < kShopCategoryTabs; ++tab) {
        m_categoryTabs[size_t(tab)] =
            looks.Make(root.Get(), kShopCategoryTabStep * float(tab), 48, 48, tab, &ShopScreen::OnCategoryTab);
        // Hidden until UpdateTabs knows the part's categories. It also replaces the x given above
        // with the position from the tab layout.
        m_categoryTabs[size_t(tab)]->SetVisible(false);
        m_categoryTabs[size_t(tab)]->SetFontIndex(kCategoryTabFont);
        // Light on the dark tabs, as the part tabs.
        m_categoryTabs[size_t(tab)]->SetCaptionColour(0xFFFFFFFF, false);
    }
}

void ShopScreen::BuildSubCategoryTabs()
{
    IntrusivePtr<GUIComponent> root = GetComponent("subcategoryroot");
    if (!root)
        return;
    // The pictures are stretched to the same 28 by 23 as the components. At steps of 34 that
    // leaves 6 between neighbours.
    const TabLooks looks("/gui/component/btn-small-create.xml", "/gui/component/btn-small-disable-tab.xml",
                         "/gui/component/btn-small-mousein.xml", 28.0f, 23.0f);
    for (int32_t tab = 0; tab < kShopSubCategoryTabs; ++tab) {
        m_subCategoryTabs[size_t(tab)] =
            looks.Make(root.Get(), 34.0f * float(tab), 28, 23, tab, &ShopScreen::OnSubCategoryTab);
        m_subCategoryTabs[size_t(tab)]->SetVisible(false);
        m_subCategoryTabs[size_t(tab)]->SetCaptionColour(0xFFFFFFFF, false);
    }
}

void ShopScreen::BuildUnits()
{
    const LobbyData& lobby = GetLobby();
    const bool male = WantedGender() == 1;
    for (int32_t unit = 0; unit < kUnitCount; ++unit) {
        // The layout counts units from 1, the code from 0: unit 0 belongs to the components icon1
        // and stuffstatus1.
        const std::string digit = std::to_string(unit + 1);
        m_stuffStatus[size_t(unit)] = GetComponent("stuffstatus" + digit);
        const IntrusivePtr<Unit>& record = lobby.units[unit];
        // Done before the icon is tested, so a layout without that icon still gets the unit's
        // values.
        if (record && record->GetStats())
            record->GetStats()->Apply(m_unitBlocks[unit], m_playerLevel);
        IntrusivePtr<GUIComponent> icon = BindClick("icon" + digit, &ShopScreen::OnUnitIcon);
        m_unitIcons[size_t(unit)] = icon;
        if (!icon)
            continue;
        if (record)
            icon->SetHint(BuildUnitHintHeader(*record, m_playerLevel, true));
        if (!icon->GetNode())
            continue;
        // The figure gets a node of its own under the icon, so RebuildFigure can replace the
        // figure and leave the icon alone. Units without an icon or icon node keep a null entry in
        // m_faceNodes, which RebuildFigure checks.
        IntrusivePtr<SceneNode> faceNode = new SceneNode();
        faceNode->SetPositionXYZ(0.0f, 25.0f, -1.0f);
        icon->GetNode()->AddChild(faceNode);
        icon->GetNode()->SetLayer(icon->GetNode()->GetLayer(), true);
        m_faceNodes[size_t(unit)] = faceNode;
        m_figures[size_t(unit)] = new UnitFaceManager(GetUnitFace(unit), male);
        m_figures[size_t(unit)]->SetFaceNode(faceNode);
        m_figures[size_t(unit)]->Refresh(true);
    }
}

void ShopScreen::BuildLists()
{
    UseStuffListLooks();
    IntrusivePtr<GUIComponent> frame = GetComponent("gridframe");
    if (!frame)
        return;
    const ListBesideBar fit = FitBesideBar(float(frame->GetWidth()), 3);
    for (int32_t part = 0; part < kPartCount; ++part) {
        const bool stuff = part == ShopAssortment::StuffPart;
        // The stuff part has 6 rows of 65, the others 5 rows of 78. Both come to 390, so the pages
        // take up the same height whichever part is shown.
        IntrusivePtr<ListWidget> list = new ListWidget(frame.Get(), 3, stuff ? 6 : 5, fit.cellWidth, stuff ? 65.0f : 78.0f);
        list->SetColour(0x00FFFFFF);
        list->SetPosition(fit.x, 0.0f, -50.0f);
        // The list handlers are static and receive only the list; ShopOfList reads the screen back
        // from here.
        list->SetUserData(this);
        list->SetSelectable(true);
        list->SetHandler(kEventMouseLeftReleased, &ShopScreen::OnListRelease);
        list->SetHandler(kEventDoubleClick, &ShopScreen::OnListDoubleClick);
        list->SetHandler(kEventRightClick, &ShopScreen::OnListRightClick);
        // All lists occupy the same place in the frame, so they start hidden and SelectPart shows
        // just the one of the current part.
        list->SetVisible(false);
        m_lists[size_t(part)] = list;
    }
}

void ShopScreen::UpdateCash()
{
    if (!m_order)
        return;
    // The cash shown follows the server also after a purchase went: it is
    // the player's sign that it went through.
    const GameContainer* storage = GetLobby().storage.Get();
    // Places still free in the storage: a capacity of 40 holding 38 gives 2. Without a storage it
    // is 0. CheckPurchase later passes the number to the purchase rules.
    m_freeStorage = storage ? storage->GetCapacity() - storage->GetCount() : 0;
    ShowPage();
    // The checkout may lie open over the shop. It is looked up by name and refreshed after
    // ShowPage, when the cart total has been worked out again.
    IntrusivePtr<ScreenBase> open = ScreenManager::Instance()->FindScreen(CheckOutScreenName);
    if (CheckOutScreen* checkout = dynamic_cast<CheckOutScreen*>(open.Get()))
        checkout->Refresh();
    // A closed shop is left without buying the cart. Testing the flag here keeps later updates
    // from logging a repeated order while the location's answer is still awaited.
    if (m_client.GetAccount().shopAccess == 0 && !m_orderSent)
        SendOrder(false);
}

void ShopScreen::SendOrder(bool withOrder)
{
    if (m_orderSent) {
        // A second click or cash update must not buy the cart twice.
        LogLine(LogLevel::Hint) << "The shop order went already";
        return;
    }
    // Set before anything is sent, so a call that comes back in during the sending stops at the
    // test above. Nothing in the code resets it: one screen sends one order.
    m_orderSent = true;
    // Stays null when leaving without buying. The command goes out even so, just with no cart in
    // it.
    IntrusivePtr<MemoryFile> payload;
    if (withOrder && m_order) {
        payload = new MemoryFile();
        m_order->Write(*payload);
    }
    m_client.SendCommand(new Command(kShopOrderCommand, payload));
    // Asked for after the order command, so the order is on its way before the request that ends
    // the visit.
    m_client.SendEnterLocation(kBackToLocation);
}

void ShopScreen::ShowPage()
{
    // Runs while the list still holds its old entries, because the selected entry's value is read
    // from there.
    UpdateState();
    if (m_currentPart < 0)
        return;
    const int32_t part = m_currentPart;
    const int32_t category = m_categoryIndex[part];
    const bool categoryInRange = category >= 0 && category < kShopCategoryTabs;
    const int32_t sub = categoryInRange ? m_subCategoryIndex[part][category] : 0;
    const int32_t shown = m_shownCategory[part];
    // A part's first show has no shown category: that counts as a change.
    const int32_t shownSub = shown >= 0 && shown < kShopCategoryTabs ? m_shownSubCategory[part][shown] : -1;
    // Compares the wanted tabs with those last shown for this part. Category 2 with sub-category 1
    // after category 2 with 0 is a change; a second call with the same tabs is not, and then
    // selection and scroll position survive the refill.
    const bool changed = category != shown || sub != shownSub;
    m_shownCategory[part] = category;
    if (categoryInRange)
        m_shownSubCategory[part][category] = sub;

    ListWidget* list = m_lists[size_t(part)].Get();
    if (!list)
        return;
    const ShopPart* shopPart = GetPart(part);
    const ShopCategory* page = ShopPageCategory(shopPart ? shopPart->root.Get() : nullptr, category, sub);
    // Selection, top row and the selected entry's value have to be read before Clear empties the
    // list. On a changed page the selection is taken as -1, since an old row number would point at
    // an unrelated entry.
    const int32_t selection = changed ? -1 : list->GetSelection();
    const int32_t top = list->GetTopIndex();
    uint16_t other = 0;
    // Only the low 16 bits are passed on, the width of a stuff id; 0 stands for no selected entry.
    if (IntrusivePtr<ListItemData> item = list->GetItem(selection))
        other = uint16_t(item->GetValue() & 0xFFFF);

    list->SuspendLayout();
    list->Clear();
    // Without a category for these tabs the list simply stays empty.
    if (page) {
        if (part == ShopAssortment::StuffPart)
            FillStuffPage(*page, other);
        else if (part == ShopAssortment::FacePart)
            FillFacePage(*page);
        else
            FillAbilityPage(*page);
    }
    if (changed) {
        list->SetTopIndex(0);
        list->SetSelection(-1);
    } else {
        // Put back after the refill, so adding to the cart or switching units does not make the
        // list jump.
        list->SetTopIndex(top);
        list->SetSelection(selection);
    }
    list->Refresh();
}

void ShopScreen::UpdateState()
{
    // Everything that depends on a selection is switched off first. ShowSelection sets it again at
    // the end, so a page without a selection leaves the buttons off.
    if (m_addButton)
        m_addButton->SetEnabled(false);
    if (m_delButton)
        m_delButton->SetVisible(false);
    if (!m_order)
        return;
    const int32_t count = CountCartEntries(*m_order);
    // CheckPurchase reads this stored total instead of adding it up itself. The total is therefore
    // renewed after each cart change, through the ShowPage at the end of CheckPurchase.
    m_cartTotal = m_order->GetTotalCost(GetLobby().shopAssortment.Get());
    if (m_cashValue) {
        m_cashValue->SetCaption(std::to_string(GetCash()) + "#{ec}");
        if (m_cashValue->GetNode())
            m_cashValue->GetNode()->SetAlignedPosition(Vector2(10.0f, 25.0f), kAlignCentre, kAlignCentre);
    }
    if (m_inCartLabel) {
        m_inCartLabel->SetCaption(
            FormatText(LanguageManager::Instance()->GetLocalText("Screen.Shop.InCart"), count, m_cartTotal));
        m_inCartLabel->SetVisible(count > 0);
    }
    if (m_checkOutButton)
        m_checkOutButton->SetEnabled(count > 0);
    // The labels are emptied for all units first, so that nothing said about the previous entry is
    // left standing.
    for (const IntrusivePtr<GUIComponent>& status : m_stuffStatus)
        if (status)
            status->SetCaption("");
    int64_t value = 0;
    // The figure is rebuilt only when ShowSelection reports that its look changed, which spares
    // the work on plain refreshes.
    if (GetSelectedValue(value) && ShowSelection(value))
        RebuildFigure();
}

bool ShopScreen::GetSelectedValue(int64_t& value) const
{
    if (m_currentPart < 0 || !m_lists[size_t(m_currentPart)])
        return false;
    const ListWidget& list = *m_lists[size_t(m_currentPart)];
    // With nothing selected there is no item, and value is left as the caller set it.
    IntrusivePtr<ListItemData> item = list.GetItem(list.GetSelection());
    if (!item)
        return false;
    value = item->GetValue();
    return true;
}

void ShopScreen::RebuildFigure()
{
    const int32_t unit = m_selectedUnit;
    if (!m_faceNodes[size_t(unit)])
        return;
    // Starts from the unit's own face each time and lays the choices over it, so a withdrawn
    // choice leaves no trace. A 0 in m_chosenFace means that nothing was chosen for the slot.
    UnitFace face = GetUnitFace(unit);
    for (int32_t chosen : m_chosenFace[unit])
        if (chosen != 0)
            face.PutElement(chosen, 0);
    IntrusivePtr<UnitFaceManager> figure = new UnitFaceManager(face, WantedGender() == 1);
    figure->SetFaceNode(m_faceNodes[size_t(unit)]);
    // The direction is kept per unit outside the figure, so a rebuilt figure still faces the way
    // the player turned it.
    figure->SetDirection(m_figureDirections[unit], FaceStanding);
    figure->Build(BuildEquippedStuffPreview(m_weaponPreview[unit], m_armourPreview[unit]));
    figure->Refresh(true);
    m_figures[size_t(unit)] = figure;
}

void ShopScreen::SelectUnit(int32_t index)
{
    if (index < 0 || index >= kUnitCount)
        return;
    // Clicking the unit that is already selected plays no sound, yet still goes on to refresh the
    // page.
    if (m_selectedUnit >= 0 && m_selectedUnit != index)
        m_client.GetGuiLink().PlaySound(kSwitchSound);
    m_selectedUnit = index;
    const IntrusivePtr<GUIComponent>& icon = m_unitIcons[size_t(index)];
    if (m_unitSelector && icon) {
        const Vector3 at = icon->GetPosition();
        m_unitSelector->SetPosition(at.x, at.y, at.z + 2.0f);
    }
    // The tabs are the same as before, so ShowPage keeps the selected entry and shows it anew for
    // the other unit.
    ShowPage();
}

void ShopScreen::SelectPart(int32_t part)
{
    // The test for the same part avoids a needless rebuild. Each part keeps its own category,
    // sub-category and list, so coming back to a part finds it as it was left.
    if (part < 0 || part >= kPartCount || part == m_currentPart)
        return;
    // Must be set before UpdateTabs, as that and the methods it calls work on the current part.
    m_currentPart = part;
    for (int32_t other = 0; other < kPartCount; ++other) {
        if (m_partTabs[size_t(other)])
            m_partTabs[size_t(other)]->SetEnabled(other != part);
        if (m_lists[size_t(other)])
            m_lists[size_t(other)]->SetVisible(other == part);
    }
    UpdateTabs();
    // UpdateTabs refilled the page and may have dropped the selection after its own state update;
    // this second pass brings the buttons in line with the new page.
    UpdateState();
}

void ShopScreen::SelectCategory(int32_t index)
{
    if (m_currentPart < 0 || index < 0 || index >= kShopCategoryTabs || index == m_categoryIndex[m_currentPart])
        return;
    // The sub-category is stored per category, so going from category 2 to 3 and back opens the
    // sub-category last used in 2. The list itself starts at the top again.
    m_categoryIndex[m_currentPart] = index;
    UpdateTabs();
}

void ShopScreen::SelectSubCategory(int32_t index)
{
    if (m_currentPart < 0 || index < 0 || index >= kShopSubCategoryTabs)
        return;
    const int32_t category = m_categoryIndex[m_currentPart];
    // The category is checked before it serves as an index in the second half of the condition;
    // the order of these tests matters.
    if (category < 0 || category >= kShopCategoryTabs || index == m_subCategoryIndex[m_currentPart][category])
        return;
    m_subCategoryIndex[m_currentPart][category] = index;
    UpdateTabs();
}

// The line carries the tab row's foot on from the gap after the last tab to
// the page's right edge; drawn only as long as its place, it looked like a
// stray mark beside the tabs.
void ShopScreen::StretchCategoryLine()
{
    // The caller must have checked m_categoryLine for null. The line's node may still be missing,
    // and then its length stays as it is.
    const IntrusivePtr<SceneNode>& node = m_categoryLine->GetNode();
    const GUIComponent* row = m_categoryLine->GetParent();
    const IntrusivePtr<GUIComponent> page = GetRoot()->FindComponent("gridframe");
    if (!node || !row || !page)
        return;
    // The line's position is relative to its row, so the row's x is added. With the row at -200
    // and the line at 150 the left end is -50.
    const float left = row->GetPosition().x + m_categoryLine->GetPosition().x;
    // The page's position is taken as its centre, so half the width leads to the right edge. A
    // page at 0 and 600 wide ends at 300, and a line from -50 becomes 350 long.
    const float right = page->GetPosition().x + float(page->GetWidth()) / 2.0f;
    QuadGeometry quad = node->GetQuad();
    quad.width = quad.boundWidth = std::max(0.0f, right - left);
    // With the hot spot at the left edge the line grows to the right from its position instead of
    // to both sides.
    quad.hotSpotX = 0.0f;
    node->SetQuad(quad);
}

void ShopScreen::UpdateTabs()
{
    if (m_currentPart < 0)
        return;
    const int32_t part = m_currentPart;
    const int32_t category = m_categoryIndex[part];
    const int32_t sub = category >= 0 && category < kShopCategoryTabs ? m_subCategoryIndex[part][category] : 0;
    // The page is refilled first; the tab rows below are then laid out from the same category and
    // sub-category indices.
    ShowPage();
    const ShopPart* shopPart = GetPart(part);
    const ShopCategory* root = shopPart ? shopPart->root.Get() : nullptr;
    // The layout receives the gender test as a function, so the tab rules need not know the
    // player's profile.
    const ShopCategoryTabs row =
        LayoutCategoryTabs(root, part, category, [this](int32_t id) { return FaceFits(id); });
    for (int32_t tab = 0; tab < kShopCategoryTabs; ++tab) {
        GUIComponent* component = m_categoryTabs[size_t(tab)].Get();
        if (!component)
            continue;
        const ShopTabState& state = row.tabs[tab];
        component->SetVisible(state.visible);
        component->SetEnabled(state.enabled);
        component->SetPosition(state.x, 0.0f, -0.5f);
        if (root && tab < int32_t(root->children.size())) {
            const ShopCategory& child = *root->children[size_t(tab)];
            const std::string name = child.GetLocalName();
            const ShopTabCaption caption = FitTabCaption(name, kCategoryTabTextWidth, TextWidthIn(kCategoryTabFont));
            component->SetCaptionScale(caption.scale);
            component->SetCaption(caption.text);
            // When the caption had to be changed to fit the tab, the full name goes on the hint's
            // first line, so the player can still read it.
            component->SetHint(caption.text == name ? child.GetHint() : name + "\n" + child.GetHint());
        }
    }
    if (m_categoryLine) {
        m_categoryLine->SetVisible(row.lineVisible);
        m_categoryLine->SetPosition(row.lineX, 20.0f, -0.5f);
        // Needs the position set just above, because the line's left end is computed from it.
        StretchCategoryLine();
    }
    const std::vector<ShopTabState> subTabs = LayoutSubCategoryTabs(root, category, sub);
    for (int32_t tab = 0; tab < kShopSubCategoryTabs; ++tab) {
        GUIComponent* component = m_subCategoryTabs[size_t(tab)].Get();
        if (!component)
            continue;
        component->SetVisible(subTabs[size_t(tab)].visible);
        component->SetEnabled(subTabs[size_t(tab)].enabled);
        if (subTabs[size_t(tab)].visible) {
            // Nothing is tested for null here. The code relies on LayoutSubCategoryTabs marking a
            // tab visible only when the root, the category and that child exist.
            const ShopCategory& child = *root->children[size_t(category)]->children[size_t(tab)];
            component->SetCaption(child.GetLocalName());
            component->SetHint(child.GetHint());
        }
    }
}

void ShopScreen::RotateFigure(bool right)
{
    // A reference into the per-unit array, so the new direction is stored before RebuildFigure
    // reads it.
    int32_t& direction = m_figureDirections[m_selectedUnit];
    direction = RotateDirection(direction, right);
    RebuildFigure();
}

bool ShopScreen::CheckPurchase(bool add)
{
    int64_t value = 0;
    if (!m_order || !GetSelectedValue(value))
        return false;
    const int32_t part = m_currentPart;
    // The list entry's number carries both the kind of entry and its key; the branches below treat
    // each kind in its own way.
    const ShopValue entry = ClassifyShopValue(value);
    const ShopPart* shopPart = GetPart(part);
    if (!shopPart || entry.kind == ShopValueKind::Invalid) {
        LogLine(LogLevel::Warning) << "Shop: no entry of value " << value;
        return false;
    }
    const int32_t unit = m_selectedUnit;
    const bool face = part == ShopAssortment::FacePart;
    if (face && entry.kind == ShopValueKind::Group) {
        // A group passes its key as first argument with 0 as second, a colour the other way round,
        // so the order can tell which of the two was chosen. Keys the shop does not know leave the
        // order unchanged.
        if (shopPart->FindShopGroupItem(entry.key))
            add ? m_order->ChooseFaceElement(entry.key, 0, unit) : m_order->RevertFaceChoice(entry.key, 0, unit);
    } else if (face && entry.kind == ShopValueKind::Colour) {
        if (shopPart->FindShopColorItem(uint8_t(entry.key)))
            add ? m_order->ChooseFaceElement(0, entry.key, unit) : m_order->RevertFaceChoice(0, entry.key, unit);
    } else if (entry.kind == ShopValueKind::Plain && entry.key <= 0xFFFF) {
        // The bound in the condition above protects this narrowing: a key of 65537 would otherwise
        // turn into 1 and find another item.
        IntrusivePtr<ShopItem> item = shopPart->FindShopItem(uint16_t(entry.key));
        // Only adding is checked; an entry can be taken out of the cart whatever the player's
        // cash, level or storage.
        if (item && add) {
            PurchaseInputs in;
            in.part = part;
            in.price = item->price;
            in.cartTotal = m_cartTotal;
            in.cash = GetCash();
            in.stuffInCart = m_order->CountEntries(ShopOrder::StuffEntry, 0, unit);
            in.freeStorage = m_freeStorage;
            // Without a profile these fields keep the defaults of PurchaseInputs.
            if (const PlayerProfile* profile = GetLobby().profile.Get()) {
                in.clanId = profile->clanId;
                in.flags = profile->flags;
                in.level = profile->level;
            }
            if (part == ShopAssortment::AbilityPart) {
                IntrusivePtr<PlayerAbility> ability = StuffRepository::Instance()->FindPlayerAbility(int16_t(entry.key));
                // Leaves before the cart is touched, since the rules cannot be checked without the
                // ability's data.
                if (!ability)
                    return false;
                in.requiredClan = ability->GetRequiredClan();
                in.requiredLevel = ability->GetRequiredLevel();
                in.value = ability->GetValue();
                in.maxValue = ability->GetMaxValue();
                in.abilityInCart = m_order->CountEntries(ShopOrder::AbilityEntry, entry.key, unit);
                const PlayerProfile* profile = GetLobby().profile.Get();
                // The points the player already has of this ability type; a missing profile or
                // ability table counts as 0.
                in.have = profile && profile->abilities ? profile->abilities->GetValue(ability->GetType()) : 0;
            }
            // The screen only gathers the facts and shows the answer. The decision lies in this
            // one function, so a new rule needs its input filled in above.
            const PurchaseRefusal refusal = DecidePurchase(in);
            if (refusal.IsRefused()) {
                const std::string text = LanguageManager::Instance()->GetLocalText(refusal.key);
                ShowRefusal(refusal.hasArgument ? FormatText(text, refusal.argument) : text);
                // Returns ahead of AddEntry, so a refused purchase leaves cart and page as they
                // were.
                return false;
            }
        }
        if (item)
            add ? m_order->AddEntry(part, entry.key, unit) : m_order->RemoveEntry(part, entry.key, unit);
    }
    // Renews the cart total, the buttons and the page's entries, also when the item was not found
    // and nothing changed.
    ShowPage();
    return true;
}

void ShopScreen::OnExitButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // Leaving this way gives up the cart: the request goes out without it.
    if (ShopScreen* screen = ScreenOf<ShopScreen>(component))
        screen->SendOrder(false);
}

void ShopScreen::OnAddButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ShopScreen* screen = ScreenOf<ShopScreen>(component))
        screen->CheckPurchase(true);
}

void ShopScreen::OnDelButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ShopScreen* screen = ScreenOf<ShopScreen>(component))
        screen->CheckPurchase(false);
}

void ShopScreen::OnRechargeButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ShopScreen* screen = ScreenOf<ShopScreen>(component))
        OpenShopChargePage(screen->GetClient());
}

void ShopScreen::OnRotateButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // A positive tag turns the figure right, 0 or a negative one left.
    if (ShopScreen* screen = ScreenOf<ShopScreen>(component))
        screen->RotateFigure(component->GetTag() > 0);
}

void ShopScreen::OnCheckOutButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    ShopScreen* screen = ScreenOf<ShopScreen>(component);
    if (!screen)
        return;
    IntrusivePtr<CheckOutScreen> checkout = new CheckOutScreen(screen->GetClient());
    // Filled before it is added, so its first appearance already shows the cart. Later changes
    // reach it through UpdateCash.
    checkout->Refresh();
    ScreenManager::Instance()->AddScreen(checkout, 0);
}

void ShopScreen::OnPartTab(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ShopScreen* screen = ScreenOf<ShopScreen>(component))
        screen->SelectPart(component->GetTag());
}

void ShopScreen::OnCategoryTab(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ShopScreen* screen = ScreenOf<ShopScreen>(component))
        screen->SelectCategory(component->GetTag());
}

void ShopScreen::OnSubCategoryTab(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ShopScreen* screen = ScreenOf<ShopScreen>(component))
        screen->SelectSubCategory(component->GetTag());
}

void ShopScreen::OnRefreshFaceButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    ShopScreen* screen = ScreenOf<ShopScreen>(component);
    if (!screen)
        return;
    const int32_t unit = screen->m_selectedUnit;
    // Clears only what the selected unit tries on. The order is not touched, so things already in
    // the cart stay there.
    for (int32_t& chosen : screen->m_chosenFace[unit])
        chosen = 0;
    screen->m_weaponPreview[unit] = 0;
    screen->m_armourPreview[unit] = 0;
    // Only the figure is redrawn. ShowPage is not called, as it would evaluate the selected entry
    // again.
    screen->RebuildFigure();
}

void ShopScreen::OnUnitIcon(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ShopScreen* screen = ScreenOf<ShopScreen>(component))
        screen->SelectUnit(component->GetTag());
}

void ShopScreen::OnListRelease(IntrusivePtr<ListWidget> list, int32_t)
{
    // By the time of the release the list has its new selection, which ShowPage reads for the
    // buttons and the preview.
    if (ShopScreen* screen = ShopOfList(list))
        screen->ShowPage();
}

void ShopScreen::OnListDoubleClick(IntrusivePtr<ListWidget> list, int32_t)
{
    ShopScreen* screen = ShopOfList(list);
    if (screen && screen->m_addButton)
        screen->m_addButton->Click(true);
}

void ShopScreen::OnListRightClick(IntrusivePtr<ListWidget> list, int32_t)
{
    ShopScreen* screen = ShopOfList(list);
    if (screen && screen->m_delButton)
        screen->m_delButton->Click(true);
}

void ShowShop()
{
    // Popups are closed before the transition starts, so none is left over the shop.
    GameClient::Instance()->GetCombatLink().ClosePopups();
    ShowBehindTransition(std::make_unique<OpenShopAction>());
}

void OpenShopAction::Run()
{
    // The screen is created here and not in ShowShop, so loading the layout and building the lists
    // wait until the transition runs the action.
    AddScreenAndResume(new ShopScreen());
}
