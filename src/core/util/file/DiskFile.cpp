/*
 * Puts operating system files behind the BaseFile interface. Open resolves the path, takes a
 * handle and records the file's size; Read, Write and Seek first let the system act on the handle
 * and then pass the outcome to BaseFile, whose size and position accompany it. ReplaceFile builds
 * on this to swap a file's content by writing a second file and renaming it.
 */
#include "core/util/file/DiskFile.h"

#include "core/Log.h"
#include "core/SystemError.h"
#include "platform/PlatformError.h"
#include "platform/PlatformFile.h"

namespace {
const long kSeekFailed = 2147483647;

PlatformOpenMode PlatformMode(int mode)
{
    // OpenSystemPath is ignored here because it only affects the path: mode 5, OpenWrite with
    // OpenSystemPath, gives Write.
    if (mode & DiskFile::OpenAppend) {
        return PlatformOpenMode::Append;
    }
    return (mode & DiskFile::OpenWrite) ? PlatformOpenMode::Write : PlatformOpenMode::Read;
}
} // namespace

DiskFile::DiskFile(const std::string& path, int mode)
{
    if (!Open(path, mode)) {
        LogLine(LogLevel::Error) << "Failed to open file \"" << path << "\".";
    }
}

DiskFile::~DiskFile()
{
    if (m_open) {
        DiskFile::Close();
    }
}

bool DiskFile::Open(const std::string& path, int mode)
{
    if (m_open) {
        Close();
    }
    m_name = (mode & OpenSystemPath) ? path : MakeDataPath(path);
    m_handle = PlatformFileOpen(m_name, PlatformMode(mode));
    if (m_handle < 0) {
        return false;
    }
    long size = 0;
    if (!PlatformFileSize(m_handle, size)) {
        // Fetched before the handle is closed, since closing may itself change the last error.
        int error = PlatformLastError();
        PlatformFileClose(m_handle);
        m_handle = -1;
        LogLine(LogLevel::Error) << "GetFileSize failed. " << SystemError(error);
        return false;
    }
    m_size = size;
    m_position = 0;
    m_open = true;
    return true;
}

bool DiskFile::Close()
{
    if (!m_open || m_handle < 0) {
        LogNotOpened("close");
        return false;
    }
    // If the system refuses, the handle and m_open stay as they are and the file still counts as
    // open.
    if (!PlatformFileClose(m_handle)) {
        return false;
    }
    m_handle = -1;
    m_open = false;
    return true;
}

long DiskFile::Read(void* buffer, long count)
{
    if (!m_open) {
        LogNotOpened("read from");
        return 0;
    }
    long read = count > 0 ? PlatformFileRead(m_handle, buffer, count) : 0;
    return BaseFile::Read(buffer, read > 0 ? read : 0);
}

long DiskFile::Write(const void* buffer, long count)
{
    if (!m_open) {
        LogNotOpened("write to");
        return 0;
    }
    long written = count > 0 ? PlatformFileWrite(m_handle, buffer, count) : 0;
    return BaseFile::Write(buffer, written > 0 ? written : 0);
}

long DiskFile::Seek(long offset, ESeekType origin)
{
    if (!m_open) {
        LogNotOpened("seek on");
        return kSeekFailed;
    }
    // The base counts SeekEnd back from the end; the system counts forward.
    bool moved = origin == SeekCurrent ? PlatformFileSeek(m_handle, offset, PlatformSeekOrigin::Current)
                 : origin == SeekEnd   ? PlatformFileSeek(m_handle, -offset, PlatformSeekOrigin::End)
                                       : PlatformFileSeek(m_handle, offset, PlatformSeekOrigin::Begin);
    // The base gets the offset unnegated: Seek(10, SeekEnd) in a file of 100 bytes sends -10 to
    // the system, which lands on byte 90.
    return moved ? BaseFile::Seek(offset, origin) : kSeekFailed;
}

std::string DiskFile::GetName()
{
    return m_name;
}

void DiskFile::LogNotOpened(const char* action)
{
    LogLine(LogLevel::Error) << "Trying to " << action << " file \"" << m_name << "\" that is not opened.";
}

bool ReplaceFile(const std::string& path, const std::string& content)
{
    std::string temporary = path + ".tmp";
    DiskFile file(temporary, DiskFile::OpenWrite | DiskFile::OpenSystemPath);
    long size = long(content.size());
    // The order matters: the rename runs only after every byte was taken and the file closed. If
    // opening failed, Write returns 0, which would match empty content, but Close then fails and
    // stops the chain.
    bool replaced = file.Write(content.data(), size) == size && file.Close() && PlatformFileRename(temporary, path);
    if (!replaced) {
        int error = PlatformLastError();
        LogLine(LogLevel::Error) << "Failed to write file \"" << path << "\". " << SystemError(error);
    }
    return replaced;
}
