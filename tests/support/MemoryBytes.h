#pragma once

#include <cstdint>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/util/file/MemoryFile.h"

using Bytes = std::vector<uint8_t>;

// A memory file holding the bytes, read from its start.
inline IntrusivePtr<MemoryFile> FileOf(const Bytes& bytes)
{
    IntrusivePtr<MemoryFile> file(new MemoryFile(0));
    file->Write(bytes.data(), long(bytes.size()));
    file->Seek(0, BaseFile::SeekBegin);
    return file;
}

// The whole content, whatever the position.
inline Bytes BytesOf(const IntrusivePtr<MemoryFile>& file)
{
    return Bytes(file->GetBuffer(), file->GetBuffer() + file->GetSize());
}
