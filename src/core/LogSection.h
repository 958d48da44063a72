#pragma once

#include <string>

#include "core/IntrusivePtr.h"
#include "core/LogStream.h"

// A scope that names where the lines written inside it come from. Its
// banner "[ name ]" is written once, before the first line inside it; lines
// inside carry its text. With indent, lines inside are indented one step more.
class LogSection {
public:
    LogSection(const IntrusivePtr<LogStream>& stream, const std::string& name, const std::string& text,
               bool indent);
    ~LogSection();
    LogSection(const LogSection&) = delete;
    LogSection& operator=(const LogSection&) = delete;

    // The name of a section opened in a source file of the engine: the
    // file's path below src/ without its extension, "(line) ", the
    // operation's signature and ": ", e.g.
    // "core/util/file/MemoryFile(57) bool MemoryFile::Close(): ".
    static std::string SourceName(const char* file, int line, const char* signature);

private:
    IntrusivePtr<LogStream> m_stream;
    bool m_indents;
};
