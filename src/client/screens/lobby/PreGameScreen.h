#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/levelgen/LocationManager.h"
#include "client/screens/lobby/LobbyWidgets.h"
#include "client/units/GameInfo.h"
#include "client/units/TeamSlotTable.h"
#include "core/IntrusivePtr.h"
#include "gui/Screen.h"
#include "gui/TextList.h"
#include "gui/TransitionScreen.h"
#include "scene/SceneNode.h"

class GameClient;
struct UserSettings;

// The room in which the players of one game gather before its battle: ten
// player slots grouped in teams, the game's settings with the host's
// controls, a chat and the ready, start, leave, storage and ban buttons. The
// server opens it with the room's settings and sends them again on every
// change; the room shows only what the server sent, apart from the host's
// own settings changes, which show at once and go to the server a little
// later. The next screen transition (the lobby or the battle) replaces it.
class PreGameScreen : public Screen {
public:
    static constexpr int32_t kGameTypeCount = 2;
    static constexpr int32_t kTeamCountButtons = 10;
    // A burst of settings changes goes to the server this long after its last.
    static constexpr int64_t kSettingsDelay = 200;
    // The extra-experience indicator is recomputed at most this often.
    static constexpr int64_t kIndicatorInterval = 1000;
    // A turn-time button's step in seconds.
    static constexpr int16_t kTurnTimeStep = 20;
    // Caption colours of a player's slot.
    static constexpr uint32_t kReadyColour = 0xFFFFFF00;
    static constexpr uint32_t kNotReadyColour = 0xFFFF1100;
    static constexpr uint32_t kDraggedColour = 0xFF555555;

    // On the program's game client, locations and user settings.
    PreGameScreen(const GameInfo& game, const TeamSlotTable& slots);
    PreGameScreen(const GameInfo& game, const TeamSlotTable& slots, GameClient& client,
                  const LocationManager& locations, UserSettings& settings);
    ~PreGameScreen() override;

    void Update() override;
    void HandleInput() override;
    // Leaving the screen manager takes the drag picture away.
    void OnRemove() override;

    // Settings panel (PreGameSettings.cpp).
    // The room's central redraw: takes the server's record and slots, lays
    // the slots out in teams, shows the settings and draws the slots.
    void ShowSettings(const GameInfo& game, const TeamSlotTable& slots);
    // After a local change by the host: the others show as not ready, the
    // room redraws from its own copy, and the change waits to be sent.
    void ApplySettingsChange();

    // Player slots (PreGameSlots.cpp).
    // Redraws the ten slots and the buttons that depend on them.
    void ShowSlots();
    // Removes the drag picture, makes a new one for a slot with a player
    // (a negative slot makes none), sets the ban button and redraws.
    void BuildPlayerSlot(int32_t slot);
    // The ban button usable (a player other than the host on the mouse) or
    // not, with the hint that says why not.
    void ShowBanButton(bool enabled);
    // Ends a drag in progress, putting the player back.
    void CancelDrag();
    // The host's press or release on a slot.
    void SlotAction(int32_t slot);

    // Chat: sends the input line (Shift answers the last private sender).
    void SayLine();

    // Handlers of the room.
    static void OnSayButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnReadyButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnStartButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnQuitButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnEquipButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    // Handlers of the slots.
    static void OnSlotPress(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSlotRelease(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSlotClick(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnKickButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnPlayerInfo(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnBanButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    // Handlers of the settings panel.
    static void OnGameTypeButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnTeamCountButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnTurnTimeButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

    // The slot on which the host last pressed the left button; kNoSlotPressed
    // after every release. Process-wide, as only one room is open at a time.
    static int32_t& SlotPressed();
    static constexpr int32_t kNoSlotPressed = -10;
    // The input step's state shared by every room of the program's run.
    struct InputMemory : DragInputMemory {
        int64_t indicatorShownAt = 0;
    };
    static InputMemory& SharedInput();

    const IntrusivePtr<LocationArea>& GetArea() const { return m_area; }
    const TeamSizes& GetTeamSizes() const { return m_teamSizes; }
    const GameInfo& GetGame() const { return m_game; }
    const TeamSlotTable& GetSlots() const { return m_slots; }
    int32_t GetHostSlot() const { return m_hostSlot; }
    bool IsOwnReady() const { return m_ownReady != 0; }
    bool HasOneSlotTeams() const { return m_oneSlotTeams != 0; }
    bool IsHost() const { return m_isHost != 0; }
    int32_t GetPlayerCount() const { return m_playerCount; }
    int32_t GetDraggedSlot() const { return m_draggedSlot; }
    const IntrusivePtr<SceneNode>& GetDragPicture() const { return m_dragPicture; }
    int64_t GetSettingsChangedAt() const { return m_settingsChangedAt; }
    const IntrusivePtr<TextList>& GetChatList() const { return m_chatList; }
    const IntrusivePtr<GUIComponent>& GetGameTypeButton(int32_t type) const
    {
        return m_gameTypeButtons[size_t(type)];
    }
    const IntrusivePtr<GUIComponent>& GetTeamCountButton(int32_t index) const
    {
        return m_teamCountButtons[size_t(index)];
    }
    const IntrusivePtr<GUIComponent>& GetSlotButton(int32_t slot) const { return m_slotButtons[size_t(slot)]; }
    const IntrusivePtr<GUIComponent>& GetSlotTitle(int32_t slot) const { return m_slotTitles[size_t(slot)]; }
    const IntrusivePtr<GUIComponent>& GetInfoButton(int32_t slot) const { return m_infoButtons[size_t(slot)]; }
    const IntrusivePtr<GUIComponent>& GetKickButton(int32_t slot) const { return m_kickButtons[size_t(slot)]; }

private:
    // Construction of the slots under "slotpanel" and of the panel's buttons.
    void BuildSlots();
    void BuildGameTypeButtons();
    void BuildTeamCountButtons();
    // The parts of the central redraw.
    void LayoutSlots();
    void ShowGameTypes();
    void ShowTeamCounts();
    void ShowTurnTime();
    // The players of the slots: the host's slot, the ignored ones banned by
    // the host, and the arrival sound; the number of players.
    int32_t CountPlayers();
    // The extra-experience indicator, from the own units and abilities.
    void ShowExtraExperience();
    // The number of slots the area uses, within the ten; the area's
    // default without an area.
    int32_t GetMaxPlayers() const;
    int32_t GetMaxTeams() const;
    const std::string& GetOwnName() const;

    GameClient& m_client;
    const LocationManager& m_locations;
    UserSettings& m_settings;

    IntrusivePtr<LocationArea> m_area;
    TeamSizes m_teamSizes = {};
    IntrusivePtr<GUIComponent> m_inputBox;
    IntrusivePtr<GUIComponent> m_sayButton;
    std::array<IntrusivePtr<GUIComponent>, kGameTypeCount> m_gameTypeButtons;
    std::array<IntrusivePtr<GUIComponent>, kTeamCountButtons> m_teamCountButtons;
    IntrusivePtr<GUIComponent> m_readyButton;
    IntrusivePtr<GUIComponent> m_startButton;
    IntrusivePtr<GUIComponent> m_notReadyMessage;
    int32_t m_hostSlot = 0;
    uint8_t m_ownReady = 0;
    uint8_t m_oneSlotTeams = 0;
    uint8_t m_isHost = 0;
    int32_t m_playerCount = 0;
    TeamSlotTable m_slots;
    GameInfo m_game;
    int32_t m_draggedSlot = -1;
    IntrusivePtr<SceneNode> m_dragPicture;
    int64_t m_settingsChangedAt = 0;
    IntrusivePtr<GUIComponent> m_equipButton;
    IntrusivePtr<TextList> m_chatList;
    uint8_t m_inputStarted = 0;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    IntrusivePtr<GUIComponent> m_banButton;
    std::array<IntrusivePtr<GUIComponent>, kGameSlots> m_slotTitles;
    std::array<IntrusivePtr<GUIComponent>, kGameSlots> m_slotButtons;
    std::array<IntrusivePtr<GUIComponent>, kGameSlots> m_infoButtons;
    std::array<IntrusivePtr<GUIComponent>, kGameSlots> m_kickButtons;
    IntrusivePtr<GUIComponent> m_timeAddButton;
    IntrusivePtr<GUIComponent> m_timeDecButton;
    IntrusivePtr<GUIComponent> m_extraExperience;
    // The players the host has asked the server to ban for being ignored,
    // while they stay in the room: one request per arrival.
    std::array<std::string, kGameSlots> m_bannedIgnored;
};

// Opens the room behind a transition with the command dispatch paused; the
// room's first run releases it.
void OpenPreGameScreen(const GameInfo& game, const TeamSlotTable& slots);

// The transition's step: the room on the copies it holds.
class OpenPreGameAction : public TransitionAction {
public:
    OpenPreGameAction(const GameInfo& game, const TeamSlotTable& slots) : m_game(game), m_slots(slots) {}
    void Run() override;

private:
    GameInfo m_game;
    TeamSlotTable m_slots;
};
