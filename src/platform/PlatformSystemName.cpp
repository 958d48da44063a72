/*
 * Fills both texts from a single uname call; if it fails, they keep their empty defaults.
 */
#include "platform/PlatformSystemName.h"

#include <sys/utsname.h>

PlatformSystemName PlatformGetSystemName()
{
    PlatformSystemName result;
    utsname name{};
    if (uname(&name) == 0) {
        result.os = std::string(name.sysname) + " " + name.release;
        result.computer = name.nodename;
    }
    return result;
}
