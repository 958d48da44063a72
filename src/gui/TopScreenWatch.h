#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/LogStream.h"
#include "core/util/file/DiskFile.h"
#include "gui/FrameTimes.h"
#include "gui/Screen.h"
#include "platform/GraphicsDevice.h"

class EngineApplication;
class ScreenManager;

// Follows the top screen from one drawn scene to the next. The first scene
// drawn with a new top screen is logged with the reading of the monotonic
// counter in microseconds ("First frame of LoaderScreen drawn at 8123456789
// us"), so that a measurement outside the process, on the same clock, can
// place it. Given a folder, it also saves a picture of each visit once the
// screen's pictures are still (see the screen check below), so that what it
// shows does not depend on how far a fade had come: "01-loaderscreen.png",
// numbered in order, named after the screen. A visit that ends before its
// pictures are still has no picture, and a log line says so.
//
// While a screen is on top, the times between its scenes are kept; when
// another comes on top, and when the watch goes, one line gives their
// figures ("Frames of GameScreen: 812, median 16.7 ms, worst 48.2 ms"),
// with what its last frame sent to the graphics driver where one is fed
// ("; last frame 41 draw calls, 30 states, 325 quads, 181 off the screen").
// While a battle has a log of its own, the line also goes to the run's log file
// when the watch is given one (SetRunLogFile).
//
// Given a trace file, every scene drawn, whatever is on top, adds a line to
// it: the counter's reading in microseconds and the top screen's name
// ("8123456789 LocationScreen"), so that a measurement outside the process
// can take the frames of any span of the run.
//
// With the screen check on, every visit of a screen on top is measured by
// the screen check (see ScreenCheck) once its create pictures have played
// out: a line for each finding ("Screen check of ShopScreen, visit 1:
// root/drop: its picture ..."), or one saying it is clean ("Screen check of
// ShopScreen, visit 1: clean"); a visit that ends before that has a line
// saying so ("No screen check of ShopScreen, visit 1: it left before its
// pictures were still"). Like the figures, the lines go to the run's log
// file too while a battle has a log of its own.
//
// A road (the autopilot) names the visits it waits for (NameVisitAtRest):
// "Visit named by the road: ShopScreen, visit 2", once the visit has come
// to rest and, with the check on, has been measured, so that the road's
// verdict rests on the visits it named whatever else a loaded machine
// happened to measure.
//
// Only screens that show a layout count. A transition stays on top until
// its fade has gone, so the screen it brings is watched from its first
// clear scene.
class TopScreenWatch {
public:
    // Installs itself as the application's scene-drawn service while it
    // lives. An empty folder saves no pictures; a folder ends in "/". An
    // empty trace path writes no trace.
    TopScreenWatch(ScreenManager& screens, EngineApplication& application, const std::string& shotFolder,
                   const std::string& tracePath = std::string());
    ~TopScreenWatch();
    TopScreenWatch(const TopScreenWatch&) = delete;
    TopScreenWatch& operator=(const TopScreenWatch&) = delete;

    // Measures the screens on top with the screen check from now on.
    void SetScreenCheck(bool on) { m_checking = on; }
    // The file target of the log the run started with, so that it holds the
    // figures of the screens a battle logs elsewhere; that log's other
    // targets (the terminal) have them from the battle's log already.
    void SetRunLogFile(const IntrusivePtr<LogTarget>& file) { m_runLogFile = file; }

    // After each scene drawn.
    void SceneDrawn();

    // True once the top screen is the one named and its visit has come to
    // rest (measured, with the check on); the first true of a visit logs
    // its name.
    bool NameVisitAtRest(const std::string& screenName);

    // The file the next picture goes to for a screen of that name: the
    // number and the name's letters and digits, lower-cased, so that no
    // name reaches outside the folder.
    std::string ShotPath(const std::string& screenName) const;

private:
    // The figures of the screen that leaves the top, if it had frames.
    void ReportFrames();
    // The picture and the screen check of the top screen's visit, once its
    // pictures are still.
    void ActWhenStill(const Screen& screen);
    void TakeShot(const Screen& screen);
    // To the log now written, and to the run's log file while a battle has
    // a log of its own.
    void LogBoth(const std::string& line) const;

    ScreenManager& m_screens;
    EngineApplication& m_application;
    std::string m_shotFolder;
    IntrusivePtr<ScreenBase> m_top;
    bool m_drawn = false;
    int32_t m_shots = 0;
    bool m_shotWanted = false; // of the top screen's visit
    FrameTimes m_frames;
    int64_t m_lastScene = -1; // microseconds of the counter
    IntrusivePtr<LogStream> m_startLog;
    IntrusivePtr<LogTarget> m_runLogFile;
    GraphicsFrameCounts m_lastSent; // of the top screen's latest scene
    DiskFile m_trace;
    bool m_tracing = false;
    bool m_checking = false;
    // The visit of the top screen still to be measured; 0 for none.
    int32_t m_visitToCheck = 0;
    int32_t m_visit = 0; // the top screen's, counted by its name
    bool m_atRest = false; // the top screen's visit came to rest
    bool m_named = false; // a road named the top screen's visit
    bool m_stillBefore = false; // no picture of the top screen played at its scene before
    std::map<std::string, int32_t> m_visits; // by screen name
};
