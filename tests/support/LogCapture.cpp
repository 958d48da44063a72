/*
 * Keeps the lines of a log stream in memory by adding a target of its own to it. The constructor
 * adds the target and the destructor removes it, and between the two each written line is appended
 * to one vector that the queries read. Clear empties that vector but leaves the target in place.
 */
#include "support/LogCapture.h"

#include "core/Log.h"
#include "core/LogTarget.h"

class LogCapture::Target : public LogTarget {
public:
    void Write(int32_t level, int32_t indent, const std::string& name, const std::string& text,
               const std::string& message) override
    {
        // The formatted text is made at once with the target's own Format, so a test can compare
        // it with file output.
        lines.push_back(Line{level, indent, name, text, message, Format(level, indent, name, text, message)});
    }

    std::vector<Line> lines;
};

LogCapture::LogCapture() : LogCapture(Log::Instance()->GetStream()) {}

LogCapture::LogCapture(const IntrusivePtr<LogStream>& stream) : m_stream(stream), m_target(new Target())
{
    m_stream->AddTarget(m_target);
}

LogCapture::~LogCapture()
{
    m_stream->RemoveTarget(m_target);
}

const std::vector<LogCapture::Line>& LogCapture::Lines() const
{
    return m_target->lines;
}

size_t LogCapture::Count(const LogLevel& level, const std::string& message) const
{
    size_t count = 0;
    for (const Line& line : m_target->lines) {
        if (line.level == level.GetValue() && line.message == message) {
            ++count;
        }
    }
    return count;
}

size_t LogCapture::CountFrom(const LogLevel& level) const
{
    size_t count = 0;
    for (const Line& line : m_target->lines) {
        // Graver levels have higher values. Banners are excluded by name, whatever their value.
        if (line.level >= level.GetValue() && line.level != kBannerLevel) {
            ++count;
        }
    }
    return count;
}

std::vector<std::string> LogCapture::Messages() const
{
    std::vector<std::string> messages;
    for (const Line& line : m_target->lines) {
        if (line.level != kBannerLevel) {
            messages.push_back(line.message);
        }
    }
    return messages;
}

void LogCapture::Clear()
{
    m_target->lines.clear();
}
