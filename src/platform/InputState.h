#pragma once

#include <cstdint>
#include <deque>

// Raw input as the engine reads it once per frame: held keys and buttons by
// Windows virtual-key code, the mouse, and one key stroke (key and character)
// and the wheel per frame. Strokes that come faster than frames wait for the
// next frames instead of being lost, and a key or button pressed and let go
// between two frames still shows as held for the next frame, so a quick
// click is seen.
class InputState
{
public:
    void MoveMouse(float x, float y);
    void GetMouse(float& x, float& y) const;
    // Held state: sides that share a code (the two Shift keys) count separately.
    // A press counts from the next frame on, for that frame at least.
    void Press(int virtualKey, bool down);
    void ReleaseAll();
    // A key-down, repeats included. Backspace, tab, enter and escape bring
    // their control character; mayType says that typed text may follow.
    void KeyDown(int virtualKey, bool mayType);
    // UTF-8: the first character joins the key-down it came from.
    void TypeText(const char* utf8);
    void TurnWheel(int notches);
    // Starts a frame: takes the next stroke and the wheel since the last frame.
    void NextFrame();

    bool IsHeld(int virtualKey) const;
    int GetKey() const { return key_; }
    std::uint32_t GetChar() const { return char_; }
    int GetWheel() const { return wheel_; }

private:
    struct Stroke
    {
        int key;
        std::uint32_t character;
    };
    void Type(std::uint32_t character);

    std::deque<Stroke> strokes_;
    bool strokeOpen_ = false; // the newest stroke may still get its character
    unsigned char held_[256] = {};
    bool pressedSinceFrame_[256] = {};
    bool pressedForFrame_[256] = {};
    float mouseX_ = 0, mouseY_ = 0;
    int key_ = 0;
    std::uint32_t char_ = 0;
    int wheel_ = 0;
    int pendingWheel_ = 0;
};
