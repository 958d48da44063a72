/*
 * Checks the order, lookup and merging of the list of games. Game and ListOf build records and
 * lists from an id and a started flag, and ShownGames turns a list into ids in display order, with
 * a star behind the started ones. A merged record is added, updates a listed one, removes one or
 * is ignored, and the tests compare both that result and the list left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/units/GameList.h"
#include "client/units/ShownGames.h"

namespace {

// The defaults give both a creator and a title, because Merge takes a record lacking either as a
// removal.
IntrusivePtr<GameInfo> Game(int64_t id, uint8_t started, const std::string& creator = "Host",
                            const std::string& name = "Raid")
{
    IntrusivePtr<GameInfo> game(new GameInfo);
    game->gameId = uint64_t(id);
    game->entryFlag = started;
    game->creator = creator;
    game->name = name;
    return game;
}

struct Listed {
    int64_t id;
    uint8_t started;
};

GameList ListOf(const std::vector<Listed>& games)
{
    GameList list;
    for (const Listed& game : games)
        list.Insert(Game(game.id, game.started));
    return list;
}

} // namespace

TEST(GameList, ShowsWaitingGamesFirstThenStartedOnesEachBySignedId)
{
    struct Case {
        std::vector<Listed> received;
        std::vector<std::string> shown;
    };
    // In the first row 9 and 5 wait while 3 and 1 have started, so each pair is sorted alone: 5,
    // 9, then 1, 3.
    const Case cases[] = {
        {{{9, 0}, {3, 1}, {5, 0}, {1, 1}}, {"5", "9", "1*", "3*"}},
        // Any non-zero started flag counts as started.
        {{{2, 7}, {4, 0}, {1, 255}}, {"4", "1*", "2*"}},
        // Ids are the server's signed numbers.
        {{{5, 0}, {-2, 0}, {0, 0}, {-9, 1}}, {"-2", "0", "5", "-9*"}},
        {{}, {}},
    };
    for (const Case& row : cases) {
        GameList list = ListOf(row.received);
        EXPECT_EQ(ShownGames(list), row.shown);
    }
}

TEST(GameList, KeepsOneEntryPerGroupAndIdAndFindsTheWaitingOneFirst)
{
    GameList list;
    IntrusivePtr<GameInfo> started = Game(7, 1);
    IntrusivePtr<GameInfo> waiting = Game(7, 0);
    IntrusivePtr<GameInfo> other = Game(5, 0);
    // The started 7 goes in before the waiting one, so finding the waiting one below can't be owed
    // to the order of insertion.
    EXPECT_TRUE(list.Insert(started));
    EXPECT_TRUE(list.Insert(other));
    EXPECT_TRUE(list.Insert(waiting));
    // A second game of the same group and id is refused; the first stays.
    EXPECT_FALSE(list.Insert(Game(7, 2, "Else")));
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.FindGame(7), waiting);
    EXPECT_EQ(list.FindGame(5), other);
    EXPECT_EQ(list.FindGame(6), nullptr);
    list.Clear();
    EXPECT_EQ(list.FindGame(7), nullptr);
}

TEST(GameList, AMergedGameWithoutCreatorOrTitleRemovesItsIdOrIsIgnored)
{
    struct Case {
        int64_t id;
        std::string creator;
        std::string name;
        GameList::MergeResult result;
        std::vector<std::string> shown;
    };
    // One missing text is enough: row one lacks the title, row two the creator. Id 4 isn't listed,
    // so there is nothing to remove and the list stays as it was.
    const Case cases[] = {
        {3, "Host", "", GameList::MergeResult::Removed, {"5", "1*"}},
        {1, "", "Raid", GameList::MergeResult::Removed, {"3", "5"}},
        {4, "", "", GameList::MergeResult::Ignored, {"3", "5", "1*"}},
        {4, "Host", "", GameList::MergeResult::Ignored, {"3", "5", "1*"}},
    };
    for (const Case& row : cases) {
        GameList list = ListOf({{3, 0}, {5, 0}, {1, 1}});
        // The removal carries a started flag of its own: the id alone decides.
        EXPECT_EQ(list.Merge(Game(row.id, 1, row.creator, row.name)), row.result) << row.id;
        EXPECT_EQ(ShownGames(list), row.shown) << row.id;
    }
}

TEST(GameList, AMergedNewGameIsListedInItsPlaceAsItCame)
{
    GameList list = ListOf({{3, 0}, {1, 1}});
    IntrusivePtr<GameInfo> received = Game(2, 0, "Ann", "Dawn");
    received->kind = 2;
    EXPECT_EQ(list.Merge(received), GameList::MergeResult::Added);
    EXPECT_EQ(ShownGames(list), (std::vector<std::string>{"2", "3", "1*"}));
    EXPECT_EQ(list.FindGame(2), received);
    // Started flag 4 puts id 0 in the second group, in front of 1 but behind the waiting 3.
    EXPECT_EQ(list.Merge(Game(0, 4)), GameList::MergeResult::Added);
    EXPECT_EQ(ShownGames(list), (std::vector<std::string>{"2", "3", "0*", "1*"}));
}

TEST(GameList, AMergedKnownGameTakesOnlyTheChangingFieldsAndMovesWhenItStarts)
{
    GameList list = ListOf({{2, 0}, {4, 0}, {6, 0}, {3, 1}, {9, 1}});
    IntrusivePtr<GameInfo> listed = list.FindGame(4);
    // These four get other values in the received record, so the description below tells which
    // side each field came from.
    listed->kind = 1;
    listed->extraValue = 300;
    listed->hasPassword = 1;
    listed->localByte1 = 8;

    IntrusivePtr<GameInfo> received = Game(4, 1, "Other", "Renamed");
    received->kind = 2;
    received->gameType = 1;
    received->teamCount = 5;
    received->turnTime = 95;
    received->extraByte = 33;
    received->extraValue = -7;
    received->hasPassword = 0;
    received->localByte1 = 2;
    EXPECT_EQ(list.Merge(received), GameList::MergeResult::Updated);

    // The listed record stays the entry; it moved behind every waiting game
    // and among the started ones by id.
    EXPECT_EQ(ShownGames(list), (std::vector<std::string>{"2", "6", "3*", "4*", "9*"}));
    EXPECT_EQ(list.FindGame(4), listed);
    // The part before the first bar follows the received record: started flag 1, type 1, 5 teams,
    // turn time 95 and extraByte 33. Creator, title, kind 1, extraValue 300, hasPassword 1 and
    // localByte1 8 are still the listed ones.
    EXPECT_EQ(DescribeListedGame(*listed), "4 1 1 5 95 33|Host|Raid|1 300 1 8");

    // A game that stops being started moves back up.
    EXPECT_EQ(list.Merge(Game(4, 0)), GameList::MergeResult::Updated);
    EXPECT_EQ(ShownGames(list), (std::vector<std::string>{"2", "4", "6", "3*", "9*"}));
}
