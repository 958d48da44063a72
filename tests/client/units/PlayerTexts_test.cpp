#include "client/units/PlayerTexts.h"

#include <gtest/gtest.h>

#include "core/ServerTime.h"
#include "gui/TextFixture.h"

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
    const std::string white = "#{!0xFFFFFFFF} [7]#{!}";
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildPlayerListLine(c.entry, 0, c.width, c.colourMode, c.listKind, nullptr), c.line) << c.what;
}

TEST_F(PlayerListLine, SilencedMeansMoreThanFiveSecondsLeft)
{
    ServerTime time(5000000000);
    PlayerInfo entry = Entry("Ann");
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
    clock.Advance(1);
    EXPECT_FALSE(IsSilenced(entry, &time));
}

} // namespace
