#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/combat/CombatView.h"
#include "client/screens/battle/ToolbarButtonSet.h"
#include "core/IntrusivePtr.h"
#include "core/Vector.h"
#include "gui/Screen.h"
#include "gui/TextList.h"
#include "scene/SceneNode.h"

class CombatSession;
class CombatUnit;
class GameClient;
class LocationManager;

// The input of one frame as the battle screen reads it: the cursor in view
// coordinates, the two buttons, the pressed key and modifier, and the held
// arrow keys.
struct GameInputFrame {
    Vector2 cursor;
    bool leftDown = false;
    bool rightDown = false;
    int32_t key = 0;
    int32_t modifier = 0;
    bool arrowLeft = false;
    bool arrowRight = false;
    bool arrowUp = false;
    bool arrowDown = false;
};

// The heads-up display of a running battle over the map: it turns keys and
// the mouse into calls on the combat session, scrolls the map view, keeps
// the minimap picture fresh, runs the chat line and asks before the player
// leaves, ends the turn or gives up a unit.
class GameScreen : public CombatView {
public:
    // On the program's game client, session and locations.
    GameScreen();
    GameScreen(GameClient& client, CombatSession& session, const LocationManager& locations);
    // Each battle of the session gets a game screen on that client and
    // those locations.
    static void InstallIn(CombatSession& session, GameClient& client, const LocationManager& locations);
    // Expires the minimap picture and the floating log, and brings the menu
    // music back when the area's had replaced it.
    ~GameScreen() override;

    // The screen update, then the minimap refresh.
    void Update() override;
    // The battle under the panel plays too: the camera on its way, a cell's
    // effect, the turn's announcement, a unit's action.
    bool HasPicturesPlaying() const override;
    // The screen's input step, then Step with this frame's input.
    void HandleInput() override;
    // The battle's part of the input step: hover, clicks, scrolling, keys.
    void Step(const GameInputFrame& frame);

    // The cinema bar while others play, the end button on the own turn.
    void SetMyTurn(bool myTurn) override;
    // Flips the chat window and drops the floating log lines.
    void ToggleChat();
    // The log corner, any component or a name of the player list lies
    // under the point.
    bool IsOverHud(const Vector2& point) const;

    // Asks before leaving the battle: once, or twice while team-mates fight on.
    void AskQuit() override;
    // A yes to the quit question: the next question, or the request to leave.
    void ConfirmQuit();
    void AskEndTurn();
    // A yes to the end-turn question: the own turn ends.
    void ConfirmEndTurn();
    // Opens the chat line, or sends what was typed in it.
    void SayOrOpenChat();

    // The texts the battle shows.
    // A line of the message log; with the chat window closed it also floats
    // over the map for eight seconds, the newest at the bottom.
    void AddLogMessage(const std::string& text) override;
    // The big announcement in the middle, after delayMs, for three seconds.
    void ShowCenterMessage(const std::string& text, int32_t delayMs) override;
    // The objective line takes the text and is shown; the debug line goes.
    void ShowObjective(const std::string& text) override;
    // The battle's players, whose turn it is and its time left.
    void RefreshPlayerList() override;
    // Damage and map item updates: the newcomer's hint bubble, growing in.
    IntrusivePtr<SceneNode> CreateHintLabel(const std::string& text) override;
    // The unit's action panel, action points and status icons; for none the
    // panel hides.
    void SetCurrentUnit(const IntrusivePtr<CombatUnit>& unit) override;
    // The unit's action-point row with the points a cost would spend (mode
    // 1 move points first, mode 0 common ones) and its point count, shown on
    // the own turn.
    void ShowActionPoints(const IntrusivePtr<CombatUnit>& unit, int32_t mode, int32_t cost);
    // Clicks and action requests: the cost preview of the session's label.
    // While the pointer rests on Swap, a preview of no cost shows the swap's.
    void PreviewActionPoints(const IntrusivePtr<CombatUnit>& unit, bool moveFirst, int32_t cost) override;
    // Floating lines now over the map.
    int32_t GetFloatingLineCount() const { return m_floatingLineCount; }
    const std::vector<std::string>& GetPlayerLines() const { return m_playerLines; }
    // Slides the second weapon slot out (show) or back, lighting up the
    // points a swap would spend; for an own unit only.
    void ShowSecondWeapon(bool show);
    static void OnSwapWeaponMouseIn(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSwapWeaponMouseOut(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

    // The action panel.
    // What the panel reads of the battle for the unit.
    ToolbarContext ToolbarContextFor(const CombatUnit& unit) const;
    // A click on action button index: an item's use starts, the suicide is
    // asked first, another special action is asked for at once.
    void UseToolbarButton(int32_t index);
    // A yes to the suicide question: the request goes to the battle.
    void ConfirmKamikaze();
    // The pointer over button index shows the cost of its action.
    void ShowToolbarButtonCost(int32_t index);
    static void OnToolbarButtonClick(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnToolbarButtonMouseMove(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

    const Vector2& GetMousePosition() const { return m_mousePosition; }
    const Point16& GetMinimapCell() const { return m_minimapCell; }
    bool IsSayingToAll() const { return m_sayToAll; }
    const IntrusivePtr<ToolbarButtonSet>& GetToolbar() const { return m_toolbar; }
    const IntrusivePtr<TextList>& GetChatLog() const { return m_chatLog; }
    const IntrusivePtr<SceneNode>& GetFloatingLog() const { return m_floatingLog; }
    // The announcement in the middle now shown; null before the first.
    const IntrusivePtr<SceneNode>& GetCenterMessage() const { return m_centerMessage; }
    // How many more yeses leaving takes; 0 while no quit question is open.
    int32_t GetQuitConfirmationsLeft() const { return m_quitConfirmationsLeft; }

    static void OnQuitButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnOptionsButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnNextUnitButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnCloseChatButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnChatButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnWeaponSlot1(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnEndButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnInventoryButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnSwapWeaponButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

private:
    bool IsOverPlayerList(const Vector2& point) const;
    void BindControls();
    void CreateLists();
    void RefreshMinimap();
    // The time left before the player whose turn it is, once a second, and
    // the own turn's last fifteen seconds counted down.
    void TickTurnTimer();
    void ShowCountdown(int32_t seconds);
    // The edge scroll passes over the components and the player list's rows.
    void ScrollMap(const GameInputFrame& frame, bool overMinimap, bool overComponent);
    // Swap slides the second slot out and lights its cost for an own unit.
    bool IsSwapUnit(const CombatUnit& unit) const;
    // The points the unit's swap would spend while the pointer rests on
    // Swap; 0 when it does not, or the unit is no own one.
    int32_t HoveredSwapCost(const CombatUnit& unit) const;
    void HandleKeys(const GameInputFrame& frame);
    IntrusivePtr<GUIComponent> Control(const char* name) const;
    bool IsInputLineOpen() const;
    void ClickControl(const char* name) const;

    GameClient& m_client;
    CombatSession& m_session;
    IntrusivePtr<ToolbarButtonSet> m_toolbar;
    Vector2 m_mousePosition;
    IntrusivePtr<GUIComponent> m_debugLabel;
    Point16 m_minimapCell{-1, -1};
    IntrusivePtr<GUIComponent> m_chatButton;
    IntrusivePtr<GUIComponent> m_chatRoot;
    IntrusivePtr<GUIComponent> m_quitButton;
    IntrusivePtr<TextList> m_chatLog;
    bool m_sayToAll = true;
    int64_t m_lastMinimapRefresh = 0;
    std::vector<std::string> m_playerLines;
    IntrusivePtr<SceneNode> m_floatingLog;
    // A new announcement takes the place of the one still shown, so two
    // turns' words never lie on top of each other.
    IntrusivePtr<SceneNode> m_centerMessage;
    // The last count of the turn's final seconds.
    IntrusivePtr<SceneNode> m_countdown;
    int32_t m_quitConfirmationsLeft = 0;
    int32_t m_floatingLineCount = 0;
    // The player list's line of the player whose turn it is; -1 for none.
    int32_t m_activeLine = -1;
    int64_t m_lastTimerTick = 0;
    // The area's music took over from the menu's, which comes back at the end.
    bool m_areaMusic = false;

    // The previous frame's input, so that keys act on their edges.
    Vector2 m_previousCursor{1000.0f, 1000.0f};
    Point16 m_previousCell{-1, -1};
    // Whether the pointer acted on the map in the previous frame: a window
    // opening under a still pointer ends the map's preview too.
    bool m_previousAtMap = false;
    // The camera's place in the previous frame.
    Vector2 m_previousScroll;
    bool m_previousLeftDown = false;
    bool m_previousRightDown = false;
    int32_t m_previousKey = 0;
    int32_t m_previousModifier = 0;
};
