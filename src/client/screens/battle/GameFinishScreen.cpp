/*
 * Plays the result of a battle as a sequence advanced by Update: queued statistic rows go one at a
 * time through StepRow, then StepExperience fills the bar through ShowExperience. A start or end
 * time of zero means that phase has not been reached, so the times double as the sequence's state.
 * Each step measures from its start time with the current timings, which is how a click can hurry
 * a running step. The client's dispatch is paused once the layout has loaded, and Close resumes
 * it. The result waits in a static object because the transition's action builds the screen
 * without arguments.
 */
#include "client/screens/battle/GameFinishScreen.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "client/items/ExperienceCurve.h"
#include "client/items/PlayerProfile.h"
#include "client/protocol/GameClient.h"
#include "client/screens/EffectHelper.h"
#include "client/screens/ScreenTransitions.h"
#include "core/Core.h"
#include "core/FormatText.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "gui/ScreenManager.h"
#include "scene/AnimationKey.h"
#include "scene/EngineApplication.h"
#include "scene/NodeFactory.h"
#include "sound/SoundRepository.h"

namespace {

const char* const kWinSound = "/sound/game_win.ogg";
const char* const kLoseSound = "/sound/game_lose.ogg";
const char* const kTypingSound = "/sound/counter2.ogg";
const char* const kCounterSound = "/sound/counter.ogg";
const char* const kStatChangedPicture = "/object/effect/gui/statchanged.xml";
const char* const kLevelUpPicture = "/object/effect/gui/levelup.xml";
const float kLevelUpPictureX[] = {-100.0f, 0.0f, 100.0f};
const float kExperienceBarY = 90.0f;
const float kExperienceBarZ = -20.0f;
// Longer than any presentation.
const int64_t kPlayingHoldMs = 24 * 3600 * 1000;

// Builds the screen inside Run rather than beforehand, so the constructor reads the stored result,
// pauses dispatch and starts its sound at that moment and not while the transition is still to
// come.
class OpenGameFinishAction : public TransitionAction {
public:
    void Run() override
    {
        GameClient::Instance()->GetCombatLink().Clear();
        ScreenManager::Instance()->AddScreen(new GameFinishScreen(), 0);
    }
};

int64_t SystemNow()
{
    return Core::Instance()->GetSystemTimer()->GetTime();
}

// The duration in whole seconds, held to what a count can show.
int32_t ElapsedSeconds(int64_t milliseconds)
{
    // Clamped before narrowing, so a negative duration gives 0 and a huge one stays at the int32
    // limit instead of wrapping. For example 3725999 ms gives 3725, shown as 1:02:05.
    return int32_t(std::clamp<int64_t>(milliseconds / 1000, 0, std::numeric_limits<int32_t>::max()));
}

// Level bounds on the player curve for an experience total.
struct LevelSpan {
    int16_t level;
    int64_t start;
    int64_t end;
};

LevelSpan SpanOf(int64_t experience)
{
    const int16_t level = LevelForXp(experience);
    // The top level has no next one, so its span starts and ends at the same experience.
    const int16_t next = level < MaxLevel ? int16_t(level + 1) : level;
    return {level, XpForLevel(level, PlayerXpBase, PlayerXpFactor), XpForLevel(next, PlayerXpBase, PlayerXpFactor)};
}

} // namespace

// A function-local static, built on first use and kept until the program ends. It is returned by
// reference so that OpenGameFinishScreen can overwrite it.
GameResult& LastGameResult()
{
    static GameResult result;
    return result;
}

void OpenGameFinishScreen(const GameResult& result)
{
    // Stored before the transition starts, since the action it hands over carries no result of its
    // own.
    LastGameResult() = result;
    ShowBehindTransition(std::make_unique<OpenGameFinishAction>());
}

GameFinishScreen::GameFinishScreen()
    : GameFinishScreen(LastGameResult(), GameClient::Instance()->GetLobbyData().profile.Get(),
                       *GameClient::Instance(), *SoundRepository::Instance())
{
}

GameFinishScreen::GameFinishScreen(const GameResult& result, const PlayerProfile* profile, GameClient& client,
                                   SoundRepository& sounds, const std::string& layout)
    : m_result(result), m_client(client), m_sounds(sounds)
{
    if (profile != nullptr) {
        // The level the player has: a record whose level and experience
        // disagree never makes the bar announce a level already held.
        m_shownLevel = std::max(profile->level, LevelForXp(profile->experience));
        m_profileExperience = profile->experience;
    }
    // Returning here leaves the components null, the rows unqueued and the dispatch unpaused; the
    // first Update then takes the screen away.
    if (!Load(layout)) {
        LogLine(LogLevel::Error) << "GameFinishScreen: cannot load " << layout;
        return;
    }
    m_timings = FinishTimings::Normal();
    m_client.SetDispatchPaused(true);

    m_levelUp = GetComponent("levelup");
    m_noExperienceMessage = GetComponent("noexpiriencemsg");
    m_okButton = GetComponent("okbutton");
    m_cancelButton = GetComponent("cancelbutton");
    SetHandler("okbutton", kEventClick, &GameFinishScreen::OnCloseButton);
    SetHandler("cancelbutton", kEventClick, &GameFinishScreen::OnCloseButton);
    SetHandler("panel", kEventClick, &GameFinishScreen::OnPanelClick);

    // The abort title stands for every outcome other than won or lost, and no sound is played for
    // it.
    const char* title = "Screen.GameFinish.Abort";
    if (m_result.outcome == GameResult::Won) {
        title = "Screen.GameFinish.Win";
        m_sounds.Play(kWinSound);
    } else if (m_result.outcome == GameResult::Lost) {
        title = "Screen.GameFinish.Lose";
        m_sounds.Play(kLoseSound);
    }
    if (IntrusivePtr<GUIComponent> caption = GetComponent("title"))
        caption->SetCaption(LocalText(title));

    // The order of these calls is the order in which the rows appear.
    AddCounter("unitskilled", m_result.unitsKilled, false);
    AddCounter("unitslost", m_result.unitsLost, false);
    AddCounter("damagetaken", m_result.damageTaken, false);
    AddCounter("damagegiven", m_result.damageGiven, false);
    AddCounter("elapsed", ElapsedSeconds(m_result.elapsedTime), true);
    AddCounter("exp", m_result.experience, false);

    if (m_noExperienceMessage)
        m_noExperienceMessage->SetVisible(false);

    if (const IntrusivePtr<SceneNode>& root = GetRoot()->GetNode()) {
        m_playingMark = new SceneNode();
        // The key lies 86400000 ms ahead on the node's own clock, so it stays pending until Update
        // removes the node.
        m_playingMark->AddKey(new AnimationKey(m_playingMark->Now() + kPlayingHoldMs));
        root->AddChild(m_playingMark);
    }
}

GameFinishScreen::~GameFinishScreen() = default;

// Queues a row for Update. A row the layout lacks is skipped, so it takes no time in the sequence.
void GameFinishScreen::AddCounter(const char* name, int32_t target, bool timeFormat)
{
    IntrusivePtr<GUIComponent> row = GetComponent(name);
    if (row)
        m_counters.push_back(new StatCounter(row, target, timeFormat));
}

// Ends the pause begun in the constructor, after the screen itself has been told to close, so that
// waiting commands find the presentation over.
void GameFinishScreen::Close()
{
    Screen::Close(nullptr);
    m_client.SetDispatchPaused(false);
}

void GameFinishScreen::OnCloseButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (GameFinishScreen* screen = ScreenOf<GameFinishScreen>(component))
        screen->Close();
}

void GameFinishScreen::OnPanelClick(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    GameFinishScreen* screen = ScreenOf<GameFinishScreen>(component);
    if (screen == nullptr)
        return;
    // One click is enough: the panel stops taking further ones, as the timings have no faster
    // step.
    component->SetEnabled(false);
    screen->SpeedUp();
}

// Takes effect in the middle of a step. A row counting to 40 shows 15 after 300 ms of the normal
// 800; with the fast 100 the same elapsed time already gives 40 and the row ends. Letters that
// TypeIn has already given keys keep their old pace.
void GameFinishScreen::SpeedUp()
{
    m_timings = FinishTimings::Fast();
}

void GameFinishScreen::Update()
{
    // The local reference keeps the screen alive while the manager lets go of it.
    if (!IsLoaded()) {
        // Nothing to show, and nothing may keep the commands waiting.
        IntrusivePtr<Screen> self(this);
        m_client.SetDispatchPaused(false);
        ScreenManager::Instance()->RemoveScreen(self);
        return;
    }
    Screen::Update();
    const int64_t now = SystemNow();
    // The next row is taken up once StepRow has released the one before it.
    if (!m_current && !m_counters.empty()) {
        m_current = m_counters.front();
        m_counters.pop_front();
    }
    if (m_current)
        StepRow(*m_current, now);
    // Tested after StepRow, so the frame that ends the last row also starts the experience part.
    // With no rows at all it starts on the first frame.
    if (!m_current && m_counters.empty() && m_experienceEnd == 0)
        StepExperience(now);
    // The disabled cancel button marks that the buttons have not come yet, so this runs once. It
    // relies on the layout starting with that button disabled.
    if (m_experienceEnd != 0 && m_cancelButton && !m_cancelButton->IsEnabled()) {
        m_cancelButton->SetEnabled(true);
        if (m_okButton)
            m_okButton->SetVisible(true);
    }
    // The last numbers rising off the experience bar fade after the count.
    if (m_experienceEnd != 0 && m_playingMark && now >= m_experienceEnd + EffectHelper::kMoveAndFadeTime) {
        if (HierarchyNode* parent = m_playingMark->GetParent())
            parent->RemoveChild(m_playingMark, false);
        m_playingMark.Reset();
    }
}

// Takes a row through its phases, one call a frame: show it and start the letters, tick while they
// type, show the value with its effect, then count until the target is reached.
void GameFinishScreen::StepRow(StatCounter& row, int64_t now)
{
    if (row.shownAt == 0) {
        row.shownAt = now;
        row.row->SetVisible(true);
        TypeIn(row.row->GetCaptionNode(), true, m_timings.rowDelay);
        return;
    }
    if (now < row.shownAt + m_timings.rowDelay) {
        m_sounds.Play(kTypingSound);
        return;
    }
    // A frame exactly at the end of the delay does nothing. With a row shown at 5000 and a delay
    // of 1000, 5999 still ticks, 6000 waits and 6001 starts the count.
    if (now == row.shownAt + m_timings.rowDelay)
        return;
    if (row.countStart == 0) {
        row.countStart = now;
        if (row.value) {
            row.value->SetVisible(true);
            PlayEffect(kStatChangedPicture, row.value->GetWorldPosition() + Vector3(10.0f, 0.0f, 0.0f));
        }
        return;
    }
    const int32_t shown = CounterValueAt(now - row.countStart, m_timings.countDuration, row.target);
    // The written flag forces the first caption, so a target of 0 is still written once, though it
    // makes no tick.
    if (!row.written || shown != row.lastShown) {
        if (row.value)
            row.value->SetCaption(row.FormatValue(shown));
        // Ticks are held more than 150 ms apart however fast the number changes. The time of the
        // last one is shared by the rows, so the limit also holds from one row to the next.
        if (now - m_lastTick > kTickInterval && shown != 0) {
            m_lastTick = now;
            if (row.value)
                EffectHelper::Instance()->PlayMoveAndFade(row.value->GetCaptionNode());
            m_sounds.Play(kCounterSound);
        }
    }
    row.written = true;
    row.lastShown = shown;
    // Must stay the last statement: row refers to the object m_current holds, and letting go of it
    // may destroy that object.
    if (shown == row.target)
        m_current.Reset();
}

// The first call sets up the notice and the bar; later calls fill the bar until the whole gain is
// shown.
void GameFinishScreen::StepExperience(int64_t now)
{
    if (m_experienceStart == 0) {
        m_experienceStart = now;
        const ExperienceNotice notice = ExperienceNoticeFor(m_result);
        if (notice.shown && m_noExperienceMessage) {
            if (*notice.key != '\0')
                m_noExperienceMessage->SetCaption(LocalText(notice.key));
            m_noExperienceMessage->SetVisible(true);
            // When some experience was won as well, the message takes the place of the level-up
            // text. ShowExperience hides it as soon as a level is announced there.
            if (m_result.experience != 0 && m_levelUp)
                m_noExperienceMessage->SetPositionVector(m_levelUp->GetPosition());
        }
        // Without a gain no bar is created, and the presentation ends in this same frame.
        if (m_result.experience == 0) {
            m_experienceEnd = now;
            return;
        }
        m_experienceBar = new ExpBar(GetRootNode().Get(), m_sounds);
        m_experienceBar->SetPosition(0.0f, kExperienceBarY, kExperienceBarZ);
        // Puts the bar at the experience held before the battle, without announcing a level.
        ShowExperience(0, false);
        return;
    }
    const int64_t gained = ExperienceShownAt(now - m_experienceStart, m_timings.experienceDuration, m_result.experience);
    // Marks the end before the final value is drawn; the call below still shows the full gain, and
    // Update does not come back here.
    if (gained == m_result.experience)
        m_experienceEnd = now;
    ShowExperience(gained, true);
}

void GameFinishScreen::ShowExperience(int64_t gained, bool announce)
{
    const int64_t total = ExperienceTotal(m_profileExperience, gained);
    const LevelSpan span = SpanOf(total);
    m_experienceBar->SetExperience(total, span.start, span.end, span.level);
    // The shown level only rises. If one frame carries the total from level 4 into level 6, there
    // is a single announcement, for level 6, and the count of level-ups grows by one.
    if (!announce || span.level <= m_shownLevel)
        return;
    m_shownLevel = span.level;
    ++m_levelUps;
    if (m_levelUp) {
        m_levelUp->SetCaption(FormatText(LocalText("Screen.GameFinish.LevelUp"), int32_t(span.level)));
        m_levelUp->SetVisible(true);
        for (float x : kLevelUpPictureX)
            PlayEffect(kLevelUpPicture, Vector3(x, m_levelUp->GetWorldPosition().y, -100.0f));
    }
    if (m_noExperienceMessage)
        m_noExperienceMessage->SetVisible(false);
}

void GameFinishScreen::PlayEffect(const char* file, const Vector3& position)
{
    IntrusivePtr<SceneNode> picture = NodeFactory::Instance()->CreateNode(file);
    if (!picture)
        return;
    picture->SetLayer(kEffectLayer, true);
    picture->SetPosition(position, true);
    EngineApplication::Instance()->AddNode(picture, true, true);
}

// Expects the picture's first child to be the text and that node's children to be the letters;
// with any of these absent it does nothing.
void GameFinishScreen::TypeIn(const IntrusivePtr<SceneNode>& picture, bool shadows, int32_t duration)
{
    if (!picture || !picture->GetChildren() || picture->GetChildren()->nodes.empty())
        return;
    SceneNode* text = NodeAs<SceneNode>(picture->GetChildren()->nodes.begin()->Get());
    std::vector<SceneNode*> letters;
    if (text->GetChildren()) {
        for (const IntrusivePtr<HierarchyNode>& child : text->GetChildren()->nodes)
            letters.push_back(NodeAs<SceneNode>(child.Get()));
    }
    if (letters.empty())
        return;
    // The children need not be stored from left to right, so the typing order comes from their
    // positions. The sort moves plain pointers and leaves the scene's own order alone.
    std::stable_sort(letters.begin(), letters.end(), [](const SceneNode* a, const SceneNode* b) {
        return a->GetPosition().x < b->GetPosition().x;
    });
    // Ten letters in 1000 ms get 100 ms each: the first is in place at 100, the second waits until
    // 100 and lands at 200, and the last lands at 1000.
    const float step = float(duration) / float(letters.size());
    float t = 0.0f;
    for (SceneNode* letter : letters) {
        const int64_t now = letter->Now();
        letter->SetAlpha(0);
        letter->SetScaleUniform(3.0f);
        // Holds the letter large and transparent until its turn. Without this key it would start
        // towards its final state at once, together with the others.
        if (t > 1.0f) {
            IntrusivePtr<AnimationKey> waiting = new AnimationKey(now + int64_t(t));
            waiting->SetScaleUniform(3.0f);
            waiting->SetColour(0x00FFFFFF);
            letter->AddKey(waiting);
        }
        t += step;
        IntrusivePtr<AnimationKey> placed = new AnimationKey(now + int64_t(t));
        placed->SetScaleUniform(1.0f);
        placed->SetColour(0xFFFFFFFF);
        letter->AddKey(placed);
        if (shadows && letter->GetChildren() && !letter->GetChildren()->nodes.empty()) {
            SceneNode* shadow = NodeAs<SceneNode>(letter->GetChildren()->nodes.begin()->Get());
            // The shadow is held transparent until 20 ms before the end, then turns black by the
            // time the last letter lands.
            shadow->AddColourKey(now + duration - 20, 0x00FFFFFF);
            shadow->AddColourKey(now + duration, 0xFF000000);
        }
    }
}
