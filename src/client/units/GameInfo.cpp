/*
 * Carries a game's settings to and from messages and draws the seeds of new games. The full form
 * is the base form with three more fields, so both writers go through WriteBase and both readers
 * through ReadBaseFields; the two must keep the same field order. Reads work on a copy that
 * replaces the record only if the reader is still ok.
 */
#include "client/units/GameInfo.h"

#include <algorithm>

#include "core/util/file/BaseFile.h"
#include "net/CommandFields.h"
#include "net/RecordReader.h"

NewGameSeeds::NewGameSeeds() : m_engine(std::random_device{}()) {}

NewGameSeeds::NewGameSeeds(uint32_t start) : m_engine(start) {}

uint32_t NewGameSeeds::Next()
{
    return m_range(m_engine);
}

NewGameSeeds& NewGameSeeds::Default()
{
    // Built on the first call and then kept, so later games continue one sequence of draws.
    static NewGameSeeds seeds;
    return seeds;
}

void GameInfo::InitNew(NewGameSeeds& seeds)
{
    *this = GameInfo();
    // Drawn after the reset, which would otherwise put the seed back to 0.
    seed = seeds.Next();
}

void GameInfo::WriteBase(BaseFile& file) const
{
    WriteField(file, gameId);
    WriteField(file, entryFlag);
    WriteField(file, kind);
    WriteField(file, int8_t(gameType));
    WriteField(file, teamCount);
    WriteField(file, turnTime);
    WriteString(file, creator);
    WriteString(file, name);
    WriteField(file, extraByte);
    WriteField(file, extraValue);
}

void GameInfo::ReadBaseFields(RecordReader& reader)
{
    int8_t type = 0;
    reader.Read(gameId);
    reader.Read(entryFlag);
    reader.Read(kind);
    reader.Read(type);
    reader.Read(teamCount);
    reader.Read(turnTime);
    reader.ReadText(creator);
    reader.ReadText(name);
    reader.Read(extraByte);
    reader.Read(extraValue);
    // A type of 5 becomes 1 and -1 becomes 0; likewise a turn time of 30 becomes 40.
    gameType = std::clamp<int32_t>(type, 0, 1);
    turnTime = std::clamp(turnTime, kShortestTurn, kLongestTurn);
}

bool GameInfo::ReadBase(BaseFile& file)
{
    // Copying the present record first keeps what the base form lacks, such as the password and
    // the seed.
    GameInfo read(*this);
    RecordReader reader(file, "GameInfo");
    read.ReadBaseFields(reader);
    if (!reader.IsOk())
        return false;
    *this = read;
    return true;
}

void GameInfo::Write(BaseFile& file) const
{
    WriteBase(file);
    WriteString(file, password);
    WriteField(file, mapSettingId);
    WriteField(file, seed);
}

bool GameInfo::Read(BaseFile& file)
{
    GameInfo read(*this);
    RecordReader reader(file, "GameInfo");
    read.ReadBaseFields(reader);
    reader.ReadText(read.password);
    reader.Read(read.mapSettingId);
    reader.Read(read.seed);
    if (!reader.IsOk())
        return false;
    *this = read;
    return true;
}
