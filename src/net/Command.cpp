/*
 * Converts commands to and from datagram payloads, an int16 id followed by the fields, and helps
 * handlers read those fields to the end.
 */
#include "net/Command.h"

#include "core/Log.h"
#include "core/util/file/MemoryFile.h"
#include "net/CommandFields.h"

Command::Command(int16_t id, IntrusivePtr<MemoryFile> payload) : m_id(id), m_payload(payload) {}

IntrusivePtr<MemoryFile> PackCommand(IntrusivePtr<Command> command)
{
    if (!command)
        return nullptr;
    IntrusivePtr<MemoryFile> file(new MemoryFile(0));
    WriteField(*file, command->GetId());
    if (command->GetPayload())
        command->GetPayload()->SaveTo(file);
    // Rewound so that a reader starts at the id.
    file->Seek(0, BaseFile::SeekBegin);
    return file;
}

IntrusivePtr<Command> UnpackCommand(IntrusivePtr<MemoryFile> file)
{
    if (!file)
        return nullptr;
    file->Seek(0, BaseFile::SeekBegin);
    if (file->GetSize() < 2)
        return nullptr;
    int16_t id = 0;
    ReadField(*file, id);
    // Two bytes are a bare id and give no payload; six give the file itself, positioned at 2 with
    // four field bytes left.
    return new Command(id, file->GetSize() > 2 ? file : nullptr);
}

IntrusivePtr<MemoryFile> PayloadOrEmpty(const IntrusivePtr<Command>& command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    return payload ? payload : IntrusivePtr<MemoryFile>(new MemoryFile());
}

bool CheckUnprocessedData(BaseFile& payload)
{
    // Counted from the read position, so the id bytes already read don't count as left over.
    long count = payload.GetSize() - payload.GetPosition();
    if (count == 0)
        return true;
    LogLine(LogLevel::Warning) << "---->>>  Stream has unprocessed data: " << count;
    return false;
}
