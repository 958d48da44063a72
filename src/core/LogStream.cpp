/*
 * Collects appended pieces in one buffer and passes the finished line to the targets in the order
 * they were added. EndLine and the Printable overload both meet in WriteLine, which takes the name
 * and text from the innermost section. Level and indent live in the stream and carry over from
 * line to line.
 */
#include "core/LogStream.h"

#include "core/Printable.h"

LogStream::LogStream()
{
    // This base entry lets EndLine call back() on the stack when no LogSection is open.
    m_sections.push_back(Section{"Main", std::string(), false});
}

LogStream& LogStream::SetLevel(const LogLevel& level)
{
    m_level = level.GetValue();
    return *this;
}

LogStream& LogStream::operator<<(const char* text)
{
    m_line += text;
    return *this;
}

LogStream& LogStream::operator<<(const std::string& text)
{
    m_line += text;
    return *this;
}

LogStream& LogStream::operator<<(int32_t value)
{
    m_line += std::to_string(value);
    return *this;
}

LogStream& LogStream::operator<<(int64_t value)
{
    m_line += std::to_string(value);
    return *this;
}

LogStream& LogStream::operator<<(const Printable& printable)
{
    // Pending text goes out first at m_level; the printable's own level is passed along without
    // changing m_level.
    if (!m_line.empty()) {
        EndLine();
    }
    const Section& current = m_sections.back();
    WriteLine(printable.GetLevel().GetValue(), m_indent, current.name, current.text,
              "{" + printable.ToString() + "}");
    return *this;
}

LogStream& LogStream::EndLine()
{
    const Section& current = m_sections.back();
    WriteLine(m_level, m_indent, current.name, current.text, m_line);
    m_line.clear();
    return *this;
}

void LogStream::WriteLine(int32_t level, int32_t indent, const std::string& name, const std::string& text,
                          const std::string& message)
{
    if (!m_sections.empty() && !m_sections.back().announced) {
        Section& current = m_sections.back();
        // Set before the nested call, which would otherwise announce the same section again
        // without end.
        current.announced = true;
        WriteLine(kBannerLevel, m_indent, current.name, current.text, std::string());
    }
    for (const IntrusivePtr<LogTarget>& target : m_targets) {
        target->Write(level, indent, name, text, message);
    }
}

void LogStream::AddTarget(const IntrusivePtr<LogTarget>& target)
{
    m_targets.push_back(target);
}

void LogStream::RemoveTarget(const IntrusivePtr<LogTarget>& target)
{
    // Compares object pointers and drops every entry for that target, so one added twice goes
    // completely.
    m_targets.remove(target);
}

std::string LogStream::GetFilePath() const
{
    for (const IntrusivePtr<LogTarget>& target : m_targets) {
        std::string path = target->GetFilePath();
        if (!path.empty())
            return path;
    }
    return std::string();
}
