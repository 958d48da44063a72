/*
 * Runs the game's window, input and drawing on SDL2 and an OpenGL 2.1 context. Initiate starts the
 * video system, opens the window and tests its back buffer; RunLoop then repeats events, one
 * frame, the wait and the frame count until a close is accepted or RunFrame asks to end. Drawing
 * goes through renderer_, between BeginScene and the swap in EndScene. Mouse and drawing code
 * share FitScreen, so both agree where the logical screen lies in the window. window_, context_
 * and video_ record how far the start got, and Shutdown undoes just that much.
 */
#include "platform/OpenGLGraphicsDevice.h"

#include "platform/DisplayLoss.h"
#include "platform/ImageCodec.h"
#include "platform/KeptFrame.h"
#include "platform/PlatformLibraries.h"
#include "platform/VirtualKeys.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include <unistd.h>

namespace
{
// Call it directly after the SDL call that failed, since SDL_GetError gives the latest message and
// another SDL call may replace it.
std::string SdlError(const std::string& what)
{
    return what + ": " + SDL_GetError();
}

// The result goes to input_.Press like the keyboard's virtual keys, so buttons and keys share one
// numbering. Other buttons, such as the side ones, give 0.
int ButtonKey(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

// The desktop kind of full screen keeps the display's own mode, so the window may differ in size
// from the logical screen; FitScreen makes up the difference.
Uint32 FullscreenFlag(bool windowed)
{
    return windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
}
} // namespace

OpenGLGraphicsDevice* OpenGLGraphicsDevice::watching_ = nullptr;

OpenGLGraphicsDevice::~OpenGLGraphicsDevice()
{
    Shutdown();
}

bool OpenGLGraphicsDevice::Initiate()
{
    if (window_)
        return true;
    StartLog();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Fail(SdlError("Can't start the video system"));
    // Set only after success, so Shutdown makes one SDL_QuitSubSystem call for the one start here.
    video_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Watching starts before the window opens, so a connection lost during opening is covered too.
    // The callback gets no device, hence the static pointer.
    if (driver && std::string(driver) == "x11" && WatchDisplayLoss(DisplayLost))
        watching_ = this;
    if (!OpenWindow())
    {
        // OpenWindow can fail with the window or the context already made; Shutdown releases
        // whatever is set.
        Shutdown();
        return false;
    }
    offscreen_ = driver && std::string(driver) == "offscreen";
    Note(std::string("Video driver: ") + (driver ? driver : "?"));
    Note("OpenGL: " + renderer_.Description());
    CheckKeptFrame();
    frameStart_ = fpsStart_ = SDL_GetPerformanceCounter();
    fpsFrames_ = 0;
    return true;
}

bool OpenGLGraphicsDevice::OpenWindow()
{
    int bpp = GetState(GraphicsNumber::ScreenBpp);
    // Up to 16 bits per pixel asks for 5, 6 and 5 bits of red, green and blue, anything deeper for
    // 8 each. SDL needs these attributes before it creates the window.
    int bits = bpp <= 16 ? 5 : 8;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, bits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, bpp <= 16 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, bits);
    int width = GetState(GraphicsNumber::ScreenWidth);
    int height = GetState(GraphicsNumber::ScreenHeight);
    window_ = SDL_CreateWindow(GetState(GraphicsText::Title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height,
                               SDL_WINDOW_OPENGL | FullscreenFlag(GetState(GraphicsFlag::Windowed)));
    if (!window_)
        return Fail(SdlError("Can't open the window"));
    context_ = SDL_GL_CreateContext(window_);
    if (!context_)
        return Fail(SdlError("Can't create the OpenGL context"));
    std::string error;
    if (!renderer_.Create(error))
        return Fail(error);
    SDL_GL_SetSwapInterval(0); // the frame limit paces the loop
    // The driver's copies of a window before this one went with it.
    for (TextureHandle texture : textures_.ReleasedTextures())
        RestorePixels(texture);
    SetIcon();
    CursorChanged();
    // Without this SDL may send no SDL_TEXTINPUT events, which HandleEvent turns into typed text.
    SDL_StartTextInput();
    Note("Window: " + std::to_string(width) + "x" + std::to_string(height) +
         (GetState(GraphicsFlag::Windowed) ? " windowed" : " full screen"));
    return true;
}

void OpenGLGraphicsDevice::CheckKeptFrame()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string video = driver ? driver : "";
    // Each mark fills the window and is swapped away, so the pixel read afterwards shows what the
    // back buffer holds after a swap. The age is taken after the last swap and before the read.
    // The leading :: picks the free function, which this method's name would hide.
    const KeptFrame kept = ::CheckKeptFrame(video, renderer_.RendererName(), [&](std::uint32_t& pixel, BufferAge& age) {
        for (const std::uint32_t mark : KeptFrameMarks)
        {
            renderer_.ClearWindow(mark);
            SDL_GL_SwapWindow(window_);
        }
        age = CurrentBufferAge();
        std::vector<std::uint32_t> read;
        renderer_.ReadPixels(1, 1, read);
        pixel = read[0];
        return true;
    });
    renderer_.SetKeepsFrame(kept.kept);
    Note(kept.LogLine());
}

void OpenGLGraphicsDevice::SetIcon()
{
    const std::string& name = GetState(GraphicsText::Icon);
    std::vector<unsigned char> bytes;
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::string error;
    // The order matters: each step uses what the one before it filled in, and the size counts only
    // once decoding has succeeded.
    if (name.empty() || !LoadResource(name, bytes) || !DecodeImage(bytes, pixels, width, height, error))
        return; // the window simply keeps the default icon
    // The surface borrows the memory of pixels, so it must be freed before that vector goes. A row
    // takes width * 4 bytes: 128 for an icon 32 wide.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (icon)
    {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
}

void OpenGLGraphicsDevice::DisplayLost()
{
    if (watching_)
    {
        watching_->Note("The display's connection is gone");
        watching_->Call(GraphicsFunction::DisplayLost);
    }
    // Leaves without running destructors or exit handlers, which could still call into the broken
    // connection.
    _exit(DisplayLostExitCode);
}

// Takes things down in the reverse order of their making. Each part is tested and then cleared, so
// a second call, or one after a start that failed halfway, does nothing extra.
void OpenGLGraphicsDevice::Shutdown()
{
    if (watching_ == this)
    {
        // Ends the watch before the window and the video system go, so the callback can't reach a
        // device that is closing.
        StopWatchingDisplayLoss();
        watching_ = nullptr;
    }
    if (context_)
    {
        // Mesa's drivers leave memory behind, and the display unloads them as
        // it closes: kept mapped, what they leave is still named after them
        // in a leak report.
        PlatformPinLoadedLibraries();
        // The driver's copies go with the context: the settled textures'
        // only ones come back first, for a window after this one.
        for (TextureHandle texture : textures_.ReleasedTextures())
        {
            if (textures_.Find(texture)->settled)
                RestorePixels(texture);
        }
        // The renderer's OpenGL objects need the context to be deleted, so it goes first.
        renderer_.Destroy();
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_)
    {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (video_)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
    }
}

// All waiting events are handled before the frame, so it sees the newest input. An accepted close
// returns at once, without another frame.
void OpenGLGraphicsDevice::RunLoop()
{
    for (;;)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (!HandleEvent(event))
                return;
        if (RunFrame())
            return;
        WaitForFrame();
        // Must follow WaitForFrame, whose new frameStart_ is the time it measures to.
        CountFrame();
    }
}

bool OpenGLGraphicsDevice::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        return !CloseAccepted();
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            FocusChanged(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        // The window system may have given the window another back buffer.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            renderer_.ForgetFrame();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        int key = VirtualKeyFromScancode(event.key.keysym.scancode);
        bool down = event.type == SDL_KEYDOWN;
        // A held key counts as one press, while its repeats still reach KeyDown below.
        if (!event.key.repeat)
            input_.Press(key, down);
        if (down)
        {
            SDL_Keycode sym = event.key.keysym.sym;
            // Keys without a character, such as F1 or the arrows, carry the scancode bit in their
            // keycode. So A may type, but F1 and Ctrl+A may not.
            bool mayType = !(sym & SDLK_SCANCODE_MASK) && !(event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT));
            input_.KeyDown(key, mayType);
        }
        break;
    }
    case SDL_TEXTINPUT:
        input_.TypeText(event.text.text);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        bool motion = event.type == SDL_MOUSEMOTION;
        int x = motion ? event.motion.x : event.button.x;
        int y = motion ? event.motion.y : event.button.y;
        int width = 0;
        int height = 0;
        // SDL gives mouse positions in window coordinates, so the view is fitted to the window's
        // size and not to the drawable size BeginScene uses.
        SDL_GetWindowSize(window_, &width, &height);
        TextureRegion view = FitScreen(width, height);
        // An 800x600 screen in a 1920x1080 window has its view at x 240, 1440 wide: mouse x 960
        // becomes (960 - 240) * 800 / 1440 = 400. Over the bars the result lies outside the
        // screen.
        input_.MoveMouse(static_cast<float>(x - view.x) * GetState(GraphicsNumber::ScreenWidth) / view.width,
                         static_cast<float>(y - view.y) * GetState(GraphicsNumber::ScreenHeight) / view.height);
        // The move comes first, so the press finds the mouse at its own event's position.
        if (!motion)
            input_.Press(ButtonKey(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_MOUSEWHEEL:
        input_.TurnWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
        break;
    default:
        break;
    }
    return true;
}

// For an 800x600 screen in 1920x1080 the scales are 2.4 and 1.8; the smaller gives 1440x1080 at
// (240, 0), with bars of 240 at each side.
TextureRegion OpenGLGraphicsDevice::FitScreen(int areaWidth, int areaHeight) const
{
    // At least 1, as both are divisors below.
    int width = std::max(GetState(GraphicsNumber::ScreenWidth), 1);
    int height = std::max(GetState(GraphicsNumber::ScreenHeight), 1);
    if (areaWidth == width && areaHeight == height)
        return {0, 0, width, height};
    // Keep the aspect: bars left and right, or above and below.
    double scale = std::min(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
    // Also at least 1, even for an empty area, because the mouse code divides by the view's size.
    int w = std::max(static_cast<int>(width * scale), 1);
    int h = std::max(static_cast<int>(height * scale), 1);
    return {(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

void OpenGLGraphicsDevice::WaitForFrame()
{
    int limit = GetState(GraphicsNumber::FrameLimit);
    Uint64 frequency = SDL_GetPerformanceFrequency();
    if (limit > 0)
    {
        Uint64 frame = frequency / static_cast<Uint64>(limit);
        // The delay is cut to whole milliseconds: with 11.6 left it sleeps 11, then the loop polls
        // the counter with delays of 0 until the frame's time is up.
        for (Uint64 now = SDL_GetPerformanceCounter(); now - frameStart_ < frame; now = SDL_GetPerformanceCounter())
            SDL_Delay(static_cast<Uint32>((frame - (now - frameStart_)) * 1000 / frequency));
    }
    // Read after the wait, so a late frame isn't made up for by shortening the next. A limit of 0
    // or less skips only the wait.
    frameStart_ = SDL_GetPerformanceCounter();
}

void OpenGLGraphicsDevice::CountFrame()
{
    ++fpsFrames_;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 elapsed = frameStart_ - fpsStart_;
    if (elapsed >= frequency)
    {
        // Adding half of elapsed rounds to the nearest: 61 frames in 1.02 seconds are 59.8 a
        // second and give 60.
        fps_ = static_cast<int>((static_cast<Uint64>(fpsFrames_) * frequency + elapsed / 2) / elapsed);
        fpsFrames_ = 0;
        fpsStart_ = frameStart_;
    }
}

bool OpenGLGraphicsDevice::BeginScene()
{
    if (!window_)
        return Fail("A scene needs an initiated device");
    int width = 0;
    int height = 0;
    // Measured anew for each scene, so a resized window needs no other handling of its viewport.
    SDL_GL_GetDrawableSize(window_, &width, &height);
    renderer_.Begin(width, height, FitScreen(width, height), GetState(GraphicsNumber::ScreenWidth),
                    GetState(GraphicsNumber::ScreenHeight));
    return true;
}

void OpenGLGraphicsDevice::Clear(std::uint32_t colour)
{
    if (window_)
        renderer_.Clear(colour);
}

void OpenGLGraphicsDevice::EndScene()
{
    if (!window_)
        return;
    renderer_.EndFrame(offscreen_);
    // Comes before the swap, after which the back buffer's content is no longer certain.
    WriteScreenshot();
    SDL_GL_SwapWindow(window_);
}

void OpenGLGraphicsDevice::RenderQuad(const GraphicsQuad& quad)
{
    if (!window_)
        return;
    // A picture given up before the driver took it is read again for its
    // first draw.
    if (renderer_.TakesTexture(quad))
        RestorePixels(quad.texture);
    // Once the driver holds a picture's pixels, a second copy here would only
    // double its memory: a lock or a new window reads the file again, or
    // the driver's copy back.
    if (renderer_.Draw(quad, textures_))
        textures_.ReleaseDrawnPixels(quad.texture);
}

// The reverse of the mouse mapping in HandleEvent. The base class gets the position even without a
// window.
void OpenGLGraphicsDevice::SetMousePos(float x, float y)
{
    GraphicsDevice::SetMousePos(x, y);
    if (!window_)
        return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    TextureRegion view = FitScreen(width, height);
    SDL_WarpMouseInWindow(window_, view.x + static_cast<int>(x * view.width / GetState(GraphicsNumber::ScreenWidth)),
                          view.y + static_cast<int>(y * view.height / GetState(GraphicsNumber::ScreenHeight)));
}

void OpenGLGraphicsDevice::TextureChanged(TextureHandle texture, const TextureRegion& region)
{
    if (context_)
        renderer_.TextureChanged(texture, region, textures_);
}

bool OpenGLGraphicsDevice::ReadBackPixels(TextureHandle texture, std::uint32_t* pixels)
{
    return context_ && renderer_.ReadTexture(texture, pixels);
}

void OpenGLGraphicsDevice::TextureFreed(TextureHandle texture)
{
    if (context_)
        renderer_.TextureFreed(texture);
}

bool OpenGLGraphicsDevice::FlashWindow()
{
    return window_ && SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY) == 0;
}

bool OpenGLGraphicsDevice::RestoreWindow()
{
    if (!window_)
        return false;
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
    // True means only that SDL was asked; the window manager may still refuse.
    return true;
}

void OpenGLGraphicsDevice::TitleChanged()
{
    if (window_)
        SDL_SetWindowTitle(window_, GetState(GraphicsText::Title).c_str());
}

void OpenGLGraphicsDevice::WindowedChanged()
{
    // The switch may bring another back buffer, so the kept frame is given up beforehand, whether
    // or not the switch succeeds.
    if (window_)
        renderer_.ForgetFrame();
    if (window_ && SDL_SetWindowFullscreen(window_, FullscreenFlag(GetState(GraphicsFlag::Windowed))) != 0)
        Fail(SdlError("Can't change the window mode"));
}

void OpenGLGraphicsDevice::CursorChanged()
{
    // Needs only the video system, not a window. OpenWindow calls this again to apply a choice
    // made earlier.
    if (video_)
        SDL_ShowCursor(GetState(GraphicsFlag::HideCursor) ? SDL_DISABLE : SDL_ENABLE);
}

bool OpenGLGraphicsDevice::ReadFrame(std::vector<std::uint32_t>& pixels, int& width, int& height, std::string& error)
{
    if (!window_)
    {
        error = "no window";
        return false;
    }
    // The size is the whole drawable area, bars included, not the logical screen's.
    SDL_GL_GetDrawableSize(window_, &width, &height);
    renderer_.ReadPixels(width, height, pixels);
    return true;
}
