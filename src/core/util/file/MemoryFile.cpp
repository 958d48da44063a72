/*
 * Implements a file whose content lives in one heap block. SetSize is where existing content gains
 * room: Write calls it when the data runs past the end, and LoadFrom goes through Write. Reading
 * and writing share the position, while SaveTo hands over the whole content. Growing may move the
 * block, so a pointer from GetBuffer holds only until the next growth or Close.
 */
#include "core/util/file/MemoryFile.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"

namespace {
void LogNotOpened(int line, const char* signature, const char* message)
{
    LogFromSource(__FILE__, line, signature, LogLevel::Error, message);
}

// The room taken when the content grows to size: a fifth more, at least 256 bytes.
long GrownCapacity(long size)
{
    // 1000 gives 1256, because a fifth is only 200; 5000 gives 6000. From 1280 on the fifth is at
    // least 256.
    return size + std::max(size / 5, 256L);
}
} // namespace

MemoryFile::MemoryFile(long capacity)
{
    MemoryFile::Open();
    // Reserved without zeroing: SetSize zeroes whatever the content gains.
    if (capacity > 0) {
        m_capacity = GrownCapacity(capacity);
        m_buffer.reset(new unsigned char[size_t(m_capacity)]);
    }
}

MemoryFile::~MemoryFile()
{
    if (m_open) {
        MemoryFile::Close();
    }
}

bool MemoryFile::Close()
{
    if (!m_open) {
        LogNotOpened(__LINE__, "bool MemoryFile::Close()", "Trying to close memory file that is not opened.");
        return false;
    }
    m_buffer.reset();
    m_capacity = 0;
    m_size = 0;
    m_position = 0;
    m_open = false;
    return true;
}

void MemoryFile::Open()
{
    if (m_open) {
        Close();
    }
    m_position = 0;
    m_open = true;
}

void MemoryFile::SetSize(long size)
{
    if (size < 0) {
        return;
    }
    // Reaching the capacity exactly also reallocates, so the block stays larger than the content:
    // with a capacity of 356, size 355 fits, but 356 moves to a block of 612.
    if (size > m_size && size >= m_capacity) {
        long capacity = GrownCapacity(size);
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[size_t(capacity)]);
        if (m_size > 0) {
            std::memcpy(buffer.get(), m_buffer.get(), size_t(m_size));
        }
        m_buffer = std::move(buffer);
        m_capacity = capacity;
    }
    // Clears leftovers of an earlier shrink too: going from 10 bytes to 4 and back to 10 zeroes
    // bytes 4 to 9.
    if (size > m_size) {
        std::memset(m_buffer.get() + m_size, 0, size_t(size - m_size));
    }
    m_size = size;
    // Shrinking below the position pulls it back to the new end: position 80 becomes 50 after
    // SetSize(50).
    m_position = std::min(m_position, size);
}

long MemoryFile::Read(void* buffer, long count)
{
    if (!m_open) {
        LogNotOpened(__LINE__, "long MemoryFile::Read(void*, long)",
                     "Trying to read from memory file that is not opened.");
        return 0;
    }
    if (count > m_size - m_position) {
        count = m_size - m_position;
        m_readPastEnd = true;
        LogLine(LogLevel::Warning) << "Trying to read data out file bounds.";
    }
    if (count < 1) {
        return 0;
    }
    std::memcpy(buffer, m_buffer.get() + m_position, size_t(count));
    m_position += count;
    return count;
}

long MemoryFile::Write(const void* buffer, long count)
{
    if (!m_open) {
        LogNotOpened(__LINE__, "long MemoryFile::Write(const void*, long)",
                     "Trying to write to memory file that is not opened.");
        return 0;
    }
    if (count < 1) {
        return 0;
    }
    // With size 10, position 8 and count 5, the size becomes 13: two bytes are overwritten and
    // three added. This must precede the copy, which needs the enlarged block.
    if (count > m_size - m_position) {
        SetSize(m_position + count);
    }
    std::memcpy(m_buffer.get() + m_position, buffer, size_t(count));
    return BaseFile::Write(buffer, count);
}

long MemoryFile::Seek(long offset, ESeekType origin)
{
    if (!m_open) {
        LogNotOpened(__LINE__, "long MemoryFile::Seek(long, BaseFile::ESeekType)",
                     "Trying to seek on memory file that is not opened.");
        return 0;
    }
    return BaseFile::Seek(offset, origin);
}

void MemoryFile::SaveTo(IntrusivePtr<BaseFile> target)
{
    target->Seek(0, SeekEnd);
    target->Write(m_buffer.get(), m_size);
}

void MemoryFile::LoadFrom(IntrusivePtr<BaseFile> source, long count)
{
    if (count < 1) {
        return;
    }
    std::unique_ptr<unsigned char[]> block(new unsigned char[size_t(count)]);
    long read = source->Read(block.get(), count);
    // Only the bytes that arrived are written, so a short read grows the file by that much and not
    // by count.
    Write(block.get(), read);
}
