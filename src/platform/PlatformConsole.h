#pragma once

#include <string>

// Writes the text to the process's standard error, unbuffered.
void PlatformWriteStderr(const std::string& text);
