#include "platform/GlRenderer.h"

#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_video.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
// The entry points past OpenGL 1.1, looked up at run time.
#define TALVIK_GL_FUNCTIONS(X)                                                                               \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                     \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                           \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                   \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                         \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                 \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                       \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                         \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                         \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                             \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                 \
    X(PFNGLDRAWRANGEELEMENTSPROC, DrawRangeElements)

// Those of framebuffer objects, through which the atlas is read back.
#define TALVIK_GL_FRAMEBUFFER_FUNCTIONS(X)                                                                   \
    X(PFNGLGENFRAMEBUFFERSEXTPROC, GenFramebuffersEXT)                                                       \
    X(PFNGLBINDFRAMEBUFFEREXTPROC, BindFramebufferEXT)                                                       \
    X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, FramebufferTexture2DEXT)                                             \
    X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, CheckFramebufferStatusEXT)                                         \
    X(PFNGLDELETEFRAMEBUFFERSEXTPROC, DeleteFramebuffersEXT)

struct GlFunctions
{
#define TALVIK_GL_MEMBER(type, name) type name = nullptr;
    TALVIK_GL_FUNCTIONS(TALVIK_GL_MEMBER)
    TALVIK_GL_FRAMEBUFFER_FUNCTIONS(TALVIK_GL_MEMBER)
#undef TALVIK_GL_MEMBER
};
GlFunctions gl;

const char* const VertexShader = R"(
attribute vec2 position;
attribute vec4 colour;
attribute vec2 texcoord;
uniform vec4 projection;
varying vec4 vertexColour;
varying vec2 vertexTexcoord;
void main()
{
    gl_Position = vec4(position * projection.xy + projection.zw, 0.0, 1.0);
    vertexColour = colour;
    vertexTexcoord = texcoord;
}
)";

// One program a mode, so that no pixel runs the others' steps: the software
// driver would run every branch of a shader for every pixel. MODE 0:
// untextured; 1: texture times colour; 2: texture plus colour.
const char* const FragmentShader = R"(
uniform sampler2D image;
varying vec4 vertexColour;
varying vec2 vertexTexcoord;
void main()
{
#if MODE == 0
    gl_FragColor = vertexColour;
#else
    vec4 t = texture2D(image, vertexTexcoord);
#if MODE == 1
    gl_FragColor = t * vertexColour;
#else
    gl_FragColor = vec4(min(t.rgb + vertexColour.rgb, 1.0), t.a * vertexColour.a);
#endif
#endif
}
)";
const char* const FragmentModes[] = {"#version 120\n#define MODE 0\n", "#version 120\n#define MODE 1\n",
                                     "#version 120\n#define MODE 2\n"};

enum Attribute { PositionAttribute, ColourAttribute, TexcoordAttribute };

const std::size_t CallQuads = 4096; // one call's indices stay below 65536
// The calls that draw count quads from the quad first on, each inside the
// window of CallQuads quads that the attributes point at, which moves on
// when a call would leave it: call(window, first in it, quads) for each.
template <typename Call>
void SplitIntoCalls(std::size_t first, std::size_t count, std::size_t& window, Call call)
{
    for (std::size_t done = 0; done < count;)
    {
        const std::size_t start = first + done;
        if (start + 1 > window + CallQuads)
            window = start;
        const std::size_t quads = std::min(window + CallQuads - start, count - done);
        call(window, start - window, quads);
        done += quads;
    }
}

// Quads held back for reordering before they go to the driver regardless.
const std::size_t PendingQuads = 16384;

// The software driver holds a copy of its state, tens of kilobytes, for
// every run it is sent in another texture or blending than the run before,
// until it has drawn them all, at the frame's end: a frame of many such
// runs goes to it in parts of this many, each drawn before the next is
// sent, so that its memory follows the part, not the frame. A run that
// changes only the clip costs it no copy.
const std::size_t PartStates = 48;

// A run's blend bits with this one drawn without blending: its pixels are
// opaque, so blending would give the source colour exactly, and the driver
// can leave out what such a quad covers wholly.
const std::uint32_t OpaqueBlend = 0x100;
// A run's blend bits with its texture sampled at the nearest texel: its
// quads put texels on pixels one for one, so linear filtering reads each
// pixel's texel at its very centre, the nearest texel, at more cost.
const std::uint32_t NearestBlend = 0x200;
// A texture of its own for the pixels, or of undefined ones for none,
// clamped at its edges and filtered.
GLuint NewTexture(int width, int height, const std::uint32_t* pixels)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    return name;
}

std::string GlText(GLenum name)
{
    const GLubyte* value = glGetString(name);
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string("?");
}

// Errors left by earlier calls are not those of the calls that follow.
void ClearErrors()
{
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

// A framebuffer object in place of the window's, through which textures
// are read: attach one with ReadThrough, give it back with DropFramebuffer.
GLuint BindFramebuffer()
{
    GLuint framebuffer = 0;
    gl.GenFramebuffersEXT(1, &framebuffer);
    gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    return framebuffer;
}

void ReadThrough(GLuint texture)
{
    gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
}

void DropFramebuffer(GLuint framebuffer)
{
    gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    gl.DeleteFramebuffersEXT(1, &framebuffer);
}

std::string InfoLog(GLuint object, bool program)
{
    char text[1024] = {};
    if (program)
        gl.GetProgramInfoLog(object, sizeof text, nullptr, text);
    else
        gl.GetShaderInfoLog(object, sizeof text, nullptr, text);
    return text;
}

// The source is the header followed by the body.
GLuint Compile(GLenum type, const char* header, const char* body, std::string& error)
{
    GLuint shader = gl.CreateShader(type);
    const char* sources[2] = {header, body};
    gl.ShaderSource(shader, 2, sources, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        error = "Can't compile the shader: " + InfoLog(shader, false);
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

GlRenderer::GlRenderer()
{
    vertices_.reserve(CallQuads * 4);
}

bool GlRenderer::Create(std::string& error)
{
#define TALVIK_GL_LOAD(type, name)                                                                           \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                    \
    if (!gl.name)                                                                                            \
    {                                                                                                        \
        error = "OpenGL 2.1 is not available (no gl" #name ")";                                              \
        return false;                                                                                        \
    }
    TALVIK_GL_FUNCTIONS(TALVIK_GL_LOAD)
#undef TALVIK_GL_LOAD
    readsAtlas_ = true;
#define TALVIK_GL_LOAD_OPTIONAL(type, name)                                                                  \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                    \
    readsAtlas_ = readsAtlas_ && gl.name;
    TALVIK_GL_FRAMEBUFFER_FUNCTIONS(TALVIK_GL_LOAD_OPTIONAL)
#undef TALVIK_GL_LOAD_OPTIONAL

    GLuint vertex = Compile(GL_VERTEX_SHADER, "#version 120\n", VertexShader, error);
    if (!vertex)
        return false;
    bool made = true;
    for (int mode = 0; made && mode < ModeCount; ++mode)
    {
        GLuint fragment = Compile(GL_FRAGMENT_SHADER, FragmentModes[mode], FragmentShader, error);
        made = fragment != 0;
        if (!made)
            break;
        Program& program = programs_[mode];
        program.name = gl.CreateProgram();
        gl.AttachShader(program.name, vertex);
        gl.AttachShader(program.name, fragment);
        gl.BindAttribLocation(program.name, PositionAttribute, "position");
        gl.BindAttribLocation(program.name, ColourAttribute, "colour");
        gl.BindAttribLocation(program.name, TexcoordAttribute, "texcoord");
        gl.LinkProgram(program.name);
        gl.DeleteShader(fragment);
        GLint ok = GL_FALSE;
        gl.GetProgramiv(program.name, GL_LINK_STATUS, &ok);
        made = ok == GL_TRUE;
        if (!made)
        {
            error = "Can't link the shader: " + InfoLog(program.name, true);
            break;
        }
        gl.UseProgram(program.name);
        gl.Uniform1i(gl.GetUniformLocation(program.name, "image"), 0);
        program.projection = gl.GetUniformLocation(program.name, "projection");
    }
    gl.DeleteShader(vertex);
    if (!made)
    {
        Destroy();
        return false;
    }

    std::vector<std::uint16_t> indices;
    indices.reserve(CallQuads * 6);
    for (std::size_t q = 0; q < CallQuads; ++q)
    {
        auto base = static_cast<std::uint16_t>(q * 4);
        for (const int* triangle : QuadShaping::Triangles)
            for (int corner = 0; corner < 3; ++corner)
                indices.push_back(static_cast<std::uint16_t>(base + triangle[corner]));
    }
    GLuint buffers[2] = {};
    gl.GenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(indices[0])),
                  indices.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    for (GLuint a : {PositionAttribute, ColourAttribute, TexcoordAttribute})
        gl.EnableVertexAttribArray(a);
    glDisable(GL_DEPTH_TEST);
    mode_ = -1;
    blending_ = UnknownBlending;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return true;
}

void GlRenderer::Destroy()
{
    for (const auto& entry : uploaded_)
    {
        if (entry.second.name)
            glDeleteTextures(1, &entry.second.name);
    }
    uploaded_.clear();
    pages_.clear();
    if (vertexBuffer_)
    {
        const GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
        gl.DeleteBuffers(2, buffers);
    }
    vertexBuffer_ = indexBuffer_ = 0;
    for (Program& program : programs_)
    {
        if (program.name)
            gl.DeleteProgram(program.name);
        program = Program{};
    }
    vertices_.clear();
    batcher_.Clear();
}

std::string GlRenderer::Description() const
{
    return GlText(GL_RENDERER) + ", " + GlText(GL_VERSION);
}

std::string GlRenderer::RendererName() const
{
    return GlText(GL_RENDERER);
}

void GlRenderer::Begin(int drawableWidth, int drawableHeight, const TextureRegion& viewport, int screenWidth,
                       int screenHeight)
{
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    for (const Program& program : programs_)
    {
        gl.UseProgram(program.name);
        gl.Uniform4f(program.projection, 2.0f / static_cast<float>(screenWidth),
                     -2.0f / static_cast<float>(screenHeight), -1.0f, 1.0f);
    }
    mode_ = ModeCount - 1;
    grid_ = PixelGrid(viewport, screenWidth, screenHeight);
    glDisable(GL_SCISSOR_TEST);
    scissor_ = GraphicsClip{};
    counting_ = GraphicsFrameCounts{};
    tracking_ = keepsFrame_ && sparesDriverWork_;
    // A frame drawn elsewhere leaves the last unknown.
    if (!tracking_)
        damage_.Forget();
    std::uint64_t view = 0;
    for (const int value : {drawableWidth, drawableHeight, viewport.x, viewport.y, viewport.width, viewport.height,
                            screenWidth, screenHeight})
        view = FrameDamage::Mix(view, static_cast<std::uint32_t>(value));
    damage_.View(view);
    clears_.clear();
}

void GlRenderer::Clear(std::uint32_t colour)
{
    Flush();
    if (tracking_)
    {
        clears_.push_back({colour, true});
        return;
    }
    Scissor(GraphicsClip{});
    ClearTo(colour);
}

void GlRenderer::SendEarly()
{
    // Draws sent before the frame's end go untracked: this frame and the
    // next are drawn whole.
    sentEarly_ = true;
    damage_.Forget();
    SendClears();
}

void GlRenderer::ClearWindow(std::uint32_t colour)
{
    Scissor(GraphicsClip{});
    ClearTo(colour);
}

void GlRenderer::SendClears()
{
    for (const ClearRun& clear : clears_)
    {
        Scissor(clear.window ? GraphicsClip{} : GraphicsClip{0.0f, 0.0f, grid_.ScreenWidth(), grid_.ScreenHeight()});
        ClearTo(clear.colour);
    }
    clears_.clear();
}

void GlRenderer::ClearTo(std::uint32_t colour)
{
    auto channel = [colour](int shift) { return static_cast<float>((colour >> shift) & 0xFF) / 255.0f; };
    glClearColor(channel(16), channel(8), channel(0), channel(24));
    glClear(GL_COLOR_BUFFER_BIT);
}

bool GlRenderer::TakesTexture(const GraphicsQuad& quad) const
{
    return quad.texture && !Holds(quad.texture) && !QuadShaping::Invisible(quad) &&
           !QuadShaping::Culled(quad, QuadBatcher::BoxOf(quad), grid_);
}

bool GlRenderer::Draw(const GraphicsQuad& quad, const TextureStore& textures)
{
    const QuadBatcher::Box box = QuadBatcher::BoxOf(quad);
    // Outside the view the driver would clip every pixel of it anyway.
    if (QuadShaping::Culled(quad, box, grid_))
    {
        ++counting_.culled;
        return false;
    }
    if (QuadShaping::Invisible(quad))
        return false;
    bool uploadedNow = false;
    auto uploaded = quad.texture ? uploaded_.find(quad.texture) : uploaded_.end();
    if (quad.texture && uploaded == uploaded_.end())
    {
        const Texture* t = textures.Find(quad.texture);
        if (t && !t->pixels.empty())
        {
            uploaded = uploaded_.emplace(quad.texture, Upload(*t, textures)).first;
            uploadedNow = true;
        }
    }
    const Uploaded* image = uploaded == uploaded_.end() ? nullptr : &uploaded->second;
    const bool opaque = QuadShaping::IsOpaque(quad, image);
    // Reading no texture the driver's pixel work is a plain fill, the same
    // colour: the texel times white, unblended.
    std::uint32_t texel = 0;
    const bool filled = opaque && image && sparesDriverWork_ && QuadShaping::OneTexel(quad, box, grid_, *image, texel);
    counting_.filled += filled;
    if (filled && quad.clip.IsEmpty() && QuadShaping::CoversScreen(quad, box, grid_))
    {
        // What was drawn before lies wholly under it, and the driver clears
        // far faster than it fills; the borders round the viewport stay.
        vertices_.clear();
        batcher_.Clear();
        if (tracking_)
        {
            clears_.push_back({texel, false});
            return uploadedNow;
        }
        Scissor(GraphicsClip{0.0f, 0.0f, grid_.ScreenWidth(), grid_.ScreenHeight()});
        ClearTo(texel);
        return uploadedNow;
    }
    if (filled)
    {
        Queue(quad, box, 0, quad.blend | OpaqueBlend, &texel);
        return uploadedNow;
    }
    const bool nearest = image && sparesDriverWork_ && QuadShaping::TexelForPixel(quad, *image, grid_);
    if (image && image->placed && !nearest)
    {
        Unplace(uploaded->second);
    }
    else if (image && nearest && !image->placed && !image->keepsOwn)
    {
        const Texture* t = textures.Find(quad.texture);
        if (t && ForAtlas(*t))
            MoveToAtlas(*t, uploaded->second, textures);
    }
    const std::uint32_t blend = quad.blend | (opaque ? OpaqueBlend : 0) | (nearest ? NearestBlend : 0);
    GraphicsQuad narrowed = quad;
    if (nearest && !opaque && !QuadShaping::Narrow(narrowed, *image))
    {
        ++counting_.narrowed;
        return uploadedNow;
    }
    const bool narrower = std::memcmp(narrowed.v, quad.v, sizeof quad.v) != 0;
    counting_.narrowed += narrower;
    const QuadBatcher::Box drawn = narrower ? QuadBatcher::BoxOf(narrowed) : box;
    if (narrower && QuadShaping::Culled(narrowed, drawn, grid_))
        return uploadedNow; // what holds alpha lies off the screen
    // A picture kept here, and not being written, is the driver's.
    const Texture* kept = image && sparesDriverWork_ ? textures.Find(quad.texture) : nullptr;
    if (kept && !kept->locked && QuadShaping::Whole(*kept) && QuadShaping::WhiteAndTextured(narrowed) &&
        DrawInTiles(narrowed, drawn, *kept, blend))
        return uploadedNow;
    Queue(narrowed, drawn, quad.texture, blend, nullptr);
    counting_.nearest += nearest;
    return uploadedNow;
}

void GlRenderer::Flush()
{
    if (vertices_.empty())
        return;
    if (tracking_ && !ending_)
        SendEarly();
    // Outside what is drawn again a quad leaves the pixels as they were.
    const auto redrawn = [this](const QuadBatcher::Box& box) {
        const FrameDamage::Rect r = grid_.PixelsOf(box);
        return !redrawing_ || (!redraw_.IsEmpty() && r.right > redraw_.left && r.left < redraw_.right &&
                               r.top > redraw_.bottom && r.bottom < redraw_.top);
    };
    // The quads in the order of their runs, in one buffer the driver reads
    // from, and how many of each run are sent.
    ordered_.clear();
    sending_.clear();
    for (std::size_t b = 0; b < batcher_.GetBatchCount(); ++b)
    {
        const QuadBatcher::Batch& batch = batcher_.GetBatch(b);
        const std::size_t before = ordered_.size();
        for (std::size_t q = 0; q < batch.quads.size(); ++q)
        {
            if (redrawn(batch.boxes[q]))
                ordered_.insert(ordered_.end(), vertices_.begin() + batch.quads[q] * 4,
                                vertices_.begin() + batch.quads[q] * 4 + 4);
        }
        sending_.push_back((ordered_.size() - before) / 4);
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ordered_.size() * sizeof(Vertex)), ordered_.data(),
                  GL_STREAM_DRAW);
    // The attributes point at a window of CallQuads quads; calls inside it
    // differ only in their offset into the index buffer, so the driver sets
    // up its vertex arrays again only when a call leaves the window.
    std::size_t window = 0;
    std::size_t pointed = 0;
    PointAttributes(window);
    std::size_t first = 0;
    // The calls are counted as the frame drawn whole would make them.
    std::size_t wholeWindow = 0;
    std::size_t wholeFirst = 0;
    for (std::size_t b = 0; b < batcher_.GetBatchCount(); ++b)
    {
        const QuadBatcher::Batch& batch = batcher_.GetBatch(b);
        SplitIntoCalls(wholeFirst, batch.quads.size(), wholeWindow,
                       [this](std::size_t, std::size_t, std::size_t) { ++counting_.drawCalls; });
        wholeFirst += batch.quads.size();
        const std::size_t sending = sending_[b];
        if (!sending)
            continue;
        const bool newState = batch.texture != sentTexture_ || batch.blend != sentBlend_;
        sentTexture_ = batch.texture;
        sentBlend_ = batch.blend;
        counting_.states += newState;
        if (sparesDriverWork_ && newState && ++statesSent_ > PartStates)
        {
            glFinish();
            statesSent_ = 1;
            ++counting_.waits;
        }
        Use(batch.texture, batch.blend);
        Scissor(batch.clip);
        SplitIntoCalls(first, sending, window, [this, &pointed](std::size_t at, std::size_t offset, std::size_t quads) {
            if (at != pointed)
            {
                pointed = at;
                PointAttributes(at);
            }
            DrawQuads(offset, quads);
        });
        first += sending;
    }
    // The frame's quads, drawn again or kept from the last frame.
    counting_.quads += static_cast<int>(vertices_.size() / 4);
    vertices_.clear();
    batcher_.Clear();
}

bool GlRenderer::DrawInTiles(const GraphicsQuad& quad, const QuadBatcher::Box& box, const Texture& texture,
                             std::uint32_t blend)
{
    if (!QuadShaping::PlanTiles(quad, box, texture, grid_, runs_))
        return false;
    for (const QuadShaping::TileRun& run : runs_)
    {
        // A run's tiles are clipped, and its fills drawn, on the pixel edges
        // a scissor there rounds to: a fill then shares no pixel with the
        // tiles drawn since, and joins the frame's run of fills.
        const QuadBatcher::Box pixels = grid_.SnapToPixels(run.box);
        if (run.textured)
        {
            GraphicsQuad part = quad;
            part.clip = {pixels.left, pixels.top, pixels.right, pixels.bottom};
            Queue(part, QuadBatcher::BoxOf(part), quad.texture, blend, nullptr);
            continue;
        }
        if (run.colour >> 24 == 0)
            continue; // blends to what lies below
        // The run's pixels as a rectangle of its own, which needs no
        // scissor, so that the fills of a frame go in a draw or two.
        GraphicsQuad fill{};
        const float corners[4][2] = {{pixels.left, pixels.top},
                                     {pixels.right, pixels.top},
                                     {pixels.right, pixels.bottom},
                                     {pixels.left, pixels.bottom}};
        for (int i = 0; i < 4; ++i)
            fill.v[i] = {corners[i][0], corners[i][1], 0.0f, run.colour, 0.0f, 0.0f};
        const bool opaque = (quad.blend & BLEND_ALPHABLEND) && run.colour >> 24 == 0xFF;
        Queue(fill, QuadBatcher::BoxOf(fill), 0, quad.blend | (opaque ? OpaqueBlend : 0), nullptr);
    }
    ++counting_.tiled;
    return true;
}

void GlRenderer::Queue(const GraphicsQuad& quad, const QuadBatcher::Box& box, TextureHandle texture,
                       std::uint32_t blend, const std::uint32_t* colour)
{
    const auto it = texture ? uploaded_.find(texture) : uploaded_.end();
    const Uploaded* placed = it != uploaded_.end() && it->second.placed ? &it->second : nullptr;
    batcher_.Add(static_cast<std::uint32_t>(vertices_.size() / 4), placed ? PageTexture(placed->page) : texture, blend,
                 quad.clip, box);
    for (const GraphicsVertex& v : quad.v)
    {
        const std::uint32_t c = colour ? *colour : v.colour;
        // Whole texels over powers of two: the atlas's coordinates are exact.
        const float u = placed ? (v.u * static_cast<float>(placed->width) + static_cast<float>(placed->x)) /
                                     static_cast<float>(SheetAtlas::Width)
                               : v.u;
        const float t = placed ? (v.v * static_cast<float>(placed->height) + static_cast<float>(placed->y)) /
                                     static_cast<float>(pages_[placed->page].atlas.GetHeight())
                               : v.v;
        vertices_.push_back({v.x, v.y, static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                             static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 24), u, t});
    }
    if (vertices_.size() >= PendingQuads * 4)
        Flush();
}

void GlRenderer::Use(TextureHandle texture, std::uint32_t blend)
{
    auto it = texture ? uploaded_.find(texture) : uploaded_.end();
    textureName_ = it == uploaded_.end() ? 0 : it->second.name;
    if (textureName_)
    {
        glBindTexture(GL_TEXTURE_2D, textureName_);
        const bool nearest = (blend & NearestBlend) != 0;
        if (it->second.nearest != nearest)
        {
            const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            it->second.nearest = nearest;
        }
    }
    const int mode = !textureName_ ? 0 : (blend & BLEND_COLORADD) ? 2 : 1;
    if (mode != mode_)
    {
        gl.UseProgram(programs_[mode].name);
        mode_ = mode;
    }
    const std::uint32_t blending = blend & (OpaqueBlend | BLEND_ALPHABLEND);
    if (blending == blending_)
        return;
    if (blending & OpaqueBlend)
        glDisable(GL_BLEND);
    else
    {
        if (blending_ == UnknownBlending || (blending_ & OpaqueBlend))
            glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, (blending & BLEND_ALPHABLEND) ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    }
    blending_ = blending;
}

void GlRenderer::Scissor(const GraphicsClip& clip)
{
    if (redrawing_)
    {
        // Every draw of the frame stays inside what is drawn again.
        scissor_ = clip;
        FrameDamage::Rect r = redraw_;
        if (!clip.IsEmpty())
        {
            const FrameDamage::Rect pixels = grid_.ClipPixels(clip);
            r = {std::max(r.left, pixels.left), std::max(r.bottom, pixels.bottom), std::min(r.right, pixels.right),
                 std::min(r.top, pixels.top)};
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.left, r.bottom, std::max(r.right - r.left, 0), std::max(r.top - r.bottom, 0));
        return;
    }
    if (clip == scissor_)
        return;
    const bool was = !scissor_.IsEmpty();
    scissor_ = clip;
    if (clip.IsEmpty())
    {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    if (!was)
        glEnable(GL_SCISSOR_TEST);
    const FrameDamage::Rect r = grid_.ClipPixels(clip);
    glScissor(r.left, r.bottom, std::max(r.right - r.left, 0), std::max(r.top - r.bottom, 0));
}

void GlRenderer::PointAttributes(std::size_t first)
{
    // Without a base vertex in OpenGL 2.1 the attributes start at the window's first quad.
    const auto offset = [first](std::size_t member) {
        return reinterpret_cast<const void*>(first * 4 * sizeof(Vertex) + member);
    };
    gl.VertexAttribPointer(PositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, x)));
    gl.VertexAttribPointer(ColourAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), offset(offsetof(Vertex, r)));
    gl.VertexAttribPointer(TexcoordAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, u)));
}

void GlRenderer::DrawQuads(std::size_t first, std::size_t count)
{
    // The range keeps a software driver from shading vertices of other calls.
    gl.DrawRangeElements(GL_TRIANGLES, static_cast<GLuint>(first * 4), static_cast<GLuint>((first + count) * 4 - 1),
                         static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                         reinterpret_cast<const void*>(first * 6 * sizeof(std::uint16_t)));
}

void GlRenderer::EndFrame(bool wait)
{
    if (tracking_)
    {
        ending_ = true;
        TrackFrame();
        Flush();
        ending_ = false;
    }
    else
        Flush();
    if (redrawing_)
    {
        redrawing_ = false;
        glDisable(GL_SCISSOR_TEST);
        scissor_ = GraphicsClip{};
    }
    if (wait)
        glFinish();
    else
        glFlush();
    // The swap or the wait has the driver draw the whole frame.
    statesSent_ = 0;
    lastFrame_ = counting_;
}

GlRenderer::Uploaded GlRenderer::Upload(const Texture& texture, const TextureStore& textures)
{
    damage_.Forget(); // the pictures drawn may change
    Uploaded uploaded;
    static_cast<QuadShaping::Picture&>(uploaded) = QuadShaping::PictureOf(texture);
    if (ForAtlas(texture) && QuadShaping::Whole(texture) && Reserve(uploaded, textures))
        Fill(texture.pixels.data(), uploaded);
    else
        uploaded.name = NewTexture(texture.width, texture.height, texture.pixels.data());
    return uploaded;
}

bool GlRenderer::ForAtlas(const Texture& texture) const
{
    // Only quads that put a texel on each pixel read the atlas, a texture
    // made at run time and seldom written the likeliest to be drawn so.
    return sparesDriverWork_ && readsAtlas_ && texture.settled && grid_.Unscaled();
}

bool GlRenderer::Reserve(Uploaded& uploaded, const TextureStore& textures)
{
    std::size_t free = pages_.size();
    for (std::size_t p = 0; p < pages_.size(); ++p)
    {
        if (!pages_[p].name)
            free = std::min(free, p);
        else if (pages_[p].atlas.Place(uploaded.width, uploaded.height, uploaded.x, uploaded.y))
        {
            uploaded.page = p;
            return true;
        }
    }
    // A new page, made to hold the textures placed and the settled ones
    // still to be placed (the figures of a battle, made before its first
    // frame); the placed move into it, so that the figures of a layer stay
    // one run. The driver clears all of a texture it makes, so no more.
    // When they would not all go in one, it holds those to be placed.
    int x = 0;
    int y = 0;
    if (!SheetAtlas(1).Place(uploaded.width, uploaded.height, x, y))
        return false; // larger than a row
    std::vector<Uploaded*> moving;
    for (auto& entry : uploaded_)
    {
        if (entry.second.placed)
            moving.push_back(&entry.second);
    }
    SheetAtlas all;
    SheetAtlas waiting;
    bool fits = true;
    for (const Uploaded* placed : moving)
        fits = fits && all.Place(placed->width, placed->height, x, y);
    for (TextureHandle settled : textures.SettledTextures())
    {
        const auto it = uploaded_.find(settled);
        const Texture* t = textures.Find(settled);
        if (it == uploaded_.end() || !(it->second.placed || it->second.keepsOwn))
        {
            fits = fits && all.Place(t->width, t->height, x, y);
            waiting.Place(t->width, t->height, x, y);
        }
    }
    if (!fits)
        moving.clear();
    const SheetAtlas room(fits ? all.RowsTaken() : waiting.RowsTaken());
    Page page{NewTexture(SheetAtlas::Width, room.GetHeight(), nullptr), room};
    if (!moving.empty())
    {
        Regroup(moving, page);
        free = 0;
    }
    if (free == pages_.size())
        pages_.push_back(page);
    else
        pages_[free] = page;
    Uploaded& entry = uploaded_[PageTexture(free)];
    entry = Uploaded{};
    entry.name = page.name;
    entry.width = entry.imageWidth = SheetAtlas::Width;
    entry.height = entry.imageHeight = page.atlas.GetHeight();
    // Room was counted for it among those still to be placed, unless they
    // were more than a page holds.
    uploaded.page = free;
    if (pages_[free].atlas.Place(uploaded.width, uploaded.height, uploaded.x, uploaded.y))
        return true;
    if (pages_[free].atlas.IsEmpty())
    {
        glDeleteTextures(1, &pages_[free].name);
        pages_[free].name = 0;
        uploaded_.erase(PageTexture(free));
    }
    return false;
}

void GlRenderer::Regroup(const std::vector<Uploaded*>& moving, Page& page)
{
    damage_.Forget(); // the pictures drawn may change
    Flush(); // quads waiting read the places that move
    const GLuint framebuffer = BindFramebuffer();
    glBindTexture(GL_TEXTURE_2D, page.name);
    for (Uploaded* placed : moving)
    {
        // Placed in the order the page's rows were counted in, first of
        // all: each takes the place it was counted in.
        int x = 0;
        int y = 0;
        page.atlas.Place(placed->width, placed->height, x, y);
        ReadThrough(pages_[placed->page].name);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, placed->x, placed->y, placed->width, placed->height);
        placed->page = 0;
        placed->x = x;
        placed->y = y;
    }
    DropFramebuffer(framebuffer);
    for (std::size_t p = 0; p < pages_.size(); ++p)
    {
        if (pages_[p].name)
        {
            glDeleteTextures(1, &pages_[p].name);
            uploaded_.erase(PageTexture(p));
        }
    }
    pages_.clear();
}

void GlRenderer::Fill(const std::uint32_t* pixels, Uploaded& uploaded)
{
    damage_.Forget(); // the pictures drawn may change
    glBindTexture(GL_TEXTURE_2D, pages_[uploaded.page].name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, uploaded.x, uploaded.y, uploaded.width, uploaded.height, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    uploaded.placed = true;
}

void GlRenderer::FreePlace(const Uploaded& uploaded)
{
    damage_.Forget(); // the pictures drawn may change
    Page& page = pages_[uploaded.page];
    page.atlas.Free(uploaded.x, uploaded.y, uploaded.width);
    // Given back with its last picture, as the battle's figures go.
    if (page.atlas.IsEmpty())
    {
        glDeleteTextures(1, &page.name);
        page.name = 0;
        uploaded_.erase(PageTexture(uploaded.page));
    }
}

void GlRenderer::MoveToAtlas(const Texture& texture, Uploaded& uploaded, const TextureStore& textures)
{
    if (!Reserve(uploaded, textures))
    {
        uploaded.keepsOwn = true; // not to look again at every draw
        return;
    }
    std::vector<std::uint32_t> read;
    const std::uint32_t* pixels = texture.pixels.data();
    if (!QuadShaping::Whole(texture))
    {
        read.resize(static_cast<std::size_t>(uploaded.width) * uploaded.height);
        if (!ReadOwn(uploaded.name, read.data()))
        {
            FreePlace(uploaded);
            uploaded.keepsOwn = true;
            return;
        }
        pixels = read.data();
    }
    const GLuint own = uploaded.name;
    Flush(); // quads waiting read the texture of its own
    Fill(pixels, uploaded);
    glDeleteTextures(1, &own);
    uploaded.name = 0;
}

void GlRenderer::Unplace(Uploaded& uploaded)
{
    damage_.Forget(); // the pictures drawn may change
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(uploaded.width) * uploaded.height);
    // Unread, it stays where it is, drawn filtered from the atlas.
    if (!ReadAtlas(uploaded, pixels.data()))
        return;
    Flush(); // quads waiting read the place, which another may take
    FreePlace(uploaded);
    uploaded.placed = false;
    uploaded.keepsOwn = true;
    uploaded.nearest = false;
    uploaded.name = NewTexture(uploaded.width, uploaded.height, pixels.data());
}

bool GlRenderer::ReadAtlas(const Uploaded& uploaded, std::uint32_t* pixels)
{
    ClearErrors();
    const GLuint framebuffer = BindFramebuffer();
    ReadThrough(pages_[uploaded.page].name);
    // The texture's first row is the framebuffer's bottom one: rows come
    // in the texture's order.
    const bool complete = gl.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    if (complete)
        glReadPixels(uploaded.x, uploaded.y, uploaded.width, uploaded.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     pixels);
    DropFramebuffer(framebuffer);
    statesSent_ = 0; // the read waits for all that was sent
    return complete && glGetError() == GL_NO_ERROR;
}

void GlRenderer::TextureChanged(TextureHandle texture, const TextureRegion& region, const TextureStore& textures)
{
    damage_.Forget(); // the pictures drawn may change
    auto it = uploaded_.find(texture);
    const Texture* t = textures.Find(texture);
    if (it == uploaded_.end() || !t)
        return; // uploaded whole when first drawn
    Flush(); // quads drawn before the change keep the old pixels
    QuadShaping::Update(it->second, *t, region);
    const Uploaded& uploaded = it->second;
    glBindTexture(GL_TEXTURE_2D, uploaded.placed ? pages_[uploaded.page].name : uploaded.name);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, t->width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, uploaded.x + region.x, uploaded.y + region.y, region.width, region.height, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, t->pixels.data() + static_cast<std::size_t>(region.y) * t->width + region.x);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool GlRenderer::ReadTexture(TextureHandle texture, std::uint32_t* pixels)
{
    auto it = uploaded_.find(texture);
    if (it == uploaded_.end() || !pixels)
        return false;
    if (it->second.placed)
        return ReadAtlas(it->second, pixels);
    return ReadOwn(it->second.name, pixels);
}

bool GlRenderer::ReadOwn(unsigned name, std::uint32_t* pixels)
{
    ClearErrors();
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::TextureFreed(TextureHandle texture)
{
    damage_.Forget(); // the pictures drawn may change
    auto it = uploaded_.find(texture);
    if (it == uploaded_.end())
        return;
    Flush();
    // Freeing the place may erase its page's entry, never this one.
    if (it->second.placed)
        FreePlace(it->second);
    else
        glDeleteTextures(1, &it->second.name);
    uploaded_.erase(it);
}

void GlRenderer::ReadPixels(int width, int height, std::vector<std::uint32_t>& pixels)
{
    // The frame as asked for so far: clears held back for its end too.
    if (tracking_ && !clears_.empty())
        SendEarly();
    Flush();
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * height);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    statesSent_ = 0; // the read waits for all that was sent
    pixels.resize(rows.size());
    // OpenGL's rows run bottom-up; the picture is opaque whatever alpha the blending left.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                rows[static_cast<std::size_t>(height - 1 - y) * width + x] | 0xFF000000u;
}

void GlRenderer::TrackFrame()
{
    const FrameDamage::Rect view = grid_.ViewPixels();
    // The window's own clear reaches past the view, to its borders.
    const int everywhere = 1 << 20;
    for (const ClearRun& clear : clears_)
        damage_.Add(FrameDamage::Mix(FrameDamage::Mix(1, clear.colour), clear.window),
                    clear.window ? FrameDamage::Rect{-everywhere, -everywhere, everywhere, everywhere} : view);
    for (std::size_t b = 0; b < batcher_.GetBatchCount(); ++b)
    {
        const QuadBatcher::Batch& batch = batcher_.GetBatch(b);
        std::uint64_t state = FrameDamage::Mix(FrameDamage::Mix(2, batch.texture), batch.blend);
        std::uint32_t clip[sizeof batch.clip / sizeof(std::uint32_t)];
        std::memcpy(clip, &batch.clip, sizeof clip);
        for (std::uint32_t word : clip)
            state = FrameDamage::Mix(state, word);
        for (std::size_t q = 0; q < batch.quads.size(); ++q)
        {
            std::uint32_t corners[4 * sizeof(Vertex) / sizeof(std::uint32_t)];
            std::memcpy(corners, &vertices_[static_cast<std::size_t>(batch.quads[q]) * 4], sizeof corners);
            std::uint64_t hash = state;
            for (std::uint32_t word : corners)
                hash = FrameDamage::Mix(hash, word);
            damage_.Add(hash, grid_.PixelsOf(batch.boxes[q]));
        }
    }
    FrameDamage::Rect damage{0, 0, 0, 0};
    const bool matched = damage_.End(damage);
    // No damage lies inside any view, wherever the view starts in the window.
    const bool inside = damage.IsEmpty() || (damage.left >= view.left && damage.bottom >= view.bottom &&
                                             damage.right <= view.right && damage.top <= view.top);
    // A frame that clears nothing draws over what the last one left, so it
    // and the next are drawn whole.
    redrawing_ = matched && !sentEarly_ && !clears_.empty() && inside;
    if (sentEarly_ || clears_.empty())
        damage_.Forget();
    sentEarly_ = false;
    if (!redrawing_)
    {
        SendClears();
        return;
    }
    redraw_ = damage;
    counting_.redrawn = damage.IsEmpty() ? 0 : (damage.right - damage.left) * (damage.top - damage.bottom);
    if (!damage.IsEmpty())
    {
        for (const ClearRun& clear : clears_)
            FillDamage(clear.colour);
    }
    clears_.clear();
}

void GlRenderer::FillDamage(std::uint32_t colour)
{
    const auto corner = [colour](float x, float y) {
        return Vertex{x, y, static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                      static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 24), 0.0f, 0.0f};
    };
    const float width = grid_.ScreenWidth();
    const float height = grid_.ScreenHeight();
    const Vertex fill[4] = {corner(0.0f, 0.0f), corner(width, 0.0f), corner(width, height), corner(0.0f, height)};
    gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof fill, fill, GL_STREAM_DRAW);
    PointAttributes(0);
    // Unblended, each pixel takes the clear's very colour.
    sentTexture_ = 0;
    sentBlend_ = BLEND_ALPHABLEND | OpaqueBlend;
    Use(sentTexture_, sentBlend_);
    Scissor(GraphicsClip{});
    DrawQuads(0, 1);
}
