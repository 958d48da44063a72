#pragma once

#include <string>

// The system clipboard as UTF-8 text. Both calls fail (false) while the video
// subsystem is not running.
bool PlatformSetClipboardText(const std::string& utf8);
bool PlatformGetClipboardText(std::string& utf8);
