/*
 * Shows the shop's cart as a list of goods with prices, and lets the user remove a good, buy the
 * lot or go back to the shop. The order comes from the open shop screen, which also sends it when
 * the user buys. Fill rebuilds the list from the order, through BuildEntries and BuildRow, while
 * UpdateValues refreshes just the sums and buttons. List rows and m_entries share their indexes,
 * and removal depends on that.
 */
#include "client/screens/shop/CheckOutScreen.h"

#include <algorithm>

#include "client/items/ItemHints.h"
#include "client/items/PlayerAbility.h"
#include "client/items/StuffRepository.h"
#include "client/protocol/GameClient.h"
#include "client/screens/shop/ShopScreen.h"
#include "client/units/UnitFaceRepository.h"
#include "core/Log.h"
#include "gui/ListBesideBar.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"

namespace {

// Gives null when no shop is open, or when the screen found is of another type, so each caller
// tests the result.
ShopScreen* OpenShop()
{
    return dynamic_cast<ShopScreen*>(ScreenManager::Instance()->FindScreen(ShopScreenName).Get());
}

const char* const kFaceArrowPicture = "/texture/gui/screen/gui1.png";
const float kFaceArrowTop = 97.0f;

// The arrow from a face row's element to the unit that gets it, cut from
// the screens' sheet.
IntrusivePtr<SceneNode> FaceRowArrow()
{
    IntrusivePtr<SceneNode> arrow(new SceneNode());
    QuadGeometry quad(64.0f, 32.0f, -1.0f, -1.0f);
    quad.textureY = kFaceArrowTop;
    arrow->SetQuad(quad);
    arrow->SetTextureByName(kFaceArrowPicture);
    arrow->SetScaleUniform(0.5f);
    arrow->SetPositionXYZ(50.0f, 0.0f, 0.0f);
    return arrow;
}

// Lowers an index past the last row to the last row (-1 for none).
int32_t WithinRows(int32_t index, int32_t rows)
{
    // With 3 rows left, index 3 becomes 2; with none left, index 0 becomes -1. An index of -1, for
    // no selection, passes through unchanged.
    return index >= rows ? rows - 1 : index;
}

} // namespace

// If the layout fails to load, the constructor stops early and leaves the screen unloaded; Update
// then takes it off the screen manager. Without an open shop m_order stays unset, and Refresh
// closes the screen.
CheckOutScreen::CheckOutScreen(GameClient& client) : m_client(client)
{
    if (!Load("/gui/checkoutscreen.xml")) {
        LogLine(LogLevel::Warning) << "The checkout has no layout";
        return;
    }
    if (ShopScreen* shop = OpenShop())
        m_order = shop->GetOrder();
    m_buyButton = GetComponent("buybutton");
    SetHandler("buybutton", kEventClick, &CheckOutScreen::OnBuyButton);
    m_removeButton = GetComponent("removebutton");
    SetHandler("removebutton", kEventClick, &CheckOutScreen::OnRemoveButton);
    SetHandler("rechargebutton", kEventClick, &CheckOutScreen::OnRechargeButton);
    SetHandler("closebutton", kEventClick, &CheckOutScreen::OnCloseButton);
    if (IntrusivePtr<GUIComponent> frame = GetComponent("frame")) {
        const ListBesideBar fit = FitBesideBar(float(frame->GetWidth()), 1);
        m_list = new ListWidget(frame.Get(), 1, 5, fit.cellWidth, 92.0f);
        m_list->SetPosition(fit.x, 0.0f, -50.0f);
        // The list's click handler receives the list and not a component of this screen, so
        // OnListClick finds its way back through this pointer.
        m_list->SetUserData(this);
        m_list->SetSelectable(true);
        m_list->SetHandler(kEventClick, &CheckOutScreen::OnListClick);
    }
    Fill();
}

CheckOutScreen::~CheckOutScreen() = default;

void CheckOutScreen::Update()
{
    // Holds a reference for the length of the call, so that the screen is not destroyed in the
    // middle of it when the manager lets go of its own.
    IntrusivePtr<Screen> self(this);
    if (!IsLoaded()) {
        ScreenManager::Instance()->RemoveScreen(self);
        return;
    }
    Screen::Update();
}

// Closes at most once. The flag matters because Refresh can ask again while an earlier close is
// still under way; an unloaded screen is left to Update.
void CheckOutScreen::CloseSelf()
{
    if (m_closing || !IsLoaded())
        return;
    m_closing = true;
    Close(nullptr);
}

// Brings the sums up to date without rebuilding the rows, and closes the screen when there is no
// order or the account has lost its access to the shop.
void CheckOutScreen::Refresh()
{
    if (!m_order) {
        CloseSelf();
        return;
    }
    UpdateValues();
    if (m_client.GetAccount().shopAccess == 0)
        CloseSelf();
}

// Rebuilds the whole list from the order. It runs at the start and after each removal, and tries
// to leave the scroll position and selection where they were.
void CheckOutScreen::Fill()
{
    if (!m_order)
        return;
    m_total = m_order->GetTotalCost(m_client.GetLobbyData().shopAssortment.Get());
    // Called here so that the cost and the buy button are right even without a list, and again at
    // the end, because the remove button depends on the restored selection.
    UpdateValues();
    if (!m_list)
        return;
    const int32_t selection = m_list->GetSelection();
    const int32_t top = m_list->GetTopIndex();
    m_list->SuspendLayout();
    m_list->Clear();
    // Must come before the rows are built: it also makes the unit figures that BuildRow copies
    // into the face rows.
    BuildEntries();
    std::vector<CheckOutEntry> shown;
    for (const CheckOutEntry& entry : m_entries) {
        IntrusivePtr<SceneNode> row;
        std::string hint;
        if (!BuildRow(entry, row, hint)) {
            LogLine(LogLevel::Warning) << "Checkout: the cart holds an unknown good, kind " << entry.kind << ", id "
                                       << entry.id;
            continue;
        }
        shown.push_back(entry);
        m_list->AddItem(new ListItemData(row, hint));
    }
    // Keeps just the entries that got a row, so that a row's index is also its entry's index. If
    // the second of three goods is unknown, row 1 shows the third, and m_entries[1] has to be that
    // one too.
    m_entries = shown;
    const int32_t rows = int32_t(m_entries.size());
    m_list->SetTopIndex(WithinRows(top, rows));
    // After the last of 3 rows is removed, selection 2 falls to 1, so the user can go on removing
    // from the end.
    m_list->SetSelection(WithinRows(selection, rows));
    m_list->Refresh();
    UpdateValues();
}

// Lists the cart's entries and prepares one figure per unit, wearing all the face elements the
// cart holds for it on top of its present face. A unit that does not exist starts from a default
// face.
void CheckOutScreen::BuildEntries()
{
    const LobbyData& lobby = m_client.GetLobbyData();
    m_entries = BuildCheckOutEntries(*m_order, lobby.shopAssortment.Get());
    const bool male = lobby.profile && lobby.profile->male != 0;
    for (int32_t unit = 0; unit < ShopOrder::UnitCount; ++unit) {
        UnitFace face = lobby.units[unit] ? lobby.units[unit]->GetFace() : UnitFace();
        for (int32_t id : m_order->GetEntries(ShopOrder::FaceEntry, unit))
            face.PutElement(id, 0);
        m_figures[size_t(unit)] = new UnitFaceManager(face, male);
        m_faceNodes[size_t(unit)] = new SceneNode();
        m_figures[size_t(unit)]->SetFaceNode(m_faceNodes[size_t(unit)]);
        m_figures[size_t(unit)]->Refresh(true);
    }
}

// Builds the row's picture and hint for one entry. It returns false when the good's id is not
// known, and Fill then leaves the entry out.
bool CheckOutScreen::BuildRow(const CheckOutEntry& entry, IntrusivePtr<SceneNode>& row, std::string& hint) const
{
    const LobbyData& lobby = m_client.GetLobbyData();
    const int16_t level = lobby.profile ? lobby.profile->level : int16_t(1);
    IntrusivePtr<SceneNode> view;
    if (entry.kind == ShopOrder::StuffEntry) {
        StuffItem stuff;
        stuff.SetPrototype(uint16_t(entry.id));
        if (!stuff.GetPrototype())
            return false;
        view = stuff.BuildView(nullptr, level, true);
        hint = BuildStuffHint(stuff, nullptr, nullptr, level, nullptr, true, false);
    } else if (entry.kind == ShopOrder::FaceEntry) {
        IntrusivePtr<UnitFaceElement> element = UnitFaceRepository::Instance()->Find(entry.id);
        if (!element)
            return false;
        view = BuildHairView(*element);
        hint = element->BuildText();
        view->AddChild(FaceRowArrow());
        const IntrusivePtr<SceneNode>& figure = m_faceNodes[size_t(entry.unit)];
        // Each row gets its own copy, since several rows can belong to the same unit. The copy
        // shows every face element in the cart for that unit, not just the one of this row.
        IntrusivePtr<HierarchyNode> copy = figure ? figure->DeepClone(false) : nullptr;
        if (SceneNode* preview = dynamic_cast<SceneNode*>(copy.Get())) {
            preview->SetPositionXYZ(100.0f, 35.0f, 0.0f);
            const IntrusivePtr<Unit>& unit = lobby.units[entry.unit];
            // The name is escaped because the text node reads markup, and a unit's name should
            // appear as it is written.
            IntrusivePtr<SceneNode> name =
                ShopTextNode(unit ? EscapeMarkup(unit->GetName()) : std::string(), 0, 0xFFFFFFFF, 0);
            preview->AddChild(name);
            name->SetAlignedPosition(Vector2(0.0f, -66.0f), kAlignCentre, kAlignBottom);
            view->AddChild(copy);
        }
    } else {
        // Checked before narrowing to 16 bits: an id of 70000 would otherwise turn into 4464 and
        // could find a different ability.
        IntrusivePtr<PlayerAbility> ability =
            entry.id <= 0x7FFF ? StuffRepository::Instance()->FindPlayerAbility(int16_t(entry.id)) : nullptr;
        if (!ability)
            return false;
        view = ability->BuildView(false);
        hint = ability->GetLocalName();
    }
    row = new SceneNode();
    if (view) {
        view->SetPositionXYZ(-80.0f, 0.0f, 0.0f);
        row->AddChild(view);
    }
    IntrusivePtr<SceneNode> price =
        ShopTextNode(YellowTextMarkup + std::to_string(entry.Total()) + "#{ec}", 1, 0xFFFFFF00, 0);
    row->AddChild(price);
    price->SetAlignedPosition(Vector2(80.0f, 0.0f), kAlignLeft, kAlignCentre);
    // A single good shows just its total. For 3 goods at 50 each the row adds "x3" and, attached
    // to the total, "3 x 50".
    if (entry.count > 1) {
        IntrusivePtr<SceneNode> count = ShopTextNode("x" + std::to_string(entry.count), 1, 0xFF22FF22, 0);
        count->SetPositionXYZ(-30.0f, -2.0f, -1.0f);
        row->AddChild(count);
        IntrusivePtr<SceneNode> detail = ShopTextNode(
            std::to_string(entry.count) + " x " + YellowTextMarkup + std::to_string(entry.price), 0, 0xFFFFFFFF, 0);
        detail->SetPositionXYZ(0.0f, -17.0f, -1.0f);
        price->AddChild(detail);
    }
    return true;
}

// Uses the total worked out by the last Fill but reads the cash afresh, so a changed balance can
// enable or disable the buy button without a new list.
void CheckOutScreen::UpdateValues()
{
    if (!m_order)
        return;
    const int64_t cash = m_client.GetAccount().cash;
    if (IntrusivePtr<GUIComponent> value = GetComponent("cashvalue"))
        value->SetCaption(std::to_string(cash) + "#{ec}");
    if (IntrusivePtr<GUIComponent> value = GetComponent("costvalue"))
        value->SetCaption(std::to_string(m_total) + "#{ec}");
    if (m_buyButton)
        m_buyButton->SetEnabled(CanBuy(CountCartEntries(*m_order), m_total, cash));
    if (m_removeButton)
        m_removeButton->SetEnabled(m_list && m_list->IsValidIndex(m_list->GetSelection()));
}

void CheckOutScreen::RemoveSelected()
{
    if (!m_order || !m_list)
        return;
    const int32_t selection = m_list->GetSelection();
    if (selection < 0 || selection >= int32_t(m_entries.size()))
        return;
    const CheckOutEntry& entry = m_entries[size_t(selection)];
    // The entry is a reference into m_entries, so it must be used before Fill replaces that list.
    m_order->RemoveEntry(entry.kind, entry.id, entry.unit);
    Fill();
}

void CheckOutScreen::OnBuyButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    CheckOutScreen* screen = ScreenOf<CheckOutScreen>(component);
    if (!screen)
        return;
    // The shop screen sends the order. If it is no longer open, nothing is sent and the checkout
    // just closes.
    if (ShopScreen* shop = OpenShop())
        shop->SendOrder(true);
    screen->CloseSelf();
}

void CheckOutScreen::OnRemoveButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (CheckOutScreen* screen = ScreenOf<CheckOutScreen>(component))
        screen->RemoveSelected();
}

void CheckOutScreen::OnRechargeButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (CheckOutScreen* screen = ScreenOf<CheckOutScreen>(component))
        OpenShopChargePage(screen->m_client);
}

void CheckOutScreen::OnCloseButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    CheckOutScreen* screen = ScreenOf<CheckOutScreen>(component);
    if (!screen)
        return;
    // Has the shop show its page again before the checkout closes; buying skips this step.
    if (ShopScreen* shop = OpenShop())
        shop->ShowPage();
    screen->CloseSelf();
}

// A click can change the selection, and the remove button is enabled by it.
void CheckOutScreen::OnListClick(IntrusivePtr<ListWidget> list, int32_t)
{
    if (CheckOutScreen* screen = list ? static_cast<CheckOutScreen*>(list->GetUserData()) : nullptr)
        screen->UpdateValues();
}
