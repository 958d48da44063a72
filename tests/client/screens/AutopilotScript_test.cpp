/*
 * Checks how the text of an autopilot script turns into steps, without any screen to play them on.
 * The tables run single lines through ParseAutopilotLine, which reports a step, an empty line, or
 * a bad line with the reason. The last test runs whole texts through ParseAutopilotScript, which
 * gathers the steps with their line numbers and gives up at the first bad line. The tests share no
 * state, and the reasons are compared word for word, so rewording a message means changing its
 * table entry too.
 */
#include "client/screens/AutopilotScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AutopilotScript, GoodLinesBecomeTheirSteps)
{
    // What a step's waitMs holds when its line names no time.
    const int64_t kWait = kAutopilotDefaultWaitMs;
    // The meaning of first and second depends on the action: a column and row or offsets for a
    // cell, a key code, a unit's id, a seed, seconds of the day, or the flag of a special click.
    struct Case {
        const char* line;
        AutopilotAction action;
        const char* text;
        int64_t waitMs;
        int64_t first;
        int64_t second;
    };
    // Time-outs are written in seconds and kept in milliseconds, so "90" becomes 90000, while the
    // number after wait is in milliseconds already. A time of day becomes seconds since midnight:
    // 20:05:07 is 72000 + 300 + 7 = 72307. click-end and jump are ordinary clicks with a flag in
    // first. The text after type is kept whole, with its double space and its "#", and a number in
    // it is no time-out. The largest seed, 4294967295, does not fit a signed 32-bit integer, hence
    // the 64-bit fields.
    const Case cases[] = {
        {"screen LocationScreen", AutopilotAction::Screen, "LocationScreen", kWait, 0, 0},
        {"  screen GameScreen 90\r", AutopilotAction::Screen, "GameScreen", 90000, 0, 0},
        {"click btnPlay", AutopilotAction::Click, "btnPlay", kWait, 0, 0},
        {"click pnlChat/btnSend 5", AutopilotAction::Click, "pnlChat/btnSend", 5000, 0, 0},
        {"click gridframe/@1/@12", AutopilotAction::Click, "gridframe/@1/@12", kWait, 0, 0},
        {"click-end editname 3", AutopilotAction::Click, "editname", 3000, kClickAtEnd, 0},
        {"jump playerinfobtn", AutopilotAction::Click, "playerinfobtn", kWait, kClickWithJump, 0},
        {"type Hello  there #1", AutopilotAction::Type, "Hello  there #1", kWait, 0, 0},
        {"key RETURN", AutopilotAction::Key, "RETURN", kWait, 13, 0},
        {"key 1", AutopilotAction::Key, "1", kWait, '1', 0},
        {"key ESCAPE", AutopilotAction::Key, "ESCAPE", kWait, 27, 0},
        {"wait 0", AutopilotAction::Wait, "", 0, 0, 0},
        {"wait 1500", AutopilotAction::Wait, "", 1500, 0, 0},
        {"cell 12 7", AutopilotAction::Cell, "", kWait, 12, 7},
        {"cell +2 -1", AutopilotAction::Cell, "", kWait, 2, -1},
        {"cell -0 +0", AutopilotAction::Cell, "", kWait, 0, 0},
        {"unit 1000001", AutopilotAction::Unit, "", kWait, 1000001, 0},
        {"hint 11", AutopilotAction::Hint, "", kWait, 11, 0},
        {"point 9 4", AutopilotAction::Point, "", kWait, 9, 4},
        {"point -1 +3", AutopilotAction::Point, "", kWait, -1, 3},
        {"drawn", AutopilotAction::Drawn, "", kWait, 0, 0},
        {"look weaponslot1", AutopilotAction::Look, "weaponslot1", kWait, 0, 0},
        {"look storage/@1/@3 4", AutopilotAction::Look, "storage/@1/@3", 4000, 0, 0},
        {"until-turn", AutopilotAction::UntilTurn, "", kWait, 0, 0},
        {"until-turn 120", AutopilotAction::UntilTurn, "", 120000, 0, 0},
        {"quit", AutopilotAction::Quit, "", kWait, 0, 0},
        {"seed 0", AutopilotAction::Seed, "", kWait, 0, 0},
        {"seed 4294967295", AutopilotAction::Seed, "", kWait, 4294967295, 0},
        {"clock 00:00:00", AutopilotAction::Clock, "", kWait, 0, 0},
        {"clock 23:59:59", AutopilotAction::Clock, "", kWait, 86399, 0},
        {"clock 20:05:07", AutopilotAction::Clock, "", kWait, 72307, 0},
        {"game-step 0", AutopilotAction::GameStep, "", kWait, 0, 0},
        {"game-step 4", AutopilotAction::GameStep, "", kWait, 4, 0},
        {"game-step 1000", AutopilotAction::GameStep, "", kWait, 1000, 0},
    };
    for (const Case& c : cases) {
        const AutopilotLine parsed = ParseAutopilotLine(c.line);
        // Ends the test at once, since the step of a refused line has nothing worth comparing; the
        // message gives the line and the parser's reason.
        ASSERT_FALSE(parsed.bad) << c.line << ": " << parsed.why;
        EXPECT_FALSE(parsed.empty) << c.line;
        EXPECT_EQ(parsed.step.action, c.action) << c.line;
        EXPECT_EQ(parsed.step.text, c.text) << c.line;
        EXPECT_EQ(parsed.step.waitMs, c.waitMs) << c.line;
        EXPECT_EQ(parsed.step.first, c.first) << c.line;
        EXPECT_EQ(parsed.step.second, c.second) << c.line;
    }
    // A shot carries two texts, the picture's name and the component's path. The table has no
    // column for the first, so this step is checked apart.
    const AutopilotLine shot = ParseAutopilotLine("shot shop-before icon1");
    ASSERT_FALSE(shot.bad) << shot.why;
    EXPECT_EQ(shot.step.action, AutopilotAction::Shot);
    EXPECT_EQ(shot.step.picture, "shop-before");
    EXPECT_EQ(shot.step.text, "icon1");
    // The source kept for messages is the line without its outer blanks and carriage return.
    EXPECT_EQ(ParseAutopilotLine("  key RETURN \r").step.source, "key RETURN");
    // Signs make a cell relative to the selected unit. The numbers alone could not tell "+2 +1"
    // from "2 1", so the step records which form was written.
    EXPECT_TRUE(ParseAutopilotLine("cell +2 -1").step.relative);
    EXPECT_FALSE(ParseAutopilotLine("cell 2 1").step.relative);
}

// A lone carriage return is what a blank line leaves in a file with Windows line ends, and "#"
// opens a comment after leading blanks too. Such lines are empty but not bad, so a script may hold
// them anywhere.
TEST(AutopilotScript, BlankLinesAndCommentsAreNoSteps)
{
    for (const char* line : {"", "   ", "\r", "# the lobby", "   #click btnPlay"}) {
        const AutopilotLine parsed = ParseAutopilotLine(line);
        EXPECT_FALSE(parsed.bad) << line;
        EXPECT_TRUE(parsed.empty) << line;
    }
}

TEST(AutopilotScript, BadLinesSayWhy)
{
    // Both numbers must be plain or both signed: "3 -4" and "+3 4" mix the forms and are refused,
    // as is "+ -1", whose first sign has no digits. Point steps give the same reason.
    const char kBadCell[] = "a cell is two numbers from 0 to 32767, or two offsets from the selected unit's (+2 -1)";
    // An empty part between, before or after slashes is refused, and so is "@N" with N outside its
    // range or with anything behind the digits, as in "@1x".
    const char kBadPath[] =
        "a path names components (or \"@N\", the Nth child, N from 1 to 9999) with single slashes between them";
    struct Case {
        // A string and not a pointer, because some entries are put together at run time to reach a
        // length limit.
        std::string line;
        const char* why;
    };
    // The number of values is checked before the values themselves, so "screen A 5 6" complains of
    // three values and not of a time-out. Many entries stand one past a limit: 3601 seconds, 1001
    // milliseconds, seed 4294967296, a name of 65 letters. The wait of 23 digits is too large for
    // 64 bits and has to be refused, not wrapped into some valid number. Step and key names are
    // matched by case, so "Screen" is unknown. The last line is five characters over the maximum
    // because "type " stands before the filling.
    const Case cases[] = {
        {"leap 3", "unknown step \"leap\""},
        {"Screen GameScreen", "unknown step \"Screen\""},
        {"screen", "screen takes 1 to 2 values, not 0"},
        {"screen A 5 6", "screen takes 1 to 2 values, not 3"},
        {"screen A 0", "the time-out is 1 to 3600 seconds"},
        {"point 3", "point takes 2 values, not 1"},
        {"point 3 +1", kBadCell},
        {"drawn now", "drawn takes 0 values, not 1"},
        {"look", "look takes 1 to 2 values, not 0"},
        {"look a//b", kBadPath},
        {"look slot 0", "the time-out is 1 to 3600 seconds"},
        {"screen A 3601", "the time-out is 1 to 3600 seconds"},
        {"screen A five", "the time-out is 1 to 3600 seconds"},
        {"click /btn", kBadPath},
        {"click a//b", kBadPath},
        {"click a/", kBadPath},
        {"click a/@0", kBadPath},
        {"click @-1", kBadPath},
        {"click @", kBadPath},
        {"click list/@1x", kBadPath},
        {"click @10000", kBadPath},
        {"type", "type needs a text"},
        {"type    ", "type needs a text"},
        {"key F99", "no key is named \"F99\""},
        {"key CAPITAL", "no key is named \"CAPITAL\""},
        {"key KEY_RETURN", "no key is named \"KEY_RETURN\""},
        {"key", "key takes 1 value, not 0"},
        {"wait -1", "wait takes 0 to 3600000 milliseconds"},
        {"seed", "seed takes 1 value, not 0"},
        {"seed -1", "a seed is a number from 0 to 4294967295"},
        {"seed +1", "a seed is a number from 0 to 4294967295"},
        {"seed 4294967296", "a seed is a number from 0 to 4294967295"},
        {"clock 20:05", "a time of day is HH:MM:SS, 00:00:00 to 23:59:59"},
        {"clock 24:00:00", "a time of day is HH:MM:SS, 00:00:00 to 23:59:59"},
        {"clock 12:60:00", "a time of day is HH:MM:SS, 00:00:00 to 23:59:59"},
        {"clock 12:00:60", "a time of day is HH:MM:SS, 00:00:00 to 23:59:59"},
        {"clock 12:-1:00", "a time of day is HH:MM:SS, 00:00:00 to 23:59:59"},
        {"clock 12-00-00", "a time of day is HH:MM:SS, 00:00:00 to 23:59:59"},
        {"clock 12:00:00 1", "clock takes 1 value, not 2"},
        {"game-step", "game-step takes 1 value, not 0"},
        {"game-step 4 4", "game-step takes 1 value, not 2"},
        {"game-step 1001", "a game step takes 0 to 1000 milliseconds"},
        {"game-step -1", "a game step takes 0 to 1000 milliseconds"},
        {"game-step +4", "a game step takes 0 to 1000 milliseconds"},
        {"game-step 4ms", "a game step takes 0 to 1000 milliseconds"},
        {"wait 1e3", "wait takes 0 to 3600000 milliseconds"},
        {"wait 99999999999999999999999", "wait takes 0 to 3600000 milliseconds"},
        {"cell 3", "cell takes 2 values, not 1"},
        {"cell 3 -4", kBadCell},
        {"cell +3 4", kBadCell},
        {"cell 40000 1", kBadCell},
        {"cell +1 +40000", kBadCell},
        {"cell + -1", kBadCell},
        {"unit 0", "a unit's id is a positive number"},
        {"unit x1", "a unit's id is a positive number"},
        {"hint 0", "a unit's id is a positive number"},
        {"until-turn 0", "the time-out is 1 to 3600 seconds"},
        {"quit now", "quit takes 0 values, not 1"},
        {"shot a", "shot takes 2 values, not 1"},
        {"shot ../a icon1", "a picture's name is 1 to 64 letters, digits, '-' or '_'"},
        {"shot a.png icon1", "a picture's name is 1 to 64 letters, digits, '-' or '_'"},
        {"shot " + std::string(65, 'a') + " icon1", "a picture's name is 1 to 64 letters, digits, '-' or '_'"},
        {"shot a list/@0", kBadPath},
        {"type " + std::string(kAutopilotMaxLine, 'a'), "the line is longer than 1000 characters"},
    };
    for (const Case& c : cases) {
        const AutopilotLine parsed = ParseAutopilotLine(c.line);
        // Only notes the failure, so one run shows each entry that went wrong.
        EXPECT_TRUE(parsed.bad) << c.line;
        EXPECT_EQ(parsed.why, c.why) << c.line;
    }
}

// Line numbers start at 1 and count comments and blank lines too, so that a message points at the
// place in the file.
TEST(AutopilotScript, AScriptKeepsTheLineOfEachStepAndStopsAtTheFirstBadLine)
{
    std::vector<AutopilotStep> steps;
    int32_t badLine = 0;
    std::string why;
    ASSERT_TRUE(ParseAutopilotScript("# the road\nscreen MainMenu\n\r\nclick btnPlay\nquit", steps, badLine, why));
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[1].line, 4);
    EXPECT_EQ(steps[1].source, "click btnPlay");
    EXPECT_EQ(steps[2].line, 5);

    EXPECT_FALSE(ParseAutopilotScript("screen A\n\nwait soon\nkey NOPE\n", steps, badLine, why));
    EXPECT_EQ(badLine, 3);
    EXPECT_EQ(why, "wait takes 0 to 3600000 milliseconds");
}

} // namespace
