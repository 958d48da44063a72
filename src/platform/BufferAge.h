#pragma once

#include <string>

// The age of the current OpenGL context's back buffer, as the window
// system interface that made the context tells it (GLX_EXT_buffer_age or
// EGL_EXT_buffer_age): 1 when it holds the last frame, 0 when unknown, -1
// where the extension is not offered or no context is current.
struct BufferAge
{
    // "GLX", "EGL", or empty when neither made the current context.
    std::string api;
    int age = -1;
};

// Asks only the interface whose current context is the one current now:
// on X11 SDL makes it with GLX, or with EGL where told to, and a GLX query
// of a drawable GLX did not make is an X error, which ends the program.
BufferAge CurrentBufferAge();
