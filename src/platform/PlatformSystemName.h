#pragma once

#include <string>

struct PlatformSystemName {
    std::string os;       // system name and release, e.g. "Linux 6.1.0"
    std::string computer; // the network node name
};

// Both texts are empty when the system does not tell.
PlatformSystemName PlatformGetSystemName();
