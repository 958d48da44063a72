#include "client/screens/ScreenGuiLink.h"

#include "client/items/NameTables.h"
#include "client/protocol/AccountHandlers.h"
#include "client/protocol/GameClient.h"
#include "client/screens/MessageBoxes.h"
#include "client/screens/lobby/ClanInfoScreen.h"
#include "client/screens/lobby/LocationScreen.h"
#include "client/screens/lobby/MainMenuScreen.h"
#include "client/screens/lobby/PlayerInfoScreen.h"
#include "client/screens/lobby/PreGameScreen.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenManager.h"
#include "sound/SoundRepository.h"

namespace {

void OpenLiftBanPageOnClose(IntrusivePtr<Screen>)
{
    OpenLiftBanPage(*GameClient::Instance());
}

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

bool ScreenGuiLink::IsScreenOpen(const std::string& name)
{
    return bool(ScreenManager::Instance()->FindScreen(name));
}

void ScreenGuiLink::RemoveAllScreens()
{
    ScreenManager::Instance()->RemoveAll();
}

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
    while (IntrusivePtr<ScreenBase> screen = screens.FindScreen(name)) {
        if (!screens.RemoveScreen(screen))
            return;
    }
}

std::string ScreenGuiLink::GetTopScreenName()
{
    IntrusivePtr<ScreenBase> top = ScreenManager::Instance()->GetTopScreen();
    return top ? top->GetName() : "";
}

void ScreenGuiLink::MarkScreenDirty(const std::string& name)
{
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
    if (LocationScreen* lobby = OpenLobby())
        lobby->ShowClanInfo();
}

void ScreenGuiLink::ShowPlayerStats()
{
    if (LocationScreen* lobby = OpenLobby())
        lobby->ShowPlayerStats();
}

GameList& ScreenGuiLink::GetLobbyGames()
{
    LocationScreen* lobby = OpenLobby();
    return lobby != nullptr ? lobby->GetGames() : GuiLink::GetLobbyGames();
}

void ScreenGuiLink::ShowPreGameSettings(const GameInfo& game, const TeamSlotTable& slots)
{
    IntrusivePtr<ScreenBase> open = ScreenManager::Instance()->FindScreen("PreGameScreen");
    if (PreGameScreen* room = dynamic_cast<PreGameScreen*>(open.Get()))
        room->ShowSettings(game, slots);
}

void ScreenGuiLink::OpenPreGameScreen(const GameInfo& game, const TeamSlotTable& slots)
{
    ::OpenPreGameScreen(game, slots);
}

namespace {

// The open screen of the class and name, else a new one added above the
// others.
template <class T>
IntrusivePtr<T> OpenOrReuse(const char* name)
{
    ScreenManager& screens = *ScreenManager::Instance();
    if (T* open = dynamic_cast<T*>(screens.FindScreen(name).Get()))
        return IntrusivePtr<T>(open);
    IntrusivePtr<T> screen = new T();
    screens.AddScreen(screen, 0);
    return screen;
}

} // namespace

void ScreenGuiLink::ShowPlayer(IntrusivePtr<PlayerCard> card)
{
    if (card)
        OpenOrReuse<PlayerInfoScreen>(PlayerInfoScreenName)->ShowPlayer(*card);
}

void ScreenGuiLink::ShowClanCard(IntrusivePtr<ClanRecord> clan, IntrusivePtr<PlayerList> members)
{
    OpenOrReuse<ClanInfoScreen>(ClanInfoScreenName)->ShowClan(clan, members);
}
