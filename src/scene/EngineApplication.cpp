/*
 * Runs the frame loop and keeps the scene's nodes. Each frame the device calls FrameFunc, which
 * draws the scene and then runs the task manager; the SceneGraph task among its tasks leads back
 * to UpdateScene, so what an update changes is seen in the next frame. Nodes move between the draw
 * set and the pending set through AddNode and RemoveNode, and m_owner marks those in the draw set.
 * The draw set is ordered by a key each node takes on entry, which must stay unchanged until the
 * node has left the set.
 */
#include "scene/EngineApplication.h"

#include <cstdio>

#include "core/Config.h"
#include "core/Core.h"
#include "core/CrashDialog.h"
#include "core/Log.h"
#include "core/Singleton.h"
#include "platform/DesktopServices.h"
#include "scene/NodeFactory.h"
#include "sound/SoundRepository.h"

int32_t DetailLevel = 10;
bool DebugTaskProfile = false;

namespace {
const char kIconFile[] = "data/icon.png";
// The files a player is asked to send after a failed start.
const char kReportFiles[] = "\"log.txt\", \"hgelog.txt\"";
// Revision intervals of the detail level and the debug line, in milliseconds.
const int64_t kDetailInterval = 20;
const int64_t kDebugInterval = 330;
// Between sweeps of the texture cache: a picture nothing shows is freed
// after one to two of them, and one shown again within that keeps loaded.
const int64_t kTextureSweepInterval = 1000;

// Callers use the result without testing it for null, so nodes handed to this class have to be
// SpriteNodes.
SpriteNode* AsSprite(const IntrusivePtr<HierarchyNode>& node)
{
    return NodeAs<SpriteNode>(node.Get());
}
} // namespace

void SceneGraph::Update()
{
    EngineApplication::Instance()->UpdateScene();
}

// Compares the keys taken on entry, not the nodes' present state. A std::set treats elements that
// compare equal as one, so two nodes need distinct keys to be in it together.
bool EngineApplication::OrderOfDrawing::operator()(const IntrusivePtr<HierarchyNode>& a,
                                                   const IntrusivePtr<HierarchyNode>& b) const
{
    return AsSprite(a)->GetSortedKey() < AsSprite(b)->GetSortedKey();
}

// The device takes its settings and callbacks before it is initiated. The scene task is added only
// after a successful start; a failed one shuts the Core down instead, and IsStarted stays false.
EngineApplication::EngineApplication() : m_resources(new ResourceManager()), m_timedList(new TimedNodeList())
{
    Configure();
    m_started = m_graphics->Initiate();
    if (m_started) {
        m_sceneTask = new SceneGraph();
        Core::Instance()->GetTaskManager()->AddTask(m_sceneTask, 0);
    } else {
        ReportStartFailure();
    }
    Core::Instance()->SetCrashHandler(1);
}

EngineApplication::~EngineApplication()
{
    if (m_sceneTask) {
        m_sceneTask->Kill();
    }
    // The resource manager is destroyed while the device is still up, ahead of its shutdown.
    m_resources.reset();
    m_graphics->Shutdown();
    m_pendingSet.clear();
    // Nodes that outlive the application must not point at it.
    for (const IntrusivePtr<HierarchyNode>& node : m_drawSet) {
        node->m_owner = nullptr;
    }
    m_drawSet.clear();
    m_timedList.Reset();
}

// Must run before Initiate. The frame, exit and focus callbacks capture this object, so the device
// may call them only while it lives.
void EngineApplication::Configure()
{
    Core* core = Core::Instance();
    Settings& settings = Config::Instance()->GetSettings();
    GraphicsDevice& graphics = *m_graphics;
    graphics.SetState(GraphicsText::LogFile, core->GetStoragePath() + "hgelog.txt");
    graphics.SetState(GraphicsFunction::Frame, [this] { return FrameFunc(); });
    graphics.SetState(GraphicsFunction::Exit, [this] { return ExitFunc(); });
    graphics.SetState(GraphicsFunction::FocusLost, [this] { return FocusLostFunc(); });
    graphics.SetState(GraphicsFunction::FocusGain, [this] { return FocusGainFunc(); });
    // The device ends the process right after, without any teardown.
    graphics.SetState(GraphicsFunction::DisplayLost, [] {
        LogLine(LogLevel::Error) << "Display connection lost: program stopped";
        return true;
    });
    graphics.SetState(GraphicsText::Icon, kIconFile);
    graphics.SetState(GraphicsText::Title, core->title);
    graphics.SetState(GraphicsNumber::FrameLimit, settings.maxFps);
    graphics.SetState(GraphicsNumber::ScreenWidth, settings.windowWidth);
    graphics.SetState(GraphicsNumber::ScreenHeight, settings.windowHeight);
    graphics.SetState(GraphicsNumber::ScreenBpp, 32);
    // The setting stores full screen and the device flag stores its opposite, hence the negation.
    graphics.SetState(GraphicsFlag::Windowed, !settings.fullScreen);
    SetSystemCursor(settings.systemCursor);
}

// The error text is fetched first, before the device is shut down. AskToSendReports answers with
// an empty string unless the folder could not be opened.
void EngineApplication::ReportStartFailure()
{
    const std::string error = m_graphics->GetErrorMessage();
    const std::string folder = Core::Instance()->GetStoragePath();
    LogLine(LogLevel::Fatal) << "Failed to initialize HGE: " << error;
    const std::string failure = AskToSendReports(error, folder, kReportFiles, DesktopServices::Current());
    if (!failure.empty()) {
        LogLine(LogLevel::Error) << "Cannot open the folder " << folder << ": " << failure;
    }
    m_graphics->Shutdown();
    Core::Instance()->Shutdown(0);
}

void EngineApplication::Run()
{
    if (!m_graphics->Start()) {
        LogLine(LogLevel::Error) << "Cannot run the frame loop: " << m_graphics->GetErrorMessage();
    }
}

// Returning true ends the loop, so the task manager's answer is negated: the loop goes on as long
// as Update returns true.
bool EngineApplication::FrameFunc()
{
    RenderFrame();
    return !Core::Instance()->GetTaskManager()->Update();
}

void EngineApplication::RenderFrame()
{
    BeginScene();
    DrawScene();
    EndScene();
}

// A missing quit callback counts as consent. Screens are removed before the Core shuts down.
// Returning false in both cases leaves the end of the loop to FrameFunc.
bool EngineApplication::ExitFunc()
{
    Core* core = Core::Instance();
    // Core::Shutdown asks the quit callback again: an agreeing callback runs
    // twice (its traffic lines are logged twice), one that refuses stops here.
    if (core->quitCallback == nullptr || core->quitCallback()) {
        if (removeAllScreens != nullptr) {
            removeAllScreens();
        }
        core->Shutdown(0);
    }
    // The loop ends at the next frame, when the task manager finds no task.
    return false;
}

// Mutes both sound groups and stops the game clock, noting first whether each clock ran. A game
// that was already paused is noted as false, so regaining the focus does not set it going. The
// system clock's state is noted even when focusPause leaves it running, because FocusGainFunc
// restores both.
bool EngineApplication::FocusLostFunc()
{
    SoundRepository* sounds = SoundRepository::Instance();
    sounds->SetGroupVolume(0.0f, kEffectsGroup);
    sounds->SetGroupVolume(0.0f, kMusicGroup);
    Core* core = Core::Instance();
    IntrusivePtr<Timer> gameClock = core->GetGameTimer();
    m_gameClockRan = gameClock->IsRunning();
    gameClock->SetRunning(false);
    IntrusivePtr<Timer> systemClock = core->GetSystemTimer();
    m_systemClockRan = systemClock->IsRunning();
    if (focusPause) {
        systemClock->SetRunning(false);
    }
    core->SetActive(false);
    return false;
}

bool EngineApplication::FocusGainFunc()
{
    const Settings& settings = Config::Instance()->GetSettings();
    SoundRepository* sounds = SoundRepository::Instance();
    // The volumes come from the settings, not from what was in force when the focus was lost.
    sounds->SetGroupVolume(settings.soundVolume, kEffectsGroup);
    sounds->SetGroupVolume(settings.musicVolume, kMusicGroup);
    Core* core = Core::Instance();
    core->GetGameTimer()->SetRunning(m_gameClockRan);
    core->GetSystemTimer()->SetRunning(m_systemClockRan);
    core->SetActive(true);
    return false;
}

bool EngineApplication::BeginScene()
{
    m_graphics->BeginScene();
    m_graphics->Clear(0);
    return true;
}

bool EngineApplication::EndScene()
{
    m_graphics->EndScene();
    // Calling an empty std::function throws, so an uninstalled callback has to be skipped.
    if (sceneDrawn) {
        sceneDrawn();
    }
    return true;
}

// Descendants are visited even when the node itself already has an owner, so children attached
// later still get in.
bool EngineApplication::AddNode(const IntrusivePtr<HierarchyNode>& node, bool recursive, bool add)
{
    if (recursive && node->GetChildren()) {
        for (const IntrusivePtr<HierarchyNode>& child : node->GetChildren()->nodes) {
            AddNode(child, true, true);
        }
    }
    if (add && node->m_owner == nullptr) {
        // The key is taken before the insertion because the set places the node by it. The owner
        // test above keeps a node in the set from taking a new key, which would break the order.
        AsSprite(node)->TakeSortedKey();
        m_drawSet.insert(node);
        node->m_owner = this;
    }
    return true;
}

bool EngineApplication::RemoveNode(const IntrusivePtr<HierarchyNode>& handle, bool recursive, bool remove,
                                   bool keep)
{
    // The handle may be a set's own element, which the erase destroys.
    IntrusivePtr<HierarchyNode> node = handle;
    if (recursive && node->GetChildren()) {
        for (const IntrusivePtr<HierarchyNode>& child : node->GetChildren()->nodes) {
            RemoveNode(child, true, true, keep);
        }
    }
    if (!remove) {
        return true;
    }
    // The parent is told whether or not the node was in the draw set.
    if (node->m_parent != nullptr) {
        node->m_parent->SetChildLeft();
    }
    if (node->m_owner == this) {
        node->m_owner = nullptr;
        // The erase finds the node by its stored key, so that key must still be the one it was
        // inserted with.
        m_drawSet.erase(node);
        // Only a node that was in the draw set is kept for later; one without this owner is not
        // added to the pending set.
        if (keep) {
            m_pendingSet.insert(node);
        }
    }
    // Without this a node waiting in the pending set would come back at the next draw.
    if (!keep) {
        m_pendingSet.erase(node);
    }
    return true;
}

bool EngineApplication::DrawScene()
{
    for (const IntrusivePtr<HierarchyNode>& node : m_pendingSet) {
        // A node may have returned already as the descendant of an earlier pending one; its owner
        // shows that.
        if (node->m_owner == nullptr) {
            AddNode(node, true, true);
        }
    }
    int32_t drawn = 0;
    int32_t switches = 0;
    uint64_t texture = 0;
    for (const IntrusivePtr<HierarchyNode>& node : m_drawSet) {
        SpriteNode* sprite = AsSprite(node);
        // Invisible nodes and emitters come last in the order.
        const DrawOrderKey& sorted = sprite->GetSortedKey();
        if (!sorted.visible || sorted.emits) {
            break;
        }
        // The key tells the state on entry, which may have changed since, so the present state is
        // tested too. Such a node is skipped with continue, as drawable ones can still follow it.
        if (!sprite->IsVisible() || sprite->GetEmitter() || sprite->HasTimedOut()) {
            continue;
        }
        sprite->Render();
        ++drawn;
        // Counts changes of texture between neighbours in the order, starting from 0 for none.
        // Four sprites with sequences 5, 5, 7, 7 make 2 switches, which is 50 percent.
        const uint64_t sequence = sprite->GetTextureKey() ? sprite->GetTextureKey()->GetSequence() : 0;
        if (sequence != texture) {
            ++switches;
            texture = sequence;
        }
    }
    // Avoids a division by zero; a frame without drawn nodes keeps the last percentage.
    if (drawn != 0) {
        m_textureSwitches = float(switches) / float(drawn) * 100.0f;
    }
    m_pendingSet.clear();
    return true;
}

void EngineApplication::UpdateScene()
{
    m_timedList->Process();
    // Updates and removals can change both sets, which would upset a loop running over them. The
    // copies also hold references, so a node removed midway stays alive until the end. Nodes added
    // during this pass wait for the next one.
    const NodeList snapshots[2] = {NodeList(m_drawSet.begin(), m_drawSet.end()),
                                   NodeList(m_pendingSet.begin(), m_pendingSet.end())};
    for (const NodeList& nodes : snapshots) {
        for (const IntrusivePtr<HierarchyNode>& node : nodes) {
            // Emitters keep spawning after their time-out.
            if (node->IsAlive() || node->GetEmitter()) {
                node->Update();
            }
        }
    }
    // Removal waits until every update is done, so a time-out caused by another node's update is
    // still caught in this pass.
    for (const NodeList& nodes : snapshots) {
        for (const IntrusivePtr<HierarchyNode>& node : nodes) {
            if (node->HasTimedOut() && !node->GetEmitter()) {
                RemoveNode(node, true, true, false);
            }
        }
    }
    const int32_t fps = m_graphics->GetFPS();
    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    UpdateDetailLevel(now, fps);
    // The second test covers a clock that was set back. With a last sweep at 50000 and now at 100,
    // the difference is negative, and sweeps would otherwise stop until the clock passed 51000.
    if (now - m_lastTextureSweep >= kTextureSweepInterval || now < m_lastTextureSweep) {
        m_lastTextureSweep = now;
        // Templates first: the textures only they held become free to go.
        if (NodeFactory::Exists()) {
            NodeFactory::Instance()->ReleaseIdle();
        }
        if (SoundRepository::Exists()) {
            SoundRepository::Instance()->ReleaseIdle();
        }
        m_resources->ReleaseUnheld();
    }
    if (now - m_lastDebugLine > kDebugInterval && Config::Instance()->GetSettings().debugInfo) {
        m_lastDebugLine = now;
        ShowDebugLine(fps);
    }
}

// Below 20 frames per second the level drops to 0 at once, and from 20 to 99 it is set to 10 at
// once. From 100 upwards it climbs by one per check, so going from 0 to 10 takes ten checks at
// least 21 milliseconds apart.
void EngineApplication::UpdateDetailLevel(int64_t now, int32_t fps)
{
    if (m_lastDetailCheck + kDetailInterval >= now) {
        return;
    }
    m_lastDetailCheck = now;
    if (fps < 20) {
        DetailLevel = 0;
    } else if (fps < 100) {
        DetailLevel = 10;
    } else if (DetailLevel < 10) {
        ++DetailLevel;
    }
}

void EngineApplication::ShowDebugLine(int32_t fps)
{
    int32_t screens = 0;
    int32_t liveScreens = 0;
    if (countScreens != nullptr) {
        countScreens(screens, liveScreens);
    }
    IntrusivePtr<TaskManager> tasks = Core::Instance()->GetTaskManager();
    char line[256];
    // Cuts a line that is too long for the buffer. The task profile is appended to the string
    // afterwards and so is not limited by it.
    std::snprintf(line, sizeof(line),
                  "Detail: %d, FPS: %d, nodes: %d+%d/%d, screens: %d/%d, tasks: %d, txswitch: %.01f%%", DetailLevel,
                  fps, int32_t(m_drawSet.size()), int32_t(m_pendingSet.size()), SceneNode::GetLiveCount(), screens,
                  liveScreens, tasks->GetTaskCount(), double(m_textureSwitches));
    std::string text = line;
    if (DebugTaskProfile) {
        text += "\n" + tasks->GetProfile();
    }
    IntrusivePtr<SceneNode> node = new SceneNode();
    node->SetPositionXYZ(-400.0f, -300.0f, 0.0f);
    node->SetLayer(100, false);
    // Gone when the next line comes.
    node->SetTimeout(kDebugInterval + 1);
    // Without a built text the node is dropped here, before it has joined the draw set.
    if (buildDebugText == nullptr || !buildDebugText(node, text)) {
        LogLine(LogLevel::Hint) << text;
        return;
    }
    // A translucent white box of the text's size behind it.
    QuadGeometry box = QuadGeometry::QuadGeometryUnit(0xEEFFFFFF);
    box.hotSpotX = 0.0f;
    box.hotSpotY = 0.0f;
    box.colourAppliesToChild = false;
    Vector2 minimum;
    Vector2 maximum;
    // The bounds are taken after the text is built and before the box is attached, so they measure
    // the text.
    node->GetBounds(minimum, maximum);
    box.SetBoundSize(maximum.x - minimum.x, maximum.y - minimum.y);
    node->SetQuad(box);
    AddNode(node, true, true);
}

// Covers the timed list as well as both sets. The sets are copied first because expiring a node
// may change them. Nothing is removed here: UpdateScene takes out the nodes that report a
// time-out.
void EngineApplication::ExpireLayers(int32_t first, int32_t last)
{
    m_timedList->ExpireLayers(first, last);
    const NodeList snapshots[2] = {NodeList(m_drawSet.begin(), m_drawSet.end()),
                                   NodeList(m_pendingSet.begin(), m_pendingSet.end())};
    for (const NodeList& nodes : snapshots) {
        for (const IntrusivePtr<HierarchyNode>& node : nodes) {
            const int32_t layer = AsSprite(node)->GetLayer();
            if (layer >= first && layer <= last) {
                node->Expire(true);
            }
        }
    }
}

bool EngineApplication::IsWindowed() const
{
    return m_graphics->GetState(GraphicsFlag::Windowed);
}

// The setting is written even if the window is already in that mode; only the device call is
// spared.
void EngineApplication::SetWindowed(bool windowed)
{
    Config::Instance()->GetSettings().fullScreen = !windowed;
    if (windowed != IsWindowed()) {
        m_graphics->SetState(GraphicsFlag::Windowed, windowed);
    }
}

bool EngineApplication::IsSystemCursor() const
{
    return !m_graphics->GetState(GraphicsFlag::HideCursor);
}

void EngineApplication::SetSystemCursor(bool on)
{
    // Written before the early return, so the setting follows the request even when the device
    // already agrees. The device flag means hidden, hence the negation below.
    Config::Instance()->GetSettings().systemCursor = on;
    if (on == IsSystemCursor()) {
        return;
    }
    m_graphics->SetState(GraphicsFlag::HideCursor, !on);
    // The cursor must not jump when it appears or goes.
    float x = 0.0f;
    float y = 0.0f;
    m_graphics->GetMousePos(x, y);
    m_graphics->SetMousePos(x, y);
}
