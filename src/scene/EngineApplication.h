#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>

#include "core/IntrusivePtr.h"
#include "core/Singleton.h"
#include "core/Task.h"
#include "platform/GraphicsDevice.h"
#include "scene/ResourceManager.h"
#include "scene/SceneNode.h"
#include "scene/TimedNodeList.h"

// The program-wide detail level, 0 to 10: it follows the frame rate, and
// optional emitters spawn less below 10 and nothing at 0.
extern int32_t DetailLevel;
// Adds the task profile to the debug line; the screens' debug key toggles it.
extern bool DebugTaskProfile;

// The scene update, run by the task manager on every pass.
class SceneGraph : public Task {
public:
    SceneGraph() { SetName("*SceneGraph"); }
    void Update() override;
};

// The one object between the engine and the graphics platform: it opens the
// window from the engine settings, owns the texture cache, holds the scene's
// draw set, pending set and timed list, and runs the frame loop, which draws
// the scene and then runs the kernel's tasks once per frame.
//
// A node is drawn only while it is in the draw set (its owner is the
// application). A node whose sort keys are about to change leaves it into
// the pending set and comes back at the next draw.
//
// Instance gives the application, made on the first call and destroyed at
// exit, unless one made directly (tests) lives, which is the instance while
// it does.
class EngineApplication : public DirectSingleton<EngineApplication> {
public:
    struct OrderOfDrawing {
        bool operator()(const IntrusivePtr<HierarchyNode>& a, const IntrusivePtr<HierarchyNode>& b) const;
    };
    struct AddressHash {
        size_t operator()(const IntrusivePtr<HierarchyNode>& node) const
        {
            return std::hash<HierarchyNode*>()(node.Get());
        }
    };
    using DrawSet = std::set<IntrusivePtr<HierarchyNode>, OrderOfDrawing>;
    using PendingSet = std::unordered_set<IntrusivePtr<HierarchyNode>, AddressHash>;

    // Configures and initiates the graphics platform; IsStarted tells whether
    // it started. A failure is logged, offered to the player with the folder
    // of the logs, and shuts the Core down.
    EngineApplication();
    virtual ~EngineApplication();
    EngineApplication(const EngineApplication&) = delete;
    EngineApplication& operator=(const EngineApplication&) = delete;

    bool IsStarted() const { return m_started; }
    // Runs the frame loop until the kernel has shut down and no task is left.
    void Run();

    virtual bool BeginScene();
    // Draws the draw set in its order after putting the pending nodes back.
    virtual bool DrawScene();
    virtual bool EndScene();
    // With recursive, the descendants first (even when add is false); a node
    // that has an owner already stays where it is.
    virtual bool AddNode(const IntrusivePtr<HierarchyNode>& node, bool recursive, bool add);
    // With recursive, the descendants are removed whatever remove says. keep
    // puts the removed node into the pending set; without it the node leaves
    // the pending set too.
    virtual bool RemoveNode(const IntrusivePtr<HierarchyNode>& node, bool recursive, bool remove, bool keep);

    // Updates every node, removes the timed-out ones, fires due bursts, sets
    // the detail level from the frame rate and shows the debug line.
    void UpdateScene();
    // Expires the nodes of the layers from first to last (both included).
    void ExpireLayers(int32_t first, int32_t last);

    bool IsWindowed() const;
    void SetWindowed(bool windowed);
    bool IsSystemCursor() const;
    void SetSystemCursor(bool on);

    ResourceManager& GetResourceManager() { return *m_resources; }
    GraphicsDevice& GetGraphics() const { return *m_graphics; }
    IntrusivePtr<TimedNodeList> GetTimedList() const { return m_timedList; }
    const DrawSet& GetDrawSet() const { return m_drawSet; }
    const PendingSet& GetPendingSet() const { return m_pendingSet; }
    // Texture switches per drawn node in the last frame that drew any, in percent.
    float GetTextureSwitchPercentage() const { return m_textureSwitches; }

    // While set, losing the focus stops the system clock too; start-up
    // clears it before the first screen opens.
    bool focusPause = true;

    // Services of the layers above, installed by them.
    // Closes every screen when the window is closed.
    void (*removeAllScreens)() = nullptr;
    // The screens in the screen manager and the screen objects alive.
    void (*countScreens)(int32_t& open, int32_t& alive) = nullptr;
    // Builds the debug text into the node with the first GUI font; false
    // without a font, and the text is logged instead.
    bool (*buildDebugText)(const IntrusivePtr<SceneNode>& node, const std::string& text) = nullptr;
    // Runs after every scene has ended, so it sees what the frame showed.
    std::function<void()> sceneDrawn;

private:
    bool FrameFunc();
    bool ExitFunc();
    bool FocusLostFunc();
    bool FocusGainFunc();
    void RenderFrame();
    void Configure();
    void ReportStartFailure();
    void UpdateDetailLevel(int64_t now, int32_t fps);
    void ShowDebugLine(int32_t fps);

    GraphicsRef m_graphics;
    std::unique_ptr<ResourceManager> m_resources;
    IntrusivePtr<SceneGraph> m_sceneTask;
    IntrusivePtr<TimedNodeList> m_timedList;
    float m_textureSwitches = 0.0f;
    bool m_started = false;
    DrawSet m_drawSet;
    PendingSet m_pendingSet;
    // The clocks' states before the focus was lost.
    bool m_gameClockRan = true;
    bool m_systemClockRan = true;
    int64_t m_lastDetailCheck = 0;
    int64_t m_lastDebugLine = 0;
    int64_t m_lastTextureSweep = 0;
};
