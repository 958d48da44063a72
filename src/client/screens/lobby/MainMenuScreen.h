#pragma once

#include <cstdint>
#include <string>

#include "gui/Screen.h"
#include "gui/TransitionScreen.h"

class GameClient;
struct Settings;

// Set by the quit box's yes; the main menu's next update takes it and ends
// the program.
extern bool QuitRequested;

// Between the intro and the game: greets the player, shows the build and
// offers play (the account's first squad, or team creation when it has
// none), the options, the product's home page, the charge page and quit.
class MainMenuScreen : public Screen {
public:
    // On the program's game client and engine settings.
    MainMenuScreen();
    // Reads the account, its squads (AccountProfiles) and the web addresses
    // when the buttons are pressed, so the screen never shows stale ones.
    MainMenuScreen(GameClient& client, Settings& settings);

    // The generic step, then the end of the program once quit was confirmed.
    void Update() override;

    // The account's first squad, or team creation when it has none; play is
    // taken once.
    void Play();
    void OpenHomePage();
    void OpenChargePage();

    static void OnPlayButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnOptionsButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnMoreButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnChargeButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnQuitButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

protected:
    // The welcome text and which buttons the account may use.
    void Refresh() override;

private:
    GameClient& m_client;
    Settings& m_settings;
    bool m_playTaken = false;
};

// The welcome: the language's format applied to the account name (its
// mark-up made plain) and the lock text, which is empty unless the account
// may not play. A format that wants other arguments, or a name of any
// length, gives a text, never a fault.
std::string MainMenuWelcomeText(const std::string& format, const std::string& accountName,
                                const std::string& lockText);

// The build text the menu shows under its buttons.
std::string BuildStampText();

// Opens the main menu behind a transition, with the command dispatch paused
// until the menu is there.
void ShowMainMenu();

// The transition's step: the main menu.
class OpenMainMenuAction : public TransitionAction {
public:
    void Run() override;
};
