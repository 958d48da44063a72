#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/combat/CombatSession.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/UserConfig.h"
#include "core/IntrusivePtr.h"
#include "demo/RecordingGameClient.h"
#include "gui/Screen.h"

class InputManager;

// What the demo's screens open on: a game client that records what they
// would send (it is the game client's instance while it lives), a chat log
// and the canned model they show. The prototypes, preset and locations are the
// sample data's.
class DemoWorld {
public:
    // The chat polling of the screens gives the approvals their turns.
    explicit DemoWorld(InputManager& input);

    static constexpr const char* CannedAccountName = "Haldor";

    // The chat lines the screens show and take, the chat log's instance
    // while the world lives.
    ChatLog chat;

    RecordingGameClient client;
    // The world's battle, installed on its client when a battle opens.
    IntrusivePtr<CombatSession> session{new CombatSession()};
    // The player's settings, which the screens read and change.
    UserSettings settings;
};

using DemoScreenFactory = std::function<IntrusivePtr<Screen>(DemoWorld& world)>;

struct DemoScreen {
    DemoScreen(std::string name, DemoScreenFactory open, std::string shows = "")
        : name(std::move(name)), open(std::move(open)), shows(std::move(shows))
    {
    }

    // The name its layout gives it, or for another view of a screen (a page
    // of the lobby) a name of its own.
    std::string name;
    DemoScreenFactory open;
    // The layout's screen name of such a view; empty when it is name.
    std::string shows;
};

// Lets go of the pictures the battle's entry left with the world's battle,
// the process-wide map view and the map prototypes, so that the graphics
// device they hold can go.
void ReleaseDemoBattle(DemoWorld& world);

// Puts the pointer over the component, as a player's hand does: the screen
// shows the hover and the hint once it runs.
void PointerOver(const GUIComponent& component);

// Every screen the demo opens, by name; a new screen adds its entry here.
const std::vector<DemoScreen>& DemoScreens();
// Null for a name without an entry.
const DemoScreen* FindDemoScreen(const std::string& name);
// The layouts' screen names that have no entry, and why.
const std::vector<std::pair<std::string, std::string>>& OmittedDemoScreens();
