/*
 * Replaces Xlib's fatal I/O error handler with one that calls the given function. Xlib is looked
 * up at run time and only if already loaded, and the handler that was set before is kept so that
 * stopping can restore it.
 */
#include "platform/DisplayLoss.h"

#include <dlfcn.h>

namespace
{
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

void (*lostFunction)() = nullptr;
SetIoErrorHandler setHandler = nullptr;
IoErrorHandler previous = nullptr;

int OnIoError(void*)
{
    lostFunction();
    return 0; // not reached: the function ends the process
}
} // namespace

bool WatchDisplayLoss(void (*lost)())
{
    if (!lost)
        return false;
    if (!setHandler)
    {
        // Kept loaded: the handler may be needed as long as Xlib is.
        void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        if (!xlib)
            return false;
        setHandler = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
        dlclose(xlib);
        if (!setHandler)
            return false;
    }
    lostFunction = lost;
    const IoErrorHandler was = setHandler(OnIoError);
    // On a repeated call Xlib hands back OnIoError itself; storing that would lose the real
    // earlier handler.
    if (was != OnIoError)
        previous = was;
    return true;
}

void StopWatchingDisplayLoss()
{
    if (!setHandler || !lostFunction)
        return;
    setHandler(previous);
    lostFunction = nullptr;
    previous = nullptr;
}
