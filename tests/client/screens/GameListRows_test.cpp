#include "client/screens/lobby/GameListRows.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/protocol/HandlerFixture.h"
#include "client/screens/lobby/LocationListRow.h"
#include "client/units/GameTexts.h"
#include "client/units/PlayerRank.h"
#include "gui/RichText.h"

namespace {

IntrusivePtr<GameInfo> Game(uint64_t id, bool started, const std::string& host = "Host",
                            const std::string& title = "game")
{
    IntrusivePtr<GameInfo> game(new GameInfo());
    game->gameId = id;
    game->entryFlag = started ? 1 : 0;
    game->creator = host;
    game->name = title;
    return game;
}

std::vector<uint64_t> Ids(const std::vector<GameRow>& rows)
{
    std::vector<uint64_t> ids;
    for (const GameRow& row : rows)
        ids.push_back(row.game->gameId);
    return ids;
}

std::vector<bool> Lines(const std::vector<GameRow>& rows)
{
    std::vector<bool> lines;
    for (const GameRow& row : rows)
        lines.push_back(row.separatorLine);
    return lines;
}

// What a laid-out line shows, glyph by glyph, lines joined by "\n".
std::string Shown(const std::string& markup)
{
    IntrusivePtr<SceneNode> row = BuildLocationListRow(markup, Vector3(0.0f, 0.0f, 0.0f), false, 0.0f, Vector2());
    const SceneNode* text = NodeAs<SceneNode>(row->GetChildren()->nodes.front().Get());
    std::string shown;
    for (const IntrusivePtr<HierarchyNode>& line : text->GetChildren()->nodes) {
        if (!shown.empty())
            shown += "\n";
        shown += Characters(Drawn(IntrusivePtr<SceneNode>(NodeAs<SceneNode>(line.Get()))));
    }
    return shown;
}

class GameListRows : public HandlerTest {
protected:
    FixtureFonts fonts{font};
    GameList games;
};

TEST_F(GameListRows, WaitingGamesComeFirstByIdAndALineSitsAboveTheFirstStartedOne)
{
    games.Insert(Game(7, false));
    games.Insert(Game(3, true));
    games.Insert(Game(5, false));
    std::vector<GameRow> rows = BuildGameRows(games, game, true);
    EXPECT_EQ(Ids(rows), (std::vector<uint64_t>{5, 7, 3}));
    EXPECT_EQ(Lines(rows), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(FindGameRow(rows, 3), 2);
    EXPECT_EQ(FindGameRow(rows, 4), -1);
}

TEST_F(GameListRows, WhenEveryGameHasStartedNoRowCarriesTheLine)
{
    games.Insert(Game(2, true));
    games.Insert(Game(1, true));
    std::vector<GameRow> rows = BuildGameRows(games, game, true);
    EXPECT_EQ(Ids(rows), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(Lines(rows), (std::vector<bool>{false, false}));
}

TEST_F(GameListRows, GamesOfIgnoredHostsAreHiddenButKept)
{
    IntrusivePtr<LocationPlayerList> ignored(new LocationPlayerList());
    IntrusivePtr<PlayerInfo> troll(new PlayerInfo());
    troll->name = "Troll";
    ignored->Add(troll);
    game.SetPlayerList(GameClient::Ignored, ignored);
    games.Insert(Game(1, false, "Troll"));
    games.Insert(Game(2, true, "Ann"));

    std::vector<GameRow> hidden = BuildGameRows(games, game, true);
    EXPECT_EQ(Ids(hidden), std::vector<uint64_t>{2});
    EXPECT_EQ(Lines(hidden), std::vector<bool>{false}) << "the first row shown carries no line";
    EXPECT_EQ(games.GetCount(), 2u);
    EXPECT_EQ(Ids(BuildGameRows(games, game, false)), (std::vector<uint64_t>{1, 2}));
}

TEST(GameListRowRules, TheJoinButtonOffersWaitingGamesToAllAndStartedOnesToModerators)
{
    struct Case {
        bool exists, started, password, moderator;
        bool enabled, notice;
    };
    const Case cases[] = {
        {false, false, false, true, false, false}, {true, false, false, false, true, false},
        {true, false, true, false, true, true},    {true, true, false, false, false, false},
        {true, true, true, true, true, false},     {true, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        IntrusivePtr<GameInfo> game = Game(1, c.started);
        game->hasPassword = c.password ? 1 : 0;
        const JoinButtonState state = DecideJoinButton(c.exists ? game.Get() : nullptr, c.moderator);
        EXPECT_EQ(state.enabled, c.enabled) << c.exists << c.started << c.password << c.moderator;
        EXPECT_EQ(state.passwordNotice, c.notice) << c.exists << c.started << c.password << c.moderator;
    }
}

TEST_F(GameListRows, TheLineFillsTheFormatInOrderWithMinutesAndSeconds)
{
    IntrusivePtr<GameInfo> waiting = Game(1, false, "Ann", "Duel");
    waiting->gameType = 1;
    waiting->teamCount = 3;
    waiting->turnTime = 90;
    waiting->extraByte = 7;
    const std::string format = "%s/%s/%s/%s/%d:%d/%d";
    EXPECT_EQ(BuildGameListLine(format, *waiting, "HOST", 10),
              "Duel/" + FormatGameType(1) + "/" + FormatTeamCount(3, 10) + "/HOST/1:30/7");

    IntrusivePtr<GameInfo> started = Game(2, true, "Ann", "Duel");
    started->turnTime = 120;
    const std::string line = BuildGameListLine("%s %d:%d", *started, "", 0);
    EXPECT_EQ(line, "#{!0xFF639BBB}Duel 2:0");
}

TEST_F(GameListRows, ATitleShowsAsTypedWithQuestionMarksForPercentSigns)
{
    const std::string titles[][2] = {
        {"100% win", "100? win"},
        {"#{!0xFFFF0000}red", "#{!0xFFFF0000}red"},
        {"#[*2]right %s", "#[*2]right ?s"},
        {"a#{b#[c", "a#{b#[c"},
    };
    for (const auto& title : titles) {
        IntrusivePtr<GameInfo> game = Game(1, false, "Ann", title[0]);
        const std::string line = BuildGameListLine("%s.", *game, "", 0);
        EXPECT_EQ(Shown(line), title[1] + ".") << title[0];
    }
}

TEST_F(GameListRows, AWrongOrExtraConversionInTheFormatDoesNoHarm)
{
    IntrusivePtr<GameInfo> game = Game(1, false, "Ann", "Duel");
    game->turnTime = 90;
    const std::string formats[] = {
        "%d %s %s %s %s %s %s",   // types swapped
        "%s %s %s %s %d %d %d %s %s %d", // more conversions than values
        "%n%s%p",                 // never executed
        "%s %.99999d",            // an absurd precision
        "%",                      // cut short
    };
    for (const std::string& format : formats) {
        LogCapture capture;
        const std::string line = BuildGameListLine(format, *game, "HOST", 10);
        EXPECT_FALSE(line.empty()) << format;
        EXPECT_EQ(line.find("%s %s %s %s %d %d %d"), std::string::npos) << format;
    }
    EXPECT_EQ(BuildGameListLine("%s %s %s %s %d %d %d %s!", *game, "H", 10).substr(0, 5), "Duel ");
    EXPECT_NE(BuildGameListLine("%s %s %s %s %d %d %d %s!", *game, "H", 10).find(" 1 30 0 %s!"), std::string::npos);
}

TEST_F(GameListRows, TheHostIsItsPlayerLineOrTheRankIconOfNoneOrTheBareName)
{
    EXPECT_EQ(BuildGameHostText(game, "Ann"), "Ann") << "before the location's list came";
    IntrusivePtr<LocationPlayerList> players(new LocationPlayerList());
    IntrusivePtr<PlayerInfo> bob(new PlayerInfo());
    bob->name = "Bob";
    bob->rank = 5;
    bob->level = 9;
    players->Add(bob);
    game.SetPlayerList(GameClient::LocationPlayers, players);
    EXPECT_EQ(BuildGameHostText(game, "Ann"), FormatRankIcon(0) + "Ann");
    EXPECT_EQ(BuildGameHostText(game, "Bob"), BuildPlayerListLine(*bob, 0, 150.0f, PlayerColourNone, 0, nullptr));
    EXPECT_EQ(Shown(BuildGameHostText(game, "#{afk}x")), std::string("*") + "#{afk}x")
        << "a rank icon, then the name as typed";
}

TEST(GameListRowRules, EnteringAndAppendingIdsAreDecimal)
{
    EXPECT_EQ(EnterGameCommand(42), "/entergame 42");
    EXPECT_EQ(EnterGameCommand(0xFFFFFFFFFFFFFFFEull), "/entergame -2") << "the server's signed id";
    EXPECT_EQ(GameIdForInput(0x8000000000000001ull), "9223372036854775809 ") << "unsigned, whatever the platform";
    EXPECT_EQ(GameIdForInput(12), "12 ");
}

} // namespace
