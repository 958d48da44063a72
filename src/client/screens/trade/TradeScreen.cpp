/*
 * Runs the trade window: three lists show the own stock, the own offer and the partner's offer,
 * and clicks on the first two become moves in TradeHand. A successful move goes through
 * OfferChanged, which redraws both own lists and sends the new offer to the server. ShowProposal
 * takes in the partner's offer and returns the screen to the state in which offers can be changed.
 * RefreshPanel and SetState both finish with ShowContainerSizeError, so the error line and the
 * trade button follow each change. The containers hold the truth and the list widgets are rebuilt
 * from them, except that a picked-up item's cell is removed from the widget alone.
 */
#include "client/screens/trade/TradeScreen.h"

#include <memory>
#include <string>

#include "client/items/ItemHints.h"
#include "client/items/PlayerAbilitySet.h"
#include "client/items/StuffPrototype.h"
#include "client/protocol/GameClient.h"
#include "client/screens/ScreenTransitions.h"
#include "client/screens/StuffListLooks.h"
#include "client/screens/lobby/LobbyWidgets.h"
#include "core/FormatText.h"
#include "gui/InputManager.h"
#include "gui/KeyCodes.h"
#include "gui/LanguageManager.h"
#include "gui/ListBesideBar.h"
#include "gui/ListDefaults.h"
#include "gui/MessageBoxScreen.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"
#include "gui/LocalText.h"

namespace {

const char* const kTradeScreenName = "TradeScreen";
constexpr uint32_t kCellColour = 0x00FFFFFF;
constexpr int32_t kChatWidth = 440;
constexpr int32_t kChatHeight = 105;
// The chat's rows are left-aligned.
constexpr int32_t kChatAlignment = 1;
constexpr float kChatLineWidth = 340.0f;
// The held item's picture is drawn above the screen's lists.

int16_t StorageCapacity(const GameClient& client)
{
    const IntrusivePtr<PlayerProfile>& profile = client.GetLobbyData().profile;
    if (profile && profile->abilities)
        return profile->abilities->GetValue(PlayerAbilitySet::StorageSize);
    // Without a profile or its abilities, the value of a default-built ability set serves as the
    // capacity.
    return PlayerAbilitySet().GetValue(PlayerAbilitySet::StorageSize);
}

TradeScreen* ListScreen(const IntrusivePtr<ListWidget>& list)
{
    // The cast relies on BuildList, which stores the screen itself as the list's user data.
    return list ? static_cast<TradeScreen*>(list->GetUserData()) : nullptr;
}

// The index of the screen's list, or -1.
int32_t ListIndexOf(const TradeScreen& screen, const ListWidget* list)
{
    for (int32_t index = 0; index < TradeScreen::kListCount; ++index)
        if (screen.GetList(index).Get() == list)
            return index;
    return -1;
}

TradeScreen* OpenTradeScreen()
{
    // The result is null when no trade screen is open, so callers have to test it.
    return dynamic_cast<TradeScreen*>(ScreenManager::Instance()->FindScreen(kTradeScreenName).Get());
}

} // namespace

TradeScreen::TradeScreen() : TradeScreen(*GameClient::Instance()) {}

TradeScreen::TradeScreen(GameClient& client)
    : m_client(client), m_hand(StorageCapacity(client)),
      m_partnerOffer(new GameContainer(0, StorageCapacity(client)))
{
    // A failed load leaves the widget pointers unset; Update and HandleInput test IsLoaded before
    // they go on to the chat and the drag.
    if (!Load("/gui/tradescreen.xml"))
        return;
    m_inputBox = GetComponent("inputbox");
    m_info = GetComponent("info");
    m_errorInfo = GetComponent("errorinfo");
    m_moveButton = BindClick("moveleft", &TradeScreen::OnMoveLeftButton);
    m_dropButton = BindClick("dropbutton", &TradeScreen::OnDropButton);
    // Nothing is held yet. The layout's button is enabled, so that turning
    // it off here plays its disabled look as every later turning off does.
    SetDraggedStuff(nullptr);
    m_agreeButton = BindClick("agreebutton", &TradeScreen::OnAnswerButton);
    m_disagreeButton = BindClick("disagreebutton", &TradeScreen::OnAnswerButton);
    m_tradeButton = BindClick("tradebutton", &TradeScreen::OnTradeButton);
    SetHandler("okbutton", kEventClick, &TradeScreen::OnOkButton);
    m_sayButton = BindClick("saybutton", &TradeScreen::OnSayButton);

    UseStuffListLooks();
    BuildList(kStockList, "frame1", 2, 8, true);
    BuildList(kOfferList, "frame2", 1, 5, true);
    // The partner's list gets no mouse handlers and is for looking at only.
    BuildList(kPartnerList, "frame3", 1, 5, false);

    if (IntrusivePtr<GUIComponent> chat = GetComponent("chat")) {
        m_chatList = new TextList(chat.Get(), kChatWidth, kChatHeight, 0, kChatAlignment, 0.0f);
        m_chatList->SetPosition(-5.0f, -12.0f, -50.0f);
        m_chatList->SetColour(0);
        m_chatList->AddLine(LocalText("Screen.Trade.Welcome"));
    }

    for (int32_t list = 0; list < kListCount; ++list) {
        // Component names count from 1 while lists count from 0: list 0 uses countvalue1 and
        // sortbutton1.
        const std::string digit = std::to_string(list + 1);
        m_countValues[size_t(list)] = GetComponent("countvalue" + digit);
        SetHandler("sortbutton" + digit, kEventClick, &TradeScreen::OnSortButton);
        RefreshPanel(list);
    }

    // This has to follow BuildList, as it fills the list widgets. The offer is still empty here,
    // so no proposal is sent.
    if (const IntrusivePtr<GameContainer>& storage = client.GetLobbyData().storage)
        SetOwnContainer(*storage);
    SetState(kTradePutStuff);
}

TradeScreen::~TradeScreen()
{
    // The picture was added to the application and not to the screen, so it has to be taken down
    // separately.
    DropDragPicture(m_dragPicture);
}

void TradeScreen::OnRemove()
{
    // The transition takes the screen out without its destroy pictures; an
    // item on the mouse must not stay on the next screen.
    DropDragPicture(m_dragPicture);
    Screen::OnRemove();
}

void TradeScreen::BuildList(int32_t list, const char* frame, int32_t columns, int32_t rows, bool handlers)
{
    IntrusivePtr<GUIComponent> parent = GetComponent(frame);
    m_frames[size_t(list)] = parent;
    // A missing frame leaves the list null, which is why the other methods test m_lists before
    // use.
    if (!parent)
        return;
    const ListBesideBar fit = FitBesideBar(float(parent->GetWidth()), columns);
    IntrusivePtr<ListWidget> widget(new ListWidget(parent.Get(), columns, rows, fit.cellWidth, kStuffCellHeight));
    widget->SetPosition(fit.x, -5.0f, -10.0f);
    widget->SetAlternateColours(kCellColour, kCellColour);
    if (handlers) {
        widget->SetHandler(kEventMouseLeftPressed, &TradeScreen::OnListPress);
        widget->SetHandler(kEventMouseLeftReleased, &TradeScreen::OnListRelease);
        widget->SetHandler(kEventRightClick, &TradeScreen::OnListRightClick);
    }
    widget->SetUserData(this);
    m_lists[size_t(list)] = widget;
}

// The list handlers are static, so the cell of the last press is kept in one memory shared by all
// trade screens.
TradeScreen::PressMemory& TradeScreen::Pressed()
{
    static PressMemory pressed;
    return pressed;
}

TradeScreen::InputMemory& TradeScreen::SharedInput()
{
    static InputMemory memory;
    return memory;
}

GameContainer* TradeScreen::GetContainer(int32_t list) const
{
    // Any index other than the partner's goes to the hand, which answers null for an unknown one
    // such as -1.
    return list == kPartnerList ? m_partnerOffer.Get() : m_hand.GetContainer(list);
}

int16_t TradeScreen::GetOwnLevel() const
{
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    return profile ? profile->level : 1;
}

void TradeScreen::Update()
{
    // This reference keeps the screen alive until the method ends, even if the base update leads
    // to its removal.
    IntrusivePtr<Screen> self(this);
    Screen::Update();
    // The first run, not the first input step: an inactive window gets no
    // input step, and the commands held back since the transition began
    // must reach the screen all the same.
    if (!m_dispatchResumed) {
        // The flag is set so that dispatching is resumed only once in the life of the screen.
        m_dispatchResumed = 1;
        m_client.SetDispatchPaused(false);
    }
    if (IsLoaded())
        ShowNextChatMessage(m_chatList.Get(), kChatLineWidth);
}

void TradeScreen::HandleInput()
{
    // As in Update, the members used below must outlive whatever the base call sets off.
    IntrusivePtr<Screen> self(this);
    Screen::HandleInput();
    if (!IsLoaded())
        return;
    const DragInputStep step = StepDragInput(*ScreenManager::Instance()->GetInput(), SharedInput(), m_sayButton.Get());
    m_mouseX = step.mouseX;
    m_mouseY = step.mouseY;
    // Releasing the right button puts a held item back. OnCellRightClick does nothing during a
    // drag, since MoveAcross refuses while an item is held.
    if (step.rightReleased)
        CancelDrag();
    if (m_dragPicture && step.moved)
        m_dragPicture->SetPosition(Vector3(float(m_mouseX), float(m_mouseY), 0.0f), true);
}

void TradeScreen::RefreshPanel(int32_t list)
{
    if (list < 0 || list >= kListCount)
        return;
    const GameContainer* container = GetContainer(list);
    ListWidget* widget = m_lists[size_t(list)].Get();
    if (container != nullptr && widget != nullptr) {
        // Clearing the list would lose the scroll position, so it is read first and set again once
        // the cells are back.
        const int32_t top = widget->GetTopIndex();
        const int16_t level = GetOwnLevel();
        widget->SuspendLayout();
        widget->Clear();
        // The cells follow the container's order, so a cell index can serve as a container
        // position in PickUp, PutDown and MoveAcross.
        for (const IntrusivePtr<StuffItem>& item : container->GetItems()) {
            IntrusivePtr<SceneNode> picture = item->GetKind() == StuffWeapon
                                                  ? CreateItemIcon(*item, container, nullptr, level)
                                                  : item->BuildView(nullptr, level, true);
            const std::string hint = BuildStuffHint(*item, nullptr, nullptr, level, nullptr, true, false);
            widget->AddItem(ListItemData::WithValue(picture, hint, item->GetId()));
        }
        widget->SetTopIndex(top);
        widget->Refresh();
    }
    if (const IntrusivePtr<GUIComponent>& count = m_countValues[size_t(list)]; count && container != nullptr) {
        ShowCount(*count, *container);
    }
    // Counts may have changed, so the size check runs again after each refresh, whichever list it
    // was for.
    ShowContainerSizeError();
}

void TradeScreen::SetDraggedStuff(const StuffItem* item)
{
    // The old picture goes first in every case, so at most one is on show and a null item simply
    // clears it.
    DropDragPicture(m_dragPicture);
    if (item != nullptr) {
        m_dragPicture = item->BuildView(nullptr, GetOwnLevel(), false);
        if (m_dragPicture) {
            m_dragPicture->SetLayer(kDragLayer, true);
            // The picture starts at the last known mouse position; HandleInput moves it only once
            // the mouse moves.
            m_dragPicture->SetPosition(Vector3(float(m_mouseX), float(m_mouseY), 0.0f), true);
            EngineApplication::Instance()->AddNode(m_dragPicture, true, true);
        }
    }
    if (m_dropButton)
        m_dropButton->SetEnabled(item != nullptr);
}

void TradeScreen::CancelDrag()
{
    if (!m_hand.IsHolding())
        return;
    // The list index is copied before Release, which resets it to -1; RefreshPanel would ignore
    // that and the hidden cell would not come back.
    const int32_t list = m_hand.GetHeld().list;
    m_hand.Release();
    RefreshPanel(list);
    SetDraggedStuff(nullptr);
}

// Redraws both own lists, since a move can change either, then sends the offer. This also happens
// after a move within the stock, where the offer's content is unchanged.
void TradeScreen::OfferChanged()
{
    RefreshPanel(kStockList);
    RefreshPanel(kOfferList);
    SendProposal();
}

// The first click picks an item up and the next one puts it down. A refused put-down, such as onto
// a full offer, leaves the item on the mouse.
void TradeScreen::OnCellClick(int32_t list, int32_t position)
{
    if (!m_hand.IsHolding()) {
        // PickUp accepts only lists 0 and 1, so an index of -1 from ListIndexOf never gets as far
        // as m_lists below.
        if (!m_hand.PickUp(list, position))
            return;
        // Only the widget loses the cell; the container keeps the item. The cells after it move up
        // by one, which matches the container's order once PutDown has removed the item there.
        if (ListWidget* widget = m_lists[size_t(list)].Get())
            widget->RemoveItem(position);
        SetDraggedStuff(m_hand.GetHeld().item.Get());
        return;
    }
    if (!m_hand.PutDown(list, position))
        return;
    SetDraggedStuff(nullptr);
    OfferChanged();
}

void TradeScreen::OnCellRightClick(int32_t list, int32_t position)
{
    if (m_hand.MoveAcross(list, position))
        OfferChanged();
}

void TradeScreen::MoveAll(int32_t from)
{
    if (from != kStockList && from != kOfferList)
        return;
    // The hand's own MoveAll would forget the held item too, but the picture and the drop button
    // are the screen's to reset.
    CancelDrag();
    m_hand.MoveAll(from);
    OfferChanged();
}

void TradeScreen::SortList(int32_t list)
{
    GameContainer* container = GetContainer(list);
    if (container == nullptr)
        return;
    // Sorting changes positions, so the remembered index of a held item would no longer fit, and
    // the rebuilt list would show the item a second time.
    CancelDrag();
    container->Sort();
    // No proposal follows: the order of the items does not affect the check sum.
    RefreshPanel(list);
}

void TradeScreen::DropHeldStuff()
{
    if (!m_hand.IsHolding())
        return;
    // This has to be a copy: DropHeld clears the hand's record, while the list index is still
    // needed for the refresh.
    const HeldStuff held = m_hand.GetHeld();
    m_client.SendTradeAddStuff(held.item->GetId());
    m_client.GetGuiLink().PlaySound("/sound/stuffdropped.ogg");
    m_hand.DropHeld();
    SetDraggedStuff(nullptr);
    RefreshPanel(held.list);
    // The proposal goes out after the removal, so an item dropped from the offer is no longer in
    // it.
    SendProposal();
}

void TradeScreen::SayLine()
{
    if (!m_inputBox)
        return;
    const int32_t modifier = ScreenManager::Instance()->GetInput()->GetKeyboard()->GetModifier();
    // The flag is set only when the modifier equals exactly one of the two Shift values.
    SayTypedLine(m_client, *m_inputBox, modifier == KEY_LSHIFT || modifier == KEY_RSHIFT);
}

// Switches the whole screen to a state. m_state is stored first because ShowContainerSizeError,
// called directly and through CancelDrag, reads it to decide whether an error may show.
void TradeScreen::SetState(int32_t state)
{
    m_state = state;
    const bool deciding = state == kTradeWaitingAgreement || state == kTradeDealQuery;
    if (deciding) {
        // The lists are disabled below, so a held item could no longer be put down and has to go
        // back now.
        CancelDrag();
        // Question boxes and whatever else covers the trade screen close; a
        // manager with nothing left ends the loop.
        ScreenManager& screens = *ScreenManager::Instance();
        while (IntrusivePtr<ScreenBase> top = screens.GetTopScreen()) {
            // The loop ends at the trade screen itself. It also ends when a screen cannot be
            // removed, as the same one would otherwise stay on top for ever.
            if (top->GetName() == GetName() || !screens.RemoveScreen(top))
                break;
        }
    }
    const TradeStateLooks looks = LooksOfTradeState(state);
    for (int32_t list : {kStockList, kOfferList}) {
        if (m_frames[size_t(list)])
            m_frames[size_t(list)]->SetEnabled(looks.listsEnabled);
        if (m_lists[size_t(list)])
            m_lists[size_t(list)]->SetEnabled(looks.listsEnabled);
    }
    if (m_tradeButton)
        m_tradeButton->SetVisible(looks.listsEnabled);
    if (deciding)
        m_client.GetGuiLink().PlaySound("/sound/lookedenemy.ogg");
    if (m_agreeButton)
        m_agreeButton->SetVisible(looks.agreeVisible);
    if (m_disagreeButton)
        m_disagreeButton->SetVisible(looks.disagreeVisible);
    if (m_info)
        m_info->SetCaption(LocalText(looks.infoKey));
    ShowContainerSizeError();
}

void TradeScreen::SetOwnContainer(const GameContainer& storage)
{
    // The server still holds the offer this empties: it hears of the empty
    // one, or the next check sum would count stuff only its side offers.
    const bool offered = GetContainer(kOfferList)->GetCount() > 0;
    // ResetStock forgets the held item without touching its picture, so the drag has to end first.
    CancelDrag();
    m_hand.ResetStock(storage);
    if (offered) {
        // ResetStock has already emptied the offer, so the proposal sent from here is the empty
        // one.
        OfferChanged();
        return;
    }
    RefreshPanel(kStockList);
    RefreshPanel(kOfferList);
}

void TradeScreen::ShowProposal(const IntrusivePtr<PlayerInfo>& partner, const IntrusivePtr<GameContainer>& offer,
                               int32_t partnerFree)
{
    // An incomplete proposal is ignored as a whole, and the earlier partner and offer stay.
    if (!partner || !offer)
        return;
    // The free places and the partner are stored before RefreshPanel, because the size check it
    // ends with reads both.
    m_partnerFree = partnerFree;
    m_partner = partner;
    if (IntrusivePtr<GUIComponent> caption = GetComponent("opponentpropose"))
        caption->SetCaption(FormatText(LocalText("Screen.Trade.OpponentPropose"), EscapeMarkup(partner->name)));
    if (m_frames[kPartnerList])
        m_frames[kPartnerList]->SetVisible(true);
    m_partnerOffer = offer;
    RefreshPanel(kPartnerList);
    // A new proposal leads back to the first state, so an acceptance given for the earlier offers
    // no longer shows and both lists take the mouse again.
    SetState(kTradePutStuff);
}

void TradeScreen::ClearPartnerOffer()
{
    // The empty container keeps the old capacity. The partner stays known, so the size check goes
    // on with an offer of nothing.
    m_partnerOffer = new GameContainer(0, m_partnerOffer ? m_partnerOffer->GetCapacity() : StorageCapacity(m_client));
    RefreshPanel(kPartnerList);
}

void TradeScreen::SendProposal()
{
    m_client.SendTradeProposal(*m_hand.GetContainer(kOfferList));
}

TradeSizeCheck TradeScreen::CheckContainerSizes(int32_t& excess) const
{
    return CheckTradeSizes(GetContainer(kStockList), GetContainer(kOfferList), m_partnerOffer.Get(), bool(m_partner),
                           m_partnerFree, excess);
}

// The error line is emptied first, so an old message disappears in the deciding states as well.
// Only in the first state are the sizes checked and the trade button enabled or disabled.
void TradeScreen::ShowContainerSizeError()
{
    if (m_errorInfo)
        m_errorInfo->SetCaption("");
    if (m_state != kTradePutStuff)
        return;
    int32_t excess = 0;
    const TradeSizeCheck check = CheckContainerSizes(excess);
    if (m_tradeButton)
        m_tradeButton->SetEnabled(CanOfferTrade(check, GetContainer(kOfferList), m_partnerOffer.Get()));
    const char* key = TradeSizeErrorKey(check);
    // Without a known partner the key is the waiting text and excess is 0; otherwise excess is the
    // number of items that do not fit.
    if (key != nullptr && m_errorInfo)
        m_errorInfo->SetCaption(FormatText(LocalText(key), excess));
}

void TradeScreen::AddMessage(const std::string& key)
{
    if (m_chatList)
        m_chatList->AddLine(LocalText(key));
}

int64_t TradeScreen::GetCheckSum() const
{
    return TradeCheckSum(GetContainer(kOfferList), m_partnerOffer.Get());
}

void TradeScreen::OnListPress(IntrusivePtr<ListWidget> list, int32_t index)
{
    TradeScreen* screen = ListScreen(list);
    if (screen == nullptr)
        return;
    const int32_t id = ListIndexOf(*screen, list.Get());
    // The cell is remembered before the click is handled, so that the release can tell whether the
    // mouse has moved to another one.
    Pressed() = PressMemory{id, index};
    screen->OnCellClick(id, index);
}

void TradeScreen::OnListRelease(IntrusivePtr<ListWidget> list, int32_t index)
{
    TradeScreen* screen = ListScreen(list);
    const PressMemory pressed = Pressed();
    // The memory is cleared before any early return, so a press cannot be matched with a later
    // release.
    Pressed() = PressMemory();
    if (screen == nullptr)
        return;
    const int32_t id = ListIndexOf(*screen, list.Get());
    // This allows both dragging and clicking twice. A press on stock cell 4 picks up; a release on
    // that cell does nothing, and the item waits for the next press. A release on offer cell 0
    // puts it down there at once.
    if (id != pressed.list || index != pressed.position)
        screen->OnCellClick(id, index);
}

void TradeScreen::OnListRightClick(IntrusivePtr<ListWidget> list, int32_t index)
{
    if (TradeScreen* screen = ListScreen(list))
        screen->OnCellRightClick(ListIndexOf(*screen, list.Get()), index);
}

void TradeScreen::OnMoveLeftButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (TradeScreen* screen = ScreenOf<TradeScreen>(component))
        screen->MoveAll(component->GetTag());
}

void TradeScreen::OnSortButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (TradeScreen* screen = ScreenOf<TradeScreen>(component))
        screen->SortList(component->GetTag());
}

void TradeScreen::OnDropButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ScreenOf<TradeScreen>(component) == nullptr)
        return;
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxConfirm, "");
    box->SetText(LocalText("Screen.Inventory.DropQuery"), 1, 0);
    // The item stays on the mouse while the question is open; only the yes answer drops it.
    box->SetYesCallback(&TradeScreen::OnDropConfirmed);
    ScreenManager::Instance()->AddScreen(box, 0);
}

void TradeScreen::OnDropConfirmed(IntrusivePtr<Screen>)
{
    // The callback does not use its argument and finds the trade screen by name. DropHeldStuff
    // tests again for a held item, since the drag may have ended while the box was open.
    if (TradeScreen* screen = OpenTradeScreen())
        screen->DropHeldStuff();
}

void TradeScreen::OnSayButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (TradeScreen* screen = ScreenOf<TradeScreen>(component))
        screen->SayLine();
}

void TradeScreen::OnOkButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // The screen stays until the server's answer brings the next one.
    if (TradeScreen* screen = ScreenOf<TradeScreen>(component))
        screen->m_client.SendTradeCancel();
}

void TradeScreen::OnTradeButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    TradeScreen* screen = ScreenOf<TradeScreen>(component);
    if (screen == nullptr)
        return;
    screen->SetState(kTradeWaitingAgreement);
    // The sum covers both offers as they now stand. Ending a drag in SetState does not alter it,
    // because a held item never left its container.
    screen->m_client.SendTradeMoney(screen->GetCheckSum());
}

void TradeScreen::OnAnswerButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // The state stays until the server answers.
    if (TradeScreen* screen = ScreenOf<TradeScreen>(component))
        screen->m_client.SendTradeAnswer(component->GetTag() > 0, screen->GetCheckSum());
}

void ShowTrade()
{
    ShowBehindTransition(std::make_unique<OpenTradeAction>());
}

void OpenTradeAction::Run()
{
    // The screen is built here and not in ShowTrade, so it reads the profile and storage as they
    // are when the action runs.
    ScreenManager::Instance()->AddScreen(new TradeScreen(), 0);
}
