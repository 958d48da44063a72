/*
 * Checks reading one player and a list of players from wire bytes, and the list's lookups.
 * ProfileBytes is nested in PlayerBytes, and ListBytes puts a 16-bit count in front of three
 * players: Ann and Cy in team 1, Bo in team 2. Describe shortens a list to team and name, so that
 * order and content can be compared at once.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "client/WireBytes.h"
#include "client/units/GamePlayer.h"
#include "core/LogLevel.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The least profile record with the player id, the first team unit and the
// name; every other field 0.
Bytes ProfileBytes(int64_t playerId, int64_t unitId, const std::string& name)
{
    return WireBytes()
        .Int(playerId)
        .Int(uint16_t(0)) // no abilities
        .Int(unitId)
        .Append(Bytes(16 + 1 + 2 + 2, 0)) // two more units, flags, area, clan
        .Text(name)
        .Append(Bytes(1 + 2 + 8 + 24 + 8 + 16 + 12 + 8 + 1 + 1, 0))
        .Bytes();
}

Bytes PlayerBytes(uint8_t team, int64_t playerId, const std::string& name, bool withResult)
{
    WireBytes bytes;
    // Twelve fixed bytes come before the profile: three single bytes, two 32-bit numbers and
    // another byte.
    bytes.Int(uint8_t(9)).Int(team).Int(uint8_t(4)).Int(int32_t(30000)).Int(int32_t(2)).Int(uint8_t(8));
    // The first team unit's id is ten times the player id, so player 300 is found by unit 3000.
    // The byte after the profile says whether the result follows.
    bytes.Append(ProfileBytes(playerId, playerId * 10, name)).Int(uint8_t(withResult ? 1 : 0));
    if (withResult)
        for (uint8_t byte = 1; byte <= GamePlayer::kResultSize; ++byte)
            bytes.Int(byte);
    return bytes.Bytes();
}

Bytes ListBytes()
{
    return WireBytes()
        .Int(int16_t(3))
        .Append(PlayerBytes(1, 100, "Ann", true))
        .Append(PlayerBytes(2, 200, "Bo", false))
        .Append(PlayerBytes(1, 300, "Cy", false))
        .Bytes();
}

std::string Describe(const GamePlayerList& list)
{
    std::ostringstream text;
    for (const IntrusivePtr<GamePlayer>& player : list.GetPlayers())
        text << int(player->team) << ':' << (player->profile ? player->profile->name : "-") << ' ';
    return text.str();
}

class GamePlayerWire : public WireTest {};

} // namespace

TEST_F(GamePlayerWire, ReadsEveryFieldAndTheResultWhenSent)
{
    // The player starts with a profile, to show that reading replaces the pointer and doesn't
    // write into an object that others may hold.
    IntrusivePtr<PlayerProfile> old(new PlayerProfile(0, "old", 1));
    GamePlayer player(old, 7);
    ASSERT_TRUE(player.Read(*PayloadOf(PlayerBytes(2, 55, "Ann", true))));
    EXPECT_EQ(player.byte1, 9);
    EXPECT_EQ(player.team, 2);
    EXPECT_EQ(player.colourIndex, 4);
    EXPECT_EQ(player.turnTimeLeft, 30000);
    EXPECT_EQ(player.status, 2);
    EXPECT_EQ(player.byte3, 8);
    ASSERT_NE(player.profile, old); // a new profile, the old one untouched
    EXPECT_EQ(old->name, "old");
    EXPECT_EQ(player.profile->playerId, 55);
    EXPECT_EQ(player.profile->name, "Ann");
    // The result bytes were written as 1, 2, 3 and so on, so index 28 holds 29.
    EXPECT_EQ(player.result[0], 1);
    EXPECT_EQ(player.result[28], 29);
    EXPECT_EQ(player.flagsHeld, -1);
    EXPECT_EQ(player.flagsNeeded, 12);
    EXPECT_EQ(player.localFactor, 1.0f);

    GamePlayer plain(nullptr, 0);
    // With the flag byte 0 no result follows, and the array stays all zero.
    ASSERT_TRUE(plain.Read(*PayloadOf(PlayerBytes(1, 56, "", false))));
    EXPECT_EQ(plain.result, (std::array<uint8_t, GamePlayer::kResultSize>{}));
}

TEST_F(GamePlayerWire, TheLeastPlayerFillsTheLeastSize)
{
    // No abilities, an empty name and no result leave no part that could be shorter.
    EXPECT_EQ(long(PlayerBytes(1, 1, "", false).size()), GamePlayer::kMinWireSize);
}

TEST_F(GamePlayerWire, AListReadsItsPlayersInOrder)
{
    GamePlayerList list(*PayloadOf(ListBytes()));
    EXPECT_EQ(Describe(list), "1:Ann 2:Bo 1:Cy ");
    // Read again, the list is replaced, not extended.
    ASSERT_TRUE(list.Read(*PayloadOf(WireBytes().Int(int16_t(1)).Append(PlayerBytes(3, 9, "Dee", false)).Bytes())));
    EXPECT_EQ(Describe(list), "3:Dee ");
    // A count of zero or below is a valid empty list: the read succeeds and removes Dee.
    for (int16_t none : {int16_t(0), int16_t(-4)}) {
        ASSERT_TRUE(list.Read(*PayloadOf(WireBytes().Int(none).Bytes())));
        EXPECT_TRUE(list.GetPlayers().empty());
    }
}

TEST_F(GamePlayerWire, CutPayloadsAndInflatedCountsLeaveTheList)
{
    GamePlayerList list(*PayloadOf(WireBytes().Int(int16_t(1)).Append(PlayerBytes(3, 9, "Before", false)).Bytes()));
    GamePlayer player(nullptr, 5);
    ExpectEveryCutRefused(
        ListBytes(), [&](BaseFile& file) { return list.Read(file); }, [&] { return Describe(list); });
    ExpectEveryCutRefused(
        PlayerBytes(1, 100, "Ann", true), [&](BaseFile& file) { return player.Read(file); },
        [&] { return std::to_string(player.team) + (player.profile ? "profile" : "none"); });

    // A count beyond the bytes is refused before any player is read.
    LogCapture log;
    // The capture starts after the cut payloads, so their messages aren't counted. Changing the
    // count's first byte raises it above the three players that follow.
    Bytes inflated = ListBytes();
    inflated[0] = 4;
    EXPECT_FALSE(list.Read(*PayloadOf(inflated)));
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(Describe(list), "3:Before ");
}

TEST_F(GamePlayerWire, Lookups)
{
    GamePlayerList list(*PayloadOf(ListBytes()));
    EXPECT_EQ(list.FindPlayer(200), list.GetPlayers()[1]);
    EXPECT_EQ(list.FindPlayer(201), nullptr);
    EXPECT_EQ(list.FindByTeamUnit(3000), list.GetPlayers()[2]);
    EXPECT_EQ(list.FindByTeamUnit(77), nullptr);

    GamePlayers team1;
    // Team 1 gives Ann and Cy in list order; team 0, further down, means no filter and gives all
    // three.
    list.CollectTeam(team1, 1);
    ASSERT_EQ(team1.size(), 2u);
    EXPECT_EQ(team1[1]->profile->name, "Cy");
    GamePlayers all;
    list.CollectTeam(all, 0);
    EXPECT_EQ(all.size(), 3u);

    // Ann's turn time goes from 30000 to 0, while Bo's stays.
    EXPECT_TRUE(list.ResetPlayerValue(100));
    EXPECT_EQ(list.GetPlayers()[0]->turnTimeLeft, 0);
    EXPECT_EQ(list.GetPlayers()[1]->turnTimeLeft, 30000);
    EXPECT_FALSE(list.ResetPlayerValue(5));

    EXPECT_FALSE(list.IsSingleTeam());
    // Bo is the one player outside team 1, so his removal turns the answer. An empty list counts
    // as a single team too.
    EXPECT_TRUE(list.Remove(200));
    EXPECT_FALSE(list.Remove(200));
    EXPECT_EQ(Describe(list), "1:Ann 1:Cy ");
    EXPECT_TRUE(list.IsSingleTeam());
    EXPECT_TRUE(GamePlayerList().IsSingleTeam());
}
