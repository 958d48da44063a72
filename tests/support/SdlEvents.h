/*
 * Builds SDL keyboard and text events and puts them in SDL's queue, failing the test when one is
 * not accepted.
 */
#pragma once

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

// Events as SDL delivers them, queued for the device's next frame loop.

inline void PushEvent(SDL_Event event)
{
    // 1 means queued; 0 means an event filter dropped it, and a negative value is an error.
    EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

inline void PushKey(SDL_Scancode scancode, bool down, SDL_Keycode sym = SDLK_UNKNOWN, bool repeat = false)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    PushEvent(event);
}

inline void PushText(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Text longer than the event's fixed buffer is cut.
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    PushEvent(event);
}
