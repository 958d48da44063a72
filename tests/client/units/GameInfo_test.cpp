/*
 * Checks the game record's two wire forms, its defaults and its seeds. BaseBytes builds the short
 * form and FullBytes appends the password, map setting and seed to it; the tests read these bytes
 * into a GameInfo and compare its fields, or write it back and compare the bytes. Describe turns a
 * record into one line of text, so that a refused read can be shown to have changed nothing.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "client/WireBytes.h"
#include "client/units/GameInfo.h"

namespace {

using Bytes = std::vector<uint8_t>;

class GameInfoWire : public WireTest {};

// The default type 1 and turn time 90 lie within the held ranges, so a record read from them
// writes back the same bytes. The range test passes other values.
Bytes BaseBytes(int8_t gameType = 1, int16_t turnTime = 90)
{
    return WireBytes()
        .Int(uint64_t(0x0102030405060708))
        .Int(uint8_t(1))
        .Int(GameInfo::kClanWar)
        .Int(gameType)
        .Int(uint8_t(3))
        .Int(turnTime)
        .Text("Creator")
        .Text("Night raid")
        .Int(uint8_t(7))
        .Int(int16_t(-300))
        .Bytes();
}

Bytes FullBytes()
{
    return WireBytes().Append(BaseBytes()).Text("secret").Int(uint16_t(3)).Int(uint32_t(0xDEADBEEF)).Bytes();
}

Bytes Written(const GameInfo& game, bool full)
{
    IntrusivePtr<MemoryFile> file(new MemoryFile);
    if (full)
        game.Write(*file);
    else
        game.WriteBase(*file);
    return Bytes(file->GetBuffer(), file->GetBuffer() + file->GetSize());
}

std::string Describe(const GameInfo& game)
{
    std::ostringstream text;
    // The one-byte fields go through int, since a stream would print a uint8_t as a character.
    text << game.gameId << ' ' << int(game.entryFlag) << ' ' << int(game.kind) << ' ' << game.gameType << ' '
         << int(game.teamCount) << ' ' << game.turnTime << ' ' << game.creator << '|' << game.name << ' '
         << int(game.extraByte) << ' ' << game.extraValue << ' ' << int(game.localByte1) << ' '
         << int(game.localByte2) << ' ' << game.password << '|' << game.mapSettingId << ' ' << game.seed;
    return text.str();
}

} // namespace

TEST(GameInfo, StartsWithTheDefaults)
{
    GameInfo game;
    // Read in the order of Describe: two teams, turn time 60, empty creator and name, extraValue
    // -1, localByte2 1, empty password, map setting 1 and seed 0.
    EXPECT_EQ(Describe(game), "0 0 0 0 2 60 | 0 -1 0 1 |1 0");
}

TEST_F(GameInfoWire, BaseFormIsReadFieldByFieldAndWrittenBack)
{
    const Bytes bytes = BaseBytes();
    GameInfo game;
    game.password = "kept";
    ASSERT_TRUE(game.ReadBase(*PayloadOf(bytes)));
    EXPECT_EQ(game.gameId, 0x0102030405060708u);
    EXPECT_EQ(game.entryFlag, 1);
    EXPECT_EQ(game.kind, GameInfo::kClanWar);
    EXPECT_EQ(game.gameType, 1);
    EXPECT_EQ(game.teamCount, 3);
    EXPECT_EQ(game.turnTime, 90);
    EXPECT_EQ(game.creator, "Creator");
    EXPECT_EQ(game.name, "Night raid");
    EXPECT_EQ(game.extraByte, 7);
    EXPECT_EQ(game.extraValue, -300);
    EXPECT_EQ(game.password, "kept"); // not part of the base form
    EXPECT_EQ(Written(game, false), bytes);
}

TEST_F(GameInfoWire, FullFormAddsPasswordSettingAndSeed)
{
    const Bytes bytes = FullBytes();
    GameInfo game;
    ASSERT_TRUE(game.Read(*PayloadOf(bytes)));
    EXPECT_EQ(game.name, "Night raid");
    EXPECT_EQ(game.password, "secret");
    EXPECT_EQ(game.mapSettingId, 3);
    EXPECT_EQ(game.seed, 0xDEADBEEFu);
    EXPECT_EQ(Written(game, true), bytes);
}

TEST_F(GameInfoWire, GameTypeAndTurnTimeAreHeldInRange)
{
    struct Case {
        int8_t type;
        int16_t turn;
        int32_t heldType;
        int16_t heldTurn;
    };
    // Type 5 is held to 1 and -3 to 0; turn time 300 is held to 120 and 10 to 40. The last two
    // cases sit on the limits and pass unchanged.
    for (const Case& c : {Case{5, 300, 1, 120}, Case{-3, 10, 0, 40}, Case{0, 40, 0, 40}, Case{1, 120, 1, 120}}) {
        GameInfo game;
        ASSERT_TRUE(game.ReadBase(*PayloadOf(BaseBytes(c.type, c.turn))));
        EXPECT_EQ(game.gameType, c.heldType) << int(c.type);
        EXPECT_EQ(game.turnTime, c.heldTurn) << c.turn;
    }
}

TEST_F(GameInfoWire, EveryCutPayloadIsRefusedAndLeavesTheRecord)
{
    NewGameSeeds seeds(3);
    GameInfo game;
    game.InitNew(seeds);
    // Set after InitNew, which empties the name. A read that stored the name before failing would
    // show in Describe.
    game.name = "before";
    ExpectEveryCutRefused(
        BaseBytes(), [&](BaseFile& file) { return game.ReadBase(file); }, [&] { return Describe(game); });
    ExpectEveryCutRefused(
        FullBytes(), [&](BaseFile& file) { return game.Read(file); }, [&] { return Describe(game); });
}

TEST(GameInfo, NewGamesTakeTheirSeedsFromTheGivenSource)
{
    NewGameSeeds first(11);
    NewGameSeeds second(11);
    GameInfo game;
    game.name = "old";
    game.mapSettingId = 9;
    game.InitNew(first);
    EXPECT_EQ(game.name, "");
    EXPECT_EQ(game.mapSettingId, 1);
    EXPECT_EQ(game.password, "");

    // The same start gives the same seeds: tests fix them this way.
    GameInfo again;
    // Both sources have given one seed at this point, so first draw is compared with first draw;
    // the loop below moves the first source on.
    again.InitNew(second);
    EXPECT_EQ(again.seed, game.seed);

    std::set<uint32_t> seeds;
    // A fresh record has seed 0, which must not come up here. The 2000 draws must also give over
    // 1000 different values, which a source caught in a short cycle wouldn't.
    for (int draw = 0; draw < 2000; ++draw) {
        game.InitNew(first);
        EXPECT_GE(game.seed, 1u);
        EXPECT_LE(game.seed, NewGameSeeds::kLargest);
        seeds.insert(game.seed);
    }
    EXPECT_GT(seeds.size(), 1000u);
}

TEST(GameInfo, TheProgramsSourceDiffersFromStartToStart)
{
    // Two sources from the system's entropy, as two starts of the program
    // would have: their first 20 seeds agree only by a rare chance.
    NewGameSeeds one;
    NewGameSeeds two;
    int same = 0;
    for (int draw = 0; draw < 20; ++draw)
        same += one.Next() == two.Next() ? 1 : 0;
    EXPECT_LT(same, 20);
}
