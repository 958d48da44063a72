#pragma once

#include <cstdint>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/util/file/MemoryFile.h"

class BaseFile;

// A game message: its id and the payload its fields are written into. In a
// datagram the id comes first (int16, little-endian), then the fields. A
// command without fields has no payload. A received command's payload is
// the whole datagram payload positioned after the id, so its size counts
// the 2 id bytes too.
class Command : public RefCounted {
public:
    explicit Command(int16_t id, IntrusivePtr<MemoryFile> payload = nullptr);

    int16_t GetId() const { return m_id; }
    IntrusivePtr<MemoryFile> GetPayload() const { return m_payload; }

private:
    int16_t m_id;
    IntrusivePtr<MemoryFile> m_payload;
};

// The datagram payload of a command, positioned at 0; null for null.
IntrusivePtr<MemoryFile> PackCommand(IntrusivePtr<Command> command);
// The command in a datagram payload; null when it holds fewer than 2 bytes.
IntrusivePtr<Command> UnpackCommand(IntrusivePtr<MemoryFile> file);

// The fields of a command; one that came without any reads as an empty
// payload, so a handler's reader logs its drop like that of any cut record.
IntrusivePtr<MemoryFile> PayloadOrEmpty(const IntrusivePtr<Command>& command);

// Made by a handler after reading all its fields: false, with a warning,
// when bytes remain unread.
bool CheckUnprocessedData(BaseFile& payload);
