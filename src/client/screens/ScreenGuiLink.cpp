/*
 * Carries out the game client's requests on the program's screens. No screen pointer is kept
 * between calls: the methods look the open screen up in the ScreenManager, cast it to its class
 * and pass the step on, and a failed lookup usually means doing nothing or returning a neutral
 * value. Other methods open screens, through free functions, OpenOrReuse or AddScreen. The stored
 * client and session serve just the battle screens created here.
 */
#include "client/screens/ScreenGuiLink.h"

#include "client/combat/CombatSession.h"
#include "client/items/NameTables.h"
#include "client/protocol/AccountHandlers.h"
#include "client/protocol/GameClient.h"
#include "client/screens/MessageBoxes.h"
#include "client/screens/lobby/ClanInfoScreen.h"
#include "client/screens/lobby/LocationScreen.h"
#include "client/screens/lobby/MainMenuScreen.h"
#include "client/screens/lobby/PlayerInfoScreen.h"
#include "client/screens/lobby/PreGameScreen.h"
#include "client/screens/unit/UnitPercScreen.h"
#include "client/screens/battle/GameFinishScreen.h"
#include "client/screens/shop/ShopScreen.h"
#include "client/screens/trade/TradeScreen.h"
#include "client/screens/unit/UnitInventoryScreen.h"
#include "client/screens/unit/ChangeStuffScreen.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenManager.h"
#include "sound/SoundRepository.h"

namespace {

// A screen that plays its way out after Close.
bool IsLeaving(const ScreenBase& screen)
{
    // IsClosing is reached through Screen, so a ScreenBase of another kind counts as staying.
    const Screen* closing = dynamic_cast<const Screen*>(&screen);
    return closing != nullptr && closing->IsClosing();
}

void OpenLiftBanPageOnClose(IntrusivePtr<Screen>)
{
    OpenLiftBanPage(*GameClient::Instance());
}

// Turns the action, which the protocol side can name without knowing screens, into a box callback.
// Nothing gives a null callback.
ScreenCallback CallbackOf(GuiLink::BoxAction action)
{
    switch (action) {
    case GuiLink::BoxAction::Relaunch: return RelaunchOnClose;
    case GuiLink::BoxAction::OpenLiftBanPage: return OpenLiftBanPageOnClose;
    case GuiLink::BoxAction::Nothing: break;
    }
    return nullptr;
}

} // namespace

ScreenGuiLink::ScreenGuiLink() : ScreenGuiLink(*GameClient::Instance(), *CombatSession::Instance()) {}

// Keeps references, so the client and the session have to outlive the link.
ScreenGuiLink::ScreenGuiLink(GameClient& client, CombatSession& session) : m_client(client), m_session(session) {}

bool ScreenGuiLink::IsScreenOpen(const std::string& name)
{
    return bool(ScreenManager::Instance()->FindScreen(name));
}

void ScreenGuiLink::RemoveAllScreens()
{
    ScreenManager::Instance()->RemoveAll();
}

// The leading :: selects the free function; without it the name would find this method again and
// recurse without end. The same holds for the other methods here that forward to a free function
// of their own name.
void ScreenGuiLink::ShowMessageBox(const std::string& text, bool log, bool relaunch)
{
    ::ShowMessageBox(text, log, relaunch);
}

void ScreenGuiLink::ShowQuestionBox(const std::string& text, BoxAction yes, BoxAction no)
{
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxConfirm, "");
    box->SetText(text, 1, 0);
    box->SetYesCallback(CallbackOf(yes));
    box->SetNoCallback(CallbackOf(no));
    ScreenManager::Instance()->AddScreen(box, 0);
}

void ScreenGuiLink::RemoveScreens(const std::string& name)
{
    ScreenManager& screens = *ScreenManager::Instance();
    // Several open screens may share the name, so the search starts afresh after each removal.
    while (IntrusivePtr<ScreenBase> screen = screens.FindScreen(name)) {
        // A screen that could not be removed would be found again, and the loop would never end.
        if (!screens.RemoveScreen(screen))
            return;
    }
}

std::string ScreenGuiLink::GetTopScreenName()
{
    IntrusivePtr<ScreenBase> top = ScreenManager::Instance()->GetTopScreen();
    return top ? top->GetName() : "";
}

std::string ScreenGuiLink::GetStayingTopScreenName()
{
    const PtrList<ScreenBase>& open = ScreenManager::Instance()->GetScreens();
    // Goes from the back of the list to the front: with A, B and C open and C closing, the answer
    // is B. If every screen is leaving, or none is open, the name is empty.
    for (auto screen = open.rbegin(); screen != open.rend(); ++screen) {
        if (!IsLeaving(**screen))
            return (*screen)->GetName();
    }
    return "";
}

void ScreenGuiLink::MarkScreenDirty(const std::string& name)
{
    // Goes through the whole list instead of stopping at the first match, so all open screens of
    // that name are marked.
    for (const IntrusivePtr<ScreenBase>& open : ScreenManager::Instance()->GetScreens()) {
        Screen* screen = dynamic_cast<Screen*>(open.Get());
        if (screen != nullptr && screen->GetName() == name)
            screen->MarkDirty();
    }
}

void ScreenGuiLink::ShowMainMenu()
{
    ::ShowMainMenu();
}

void ScreenGuiLink::PlaySound(const std::string& name)
{
    SoundRepository::Instance()->Play(name);
}

namespace {

// The lobby if it is open, else null. The IntrusivePtr from FindScreen is gone on return, so the
// raw pointer owns nothing: use it at once and don't store it.
LocationScreen* OpenLobby()
{
    return dynamic_cast<LocationScreen*>(ScreenManager::Instance()->FindScreen(LocationScreenName).Get());
}

} // namespace

void ScreenGuiLink::OpenLocationScreen()
{
    ::OpenLocationScreen();
}

void ScreenGuiLink::UpdateGameList()
{
    if (LocationScreen* lobby = OpenLobby())
        lobby->UpdateGameList();
}

void ScreenGuiLink::ShowWorldList(int32_t)
{
    if (LocationScreen* lobby = OpenLobby())
        lobby->ShowWorldList(false);
}

void ScreenGuiLink::ShowRankPage()
{
    if (LocationScreen* lobby = OpenLobby())
        lobby->ShowRankPage();
}

void ScreenGuiLink::ShowClanInfo()
{
    if (LocationScreen* lobby = OpenLobby()) {
        // The clans come with a rank page, later than the lists: the clan
        // tab shows the own clan's sign from then on.
        lobby->UpdatePlayerListTabs();
        lobby->ShowClanInfo();
    }
}

void ScreenGuiLink::ShowPlayerStats()
{
    if (LocationScreen* lobby = OpenLobby())
        lobby->ShowPlayerStats();
}

// Falls back to the base class's list when no lobby is open, so callers get a valid reference
// either way. Which list it is can change as the lobby opens or closes, so ask again rather than
// keep it.
GameList& ScreenGuiLink::GetLobbyGames()
{
    LocationScreen* lobby = OpenLobby();
    return lobby != nullptr ? lobby->GetGames() : GuiLink::GetLobbyGames();
}

void ScreenGuiLink::ShowPreGameSettings(const GameInfo& game, const TeamSlotTable& slots)
{
    // Holding the IntrusivePtr keeps the room alive during the call. dynamic_cast passes a null
    // through, so one test covers both a missing screen and one of another class.
    IntrusivePtr<ScreenBase> open = ScreenManager::Instance()->FindScreen("PreGameScreen");
    if (PreGameScreen* room = dynamic_cast<PreGameScreen*>(open.Get()))
        room->ShowSettings(game, slots);
}

void ScreenGuiLink::OpenPreGameScreen(const GameInfo& game, const TeamSlotTable& slots)
{
    ::OpenPreGameScreen(game, slots);
}

// Shop.
void ScreenGuiLink::ShowShop()
{
    ::ShowShop();
}

void ScreenGuiLink::UpdateShopCash()
{
    IntrusivePtr<ScreenBase> open = ScreenManager::Instance()->FindScreen(ShopScreenName);
    if (ShopScreen* shop = dynamic_cast<ShopScreen*>(open.Get()))
        shop->UpdateCash();
}

namespace {

// The open trade screen; null for none.
TradeScreen* OpenTrade()
{
    // Like OpenLobby, this returns a pointer without ownership, meant for immediate use.
    return dynamic_cast<TradeScreen*>(ScreenManager::Instance()->FindScreen("TradeScreen").Get());
}

// The open screen of the class and name, else a new one added above the
// others; one on its way out is left to go.
template <class T>
IntrusivePtr<T> OpenOrReuse(const char* name)
{
    ScreenManager& screens = *ScreenManager::Instance();
    for (const IntrusivePtr<ScreenBase>& screen : screens.GetScreens()) {
        T* open = dynamic_cast<T*>(screen.Get());
        // FindScreen knows nothing of this closing test, so the list is walked here: a leaving
        // screen is passed over and a later one of the same name can still match.
        if (open != nullptr && screen->GetName() == name && !open->IsClosing())
            return IntrusivePtr<T>(open);
    }
    IntrusivePtr<T> screen = new T();
    // Added before it is returned, so the caller fills a screen that the manager already holds.
    screens.AddScreen(screen, 0);
    return screen;
}

} // namespace

void ScreenGuiLink::ShowTrade()
{
    ::ShowTrade();
}

// Reads 0 when no trade screen is open.
int32_t ScreenGuiLink::GetTradeState()
{
    TradeScreen* trade = OpenTrade();
    return trade != nullptr ? trade->GetState() : 0;
}

void ScreenGuiLink::SetTradeState(int32_t state)
{
    if (TradeScreen* trade = OpenTrade())
        trade->SetState(state);
}

bool ScreenGuiLink::SetOwnTradeContainer(const IntrusivePtr<GameContainer>& container)
{
    TradeScreen* trade = OpenTrade();
    // The container is dereferenced below, so a null one is turned away here. False tells the
    // caller that nothing was handed over.
    if (trade == nullptr || !container)
        return false;
    trade->SetOwnContainer(*container);
    return true;
}

void ScreenGuiLink::ShowTradeProposal(const IntrusivePtr<PlayerInfo>& partner,
                                      const IntrusivePtr<GameContainer>& offer, int16_t partnerFree)
{
    if (TradeScreen* trade = OpenTrade())
        trade->ShowProposal(partner, offer, partnerFree);
}

void ScreenGuiLink::AddTradeMessage(const std::string& key)
{
    if (TradeScreen* trade = OpenTrade())
        trade->AddMessage(key);
}

void ScreenGuiLink::ClearTradePartnerOffer()
{
    if (TradeScreen* trade = OpenTrade())
        trade->ClearPartnerOffer();
}

void ScreenGuiLink::ReselectInventoryUnit()
{
    // Selecting the index that is already current makes the screen load that unit again.
    if (EquipScreen* inventory = EquipScreen::FindOpen(EquipMode::Inventory))
        inventory->SelectUnit(inventory->GetCurrentIndex());
}

void ScreenGuiLink::OpenUnitInventory(int32_t slot)
{
    // An inventory that is already open stays as it is, and the slot is then ignored.
    if (!EquipScreen::FindOpen(EquipMode::Inventory))
        ScreenManager::Instance()->AddScreen(new UnitInventoryScreen(m_client, slot), 0);
}

void ScreenGuiLink::ShowPlayer(IntrusivePtr<PlayerCard> card)
{
    // Tested before OpenOrReuse, so a null card doesn't open an empty screen.
    if (card)
        OpenOrReuse<PlayerInfoScreen>(PlayerInfoScreenName)->ShowPlayer(*card);
}

void ScreenGuiLink::ShowClanCard(IntrusivePtr<ClanRecord> clan, IntrusivePtr<PlayerList> members)
{
    OpenOrReuse<ClanInfoScreen>(ClanInfoScreenName)->ShowClan(clan, members);
}

void ScreenGuiLink::BuildContainerPanel(int32_t ownSlot, int32_t otherSlot, IntrusivePtr<GameContainer> container)
{
    ScreenManager& screens = *ScreenManager::Instance();
    IntrusivePtr<ScreenBase> open = screens.FindScreen(ChangeStuffScreenName);
    // Null both when nothing is open under the name and when the screen is of another class;
    // either way a new one is made.
    IntrusivePtr<ChangeStuffScreen> screen = dynamic_cast<ChangeStuffScreen*>(open.Get());
    if (!screen) {
        screen = new ChangeStuffScreen(false, m_client, m_session);
        screens.AddScreen(screen, 0);
    }
    // Shared by both paths, so a new screen and a reused one get their sides the same way.
    screen->SetSides(ownSlot, otherSlot, container);
}

void ScreenGuiLink::SelectUnit(int32_t slot)
{
    IntrusivePtr<ScreenBase> open = ScreenManager::Instance()->FindScreen(UnitPercScreenName);
    if (UnitPercScreen* screen = dynamic_cast<UnitPercScreen*>(open.Get()))
        screen->ReloadUnit(slot);
}

void ScreenGuiLink::OpenGameFinishScreen(const GameResult& result)
{
    ::OpenGameFinishScreen(result);
}
