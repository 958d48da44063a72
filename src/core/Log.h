#pragma once

#include <mutex>
#include <string>
#include <type_traits>

#include "core/IntrusivePtr.h"
#include "core/LogLevel.h"
#include "core/LogStream.h"
#include "core/Printable.h"
#include "core/Singleton.h"

// The process log: one stream and the lock taken around each line. A line
// is Lock, GetStream, SetLevel, the appends, EndLine, Unlock; LogLine below
// does exactly that.
class Log : public Singleton<Log> {
public:
    IntrusivePtr<LogStream> GetStream() const { return m_stream; }
    // Lines from now on go to that stream (a battle's log, for a while).
    void SetStream(const IntrusivePtr<LogStream>& stream);
    // Re-entrant: a line written while the same thread holds the lock nests.
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

private:
    friend class Singleton<Log>;
    Log();
    ~Log() = default;

    std::recursive_mutex m_lock;
    IntrusivePtr<LogStream> m_stream;
};

// One line of the process log under its lock, ended when the object goes:
//     LogLine(LogLevel::Warning) << "Cannot remove task: task not found";
// A Printable appended last writes its own line and leaves nothing to end.
class LogLine {
public:
    explicit LogLine(const LogLevel& level);
    // A line into that stream instead of the process log's current one.
    LogLine(const LogLevel& level, const IntrusivePtr<LogStream>& stream);
    ~LogLine();
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;

    template <class Value>
    LogLine& operator<<(const Value& value)
    {
        *m_stream << value;
        m_endPending = !std::is_base_of_v<Printable, Value>;
        return *this;
    }

private:
    IntrusivePtr<LogStream> m_stream;
    bool m_endPending = true;
};

// One line inside an indented section named for its source position (see
// LogSection::SourceName): how the engine's file, directory and XML code
// reports a failure. Pass __FILE__ and __LINE__.
void LogFromSource(const char* file, int line, const char* signature, const LogLevel& level,
                   const std::string& message);
