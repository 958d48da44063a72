#pragma once

#include <string>

#include "core/RefCounted.h"

// The file interface every byte of the system passes through. The base
// keeps position and size without moving data; DiskFile and MemoryFile
// build on it. Files are shared through IntrusivePtr<BaseFile>.
class BaseFile : public RefCounted {
public:
    enum ESeekType {
        SeekCurrent = 0,
        SeekBegin = 1, // also taken for any value not listed here
        SeekEnd = 2    // back from the end: the position becomes size - offset
    };

    virtual bool Close();
    virtual long Read(void* buffer, long count);
    virtual long Write(const void* buffer, long count);
    // A negative result becomes 0; there is no upper bound.
    virtual long Seek(long offset, ESeekType origin);
    virtual bool IsEOF();
    virtual long GetSize();
    virtual void SetSize(long size);
    virtual std::string GetName();

    long GetPosition() const { return m_position; }
    // Set for good by a read that asked for more than was left; readers of
    // records test it after a run of reads.
    bool IsReadPastEnd() const { return m_readPastEnd; }

protected:
    bool m_readPastEnd = false;
    long m_position = 0;
    long m_size = 0;
    bool m_open = false;
};

// The width of every string's length prefix: 16 bits when set, else 32 bits.
// It starts set, in the wire's form, so that every program, tool and test
// reads and writes what the servers send without setting it first.
extern bool ShortStringLengths;

// A string as its little-endian length and its bytes, no terminator. With
// 16-bit lengths a string beyond 32767 bytes is cut to that, with a warning.
BaseFile& WriteString(BaseFile& file, const std::string& text);
// Reads what WriteString wrote. A length above 10000, or negative, is cut to
// 10000 with a warning and the bytes beyond stay unread; the text ends at its
// first zero byte and holds only the bytes that arrived.
BaseFile& ReadString(BaseFile& file, std::string& text);
BaseFile& operator<<(BaseFile& file, const std::string& text);
BaseFile& operator>>(BaseFile& file, std::string& text);

// The file path of a data path. Resource paths, which begin with '/' or '\'
// ("/gui/shopscreen.xml"), lie in the data folder: "data" goes in front. Every
// data path is lower-cased and its backslashes become '/'. Paths the system
// builds itself from its own folders are not data paths: they are opened
// with DiskFile::OpenSystemPath and never pass through here.
std::string MakeDataPath(const std::string& path);
