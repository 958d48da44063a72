#pragma once

#include "gui/Screen.h"

// Who made the game; ok and cancel close it.
class CreditsScreen : public Screen {
public:
    CreditsScreen();

    static void OnClose(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
};
