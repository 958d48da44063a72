#pragma once

#include <cstdint>
#include <string>

#include "gui/Screen.h"
#include "gui/TransitionScreen.h"

// The list of intro layouts: root "intro", one "screen" child per picture,
// in showing order, each holding a layout's resource path. Tests point it
// at lists of their own.
extern std::string IntroListFile;

// The layout path of the index-th "screen" entry (from 0), read afresh on
// every call; empty when there is no such entry, and after the warning
// "Intro screens not specified" when the list is missing or malformed.
std::string LoadIntroList(int32_t index);

// Shows the intro picture of the index behind a transition. Past the last
// picture (or without a list) it releases the game client's held-back
// commands instead; the last picture stays until the next screen replaces
// it.
void ShowIntroScreen(int32_t index);

// One intro picture: it moves on to the next after 3500 ms, or after
// 1000 ms while the left button, Return, Escape or Space is held.
class IntroScreen : public Screen {
public:
    static constexpr int64_t kShowTime = 3500;
    static constexpr int64_t kSkipDelay = 1000;

    explicit IntroScreen(int32_t index);
    ~IntroScreen() override;

    // The generic step; while the window is inactive, when input steps do
    // not run, it also moves on once the picture's time is up, so that the
    // intro ends and the held-back commands go out all the same.
    void Update() override;
    // Moves on when the time is up or the player skips.
    void HandleInput() override;

    int32_t GetIndex() const { return m_index; }
    bool IsDone() const { return m_done; }

private:
    // Starts the next picture once; with skip, a held button or key counts
    // after the first 1000 ms.
    void MoveOn(bool skip);

    uint64_t m_startTime;
    int32_t m_index;
    bool m_done = false;
};

// Opens the intro picture of its index when the transition is black.
class OpenIntroAction : public TransitionAction {
public:
    explicit OpenIntroAction(int32_t index) : m_index(index) {}
    void Run() override;

private:
    int32_t m_index;
};
