/*
 * Turns the parts of a log line into its final text and produces the banners around a target's
 * output. Banners travel through the virtual Write with their text in the name argument, because
 * Format prints just the name at banner level. Write is pure here, so the opening and closing must
 * be requested while the derived object exists.
 */
#include "core/LogTarget.h"

#include <cstdio>

#include "core/ClockSource.h"
#include "core/LogLevel.h"
#include "core/SystemInfo.h"
#include "core/TextUtil.h"

namespace {
const std::string kRule(68, '-');
}

std::string LogTarget::Format(int32_t level, int32_t indent, const std::string& name, const std::string& text,
                              const std::string& message) const
{
    uint16_t year, month, day, hour, minute, second;
    SplitFileTime(ClockSource::Current().ReadFileTime(true), year, month, day, hour, minute, second);
    char stamp[64];
    // Month comes first and the year keeps two digits, so 2008 prints as 08.
    std::snprintf(stamp, sizeof(stamp), "%02d/%02d/%02d %02d:%02d:%02d: ", month, day, year % 100, hour, minute,
                  second);

    std::string line = stamp;
    for (int32_t i = 0; i < indent; ++i) {
        line += "  ";
    }
    if (level == kBannerLevel) {
        line += "[ " + name + " ]";
    } else {
        if (!text.empty()) {
            line += text + ": ";
        }
        line += LogLevel::Tag(level);
        line += message;
    }
    line += '\n';
    return line;
}

void LogTarget::WriteOpening(const std::string& created)
{
    WriteBanner(kRule);
    SystemInfoReport(*this);
    WriteBanner(created);
    WriteBanner("Framework version: 2.0.0-lindar compiled at Oct 24 2008");
    WriteBanner(kRule);
}

void LogTarget::WriteClosing()
{
    WriteBanner(kRule);
    WriteBanner("Log target closed");
    WriteBanner(kRule);
}

void LogTarget::WriteBanner(const std::string& text)
{
    // A text "Log target closed" comes out of Format as "[ Log target closed ]", without indent.
    Write(kBannerLevel, 0, text, std::string(), std::string());
}
