/*
 * Reopens the file for every line; the constructor's first open must come before WriteOpening, or
 * it would wipe the opening text.
 */
#include "core/TextFileLogTarget.h"

#include "core/util/file/DiskFile.h"

TextFileLogTarget::TextFileLogTarget(const std::string& fileName) : m_fileName(fileName)
{
    DiskFile file;
    if (file.Open(m_fileName, DiskFile::OpenWrite | DiskFile::OpenSystemPath)) {
        file.Close();
    }
    WriteOpening("Log target created (Plain text file). Filename: " + m_fileName);
}

TextFileLogTarget::~TextFileLogTarget()
{
    // Done here and not left to the base destructor, because by then a virtual call no longer
    // reaches this class's Write.
    WriteClosing();
}

void TextFileLogTarget::Write(int32_t level, int32_t indent, const std::string& name, const std::string& text,
                              const std::string& message)
{
    if (m_writing) {
        return;
    }
    m_writing = true;
    DiskFile file;
    if (file.Open(m_fileName, DiskFile::OpenAppend | DiskFile::OpenSystemPath)) {
        file.Seek(0, BaseFile::SeekEnd);
        std::string line = Format(level, indent, name, text, message);
        file.Write(line.data(), long(line.size()));
        file.Close();
    }
    m_writing = false;
}
