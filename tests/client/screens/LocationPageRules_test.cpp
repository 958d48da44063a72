/*
 * Checks the rules that turn lobby data into numbers and display strings, calling them directly
 * and opening no screen. The inputs are plain structs filled in by hand, such as AreaFacts,
 * PlayerInfo or ClanRecord, and the result is compared with a literal or with a value worked out
 * another way. Tests on PageTexts run with a fixture language loaded, so their expected strings
 * are that language's masks filled in. Many cases sit at the edges: empty lists, null entries, the
 * limits of int32 and int64, and names that contain markup.
 */
#include "client/screens/lobby/LocationPageRules.h"

#include <climits>

#include <gtest/gtest.h>

#include "client/items/ExperienceCurve.h"
#include "client/items/NameTables.h"
#include "client/items/PlayerProfile.h"
#include "client/items/StuffRepository.h"
#include "client/levelgen/LocationManager.h"
#include "client/screens/ExpBar.h"
#include "client/units/ClanBrief.h"
#include "client/screens/lobby/ClanCardRules.h"
#include "client/units/ClanRecord.h"
#include "client/units/PlayerInfo.h"
#include "client/units/PlayerRank.h"
#include "core/CodePage.h"
#include "gui/RichText.h"
#include "gui/TextFixture.h"
#include "support/LogCapture.h"

namespace {

const char kPages[] = "tests/client/fixtures/lobby/language/pages.xml";
const char kWrongPages[] = "tests/client/fixtures/lobby/language/wrongpages.xml";

// Areas.

TEST(AreaExperiencePercent, RoundsTheSinglePrecisionPercentToTheNearest)
{
    struct Case {
        float factor;
        bool ownClan;
        int32_t percent;
    };
    // The percent is the part of the factor above 1, times 100, and the own clan adds ten points:
    // 1.2 gives 20 + 10 = 30. In single precision 1.05 lies slightly under its decimal value, so
    // the product is just below 5 and cutting it off would give 4. A factor below 1 gives a
    // negative percent.
    for (const Case c : {Case{1.3f, false, 30}, Case{1.05f, false, 5}, Case{1.2f, true, 30}, Case{1.0f, false, 0},
                         Case{1.0f, true, 10}, Case{1.5f, false, 50}, Case{0.9f, false, -10}, Case{1.07f, true, 17}})
        EXPECT_EQ(AreaExperiencePercent(c.factor, c.ownClan), c.percent) << c.factor << (c.ownClan ? " +clan" : "");
}

TEST(SelectorGlideTime, TwoHundredUnitsASecondInSinglePrecisionAndWholeMilliseconds)
{
    // At 200 units a second these distances take 1000 and 500 ms exactly, yet 999 and 499 are
    // expected, and 1000.5 units lose the half of 5002.5. The result is cut, not rounded, so a
    // change to exact arithmetic would show here.
    EXPECT_EQ(SelectorGlideTime(200.0f), 999);
    EXPECT_EQ(SelectorGlideTime(100.0f), 499);
    EXPECT_EQ(SelectorGlideTime(0.0f), 0);
    EXPECT_EQ(SelectorGlideTime(1000.5f), 5002);
}

// GoogleTest builds a new fixture object for each test, so the language member is loaded afresh
// before the test body runs.
class PageTexts : public TextTest {
protected:
    FixtureLanguage language{kPages};
};

TEST_F(PageTexts, AnOpenAreaShowsItsFactsAndAnyBonusOrTopClan)
{
    AreaFacts area;
    area.open = true;
    area.name = "Depot";
    // Level 1 asks nothing of a player, so the level field between the name and the online count
    // stays empty in the hint.
    area.minLevel = 1;
    area.online = 7;
    area.mapWidth = 40;
    area.mapHeight = 30;
    area.maxPlayers = 6;
    AreaButtonText text = BuildAreaButtonText(area);
    EXPECT_EQ(text.hint, "[FFFFFFFF|Depot||7|40x30|6]");
    EXPECT_EQ(text.caption, "\n#[@0]#[*0]#{!0xFFFFFFFF}Depot");

    area.experiencePercent = 30;
    area.topClanIcon = "#{clan4}";
    // The icon goes into the hint as live markup while the name goes through EscapeMarkup. Without
    // that a clan called "Wolves#{x}" would have part of its name read as markup.
    area.topClanName = "Wolves#{x}";
    text = BuildAreaButtonText(area);
    EXPECT_EQ(text.hint, "[FFFFFFFF|Depot||7|40x30|6] xp30 top #{clan4} " + EscapeMarkup("Wolves#{x}"));
    EXPECT_EQ(text.caption, "\n#[@0]#[*0]#{!0xFFFFFFFF}Depot\n#[*0]#{clan4}");
}

TEST_F(PageTexts, ALockedAreaIsRedWithTheLockAndItsLevel)
{
    // The open flag keeps its default here, and that alone turns the hint's colour from FFFFFFFF
    // to FFFF2200 and puts the lock line above the caption. The name in the caption keeps its
    // white colour.
    AreaFacts area;
    area.name = "Ridge";
    area.minLevel = 5;
    const AreaButtonText text = BuildAreaButtonText(area);
    EXPECT_EQ(text.hint, "[FFFF2200|Ridge|from 5|0|0x0|0]");
    EXPECT_EQ(text.caption, "#[*0]#{lock}\n#[@0]#[*0]#{!0xFFFFFFFF}Ridge");
}

TEST_F(PageTexts, WorldHintsAndCountsComeFromTheLanguage)
{
    EXPECT_EQ(BuildWorldHint("Highlands", true, 5), "Highlands\nfrom 5");
    // Without a name the level line stands alone, with no line break left in front of it.
    EXPECT_EQ(BuildWorldHint("", true, 5), "from 5");
    EXPECT_EQ(BuildWorldHint("Lowlands", false, 1), "Lowlands");
    EXPECT_EQ(BuildWorldPlayersText(12), "Spelare: 12");
    EXPECT_EQ(BuildOnlineText(3, 40), "on 3/40");
    EXPECT_EQ(BuildExtraExperienceHint(25), "extra 25");
}

TEST(IsWorldOpen, AWorldOpensAtItsLowestAreaAndOneWithoutAreasNever)
{
    LocationWorld empty;
    // A world without areas reports the highest required level, and it stays closed even at 32767,
    // the top of int16.
    EXPECT_EQ(empty.GetMinRequiredLevel(), LocationWorld::kHighestRequiredLevel);
    EXPECT_FALSE(IsWorldOpen(empty, 100));
    EXPECT_FALSE(IsWorldOpen(empty, 32767));

    LocationWorld world;
    // The lower level comes second, so taking the first area's level instead of the minimum would
    // close the world to a level 5 player.
    for (int16_t level : {7, 5}) {
        IntrusivePtr<LocationArea> area(new LocationArea());
        area->requiredLevelMin = level;
        world.areas.push_back(area);
    }
    EXPECT_FALSE(IsWorldOpen(world, 4));
    EXPECT_TRUE(IsWorldOpen(world, 5));
}

// Experience bars.

TEST(LevelSpan, EveryExperienceGetsASpanThatHoldsIt)
{
    // Pairs each span function with the function that gives a level's starting experience, so both
    // ends of a span are checked against the curve itself.
    struct Case {
        const char* name;
        LevelSpan (*span)(int64_t);
        int64_t (*startOf)(int16_t);
    };
    const Case curves[] = {
        {"player", PlayerLevelSpan, [](int16_t level) { return XpForLevel(level, PlayerXpBase, PlayerXpFactor); }},
        {"clan", ClanLevelSpan, ClanRecord::ExperienceForLevel},
    };
    // A span is half open: start <= experience < end. Experience equal to a level's start
    // therefore belongs to that level and not to the one before.
    for (const Case& c : curves) {
        for (int64_t experience : {int64_t(0), int64_t(1), int64_t(1199), int64_t(5000), int64_t(123456789)}) {
            const LevelSpan span = c.span(experience);
            EXPECT_EQ(span.start, c.startOf(span.level)) << c.name << " " << experience;
            EXPECT_EQ(span.end, c.startOf(int16_t(span.level + 1))) << c.name << " " << experience;
            EXPECT_LE(span.start, experience) << c.name << " " << experience;
            EXPECT_GT(span.end, experience) << c.name << " " << experience;
        }
        // The top of the curve: level 32767 has no next level to wrap into.
        const LevelSpan top = c.span(INT64_MAX);
        EXPECT_EQ(top.level, MaxLevel) << c.name;
        // The two ends must differ even at the top, because the fraction is taken over the
        // distance between them.
        EXPECT_LT(top.start, top.end) << c.name;
        EXPECT_FLOAT_EQ(ExperienceFraction(INT64_MAX, top.start, top.end), 1.0f) << c.name;
        const int64_t topStart = c.startOf(MaxLevel);
        // At the start of an ordinary level the bar would be empty. At the start of the last level
        // it is full at once, as there is no further level to fill towards.
        const LevelSpan atStart = c.span(topStart);
        EXPECT_EQ(atStart.level, MaxLevel) << c.name;
        EXPECT_LT(atStart.start, atStart.end) << c.name;
        EXPECT_FLOAT_EQ(ExperienceFraction(topStart, atStart.start, atStart.end), 1.0f) << c.name;
        // Below the curve the bar of level 1 stays empty.
        const LevelSpan negative = c.span(-50);
        EXPECT_EQ(negative.level, 0) << c.name;
        // Level 0 still has a span of some width, and the fraction stops at 0 instead of turning
        // negative.
        EXPECT_LT(negative.start, negative.end) << c.name;
        EXPECT_FLOAT_EQ(ExperienceFraction(-50, negative.start, negative.end), 0.0f) << c.name;
    }
}

// Statistics.

TEST(FormatStatPair, PrintsBothValuesWhole)
{
    EXPECT_EQ(FormatStatPair(10, 3), "10 / 3");
    // Both values need more than 32 bits: 4294967296 is 2 to the power 32 and would print as 0 if
    // it were narrowed.
    EXPECT_EQ(FormatStatPair(5000000000LL, 4294967296LL), "5000000000 / 4294967296");
    EXPECT_EQ(FormatStatPair(INT64_MAX, -1), "9223372036854775807 / -1");
}

TEST(FirstUnitWithFreePoints, EitherKindOfPointCounts)
{
    EXPECT_EQ(FirstUnitWithFreePoints({}), -1);
    EXPECT_EQ(FirstUnitWithFreePoints({{0, 0}, {0, 0}, {0, 0}}), -1);
    // The result is the index of the first match, so unit 1 wins although unit 2 has points as
    // well. Points of either kind are enough.
    EXPECT_EQ(FirstUnitWithFreePoints({{0, 0}, {1, 0}, {0, 2}}), 1);
    EXPECT_EQ(FirstUnitWithFreePoints({{0, 0}, {0, 0}, {0, 2}}), 2);
    // An overspent unit (negative points) still calls for attention.
    EXPECT_EQ(FirstUnitWithFreePoints({{-1, 0}}), 0);
}

// Rank tables.

TEST(RankRowPlace, TheFirstHundredRowsAreNumberedAndLaterOnesShowTheOwnPlace)
{
    EXPECT_EQ(RankRowPlace(0, 4711), 1);
    EXPECT_EQ(RankRowPlace(99, 4711), 100);
    // Rows and the own position count from 0 and places from 1. Row 99 is place 100, and from row
    // 100 on the row number no longer matters: the place is 4711 + 1.
    EXPECT_EQ(RankRowPlace(100, 4711), 4712);
    EXPECT_EQ(RankRowPlace(101, 4711), 4712);
}

// The server's own place at the ends of its range gives a sound number.
TEST(RankRowPlace, OwnPlacesAtTheEndsOfTheirRangeDoNotWrap)
{
    // Adding 1 stops at INT32_MAX instead of wrapping to a negative place, for the row as well as
    // for the own position. The last case shows that a row below 100 ignores the own position even
    // at its limit.
    const struct {
        int32_t row;
        int32_t ownPosition;
        int32_t place;
    } cases[] = {
        {100, INT32_MAX, INT32_MAX},
        {INT32_MAX, INT32_MAX, INT32_MAX},
        {100, INT32_MAX - 1, INT32_MAX},
        {100, INT32_MIN, INT32_MIN + 1},
        {100, -1, 0},
        {INT32_MIN, 4711, INT32_MIN + 1},
        {99, INT32_MAX, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RankRowPlace(c.row, c.ownPosition), c.place) << c.row << " " << c.ownPosition;
}

TEST_F(PageTexts, RankRowsFillTheMaskAndMarkTheOwnEntry)
{
    const std::string mask = LanguageManager::Instance()->GetLocalText("Screen.Main.rankpagemask1");
    PlayerInfo other;
    other.name = "Ann";
    other.level = 12;
    other.rank = 3;
    other.clanId = 7;
    EXPECT_EQ(BuildPlayerRankRow(mask, &other, 2, "Haldor"),
              "0xFFFFFFFF|2|#{r3}#{clan7} Ann|12|" + FormatRankStage(3));
    PlayerInfo own;
    // This name equals the last argument, which turns the row yellow (0xFFFFFF00). With no clan id
    // set the clan icon is left out, and a rank of -1 picks the icon "r-".
    own.name = "Haldor";
    own.level = 40;
    own.rank = -1;
    EXPECT_EQ(BuildPlayerRankRow(mask, &own, 4712, "Haldor"), "0xFFFFFF00|4712|#{r-}Haldor|40|" + FormatRankStage(-1));
    PlayerInfo typed;
    // The name holds both markup and a printf conversion. It has to come out escaped, with its
    // "%s" untouched, so a name must not be used as a format.
    typed.name = "#{r9}%s";
    EXPECT_EQ(BuildPlayerRankRow(mask, &typed, 1, "Haldor"),
              "0xFFFFFFFF|1|#{r0}" + EscapeMarkup("#{r9}%s") + "|0|" + FormatRankStage(0));
    // A null entry is the gap between the table and the own row; its place and the mask are
    // ignored.
    EXPECT_EQ(BuildPlayerRankRow(mask, nullptr, 50, "Haldor"), "    ...");
    EXPECT_EQ(BuildPlayerRankRow(mask, &own, RankRowPlace(100, INT32_MAX), "Haldor"),
              "0xFFFFFF00|2147483647|#{r-}Haldor|40|" + FormatRankStage(-1));

    ClanBrief clan;
    clan.id = 9;
    clan.value = 4;
    clan.name = "Wolves";
    const std::string clanMask = LanguageManager::Instance()->GetLocalText("Screen.Main.rankpagemask2");
    // Clans are matched by id, not by name: the last argument 9 equals the clan's id and colours
    // the row, while 2 does not.
    EXPECT_EQ(BuildClanRankRow(clanMask, clan, 3, 9), "0xFFFFFF00|3|9|Wolves|4");
    EXPECT_EQ(BuildClanRankRow(clanMask, clan, 3, 2), "0xFFFFFFFF|3|9|Wolves|4");
}

TEST(FindNamePrefix, TheFirstNameBeginningWithTheTextInAnyCase)
{
    const std::vector<std::string> names = {"Orm", "annika", "", "ANNE", Utf8ToCodePage("Волки"), "Ann"};
    struct Case {
        std::string text;
        int32_t found;
    };
    // "an" stops at index 1 although "Ann" would fit too, and "anne" passes over "annika" to index
    // 3. The Cyrillic cases need case folding in the code page, not in ASCII alone. Empty text
    // finds nothing, though it begins every name, and text longer than a name does not match it.
    const Case cases[] = {
        {"an", 1},   {"AN", 1},   {"anne", 3}, {"o", 0}, {Utf8ToCodePage("вОл"), 4}, {Utf8ToCodePage("ВОЛКИ"), 4},
        {"x", -1},   {"", -1},    {"annika!", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNamePrefix(names, c.text), c.found) << CodePageToUtf8(c.text);
    EXPECT_EQ(FindNamePrefix({}, "a"), -1);
}

// The clan page.

TEST(ClanFreePoints, LevelsGivePointsThatPerksSpend)
{
    // Perks 1 and 3 are of two lines in the sample data, whatever folder an
    // earlier test left; perks of one line would count once.
    const std::string folder = StuffRepository::Instance()->GetFolder();
    StuffRepository::Instance()->SetFolder(PrototypeFolder);
    ClanRecord clan(3, "Wolves");
    clan.level = 4;
    // A clan has its level minus one points: 4 - 1 = 3, and two perks leave 1. At level 1 the same
    // perks give 0 - 2 = -2, which is not raised to 0.
    EXPECT_EQ(ClanFreePoints(clan), 3);
    clan.features.AddPerk(1);
    clan.features.AddPerk(3);
    EXPECT_EQ(clan.features.CountPerks(), 2);
    EXPECT_EQ(ClanFreePoints(clan), 1);
    clan.level = 1;
    EXPECT_EQ(ClanFreePoints(clan), -2);
    // The repository is shared by the whole program, so the earlier folder is put back. The checks
    // above are EXPECT, which carry on after a failure, so this line is still reached.
    StuffRepository::Instance()->SetFolder(folder);
}

TEST(IsClanPerkButtonShown, TheLeaderWhilePointsAreFreeAndAModeratorAlways)
{
    struct Case {
        uint8_t flags;
        int32_t free;
        bool shown;
    };
    // Bit 0x04 shows the button while points are above 0. Bit 0x80 shows it regardless, even at
    // -1. Bit 0x40 adds nothing by itself; in 0x44 it is the leader's bit that counts.
    for (const Case c : {Case{0x04, 1, true}, Case{0x04, 0, false}, Case{0x00, 1, false}, Case{0x80, 0, true},
                         Case{0x40, 3, false}, Case{0x84, -1, true}, Case{0x44, 2, true}})
        EXPECT_EQ(IsClanPerkButtonShown(c.flags, c.free), c.shown) << int(c.flags) << " " << c.free;
}

TEST_F(PageTexts, TheClanPagesInformationNamesTheLeaderFoundInTheClanMates)
{
    ClanRecord clan(9, "Iron Wolves");
    clan.level = 4;
    PlayerInfo leader;
    leader.name = "Sig#{var";
    leader.level = 20;
    leader.rank = 5;
    EXPECT_EQ(BuildClanInformation(clan, &leader, 4),
              "#{r5}" + EscapeMarkup("Sig#{var") + " [20];4;" + std::to_string(clan.GetMaxMembers()) + ";4;" +
                  std::to_string(clan.GetMaxLevel()));
    // With no leader the first field is empty. Passing 0 mates while the level stays 4 tells the
    // two fields apart, as both read 4 in the call above.
    EXPECT_EQ(BuildClanInformation(clan, nullptr, 0),
              ";0;" + std::to_string(clan.GetMaxMembers()) + ";4;" + std::to_string(clan.GetMaxLevel()));
}

// A language whose texts carry conversions of the wrong kind shows them as
// written, logged, and never reads what was not given.
TEST_F(TextTest, WrongConversionsInThePagesTextsAreShownHarmlessly)
{
    FixtureLanguage wrong(kWrongPages);
    LogCapture log;
    AreaFacts area;
    area.name = "Depot";
    area.experiencePercent = 30;
    const AreaButtonText text = BuildAreaButtonText(area);
    // In printf terms %n writes through an argument and %s reads one as a pointer, so neither may
    // reach a formatter with the numbers given here. Finding them in the text shows they were left
    // as they stood.
    EXPECT_NE(text.hint.find("%n"), std::string::npos) << text.hint;
    EXPECT_NE(BuildWorldHint("Lowlands", true, 5).find("%s%n"), std::string::npos);
    EXPECT_NE(BuildWorldPlayersText(5).find("%s %n"), std::string::npos);
    EXPECT_NE(BuildOnlineText(1, 2).find("%n"), std::string::npos);
    EXPECT_EQ(BuildExtraExperienceHint(25), "%s%n");
    PlayerInfo entry;
    entry.name = "Ann";
    const std::string mask = LanguageManager::Instance()->GetLocalText("Screen.Main.rankpagemask0");
    EXPECT_NE(BuildPlayerRankRow(mask, &entry, 1, "Ann").find("%p"), std::string::npos);
    ClanBrief clan;
    clan.name = "Wolves";
    EXPECT_NE(BuildClanRankRow(LanguageManager::Instance()->GetLocalText("Screen.Main.rankpagemask2"), clan, 1, 0)
                  .find("%n"),
              std::string::npos);
    const ClanRecord record(3, "Wolves");
    EXPECT_NE(BuildClanInformation(record, nullptr, 1).find("%n"), std::string::npos);
    // Eight builder calls have to leave at least nine warnings between them, so one warning a call
    // is not enough.
    EXPECT_GE(log.CountFrom(LogLevel::Warning), 9u);
}

} // namespace
