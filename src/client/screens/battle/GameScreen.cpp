/*
 * Connects the player's controls to a running battle. HandleInput samples mouse and keyboard into
 * a frame, and Step compares it with the values kept from the frame before to find releases, key
 * presses and hover changes, which it passes to the map view and the combat session. Update looks
 * after what changes without input: the minimap, the turn's timer and the words in the middle.
 * Button handlers are static, find their screen from the clicked component and forward to the
 * session, the client or a question box. RefreshPlayerList and TickTurnTimer share the stored
 * player lines and the index of the line whose turn it is.
 */
#include "client/screens/battle/GameScreen.h"

#include <algorithm>
#include <set>

#include "client/combat/CombatSession.h"
#include "client/items/NameTables.h"
#include "client/items/PlayerProfile.h"
#include "client/levelgen/LocationManager.h"
#include "client/mapview/MapView.h"
#include "client/protocol/ChatCommands.h"
#include "client/protocol/GameClient.h"
#include "client/screens/EffectHelper.h"
#include "client/screens/battle/GameScreenRules.h"
#include "client/screens/battle/GameScreenTexts.h"
#include "client/screens/battle/ToolbarActions.h"
#include "client/screens/lobby/OptionsScreen.h"
#include "core/Core.h"
#include "gui/GameMouse.h"
#include "gui/InputManager.h"
#include "gui/KeyCodes.h"
#include "gui/LocalText.h"
#include "gui/ListDefaults.h"
#include "gui/MessageBoxScreen.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"
#include "scene/AnimationKey.h"
#include "scene/EngineApplication.h"
#include "core/MathUtil.h"

namespace {

const char kGameScreenLayout[] = "/gui/gamescreen.xml";
const char kMenuMusic[] = "/sound/menumusic.xml";
const int32_t kListScrollBarWidth = 34;
const float kChatLogDrop = 16.0f;
const int32_t kQuestionFont = 1;
const int64_t kMinimapRefreshInterval = 20;
const Vector3 kMinimapPosition(-300.0f, -200.0f, -1.0f);
const Vector3 kPlayerListPosition(316.0f, -148.0f, 0.0f);
const Vector3 kFloatingLogPosition(-390.0f, 160.0f, 0.0f);
const uint32_t kSayToAllColour = 0xFFFFFFFF;
const uint32_t kSayToTeamColour = 0xFFFFFF00;
const float kFloatingLineStep = 14.0f;
const int32_t kFloatingLineLifetime = 8000;
const int32_t kFloatingLayer = 5;
const char kFloatingBacking[] = "#[!0x66000000]";
const int32_t kAnnouncementLayer = 20;
const int32_t kAnnouncementTime = 3000;
const int32_t kAnnouncementGrow = 300;
const int64_t kTimerTick = 1000;
const int32_t kCountdownFrom = 15;
const int32_t kCountdownLayer = 50;
// The second weapon slot slides from behind the panel and back.
const char kSlideSound[] = "/sound/window_moves_in.ogg";
const int64_t kSlideTime = 150;
const float kSlotOutY = -82.0f;
const float kSlotInY = -2.0f;
const float kSlotDepth = 5.0f;
const int64_t kHintFadeFrom = 500;
const int64_t kHintFadeTo = 700;
// Where a toolbar button's cost shows beside the pointer.
const Vector2 kCostLabelOffset(-30.0f, -2.0f);
// The own turn's seconds last counted down, across turns and battles.
int32_t g_lastCountdown = -1;

bool IsControl(int32_t modifier)
{
    return modifier == KEY_LCONTROL || modifier == KEY_RCONTROL;
}

bool IsShift(int32_t modifier)
{
    return modifier == KEY_LSHIFT || modifier == KEY_RSHIFT;
}

// Reads the keyboard directly, because chat is also opened by a button's handler, which receives
// no input frame.
int32_t HeldModifier()
{
    return ScreenManager::Instance()->GetInput()->GetKeyboard()->GetModifier();
}

// The open battle screen a message box answers to; null once it has gone.
GameScreen* OpenGameScreen()
{
    return dynamic_cast<GameScreen*>(ScreenManager::Instance()->FindScreen(GameScreenName).Get());
}

// The answers to the question boxes look the battle screen up again instead of holding a pointer
// to it, since the battle may have closed while the question stood open. The answer is then
// dropped.
void OnQuitConfirmed(IntrusivePtr<Screen>)
{
    if (GameScreen* screen = OpenGameScreen())
        screen->ConfirmQuit();
}

void OnEndTurnConfirmed(IntrusivePtr<Screen>)
{
    if (GameScreen* screen = OpenGameScreen())
        screen->ConfirmEndTurn();
}

void OnKamikazeConfirmed(IntrusivePtr<Screen>)
{
    if (GameScreen* screen = OpenGameScreen())
        screen->ConfirmKamikaze();
}

void AskConfirmation(const std::string& text, ScreenCallback yes)
{
    // The box's label breaks a long question into lines itself.
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxConfirm, "");
    box->SetText(text, kQuestionFont, 0);
    box->SetYesCallback(yes);
    ScreenManager::Instance()->AddScreen(box, 0);
}

} // namespace

GameScreen::GameScreen()
    : GameScreen(*GameClient::Instance(), *CombatSession::Instance(), *LocationManager::Instance())
{
}

GameScreen::GameScreen(GameClient& client, CombatSession& session, const LocationManager& locations)
    : m_client(client), m_session(session)
{
    // Without its layout the screen has no toolbar, lists or floating log; the methods that need
    // them test for that.
    if (!Load(kGameScreenLayout))
        return;
    const IntrusivePtr<PlayerProfile>& profile = client.GetLobbyData().profile;
    if (profile) {
        const IntrusivePtr<LocationArea> area = locations.FindArea(uint16_t(profile->areaId));
        // Remembers what the switch reported, so the destructor returns to the menu music if the
        // switch took place and otherwise leaves the music alone.
        if (area && !area->music.empty())
            m_areaMusic = EffectHelper::Instance()->SwitchMusic(area->music);
    }
    if (GameMouse* mouse = GameMouse::Current())
        mouse->SetCursor(0, "");
    // The battle's age that AskQuit works out is read from this timer.
    Core::Instance()->GetGameTimer()->SetRunning(true);
    // The controls come first: CreateLists puts the chat log under the chat root found there and
    // hands the player list to the toolbar made there.
    BindControls();
    CreateLists();
}

// The maker keeps references to the client and the locations, so both must outlive its use by the
// session. The battle is passed in at each call.
void GameScreen::InstallIn(CombatSession& session, GameClient& client, const LocationManager& locations)
{
    session.SetGameScreenMaker([&client, &locations](CombatSession& battle) -> IntrusivePtr<CombatView> {
        return new GameScreen(client, battle, locations);
    });
}

GameScreen::~GameScreen()
{
    // The toolbar's hold on the minimap picture is dropped here, as the picture is drawn by the
    // application and not by this screen.
    if (m_toolbar)
        m_toolbar->SetMinimapPicture(nullptr);
    // The application draws these beside the screen: they go with it
    // rather than stand over the next one.
    for (const IntrusivePtr<SceneNode>& node : {m_floatingLog, m_centerMessage, m_countdown}) {
        if (node)
            node->Expire(true);
    }
    if (m_areaMusic)
        EffectHelper::Instance()->SwitchMusic(kMenuMusic);
    m_playerLines.clear();
}

void GameScreen::BindControls()
{
    m_quitButton = GetComponent("quitbutton");
    SetHandler("quitbutton", kEventClick, &GameScreen::OnQuitButton);
    SetHandler("optionsbutton", kEventClick, &GameScreen::OnOptionsButton);
    SetHandler("nextunitbutton", kEventClick, &GameScreen::OnNextUnitButton);
    SetHandler("closechatbutton", kEventClick, &GameScreen::OnCloseChatButton);
    m_chatRoot = GetComponent("chatroot");
    m_chatButton = GetComponent("chatbutton");
    SetHandler("chatbutton", kEventClick, &GameScreen::OnChatButton);
    m_debugLabel = GetComponent("debugmsg");

    m_toolbar = new ToolbarButtonSet(GetComponent("toolbar"), &GameScreen::OnToolbarButtonClick,
                                     &GameScreen::OnToolbarButtonMouseMove);
    // Control and the methods built on it find components through the toolbar, so a component must
    // be among these names to be reachable that way.
    for (const std::string& name : ToolbarButtonSet::ControlNames())
        m_toolbar->SetControl(name, GetComponent(name));
    SetHandler("weaponslot1", kEventClick, &GameScreen::OnWeaponSlot1);
    SetHandler("endbutton", kEventClick, &GameScreen::OnEndButton);
    SetHandler("inventorybutton", kEventClick, &GameScreen::OnInventoryButton);
    SetHandler("swapweaponbutton", kEventMouseIn, &GameScreen::OnSwapWeaponMouseIn);
    SetHandler("swapweaponbutton", kEventMouseOut, &GameScreen::OnSwapWeaponMouseOut);
    SetHandler("swapweaponbutton", kEventClick, &GameScreen::OnSwapWeaponButton);
    // The hint starts transparent and not hidden: ShowSecondWeapon brings it in through colour
    // keys.
    if (IntrusivePtr<GUIComponent> hint = Control("weaponslot2hint")) {
        if (hint->GetNode())
            hint->GetNode()->SetAlpha(0);
    }
}

void GameScreen::CreateLists()
{
    // Shared defaults for lists, set before the lists below are created.
    ListScrollBarWidth = kListScrollBarWidth;
    TextListScrollBarWidth = kListScrollBarWidth;
    if (m_chatRoot) {
        m_chatLog = new TextList(m_chatRoot.Get(), 580, 166, 0, 1, 0.0f);
        m_chatLog->SetColour(0);
        // The window's top strip above the log holds its close button, clear
        // of the scroll bar; the bar on the pane's right edge stands inside
        // the window.
        m_chatLog->SetPosition(-10.0f, kChatLogDrop, 0.0f);
        // The chat window starts closed, but its log already collects lines through AddLogMessage.
        m_chatRoot->SetVisible(false);
    }
    IntrusivePtr<TextList> players = new TextList(GetRootNode().Get(), 160, 300, 1, 2, 0.0f);
    players->SetColour(0x00FFFFFF);
    players->SetPosition(kPlayerListPosition.x, kPlayerListPosition.y, kPlayerListPosition.z);
    players->SetScrollBarEnabled(false);
    players->SetInnerColour(0x99FFFF99);
    // The names wear their players' colours, the own one green: a dark
    // shadow keeps them readable on the light band of the turn's line.
    players->SetCaptionShadow(0);
    m_toolbar->SetPlayerList(players);

    m_floatingLog = new SceneNode();
    m_floatingLog->SetPosition(kFloatingLogPosition, true);
    EngineApplication::Instance()->AddNode(m_floatingLog, true, true);
}

IntrusivePtr<GUIComponent> GameScreen::Control(const char* name) const
{
    return m_toolbar ? m_toolbar->GetControl(name) : nullptr;
}

// While the line is open, the arrow keys do not scroll the map and letters and digits do not act
// as shortcuts.
bool GameScreen::IsInputLineOpen() const
{
    const IntrusivePtr<GUIComponent> inputBox = Control("inputbox");
    return inputBox && inputBox->IsVisible();
}

// Shortcuts click the button itself, so key and mouse run through the same handler.
void GameScreen::ClickControl(const char* name) const
{
    if (IntrusivePtr<GUIComponent> control = Control(name))
        control->Click(true);
}

void GameScreen::Update()
{
    Screen::Update();
    RefreshMinimap();
    TickTurnTimer();
    // The words in the middle are drawn above the battle's own layers, so
    // they wait while a screen over the battle (the inventory, a question)
    // or the chat window is open rather than lie on it.
    const bool covered = m_session.IsBattleCovered() || (m_chatRoot && m_chatRoot->IsVisible());
    for (const IntrusivePtr<SceneNode>& words : {m_centerMessage, m_countdown}) {
        // Equal values mean the state is wrong, visible while covered or hidden while clear, so
        // the words are touched just when it has to flip.
        if (words && words->IsVisible() == covered)
            words->SetVisible(!covered, true, true);
    }
}

// Replaces the minimap's picture with a newly built one, at most once in more than 20 ms of system
// time.
void GameScreen::RefreshMinimap()
{
    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    if (!m_toolbar || now - m_lastMinimapRefresh <= kMinimapRefreshInterval)
        return;
    const MapView* view = MapView::Instance();
    const int16_t side = std::max(view->GetWidth(), view->GetHeight());
    // With no map yet this returns before the time is stored, so the next frame tries again.
    if (side <= 0)
        return;
    m_lastMinimapRefresh = now;
    IntrusivePtr<SceneNode> picture;
    // If no picture could be built the former one stays, and the next attempt waits for the
    // interval.
    if (!m_session.BuildMinimapPicture(picture) || !picture)
        return;
    picture->SetPosition(kMinimapPosition, true);
    picture->SetLayer(GetLayer(), true);
    // Turned by 45 degrees, then scaled by the longer side of the map: a map of 40 by 30 cells is
    // scaled by kMinimapSide / 40, so the longer side fills the minimap and the shorter one stays
    // in proportion.
    picture->SetRotation(-QuarterPi, true);
    picture->SetScaleUniform(kMinimapSide / float(side));
    m_toolbar->SetMinimapPicture(picture);
    EngineApplication::Instance()->AddNode(picture, true, true);
}

void GameScreen::HandleInput()
{
    // A handler run by the base class may close this screen. The reference keeps the object alive
    // until the end, and the test after the call stops a closed screen from acting on the input.
    IntrusivePtr<Screen> self(this);
    Screen::HandleInput();
    if (!IsShown() || !IsLoaded())
        return;
    InputManager* input = ScreenManager::Instance()->GetInput();
    const IntrusivePtr<KeyboardListener> keyboard = input->GetKeyboard();
    GameInputFrame frame;
    // Moves the origin from the window's corner to the middle of an 800 by 600 view: the mouse at
    // 400, 300 becomes 0, 0 and at 0, 0 becomes -400, -300.
    frame.cursor = Vector2(float(input->GetMouseX() - 400), float(input->GetMouseY() - 300));
    frame.leftDown = input->GetMouse()->IsLeftDown();
    frame.rightDown = input->GetMouse()->IsRightDown();
    frame.key = keyboard->GetPressedKey(frame.modifier);
    frame.arrowLeft = keyboard->GetKeyState(KEY_LEFT);
    frame.arrowRight = keyboard->GetKeyState(KEY_RIGHT);
    frame.arrowUp = keyboard->GetKeyState(KEY_UP);
    frame.arrowDown = keyboard->GetKeyState(KEY_DOWN);
    Step(frame);
}

// Handles one frame of input. It takes the state as a value, so the same path runs wherever the
// frame was filled. Each previous value is replaced right after its comparison; running Step twice
// with the same frame therefore finds no second release or key press.
void GameScreen::Step(const GameInputFrame& frame)
{
    if (!IsLoaded())
        return;
    IntrusivePtr<Screen> self(this);
    MapView* view = MapView::Instance();

    m_mousePosition = frame.cursor;
    const bool moved = (frame.cursor - m_previousCursor).Length() > 0.5f;
    m_previousCursor = frame.cursor;
    // The map reacts to a button being let go, not to it being pressed.
    const bool leftReleased = !frame.leftDown && m_previousLeftDown;
    const bool rightReleased = !frame.rightDown && m_previousRightDown;
    m_previousLeftDown = frame.leftDown;
    m_previousRightDown = frame.rightDown;
    // Compares whether a control key is held and not which one, so going from the left to the
    // right key is no change.
    const bool ctrlChanged = IsControl(frame.modifier) != IsControl(m_previousModifier);
    m_previousModifier = frame.modifier;

    const Point16 cell = view->ScreenToCell(frame.cursor, true);
    const bool cellChanged = !(cell == m_previousCell);
    m_previousCell = cell;
    // The minimap cell follows the pointer's moves and otherwise keeps its last value.
    if (moved)
        m_minimapCell = MinimapCellAt(frame.cursor, view->GetWidth(), view->GetHeight());
    const bool overMinimap = IsOnMinimap(m_minimapCell, view->GetWidth(), view->GetHeight());

    const bool overComponent = HasComponentAt(frame.cursor) || IsOverPlayerList(frame.cursor);
    ScrollMap(frame, overMinimap, overComponent);
    // Control can be pressed or let go under a still pointer, which the hover test below would not
    // notice, so the cursor is refreshed separately.
    if (ctrlChanged)
        m_session.RefreshCursor();
    const bool atMap = PointsAtMap(frame.cursor, overMinimap, overComponent);
    // A window may open or close under a still pointer. The hover must then be cleared or restored
    // although neither pointer nor cell has changed.
    const bool coverChanged = atMap != m_previousAtMap;
    m_previousAtMap = atMap;
    // The cost label stands in the view and the path on the map: a camera
    // moving under a still pointer would leave the label off its cell.
    const Vector2 scrolled = view->GetScrollPosition();
    const bool cameraMoved = (scrolled - m_previousScroll).Length() > 0.5f;
    m_previousScroll = scrolled;
    // Cell -1, -1 tells the session that the pointer is off the map. The second argument is set
    // when the camera has moved while the pointer is at the map.
    if (cellChanged || moved || coverChanged || cameraMoved)
        m_session.HoverCell(atMap ? cell : Point16(-1, -1), cameraMoved && atMap);
    // If both buttons are let go in the same frame, the session gets one click, counted as a left
    // one.
    if ((leftReleased || rightReleased) && atMap)
        m_session.OnClick(cell, leftReleased, false);
    HandleKeys(frame);
    if (cellChanged && m_debugLabel)
        m_debugLabel->SetCaption(std::to_string(cell.x) + " : " + std::to_string(cell.y));
}

// One source of scrolling applies at a time: held arrow keys first, unless text is being typed,
// then the minimap, then the edge of the view when no component lies under the pointer.
void GameScreen::ScrollMap(const GameInputFrame& frame, bool overMinimap, bool overComponent)
{
    MapView* view = MapView::Instance();
    Vector2 scroll;
    const bool arrowHeld = frame.arrowLeft || frame.arrowRight || frame.arrowUp || frame.arrowDown;
    if (!IsInputLineOpen() && arrowHeld) {
        scroll = ArrowScroll(frame.arrowLeft, frame.arrowRight, frame.arrowUp, frame.arrowDown);
    } else if (overMinimap) {
        if (frame.leftDown) {
            // Brings the chosen cell to the middle: scrolling is the opposite of the cell's place,
            // so a cell at 120, -40 gives the target -120, 40. This repeats while the button is
            // held, so dragging across the minimap moves the view along.
            const Vector2 centre = view->CellToScreen(m_minimapCell, false);
            view->SetScrollTarget(Vector2(-centre.x, -centre.y));
        }
    } else if (!overComponent) {
        scroll = EdgeScroll(frame.cursor);
    }
    Vector2 target;
    // ScrollTarget both fills the target and tells whether there is one to set.
    if (ScrollTarget(view->GetScrollPosition(), scroll, target))
        view->SetScrollTarget(target);
}

void GameScreen::HandleKeys(const GameInputFrame& frame)
{
    const int32_t previous = m_previousKey;
    m_previousKey = frame.key;
    // True in the first frame of a key, so holding E asks about the end of the turn once and not
    // in each frame.
    const auto pressed = [&](int32_t key) { return frame.key == key && previous != key; };
    // The grave key acts when it is let go, unlike the other keys here.
    const bool graveReleased = previous == KEY_GRAVE && frame.key != KEY_GRAVE;

    // Handled before the test for an open input line, so Escape works while typing. It closes the
    // line and the chat window together.
    if (pressed(KEY_ESCAPE)) {
        if (IntrusivePtr<GUIComponent> inputBox = Control("inputbox"); inputBox && inputBox->IsVisible())
            inputBox->SetVisible(false);
        if (m_chatRoot && m_chatRoot->IsVisible())
            m_chatRoot->SetVisible(false);
    }
    if (pressed(KEY_TAB))
        m_session.SelectNextUnit(true, false);
    // Also ahead of that test: the same key that opens the input line has to send what was typed
    // into it.
    if (pressed(KEY_RETURN) && m_chatButton)
        m_chatButton->Click(true);
    // From here on the keys belong to the text being typed. The previous key was already stored
    // above, so nothing typed is taken for a shortcut once the line closes.
    if (IsInputLineOpen())
        return;
    if (pressed(KEY_E))
        ClickControl("endbutton");
    if (graveReleased)
        ToggleChat();
    if (pressed(KEY_I))
        ClickControl("inventorybutton");
    if (pressed(KEY_Q))
        ClickControl("swapweaponbutton");
    // Keys 1 to 3 stand for slots 0 to 2. The array has one entry for each unit slot, so a change
    // of UnitCount needs a matching change here.
    const int32_t slotKeys[LobbyData::UnitCount] = {KEY_1, KEY_2, KEY_3};
    const LobbyData& lobby = m_client.GetLobbyData();
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        // An empty slot has no unit and its key does nothing.
        if (pressed(slotKeys[slot]) && lobby.units[slot])
            m_session.SelectUnit(int64_t(lobby.units[slot]->GetUnitId()));
    }
}

// Wider than the test Step uses for the map, as the log zone counts here too.
bool GameScreen::IsOverHud(const Vector2& point) const
{
    return IsInLogZone(point) || HasComponentAt(point) || IsOverPlayerList(point);
}

bool GameScreen::IsOverPlayerList(const Vector2& point) const
{
    // The list takes no pointer events, so no component answers there; its
    // names still stand over the map, and pointing at one must not walk.
    const IntrusivePtr<TextList>& list = m_toolbar ? m_toolbar->GetPlayerList() : nullptr;
    if (!list || !list->GetComponent()->IsVisible())
        return false;
    // Counts the rows that really hold a name. With 12 lines scrolled down by 2 and room for 15,
    // 10 rows answer, and the empty part of the list below them still belongs to the map.
    const int32_t shown = std::min(list->GetLineCount() - list->GetTopIndex(), list->GetRowCount());
    return IsOnTopRows(point, list->GetComponent()->GetHitCentre(),
                       Vector2(float(list->GetWidth()), float(list->GetHeight())), list->GetRowHeight(), shown);
}

// The two controls work in opposition: on the own turn the cinema control goes and the end button
// can be clicked, on any other turn the reverse.
void GameScreen::SetMyTurn(bool myTurn)
{
    if (IntrusivePtr<GUIComponent> cinema = Control("cinema")) {
        cinema->SetEnabled(!myTurn);
        // A disabled label would still show its caption.
        cinema->SetVisible(!myTurn);
    }
    if (IntrusivePtr<GUIComponent> end = Control("endbutton"))
        end->SetEnabled(myTurn);
}

void GameScreen::ShowObjective(const std::string& text)
{
    if (const IntrusivePtr<GUIComponent> objective = GetComponent("objective")) {
        objective->SetCaption(text);
        if (!objective->GetVisibleFlag())
            objective->SetVisible(true);
    }
    // The debug label gives way to the objective. Step goes on writing the cell into its caption,
    // but nothing here shows it again.
    if (m_debugLabel)
        m_debugLabel->SetVisible(false);
}

void GameScreen::ToggleChat()
{
    if (m_chatRoot)
        m_chatRoot->SetVisible(!m_chatRoot->GetVisibleFlag());
    // The floating lines are dropped on opening and on closing. The line count is kept on purpose:
    // the log node has been shifted once for each line so far, and starting again from 0 would
    // place new lines away from their spot.
    if (m_floatingLog)
        m_floatingLog->RemoveAllChildren();
}

void GameScreen::AskQuit()
{
    const int64_t sinceStart = Core::Instance()->GetGameTimer()->GetTime() - m_session.GetBattleStartTime();
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    const IntrusivePtr<CombatUnitList>& units = m_session.GetUnits();
    // Without a unit list or a profile nothing counts as alive, and the quit rules are asked with
    // 0.
    const int32_t ownAlive = units && profile ? units->CountAliveOfOwner(uint64_t(profile->playerId)) : 0;
    const int32_t teamAlive = units ? units->CountAliveInTeam(m_session.GetOwnTeam()) : 0;
    // Holds how many times the player must still say yes; ConfirmQuit counts it down.
    m_quitConfirmationsLeft = QuitConfirmationCount(sinceStart, ownAlive, teamAlive);
    std::string text = LocalText("Screen.Game.quitpopup");
    if (QuitWarnsFirst(sinceStart, ownAlive))
        text += LocalText("Screen.Game.quitwarning1");
    AskConfirmation(text, &OnQuitConfirmed);
}

// Runs on each yes. With 2 confirmations asked for, the first yes leaves 1 and brings the second
// warning, and the next leaves 0 and sends the leave command.
void GameScreen::ConfirmQuit()
{
    // A yes with no confirmation outstanding is ignored, so the leave command is not sent again.
    if (m_quitConfirmationsLeft <= 0)
        return;
    if (--m_quitConfirmationsLeft > 0) {
        AskConfirmation(LocalText("Screen.Game.quitwarning2"), &OnQuitConfirmed);
        return;
    }
    m_client.SendLeaveGame();
}

void GameScreen::AskEndTurn()
{
    AskConfirmation(LocalText("Screen.Game.endturnpopup"), &OnEndTurnConfirmed);
}

// The end of the turn goes out as the map-ready command, not before the question has been
// answered.
void GameScreen::ConfirmEndTurn()
{
    m_client.SendMapReady();
}

// One action with two meanings: with the input line closed it opens it, with the line open it
// sends the text. Whether control was held at opening picks everyone or the team and is remembered
// for the sending.
void GameScreen::SayOrOpenChat()
{
    const IntrusivePtr<GUIComponent> inputBox = Control("inputbox");
    if (!inputBox)
        return;
    const IntrusivePtr<GUIComponent> editbox = inputBox->FindComponent("editbox");
    const int32_t modifier = HeldModifier();
    const bool ctrl = IsControl(modifier);
    const bool shift = IsShift(modifier);
    if (!inputBox->IsVisible()) {
        m_sayToAll = !ctrl;
        inputBox->SetCaptionColour(m_sayToAll ? kSayToAllColour : kSayToTeamColour, false);
        inputBox->SetCaption(LocalText(m_sayToAll ? "Screen.Game.saytoall" : "Screen.Game.saytofriend"));
        inputBox->SetVisible(true);
        if (editbox) {
            editbox->SetCaption("");
            editbox->SetFocus();
        }
        return;
    }
    if (!editbox)
        return;
    // Shift makes the message a reply by putting the reply command in front: "hi" is parsed as "/r
    // hi".
    const std::string typed = shift ? "/r " + editbox->GetCaption() : editbox->GetCaption();
    std::string recipient;
    std::string message;
    ParseChatInput(typed, recipient, message);
    // Nobody to reply to: the line stays open and the text is kept.
    if (recipient == ChatNoReplyRecipient)
        return;
    // The team gets the message if the line was opened for it or if control is held now. A reply
    // made with shift keeps the recipient that parsing found.
    if (!shift && (!m_sayToAll || ctrl))
        recipient = ChatToTeam;
    bool refused = false;
    // An empty message is not sent and simply closes the line. If sending fails, the line stays
    // open with its text for another try.
    if (!message.empty() && !m_client.SendChat(recipient, message, refused))
        return;
    inputBox->SetVisible(false);
    // A refused message closes the line as well but does not enter the history. An accepted one is
    // stored as parsed, with the reply command that shift added.
    if (!refused && editbox->GetInputHistory())
        editbox->GetInputHistory()->Add(typed);
}

void GameScreen::OnQuitButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameScreen* screen = ScreenOf<GameScreen>(component))
        screen->AskQuit();
}

// Opens over the battle without needing this screen, so it does not look it up.
void GameScreen::OnOptionsButton(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    ScreenManager::Instance()->AddScreen(new OptionsScreen(), 0);
}

void GameScreen::OnNextUnitButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameScreen* screen = ScreenOf<GameScreen>(component))
        screen->m_session.SelectNextUnit(true, false);
}

void GameScreen::OnCloseChatButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameScreen* screen = ScreenOf<GameScreen>(component); screen && screen->m_chatRoot)
        screen->m_chatRoot->SetVisible(false);
}

void GameScreen::OnChatButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameScreen* screen = ScreenOf<GameScreen>(component))
        screen->SayOrOpenChat();
}

void GameScreen::OnWeaponSlot1(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameScreen* screen = ScreenOf<GameScreen>(component))
        screen->m_session.UseWeaponSlot1();
}

// The button asks first; the turn ends through ConfirmEndTurn after a yes.
void GameScreen::OnEndButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameScreen* screen = ScreenOf<GameScreen>(component))
        screen->AskEndTurn();
}

void GameScreen::OnInventoryButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameScreen* screen = ScreenOf<GameScreen>(component))
        screen->m_session.OpenInventory(screen->m_session.GetSelectedUnitId());
}

void GameScreen::OnSwapWeaponButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameScreen* screen = ScreenOf<GameScreen>(component))
        screen->m_session.RequestSwitchWeapon();
}

// The chat log receives every line that has text, while the floating copy is made when the chat
// window is closed, so a line does not stand on the screen twice.
void GameScreen::AddLogMessage(const std::string& text)
{
    if (text.empty())
        return;
    if (m_chatLog)
        m_chatLog->AddLine(text);
    if ((m_chatRoot && m_chatRoot->IsVisible()) || !m_floatingLog)
        return;
    IntrusivePtr<SceneNode> line = new SceneNode();
    LayoutRichText(kFloatingBacking + text, line, 0, 0xFFFEFEBA, -1, 0xFF000000);
    // The new line goes one step below the last inside the log, and the log then moves back by one
    // step. Starting at 160, the first line has offset 0 and the log moves to 146; the second has
    // offset 14 and the log moves to 132. The newest line thus stands at 146 each time and the
    // older ones move on by 14.
    line->SetPosition(Vector3(0.0f, kFloatingLineStep * float(m_floatingLineCount), 0.0f), true);
    line->SetLifetime(kFloatingLineLifetime, false);
    const int64_t now = line->Now();
    // Opaque until 7000 ms, then faded out by 8000, just as the line's lifetime ends.
    line->AddColourKey(now + kFloatingLineLifetime - 1000, 0xFFFFFFFF);
    line->AddColourKey(now + kFloatingLineLifetime, 0x00FFFFFF);
    m_floatingLog->AddChild(line);
    m_floatingLog->SetLayer(kFloatingLayer, true);
    m_floatingLog->SetPosition(m_floatingLog->GetPosition() - Vector3(0.0f, kFloatingLineStep, 0.0f), true);
    ++m_floatingLineCount;
}

void GameScreen::ShowCenterMessage(const std::string& text, int32_t delayMs)
{
    if (text.empty())
        return;
    IntrusivePtr<SceneNode> container = new SceneNode();
    // The timer is set before the time is read, so all the keys below are on the system clock that
    // plays them.
    container->SetTimer(Core::Instance()->GetSystemTimer(), false, false);
    const int64_t now = container->Now();
    IntrusivePtr<SceneNode> label = new SceneNode();
    LayoutRichText(text, label, 2, 0xFFFFFFFF, -1, 0xFF000000);
    // Centred across, the height left as laid out.
    label->SetAlignedPosition(Vector2(0.0f, 0.0f), kAlignCentre, -1);
    container->AddChild(label);
    // The text is measured before the backing is attached to it, as the backing would otherwise
    // count in its own size.
    Vector2 minimum;
    Vector2 maximum;
    label->GetBounds(minimum, maximum);
    const Vector2 size = maximum - minimum;
    // The extra 20 with a hot spot of 10 leaves a margin of 10 on each side: text of 200 by 30
    // gets a backing of 220 by 50.
    QuadGeometry quad(size.x + 20.0f, size.y + 20.0f, -1.0f, -1.0f);
    quad.SetColour(0xAA000000);
    quad.hotSpotX = 10.0f;
    quad.hotSpotY = 10.0f;
    IntrusivePtr<SceneNode> backing = new SceneNode();
    backing->SetQuad(quad);
    backing->SetPosition(Vector3(0.0f, 0.0f, 0.01f), true);
    label->AddChild(backing);
    container->SetLayer(kAnnouncementLayer, true);
    // The lifetime includes the delay. With a delay of 500 the message is invisible until 500,
    // full size at 800, shrinks from 3200 and is gone at 3500.
    container->SetLifetime(delayMs + kAnnouncementTime, false);
    // Zero scale keeps the message unseen during the delay.
    container->SetScaleXY(0.0f, 0.0f);
    const int64_t shown = now + delayMs;
    container->AnimateScale(true, shown, shown + kAnnouncementGrow, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f));
    container->AnimateScale(true, shown + kAnnouncementTime - kAnnouncementGrow, shown + kAnnouncementTime,
                            Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f));
    // The former message goes at once, even when the new one still waits for its delay, so two
    // never lie on each other.
    if (m_centerMessage)
        m_centerMessage->Expire(true);
    m_centerMessage = container;
    EngineApplication::Instance()->AddNode(container, true, true);
}

// Rebuilds the lines of the player list from the session. The lines are kept without the timer
// text, so TickTurnTimer can put a new time in front of the same line each second.
void GameScreen::RefreshPlayerList()
{
    // Reset first: if the player whose turn it is gets no line, the timer has no line to write to
    // and stays idle.
    m_activeLine = -1;
    m_playerLines.clear();
    const IntrusivePtr<GamePlayerList>& players = m_session.GetPlayers();
    const IntrusivePtr<PlayerProfile>& own = m_client.GetLobbyData().profile;
    const bool showAll = own && own->IsModerator();
    const int64_t turnPlayer = m_session.GetTurnPlayerId();
    const bool myTurn = m_session.IsOwnTurn();
    GamePlayers shown;
    if (players)
        players->CollectTeam(shown, 0);
    std::set<int32_t> teams;
    bool soloTeams = true;
    // Stays true as long as each team number is new. Teams 1, 2, 3 give true; 1, 2, 1 gives false
    // at the third player. Players who get no line below are counted as well.
    for (const IntrusivePtr<GamePlayer>& player : shown)
        soloTeams = soloTeams && teams.insert(player->team).second;
    for (const IntrusivePtr<GamePlayer>& player : shown) {
        // Players without a profile cannot be shown. Those with status 3 are listed for a
        // moderator alone.
        if (!player->profile || (player->status == 3 && !showAll))
            continue;
        PlayerLineFacts facts;
        facts.name = player->profile->name;
        facts.level = player->profile->level;
        facts.colourIndex = int8_t(player->colourIndex);
        facts.team = int8_t(player->team);
        facts.friendly = m_client.GetLobbyData().IsOwnPlayer(player->profile->playerId) ||
                         player->team == m_session.GetOwnTeam();
        facts.soloTeams = soloTeams;
        facts.flagsHeld = player->flagsHeld;
        facts.flagsNeeded = player->flagsNeeded;
        facts.gameType = m_session.GetGame().gameType;
        facts.status = player->status;
        facts.turn = turnPlayer != 0 && player->profile->playerId == turnPlayer;
        facts.myTurn = myTurn;
        // Taken before the line is added, so it is the index the line is about to get. Skipped
        // players take no index, which keeps it equal to the row in the list.
        if (facts.turn)
            m_activeLine = int32_t(m_playerLines.size());
        m_playerLines.push_back(PlayerListLine(facts));
    }
    const IntrusivePtr<TextList>& list = m_toolbar ? m_toolbar->GetPlayerList() : nullptr;
    if (!list)
        return;
    list->Clear();
    for (const std::string& line : m_playerLines)
        list->AddLine(line);
}

// The centre message is asked separately, since it is handed to the application and not attached
// to this screen. The countdown number is left out.
bool GameScreen::HasPicturesPlaying() const
{
    return Screen::HasPicturesPlaying() || MapView::Instance()->IsPlaying() || m_session.IsBusy() ||
           (m_centerMessage && m_centerMessage->HasPendingKeys());
}

// Lowers the remaining time of the player whose turn it is between the session's updates, writes
// it before that player's line and starts the large countdown near the end of the own turn.
void GameScreen::TickTurnTimer()
{
    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    const int64_t turnPlayer = m_session.GetTurnPlayerId();
    if (turnPlayer == 0 || m_activeLine < 0 || now - m_lastTimerTick <= kTimerTick)
        return;
    // The first tick has no earlier one to measure from and takes nothing off. Later ones take off
    // the time that really passed, which is somewhat more than a second.
    const int64_t elapsed = m_lastTimerTick == 0 ? 0 : now - m_lastTimerTick;
    m_lastTimerTick = now;
    IntrusivePtr<GamePlayer> player = m_session.FindGamePlayer(turnPlayer);
    if (!player || size_t(m_activeLine) >= m_playerLines.size())
        return;
    // With 15400 ms left and 1016 ms passed, 14384 remain, and whole seconds give 14. The stored
    // time stops at 0, while a time that has run over is shown through the value -1.
    const int64_t left = int64_t(player->turnTimeLeft) - elapsed;
    player->turnTimeLeft = int32_t(std::max<int64_t>(left, 0));
    const int32_t shownLeft = left < 0 ? -1 : player->turnTimeLeft;
    if (const IntrusivePtr<TextList>& list = m_toolbar->GetPlayerList())
        list->SetLineText(m_activeLine, TurnTimerText(shownLeft) + m_playerLines[size_t(m_activeLine)]);
    const int32_t seconds = player->turnTimeLeft / 1000;
    // Compared with the last number shown, so each second appears once even if two ticks fall into
    // it. Other players' turns show no large number.
    if (seconds <= kCountdownFrom && seconds != g_lastCountdown && m_session.IsOwnTurn()) {
        g_lastCountdown = seconds;
        ShowCountdown(seconds);
    }
}

// The number lives 800 ms, less than the gap between two ticks, so it is gone before the next one
// arrives and need not be expired when that replaces it.
void GameScreen::ShowCountdown(int32_t seconds)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    node->SetTimer(Core::Instance()->GetSystemTimer(), false, false);
    LayoutRichText(std::to_string(seconds), node, 2, 0xFFFF3333, -1, 0xFF000000);
    node->SetScaleUniform(2.0f);
    node->SetAlignedPosition(Vector2(0.0f, -230.0f), kAlignCentre, kAlignCentre);
    node->SetLifetime(800, false);
    node->SetLayer(kCountdownLayer, true);
    const int64_t now = node->Now();
    node->SetAlpha(0);
    // Fades in by 100 ms, holds until 600 and is transparent at 800, when the node's lifetime
    // ends.
    node->AddColourKey(now + 100, 0xFFFFFFFF);
    node->AddColourKey(now + 600, 0xFFFFFFFF);
    node->AddColourKey(now + 800, 0x00FFFFFF);
    m_countdown = node;
    EngineApplication::Instance()->AddNode(node, true, true);
}

// Gathers what the toolbar must know beyond the unit itself. Without a profile the level and
// experience keep the context's defaults.
ToolbarContext GameScreen::ToolbarContextFor(const CombatUnit& unit) const
{
    ToolbarContext context;
    if (const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile) {
        context.level = profile->level;
        context.experience = profile->experience;
    }
    context.ownTurn = m_session.IsOwnTurn();
    const IntrusivePtr<CombatUnitList>& units = m_session.GetUnits();
    context.mateBeside = units && HasMateBeside(unit, units->GetUnits(), m_session.GetOwnTeam());
    return context;
}

void GameScreen::SetCurrentUnit(const IntrusivePtr<CombatUnit>& unit)
{
    // A null unit is passed on with a default context, so the toolbar also learns that nothing is
    // selected.
    const bool shown = m_toolbar && m_toolbar->SetUnit(unit.Get(), unit ? ToolbarContextFor(*unit) : ToolbarContext());
    // Draws the points with a cost of 0, which removes a cost left from the previous unit, unless
    // the pointer rests on Swap.
    if (shown)
        PreviewActionPoints(unit, false, 0);
    if (unit && unit->GetMapNode())
        unit->GetMapNode()->SetStatusIcons(unit->GetState(), unit->IsOverloaded());
}

void GameScreen::PreviewActionPoints(const IntrusivePtr<CombatUnit>& unit, bool moveFirst, int32_t cost)
{
    // Swap's mouse-in lights the swap's cost before the step that clears the
    // map's preview as the pointer leaves the map for Swap: no other cost
    // replaces the swap's while the pointer rests there.
    const int32_t swapCost = unit ? HoveredSwapCost(*unit) : 0;
    // A positive cost from the map wins over the swap. With a cost of 0 and the pointer on a swap
    // that costs 3, the row shows 3.
    if (cost <= 0 && swapCost > 0)
        ShowActionPoints(unit, 0, swapCost);
    else
        ShowActionPoints(unit, moveFirst ? 1 : 0, cost);
}

// Tests the team and not the owner, so the units of team mates pass too.
bool GameScreen::IsSwapUnit(const CombatUnit& unit) const
{
    return unit.GetTeam() == m_session.GetOwnTeam();
}

int32_t GameScreen::HoveredSwapCost(const CombatUnit& unit) const
{
    const IntrusivePtr<GUIComponent> swap = Control("swapweaponbutton");
    if (!swap || !swap->IsHovered() || !IsSwapUnit(unit))
        return 0;
    return unit.GetActionCost(CombatUnit::ActionSwitchWeapon);
}

// The counter shows both kinds of points as one sum, 6 common and 2 move as 8, and is visible on
// the own turn. The row is written on any turn and gets the two apart, with the cost to mark.
void GameScreen::ShowActionPoints(const IntrusivePtr<CombatUnit>& unit, int32_t mode, int32_t cost)
{
    if (!unit || !m_toolbar)
        return;
    const IntrusivePtr<GUIComponent> counter = m_toolbar->GetControl("value_ap_counter");
    const int32_t common = unit->GetActionPoints(CombatUnit::PointsCommon);
    const int32_t move = unit->GetActionPoints(CombatUnit::PointsMove);
    if (counter) {
        counter->SetVisible(m_session.IsOwnTurn());
        counter->SetCaption(std::to_string(common + move));
    }
    if (const IntrusivePtr<GUIComponent> row = m_toolbar->GetControl("value_ap"))
        row->SetCaption(ActionPointRow(common, move, unit->GetActionPoints(CombatUnit::PointsUsed), mode, cost));
}

IntrusivePtr<SceneNode> GameScreen::CreateHintLabel(const std::string& text)
{
    return EffectHelper::Instance()->CreateAnimatedQuad(text, EffectHelper::kAbove, true);
}

// Runs on entering and on leaving the swap button. It acts on the selected unit, and without one
// of the own team nothing moves.
void GameScreen::ShowSecondWeapon(bool show)
{
    const IntrusivePtr<CombatUnitList>& units = m_session.GetUnits();
    const IntrusivePtr<CombatUnit> unit =
        units ? units->FindActiveUnit(uint64_t(m_session.GetSelectedUnitId())) : nullptr;
    if (!unit || !IsSwapUnit(*unit))
        return;
    // Writes the points directly and not through PreviewActionPoints, so leaving clears the cost
    // whatever the button's hover state says.
    ShowActionPoints(unit, 0, show ? unit->GetActionCost(CombatUnit::ActionSwitchWeapon) : 0);
    if (show)
        m_session.PlaySound(kSlideSound);
    if (const IntrusivePtr<GUIComponent> frame = GetComponent("weaponslot2frame"); frame && frame->GetNode()) {
        const IntrusivePtr<SceneNode>& picture = frame->GetNode();
        // Dropping the pending slide lets a quick in and out turn round from where the slot stands
        // now, instead of finishing the first move.
        picture->ClearKeys();
        IntrusivePtr<AnimationKey> key = new AnimationKey(picture->Now() + kSlideTime);
        key->SetPositionXYZ(picture->GetPosition().x, show ? kSlotOutY : kSlotInY, kSlotDepth);
        picture->AddKey(key);
    }
    const IntrusivePtr<GUIComponent> hint = Control("weaponslot2hint");
    if (!hint || !hint->GetNode())
        return;
    const IntrusivePtr<SceneNode>& picture = hint->GetNode();
    picture->ClearKeys();
    // Hidden at once in both directions. On entering, the first key keeps it transparent until 500
    // ms, well after the 150 ms slide, and it is fully visible at 700.
    picture->SetAlpha(0);
    if (show) {
        const int64_t now = picture->Now();
        picture->AddColourKey(now + kHintFadeFrom, 0x00FFFFFF);
        picture->AddColourKey(now + kHintFadeTo, 0xFFFFFFFF);
    }
}

void GameScreen::OnSwapWeaponMouseIn(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameScreen* screen = ScreenOf<GameScreen>(component))
        screen->ShowSecondWeapon(true);
}

void GameScreen::OnSwapWeaponMouseOut(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameScreen* screen = ScreenOf<GameScreen>(component))
        screen->ShowSecondWeapon(false);
}

void GameScreen::UseToolbarButton(int32_t index)
{
    if (!m_toolbar)
        return;
    const ToolbarActionRecord record = m_toolbar->GetAction(index);
    // A value of -1 marks a button that stands for an item, and a prototype of 0 then means there
    // is nothing to use. Any other value is a special action, sent straight away except for the
    // kamikaze, which must be confirmed first.
    if (record.value == -1) {
        if (record.prototypeId != 0)
            m_session.UseItem(record.prototypeId, record.kind);
    } else if (record.value == kKamikazeAction) {
        AskConfirmation(LocalText("hint.kamikaze_suicide_popup"), &OnKamikazeConfirmed);
    } else {
        m_session.RequestSpecialAction(record.value);
    }
}

void GameScreen::ConfirmKamikaze()
{
    m_session.RequestSpecialAction(kKamikazeAction);
}

void GameScreen::ShowToolbarButtonCost(int32_t index)
{
    const IntrusivePtr<CombatUnitList>& units = m_session.GetUnits();
    const IntrusivePtr<CombatUnit> unit =
        units ? units->FindActiveUnit(uint64_t(m_session.GetSelectedUnitId())) : nullptr;
    if (!unit || !m_toolbar)
        return;
    const int32_t cost =
        ToolbarActionCost(m_toolbar->GetAction(index), &unit->GetStats(), unit->GetEquippedStuff(1).Get());
    // Placed by the pointer position Step stored, since the handler does not pass its own
    // coordinates on.
    m_session.ShowActionPointLabel(m_mousePosition + kCostLabelOffset, false, cost, false);
}

// One handler serves the whole toolbar: the component's tag carries the button's index.
void GameScreen::OnToolbarButtonClick(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameScreen* screen = ScreenOf<GameScreen>(component))
        screen->UseToolbarButton(component->GetTag());
}

void GameScreen::OnToolbarButtonMouseMove(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameScreen* screen = ScreenOf<GameScreen>(component))
        screen->ShowToolbarButtonCost(component->GetTag());
}
