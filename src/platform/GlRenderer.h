#pragma once

#include "platform/FrameDamage.h"
#include "platform/GraphicsDevice.h"
#include "platform/PixelGrid.h"
#include "platform/QuadBatcher.h"
#include "platform/QuadShaping.h"
#include "platform/SheetAtlas.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Quads through GLSL 1.20 shaders, one for each way of colouring, one draw
// call per run of a texture and blend mode (QuadBatcher), their vertices in
// a buffer object: the GL calls and the order of a frame. Each quad is
// shaped for the software driver first (QuadShaping), on the viewport's
// pixels (PixelGrid), and a frame is drawn again only where it differs
// from the last where the window keeps it (FrameDamage). Needs the OpenGL
// 2.1 context to be current.
class GlRenderer
{
public:
    GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool Create(std::string& error);
    void Destroy();
    // The OpenGL renderer and version, for the log.
    std::string Description() const;
    // The OpenGL renderer alone.
    std::string RendererName() const;
    // The logical screen of screenWidth x screenHeight fills the viewport of
    // the window's drawable.
    void Begin(int drawableWidth, int drawableHeight, const TextureRegion& viewport, int screenWidth,
               int screenHeight);
    void Clear(std::uint32_t colour);
    // Clears all of the window's drawable now, outside any frame.
    void ClearWindow(std::uint32_t colour);
    bool Holds(TextureHandle texture) const { return uploaded_.count(texture) != 0; }
    // True when drawing the quad would hand its texture to the driver.
    bool TakesTexture(const GraphicsQuad& quad) const;
    // True when the quad's texture was handed to the driver now.
    bool Draw(const GraphicsQuad& quad, const TextureStore& textures);
    void Flush();
    // Hands the frame's commands to the driver. A window's swap does so by
    // itself, but an off-screen surface's swap does nothing: the driver would
    // keep every frame's queued draws and their copied vertices unexecuted.
    // With wait the frame is drawn before this returns, as a window's swap
    // waits for the frame before: a software driver otherwise queues frames
    // as fast as they come, each with its buffers.
    void EndFrame(bool wait);
    void TextureChanged(TextureHandle texture, const TextureRegion& region, const TextureStore& textures);
    void TextureFreed(TextureHandle texture);
    // The texture's pixels as the driver holds them, its width times its
    // height; false when it was never handed to the driver.
    bool ReadTexture(TextureHandle texture, std::uint32_t* pixels);
    // The ARGB pixels of the back buffer, top row first.
    void ReadPixels(int width, int height, std::vector<std::uint32_t>& pixels);
    // What the last frame ended with EndFrame sent.
    GraphicsFrameCounts GetLastFrame() const { return lastFrame_; }
    // On by default, the driver is spared work that leaves the picture the
    // same (QuadShaping): a quad whose every pixel on the screen would read
    // one texel is drawn in that texel's colour (OneTexel), and one that
    // covers the whole screen so is a clear; a large quad whose picture is
    // kept here is drawn tile by tile, in one colour where it reads one
    // (PlanTiles); a quad that puts texels on pixels one for one samples the
    // nearest texel (TexelForPixel), over only the texels that hold alpha
    // (Narrow);
    // a settled texture drawn so is placed with others in one texture
    // (SheetAtlas); a frame of many states goes to the driver in parts
    // (PartStates). Off, every quad is drawn whole with its own texture,
    // filtered, and the frame in one part, to compare.
    void SetSparesDriverWork(bool spares) { sparesDriverWork_ = spares; }
    // The window's back buffer still holds the last frame after a swap:
    // while the driver's work is spared, a frame is then drawn again only
    // inside the pixels where it differs from the last (FrameDamage).
    void SetKeepsFrame(bool keeps) { keepsFrame_ = keeps; }
    bool KeepsFrame() const { return keepsFrame_; }
    // The window's back buffer may have been replaced: the next frame is
    // drawn whole.
    void ForgetFrame() { damage_.Forget(); }

private:
    struct Vertex
    {
        float x, y;
        std::uint8_t r, g, b, a;
        float u, v;
    };
    // A texture the driver holds, and what the shaping looks at of it.
    struct Uploaded : QuadShaping::Picture
    {
        unsigned name = 0;
        // Sampled at the nearest texel, not filtered, as last drawn.
        bool nearest = false;
        // Placed in a page of the atlas at x, y instead of a texture of its
        // own (name 0).
        bool placed = false;
        std::size_t page = 0;
        int x = 0, y = 0;
        // Keeps a texture of its own for good: moved out of the atlas once,
        // not to go back and forth, or found no room there.
        bool keepsOwn = false;
    };
    // A clear of the whole window, or only of the logical screen.
    struct ClearRun
    {
        std::uint32_t colour;
        bool window;
    };
    // Queues a quad that covers two tiles or more, in white, of a texture
    // whose pixels are kept here, tile by tile (QuadShaping::PlanTiles).
    // False, having queued nothing, when no tile is one colour.
    bool DrawInTiles(const GraphicsQuad& quad, const QuadBatcher::Box& box, const Texture& texture,
                     std::uint32_t blend);
    // Queues the quad, within its box, for the driver, in the colour where given.
    void Queue(const GraphicsQuad& quad, const QuadBatcher::Box& box, TextureHandle texture, std::uint32_t blend,
               const std::uint32_t* colour);
    // Clears what the scissor leaves to the colour.
    void ClearTo(std::uint32_t colour);
    // The frame's clears so far, as they were asked for.
    void SendClears();
    // Sends what the frame holds back for its end now.
    void SendEarly();
    // Tells the damage what the frame draws and chooses where it is drawn:
    // inside the damage only (redrawing_), or whole.
    void TrackFrame();
    // Fills the damage with a colour the way a clear would: a scissored
    // clear is a draw of the driver's own, with code of its own.
    void FillDamage(std::uint32_t colour);
    void Use(TextureHandle texture, std::uint32_t blend);
    // Draws only inside the clip from now on; an empty clip draws everywhere.
    void Scissor(const GraphicsClip& clip);
    // Points the vertex attributes at the quad first of the buffer.
    void PointAttributes(std::size_t first);
    // Draws count quads from the quad first after the one the attributes point at.
    void DrawQuads(std::size_t first, std::size_t count);
    Uploaded Upload(const Texture& texture, const TextureStore& textures);
    // A settled texture, while the driver's work is spared and the screen
    // not scaled, is drawn from the atlas.
    bool ForAtlas(const Texture& texture) const;
    // Finds the texture (its uploaded size) a place in a page of the atlas,
    // making a page when none has room; false when it cannot.
    bool Reserve(Uploaded& uploaded, const TextureStore& textures);
    struct Page;
    // Moves the placed textures into the new page, the one page left.
    void Regroup(const std::vector<Uploaded*>& moving, Page& page);
    // Writes the pixels to the texture's place, from where it is drawn.
    void Fill(const std::uint32_t* pixels, Uploaded& uploaded);
    // Frees the texture's place, and its page with its last.
    void FreePlace(const Uploaded& uploaded);
    // Moves a texture of its own into the atlas, when it has room.
    void MoveToAtlas(const Texture& texture, Uploaded& uploaded, const TextureStore& textures);
    // Moves a texture out of the atlas into a texture of its own, to be
    // filtered or scaled: the atlas's neighbours would show at its edges.
    void Unplace(Uploaded& uploaded);
    // The texels of the texture's place, row by row; false when they
    // cannot be read.
    bool ReadAtlas(const Uploaded& uploaded, std::uint32_t* pixels);
    // The pixels of a texture of its own.
    static bool ReadOwn(unsigned name, std::uint32_t* pixels);

    std::vector<Vertex> vertices_; // in the order drawn; four a quad
    std::vector<Vertex> ordered_;  // in the order of the batcher's runs
    std::vector<std::size_t> sending_; // of each run, the quads sent
    std::vector<QuadShaping::TileRun> runs_;
    QuadBatcher batcher_;
    std::unordered_map<TextureHandle, Uploaded> uploaded_;
    // The atlas's pages, each a texture sized when made; a page is drawn
    // as a handle counted down from the last, which no texture of the
    // store takes, and kept in uploaded_ under it while it exists.
    struct Page
    {
        unsigned name; // 0 for a page given back
        SheetAtlas atlas;
    };
    std::vector<Page> pages_;
    static TextureHandle PageTexture(std::size_t page) { return ~TextureHandle{0} - static_cast<TextureHandle>(page); }
    // The atlas is read back through a framebuffer object, which OpenGL 2.1
    // has as an extension: without it, nothing goes into the atlas.
    bool readsAtlas_ = false;
    struct Program
    {
        unsigned name = 0;
        int projection = -1;
    };
    static const int ModeCount = 3;
    Program programs_[ModeCount];
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    unsigned textureName_ = 0;
    // The program (by mode) and the blending last set, so that runs that
    // share them change no state.
    static const std::uint32_t UnknownBlending = ~0u;
    int mode_ = -1;
    std::uint32_t blending_ = UnknownBlending;
    bool sparesDriverWork_ = true;
    // Runs of a new state sent since the driver last drew all it had been
    // sent, and the last run's texture and blend bits.
    std::size_t statesSent_ = 0;
    TextureHandle sentTexture_ = 0;
    std::uint32_t sentBlend_ = 0;
    PixelGrid grid_;
    GraphicsClip scissor_{};
    GraphicsFrameCounts counting_;
    GraphicsFrameCounts lastFrame_;
    FrameDamage damage_;
    bool keepsFrame_ = false;
    // This frame is matched against the last (the window keeps frames and
    // the driver's work is spared).
    bool tracking_ = false;
    // The frame's end is being sent, with what it differs in...
    bool ending_ = false;
    // ...and drawn inside this rectangle only.
    bool redrawing_ = false;
    FrameDamage::Rect redraw_{0, 0, 0, 0};
    // Draws went to the driver before the frame's end, untracked.
    bool sentEarly_ = false;
    std::vector<ClearRun> clears_;
};
