/*
 * Reads a shot's fields in wire order: 8 bytes of shooter, 8 of two points, then 2, 1, 1, 2 and 8
 * add up to the 30 of WireSize.
 */
#include "client/protocol/ShotRecord.h"

#include "net/RecordReader.h"

bool ShotRecord::Read(BaseFile& file)
{
    return ReadWhole(*this, file, "ShotRecord", [](RecordReader& reader, ShotRecord& shot) {
        reader.Read(shot.shooterId);
        reader.Read(shot.from.x);
        reader.Read(shot.from.y);
        reader.Read(shot.target.x);
        reader.Read(shot.target.y);
        reader.Read(shot.weaponId);
        reader.Read(shot.flags);
        reader.Read(shot.killer);
        reader.Read(shot.unused);
        reader.Read(shot.ammoId);
    });
}
