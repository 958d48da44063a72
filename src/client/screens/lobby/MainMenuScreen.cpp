/*
 * Builds the main menu from its layout, wires each button to a static handler and turns clicks
 * into requests, web pages or further screens. A handler finds its screen from the clicked
 * component and then calls a method such as Play on it. Refresh derives the welcome text and the
 * enabled buttons from the account and m_playTaken, so it runs again after Play changes that flag.
 * Quitting takes two steps: the box's yes sets QuitRequested, and the next Update shuts the
 * program down.
 */
#include "client/screens/lobby/MainMenuScreen.h"

#include <memory>

#include "client/protocol/AccountHandlers.h"
#include "client/protocol/GameClient.h"
#include "client/screens/ScreenTransitions.h"
#include "client/screens/lobby/MakeTeamScreen.h"
#include "client/screens/lobby/OptionsScreen.h"
#include "core/Config.h"
#include "core/Core.h"
#include "core/FormatText.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "gui/MessageBoxScreen.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"
#include "platform/DesktopServices.h"
#include "sound/SoundRepository.h"

// Lives outside the screen because RequestQuit is a plain function with no menu at hand. Once set,
// it stays set until a main menu's Update clears it.
bool QuitRequested = false;

namespace {

const char kMainMenuLayout[] = "/gui/mainmenuscreen.xml";

// Leaves only a mark, so the shutdown starts from the menu's Update and not from inside the
// message box's callback.
void RequestQuit(IntrusivePtr<Screen>)
{
    QuitRequested = true;
}

// The page's address is not logged: the charge page's carries the account's
// hash.
void OpenWebPage(const std::string& address, const char* page)
{
    std::string error;
    // A browser that can't be opened costs only a warning; the menu carries on as before.
    if (!DesktopServices::Current().OpenURL(address, error))
        LogLine(LogLevel::Warning) << "Cannot open the " << page << ": " << error;
}

} // namespace

std::string MainMenuWelcomeText(const std::string& format, const std::string& accountName,
                                const std::string& lockText)
{
    // Only the name is escaped, since a player's name could otherwise be read as mark-up by the
    // caption. The lock text goes in unchanged.
    return FormatText(format, EscapeMarkup(accountName), lockText);
}

std::string BuildStampText()
{
    return "(build Oct 27 2008 13:38:54)";
}

MainMenuScreen::MainMenuScreen() : MainMenuScreen(*GameClient::Instance(), Config::Instance()->GetSettings()) {}

MainMenuScreen::MainMenuScreen(GameClient& client, Settings& settings) : m_client(client), m_settings(settings)
{
    // Without its layout the screen has no components to wire or fill, so it stays empty; Update
    // still works and can end the program.
    if (!Load(kMainMenuLayout))
        return;
    SetHandler("playbutton", kEventClick, &MainMenuScreen::OnPlayButton);
    SetHandler("optionsbutton", kEventClick, &MainMenuScreen::OnOptionsButton);
    SetHandler("morebutton", kEventClick, &MainMenuScreen::OnMoreButton);
    SetHandler("chargebutton", kEventClick, &MainMenuScreen::OnChargeButton);
    SetHandler("quitbutton", kEventClick, &MainMenuScreen::OnQuitButton);
    if (IntrusivePtr<GUIComponent> version = GetComponent("version"))
        version->SetCaption(BuildStampText());
    Refresh();
}

// Can be called at any time, as it recomputes everything from the current account. A component the
// layout lacks is passed over.
void MainMenuScreen::Refresh()
{
    const UserAccount& account = m_client.GetAccount();
    if (IntrusivePtr<GUIComponent> welcome = GetComponent("welcometext")) {
        const std::string lock = account.playLocked != 0 ? LocalText("msg.exit_locked") : "";
        welcome->SetCaption(MainMenuWelcomeText(LocalText("Screen.Main.welcomeText"), m_client.GetAccountName(), lock));
    }
    // Two conditions hold the button back: a locked account, and a press already taken. With
    // playLocked 0 and m_playTaken true it is disabled.
    if (IntrusivePtr<GUIComponent> play = GetComponent("playbutton"))
        play->SetEnabled(account.playLocked == 0 && !m_playTaken);
    if (IntrusivePtr<GUIComponent> charge = GetComponent("chargebutton"))
        charge->SetEnabled(account.shopEnabled != 0);
}

void MainMenuScreen::Update()
{
    Screen::Update();
    if (!QuitRequested)
        return;
    // Cleared before the shutdown call so that one confirmation leads to one shutdown.
    QuitRequested = false;
    Core::Instance()->Shutdown(0);
}

void MainMenuScreen::Play()
{
    // A second press before the answer would send the request again or
    // stack a second team creation.
    if (m_playTaken || m_client.GetAccount().playLocked != 0)
        return;
    // Set ahead of both branches and not reset here, so it covers team creation as well as the
    // profile request.
    m_playTaken = true;
    if (AccountProfiles.empty()) {
        ShowMakeTeam();
    } else {
        // Dispatch resumes before the request is sent, so the answer to it isn't held back by a
        // pause.
        m_client.SetDispatchPaused(false);
        m_client.SendSelectProfile(AccountProfiles.front()->playerId);
    }
    // Shows the taken press at once by disabling the play button.
    Refresh();
}

void MainMenuScreen::OpenHomePage()
{
    OpenWebPage(m_settings.homeLink, "home page");
}

void MainMenuScreen::OpenChargePage()
{
    OpenWebPage(m_client.GetChargePageAddress(), "charge page");
}

void MainMenuScreen::OnPlayButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (MainMenuScreen* screen = ScreenOf<MainMenuScreen>(component))
        screen->Play();
}

void MainMenuScreen::OnOptionsButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (MainMenuScreen* screen = ScreenOf<MainMenuScreen>(component))
        ScreenManager::Instance()->AddScreen(
            new OptionsScreen(screen->m_settings, *SoundRepository::Instance(), *LanguageManager::Instance()), 0);
}

void MainMenuScreen::OnMoreButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (MainMenuScreen* screen = ScreenOf<MainMenuScreen>(component))
        screen->OpenHomePage();
}

void MainMenuScreen::OnChargeButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (MainMenuScreen* screen = ScreenOf<MainMenuScreen>(component))
        screen->OpenChargePage();
}

void MainMenuScreen::OnQuitButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // The screen itself isn't needed afterwards; the test only drops a click whose component
    // belongs to no main menu.
    if (ScreenOf<MainMenuScreen>(component) == nullptr)
        return;
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxConfirm, "");
    box->SetText(LocalText("Screen.Main.quitquestion"), 1, 0);
    box->SetYesCallback(RequestQuit);
    ScreenManager::Instance()->AddScreen(box, 0);
}

void ShowMainMenu()
{
    ShowBehindTransition(std::make_unique<OpenMainMenuAction>());
}

void OpenMainMenuAction::Run()
{
    // The menu is built only when the transition runs this step, so its first Refresh reads the
    // account as it is then, not as it was when ShowMainMenu was called.
    AddScreenAndResume(new MainMenuScreen());
}
