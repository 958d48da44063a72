/*
 * Tests the decisions behind the player card without opening a screen. The viewer's own profile
 * and the shown one are first reduced to flags, and the flags, both profiles and the on-line state
 * then give the buttons and marks. The other functions tested turn a button's tag into a chat
 * line, check new unit names, and build the quit line and the status text. Much of it is tables of
 * cases, so a new rule can be covered by a new row.
 */
#include "client/screens/lobby/PlayerCardRules.h"

#include <gtest/gtest.h>

#include <string>

#include "client/items/NameTables.h"
#include "client/items/PlayerProfile.h"
#include "core/FormatText.h"
#include "core/util/file/MemoryFile.h"
#include "peer/PeerPayload.h"
#include "gui/LanguageManager.h"
#include "gui/TextFixture.h"

namespace {

constexpr uint8_t kLeader = PlayerProfile::ClanLeaderFlag;
// Separate bits. Either one lets a viewer see hidden statistics, but of the two only kModerator
// brings the quit reset.
constexpr uint8_t kModerator = 0x80;
constexpr uint8_t kHelper = 0x40;

// Clan 0 means no clan, and flags of 0 mean no rights. Two calls with the same id give two objects
// for the same player.
IntrusivePtr<PlayerProfile> Profile(int64_t id, int16_t clan, uint8_t flags = 0)
{
    IntrusivePtr<PlayerProfile> profile(new PlayerProfile(0, "P" + std::to_string(id), 1));
    profile->playerId = id;
    profile->clanId = clan;
    profile->flags = flags;
    return profile;
}

// Gives the profile the ability's value, as the server's ability list does.
void SetAbility(PlayerProfile& profile, const char* name, int16_t value)
{
    // An unknown name gives a negative index. A failed ASSERT ends this helper but not the test
    // that called it.
    const int32_t type = FindName(PlayerAbilityTypeNames, name);
    ASSERT_GE(type, 0) << name;
    PeerWriter writer;
    // The whole list is written again: the count, the entries already there, then the new one.
    // After dropquitstat, adding renameunit writes a count of 2 and both pairs. The casts choose
    // the field widths, so they are part of the format. A name given twice would be written twice.
    writer.Int(uint16_t(profile.abilities->GetValues().size() + 1));
    for (const auto& entry : profile.abilities->GetValues())
        writer.Int(int8_t(entry.first)).Int(entry.second);
    writer.Int(int8_t(type)).Int(value);
    MemoryFile file(0);
    file.Write(writer.Get().data(), long(writer.Get().size()));
    // Writing leaves the position at the end, so reading has to start again from the front.
    file.Seek(0, BaseFile::SeekBegin);
    ASSERT_TRUE(profile.abilities->Read(file));
}

// "F0" is the friend button with tag 0; a dash for a hidden button.
std::string Buttons(const PlayerCardControls& controls)
{
    // After the tag, a plus stands for a button that adds and a minus for one that removes, so I3-
    // takes a player off the ignore list.
    auto one = [](const char* letter, const PlayerCardListButton& button) {
        return button.visible ? letter + std::to_string(button.tag) + (button.adds ? "+" : "-") : std::string("-");
    };
    // The leader button is just a flag, so its text is fixed; 7 is the tag that
    // PlayerCardRequestLine turns into /clanleader.
    return one("F", controls.friendButton) + " " + one("I", controls.ignoreButton) + " " +
           one("C", controls.clanButton) + " " + (controls.clanLeaderButton ? "L7" : "-");
}

TEST(PlayerCardRules, ViewerAndShownPlayerDecideTheListButtons)
{
    struct Case {
        const char* what;
        IntrusivePtr<PlayerProfile> own;
        IntrusivePtr<PlayerProfile> shown;
        bool isFriend;
        bool isIgnored;
        bool online;
        const char* buttons;
    };
    // Adding a friend, taking a player into the clan and handing over the lead need the other
    // player on-line; removing and ignoring do not. A friend cannot be ignored nor an ignored
    // player befriended until the first mark is removed, and moderators and helpers cannot be
    // ignored. A member can leave his clan from his own card (C6-), but its leader cannot.
    const Case cases[] = {
        {"own card, a member", Profile(1, 5), Profile(1, 5), false, false, true, "- - C6- -"},
        {"own card, the leader", Profile(1, 5, kLeader), Profile(1, 5, kLeader), false, false, true, "- - - -"},
        {"own card, no clan", Profile(1, 0), Profile(1, 0), false, false, true, "- - - -"},
        {"friend on-line", Profile(1, 0), Profile(2, 0), true, false, true, "F1- - - -"},
        {"friend off-line", Profile(1, 0), Profile(2, 0), true, false, false, "F1- - - -"},
        {"ignored", Profile(1, 0), Profile(2, 0), false, true, true, "- I3- - -"},
        {"stranger on-line", Profile(1, 0), Profile(2, 0), false, false, true, "F0+ I2+ - -"},
        {"stranger off-line", Profile(1, 0), Profile(2, 0), false, false, false, "- I2+ - -"},
        {"a moderator shown", Profile(1, 0), Profile(2, 0, kModerator), false, false, true, "F0+ - - -"},
        {"a helper shown", Profile(1, 0), Profile(2, 0, kHelper), false, false, true, "F0+ - - -"},
        {"own clan seen by its leader", Profile(1, 5, kLeader), Profile(2, 5), false, false, true,
         "F0+ I2+ C5- L7"},
        {"own clan off-line, seen by its leader", Profile(1, 5, kLeader), Profile(2, 5), false, false, false,
         "- I2+ C5- -"},
        {"own clan seen by a member", Profile(1, 5), Profile(2, 5), false, false, true, "F0+ I2+ - -"},
        {"clanless seen by a leader", Profile(1, 5, kLeader), Profile(2, 0), false, false, true, "F0+ I2+ C4+ -"},
        {"clanless off-line seen by a leader", Profile(1, 5, kLeader), Profile(2, 0), false, false, false,
         "- I2+ - -"},
        {"another clan's member seen by a leader", Profile(1, 5, kLeader), Profile(2, 6), false, false, true,
         "F0+ I2+ - -"},
        {"a moderator looks at a stranger", Profile(1, 0, kModerator), Profile(2, 0), false, false, true,
         "F0+ I2+ - -"},
    };
    for (const Case& row : cases) {
        const PlayerCardFlags flags = ComputePlayerCardFlags(row.own.Get(), *row.shown, row.isFriend, row.isIgnored);
        EXPECT_EQ(Buttons(ComputePlayerCardControls(flags, row.own.Get(), *row.shown, row.online)), row.buttons)
            << row.what;
    }
}

TEST(PlayerCardRules, WithoutTheOwnProfileNobodyIsTheViewer)
{
    IntrusivePtr<PlayerProfile> shown = Profile(0, 0);
    const PlayerCardFlags flags = ComputePlayerCardFlags(nullptr, *shown, false, false);
    EXPECT_FALSE(flags.isSelf) << "an id of 0 is no match for a missing profile";
    EXPECT_FALSE(flags.isPrivileged);
    // A missing viewer gets what a clanless one gets for an on-line stranger: friend and ignore,
    // but no clan buttons.
    EXPECT_EQ(Buttons(ComputePlayerCardControls(flags, nullptr, *shown, true)), "F0+ I2+ - -");
}

TEST(PlayerCardRules, HiddenStatisticsShowToTheirOwnerAndPrivilegedViewersOnly)
{
    struct Case {
        const char* what;
        IntrusivePtr<PlayerProfile> own;
        int64_t shownId;
        bool hidden;
        bool shown;
        bool unhide;
    };
    const Case cases[] = {
        {"open statistics", Profile(1, 0), 2, false, true, false},
        {"hidden, a stranger looks", Profile(1, 0), 2, true, false, false},
        {"hidden, the owner looks", Profile(2, 0), 2, true, true, true},
        {"hidden, a moderator looks", Profile(1, 0, kModerator), 2, true, true, false},
        {"hidden, a helper looks", Profile(1, 0, kHelper), 2, true, true, false},
        {"open, the owner looks", Profile(2, 0), 2, false, true, false},
    };
    for (const Case& row : cases) {
        IntrusivePtr<PlayerProfile> shown = Profile(row.shownId, 0);
        if (row.hidden)
            SetAbility(*shown, "statshidding", 3000);
        const PlayerCardFlags flags = ComputePlayerCardFlags(row.own.Get(), *shown, false, false);
        // The flag describes the shown player whoever looks; whether the figures appear is decided
        // in the controls.
        EXPECT_EQ(flags.statsHidden, row.hidden) << row.what;
        const PlayerCardControls controls = ComputePlayerCardControls(flags, row.own.Get(), *shown, true);
        EXPECT_EQ(controls.statisticsShown, row.shown) << row.what;
        // A privileged viewer sees hidden statistics but gets no button to unhide them; that is
        // left to the owner.
        EXPECT_EQ(controls.unhideStatsButton, row.unhide) << row.what;
    }
}

TEST(PlayerCardRules, RightsAndAbilitiesOpenTheQuitResetRenameAndDonatorMark)
{
    // Two objects with id 1, so the viewer has to be recognised by player id and not by address.
    // The abilities go to the viewer's object, the quit count and donation mark to the shown one.
    IntrusivePtr<PlayerProfile> self = Profile(1, 0);
    IntrusivePtr<PlayerProfile> shownSelf = Profile(1, 0);
    PlayerCardControls plain = ComputePlayerCardControls(ComputePlayerCardFlags(self.Get(), *shownSelf, false, false),
                                                         self.Get(), *shownSelf, true);
    EXPECT_FALSE(plain.dropQuitStatButton);
    EXPECT_FALSE(plain.renameButtons);
    SetAbility(*self, "dropquitstat", 1);
    SetAbility(*self, "renameunit", 2);
    shownSelf->gamesQuit = 3;
    shownSelf->donationMark = 1;
    PlayerCardControls able = ComputePlayerCardControls(ComputePlayerCardFlags(self.Get(), *shownSelf, false, false),
                                                        self.Get(), *shownSelf, true);
    EXPECT_TRUE(able.dropQuitStatButton);
    EXPECT_TRUE(able.dropQuitStatEnabled);
    EXPECT_TRUE(able.renameButtons);
    EXPECT_FALSE(able.donatorMark) << "only privileged viewers see it";

    // No ability is set on the moderator, yet he gets the buttons. The reset stays disabled
    // because the shown player has no quit games.
    IntrusivePtr<PlayerProfile> moderator = Profile(9, 0, kModerator);
    IntrusivePtr<PlayerProfile> other = Profile(2, 0);
    other->donationMark = 1;
    PlayerCardControls seen = ComputePlayerCardControls(ComputePlayerCardFlags(moderator.Get(), *other, false, false),
                                                        moderator.Get(), *other, true);
    EXPECT_TRUE(seen.dropQuitStatButton);
    EXPECT_FALSE(seen.dropQuitStatEnabled) << "nothing quit";
    EXPECT_TRUE(seen.renameButtons);
    EXPECT_TRUE(seen.donatorMark);
    IntrusivePtr<PlayerProfile> helper = Profile(9, 0, kHelper);
    PlayerCardControls helped = ComputePlayerCardControls(ComputePlayerCardFlags(helper.Get(), *other, false, false),
                                                          helper.Get(), *other, true);
    EXPECT_FALSE(helped.dropQuitStatButton) << "the reset is the moderators'";
    EXPECT_TRUE(helped.renameButtons);
}

TEST(PlayerCardRules, TheQuitLineDividesByGamesLostAndShowsAboveFivePercentAndFiveGames)
{
    struct Case {
        uint32_t quit;
        uint32_t lost;
        int64_t percentage;
        bool shownToAll;
    };
    // The percentage is rounded to the nearest: 13 of 200 is 6.5 and gives 7, 1 of 3 gives 33.
    // Both limits are strict, so 5 games at 50% and 6 games at 5% stay hidden. With no game lost,
    // 7 quits count as 100 and none as 0, without a division by zero. The largest counts need 64
    // bits, as 4294967295 times 100 does not fit in 32.
    const Case cases[] = {
        {6, 100, 6, true}, {5, 10, 50, false}, {6, 200, 3, false}, {0, 0, 0, false},
        {7, 0, 100, true}, {1, 3, 33, false},  {6, 120, 5, false}, {13, 200, 7, true},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 100, true}, {3, 0xFFFFFFFFu, 0, false},
    };
    for (const Case& row : cases) {
        const int64_t percentage = QuitPercentage(row.quit, row.lost);
        EXPECT_EQ(percentage, row.percentage) << row.quit << " of " << row.lost;
        EXPECT_EQ(IsQuitLineShown(false, row.quit, percentage), row.shownToAll) << row.quit << " of " << row.lost;
        // With true as the first argument the line shows for every row, even 0 of 0.
        EXPECT_TRUE(IsQuitLineShown(true, row.quit, percentage));
    }
    EXPECT_EQ(QuitLineText(false, 6, 6), "6");
    EXPECT_EQ(QuitLineText(true, 6, 6), "6 (6%)");
    EXPECT_EQ(QuitLineText(true, 4294967295u, 100), "4294967295 (100%)");
}

TEST(PlayerCardRules, ListRequestsComposeTheirChatLines)
{
    // For friend and ignore the last number is 1 to add and 0 to remove. For /joinclan it is a
    // clan id, where 0 means out of the clan. That is why tag 4 with own clan 0 gives no line: it
    // would read the same as the removal sent by tag 5.
    const struct {
        int32_t tag;
        int16_t ownClan;
        const char* line;
    } cases[] = {
        {0, 0, "/friend bob 1"},     {1, 0, "/friend bob 0"},    {2, 0, "/ignore bob 1"},
        {3, 0, "/ignore bob 0"},     {4, 12, "/joinclan bob 12"}, {5, 12, "/joinclan bob 0"},
        {6, 12, "/joinclan bob 0"},  {7, 12, "/clanleader bob"}, {8, 12, ""},
        {-1, 12, ""},                {4, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerCardRequestLine(c.tag, "bob", c.ownClan), c.line) << c.tag;
    EXPECT_EQ(PlayerCardRequestLine(0, "bob 1", 0), "") << "a blank would shift the flag";
    EXPECT_STREQ(PlayerCardQuestionKey(6), "msg.clan_ask_leave");
    // An unknown tag has no question, so a caller has to check for null before using the key as
    // text.
    EXPECT_EQ(PlayerCardQuestionKey(8), nullptr);
}

TEST(PlayerCardRules, NewUnitNamesFollowTheNameRulesAndDifferFromAllThreeIgnoringCase)
{
    // The whole name is compared without regard to case: ulf and KERN clash, Kern_2 does not. A
    // blank, an empty name and # are refused, while a digit, an underscore and a hyphen pass.
    const std::string current[3] = {"Ulf", "Brita", "Kern"};
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"Sven", true}, {"ulf", false}, {"KERN", false}, {"Brita", false}, {"Sv en", false},
        {"", false},    {"Sv#n", false}, {"Kern_2", true}, {"b-r", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewUnitNameAcceptable(c.name, current), c.accepted) << c.name;
    // Clamped to 0..2, so the result can index the three units.
    EXPECT_EQ(RenameUnitIndex(-3), 0);
    EXPECT_EQ(RenameUnitIndex(1), 1);
    EXPECT_EQ(RenameUnitIndex(5), 2);
}

class PlayerStatus : public TextTest {
protected:
    static std::string Local(const char* key) { return LanguageManager::Instance()->GetLocalText(key); }
    // Gives a time a fixed, readable form, so the expected text depends on no time zone or date
    // format.
    static std::string ShowTime(int64_t time) { return "T" + std::to_string(time); }
};

TEST_F(PlayerStatus, TellsOfflineUntilSilenceAndBanInOrder)
{
    // The current time is passed in, so the limits below can be hit exactly.
    const int64_t now = 1000000000000;
    IntrusivePtr<PlayerProfile> shown = Profile(2, 0);
    EXPECT_EQ(BuildPlayerStatusText(*shown, true, false, now, ShowTime), "");
    EXPECT_EQ(BuildPlayerStatusText(*shown, false, false, now, ShowTime), Local("playerlocationstatus.offline"));

    shown->tillTime = 77;
    EXPECT_EQ(BuildPlayerStatusText(*shown, true, false, now, ShowTime), "") << "on-line: privileged viewers only";
    EXPECT_EQ(BuildPlayerStatusText(*shown, true, true, now, ShowTime),
              FormatText(Local("playerlocationstatus.tilltime"), std::string("T77")));

    shown->tillTime = 0;
    const int64_t minutes = 5000000000; // beyond 32 bits
    shown->silencedUntil = now + int64_t(3) * kCardMinute + 1;
    EXPECT_EQ(BuildPlayerStatusText(*shown, true, false, now, ShowTime),
              FormatText(Local("playerlocationstatus.silencedfor"), int64_t(3)));
    // The minutes left no longer fit in 32 bits, so they have to reach the text as int64_t.
    shown->silencedUntil = INT64_MAX;
    EXPECT_EQ(BuildPlayerStatusText(*shown, true, false, now, ShowTime),
              FormatText(Local("playerlocationstatus.silencedfor"), int64_t((INT64_MAX - now) / kCardMinute)));
    EXPECT_GT((INT64_MAX - now) / kCardMinute, minutes);
    shown->silencedUntil = now + kCardFiveSeconds;
    EXPECT_EQ(BuildPlayerStatusText(*shown, true, false, now, ShowTime), "") << "5 seconds or less: nothing";

    shown->bannedUntil = -1;
    EXPECT_EQ(BuildPlayerStatusText(*shown, true, false, now, ShowTime), Local("playerlocationstatus.bannedforever"));
    // Hours and the minutes beyond them are shown apart: 2 and 7, not 2 and 127. The offline text
    // comes first and the ban text follows with nothing between.
    shown->bannedUntil = now + 2 * kCardHour + 7 * kCardMinute + 5;
    EXPECT_EQ(BuildPlayerStatusText(*shown, false, false, now, ShowTime),
              Local("playerlocationstatus.offline") +
                  FormatText(Local("playerlocationstatus.bannedfor"), int32_t(2), int32_t(7)));
    shown->bannedUntil = now + kCardFiveSeconds;
    EXPECT_EQ(BuildPlayerStatusText(*shown, true, false, now, ShowTime), "");
    // Just -1 stands for a ban without end, not negative values in general. INT64_MIN minus now
    // would overflow, so the times have to be compared before they are subtracted.
    shown->bannedUntil = INT64_MIN;
    EXPECT_EQ(BuildPlayerStatusText(*shown, true, false, now, ShowTime), "") << "long past";
}

} // namespace
