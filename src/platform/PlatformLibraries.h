#pragma once

#include <string>
#include <vector>

// The files of the shared objects now loaded, in the loader's order (the
// program itself is left out).
std::vector<std::string> PlatformLoadedLibraries();

// Keeps every shared object loaded so far mapped for the rest of the
// process, whatever dlclose calls follow. Memory that a library leaves
// behind is then still named after it in a leak report (the OpenGL driver
// is unloaded when its display closes). Returns how many objects it pinned.
int PlatformPinLoadedLibraries();
