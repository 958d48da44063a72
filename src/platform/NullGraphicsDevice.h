#pragma once

#include "platform/GraphicsDevice.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A device without a window for tests and tools: it keeps the quads of the
// last scene and the textures like the real one, and plays a script of input
// and window events, each before the frame function of its frame (counted
// from 0).
class NullGraphicsDevice : public GraphicsDevice
{
public:
    bool Initiate() override;
    void Shutdown() override;
    bool BeginScene() override;
    void Clear(std::uint32_t colour) override;
    void EndScene() override;
    void RenderQuad(const GraphicsQuad& quad) override;

    // The next Initiate fails with this text.
    void FailInitiate(const std::string& error) { initiateError_ = error; }
    // Start returns after this many frames at most (without: only when the
    // frame function or a close request ends the loop).
    void ScriptFrames(int frames) { frameLimit_ = frames; }
    void ScriptMouse(int frame, float x, float y);
    // Buttons and keys by virtual-key code; a key-down may bring typed text.
    void ScriptButton(int frame, int virtualKey, bool down);
    void ScriptKey(int frame, int virtualKey, bool down, const std::string& text = "");
    // A key-down repeated by a held key: the held state stays as it is.
    void ScriptRepeat(int frame, int virtualKey, const std::string& text = "");
    void ScriptText(int frame, const std::string& utf8);
    void ScriptWheel(int frame, int notches);
    void ScriptFocus(int frame, bool gained);
    void ScriptClose(int frame);
    // Presses or releases a button or key now, for tests that run frames
    // without the loop.
    void Hold(int virtualKey, bool down) { FeedPress(virtualKey, down); }
    void SetFPS(int fps) { fps_ = fps; }
    // The system's exchange of the mouse buttons, as SwapMouseButtons
    // reports and sets it.
    void SetButtonsSwapped(bool swapped) { buttonsSwapped_ = swapped; }
    bool AreButtonsSwapped() const { return buttonsSwapped_; }
    bool SwapMouseButtons(bool swap) override;

    bool IsInitiated() const override { return initiated_; }
    int GetFrames() const { return frames_; }
    int GetScenes() const { return scenes_; }
    bool IsInScene() const { return inScene_; }
    std::uint32_t GetClearColour() const { return clearColour_; }
    // The quads of the current scene since its last clear, or of the last
    // scene after it ended.
    const std::vector<GraphicsQuad>& GetQuads() const { return quads_; }
    // Counts the flashes asked for; there is no window to flash.
    bool FlashWindow() override;
    int GetFlashes() const { return flashes_; }

protected:
    void RunLoop() override;
    bool ReadFrame(std::vector<std::uint32_t>& pixels, int& width, int& height, std::string& error) override;

private:
    void Script(int frame, std::function<void()> action);

    std::multimap<int, std::function<void()>> script_;
    std::string initiateError_;
    int frameLimit_ = -1;
    bool initiated_ = false;
    bool closed_ = false;
    bool buttonsSwapped_ = false;
    bool inScene_ = false;
    int frames_ = 0;
    int scenes_ = 0;
    std::uint32_t clearColour_ = 0;
    std::vector<GraphicsQuad> quads_;
    int flashes_ = 0;
};
