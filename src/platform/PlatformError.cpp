#include "platform/PlatformError.h"

#include <cerrno>
#include <cstring>

int PlatformLastError()
{
    return errno;
}

std::string PlatformErrorText(int code)
{
    char buffer[256] = {};
    // The GNU strerror_r may return a static text instead of filling the buffer.
    return strerror_r(code, buffer, sizeof(buffer));
}
