#pragma once

#include <cstddef>
#include <string>

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxIcon { None, Error, Information };
// NotShown: there was no display to show the box on.
enum class MessageBoxAnswer { NotShown, Ok, Yes, No };

// What the program asks of the desktop outside its window: message boxes,
// showing a folder in the file manager and opening a web page. The base class
// talks to the desktop; tests install one of their own that records and
// answers.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // A modal box; without a display (no X11 or Wayland display, or a video
    // driver without windows) it returns NotShown at once instead of waiting.
    virtual MessageBoxAnswer ShowMessageBox(const std::string& caption, const std::string& text,
                                            MessageBoxButtons buttons, MessageBoxIcon icon);
    // False with a text in error when the desktop refuses.
    virtual bool OpenFolder(const std::string& path, std::string& error);
    // Opens a web page in the desktop's browser, never through a command
    // line. Only http and https addresses are opened: anything else could
    // start a program or open a file. False with a text in error when the
    // address is refused or the desktop fails.
    bool OpenURL(const std::string& url, std::string& error);

    static DesktopServices& Current();
    // Makes services current; null brings back the desktop's own. The caller
    // keeps ownership.
    static void Install(DesktopServices* services);

protected:
    // Hands a checked web address to the desktop.
    virtual bool LaunchURL(const std::string& url, std::string& error);
};

// The longest line of a message box, in characters. The desktop's boxes
// grow to their longest line and never wrap, so a crash's addresses made
// the box wider than an 800-pixel screen; at about ten pixels a character
// of the box's font this many fit.
constexpr size_t MessageBoxColumns = 64;

// The text with every line longer than columns characters (UTF-8) broken at
// its last space within them, or cut there when it has none.
std::string WrapMessageBoxText(const std::string& text, size_t columns);

// Whether the address begins with "http://" or "https://", in any case.
bool IsWebAddress(const std::string& url);

// Text for a URL: ASCII letters and digits and the characters of kept stay,
// every other byte becomes %XX.
std::string PercentEncode(const std::string& text, const char* kept);
