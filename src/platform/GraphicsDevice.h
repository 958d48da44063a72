#pragma once

#include "platform/InputState.h"
#include "platform/ResourcePackages.h"
#include "platform/TextureStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Blend bits of a quad.
enum GraphicsBlend : std::uint32_t
{
    BLEND_COLORADD = 1,   // vertex colour added to the texture colour; clear: multiplied
    BLEND_ALPHABLEND = 2, // result blended over the screen by its alpha; clear: added by its alpha
};
// Depth writes (bit 2) are not supported: there is no depth buffer, the draw order decides.

struct GraphicsVertex
{
    float x, y;          // window pixels
    float z;             // kept for the scene's bookkeeping; nothing reads it here
    std::uint32_t colour; // ARGB
    float u, v;          // texture coordinates, 0 to 1
};

// A rectangle of screen pixels that a quad draws into: the pixels whose
// centres lie inside it. Rectangles that share an edge share no pixel. An
// empty one (right <= left) leaves the quad whole.
struct GraphicsClip
{
    float left, top, right, bottom;
    bool IsEmpty() const { return !(right > left && bottom > top); }
    // All empty clips are alike: each leaves the quad whole.
    bool operator==(const GraphicsClip& other) const
    {
        if (IsEmpty() || other.IsEmpty())
            return IsEmpty() == other.IsEmpty();
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

// Corners in order top-left, top-right, bottom-right, bottom-left.
struct GraphicsQuad
{
    GraphicsVertex v[4];
    TextureHandle texture; // 0: untextured, drawn in the vertex colours
    std::uint32_t blend;
    // Draws only the part of the quad inside it, where the quad's pixels are
    // those the whole quad would have drawn there.
    GraphicsClip clip;
};

// What one frame sent to the driver.
// What a frame drew: its draw calls and quads as if drawn whole, while what
// went to the driver may be only what changed (redrawn).
struct GraphicsFrameCounts
{
    int drawCalls = 0;
    int quads = 0; // the frame's, whether drawn again or kept from the last frame
    int culled = 0; // quads wholly outside the screen, not sent
    int filled = 0;  // textured quads drawn in the one colour they read
    int tiled = 0;   // textured quads drawn tile by tile, in one colour where they read one
    int nearest = 0; // quads sampled at the nearest texel, a texel a pixel
    int narrowed = 0; // such quads drawn only over the texels with alpha, or not at all for none
    int states = 0;  // runs sent in another texture or blending than the run before
    int waits = 0;   // times the frame waited for the driver to draw what it had been sent
    // Pixels drawn again where the frame differs from the last, the rest
    // kept from it; -1 for a frame drawn whole.
    int redrawn = -1;
};

using GraphicsCallback = std::function<bool()>;

// DisplayLost: the window's display is gone (its server ended or the
// connection broke); called once, then the process ends at once with
// DisplayLostExitCode, without its exit handlers, all of which would talk
// to the dead connection. It must not touch the display: a log line at most.
enum class GraphicsFunction { Frame, FocusLost, FocusGain, Exit, DisplayLost };
enum class GraphicsText { Title, Icon, LogFile };
enum class GraphicsNumber { ScreenWidth, ScreenHeight, ScreenBpp, FrameLimit };
enum class GraphicsFlag { Windowed, HideCursor };

// The window, the frame loop, textures, resource files and raw input. The
// engine sees only this class; the OpenGL device and the null device of the
// tests implement it. Failures return false, 0 or null and leave a text in
// GetErrorMessage (and in the log file, when one is set).
class GraphicsDevice
{
public:
    GraphicsDevice();
    virtual ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // The one device shared by everything that draws or reads input: created
    // on the first Acquire (the OpenGL device unless another was installed)
    // and deleted by the last Release.
    static GraphicsDevice* Acquire();
    static void Release();
    // Chooses the shared device before anything acquired it (tests and tools
    // install the null device); false when a device is in use already.
    static bool Install(std::unique_ptr<GraphicsDevice> device);

    void SetState(GraphicsFunction state, GraphicsCallback callback);
    void SetState(GraphicsText state, const std::string& value);
    void SetState(GraphicsNumber state, int value);
    void SetState(GraphicsFlag state, bool value);
    const std::string& GetState(GraphicsText state) const;
    int GetState(GraphicsNumber state) const;
    bool GetState(GraphicsFlag state) const;

    // The process's exit status once the display is gone: a program that
    // cannot go on, as one that cannot start.
    static constexpr int DisplayLostExitCode = -1;

    virtual bool Initiate() = 0;
    virtual void Shutdown() = 0;
    virtual bool IsInitiated() const = 0;
    // Calls the frame function once per frame until it returns true, or until
    // a close request that the exit function accepts (or without one).
    bool Start();
    const std::string& GetErrorMessage() const { return error_; }

    virtual bool BeginScene() = 0;
    virtual void Clear(std::uint32_t colour) = 0;
    virtual void EndScene() = 0;
    virtual void RenderQuad(const GraphicsQuad& quad) = 0;
    // One scene with a quad of every kind the device draws (untextured and
    // textured, each blend), cleared again before it ends, so it shows black
    // like an empty first frame. A software driver builds its code for each
    // kind at its first draw and sets up the window's buffers at the first
    // frame: a device warmed while the program waits anyway draws its first
    // real frames without that delay.
    void WarmUp();
    // Writes the picture of the current scene as a PNG when the scene ends
    // (or of the next one, outside a scene).
    void SaveScreenshot(const std::string& fileName) { screenshot_ = fileName; }
    // A picture asked for and not yet written: the next scene's end writes it.
    bool IsScreenshotPending() const { return !screenshot_.empty(); }
    int GetFPS() const { return fps_; }
    // Flashes the window's taskbar entry once to call the player back;
    // false when there is no window or the system cannot.
    virtual bool FlashWindow() { return false; }
    // Brings the window back from the taskbar and to the front; false when
    // there is no window.
    virtual bool RestoreWindow() { return false; }

    void GetMousePos(float& x, float& y) const;
    virtual void SetMousePos(float x, float y);
    // Windows virtual-key codes; 1, 2 and 4 are the left, right and middle buttons.
    bool GetKeyState(int virtualKey) const { return input_.IsHeld(virtualKey); }
    int GetKey() const { return input_.GetKey(); }
    // A Unicode code point, or a control character: 8, 9, 13, 27.
    std::uint32_t GetChar() const { return input_.GetChar(); }
    int GetMouseWheel() const { return input_.GetWheel(); }
    // Input as if the window had it (a script playing the game): read from
    // the next frame on, like the window's own events. Presses and strokes
    // take the virtual-key codes above; a stroke's text is UTF-8 (empty: a
    // key that types nothing, its control character aside).
    void FeedPointer(float x, float y) { input_.MoveMouse(x, y); }
    void FeedPress(int virtualKey, bool down) { input_.Press(virtualKey, down); }
    void FeedStroke(int virtualKey, const std::string& text);
    void FeedText(const std::string& utf8) { input_.TypeText(utf8.c_str()); }
    // Sets whether the system exchanges the left and right buttons and
    // returns whether it did before. Linux desktops apply the player's
    // exchange before the events arrive, so there is nothing to set: false.
    virtual bool SwapMouseButtons(bool /*swap*/) { return false; }

    // A package's names are matched without regard to case and to the kind of slash.
    bool AttachResource(const std::string& fileName);
    // From the attached packages, newest first, then from the disk.
    bool LoadResource(const std::string& name, std::vector<unsigned char>& bytes);

    // Textures are padded to powers of two; imageSize asks for the size of
    // the image or the size asked for instead of the texture's own size.
    TextureHandle LoadTexture(const std::string& name);
    TextureHandle CreateTexture(int width, int height);
    void FreeTexture(TextureHandle texture);
    // The textures made and not yet freed.
    std::size_t GetTextureCount() const { return textures_.GetCount(); }
    // Bytes of texture pixels the device keeps beside the driver's copies.
    std::size_t GetTexturePixelBytes() const { return textures_.GetPixelBytes(); }
    int GetTextureWidth(TextureHandle texture, bool imageSize) const;
    int GetTextureHeight(TextureHandle texture, bool imageSize) const;
    // ARGB pixels from the region's top-left corner, rows the texture's width
    // apart; a width or height of 0 reaches to the texture's edge. Null when
    // the region is not inside the texture or the texture is locked already.
    std::uint32_t* LockTexture(TextureHandle texture, bool readOnly, int x, int y, int width, int height);
    void UnlockTexture(TextureHandle texture);
    // A picture read from a file that nothing reads or draws for a while
    // gives up its pixels; a lock or a draw reads them from the file again.
    // False when there is nothing to give up (a texture made at run time
    // keeps its only copy).
    bool ReleaseImagePixels(TextureHandle texture) { return textures_.ReleasePixels(texture); }
    // A texture made at run time that is seldom written, if ever: a device
    // that draws through a driver keeps only the driver's copy once it is
    // drawn, and reads it back for a lock or a new window.
    void SettleTexture(TextureHandle texture) { textures_.SetSettled(texture, true); }
    bool IsTextureSettled(TextureHandle texture) const
    {
        const Texture* t = textures_.Find(texture);
        return t && t->settled;
    }

    // The last frame's figures; zero where no driver is fed.
    virtual GraphicsFrameCounts GetLastFrameCounts() const { return {}; }

protected:
    // The frame loop: events, then RunFrame, until one of them ends it.
    virtual void RunLoop() = 0;
    // Starts the frame's input and calls the frame function: true ends the loop.
    bool RunFrame();
    bool Fail(const std::string& text);
    // The log file starts afresh with every initiation.
    void StartLog() const;
    void Note(const std::string& line) const;
    bool Call(GraphicsFunction function) const;
    bool HasFunction(GraphicsFunction function) const;
    void FocusChanged(bool gained);
    // A request to close the window: true when it ends the loop, that is
    // when the exit function accepts it or there is none.
    bool CloseAccepted() const;
    // Reads a picture given up after its upload from its file again, or a
    // settled texture's back from the driver; false, with the error set,
    // when that fails and the texture stays blank.
    bool RestorePixels(TextureHandle texture);
    // The driver's copy of the texture's pixels into pixels (its width times
    // its height); false where the driver holds none.
    virtual bool ReadBackPixels(TextureHandle, std::uint32_t*) { return false; }
    // Pixels changed by an unlock, or a texture gone: the device updates its copy.
    virtual void TextureChanged(TextureHandle texture, const TextureRegion& region);
    virtual void TextureFreed(TextureHandle texture);
    virtual void TitleChanged() {}
    virtual void WindowedChanged() {}
    virtual void CursorChanged() {}
    // The ARGB picture of the finished scene, for the screenshot.
    virtual bool ReadFrame(std::vector<std::uint32_t>& pixels, int& width, int& height, std::string& error) = 0;
    // Writes a requested screenshot; devices call it at the end of a scene.
    void WriteScreenshot();

    InputState input_;
    TextureStore textures_;
    int fps_ = 0;

private:
    bool DecodeInto(TextureHandle texture, const std::vector<unsigned char>& bytes, std::string& reason);
    GraphicsCallback functions_[5];
    std::string texts_[3];
    int numbers_[4];
    bool flags_[2];
    std::string error_;
    std::string screenshot_;
    ResourcePackages resources_;
};

// A counted reference to the shared device, for objects that keep one for
// their whole life (copies take their own reference).
class GraphicsRef
{
public:
    GraphicsRef() : device_(GraphicsDevice::Acquire()) {}
    GraphicsRef(const GraphicsRef&) : device_(GraphicsDevice::Acquire()) {}
    GraphicsRef& operator=(const GraphicsRef&) { return *this; }
    ~GraphicsRef() { GraphicsDevice::Release(); }
    GraphicsDevice* operator->() const { return device_; }
    GraphicsDevice& operator*() const { return *device_; }

private:
    GraphicsDevice* device_;
};
