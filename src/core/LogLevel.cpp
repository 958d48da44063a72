/*
 * Holds the four tagged levels and the lookup of their prefixes.
 */
#include "core/LogLevel.h"

const LogLevel LogLevel::Hint(1);
const LogLevel LogLevel::Warning(2);
const LogLevel LogLevel::Error(3);
const LogLevel LogLevel::Fatal(4);

const char* LogLevel::Tag(int32_t level)
{
    static const char* const tags[] = {"Hint: ", "Warning: ", "Error: ", "Fatal: "};
    // Level 2 reads tags[1]; -1 gives the empty text.
    return level >= 1 && level <= 4 ? tags[level - 1] : "";
}
