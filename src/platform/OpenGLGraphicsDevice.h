#pragma once

#include "platform/GlRenderer.h"
#include "platform/GraphicsDevice.h"

#include <cstdint>

struct SDL_Window;
union SDL_Event;

// The window and its events through SDL2, the drawing through OpenGL 2.1.
class OpenGLGraphicsDevice : public GraphicsDevice
{
public:
    ~OpenGLGraphicsDevice() override;

    bool Initiate() override;
    void Shutdown() override;
    bool BeginScene() override;
    void Clear(std::uint32_t colour) override;
    void EndScene() override;
    void RenderQuad(const GraphicsQuad& quad) override;
    void SetMousePos(float x, float y) override;
    bool FlashWindow() override;
    bool RestoreWindow() override;

    bool IsInitiated() const override { return window_ != nullptr; }

    GraphicsFrameCounts GetLastFrameCounts() const override { return renderer_.GetLastFrame(); }
    // See GlRenderer::SetSparesDriverWork.
    void SetSparesDriverWork(bool spares) { renderer_.SetSparesDriverWork(spares); }
    // See GlRenderer::SetKeepsFrame; the window's check decides it.
    void SetKeepsFrame(bool keeps) { renderer_.SetKeepsFrame(keeps); }
    bool KeepsFrame() const { return renderer_.KeepsFrame(); }

protected:
    void RunLoop() override;
    void TextureChanged(TextureHandle texture, const TextureRegion& region) override;
    void TextureFreed(TextureHandle texture) override;
    bool ReadBackPixels(TextureHandle texture, std::uint32_t* pixels) override;
    void TitleChanged() override;
    void WindowedChanged() override;
    void CursorChanged() override;
    bool ReadFrame(std::vector<std::uint32_t>& pixels, int& width, int& height, std::string& error) override;

private:
    bool OpenWindow();
    // Whether the window's back buffer keeps the last frame, checked where
    // the game runs (KeptFrame), tells the renderer and the log.
    void CheckKeptFrame();
    void SetIcon();
    // False when a close request ends the loop.
    bool HandleEvent(const SDL_Event& event);
    // The logical screen, scaled to fit and centred in an area of the given size.
    TextureRegion FitScreen(int areaWidth, int areaHeight) const;
    // Where the display's connection breaks: the lost function, then the end.
    [[noreturn]] static void DisplayLost();
    void WaitForFrame();
    void CountFrame();

    // The device whose window's display is watched for its loss.
    static OpenGLGraphicsDevice* watching_;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool video_ = false;
    // SDL's off-screen driver, whose swap shows nothing and waits for nothing.
    bool offscreen_ = false;
    GlRenderer renderer_;
    std::uint64_t frameStart_ = 0;
    std::uint64_t fpsStart_ = 0;
    int fpsFrames_ = 0;
};
