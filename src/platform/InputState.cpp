/*
 * Collects input events as they come and hands them out frame by frame. Event methods fill the
 * stroke queue, the wheel sum and the press marks; NextFrame moves one stroke, the whole sum and
 * the marks into the values that the getters return. The mouse position and the held counts are
 * live and change between frames too.
 */
#include "platform/InputState.h"

namespace
{
bool IsControlKey(int virtualKey)
{
    // Backspace, tab, enter, escape: their codes are their characters.
    return virtualKey == 8 || virtualKey == 9 || virtualKey == 13 || virtualKey == 27;
}

// Length of a UTF-8 sequence from its lead byte, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}
} // namespace

void InputState::MoveMouse(float x, float y)
{
    mouseX_ = x;
    mouseY_ = y;
}

void InputState::GetMouse(float& x, float& y) const
{
    x = mouseX_;
    y = mouseY_;
}

void InputState::Press(int virtualKey, bool down)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    unsigned char& count = held_[virtualKey];
    if (down)
        pressedSinceFrame_[virtualKey] = true;
    // The count stops at both ends, so a release without a press cannot wrap 0 round to 255 and
    // leave the key held.
    if (down && count < 255)
        ++count;
    else if (!down && count > 0)
        --count;
}

void InputState::ReleaseAll()
{
    // Strokes already queued stay. A release that arrives later finds a count of 0 and changes
    // nothing.
    for (int key = 0; key < 256; ++key)
    {
        held_[key] = 0;
        pressedSinceFrame_[key] = false;
        pressedForFrame_[key] = false;
    }
}

void InputState::KeyDown(int virtualKey, bool mayType)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    bool control = IsControlKey(virtualKey);
    strokes_.push_back({virtualKey, control ? static_cast<std::uint32_t>(virtualKey) : 0});
    // A control key already has its character, so text after it becomes a stroke of its own
    // instead of replacing it.
    strokeOpen_ = mayType && !control;
}

void InputState::Type(std::uint32_t character)
{
    // Only the first character joins the key. Further ones find the stroke closed and queue with
    // key 0.
    if (strokeOpen_ && !strokes_.empty())
        strokes_.back().character = character;
    else
        strokes_.push_back({0, character});
    strokeOpen_ = false;
}

void InputState::TypeText(const char* utf8)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p)
    {
        int length = SequenceLength(*p);
        if (length == 0)
        {
            ++p;
            continue;
        }
        // The mask keeps the lead byte's payload: for E2 82 AC it is 0x0F, and the code grows from
        // 0x2 to 0x82 to 0x20AC.
        std::uint32_t code = length == 1 ? *p : *p & (0x7F >> length);
        int i = 1;
        for (; i < length && (p[i] & 0xC0) == 0x80; ++i)
            code = code << 6 | (p[i] & 0x3F);
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        bool valid = i == length && !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
                     !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF;
        if (valid)
            Type(code);
        // i stops at the first byte that does not continue the sequence, so the terminator is
        // never passed and that byte is tried as a new lead.
        p += i;
    }
}

void InputState::TurnWheel(int notches)
{
    pendingWheel_ += notches;
}

void InputState::NextFrame()
{
    key_ = 0;
    char_ = 0;
    if (!strokes_.empty())
    {
        key_ = strokes_.front().key;
        char_ = strokes_.front().character;
        strokes_.pop_front();
        // Once the last stroke is handed out, late text must not attach to a stroke queued after
        // it.
        if (strokes_.empty())
            strokeOpen_ = false;
    }
    wheel_ = pendingWheel_;
    pendingWheel_ = 0;
    for (int key = 0; key < 256; ++key)
    {
        pressedForFrame_[key] = pressedSinceFrame_[key];
        pressedSinceFrame_[key] = false;
    }
}

bool InputState::IsHeld(int virtualKey) const
{
    return virtualKey > 0 && virtualKey <= 255 && (held_[virtualKey] > 0 || pressedForFrame_[virtualKey]);
}
