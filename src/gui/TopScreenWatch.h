#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "gui/Screen.h"

class EngineApplication;
class ScreenManager;

// Follows the top screen from one drawn scene to the next. The first scene
// drawn with a new top screen is logged with the reading of the monotonic
// counter in microseconds ("First frame of LoaderScreen drawn at 8123456789
// us"), so that a measurement outside the process, on the same clock, can
// place it. Given a folder, it also saves a picture of each new top screen
// once the screen has stayed on top for kSettleTime, when its opening
// pictures and the transition that brought it have played: "01-
// loaderscreen.png", numbered in order, named after the screen.
//
// Only screens that show a layout count; a transition on top is passed by.
class TopScreenWatch {
public:
    static constexpr int64_t kSettleTime = 1000;

    // Installs itself as the application's scene-drawn service while it
    // lives. An empty folder saves no pictures; a folder ends in "/".
    TopScreenWatch(ScreenManager& screens, EngineApplication& application, const std::string& shotFolder);
    ~TopScreenWatch();
    TopScreenWatch(const TopScreenWatch&) = delete;
    TopScreenWatch& operator=(const TopScreenWatch&) = delete;

    // After each scene drawn.
    void SceneDrawn();

    // The file the next picture goes to for a screen of that name: the
    // number and the name's letters and digits, lower-cased, so that no
    // name reaches outside the folder.
    std::string ShotPath(const std::string& screenName) const;

private:
    ScreenManager& m_screens;
    EngineApplication& m_application;
    std::string m_shotFolder;
    IntrusivePtr<ScreenBase> m_top;
    // System clock milliseconds of the first scene drawn with the top
    // screen; -1 before it.
    int64_t m_firstDrawn = -1;
    bool m_shot = false;
    int32_t m_shots = 0;
};
