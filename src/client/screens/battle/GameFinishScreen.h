#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "client/protocol/GameResult.h"
#include "client/screens/ExpBar.h"
#include "client/screens/battle/GameFinishRules.h"
#include "client/screens/battle/StatCounter.h"
#include "core/IntrusivePtr.h"
#include "gui/Screen.h"
#include "scene/SceneNode.h"

class GameClient;
class PlayerProfile;
class SoundRepository;

constexpr const char* GameFinishScreenName = "GameFinishScreen";

// The battle's result is kept here from the moment the server sends it
// until the finish screen, built behind a transition, reads it.
GameResult& LastGameResult();
// Keeps the result, pauses the game client's dispatch and, once the
// transition has taken the battle's screen away, clears the battle and
// opens the finish screen.
void OpenGameFinishScreen(const GameResult& result);

// After a battle: the outcome with its sound, then the statistic rows one
// at a time (each types itself in, then counts up with ticks), then the
// experience won filling the bar with every new level announced, or why
// little or none was won. The buttons come last; either closes the screen
// and lets the commands the server sent meanwhile run. A click on the
// panel runs the rest quickly.
class GameFinishScreen : public Screen {
public:
    static constexpr const char* kLayout = "/gui/gamefinishscreen.xml";
    static constexpr int64_t kTickInterval = 150;
    static constexpr int32_t kEffectLayer = 50;

    // On the last result, the own profile, the program's client and sounds.
    GameFinishScreen();
    // The profile may be null (level 1, no experience).
    GameFinishScreen(const GameResult& result, const PlayerProfile* profile, GameClient& client,
                     SoundRepository& sounds, const std::string& layout = kLayout);
    ~GameFinishScreen() override;

    void Update() override;
    // Runs the rest of the presentation with the fast timings, as a click
    // on the panel does.
    void SpeedUp();

    static void OnCloseButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnPanelClick(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

    // The letters of the picture's text shrink into place and fade in one
    // after another, left first, within the duration; with shadows, the
    // letters' shadows fade in together at its end.
    static void TypeIn(const IntrusivePtr<SceneNode>& picture, bool shadows, int32_t duration);

    // Whether the buttons have come: the presentation is over.
    bool IsFinished() const { return m_experienceEnd != 0; }
    const FinishTimings& GetTimings() const { return m_timings; }
    const IntrusivePtr<ExpBar>& GetExperienceBar() const { return m_experienceBar; }
    int16_t GetShownLevel() const { return m_shownLevel; }
    // How many level-up announcements were made.
    int32_t GetLevelUpCount() const { return m_levelUps; }
    // Rows not begun yet, and the row being shown (null for none).
    size_t GetPendingRowCount() const { return m_counters.size(); }
    const IntrusivePtr<StatCounter>& GetCurrentRow() const { return m_current; }

private:
    void Close();
    void AddCounter(const char* name, int32_t target, bool timeFormat);
    void StepRow(StatCounter& row, int64_t now);
    void StepExperience(int64_t now);
    // The bar at the profile's experience plus gained; with announce a new
    // level is announced.
    void ShowExperience(int64_t gained, bool announce);
    // A picture of the node file on the effect layer at the point, left
    // to play out.
    void PlayEffect(const char* file, const Vector3& position);

    GameResult m_result;
    GameClient& m_client;
    SoundRepository& m_sounds;
    int64_t m_profileExperience = 0;
    FinishTimings m_timings;
    IntrusivePtr<ExpBar> m_experienceBar;
    int16_t m_shownLevel = 1;
    std::deque<IntrusivePtr<StatCounter>> m_counters;
    IntrusivePtr<StatCounter> m_current;
    int64_t m_experienceStart = 0;
    int64_t m_experienceEnd = 0;
    int64_t m_lastTick = 0;
    int32_t m_levelUps = 0;
    IntrusivePtr<GUIComponent> m_noExperienceMessage;
    IntrusivePtr<GUIComponent> m_levelUp;
    IntrusivePtr<GUIComponent> m_okButton;
    IntrusivePtr<GUIComponent> m_cancelButton;
    // Holds a key that never plays while the presentation runs, so that
    // the screen counts as playing pictures until the buttons have come and
    // the last numbers rising off the bar have faded.
    IntrusivePtr<SceneNode> m_playingMark;
};
