/*
 * Checks that text crosses the SDL clipboard as UTF-8 while the program's own side stays in code
 * page bytes.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "core/TextUtil.h"

namespace {

TEST(Clipboard, RoundTripsCodePageTextThroughTheVideoSubsystem)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // "Щит & меч" in the code page.
    const std::string text = "\xD9\xE8\xF2 & \xEC\xE5\xF7";
    EXPECT_TRUE(CopyToClipboard(text));
    char* utf8 = SDL_GetClipboardText();
    EXPECT_STREQ(utf8, "\xD0\xA9\xD0\xB8\xD1\x82 & \xD0\xBC\xD0\xB5\xD1\x87");
    SDL_free(utf8);
    EXPECT_EQ(GetClipboardText(), text);

    // The euro sign has a code page byte, 0x88; the CJK character has none and reads back as a
    // question mark.
    SDL_SetClipboardText("\xE2\x82\xAC and \xE4\xB8\xAD");
    EXPECT_EQ(GetClipboardText(), "\x88 and ?");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
