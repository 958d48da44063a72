#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/screens/AutopilotScript.h"
#include "core/Task.h"
#include "core/Vector.h"

class CombatSession;
class GraphicsDevice;
class GUIComponent;
class ScreenManager;

// Plays a script of steps (AutopilotScript.h) once a frame through the
// graphics device's fed input, as a person at the window would: the pointer
// onto the named component or map cell, the left button down and up, key
// strokes and typed text. It never calls a screen itself, so what it
// reaches is what the input layer reaches.
//
// Each step logs "Autopilot: <step>" as it starts. The end of the steps logs
// "Autopilot: done"; "quit" does too and then ends the program with 0. A step
// that cannot be done in its time logs "Autopilot: failed at line N: <why>"
// as an error and ends the program with kFailureExitCode.
class Autopilot : public Task {
public:
    static const int32_t kFailureExitCode = 3;
    // Between two feeds of input, so that every input step of a screen
    // (which skips frames closer than a few milliseconds) sees each of them.
    static const int64_t kPaceMs = 40;

    using EndProgram = std::function<void(int32_t exitCode)>;
    // Whether the top screen, of the name, has come to rest as its watch
    // sees it; asking names the visit (TopScreenWatch::NameVisitAtRest).
    using VisitAtRest = std::function<bool(const std::string& screenName)>;

    // The battle may be null: its steps then fail. Shots go into the
    // pictures folder (ending in '/'); without one they fail.
    Autopilot(std::vector<AutopilotStep> steps, ScreenManager& screens, GraphicsDevice& device,
              CombatSession* battle, EndProgram end, std::string pictureFolder = std::string());

    // The steps of a script file (at most 1 MB); false with the error line
    // logged when it cannot be read or a line is bad.
    static bool LoadFile(const std::string& path, std::vector<AutopilotStep>& steps);
    // The failure of a script that cannot be played at all.
    static void LogFailure(int32_t line, const std::string& why);

    // A screen step is over only once the watch also has its visit at rest.
    void SetVisitAtRest(VisitAtRest atRest) { m_visitAtRest = std::move(atRest); }

    void Update() override;

    bool IsFinished() const { return m_finished; }
    bool HasFailed() const { return m_failed; }

private:
    // Each returns true when its step is over.
    bool WaitForScreen(const AutopilotStep& step, int64_t now);
    static Vector2 ClickPoint(const GUIComponent& component, bool atEnd);
    bool Click(const AutopilotStep& step, int64_t now);
    bool Type(const AutopilotStep& step);
    bool Key(const AutopilotStep& step);
    bool ClickCell(const AutopilotStep& step, int64_t now);
    bool ReadUnitHint(const AutopilotStep& step, int64_t now);
    bool WaitForTurn(const AutopilotStep& step, int64_t now);
    bool PointAtCell(const AutopilotStep& step, int64_t now);
    bool Look(const AutopilotStep& step, int64_t now);
    void LogDrawn() const;
    // The picture asked for, then, once its file is there, the component's
    // box logged.
    bool TakeShot(const AutopilotStep& step, int64_t now);
    static void AddDrawnCaptions(const GUIComponent& component, std::string& captions);
    // The pointer onto the point (view coordinates from the centre), then
    // the left button down and up, a pace apart; with jump the pointer's
    // move and the button going down come together.
    bool ClickAt(const Vector2& at, bool jump = false);

    // The top screen's name once it shows its layout, else empty.
    std::string TopScreenName() const;
    // The shown component of the path on the top screen.
    IntrusivePtr<GUIComponent> FindShown(const std::string& path) const;
    // The same while a click reaches it.
    IntrusivePtr<GUIComponent> FindClickable(const std::string& path) const;
    bool FindCell(const AutopilotStep& step, Vector2& at, std::string& why) const;
    // FindCell into the target; over the step's time it fails the script.
    bool FoundCell(const AutopilotStep& step, int64_t now);
    bool OverTime(const AutopilotStep& step, int64_t now) const { return now - m_stepStart > step.waitMs; }
    void Fail(const AutopilotStep& step, const std::string& why);
    void Finish();

    std::vector<AutopilotStep> m_steps;
    ScreenManager& m_screens;
    GraphicsDevice& m_device;
    CombatSession* m_battle;
    EndProgram m_end;
    VisitAtRest m_visitAtRest;
    std::string m_pictureFolder;
    size_t m_next = 0;
    bool m_started = false; // the current step has logged itself
    int64_t m_stepStart = 0;
    int64_t m_paceUntil = 0;
    size_t m_phase = 0;  // how far the step is: bytes typed, the click's feeds
    int64_t m_now = 0;
    Vector2 m_target;   // where the click goes
    bool m_finished = false;
    bool m_failed = false;
};
