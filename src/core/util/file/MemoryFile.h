#pragma once

#include <memory>

#include "core/IntrusivePtr.h"
#include "core/util/file/BaseFile.h"

// A growable block of memory: every message payload and the scratch buffer
// of compression. Open from construction; its content is one contiguous
// block that GetBuffer exposes for in-place work. Bytes gained without being
// written read as zero.
class MemoryFile : public BaseFile {
public:
    // Reserves room for capacity bytes (none for 0) and stays empty.
    explicit MemoryFile(long capacity = 0);
    ~MemoryFile() override;

    bool Close() override;
    // A read past the end copies what is left, sets the read-past-end flag
    // and logs a warning.
    long Read(void* buffer, long count) override;
    long Write(const void* buffer, long count) override;
    long Seek(long offset, ESeekType origin) override;
    // Growing to or beyond the capacity reserves a fifth more (at least 256
    // bytes); shrinking keeps the buffer.
    void SetSize(long size) override;

    // Empties the file and opens it again.
    virtual void Open();
    // Appends the whole content at the target's end, whatever this file's
    // position.
    virtual void SaveTo(IntrusivePtr<BaseFile> target);
    // Reads up to count bytes from source and writes them here at the position.
    virtual void LoadFrom(IntrusivePtr<BaseFile> source, long count);

    unsigned char* GetBuffer() { return m_buffer.get(); }
    const unsigned char* GetBuffer() const { return m_buffer.get(); }
    long GetCapacity() const { return m_capacity; }

private:
    std::unique_ptr<unsigned char[]> m_buffer;
    long m_capacity = 0;
};
