/*
 * Checks ReadPeerCommandLine on its own, with no peer started. One table pairs accepted word lists
 * with the fields they must yield, another pairs refused ones with the exact error text, and a
 * short list covers help. Each case begins with a fresh line and error, so rows can be added or
 * moved freely. A message reworded in the reader must be reworded here too.
 */
#include "peer/PeerCommandLine.h"

#include <gtest/gtest.h>

namespace {

using Mode = PeerCommandLine::Mode;

// The command lines the scripts, tests and benchmarks give, and their
// neighbours at the edges of each value's range.
TEST(PeerCommandLine, ReadsEveryFormTheUsageGives)
{
    // A row states the fields its words leave alone as well as those they set, so an option that
    // spills into another field shows up. Where no --hold is given, 5000 is the default of
    // heavyHoldMs.
    const struct {
        std::vector<std::string> words;
        Mode mode;
        int seconds;
        // The lowest check word is written as -2147483647 - 1 because 2147483648 does not fit an
        // int, and the minus sign is applied only after the literal.
        int32_t checkWord;
        bool whole;
        bool heavyLists;
        // The row with "--hold" "0" shows that zero is a legal hold, the lowest one.
        int64_t holdMs;
    } cases[] = {
        {{}, Mode::Plain, 0, DemoBattleCheckWord, false, false, 5000},
        {{"30"}, Mode::Plain, 30, DemoBattleCheckWord, false, false, 5000},
        {{"--demo"}, Mode::Demo, 0, DemoBattleCheckWord, false, false, 5000},
        {{"--demo", "600"}, Mode::Demo, 600, DemoBattleCheckWord, false, false, 5000},
        {{"--demo", "--check-word", "-7", "1"}, Mode::Demo, 1, -7, false, false, 5000},
        {{"--demo", "--heavy", "games", "--hold", "0", "900"}, Mode::Demo, 900, DemoBattleCheckWord, false, true, 0},
        {{"--demo", "--heavy", "none", "--check-word", "2147483647"}, Mode::Demo, 0, 2147483647, false, true, 5000},
        {{"--battle", "600"}, Mode::Battle, 600, DemoBattleCheckWord, false, false, 5000},
        {{"--battle", "-2147483648", "2147483"}, Mode::Battle, 2147483, -2147483647 - 1, false, false, 5000},
        {{"--battle", "--whole"}, Mode::Battle, 0, DemoBattleCheckWord, true, false, 5000},
        {{"--battle", "--whole", "12", "600"}, Mode::Battle, 600, 12, true, false, 5000},
    };
    for (const auto& c : cases) {
        const std::string words = testing::PrintToString(c.words);
        PeerCommandLine line;
        std::string error;
        // ASSERT ends the test at the first refused row, since the fields compared below would
        // mean nothing after a failure. The words in the message tell which row it was.
        ASSERT_TRUE(ReadPeerCommandLine(c.words, line, error)) << words << ": " << error;
        EXPECT_FALSE(line.help) << words;
        EXPECT_EQ(line.mode, c.mode) << words;
        EXPECT_EQ(line.seconds, c.seconds) << words;
        EXPECT_EQ(line.checkWord, c.checkWord) << words;
        EXPECT_EQ(line.whole, c.whole) << words;
        EXPECT_EQ(line.heavyLists, c.heavyLists) << words;
        EXPECT_EQ(line.heavyHoldMs, c.holdMs) << words;
        // The reader writes error only when it refuses, so success must leave it empty.
        EXPECT_EQ(error, "") << words;
    }
}

// Help is accepted as the only word, after a mode, and after a mode with its option; the call
// succeeds each time and no run time is needed.
TEST(PeerCommandLine, HelpWinsWhereverItStands)
{
    // The first list spells out its type because the loop takes its element type from it; the bare
    // braces after it have no type of their own.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--demo", "--help"}, {"--battle", "--whole", "-h"}}) {
        PeerCommandLine line;
        std::string error;
        EXPECT_TRUE(ReadPeerCommandLine(words, line, error)) << testing::PrintToString(words) << ": " << error;
        EXPECT_TRUE(line.help) << testing::PrintToString(words);
    }
}

// A mistyped word, a word of the usage out of its place or of another mode,
// a value out of its range or one number too many: each is refused with
// the word it stumbled on, and a known word out of place is named as such.
TEST(PeerCommandLine, RefusesWhatItDoesNotKnow)
{
    const struct {
        // Some rows sit on the border between two messages. "12s" is no number and so an unknown
        // word, while "-5" and the twenty-digit number look like numbers and are refused for their
        // range. "--whole" after "600" is known but no longer the second word, so it is named as
        // misplaced.
        std::vector<std::string> words;
        std::string error;
    } cases[] = {
        {{"--dmeo"}, "unknown word \"--dmeo\""},
        {{"-x"}, "unknown word \"-x\""},
        {{"abc"}, "unknown word \"abc\""},
        {{"--demo", "--bogus"}, "unknown word \"--bogus\""},
        {{"600", "--demo"}, "\"--demo\" stands after \"600\": the mode comes first"},
        {{"--demo", "--demo"}, "\"--demo\" after \"--demo\": one mode only"},
        {{"--battle", "--whole", "--demo"}, "\"--demo\" after \"--battle\": one mode only"},
        {{"--demo", "--whole"}, "\"--whole\" goes with --battle, right after it"},
        {{"--battle", "--heavy", "ranks"}, "\"--heavy\" goes with --demo, after it"},
        {{"--battle", "600", "--whole"}, "\"--whole\" goes with --battle, right after it"},
        {{"--check-word", "5"}, "\"--check-word\" goes with --demo, after it"},
        {{"--hold", "5"}, "\"--hold\" goes with --demo, after it"},
        {{"12s"}, "unknown word \"12s\""},
        {{"0"}, "the run time is a whole number of seconds from 1 to 2147483, not \"0\""},
        {{"--demo", "-5"}, "the run time is a whole number of seconds from 1 to 2147483, not \"-5\""},
        {{"--demo", "2147484"}, "the run time is a whole number of seconds from 1 to 2147483, not \"2147484\""},
        {{"--demo", "99999999999999999999"},
         "the run time is a whole number of seconds from 1 to 2147483, not \"99999999999999999999\""},
        {{"--demo", "600", "600"}, "one number too many: \"600\""},
        {{"--battle", "1", "2", "3"}, "one number too many: \"3\""},
        {{"--battle", "2147483648", "600"}, "the check word is a whole number of 32 bits, not \"2147483648\""},
        {{"--demo", "--check-word"}, "--check-word needs a value"},
        {{"--demo", "--check-word", "x1"}, "--check-word takes a whole number of 32 bits, not \"x1\""},
        {{"--demo", "--heavy", "lots"}, "--heavy takes ranks, games, friends or none, not \"lots\""},
        {{"--demo", "--hold", "100"}, "--hold goes with --heavy"},
        {{"--demo", "--heavy", "ranks", "--hold", "-1"}, "--hold takes a whole number of milliseconds, not \"-1\""},
    };
    for (const auto& c : cases) {
        PeerCommandLine line;
        std::string error;
        // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
        EXPECT_FALSE(ReadPeerCommandLine(c.words, line, error)) << testing::PrintToString(c.words);
        EXPECT_EQ(error, c.error) << testing::PrintToString(c.words);
    }
}

} // namespace
