/*
 * Shows message boxes and opens folders and web pages through SDL, behind an object that can be
 * replaced. Callers reach the object through Current, which follows a global pointer that Install
 * sets. Message text is wrapped before it goes to SDL, folder paths become escaped file URLs, and
 * web addresses must pass a scheme check before LaunchURL gets them.
 */
#include "platform/DesktopServices.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {
DesktopServices g_desktop;
// Never null: it starts at the built-in object, and Install puts that back when given null.
DesktopServices* g_current = &g_desktop;

bool HasDisplay()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        return false;
    }
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// A file URL of an absolute path, every byte outside the unreserved set and
// the slash escaped.
std::string FileUrl(const std::string& path)
{
    std::error_code failure;
    std::string absolute = std::filesystem::absolute(path, failure).string();
    // The error code overload does not throw; on failure the path is used as it was given.
    if (failure) {
        absolute = path;
    }
    return "file://" + PercentEncode(absolute, "/-._~");
}

// The bytes that continue a UTF-8 character take no column.
bool StartsACharacter(char c)
{
    // Continuation bytes have the form 10xxxxxx. In the two bytes C3 A9 of one accented letter, C3
    // counts and A9 does not.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}
} // namespace

// Copies the text line by line, keeping its own newlines and restarting the count after each. With
// 5 columns, "one two six" reaches the limit at the "w": the line ends at the space before "two",
// and the "t" already passed counts as the new line's first character. The result is "one", "two"
// and "six" on lines of their own.
std::string WrapMessageBoxText(const std::string& text, size_t columns)
{
    std::string wrapped;
    size_t lineStart = 0;
    size_t characters = 0;
    size_t lastSpace = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            wrapped.append(text, lineStart, i + 1 - lineStart);
            lineStart = i + 1;
            characters = 0;
            lastSpace = std::string::npos;
            continue;
        }
        if (!StartsACharacter(c))
            continue;
        // Tested before the character is counted, so a line of exactly columns characters stays
        // whole. Zero columns turns wrapping off.
        if (characters == columns && columns > 0) {
            // The line ends at a space at the limit, else at the last space
            // before it, else at the limit itself; the space goes.
            const size_t end = c == ' ' || lastSpace == std::string::npos ? i : lastSpace;
            wrapped.append(text, lineStart, end - lineStart).push_back('\n');
            lineStart = text[end] == ' ' ? end + 1 : end;
            characters = 0;
            lastSpace = std::string::npos;
            // Characters between the break and i now belong to the new line, so they are counted
            // again and their last space is found.
            for (size_t k = lineStart; k < i; ++k) {
                characters += StartsACharacter(text[k]) ? 1 : 0;
                lastSpace = text[k] == ' ' ? k : lastSpace;
            }
            // The space at i was itself the break and has been dropped, so it must not count
            // towards the new line.
            if (lineStart > i)
                continue;
        }
        if (c == ' ')
            lastSpace = i;
        ++characters;
    }
    return wrapped.append(text, lineStart, std::string::npos);
}

std::string PercentEncode(const std::string& text, const char* kept)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Unsigned, so that bytes from 0x80 up give valid indices into kHex.
    for (unsigned char c : text) {
        bool alphanumeric = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // strchr also finds the terminating zero of kept, so a zero byte is ruled out first and
        // becomes %00.
        if (alphanumeric || (c != 0 && std::strchr(kept, c) != nullptr)) {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

MessageBoxAnswer DesktopServices::ShowMessageBox(const std::string& caption, const std::string& text,
                                                 MessageBoxButtons buttons, MessageBoxIcon icon)
{
    if (!HasDisplay()) {
        return MessageBoxAnswer::NotShown;
    }
    // The button ids are the answers' own enum values, which lets the pressed id be cast straight
    // back at the end.
    const SDL_MessageBoxButtonData ok = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, int(MessageBoxAnswer::Ok), "OK"};
    const SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, int(MessageBoxAnswer::Yes), "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, int(MessageBoxAnswer::No), "No"},
    };
    SDL_MessageBoxData box = {};
    switch (icon) {
    case MessageBoxIcon::None: box.flags = 0; break;
    case MessageBoxIcon::Error: box.flags = SDL_MESSAGEBOX_ERROR; break;
    case MessageBoxIcon::Information: box.flags = SDL_MESSAGEBOX_INFORMATION; break;
    }
    // The box holds only pointers, so the wrapped text has to live until the call returns.
    const std::string wrapped = WrapMessageBoxText(text, MessageBoxColumns);
    box.title = caption.c_str();
    box.message = wrapped.c_str();
    box.numbuttons = buttons == MessageBoxButtons::YesNo ? 2 : 1;
    box.buttons = buttons == MessageBoxButtons::YesNo ? yesNo : &ok;
    int pressed = -1;
    // SDL leaves -1 when the box is closed without a button, which counts as NotShown too.
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) {
        return MessageBoxAnswer::NotShown;
    }
    return MessageBoxAnswer(pressed);
}

bool DesktopServices::OpenFolder(const std::string& path, std::string& error)
{
    if (SDL_OpenURL(FileUrl(path).c_str()) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool DesktopServices::OpenURL(const std::string& url, std::string& error)
{
    // The check sits in this non-virtual method, so a class that overrides LaunchURL still has it
    // applied to calls made here.
    if (!IsWebAddress(url)) {
        error = "not a web address";
        return false;
    }
    return LaunchURL(url, error);
}

bool DesktopServices::LaunchURL(const std::string& url, std::string& error)
{
    if (SDL_OpenURL(url.c_str()) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool IsWebAddress(const std::string& url)
{
    for (const char* scheme : {"http://", "https://"}) {
        const size_t length = std::strlen(scheme);
        if (url.size() > length && SDL_strncasecmp(url.c_str(), scheme, length) == 0) {
            return true;
        }
    }
    return false;
}

DesktopServices& DesktopServices::Current()
{
    return *g_current;
}

// Only the pointer is stored, so services must stay alive until another is installed.
void DesktopServices::Install(DesktopServices* services)
{
    g_current = services != nullptr ? services : &g_desktop;
}
