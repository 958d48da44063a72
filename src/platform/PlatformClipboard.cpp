/*
 * Passes text to and from SDL's clipboard, checking first that the video system runs.
 */
#include "platform/PlatformClipboard.h"

#include <SDL.h>

bool PlatformSetClipboardText(const std::string& utf8)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool PlatformGetClipboardText(std::string& utf8)
{
    utf8.clear();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return false;
    }
    utf8 = text;
    // SDL allocated the text, so SDL must free it.
    SDL_free(text);
    return true;
}
