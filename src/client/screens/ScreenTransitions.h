#pragma once

#include <memory>

#include "core/IntrusivePtr.h"
#include "gui/Screen.h"
#include "gui/TransitionScreen.h"

// Opens a screen behind the black transition. The game client's dispatch is
// paused first, so no command reaches a screen that is about to go; the
// action resumes it once its screen is there (AddScreenAndResume).
void ShowBehindTransition(std::unique_ptr<TransitionAction> action);
// The step of such an action: the screen on top, then dispatch resumed.
void AddScreenAndResume(IntrusivePtr<Screen> screen);
