/*
 * Checks how the lobby turns its list of games into rows, lines of text and commands. A test
 * builds GameInfo records with Game, sends them through the function under test and reduces the
 * result with Ids, Lines or ShownGlyphs, so that one comparison covers a whole list. Lists of
 * ignored players and of players in the location are read from the fixture's game client, so a
 * test that needs one sets it before the call.
 */
#include "client/screens/lobby/GameListRows.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/protocol/HandlerFixture.h"
#include "client/screens/lobby/LocationListRow.h"
#include "client/units/GameTexts.h"
#include "client/units/PlayerRank.h"
#include "client/units/PlayerTexts.h"
#include "gui/RichText.h"

namespace {

// Host and title have defaults, so a test names just what it is about. Fields not set here keep
// the constructor's values, and the started game in the line test relies on that: without a
// teamCount of its own it must read as FormatTeamCount(2, 0).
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

// The flags stand in the same order as the ids from Ids, so the two lists can be read side by
// side.
std::vector<bool> Lines(const std::vector<GameRow>& rows)
{
    std::vector<bool> lines;
    for (const GameRow& row : rows)
        lines.push_back(row.separatorLine);
    return lines;
}

// What a one-line row shows, glyph by glyph.
std::string ShownGlyphs(const std::string& markup)
{
    // The text is taken from the row's first child, so a change to the order in which
    // BuildLocationListRow adds its children has to be followed here.
    IntrusivePtr<SceneNode> row = BuildLocationListRow(markup, Vector3(0.0f, 0.0f, 0.0f), false, 0.0f, Vector2());
    const SceneNode* text = NodeAs<SceneNode>(row->GetChildren()->nodes.begin()->Get());
    // Markup that broke into several lines would make a glyph comparison meaningless, so it
    // returns a text that no title in the table matches.
    if (text->GetChildren()->nodes.size() != 1)
        return "not one line";
    const IntrusivePtr<HierarchyNode>& line = *text->GetChildren()->nodes.begin();
    return Characters(Drawn(IntrusivePtr<SceneNode>(NodeAs<SceneNode>(line.Get()))));
}

class GameListRows : public HandlerTest {
protected:
    FixtureFonts fonts{font};
    GameList games;
};

TEST_F(GameListRows, WaitingGamesComeFirstByIdAndALineSitsAboveTheFirstStartedOne)
{
    // Inserted out of order: 7 and 5 wait, 3 has started. The waiting games sort to 5, 7 and the
    // started one follows although its id is the lowest, which puts the line at index 2.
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
    // The line divides waiting from started games and so needs a waiting row above it.
    games.Insert(Game(2, true));
    games.Insert(Game(1, true));
    std::vector<GameRow> rows = BuildGameRows(games, game, true);
    EXPECT_EQ(Ids(rows), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(Lines(rows), (std::vector<bool>{false, false}));
}

TEST_F(GameListRows, GamesOfIgnoredHostsAreHiddenButKept)
{
    // Ignored players are matched to games by name: this player's name equals the creator of game
    // 1.
    IntrusivePtr<LocationPlayerList> ignored(new LocationPlayerList());
    IntrusivePtr<PlayerInfo> troll(new PlayerInfo());
    troll->name = "Troll";
    ignored->Add(troll);
    game.SetPlayerList(GameClient::Ignored, ignored);
    games.Insert(Game(1, false, "Troll"));
    games.Insert(Game(2, true, "Ann"));

    std::vector<GameRow> hidden = BuildGameRows(games, game, true);
    // Game 1 is waiting and would put the line above game 2, but the line is decided from the rows
    // shown, not from the games held.
    EXPECT_EQ(Ids(hidden), std::vector<uint64_t>{2});
    EXPECT_EQ(Lines(hidden), std::vector<bool>{false}) << "the first row shown carries no line";
    EXPECT_EQ(games.GetCount(), 2u);
    EXPECT_EQ(Ids(BuildGameRows(games, game, false)), (std::vector<uint64_t>{1, 2}));
}

TEST_F(GameListRows, TheLineFillsTheFormatInOrderWithMinutesAndSeconds)
{
    IntrusivePtr<GameInfo> waiting = Game(1, false, "Ann", "Duel");
    waiting->gameType = 1;
    waiting->teamCount = 3;
    waiting->turnTime = 90;
    waiting->extraByte = 7;
    // One turnTime feeds two conversions: 90 gives 90 / 60 = 1 and a remainder of 30. The seconds
    // are not padded, so 120 further down reads 2:0.
    const std::string format = "%s/%s/%s/%s/%d:%d/%d";
    EXPECT_EQ(BuildGameListLine(format, *waiting, "HOST", 10),
              "Duel/" + FormatGameType(1) + "/" + FormatTeamCount(3, 10) + "/HOST/1:30/7");

    IntrusivePtr<GameInfo> started = Game(2, true, "Ann", "Duel");
    started->turnTime = 120;
    EXPECT_EQ(BuildGameListLine(format, *started, "HOST", 0),
              "#{!0xFF639BBB}Duel/" + FormatGameType(0) + "/" + FormatTeamCount(2, 0) + "/HOST/2:0/0")
        << "started games are tinted";
}

TEST_F(GameListRows, ATitleShowsAsTypedWithQuestionMarksForPercentSigns)
{
    const std::string titles[][2] = {
        {"100% win", "100? win"},
        {"#{!0xFFFF0000}red", "#{!0xFFFF0000}red"},
        {"#[*2]right %s", "#[*2]right ?s"},
        {"a#{b#[c", "a#{b#[c"},
    };
    // The drawn glyphs are compared instead of the markup, since an escaped title differs from the
    // typed one as text. The dot behind %s shows that an unclosed tag in a title does not swallow
    // what follows it.
    for (const auto& title : titles) {
        IntrusivePtr<GameInfo> game = Game(1, false, "Ann", title[0]);
        const std::string line = BuildGameListLine("%s.", *game, "", 0);
        EXPECT_EQ(ShownGlyphs(line), title[1] + ".") << title[0];
    }
}

TEST_F(GameListRows, AWrongOrExtraConversionInTheFormatStaysAsWritten)
{
    IntrusivePtr<GameInfo> game = Game(1, false, "Ann", "Duel");
    game->turnTime = 90;
    game->extraByte = 4;
    struct Case {
        const char* format;
        std::string line;
    };
    // A conversion that does not suit the next value is copied into the line as text, and values
    // left without a conversion are dropped.
    const Case cases[] = {
        {"%s", "Duel"},                 // values left over
        {"%s %d", "Duel %d"},           // a text where a number goes
        {"%s%n", "Duel%n"},             // never executed
        {"%s %.99999s", "Duel %.99999s"}, // an absurd precision
        {"%s %", "Duel %"},             // cut short
    };
    for (const Case& c : cases) {
        LogCapture capture;
        EXPECT_EQ(BuildGameListLine(c.format, *game, "HOST", 10), c.line) << c.format;
    }
    // There are seven values: title, type, teams, host, minutes, seconds and the extra byte. The
    // eighth conversion finds none and stays as %d.
    const std::string extra = BuildGameListLine("%s %s %s %s %d %d %d %d!", *game, "HOST", 10);
    EXPECT_EQ(extra.substr(0, 5), "Duel ");
    const std::string tail = "HOST 1 30 4 %d!";
    // Sizes are unsigned, so the subtraction below would wrap around for a line shorter than the
    // tail.
    ASSERT_GT(extra.size(), tail.size());
    EXPECT_EQ(extra.substr(extra.size() - tail.size()), tail) << "one conversion more than values";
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
    // Ann is missing from the list that now exists, so rank icon 0 stands before the name; Bob is
    // in it and gets the full player line.
    EXPECT_EQ(BuildGameHostText(game, "Ann"), FormatRankIcon(0) + "Ann");
    EXPECT_EQ(BuildGameHostText(game, "Bob"), BuildPlayerListLine(*bob, 0, 150.0f, PlayerColourNone, 0, nullptr));
    EXPECT_EQ(BuildGameHostText(game, "#{afk}x"), FormatRankIcon(0) + EscapeMarkup("#{afk}x"))
        << "a rank icon, then the name as typed";
}

TEST(GameListRowRules, EnteringAndAppendingIdsAreDecimal)
{
    EXPECT_EQ(EnterGameCommand(42), "/entergame 42");
    // The same 64 bits read as a signed number give -2, while GameIdForInput below keeps 2^63 + 1
    // positive.
    EXPECT_EQ(EnterGameCommand(0xFFFFFFFFFFFFFFFEull), "/entergame -2") << "the server's signed id";
    EXPECT_EQ(GameIdForInput(0x8000000000000001ull), "9223372036854775809 ") << "unsigned, whatever the platform";
    EXPECT_EQ(GameIdForInput(12), "12 ");
}

} // namespace
