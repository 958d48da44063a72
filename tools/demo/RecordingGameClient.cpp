/*
 * The recorder copies each command's id and payload bytes into m_sent, so an entry does not depend
 * on the command's lifetime; a command without a payload leaves an empty vector.
 */
#include "demo/RecordingGameClient.h"

#include "core/util/file/MemoryFile.h"
#include "net/Command.h"

RecordingGameClient::RecordingGameClient(InputManager& input) : GameClient(input)
{
    SetCommandRecorder([this](const Command& command) {
        SentCommand sent{command.GetId(), {}};
        if (IntrusivePtr<MemoryFile> payload = command.GetPayload()) {
            const unsigned char* bytes = payload->GetBuffer();
            sent.payload.assign(bytes, bytes + payload->GetSize());
        }
        m_sent.push_back(std::move(sent));
    });
}

bool RecordingGameClient::Receive(int16_t id, const std::vector<uint8_t>& payload)
{
    IntrusivePtr<MemoryFile> file(new MemoryFile(0));
    if (!payload.empty())
        file->Write(payload.data(), long(payload.size()));
    // Back to the start, so the handler reads from the first byte.
    file->Seek(0, BaseFile::SeekBegin);
    return HandleCommand(new Command(id, file));
}
