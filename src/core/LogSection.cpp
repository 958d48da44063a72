/*
 * Keeps a named section on a stream's stack for the lifetime of an object, so sections of one
 * stream must be destroyed in reverse order of creation.
 */
#include "core/LogSection.h"

LogSection::LogSection(const IntrusivePtr<LogStream>& stream, const std::string& name, const std::string& text,
                       bool indent)
    : m_stream(stream), m_indents(indent)
{
    if (m_indents) {
        ++m_stream->m_indent;
    }
    m_stream->m_sections.push_back(LogStream::Section{name, text, false});
}

LogSection::~LogSection()
{
    if (m_indents) {
        --m_stream->m_indent;
    }
    m_stream->m_sections.pop_back();
}

std::string LogSection::SourceName(const char* file, int line, const char* signature)
{
    std::string path = file;
    size_t root = path.rfind("src/");
    if (root != std::string::npos) {
        path.erase(0, root + 4);
    }
    size_t extension = path.rfind('.');
    // A dot followed by a slash belongs to a directory, so "a.b/File" keeps its whole name.
    if (extension != std::string::npos && path.find('/', extension) == std::string::npos) {
        path.erase(extension);
    }
    return path + "(" + std::to_string(line) + ") " + signature + ": ";
}
