/*
 * Runs frames without a window, driven by a script keyed by frame number. RunLoop plays a frame's
 * actions and then calls RunFrame; the actions feed input to the base class or set closed_, which
 * ends the loop. Between BeginScene and EndScene the quads gather in a list that stays readable
 * until the next BeginScene or Clear empties it.
 */
#include "platform/NullGraphicsDevice.h"

bool NullGraphicsDevice::Initiate()
{
    StartLog();
    if (!initiateError_.empty())
        return Fail(initiateError_);
    initiated_ = true;
    return true;
}

void NullGraphicsDevice::Shutdown()
{
    initiated_ = false;
}

bool NullGraphicsDevice::FlashWindow()
{
    ++flashes_;
    return true;
}

void NullGraphicsDevice::RunLoop()
{
    closed_ = false;
    // frames_ is not reset here, so a second run counts on from the first. With a limit of 3 and a
    // count of 0, frames 0, 1 and 2 run and the count ends at 3.
    for (; frameLimit_ < 0 || frames_ < frameLimit_; ++frames_)
    {
        // A multimap keeps equal keys in insertion order, so actions for one frame run in the
        // order they were scripted.
        auto due = script_.equal_range(frames_);
        for (auto it = due.first; it != due.second && !closed_; ++it)
            it->second();
        // A close skips the frame function, and that frame is not counted.
        if (closed_)
            break;
        if (RunFrame())
        {
            // The break bypasses the loop's own increment, so the final frame is counted here.
            ++frames_;
            break;
        }
    }
}

bool NullGraphicsDevice::BeginScene()
{
    if (!initiated_)
        return Fail("A scene needs an initiated device");
    quads_.clear();
    inScene_ = true;
    return true;
}

void NullGraphicsDevice::Clear(std::uint32_t colour)
{
    // The clear covers whatever the scene drew before it.
    quads_.clear();
    clearColour_ = colour;
}

void NullGraphicsDevice::EndScene()
{
    if (!inScene_)
        return;
    inScene_ = false;
    ++scenes_;
    WriteScreenshot();
}

void NullGraphicsDevice::RenderQuad(const GraphicsQuad& quad)
{
    quads_.push_back(quad);
}

bool NullGraphicsDevice::ReadFrame(std::vector<std::uint32_t>&, int&, int&, std::string& error)
{
    error = "the null device draws no picture";
    return false;
}

void NullGraphicsDevice::Script(int frame, std::function<void()> action)
{
    script_.emplace(frame, std::move(action));
}

void NullGraphicsDevice::ScriptMouse(int frame, float x, float y)
{
    Script(frame, [this, x, y] { FeedPointer(x, y); });
}

void NullGraphicsDevice::ScriptButton(int frame, int virtualKey, bool down)
{
    Script(frame, [this, virtualKey, down] { FeedPress(virtualKey, down); });
}

void NullGraphicsDevice::ScriptKey(int frame, int virtualKey, bool down, const std::string& text)
{
    Script(frame, [this, virtualKey, down, text] {
        FeedPress(virtualKey, down);
        if (down)
            FeedStroke(virtualKey, text);
    });
}

void NullGraphicsDevice::ScriptRepeat(int frame, int virtualKey, const std::string& text)
{
    Script(frame, [this, virtualKey, text] { FeedStroke(virtualKey, text); });
}

void NullGraphicsDevice::ScriptText(int frame, const std::string& utf8)
{
    Script(frame, [this, utf8] { FeedText(utf8); });
}

void NullGraphicsDevice::ScriptWheel(int frame, int notches)
{
    Script(frame, [this, notches] { input_.TurnWheel(notches); });
}

bool NullGraphicsDevice::SwapMouseButtons(bool swap)
{
    bool was = buttonsSwapped_;
    buttonsSwapped_ = swap;
    return was;
}

void NullGraphicsDevice::ScriptFocus(int frame, bool gained)
{
    Script(frame, [this, gained] { FocusChanged(gained); });
}

void NullGraphicsDevice::ScriptClose(int frame)
{
    // A refused close gives false and the loop goes on.
    Script(frame, [this] { closed_ = CloseAccepted(); });
}
