#pragma once

#include <string>

#include "client/units/ClanBrief.h"
#include "core/util/file/MemoryFile.h"
#include "net/CommandFields.h"

// A clan table of one clan, read as a rank page brings it (strings with
// 16-bit lengths, as the tests set).
inline IntrusivePtr<ClanBriefList> ClanTableOf(int16_t id, const std::string& name)
{
    IntrusivePtr<MemoryFile> file(new MemoryFile);
    WriteField(*file, int16_t(1));
    WriteField(*file, id);
    WriteField(*file, uint8_t(1));
    WriteString(*file, name);
    file->Seek(0, BaseFile::SeekBegin);
    return new ClanBriefList(*file);
}
