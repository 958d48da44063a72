/*
 * Fills a battle result from a payload through ReadWhole, whose callback reads the fields in wire
 * order, so the lines must not be rearranged.
 */
#include "client/protocol/GameResult.h"

#include "net/RecordReader.h"

bool GameResult::Read(BaseFile& file)
{
    return ReadWhole(*this, file, "GameResult", [](RecordReader& reader, GameResult& result) {
        reader.Read(result.unitsKilled);
        reader.Read(result.unitsLost);
        reader.Read(result.damageTaken);
        reader.Read(result.damageGiven);
        reader.Read(result.outcome);
        reader.Read(result.experience);
        reader.Read(result.elapsedTime);
        reader.Read(result.last);
    });
}
