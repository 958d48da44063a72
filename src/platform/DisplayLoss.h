#pragma once

// What happens when the connection to the X display breaks (its server
// ended or the socket closed). Xlib's own answer ends the process through
// exit(), whose handlers then tear the program down over the dead
// connection: a window destroyed there waits for an answer that never
// comes, spinning, or crashes. The function given is called instead; it
// must not return (it ends the process without exit handlers).
//
// Takes effect only where Xlib is loaded (SDL's X11 video driver has loaded
// it by the time its window is open); false elsewhere. Until
// StopWatchingDisplayLoss, Xlib's previous handler is kept aside.
bool WatchDisplayLoss(void (*lost)());
void StopWatchingDisplayLoss();
