#pragma once

#include <string>

// The error code of the last failed platform call on this thread, and the
// system's text for a code.
int PlatformLastError();
std::string PlatformErrorText(int code);
