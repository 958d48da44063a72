/*
 * Runs each process-log line under one lock: constructing a LogLine takes it, and its destructor
 * ends the line and then releases it.
 */
#include "core/Log.h"

#include "core/LogSection.h"

Log::Log() : m_stream(new LogStream()) {}

void Log::SetStream(const IntrusivePtr<LogStream>& stream)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_stream = stream;
}

LogLine::LogLine(const LogLevel& level) : LogLine(level, Log::Instance()->GetStream()) {}

LogLine::LogLine(const LogLevel& level, const IntrusivePtr<LogStream>& stream)
{
    Log::Instance()->Lock();
    m_stream = stream;
    m_stream->SetLevel(level);
}

LogLine::~LogLine()
{
    if (m_endPending) {
        m_stream->EndLine();
    }
    // The handle goes while the lock is held, because its reference count is a plain integer.
    m_stream.Reset();
    Log::Instance()->Unlock();
}

void LogFromSource(const char* file, int line, const char* signature, const LogLevel& level,
                   const std::string& message)
{
    // Must outlive the temporary LogLine, whose destructor writes the line.
    LogSection section(Log::Instance()->GetStream(), LogSection::SourceName(file, line, signature), std::string(),
                       true);
    LogLine(level) << message;
}
