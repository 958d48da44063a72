/*
 * Reads the game start from its bytes and tells whether its level can be made. Each record begins
 * where the last one ended, so the first failure ends the whole read.
 */
#include "client/combat/GameStart.h"

#include "client/levelgen/MapPrototypeRepository.h"
#include "core/util/file/BaseFile.h"
#include "net/RecordEntries.h"
#include "net/RecordReader.h"

bool GameStart::Read(BaseFile& file)
{
    if (!game.Read(file) || !clans->Read(file) || !players->Read(file))
        return false;
    RecordReader reader(file, "GameStart");
    int16_t count = 0;
    reader.Read(count);
    if (!reader.IsOk() || !ReadEntries(reader, count, kMinUnitWireSize, [] { return new CombatUnit(); }, units))
        return false;
    return reader.Read(checkWord);
}

bool GameStart::Check(BaseFile& file)
{
    file.Seek(0, BaseFile::SeekBegin);
    // The setting is looked up only after a full read, when its id is known.
    const bool sound = Read(file) && MapPrototypeRepository::Instance()->FindMapSetting(int16_t(game.mapSettingId));
    file.Seek(0, BaseFile::SeekBegin);
    return sound;
}
