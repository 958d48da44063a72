#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <type_traits>

#include "core/IntrusivePtr.h"
#include "core/LogLevel.h"
#include "core/LogTarget.h"

class Printable;

// Builds log lines and hands each finished line to every target. The
// section stack names where a line comes from; the base section is "Main".
// Takes no lock: the process log's callers hold Log's lock around a line.
class LogStream : public RefCounted {
public:
    LogStream();

    // The level of the line under construction; it stays for later lines.
    LogStream& SetLevel(const LogLevel& level);

    LogStream& operator<<(const char* text);
    LogStream& operator<<(const std::string& text);
    LogStream& operator<<(int32_t value);
    LogStream& operator<<(int64_t value);
    // Other whole numbers print as their 64-bit signed value.
    template <class Number, class = std::enable_if_t<std::is_integral_v<Number>>>
    LogStream& operator<<(Number value)
    {
        return *this << int64_t(value);
    }
    // Ends the line under construction (when it holds text), then writes
    // the printable as a line of its own at its level.
    LogStream& operator<<(const Printable& printable);
    // For the end-of-line marker: stream << "text" << EndLine.
    LogStream& operator<<(LogStream& (*marker)(LogStream&)) { return marker(*this); }

    // Writes the line under construction and empties it.
    LogStream& EndLine();

    // Announces the current section once, then passes the line to every target.
    void WriteLine(int32_t level, int32_t indent, const std::string& name, const std::string& text,
                   const std::string& message);

    void AddTarget(const IntrusivePtr<LogTarget>& target);
    void RemoveTarget(const IntrusivePtr<LogTarget>& target);
    // The first target's file that has one; empty when none has.
    std::string GetFilePath() const;

private:
    friend class LogSection;

    struct Section {
        std::string name;
        std::string text;
        bool announced;
    };

    PtrList<LogTarget> m_targets;
    std::list<Section> m_sections;
    std::string m_line;
    int32_t m_level = 0;
    int32_t m_indent = 0;
};

// The end-of-line marker of a chain.
inline LogStream& EndLine(LogStream& stream)
{
    return stream.EndLine();
}
