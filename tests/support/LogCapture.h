#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/LogLevel.h"
#include "core/LogStream.h"

// Records every line written to a log stream (the process log's by default)
// while it lives, so that a test can assert log lines:
//
//     LogCapture log;
//     manager.RemoveTask(stranger);
//     EXPECT_TRUE(log.Has(LogLevel::Warning, "Cannot remove task: task not found"));
//
// Section banners are recorded too, with level kBannerLevel and the
// section's name. Other targets of the stream are not affected.
class LogCapture {
public:
    struct Line {
        int32_t level;
        int32_t indent;
        std::string name;    // the current section's name (the banner text for banners)
        std::string text;    // the current section's text
        std::string message;
        std::string formatted; // the line as a file target writes it
    };

    LogCapture();
    explicit LogCapture(const IntrusivePtr<LogStream>& stream);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const;
    // How many lines of that level carry exactly that message.
    size_t Count(const LogLevel& level, const std::string& message) const;
    bool Has(const LogLevel& level, const std::string& message) const { return Count(level, message) > 0; }
    // How many lines of that level or a graver one there are.
    size_t CountFrom(const LogLevel& level) const;
    // The messages of the lines that are not banners, in order.
    std::vector<std::string> Messages() const;
    void Clear();

private:
    class Target;

    IntrusivePtr<LogStream> m_stream;
    IntrusivePtr<Target> m_target;
};
