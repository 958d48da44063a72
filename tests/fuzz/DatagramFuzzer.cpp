// libFuzzer target: arbitrary bytes as a server could send them, fed to the
// datagram receiver in chunks as the socket would deliver them, and every
// command that comes out read with the payload field readers in an order
// that the payload itself chooses.
//
// Input: byte 0 is the chunk size (0: everything at once), the rest is the
// received stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ComplexObjectID.h"
#include "core/util/file/MemoryFile.h"
#include "net/Command.h"
#include "net/CommandFields.h"
#include "net/Datagram.h"
#include "net/DatagramCodec.h"

namespace {

void ReadFields(BaseFile& payload)
{
    uint8_t kind = 0;
    while (ReadField(payload, kind) && !payload.IsReadPastEnd()) {
        int8_t small = 0;
        int16_t shortNumber = 0;
        int32_t number = 0;
        int64_t id = 0;
        bool flag = false;
        Point16 cell;
        std::string text;
        ComplexObjectID ticket;
        switch (kind % 8) {
        case 0: ReadField(payload, small); break;
        case 1: ReadField(payload, shortNumber); break;
        case 2: ReadField(payload, number); break;
        case 3: ReadField(payload, id); break;
        case 4: ReadField(payload, cell); break;
        case 5: ReadString(payload, text); break;
        case 6: ReadField(payload, ticket); break;
        default: ReadField(payload, flag); break;
        }
    }
    CheckUnprocessedData(payload);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t chunk = data[0] == 0 ? size : data[0];
    IntrusivePtr<MemoryFile> stream(new MemoryFile(DatagramStreamCapacity));
    DatagramQueue received;
    DatagramCodec codec;
    for (size_t offset = 1; offset < size; offset += chunk) {
        size_t count = std::min(chunk, size - offset);
        stream->Seek(0, BaseFile::SeekEnd);
        stream->Write(data + offset, long(count));
        bool failed = false;
        GetDatagramFromRawData(stream, received, failed, codec);
        if (failed)
            break;
    }
    while (IntrusivePtr<Datagram> datagram = received.Pop()) {
        IntrusivePtr<Command> command = UnpackCommand(datagram->payload);
        if (command && command->GetPayload())
            ReadFields(*command->GetPayload());
    }
    return 0;
}
