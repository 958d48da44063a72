#pragma once

#include <cstdint>
#include <string>

#include "gui/Screen.h"

// The kinds of message box, each with its layout file.
enum MessageBoxType : int32_t {
    kMessageBoxConfirm = 1, // "/gui/confirmscreen.xml": "messagetext", "yesbutton", "nobutton"
    kMessageBoxInfo = 2,    // "/gui/infoscreen.xml": "messagetext", "yesbutton"
    kMessageBoxInput = 3,   // "/gui/inputscreen.xml": as confirm, and "editbox"
};

// A modal question, notice or request for a line of text. The game clock
// stands still while any box exists. "yesbutton" closes it with the edit
// box's text as the result (empty without a shown edit box), "nobutton"
// with an empty result; the matching callback runs once the box has gone.
// Escape answers "nobutton", or "yesbutton" in a box without a shown one.
//
// Use: make the box, SetText (text, 1, 0), the captions and the callbacks,
// then ScreenManager::AddScreen (box, 0); the callbacks read GetResult.
class MessageBoxScreen : public Screen {
public:
    MessageBoxScreen(int32_t type, const std::string& text);
    ~MessageBoxScreen() override;

    // The text of "messagetext" with the font and the shadow type.
    void SetText(const std::string& text, int32_t fontIndex, int32_t shadowType);
    void SetYesCaption(const std::string& text);
    // An empty caption hides "nobutton" and centres "yesbutton".
    void SetNoCaption(const std::string& text);
    void SetYesCallback(ScreenCallback callback) { m_yesCallback = callback; }
    void SetNoCallback(ScreenCallback callback) { m_noCallback = callback; }

    const std::string& GetResult() const { return m_result; }
    // Boxes that exist now, and other modal screens that hold the game clock
    // as boxes do; while any does, the game clock stays stopped.
    static int32_t GetOpenCount();
    // Stops the game clock for one more holder, or lets go of one hold: the
    // clock runs again once the last holder let go. Every hold is let go
    // exactly once.
    static void HoldGameClock();
    static void ReleaseGameClock();
    const std::string& GetYesCaption() const { return m_yesCaption; }
    const std::string& GetNoCaption() const { return m_noCaption; }

    static void OnYes(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnNo(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

private:
    void EscapeAnswersYes();

    ScreenCallback m_yesCallback = nullptr;
    ScreenCallback m_noCallback = nullptr;
    std::string m_result;
    std::string m_yesCaption;
    std::string m_noCaption;
};
