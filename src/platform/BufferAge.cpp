/*
 * Finds how old the current OpenGL context's back buffer is by asking GLX or EGL, whichever made
 * the context. Both are reached only through libraries already loaded in the process, so nothing
 * is linked or loaded for it. Each query first compares the library's current context with SDL's
 * and returns false on a mismatch, which lets the next one try. Once it returns true the interface
 * is settled, even if the age stays -1 because a function or the extension is missing.
 */
#include "platform/BufferAge.h"

#include <SDL2/SDL_video.h>

#include <dlfcn.h>

#include <algorithm>

namespace
{
bool Offers(const char* extensions, const std::string& name)
{
    // The spaces on both sides make the search match whole names only: a longer name that merely
    // begins with this one does not count. A null list becomes an empty string, in which nothing
    // is found.
    const std::string all = extensions ? std::string(" ") + extensions + " " : std::string();
    return all.find(" " + name + " ") != std::string::npos;
}

// A library the process has loaded already (SDL loads the window system's
// interface itself), for as long as this lives; none where it is not.
class LoadedLibrary
{
public:
    // RTLD_NOLOAD gives null for a library that is not loaded; otherwise the handle adds a
    // reference, which the destructor gives back.
    explicit LoadedLibrary(const char* name) : handle_(dlopen(name, RTLD_LAZY | RTLD_NOLOAD)) {}
    ~LoadedLibrary()
    {
        if (handle_)
            dlclose(handle_);
    }
    // A copy would close the same handle twice.
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    template <typename Function> Function Find(const char* name) const
    {
        return handle_ ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
    }

private:
    void* handle_;
};

// The context's own interface's current context: each library keeps its
// own, and the one holding SDL's made it.
template <typename Current> bool MadeBy(const LoadedLibrary& library, const char* currentName, void* context)
{
    const auto current = library.Find<Current>(currentName);
    return context && current && current() == context;
}

bool GlxAge(void* context, int& age)
{
    // libGLX under the vendor-neutral dispatch, else the driver's libGL.
    const LoadedLibrary libraries[] = {LoadedLibrary("libGLX.so.0"), LoadedLibrary("libGL.so.1")};
    using CurrentContext = void* (*)();
    const LoadedLibrary* made = nullptr;
    for (const LoadedLibrary& library : libraries)
    {
        // The first match wins, so libGLX goes before libGL when both report the context.
        if (!made && MadeBy<CurrentContext>(library, "glXGetCurrentContext", context))
            made = &library;
    }
    if (!made)
        return false;
    const LoadedLibrary& glx = *made;
    using CurrentDisplay = void* (*)();
    using CurrentDrawable = unsigned long (*)();
    using QueryContext = int (*)(void*, void*, int, int*);
    using QueryExtensions = const char* (*)(void*, int);
    using QueryDrawable = void (*)(void*, unsigned long, int, unsigned int*);
    const auto currentDisplay = glx.Find<CurrentDisplay>("glXGetCurrentDisplay");
    const auto currentDrawable = glx.Find<CurrentDrawable>("glXGetCurrentDrawable");
    const auto queryContext = glx.Find<QueryContext>("glXQueryContext");
    const auto queryExtensions = glx.Find<QueryExtensions>("glXQueryExtensionsString");
    const auto queryDrawable = glx.Find<QueryDrawable>("glXQueryDrawable");
    age = -1;
    if (!currentDisplay || !currentDrawable || !queryContext || !queryExtensions || !queryDrawable)
        return true;
    const int GlxScreen = 0x800C;
    const int GlxBackBufferAge = 0x20F4;
    void* const display = currentDisplay();
    int screen = 0;
    // The order matters: the screen is needed for the extension list, and the age may be asked for
    // only where that list names it. glXQueryContext returns 0 on success.
    if (!display || queryContext(display, context, GlxScreen, &screen) != 0 ||
        !Offers(queryExtensions(display, screen), "GLX_EXT_buffer_age"))
        return true;
    unsigned int value = 0;
    queryDrawable(display, currentDrawable(), GlxBackBufferAge, &value);
    // Capped before the cast, so that a huge unsigned value cannot turn negative and pass for -1,
    // the extension not offered: 0xFFFFFFFF becomes 1000.
    age = static_cast<int>(std::min(value, 1000u));
    return true;
}

bool EglAge(void* context, int& age)
{
    LoadedLibrary egl("libEGL.so.1");
    using CurrentContext = void* (*)();
    if (!MadeBy<CurrentContext>(egl, "eglGetCurrentContext", context))
        return false;
    using CurrentDisplay = void* (*)();
    using CurrentSurface = void* (*)(int);
    using QueryString = const char* (*)(void*, int);
    using QuerySurface = unsigned (*)(void*, void*, int, int*);
    const auto currentDisplay = egl.Find<CurrentDisplay>("eglGetCurrentDisplay");
    const auto currentSurface = egl.Find<CurrentSurface>("eglGetCurrentSurface");
    const auto queryString = egl.Find<QueryString>("eglQueryString");
    const auto querySurface = egl.Find<QuerySurface>("eglQuerySurface");
    age = -1;
    if (!currentDisplay || !currentSurface || !queryString || !querySurface)
        return true;
    const int EglExtensions = 0x3055;
    const int EglDraw = 0x3059;
    const int EglBufferAge = 0x313D;
    void* const display = currentDisplay();
    int value = 0;
    // Unlike the GLX call above, eglQuerySurface returns nonzero on success.
    if (!display || !Offers(queryString(display, EglExtensions), "EGL_EXT_buffer_age") ||
        !querySurface(display, currentSurface(EglDraw), EglBufferAge, &value))
        return true;
    // A negative answer becomes 0, age unknown, since -1 is kept for a missing extension.
    age = std::max(value, 0);
    return true;
}
} // namespace

BufferAge CurrentBufferAge()
{
    void* const context = SDL_GL_GetCurrentContext();
    BufferAge result;
    // EGL is asked only when GLX did not make the context. With neither, the result keeps its
    // defaults: an empty api and age -1.
    if (GlxAge(context, result.age))
        result.api = "GLX";
    else if (EglAge(context, result.age))
        result.api = "EGL";
    return result;
}
