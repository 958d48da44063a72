#pragma once

#include <string>

#include "core/util/file/BaseFile.h"

// A file of the operating system.
class DiskFile : public BaseFile {
public:
    // Mode bits. With both OpenWrite and OpenAppend, OpenAppend wins.
    enum EOpenMode {
        OpenRead = 0,   // the file must exist
        OpenWrite = 1,  // created or emptied
        OpenAppend = 2, // opened unchanged, created when missing
        // The path is one the system built from its own folders (storage,
        // program, temporary): it is used as it is, not as a data path.
        OpenSystemPath = 4
    };

    DiskFile() = default;
    // Opens at once; logs when the file cannot be opened and stays closed.
    DiskFile(const std::string& path, int mode);
    ~DiskFile() override;

    bool Close() override;
    long Read(void* buffer, long count) override;
    long Write(const void* buffer, long count) override;
    // 2147483647 when the system refuses.
    long Seek(long offset, ESeekType origin) override;
    // The path the file was opened by, after MakeDataPath.
    std::string GetName() override;

    // Closes an open file first. Fails without a log line when the system
    // cannot open the file.
    virtual bool Open(const std::string& path, int mode);

private:
    void LogNotOpened(const char* action);

    int m_handle = -1;
    std::string m_name;
};

// Writes content to path, a path the system built itself, through a
// temporary file beside it that is then renamed over the old file: a failed
// or interrupted write leaves the old file whole. False, with a log line,
// when the file could not be replaced.
bool ReplaceFile(const std::string& path, const std::string& content);
