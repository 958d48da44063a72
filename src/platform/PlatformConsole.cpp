/*
 * Writes straight to the descriptor, continuing after partial writes and dropping the rest on an
 * error.
 */
#include "platform/PlatformConsole.h"

#include <unistd.h>

void PlatformWriteStderr(const std::string& text)
{
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = write(STDERR_FILENO, data, left);
        if (written <= 0) {
            return;
        }
        data += written;
        left -= size_t(written);
    }
}
