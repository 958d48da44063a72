/*
 * Checks the two texts built from a player entry: the one-line row of a player list and the hint
 * of several lines. The tests set up entries that differ in a few fields and compare the finished
 * mark-up exactly, colours and icons included. The rows depend on width, colour mode and list
 * kind; the hint takes clan and area names from callbacks in PlayerTextSources. Both measure a
 * silence against the server's time.
 */
#include "client/units/PlayerTexts.h"

#include <gtest/gtest.h>

#include "core/ServerTime.h"
#include "gui/RichText.h"
#include "gui/TextFixture.h"
#include "support/ManualClock.h"

namespace {

// Lines measured with the fixture font: every character 8 pixels wide.
class PlayerListLine : public TextTest {
protected:
    PlayerInfo Entry(const std::string& name)
    {
        PlayerInfo entry;
        entry.name = name;
        entry.level = 7;
        entry.rank = 3;
        return entry;
    }

    FixtureFonts fonts{font};
};

TEST_F(PlayerListLine, Rows)
{
    struct Case {
        const char* what;
        PlayerInfo entry;
        float width;
        int32_t colourMode;
        int32_t listKind;
        std::string line;
    };
    PlayerInfo plain = Entry("Ann");
    PlayerInfo longName = Entry("Abcdefghijklmnopqrstuvwxyz");
    longName.clanId = 5;
    // Six letters make 48 pixels, which is within the 51 that still fit at width 100, so this name
    // gets no dots. The 26-letter name is cut to the same six letters. The 32 taken off the width
    // is the level text, four characters with its leading space.
    PlayerInfo exact = Entry("Abcdef");
    exact.clanId = 5;
    PlayerInfo away = Entry("Ann");
    away.afk = 1;
    PlayerInfo femaleOffline = Entry("Eve");
    femaleOffline.male = 0;
    femaleOffline.status = StatusOffline;
    PlayerInfo inCombat = Entry("Bob");
    inCombat.status = StatusInCombat;
    PlayerInfo moderator = Entry("Mod");
    moderator.flags = 64;
    PlayerInfo noRank = Entry("Neg");
    noRank.rank = -1;
    PlayerInfo typed = Entry("#{afk}#[*2]x");
    const std::string white = "#{!0xFFFFFFFF} [7]#{!}";
    // Colour modes decide who is greyed: mode 2 greys Bob in combat, mode 3 leaves him in the
    // normal colour but greys Eve, who is offline, and mode 5 doesn't grey her either. The list
    // kind picks the leading icon: 0 the rank, 1 friend, 2 ignored, 3 the clan; the away mark
    // shows with kinds 1 and 2 but not with -1.
    const Case cases[] = {
        {"fits", plain, 200, 2, 0, "#{r3}#{!0xFFD9D9FB}Ann" + white},
        // Room 100 - 32 - 16 - 16 = 36: names up to 51 pixels stay.
        {"shortened", longName, 100, 1, 3, "#{clan5} Abcdef..." + white},
        {"fits exactly", exact, 100, 1, 3, "#{clan5} Abcdef" + white},
        // Room 12 is too small to shorten anything.
        {"no room", longName, 76, 0, 3, "#{clan5} Abcdefghijklmnopqrstuvwxyz [7]"},
        {"friend away", away, 200, 0, 1, "#{friend16}#{<-18}#{afk}Ann [7]"},
        {"ignored", away, 200, 0, 2, "#{ignore16}#{<-18}#{afk}Ann [7]"},
        {"no kind", away, 200, 0, -1, "Ann [7]"},
        {"offline grey", femaleOffline, 200, 3, 3, "#{!0xFFB0889F}Eve [7]"},
        {"offline normal", femaleOffline, 200, 5, 3, "#{!0xFFFBC3E3}Eve [7]"},
        {"away grey", inCombat, 200, 2, 3, "#{!0xFF9393AA}Bob [7]"},
        {"not offline", inCombat, 200, 3, 3, "#{!0xFFD9D9FB}Bob [7]"},
        {"moderator", moderator, 200, 0, 0, "#{r3}*Mod [7]"},
        {"no rank", noRank, 200, 0, 0, "#{r-}Neg [7]"},
        {"typed mark-up shows as typed", typed, 200, 0, 0, "#{r3}" + EscapeMarkup("#{afk}#[*2]x") + " [7]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildPlayerListLine(c.entry, 0, c.width, c.colourMode, c.listKind, nullptr), c.line) << c.what;
}

TEST_F(PlayerListLine, SilencedMeansMoreThanFiveSecondsLeft)
{
    ServerTime time(5000000000);
    PlayerInfo entry = Entry("Ann");
    // The server's time counts 10000000 units to the second, so 50000000 is exactly five seconds,
    // and that much is not yet enough.
    entry.silencedUntil = time.Now() + 50000000;
    EXPECT_FALSE(IsSilenced(entry, &time));
    EXPECT_EQ(BuildPlayerListLine(entry, 0, 200, 1, 3, &time), "Ann#{!0xFFFFFFFF} [7]#{!}");
    entry.silencedUntil += 1;
    EXPECT_TRUE(IsSilenced(entry, &time));
    EXPECT_EQ(GetSilenceRemaining(entry, &time), 50000001);
    EXPECT_EQ(BuildPlayerListLine(entry, 0, 200, 1, 3, &time), "#{!0xFFFF5500}Ann#{!0xFFFFFFFF} [7]#{!}");
    // Mode 0 marks nobody, and without the server's clock nobody is silenced.
    EXPECT_EQ(BuildPlayerListLine(entry, 0, 200, 0, 3, &time), "Ann [7]");
    EXPECT_FALSE(IsSilenced(entry, nullptr));
    // One step of the clock brings the 50000001 left down to the limit or below, without a change
    // to the entry.
    clock.Advance(1);
    EXPECT_FALSE(IsSilenced(entry, &time));
}

} // namespace

namespace {

// The hint in the sample English texts.
class PlayerHint : public TextTest {
protected:
    PlayerHint()
    {
        // Clan 5 and area 2 are the ones known here; a false return stands for an unknown id, and
        // the hint then leaves out that name.
        sources.findClan = [](uint16_t clanId, std::string& icon, std::string& name) {
            if (clanId != 5)
                return false;
            icon = "#{clan5}";
            name = "Wolves";
            return true;
        };
        sources.findArea = [](int16_t areaId, std::string& name) {
            if (areaId != 2)
                return false;
            name = "North";
            return true;
        };
    }

    static PlayerInfo Entry(const std::string& name, uint8_t level, int8_t rank)
    {
        PlayerInfo entry;
        entry.name = name;
        entry.level = level;
        entry.rank = rank;
        return entry;
    }

    ManualClock clock;
    PlayerTextSources sources;
};

TEST_F(PlayerHint, Rows)
{
    ServerTime time(1000000000000);
    sources.serverTime = &time;
    struct Case {
        const char* what;
        PlayerInfo entry;
        std::string hint;
    };
    PlayerInfo leader = Entry("Eve", 12, -1);
    leader.male = 0;
    leader.clanId = 5;
    leader.flags = 64 | 4;
    leader.status = StatusInCombat;
    leader.areaId = 2;
    leader.gameName = "Duel";
    PlayerInfo unknownClan = Entry("Ann", 7, 3);
    unknownClan.clanId = 9;
    unknownClan.flags = 4;
    PlayerInfo memberOnly = unknownClan;
    memberOnly.flags = 0;
    PlayerInfo away = Entry("Ann", 7, 3);
    away.afk = 1;
    // Area 7 is unknown to findArea, so the area line is dropped while the game line stays.
    away.areaId = 7;
    away.gameName = "Brawl";
    PlayerInfo offline = Entry("Ann", 7, 3);
    offline.status = StatusOffline;
    // Offline outweighs the rest: neither the away line nor the known area 2 appears.
    offline.afk = 1;
    offline.areaId = 2;
    // The name holds printf placeholders, which must come out as typed instead of being filled in.
    // Status 9 has no text, and with it the away line is missing too.
    PlayerInfo strange = Entry("%s%n%d", 7, 3);
    strange.status = 9;
    strange.afk = 1;
    PlayerInfo typed = Entry("#{afk}Ann", 7, 3);
    typed.clanId = 5;
    typed.areaId = 2;
    typed.status = StatusInCombat;
    typed.gameName = "#{!0xFFFF0000}Duel";
    PlayerInfo silenced = Entry("Ann", 7, 3);
    // 1500000000 units are 150 seconds; the hint gives whole minutes and drops the half.
    silenced.silencedUntil = time.Now() + 1500000000;
    const Case cases[] = {
        {"plain", Entry("Ann", 7, 3), "Ann, level 7\n#{r3} Rank 3\nMale"},
        {"leader", leader,
         "Eve, level 12\n#{r-} Rank -\n#[*0]#{clan5}#{!0xFF33FFFF} Wolves#{!} (clan leader)\nFemale\nModerator\n"
         "In a battle\nArea: North\nGame: Duel"},
        {"unknown clan", unknownClan, "Ann, level 7\n#{r3} Rank 3#{!} (clan leader)\nMale"},
        {"member", memberOnly, "Ann, level 7\n#{r3} Rank 3\nMale"},
        {"away", away, "Ann, level 7\n#{r3} Rank 3\nMale\nAway\nGame: Brawl"},
        {"offline", offline, "Ann, level 7\n#{r3} Rank 3\nMale\nOffline"},
        {"server texts stay texts", strange, "%s%n%d, level 7\n#{r3} Rank 3\nMale"},
        {"typed mark-up shows as typed", typed,
         EscapeMarkup("#{afk}Ann") + ", level 7\n#{r3} Rank 3\n#[*0]#{clan5}#{!0xFF33FFFF} Wolves\nMale\nIn a battle\n"
         "Area: North\nGame: " + EscapeMarkup("#{!0xFFFF0000}Duel")},
        {"silenced", silenced, "Ann, level 7\n#{r3} Rank 3\nMale\nSilenced for 2 min."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildPlayerHint(c.entry, sources), c.hint) << c.what;
}

} // namespace
