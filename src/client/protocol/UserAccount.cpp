#include "client/protocol/UserAccount.h"

#include "core/Log.h"
#include "core/util/file/BaseFile.h"
#include "net/CommandFields.h"

GameServerEntry::GameServerEntry(const std::string& host, int16_t port, int32_t first, int32_t second)
    : host(host), port(port), first(first), second(second)
{
}

bool GameServerEntry::Read(BaseFile& payload)
{
    int8_t firstByte = 0;
    int8_t secondByte = 0;
    ReadString(payload, host);
    ReadField(payload, port);
    ReadField(payload, firstByte);
    ReadField(payload, secondByte);
    first = firstByte;
    second = secondByte;
    return !payload.IsReadPastEnd();
}

bool UserAccountHolder::ReadGameServerList(BaseFile& payload)
{
    ReadField(payload, ticket);
    servers.clear();
    int16_t count = 0;
    ReadField(payload, count);
    // Checked before anything is read for it: a forged count must not make a
    // long run of reads past the end.
    long left = payload.GetSize() - payload.GetPosition();
    if (count > 0 && count * GameServerEntry::MinWireSize > left) {
        LogLine(LogLevel::Warning) << "ReadGameServerList: " << count << " servers cannot fit in " << left
                                   << " bytes";
        return false;
    }
    for (int16_t i = 0; i < count; ++i) {
        GameServerEntry entry;
        if (!entry.Read(payload))
            break;
        servers.push_back(entry);
    }
    ReadString(payload, text);
    uint8_t flag = 0;
    ReadField(payload, flag);
    if (flag != 0)
        ReadField(payload, value);
    return !payload.IsReadPastEnd();
}

bool UserAccount::Read(BaseFile& payload)
{
    ReadField(payload, first);
    ReadField(payload, cash);
    ReadField(payload, shopEnabled);
    ReadField(payload, fourth);
    ReadField(payload, fifth);
    ReadField(payload, shopAccess);
    ReadString(payload, affiliate);
    ReadString(payload, ref);
    ReadString(payload, hash);
    ReadString(payload, last);
    return !payload.IsReadPastEnd();
}
