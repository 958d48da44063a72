/*
 * Runs the game room from its opening to its end. Opening goes through a transition whose action
 * builds the screen from its own copies; the constructor binds the widgets and ends in the same
 * redraw that later room data uses. From then on Update lets the held commands through, sends
 * delayed settings and feeds the chat, while HandleInput moves a dragged player and refreshes the
 * experience indicator. The ready, start and quit handlers only send requests and leave the room's
 * own record as it is. The pressed slot and the input memory are static and outlive a single room.
 */
#include "client/screens/lobby/PreGameScreen.h"

#include <memory>

#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "client/screens/ScreenTransitions.h"
#include "client/screens/lobby/LobbyWidgets.h"
#include "client/screens/lobby/PreGameRules.h"
#include "client/screens/unit/UnitStorageScreen.h"
#include "core/Core.h"
#include "core/FormatText.h"
#include "core/Log.h"
#include "gui/InputManager.h"
#include "gui/KeyCodes.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"

namespace {

constexpr int32_t kChatWidth = 454;
constexpr int32_t kChatHeight = 190;
constexpr float kChatLineWidth = 436.0f;
// The chat's rows are left-aligned.
constexpr int32_t kChatAlignment = 1;
// The room's first chat line, the same in every language.
const char kWelcomeLine[] = "Welcome to game!";

} // namespace

PreGameScreen::PreGameScreen(const GameInfo& game, const TeamSlotTable& slots)
    : PreGameScreen(game, slots, *GameClient::Instance(), *LocationManager::Instance(),
                    UserConfig::Instance()->GetSettings())
{
}

PreGameScreen::PreGameScreen(const GameInfo& game, const TeamSlotTable& slots, GameClient& client,
                             const LocationManager& locations, UserSettings& settings)
    : m_client(client), m_locations(locations), m_settings(settings)
{
    // Without its layout the room stays an empty shell; Update and HandleInput test IsLoaded for
    // this case.
    if (!Load("/gui/pregamescreen.xml"))
        return;
    m_sayButton = BindClick("saybutton", &PreGameScreen::OnSayButton);
    SetHandler("readybutton", kEventClick, &PreGameScreen::OnReadyButton);
    SetHandler("startbutton", kEventClick, &PreGameScreen::OnStartButton);
    SetHandler("quitbutton", kEventClick, &PreGameScreen::OnQuitButton);
    m_equipButton = BindClick("equipbtn", &PreGameScreen::OnEquipButton);

    BuildSlots();

    m_banButton = BindClick("banbutton", &PreGameScreen::OnBanButton);
    // Idle until a player is picked up.
    ShowBanButton(false);
    m_inputBox = GetComponent("inputbox");
    m_readyButton = GetComponent("readybutton");
    m_startButton = GetComponent("startbutton");
    m_notReadyMessage = GetComponent("notreadymsg");
    m_extraExperience = GetComponent("extraexp");

    if (IntrusivePtr<GUIComponent> chatRoot = GetComponent("chatroot")) {
        m_chatList = new TextList(chatRoot.Get(), kChatWidth, kChatHeight, 0, kChatAlignment, 0.0f);
        m_chatList->SetPosition(-13.0f, 0.0f, 0.0f);
        m_chatList->AddLine(kWelcomeLine);
        m_chatList->SetColour(0);
    }

    // The area comes from the player's own profile, not from the game's record. With no profile or
    // an unknown area the room still opens, on the default limits of LocationArea.
    const IntrusivePtr<PlayerProfile>& profile = client.GetLobbyData().profile;
    if (profile)
        m_area = locations.FindArea(uint16_t(profile->areaId));
    if (!m_area) {
        LogLine(LogLevel::Warning) << "Game room without an area (" << (profile ? profile->areaId : -1)
                                   << "): no game-type or team buttons";
    } else {
        if (m_area->maxPlayersInGame > kGameSlots)
            LogLine(LogLevel::Warning) << "Area " << m_area->id << " has " << int32_t(m_area->maxPlayersInGame)
                                       << " players in a game; the room shows " << kGameSlots;
        // Both builders belong in this branch: the game-type one reads m_area without a test.
        BuildGameTypeButtons();
        BuildTeamCountButtons();
    }

    m_timeAddButton = BindClick("timeaddbtn", &PreGameScreen::OnTurnTimeButton);
    m_timeDecButton = BindClick("timedecbtn", &PreGameScreen::OnTurnTimeButton);

    // The redraw comes last because it skips widgets whose members are still null; a widget
    // fetched after it would stay undrawn until the next settings arrive.
    ShowSettings(game, slots);
}

PreGameScreen::~PreGameScreen()
{
    // Covers a room that is destroyed without having passed through OnRemove.
    DropDragPicture(m_dragPicture);
}

void PreGameScreen::OnRemove()
{
    // The transition takes the room out without its destroy pictures; a
    // player on the mouse must not stay on the next screen.
    DropDragPicture(m_dragPicture);
    Screen::OnRemove();
}

int32_t& PreGameScreen::SlotPressed()
{
    // The idle value -10 equals no slot index, so a release without a recorded press passes
    // ReleaseActs on any slot.
    static int32_t pressed = kNoSlotPressed;
    return pressed;
}

PreGameScreen::InputMemory& PreGameScreen::SharedInput()
{
    // The indicator's time carries over to the next room: after a refresh at 5000, a room opened
    // at 5400 shows its first one only once the clock is past 6000.
    static InputMemory memory;
    return memory;
}

void PreGameScreen::Update()
{
    // Holds a reference for the length of the call, so the room outlives a step that takes it off
    // the screen manager.
    IntrusivePtr<Screen> self(this);
    Screen::Update();
    // The room's first run, not its first input step: an inactive window
    // gets no input step, and the commands held back since the transition
    // began must reach the room all the same.
    if (!m_inputStarted) {
        m_inputStarted = 1;
        m_client.SetDispatchPaused(false);
    }
    // This test stands after the release above: a room that failed to load must let the commands
    // through too, or they would stay held.
    if (!IsLoaded())
        return;
    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    // Zero means that nothing waits. Each change by the host restarts the delay, so changes at
    // 1000 and 1150 go out as one message, in the first update after 1350, with the record as it
    // stands then.
    if (m_settingsChangedAt != 0 && now > m_settingsChangedAt + kSettingsDelay) {
        m_settingsChangedAt = 0;
        m_client.SendGameSettings(m_game);
    }
    ShowNextChatMessage(m_chatList.Get(), kChatLineWidth);
}

void PreGameScreen::HandleInput()
{
    IntrusivePtr<Screen> self(this);
    Screen::HandleInput();
    if (!IsLoaded())
        return;
    InputMemory& shared = SharedInput();
    const DragInputStep step = StepDragInput(*ScreenManager::Instance()->GetInput(), shared, m_sayButton.Get());
    m_mouseX = step.mouseX;
    m_mouseY = step.mouseY;
    // Cancelling comes before the move below, so a drag that has just ended is not moved once
    // more.
    if (step.rightReleased)
        CancelDrag();
    if (m_dragPicture && step.moved)
        m_dragPicture->SetPosition(Vector3(float(m_mouseX), float(m_mouseY), 0.0f), true);

    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    // The time is shared by all rooms and is stamped before the refresh, whether or not the
    // indicator ends up visible.
    if (now > shared.indicatorShownAt + kIndicatorInterval) {
        shared.indicatorShownAt = now;
        ShowExtraExperience();
    }
}

void PreGameScreen::ShowExtraExperience()
{
    if (!m_extraExperience)
        return;
    const LobbyData& lobby = m_client.GetLobbyData();
    int32_t unitsWithItems = 0;
    // Counts containers that hold at least one item, however many; a null container counts as
    // empty.
    for (const IntrusivePtr<GameContainer>& container : lobby.unitContainers)
        unitsWithItems += container && container->GetCount() > 0 ? 1 : 0;
    const PlayerProfile* profile = lobby.profile.Get();
    const bool bonus =
        profile != nullptr && profile->abilities && profile->abilities->GetValue(kExtraExperienceAbility) > 0;
    const bool shown = unitsWithItems > 0 || bonus;
    // This runs again every interval, so visibility and hint are set only when they differ from
    // what the widget has.
    if (m_extraExperience->GetVisibleFlag() != shown)
        m_extraExperience->SetVisible(shown);
    // A hidden indicator keeps its old hint; it is compared and renewed when the indicator shows
    // again.
    if (!shown)
        return;
    const LanguageManager& language = *LanguageManager::Instance();
    std::string hint = bonus ? language.GetLocalText("Screen.PreGame.extraexphint2") : "";
    if (unitsWithItems > 0) {
        // Without a profile the player counts as level 1. At level 6 with one equipped unit the
        // line gets the numbers 1 and 50.
        const int32_t level = profile != nullptr ? profile->level : 1;
        const std::string line = FormatText(language.GetLocalText("Screen.PreGame.extraexphint1"), unitsWithItems,
                                            ExtraExperiencePercent(level, unitsWithItems));
        // With both reasons present the ability's text stands first and the units' line below it.
        hint = hint.empty() ? line : hint + "\n" + line;
    }
    if (hint != m_extraExperience->GetHint())
        m_extraExperience->SetHint(hint);
}

const std::string& PreGameScreen::GetOwnName() const
{
    // The function returns a reference, so the empty name needs storage that outlives the call.
    // ShowSettings takes an empty name as not being the host.
    static const std::string nobody;
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    return profile ? profile->name : nobody;
}

int32_t PreGameScreen::GetMaxPlayers() const
{
    const int32_t players = m_area ? m_area->maxPlayersInGame : LocationArea().maxPlayersInGame;
    // The cap keeps the count within the slot arrays: an area for 12 players is treated as one for
    // 10.
    return std::min(players, kGameSlots);
}

int32_t PreGameScreen::GetMaxTeams() const
{
    // Not capped here; ChooseTeamCounts goes no further than its fixed number of buttons.
    return m_area ? m_area->maxTeamsInGame : LocationArea().maxTeamsInGame;
}

void PreGameScreen::SayLine()
{
    if (!m_inputBox)
        return;
    const int32_t modifier = ScreenManager::Instance()->GetInput()->GetKeyboard()->GetModifier();
    SayTypedLine(m_client, *m_inputBox, modifier == KEY_LSHIFT || modifier == KEY_RSHIFT);
}

void PreGameScreen::OnSayButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // Handlers are static, so the room is found through the clicked component; the result is null
    // when that belongs to no such screen.
    if (PreGameScreen* screen = ScreenOf<PreGameScreen>(component))
        screen->SayLine();
}

void PreGameScreen::OnReadyButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PreGameScreen* screen = ScreenOf<PreGameScreen>(component);
    // The host has no ready state to switch and starts the game instead.
    if (screen == nullptr || screen->m_isHost)
        return;
    // Both stay disabled until the server's next room redraws the slots.
    if (screen->m_equipButton)
        screen->m_equipButton->SetEnabled(false);
    if (screen->m_readyButton)
        screen->m_readyButton->SetEnabled(false);
    // Asks for the opposite of the current state. m_ownReady itself is not touched here, so a
    // request without an answer changes nothing in the room's record.
    screen->m_client.SendReady(screen->m_ownReady == 0);
}

void PreGameScreen::OnStartButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PreGameScreen* screen = ScreenOf<PreGameScreen>(component);
    // The mirror of the ready handler: only the host gets past this point.
    if (screen == nullptr || !screen->m_isHost)
        return;
    if (screen->m_equipButton)
        screen->m_equipButton->SetEnabled(false);
    screen->m_client.SendStartGame();
}

void PreGameScreen::OnQuitButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // The room stays until the server's answer brings the next screen.
    if (PreGameScreen* screen = ScreenOf<PreGameScreen>(component))
        screen->m_client.SendLeaveGame();
}

void PreGameScreen::OnEquipButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // The room serves only as a check that the click came from one; the storage opens without any
    // data from it.
    if (ScreenOf<PreGameScreen>(component) != nullptr)
        OpenUnitStorage();
}

void OpenPreGameScreen(const GameInfo& game, const TeamSlotTable& slots)
{
    GameClient::Instance()->GetCombatLink().ClosePopups();
    // The action copies the game and the slots, as it runs later, when the caller's references may
    // be gone.
    ShowBehindTransition(std::make_unique<OpenPreGameAction>(game, slots));
}

void OpenPreGameAction::Run()
{
    // Uses the constructor on the program's instances; the profile and area are therefore looked
    // up at this moment, not when the transition began.
    ScreenManager::Instance()->AddScreen(new PreGameScreen(m_game, m_slots), 0);
}
