#include "platform/GlRenderer.h"

#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_video.h>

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
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)

struct GlFunctions
{
#define TALVIK_GL_MEMBER(type, name) type name = nullptr;
    TALVIK_GL_FUNCTIONS(TALVIK_GL_MEMBER)
#undef TALVIK_GL_MEMBER
};
GlFunctions gl;

const char* const VertexShader = R"(#version 120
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

// mode 0: untextured; 1: texture times colour; 2: texture plus colour.
const char* const FragmentShader = R"(#version 120
uniform sampler2D image;
uniform int mode;
varying vec4 vertexColour;
varying vec2 vertexTexcoord;
void main()
{
    if (mode == 0) {
        gl_FragColor = vertexColour;
    } else {
        vec4 t = texture2D(image, vertexTexcoord);
        if (mode == 1)
            gl_FragColor = t * vertexColour;
        else
            gl_FragColor = vec4(min(t.rgb + vertexColour.rgb, 1.0), t.a * vertexColour.a);
    }
}
)";

enum Attribute { PositionAttribute, ColourAttribute, TexcoordAttribute };

const std::size_t BatchQuads = 4096; // indices stay below 65536

std::string InfoLog(GLuint object, bool program)
{
    char text[1024] = {};
    if (program)
        gl.GetProgramInfoLog(object, sizeof text, nullptr, text);
    else
        gl.GetShaderInfoLog(object, sizeof text, nullptr, text);
    return text;
}

GLuint Compile(GLenum type, const char* source, std::string& error)
{
    GLuint shader = gl.CreateShader(type);
    gl.ShaderSource(shader, 1, &source, nullptr);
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
    indices_.reserve(BatchQuads * 6);
    for (std::size_t q = 0; q < BatchQuads; ++q)
    {
        auto base = static_cast<std::uint16_t>(q * 4);
        for (int corner : {0, 1, 2, 0, 2, 3})
            indices_.push_back(static_cast<std::uint16_t>(base + corner));
    }
    vertices_.reserve(BatchQuads * 4);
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

    GLuint vertex = Compile(GL_VERTEX_SHADER, VertexShader, error);
    GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, FragmentShader, error) : 0;
    if (!fragment)
    {
        if (vertex)
            gl.DeleteShader(vertex);
        return false;
    }
    program_ = gl.CreateProgram();
    gl.AttachShader(program_, vertex);
    gl.AttachShader(program_, fragment);
    gl.BindAttribLocation(program_, PositionAttribute, "position");
    gl.BindAttribLocation(program_, ColourAttribute, "colour");
    gl.BindAttribLocation(program_, TexcoordAttribute, "texcoord");
    gl.LinkProgram(program_);
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        error = "Can't link the shader: " + InfoLog(program_, true);
        Destroy();
        return false;
    }
    gl.UseProgram(program_);
    gl.Uniform1i(gl.GetUniformLocation(program_, "image"), 0);
    modeLocation_ = gl.GetUniformLocation(program_, "mode");
    projectionLocation_ = gl.GetUniformLocation(program_, "projection");

    const Vertex* first = vertices_.data();
    gl.VertexAttribPointer(PositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &first->x);
    gl.VertexAttribPointer(ColourAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), &first->r);
    gl.VertexAttribPointer(TexcoordAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &first->u);
    for (GLuint a : {PositionAttribute, ColourAttribute, TexcoordAttribute})
        gl.EnableVertexAttribArray(a);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return true;
}

void GlRenderer::Destroy()
{
    for (const auto& entry : names_)
        glDeleteTextures(1, &entry.second);
    names_.clear();
    if (program_)
        gl.DeleteProgram(program_);
    program_ = 0;
    vertices_.clear();
    batchStarted_ = false;
}

std::string GlRenderer::Description() const
{
    auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string("?");
    };
    return text(GL_RENDERER) + ", " + text(GL_VERSION);
}

void GlRenderer::Begin(const TextureRegion& viewport, int screenWidth, int screenHeight)
{
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    gl.Uniform4f(projectionLocation_, 2.0f / static_cast<float>(screenWidth),
                 -2.0f / static_cast<float>(screenHeight), -1.0f, 1.0f);
    batchStarted_ = false;
}

void GlRenderer::Clear(std::uint32_t colour)
{
    Flush();
    auto channel = [colour](int shift) { return static_cast<float>((colour >> shift) & 0xFF) / 255.0f; };
    glClearColor(channel(16), channel(8), channel(0), channel(24));
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::Draw(const GraphicsQuad& quad, const TextureStore& textures)
{
    if (!batchStarted_ || quad.texture != texture_ || quad.blend != blend_ || vertices_.size() >= BatchQuads * 4)
        Use(quad.texture, quad.blend, textures);
    for (const GraphicsVertex& v : quad.v)
    {
        vertices_.push_back({v.x, v.y, static_cast<std::uint8_t>(v.colour >> 16),
                             static_cast<std::uint8_t>(v.colour >> 8), static_cast<std::uint8_t>(v.colour),
                             static_cast<std::uint8_t>(v.colour >> 24), v.u, v.v});
    }
}

void GlRenderer::Use(TextureHandle texture, std::uint32_t blend, const TextureStore& textures)
{
    Flush();
    texture_ = texture;
    blend_ = blend;
    batchStarted_ = true;
    textureName_ = 0;
    if (const Texture* t = textures.Find(texture))
    {
        auto it = names_.find(texture);
        if (it == names_.end())
            it = names_.emplace(texture, Upload(*t)).first;
        textureName_ = it->second;
        glBindTexture(GL_TEXTURE_2D, textureName_);
    }
    gl.Uniform1i(modeLocation_, !textureName_ ? 0 : (blend & BLEND_COLORADD) ? 2 : 1);
    glBlendFunc(GL_SRC_ALPHA, (blend & BLEND_ALPHABLEND) ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
}

void GlRenderer::Flush()
{
    if (vertices_.empty())
        return;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                   indices_.data());
    vertices_.clear();
}

void GlRenderer::EndFrame()
{
    Flush();
    glFlush();
}

unsigned GlRenderer::Upload(const Texture& texture)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, texture.pixels.data());
    return name;
}

void GlRenderer::TextureChanged(TextureHandle texture, const TextureRegion& region, const TextureStore& textures)
{
    auto it = names_.find(texture);
    const Texture* t = textures.Find(texture);
    if (it == names_.end() || !t)
        return; // uploaded whole when first drawn
    Flush(); // quads drawn before the change keep the old pixels
    glBindTexture(GL_TEXTURE_2D, it->second);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, t->width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, region.x, region.y, region.width, region.height, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, t->pixels.data() + static_cast<std::size_t>(region.y) * t->width + region.x);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, textureName_);
}

void GlRenderer::TextureFreed(TextureHandle texture)
{
    auto it = names_.find(texture);
    if (it == names_.end())
        return;
    Flush();
    glDeleteTextures(1, &it->second);
    names_.erase(it);
    if (texture == texture_)
    {
        batchStarted_ = false;
        textureName_ = 0;
    }
}

void GlRenderer::ReadPixels(int width, int height, std::vector<std::uint32_t>& pixels)
{
    Flush();
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * height);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    pixels.resize(rows.size());
    // OpenGL's rows run bottom-up; the picture is opaque whatever alpha the blending left.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                rows[static_cast<std::size_t>(height - 1 - y) * width + x] | 0xFF000000u;
}
