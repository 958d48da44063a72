#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"

class BaseFile;
class RecordReader;

// Where the level seeds of games made on this client come from: each draw
// is in 1 to 32767. The program's source starts from the system's entropy,
// so two starts make different games; tests give a start of their own.
class NewGameSeeds {
public:
    static constexpr uint32_t kLargest = 32767;

    NewGameSeeds();
    explicit NewGameSeeds(uint32_t start);

    uint32_t Next();

    // The program's one source.
    static NewGameSeeds& Default();

private:
    std::minstd_rand m_engine;
    std::uniform_int_distribution<uint32_t> m_range{1, kLargest};
};

// A game as the game list, the game room and the battle know it. The base
// form travels in the game list and the room's settings; the full form adds
// what creating a game and starting its battle need.
struct GameInfo : public RefCounted {
    // The kind of a clan war.
    static constexpr uint8_t kClanWar = 2;
    // Read turn times are held within these seconds.
    static constexpr int16_t kShortestTurn = 40;
    static constexpr int16_t kLongestTurn = 120;

    // The full form of a game made here: the base defaults, no password, map
    // setting 1 and a seed drawn from the source.
    void InitNew(NewGameSeeds& seeds = NewGameSeeds::Default());

    // id, entry flag, kind, int8 game type, team count, int16 turn time,
    // creator, name, extra byte, int16 extra value.
    void WriteBase(BaseFile& file) const;
    // The game type is held to 0..1 and the turn time to 40..120 s. False,
    // with one warning and the record unchanged, when the payload is cut.
    bool ReadBase(BaseFile& file);
    // The base form, then password, uint16 map setting id and uint32 seed.
    void Write(BaseFile& file) const;
    bool Read(BaseFile& file);

    // Not 0 once the game has started: such a game is entered only through
    // the chat command "/entergame ".
    bool IsStarted() const { return entryFlag != 0; }

    uint64_t gameId = 0;
    uint8_t entryFlag = 0;
    uint8_t kind = 0;
    int32_t gameType = 0;
    uint8_t teamCount = 2;
    int16_t turnTime = 60;
    std::string creator;
    std::string name;
    uint8_t extraByte = 0;
    int16_t extraValue = -1;
    // The byte that follows each game of the game list.
    uint8_t hasPassword = 0;
    // Kept for the screens; never on the wire.
    uint8_t localByte1 = 0;
    uint8_t localByte2 = 1;

    // The full form.
    std::string password;
    uint16_t mapSettingId = 1;
    uint32_t seed = 0;

private:
    void ReadBaseFields(RecordReader& reader);
};
