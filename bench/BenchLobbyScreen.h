/*
 * Builds a location screen to measure without a connection: the bench lobby first sets the storage
 * paths and null device, then the constructor makes the application, the language and a player
 * profile, and the screen last.
 */
#pragma once

#include <memory>

#include "BenchLobby.h"
#include "client/screens/lobby/LocationScreen.h"
#include "core/Core.h"
#include "gui/LanguageManager.h"
#include "scene/EngineApplication.h"

// One lobby screen on the program's language and worlds, over a bench lobby.
class LobbyScreen {
public:
    LobbyScreen()
    {
        m_application = std::make_unique<EngineApplication>();
        Core::Instance()->SetCrashHandler(-1);
        LanguageManager::Instance();
        m_lobby.Client().GetLobbyData().profile = new PlayerProfile(0, "player1", 1);
        m_screen = new LocationScreen(m_lobby.Client(), *LocationManager::Instance(), m_lobby.Settings(), m_seeds);
    }
    // Drops this reference while the client, settings and seeds given to the screen still exist.
    ~LobbyScreen() { m_screen.Reset(); }

    GameClient& Client() { return m_lobby.Client(); }
    LocationScreen& Screen() { return *m_screen; }

private:
    // Declared first, so the application is made after it and destroyed before the scratch folder
    // is removed.
    BenchLobby m_lobby;
    std::unique_ptr<EngineApplication> m_application;
    NewGameSeeds m_seeds{1};
    IntrusivePtr<LocationScreen> m_screen;
};
