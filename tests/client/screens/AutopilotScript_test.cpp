#include "client/screens/AutopilotScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AutopilotScript, GoodLinesBecomeTheirSteps)
{
    struct Case {
        const char* line;
        AutopilotAction action;
        const char* text;
        int64_t first;
        int64_t second;
    };
    const Case cases[] = {
        {"screen LocationScreen", AutopilotAction::Screen, "LocationScreen", kAutopilotDefaultWaitMs, 0},
        {"  screen GameScreen 90\r", AutopilotAction::Screen, "GameScreen", 90000, 0},
        {"click btnPlay", AutopilotAction::Click, "btnPlay", kAutopilotDefaultWaitMs, 0},
        {"click pnlChat/btnSend 5", AutopilotAction::Click, "pnlChat/btnSend", 5000, 0},
        {"type Hello  there #1", AutopilotAction::Type, "Hello  there #1", 0, 0},
        {"key RETURN", AutopilotAction::Key, "RETURN", 13, 0},
        {"key 1", AutopilotAction::Key, "1", '1', 0},
        {"key ESCAPE", AutopilotAction::Key, "ESCAPE", 27, 0},
        {"wait 0", AutopilotAction::Wait, "", 0, 0},
        {"wait 1500", AutopilotAction::Wait, "", 1500, 0},
        {"cell 12 7", AutopilotAction::Cell, "", 12, 7},
        {"unit 1000001", AutopilotAction::Unit, "", 1000001, 0},
        {"until-turn", AutopilotAction::UntilTurn, "", kAutopilotDefaultWaitMs, 0},
        {"until-turn 120", AutopilotAction::UntilTurn, "", 120000, 0},
        {"quit", AutopilotAction::Quit, "", 0, 0},
    };
    for (const Case& c : cases) {
        const AutopilotLine parsed = ParseAutopilotLine(c.line);
        ASSERT_FALSE(parsed.bad) << c.line << ": " << parsed.why;
        EXPECT_FALSE(parsed.empty) << c.line;
        EXPECT_EQ(parsed.step.action, c.action) << c.line;
        EXPECT_EQ(parsed.step.text, c.text) << c.line;
        EXPECT_EQ(parsed.step.first, c.first) << c.line;
        EXPECT_EQ(parsed.step.second, c.second) << c.line;
    }
    EXPECT_EQ(ParseAutopilotLine("  key RETURN \r").step.source, "key RETURN");
}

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
    struct Case {
        std::string line;
        const char* why;
    };
    const Case cases[] = {
        {"jump 3", "unknown step \"jump\""},
        {"Screen GameScreen", "unknown step \"Screen\""},
        {"screen", "screen takes 1 to 2 values, not 0"},
        {"screen A 5 6", "screen takes 1 to 2 values, not 3"},
        {"screen A 0", "the time-out is 1 to 3600 seconds"},
        {"screen A 3601", "the time-out is 1 to 3600 seconds"},
        {"screen A five", "the time-out is 1 to 3600 seconds"},
        {"click /btn", "a path names components with single slashes between them"},
        {"click a//b", "a path names components with single slashes between them"},
        {"click a/", "a path names components with single slashes between them"},
        {"type", "type needs a text"},
        {"type    ", "type needs a text"},
        {"key F99", "no key is named \"F99\""},
        {"key CAPITAL", "no key is named \"CAPITAL\""},
        {"key KEY_RETURN", "no key is named \"KEY_RETURN\""},
        {"key", "key takes 1 value, not 0"},
        {"wait -1", "wait takes 0 to 3600000 milliseconds"},
        {"wait 1e3", "wait takes 0 to 3600000 milliseconds"},
        {"wait 99999999999999999999999", "wait takes 0 to 3600000 milliseconds"},
        {"cell 3", "cell takes 2 values, not 1"},
        {"cell 3 -4", "a cell is two numbers from 0 to 32767"},
        {"cell 40000 1", "a cell is two numbers from 0 to 32767"},
        {"unit 0", "a unit's id is a positive number"},
        {"unit x1", "a unit's id is a positive number"},
        {"until-turn 0", "the time-out is 1 to 3600 seconds"},
        {"quit now", "quit takes 0 values, not 1"},
        {"type " + std::string(kAutopilotMaxLine, 'a'), "the line is longer than 1000 characters"},
    };
    for (const Case& c : cases) {
        const AutopilotLine parsed = ParseAutopilotLine(c.line);
        EXPECT_TRUE(parsed.bad) << c.line;
        EXPECT_EQ(parsed.why, c.why) << c.line;
    }
}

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
