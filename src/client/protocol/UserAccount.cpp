/*
 * Decodes login data from a byte payload, field by field in wire order. The three readers each
 * give ReadWhole a lambda that fills a separate record, next, so a payload cut short leaves the
 * caller's record alone. The server list reads its entries through GameServerEntry::Read, each
 * from a nested payload. The order of the reads is the wire format itself, so moving one shifts
 * every value after it.
 */
#include "client/protocol/UserAccount.h"

#include "core/util/file/BaseFile.h"
#include "net/RecordReader.h"

GameServerEntry::GameServerEntry(const std::string& host, int16_t port, int32_t first, int32_t second)
    : host(host), port(port), first(first), second(second)
{
}

bool GameServerEntry::Read(BaseFile& payload)
{
    return ReadWhole(*this, payload, "GameServerEntry", [](RecordReader& reader, GameServerEntry& next) {
        int8_t firstByte = 0;
        int8_t secondByte = 0;
        reader.ReadText(next.host);
        reader.Read(next.port);
        reader.Read(firstByte);
        reader.Read(secondByte);
        // The int8 locals keep the sign when widened: byte 0xFE becomes -2 here, not 254.
        next.first = firstByte;
        next.second = secondByte;
    });
}

bool UserAccountHolder::ReadGameServerList(BaseFile& payload)
{
    return ReadWhole(*this, payload, "ReadGameServerList", [](RecordReader& reader, UserAccountHolder& next) {
        int16_t count = 0;
        reader.Read(next.ticket);
        reader.Read(count);
        // Checked before anything is read for it: a forged count must not
        // make a long run of reads.
        reader.CheckCount(count > 0 ? count : 0, GameServerEntry::MinWireSize);
        // Entries already in the record would otherwise stay ahead of the received ones.
        next.servers.clear();
        // A negative count runs no turn at all, and a failed read ends the loop early.
        for (int16_t i = 0; i < count && reader.IsOk(); ++i) {
            GameServerEntry entry;
            if (reader.Nested([&entry](BaseFile& nested) { return entry.Read(nested); }))
                next.servers.push_back(entry);
        }
        reader.ReadText(next.text);
        uint8_t flag = 0;
        reader.Read(flag);
        if (flag != 0)
            reader.Read(next.value);
    });
}

bool UserAccount::Read(BaseFile& payload)
{
    return ReadWhole(*this, payload, "UserAccount", [](RecordReader& reader, UserAccount& next) {
        reader.Read(next.first);
        reader.Read(next.cash);
        reader.Read(next.shopEnabled);
        reader.Read(next.playLocked);
        reader.Read(next.fifth);
        reader.Read(next.shopAccess);
        reader.ReadText(next.affiliate);
        reader.ReadText(next.ref);
        reader.ReadText(next.hash);
        reader.ReadText(next.last);
    });
}
