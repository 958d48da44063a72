/*
 * Checks the strings the battle screen displays: the turn timer, the colour of a flag count, the
 * row of action points and a player's line. The functions return markup in which colours and icons
 * are tags, so the tests compare whole strings or count tags and need no screen.
 */
#include "client/screens/battle/GameScreenTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "client/protocol/CombatHandlers.h"

namespace {

// The search goes on behind each match, so matches do not overlap. The part must not be empty: an
// empty one is found again at the same place and the loop would not end.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

TEST(GameScreenTexts, TheTimerShowsMinutesAndSecondsAndAQuestionMarkWhenTimeIsUp)
{
    // Milliseconds are cut down to whole seconds: 75500 gives 75, shown as 01:15, and 999 gives 0.
    // The question mark depends on the sign, so 999 shows none, and a negative time reads as zero.
    EXPECT_EQ(TurnTimerText(75500), "01:15 ");
    EXPECT_EQ(TurnTimerText(999), "00:00 ");
    EXPECT_EQ(TurnTimerText(-1), "#{!0xFFFF4400}? 00:00 ");
}

TEST(GameScreenTexts, FlagCountsColourByTheShareHeldInGameType1Only)
{
    // Two of three turn yellow and three of three red. A needed count of 0 gives no share to judge
    // and stays white.
    const struct {
        int32_t held;
        int32_t needed;
        int32_t gameType;
        uint32_t colour;
    } cases[] = {
        {1, 3, 1, 0xFFFFFFFF}, {2, 3, 1, 0xFFFFFF00}, {3, 3, 1, 0xFFFF2222},
        {3, 3, 0, 0xFFFFFFFF}, {2, 0, 1, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlagCountColour(c.held, c.needed, c.gameType), c.colour) << c.held << "/" << c.needed;
}

// A preview lights the points it would spend: move points first in mode 1,
// nothing for a cost beyond both kinds; used points end the row.
TEST(GameScreenTexts, TheActionPointRowMarksWhatAPreviewSpends)
{
    // The row has 4 common points, 2 move points and 1 used. In mode 1 a cost of 5 lights both
    // move points and 3 common ones, leaving 1 unlit, while 7 exceeds the 6 there are and lights
    // nothing. Mode 0 spends common points alone, and there a cost of 9 lights all 4. Mode 2
    // lights none.
    const struct {
        int32_t mode;
        int32_t cost;
        size_t common;
        size_t commonLit;
        size_t move;
        size_t moveLit;
    } cases[] = {
        {1, 5, 1, 3, 0, 2},
        {1, 7, 4, 0, 2, 0},
        {0, 3, 1, 3, 2, 0},
        {0, 9, 0, 4, 2, 0},
        {1, 0, 4, 0, 2, 0},
        {2, 3, 4, 0, 2, 0},
    };
    for (const auto& c : cases) {
        const std::string row = ActionPointRow(4, 2, 1, c.mode, c.cost);
        // The closing brace belongs to the searched text, as it keeps the plain tag from matching
        // the lit one that ends in _h.
        EXPECT_EQ(Count(row, "#{ap_common}"), c.common) << c.mode << " " << c.cost;
        EXPECT_EQ(Count(row, "#{ap_common_h}"), c.commonLit) << c.mode << " " << c.cost;
        EXPECT_EQ(Count(row, "#{ap_move}"), c.move) << c.mode << " " << c.cost;
        EXPECT_EQ(Count(row, "#{ap_move_h}"), c.moveLit) << c.mode << " " << c.cost;
        EXPECT_EQ(Count(row, "#{ap_void}"), 1u);
    }
}

TEST(GameScreenTexts, APlayersLineShowsTeamsFlagsAndTheTurn)
{
    PlayerLineFacts facts;
    facts.name = "Ann";
    facts.level = 7;
    facts.colourIndex = 1;
    EXPECT_EQ(PlayerListLine(facts), "#{!0xFF2C95FE}Ann [7]");

    // With soloTeams off the team icon appears, and two of three flags in game type 1 take the
    // yellow of FlagCountColour.
    facts.soloTeams = false;
    facts.team = 2;
    facts.friendly = true;
    facts.flagsHeld = 2;
    facts.flagsNeeded = 3;
    facts.gameType = 1;
    facts.status = 2;
    facts.turn = true;
    facts.myTurn = true;
    EXPECT_EQ(PlayerListLine(facts),
              "#[!0x77FFFFFF](disconnected) #{friendunit}#{!0xFF2C95FE}Ann [7] #{!0xFFFFCC00}#{teamcolor} "
              "#{flag}#{!0xFFFFFF00} 2/3");
}

// Colours beyond the table take the fallback; a name never opens a tag.
TEST(GameScreenTexts, OutsideColoursAndMarkupInNamesAreHarmless)
{
    PlayerLineFacts facts;
    facts.name = "#{flag}Bo";
    facts.colourIndex = 14;
    const std::string line = PlayerListLine(facts);
    EXPECT_EQ(line.find("#{flag}"), std::string::npos) << line;
    // Searching backwards from position 0 can match at the start alone, so this asks whether the
    // line begins with the tag.
    EXPECT_EQ(line.rfind(ColourTag(TeamColour(14)), 0), 0u) << line;
    facts.colourIndex = -1;
    EXPECT_EQ(PlayerListLine(facts).rfind(ColourTag(TeamColour(-1)), 0), 0u);
}
