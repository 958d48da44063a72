/*
 * Tracks position and size for a file without storing bytes, and builds string storage on the
 * virtual Read and Write, so it works for every derived file. WriteString and ReadString both take
 * the prefix width from ShortStringLengths, which must therefore have the same value for reading
 * as it had for writing.
 */
#include "core/util/file/BaseFile.h"

#include <algorithm>
#include <cstdint>

#include "core/Log.h"
#include "core/TextUtil.h"

bool ShortStringLengths = true;

namespace {
const long kLongestReadString = 10000;
const long kLongestShortString = 32767;

void WarnTruncated(long length)
{
    LogLine(LogLevel::Warning) << "BaseFile: string truncated because it too long: " << length;
}
} // namespace

bool BaseFile::Close()
{
    return false;
}

long BaseFile::Read(void*, long count)
{
    m_position += count;
    return count;
}

long BaseFile::Write(const void*, long count)
{
    m_position += count;
    // Writing only ever grows the size; overwriting earlier bytes leaves it alone.
    if (GetSize() < m_position) {
        SetSize(m_position);
    }
    return count;
}

long BaseFile::Seek(long offset, ESeekType origin)
{
    switch (origin) {
    case SeekCurrent:
        m_position += offset;
        break;
    case SeekEnd:
        m_position = GetSize() - offset;
        break;
    default:
        m_position = offset;
        break;
    }
    m_position = std::max(m_position, 0L);
    return m_position;
}

bool BaseFile::IsEOF()
{
    return m_position == GetSize();
}

long BaseFile::GetSize()
{
    return m_size;
}

void BaseFile::SetSize(long size)
{
    m_size = size;
}

std::string BaseFile::GetName()
{
    return std::string();
}

BaseFile& WriteString(BaseFile& file, const std::string& text)
{
    long length = long(text.size());
    unsigned char prefix[4];
    long prefixSize = 4;
    if (ShortStringLengths) {
        // ReadString takes the 16-bit prefix as signed, so a greater length would come back
        // negative.
        if (length > kLongestShortString) {
            WarnTruncated(length);
            length = kLongestShortString;
        }
        prefixSize = 2;
    }
    for (long i = 0; i < prefixSize; ++i) {
        // Low byte first, whatever the machine's byte order: length 300 is written as 44, 1.
        prefix[i] = static_cast<unsigned char>(uint32_t(length) >> (8 * i));
    }
    file.Write(prefix, prefixSize);
    if (length != 0) {
        file.Write(text.data(), length);
    }
    return file;
}

BaseFile& ReadString(BaseFile& file, std::string& text)
{
    text.clear();
    unsigned char prefix[4] = {};
    long length = 0;
    if (ShortStringLengths) {
        file.Read(prefix, 2);
        // Sign-extended, so 255, 255 becomes -1 and meets the negative test below.
        length = int16_t(uint16_t(prefix[0] | prefix[1] << 8));
    } else {
        file.Read(prefix, 4);
        length = int32_t(uint32_t(prefix[0]) | uint32_t(prefix[1]) << 8 | uint32_t(prefix[2]) << 16 |
                         uint32_t(prefix[3]) << 24);
    }
    if (length == 0) {
        return file;
    }
    if (length < 0 || length > kLongestReadString) {
        WarnTruncated(length);
        length = kLongestReadString;
    }
    // Zero-filled first: bytes that do not arrive end the text.
    text.assign(size_t(length), '\0');
    file.Read(&text[0], length);
    // Without a zero byte find gives npos, the largest size_t, and the minimum keeps the full
    // length.
    text.resize(std::min(text.find('\0'), text.size()));
    return file;
}

BaseFile& operator<<(BaseFile& file, const std::string& text)
{
    return WriteString(file, text);
}

BaseFile& operator>>(BaseFile& file, std::string& text)
{
    return ReadString(file, text);
}

std::string MakeDataPath(const std::string& path)
{
    std::string result = ToLower(path);
    // Only a leading slash brings the prefix: "/Gui\A.xml" becomes "data/gui/a.xml", while
    // "Gui\A.xml" becomes "gui/a.xml".
    if (!result.empty() && (result[0] == '/' || result[0] == '\\')) {
        result.insert(0, "data");
    }
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}
