/*
 * Feeds hand-built server commands to the account handlers and checks what they leave behind in
 * the account, the lobby, the rank tables, the recorded GUI steps and the commands sent back.
 * Handle returns whether a command was carried out. Payloads cut short must leave the held data as
 * it was and log one refusal. The recorders keep adding up during a test, so the loops over cases
 * clear them before each command whose effects they count. The profile list and the pending squad
 * name are globals and outlive a single test.
 */
#include "client/protocol/AccountHandlers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/protocol/HandlerFixture.h"
#include "client/screens/RecordedStarts.h"
#include "core/FormatText.h"
#include "core/ServerTime.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"

namespace {

// Counted in steps of 100 nanoseconds, the unit of a Windows file time: 60 seconds times
// 10,000,000.
constexpr int64_t kMinute = 600000000LL;

// "id name level" of every listed squad.
std::vector<std::string> Listed()
{
    std::vector<std::string> listed;
    for (const IntrusivePtr<PlayerProfile>& profile : AccountProfiles)
        listed.push_back(std::to_string(profile->playerId) + " " + profile->name + " " + std::to_string(profile->level));
    return listed;
}

// "storage 40/200 units 11:41/10 12:42/11 13:43/12" of the lobby data.
std::string Held(const LobbyData& lobby)
{
    // Storage, units and containers arrive in one message, so the storage pointer tells whether
    // the lobby is filled. Once it is set, the loop takes the unit and the container of every slot
    // to be present.
    if (!lobby.storage)
        return "nothing";
    std::string text = "storage " + std::to_string(lobby.storage->GetId()) + "/" +
                       std::to_string(lobby.storage->GetCapacity()) + " units";
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot)
        text += " " + std::to_string(lobby.units[slot]->GetUnitId()) + ":" +
                std::to_string(lobby.unitContainers[slot]->GetId()) + "/" +
                std::to_string(lobby.unitContainers[slot]->GetCapacity());
    return text;
}

class AccountHandlers : public HandlerTest {
protected:
    AccountHandlers()
    {
        // These are globals, so whatever an earlier test left in them would otherwise count as
        // listed squads or as a pending name here.
        AccountProfiles.clear();
        PendingTeamName.clear();
    }
    ~AccountHandlers() override
    {
        // Cleared again on the way out, so that tests of other fixtures do not start with these
        // squads.
        AccountProfiles.clear();
        PendingTeamName.clear();
    }

};

// After creating a squad the client waits for the list to find it by name. A match sends its id to
// the server and lets dispatching resume; without a match the main menu opens and dispatching
// stays paused. Names compare exactly, and the last match wins: with "New" under ids 3 and
// 0x0102030405060708, the second is chosen. That id has eight different bytes, so a truncated or
// reordered one would show up in the payload.
TEST_F(AccountHandlers, ProfileListChoosesThePendingSquadOrOpensTheMainMenu)
{
    struct Case {
        const char* name;
        std::vector<PeerProfileEntry> profiles;
        std::string pending;
        std::vector<std::string> listed;
        // The squad chosen; 0 for none.
        int64_t chosen;
    };
    const Case cases[] = {
        {"nothing listed", {}, "New", {}, 0},
        {"no squad of that name", {{1, "Alpha", 3}, {2, "Beta", 4}}, "New", {"1 Alpha 3", "2 Beta 4"}, 0},
        {"the new squad", {{1, "Alpha", 3}, {2, "New", 1}}, "New", {"1 Alpha 3", "2 New 1"}, 2},
        {"the last of that name", {{3, "New", 1}, {1, "Alpha", 3}, {0x0102030405060708, "New", 1}}, "New",
         {"3 New 1", "1 Alpha 3", "72623859790382856 New 1"}, 0x0102030405060708},
        {"a name that differs in case", {{2, "new", 1}}, "New", {"2 new 1"}, 0},
        {"an empty name matches none given", {{6, "", 2}}, "", {"6  2"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An old entry is put in first to show that the received list replaces the previous one,
        // even when it is empty.
        AccountProfiles.assign(1, new PlayerProfile(0, "Old", 1));
        PendingTeamName = c.pending;
        gui->steps.clear();
        sent.clear();
        game.SetDispatchPaused(true);
        EXPECT_TRUE(Handle(PeerProfileListCommand(c.profiles)));
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(game.IsDispatchPaused(), c.chosen == 0);
        EXPECT_EQ(gui->steps, c.chosen ? std::vector<std::string>{} : std::vector<std::string>{"ShowMainMenu"});
        if (c.chosen == 0) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, 32);
        EXPECT_EQ(sent[0].payload, PeerWriter().Int(c.chosen).Get());
    }
}

TEST_F(AccountHandlers, ProfileListWithANegativeCountOpensTheMainMenu)
{
    AccountProfiles.assign(1, new PlayerProfile(0, "Old", 1));
    // A negative count reads as an empty list and not as a broken one: the command succeeds, the
    // old squads go and the menu opens.
    EXPECT_TRUE(Handle(PeerProfileListCommand({}, -3)));
    EXPECT_TRUE(AccountProfiles.empty());
    EXPECT_EQ(gui->steps, std::vector<std::string>{"ShowMainMenu"});
}

TEST_F(AccountHandlers, BrokenProfileListsChangeNothing)
{
    const PeerCommand whole = PeerProfileListCommand({{1, "Alpha", 3}, {2, "New", 1}});
    // The first two announce more entries than they carry, 3 for two and 30000 for one; the others
    // lose part of their bytes. The list has to be read completely before it replaces the old one,
    // otherwise "Alpha" would show up in place of "Old".
    const PeerCommand cases[] = {
        PeerProfileListCommand({{1, "Alpha", 3}, {2, "New", 1}}, 3),
        PeerProfileListCommand({{1, "Alpha", 3}}, 30000),
        Cut(whole, 1),
        Cut(whole, whole.payload.size() - 1),
    };
    PendingTeamName = "New";
    for (const PeerCommand& command : cases) {
        AccountProfiles.assign(1, new PlayerProfile(0, "Old", 1));
        log.Clear();
        // Set before the command so that a handler resuming too early is noticed. A refused list
        // must not let the waiting commands through.
        game.SetDispatchPaused(true);
        EXPECT_FALSE(Handle(command));
        EXPECT_EQ(Listed(), std::vector<std::string>{"0 Old 1"});
        EXPECT_TRUE(game.IsDispatchPaused());
        EXPECT_TRUE(gui->steps.empty());
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(Refusals(), 1u);
    }
}

// Surplus bytes are found after the values were stored. The cash therefore stays at 2500 in the
// third case, although the command counts as failed and the open shop is not told to redraw.
TEST_F(AccountHandlers, CashIsStoredAndAnOpenShopRecountsUnlessBytesAreLeft)
{
    struct Case {
        const char* name;
        PeerCommand command;
        bool shopOpen;
        bool applied;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"shop open", PeerCashCommand(2500, 0), true, true, {"UpdateShopCash"}},
        {"shop closed", PeerCashCommand(2500, 0), false, true, {}},
        {"one extra byte", Padded(PeerCashCommand(2500, 0), 1), true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a fresh account, so that the 2500 checked below comes from this case and not
        // from the one before.
        game.GetAccount() = UserAccount();
        gui->steps.clear();
        gui->openScreens.clear();
        if (c.shopOpen)
            gui->openScreens.insert("ShopScreen");
        log.Clear();
        EXPECT_EQ(Handle(c.command), c.applied);
        EXPECT_EQ(game.GetAccount().cash, 2500);
        EXPECT_EQ(game.GetAccount().shopAccess, 0);
        EXPECT_EQ(gui->steps, c.steps);
        EXPECT_EQ(log.Has(LogLevel::Warning, "---->>>  Stream has unprocessed data: 1"), !c.applied);
    }
}

TEST_F(AccountHandlers, CashCutShortKeepsTheAccount)
{
    // A value the command does not carry, so an overwrite from the shortened payload would be
    // seen.
    game.GetAccount().cash = 77;
    EXPECT_FALSE(Handle(Cut(PeerCashCommand(2500, 0), 1)));
    EXPECT_EQ(game.GetAccount().cash, 77);
    EXPECT_EQ(game.GetAccount().shopAccess, 1);
    EXPECT_EQ(Refusals(), 1u);
}

// The level last shown trails the profile. The first message has no earlier profile and stores its
// own level 5; later ones store the level held just before the update. Levels 5, 7 and 9 thus give
// 5, 5 and 7, which leaves a difference from which a level-up can be noticed.
TEST_F(AccountHandlers, PlayerStatsFillTheLobbyAndKeepTheLevelLastGreeted)
{
    gui->openScreens.insert("LocationScreen");
    ASSERT_TRUE(Handle(PeerPlayerStatsCommand(StatsOf(5))));
    IntrusivePtr<PlayerProfile> profile = Lobby().profile;
    ASSERT_TRUE(profile);
    // Kept so that the second message can be checked for updating these same objects. Anything
    // else that holds the profile or its abilities then sees the new values too.
    IntrusivePtr<PlayerAbilitySet> abilities = profile->abilities;
    EXPECT_EQ(profile->name, "Me");
    EXPECT_EQ(Lobby().lastShownLevel, 5);
    EXPECT_EQ(Held(Lobby()), "storage 40/200 units 11:41/10 12:42/11 13:43/12");
    EXPECT_EQ(gui->steps, std::vector<std::string>{"ShowPlayerStats"});

    // No screen took the level-up between the two: the first level stays.
    PeerPlayerStats second = StatsOf(7);
    second.storage.id = 50;
    ASSERT_TRUE(Handle(PeerPlayerStatsCommand(second)));
    EXPECT_EQ(Lobby().lastShownLevel, 5);
    EXPECT_EQ(Lobby().profile, profile) << "the profile is updated in place";
    EXPECT_EQ(profile->level, 7);
    EXPECT_EQ(Lobby().profile->abilities, abilities) << "so is its ability set";
    // Ability 3 follows the level in these stats. The map holds the new value alone, so the update
    // overwrites the old one.
    EXPECT_EQ(abilities->GetValues(), (std::map<int32_t, int16_t>{{3, 7}}));
    EXPECT_EQ(Held(Lobby()), "storage 50/200 units 11:41/10 12:42/11 13:43/12");

    ASSERT_TRUE(Handle(PeerPlayerStatsCommand(StatsOf(9))));
    EXPECT_EQ(Lobby().lastShownLevel, 7);
}

TEST_F(AccountHandlers, PlayerStatsInABattleRedrawNothing)
{
    gui->openScreens.insert("LocationScreen");
    // In a battle the data is still taken over, but the open screen is not redrawn.
    combat->inCombat = true;
    ASSERT_TRUE(Handle(PeerPlayerStatsCommand(StatsOf(5))));
    EXPECT_EQ(Held(Lobby()), "storage 40/200 units 11:41/10 12:42/11 13:43/12");
    EXPECT_TRUE(gui->steps.empty());
}

TEST_F(AccountHandlers, PlayerStatsCutShortAnywhereChangeNothing)
{
    ASSERT_TRUE(Handle(PeerPlayerStatsCommand(StatsOf(5))));
    // Level 8 differs from the level 5 held so far, both in the profile and in the ability value,
    // so a message applied halfway would be visible. The two inflated counts announce far more
    // elements than the payload holds.
    PeerPlayerStats inflated = StatsOf(8);
    inflated.containers[2].count = 30000;
    PeerPlayerStats manyAbilities = StatsOf(8);
    manyAbilities.profile.abilities.count = 20000;
    const PeerCommand whole = PeerPlayerStatsCommand(StatsOf(8));
    const PeerCommand cases[] = {
        Cut(whole, 1),
        Cut(whole, whole.payload.size() / 2),
        PeerPlayerStatsCommand(inflated),
        PeerPlayerStatsCommand(manyAbilities),
    };
    for (const PeerCommand& command : cases) {
        log.Clear();
        gui->steps.clear();
        EXPECT_FALSE(Handle(command));
        EXPECT_EQ(Lobby().profile->level, 5);
        EXPECT_EQ(Lobby().profile->abilities->GetValues(), (std::map<int32_t, int16_t>{{3, 5}}));
        EXPECT_EQ(Lobby().lastShownLevel, 5);
        EXPECT_EQ(Held(Lobby()), "storage 40/200 units 11:41/10 12:42/11 13:43/12");
        EXPECT_EQ(Refusals(), 1u) << testing::PrintToString(log.Messages());
    }
}

// Reasons 1, 3 and 4 have texts of their own, while 5, 7 and 255 share the general one. All of
// these show a box that relaunches the client. Reason 0 shows nothing and shuts the client down
// directly.
TEST_F(AccountHandlers, ForcedExitTellsWhyAndShutsDownOnlyForReasonZero)
{
    struct Case {
        uint8_t reason;
        std::string text;
    };
    const Case cases[] = {
        {1, LocalText("msg.exit_secondclient")}, {3, LocalText("msg.exit_srvrestarted")}, {4, LocalText("msg.exit_locked")},
        {5, LocalText("msg.exit_must")},         {7, LocalText("msg.exit_must")},         {255, LocalText("msg.exit_must")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.reason));
        // Guards the comparison below: if the text were missing from the language data, two empty
        // strings would match and prove nothing.
        ASSERT_FALSE(c.text.empty());
        gui->boxes.clear();
        EXPECT_TRUE(Handle(PeerForcedExitCommand(c.reason)));
        ASSERT_EQ(gui->boxes.size(), 1u);
        EXPECT_EQ(gui->boxes[0].text, c.text);
        EXPECT_TRUE(gui->boxes[0].log);
        EXPECT_TRUE(gui->boxes[0].relaunch);
    }
    EXPECT_EQ(shutdowns, 0);
    EXPECT_TRUE(gui->questions.empty());

    gui->boxes.clear();
    EXPECT_TRUE(Handle(PeerForcedExitCommand(0)));
    EXPECT_TRUE(Handle(PeerCommand{35, {}})) << "no payload reads as reason 0";
    // Both commands count, the one with an explicit 0 and the one without a payload.
    EXPECT_EQ(shutdowns, 2);
    EXPECT_TRUE(gui->boxes.empty());
}

// The remaining time is the end of the ban minus the server's time, or minus the local time if no
// server clock is set. It is given in hours and minutes: 90 minutes become 1 and 30, and 1441
// minutes become 24 and 1, since hours do not roll over into days. The surplus of 5 steps in the
// third case is dropped. An end of -1 means for ever.
TEST_F(AccountHandlers, ABanAsksWhetherToOpenTheLiftBanPage)
{
    const int64_t now = int64_t(ManualClock::kDefaultFileTime);
    struct Case {
        const char* name;
        bool serverClock;
        int64_t banEnd;
        std::string period;
    };
    const Case cases[] = {
        {"for ever", true, -1, LocalText("playerlocationstatus.bannedforever")},
        {"90 minutes ahead", true, now + 1000 + 90 * kMinute,
         FormatText(LocalText("playerlocationstatus.bannedfor"), 1, 30)},
        {"without the server's clock", false, now + 90 * kMinute + 5,
         FormatText(LocalText("playerlocationstatus.bannedfor"), 1, 30)},
        {"a day and a minute ahead", true, now + 1000 + 1441 * kMinute,
         FormatText(LocalText("playerlocationstatus.bannedfor"), 24, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's clock runs a little ahead of the local one.
        game.SetServerTime(c.serverClock ? new ServerTime(now + 1000) : nullptr);
        gui->questions.clear();
        EXPECT_TRUE(Handle(PeerBanCommand(c.banEnd)));
        ASSERT_EQ(gui->questions.size(), 1u);
        EXPECT_EQ(gui->questions[0].text, LocalText("msg.exit_cannotplay") + c.period + LocalText("msg.paid_unblock_ask"));
        EXPECT_EQ(gui->questions[0].yes, GuiLink::BoxAction::OpenLiftBanPage);
        EXPECT_EQ(gui->questions[0].no, GuiLink::BoxAction::Relaunch);
    }
    // Questions are cleared in each pass, so this reads the one from the last case, the day and a
    // minute.
    EXPECT_NE(gui->questions[0].text.find("24 h 1 min"), std::string::npos) << gui->questions[0].text;
    EXPECT_TRUE(gui->boxes.empty());
    EXPECT_EQ(shutdowns, 0) << "the client runs until the player answers";
}

// The message goes, the order to leave does not: the client disconnects
// after the reader's line, as for every other reason.
TEST_F(AccountHandlers, ABanWithoutItsEndIsDroppedButStillDisconnects)
{
    for (size_t cut : {1u, 8u}) {
        SCOPED_TRACE(cut);
        log.Clear();
        // Marks the client as entered first, so that the false expected below can only come from
        // the disconnect.
        game.SetEntered(true);
        EXPECT_FALSE(Handle(Cut(PeerBanCommand(-1), cut)));
        EXPECT_FALSE(game.IsEntered()) << "disconnected";
        EXPECT_TRUE(gui->questions.empty());
        EXPECT_TRUE(gui->boxes.empty());
        EXPECT_EQ(Refusals(), 1u);
        EXPECT_EQ(shutdowns, 0);
    }
}

TEST_F(AccountHandlers, TheLiftBanPageOpensInTheBrowserWithItsFieldsEncoded)
{
    game.SetAccountName("Ann Lee");
    game.GetAccount().hash = "a&b=c";
    OpenLiftBanPage(game);
    // Without the encoding, the "&" and "=" in the hash would split it into further query fields.
    EXPECT_EQ(desktop.pages,
              std::vector<std::string>{"https://www.talvik.example/shop/liftban.php?login=Ann%20Lee&hash=a%26b%3Dc"});
    EXPECT_EQ(shutdowns, 1);
    // The hash belongs to the account and may go into the address but not into the log.
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.find("a&b=c"), std::string::npos) << message;
}

namespace {

// Notes how often the Core was asked to shut down when each page opened.
class ShutdownAwareDesktop : public RecordingDesktop {
public:
    // Keeps a reference and not a copy, because the counter changes after construction. The
    // counter must outlive this object.
    explicit ShutdownAwareDesktop(const int& shutdowns) : m_shutdowns(shutdowns) {}
    std::vector<int> shutdownsAtOpen;

protected:
    bool LaunchURL(const std::string& url, std::string& error) override
    {
        // Reads the counter at the moment of the launch, before the base class records the page. A
        // 1 here means that the shutdown had already been requested; a 0 would mean that the page
        // came first.
        shutdownsAtOpen.push_back(m_shutdowns);
        return RecordingDesktop::LaunchURL(url, error);
    }

private:
    const int& m_shutdowns;
};

} // namespace

TEST_F(AccountHandlers, TheLiftBanPageOpensOnlyAfterTheCoreShutsDownWithEveryFieldEncoded)
{
    struct Case {
        std::string login;
        std::string encodedLogin;
    };
    // Reserved characters, spaces, quotes and bytes above 127 become a percent sign with two hex
    // digits, one group per byte. The last row holds the punctuation that URLs allow unescaped,
    // and it must pass through unchanged.
    const Case cases[] = {
        {"Ann&Bob", "Ann%26Bob"},
        {"Ann Lee", "Ann%20Lee"},
        {"O'Neil \"Q\"", "O%27Neil%20%22Q%22"},
        // A Cyrillic letter of the code page travels as its byte.
        {"\xC0\xed\xed\xe0", "%C0%ED%ED%E0"},
        {"a&b c\"\xC0;x=y", "a%26b%20c%22%C0%3Bx%3Dy"},
        {"-._~", "-._~"},
    };
    RecordedStarts starts;
    // From here on this desktop receives the launches, as its own page list shows below.
    ShutdownAwareDesktop browser(shutdowns);
    const std::string hash = "h&sh=1 2";
    game.GetAccount().hash = hash;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encodedLogin);
        // Reset for each login, so the expected value 1 means exactly one shutdown request, made
        // before the page opened.
        shutdowns = 0;
        browser.pages.clear();
        browser.shutdownsAtOpen.clear();
        log.Clear();
        game.SetAccountName(c.login);
        OpenLiftBanPage(game);
        EXPECT_EQ(browser.pages, std::vector<std::string>{std::string(ProductWebSite) + "/shop/liftban.php?login=" +
                                                          c.encodedLogin + "&hash=h%26sh%3D1%202"});
        EXPECT_EQ(browser.shutdownsAtOpen, std::vector<int>{1}) << "the Core shuts down first";
        EXPECT_TRUE(RecordedStarts::Programs().empty()) << "no program, no command line";
        for (const std::string& message : log.Messages()) {
            EXPECT_EQ(message.find(hash), std::string::npos) << message;
            // The encoded form would give the hash away just as well, so its beginning is searched
            // for too.
            EXPECT_EQ(message.find("h%26sh"), std::string::npos) << message;
        }
    }
}

// The card would cover a request, a message box or a clan card the player is busy with. In those
// cases the handler returns false and the card is dropped; an empty top screen does not hinder it.
TEST_F(AccountHandlers, APlayerCardShowsUnlessARequestABoxOrAClanCardIsOnTop)
{
    PeerCard card;
    card.profile.name = "Bob";
    struct Case {
        std::string top;
        bool shown;
    };
    const Case cases[] = {
        {"", true}, {"LocationScreen", true}, {"PlayerInfoScreen", true},
        {"ApproveScreen", false}, {"PopupScreen", false}, {"ClanInfoScreen", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        gui->topScreen = c.top;
        gui->steps.clear();
        EXPECT_EQ(Handle(PeerPlayerCardCommand(card)), c.shown);
        EXPECT_EQ(gui->steps, c.shown ? std::vector<std::string>{"ShowPlayer Bob"} : std::vector<std::string>{});
    }
}

TEST_F(AccountHandlers, ABrokenPlayerCardIsNotShown)
{
    PeerCard card;
    const PeerCommand whole = PeerPlayerCardCommand(card);
    // The padded command must stay last. The log is cleared in each pass, and the check after the
    // loop looks for the warning about its 2 spare bytes.
    for (const PeerCommand& command : {Cut(whole, 1), Cut(whole, 40), Padded(whole, 2)}) {
        log.Clear();
        EXPECT_FALSE(Handle(command));
        EXPECT_EQ(Refusals(), 1u);
    }
    EXPECT_TRUE(log.Has(LogLevel::Warning, "---->>>  Stream has unprocessed data: 2"));
    EXPECT_TRUE(gui->steps.empty());
}

// Unit 13 sits in the third slot. The perk it brings decides the capacity of that slot's
// container, up to both ends of the signed 16-bit range, while the neighbouring units stay the
// same objects and the second container keeps its 11.
TEST_F(AccountHandlers, AnUpdatedUnitReplacesItsSlotAndSetsItsContainersCapacity)
{
    struct Case {
        uint16_t perk;
        int16_t capacity;
    };
    const Case cases[] = {{21, 12}, {22, 8}, {23, 32767}, {24, -32768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perk);
        // Loads the starting state again, which puts the container back to 12, so no case builds
        // on the capacity set by the previous perk.
        ASSERT_TRUE(Handle(PeerPlayerStatsCommand(StatsOf(5))));
        IntrusivePtr<Unit> first = Lobby().units[0];
        IntrusivePtr<Unit> second = Lobby().units[1];
        EXPECT_TRUE(Handle(PeerPlayerUnitCommand(UnitOf(13, {c.perk}))));
        EXPECT_EQ(Lobby().units[0], first);
        EXPECT_EQ(Lobby().units[1], second);
        EXPECT_EQ(Lobby().units[2]->GetName(), "Unit13");
        EXPECT_TRUE(Lobby().units[2]->GetStats()->HasPerk(c.perk));
        EXPECT_EQ(Lobby().unitContainers[2]->GetCapacity(), c.capacity);
        EXPECT_EQ(Lobby().unitContainers[1]->GetCapacity(), 11);
    }
}

TEST_F(AccountHandlers, AnUpdatedUnitRedrawsTheOpenScreensOutsideABattle)
{
    ASSERT_TRUE(Handle(PeerPlayerStatsCommand(StatsOf(5))));
    gui->openScreens = {"LocationScreen", "UnitPercScreen"};
    gui->steps.clear();
    EXPECT_TRUE(Handle(PeerPlayerUnitCommand(UnitOf(12))));
    // Unit 12 is in the second slot, so the perk screen is told to select index 1, the slot and
    // not the unit id.
    EXPECT_EQ(gui->steps, (std::vector<std::string>{"ShowPlayerStats", "SelectUnit 1"}));

    gui->steps.clear();
    combat->inCombat = true;
    EXPECT_TRUE(Handle(PeerPlayerUnitCommand(UnitOf(12))));
    EXPECT_TRUE(gui->steps.empty());
}

TEST_F(AccountHandlers, AUnitThatIsNotOwnOrIsCutShortChangesNothing)
{
    ASSERT_TRUE(Handle(PeerPlayerStatsCommand(StatsOf(5))));
    const std::string held = Held(Lobby());
    // Perk 23 would raise a container to 32767, so the comparison of the held text below would
    // reveal an update that slipped through.
    EXPECT_FALSE(Handle(PeerPlayerUnitCommand(UnitOf(99, {23}))));
    // Drops what the foreign unit logged, so that the count below concerns the shortened command
    // alone.
    log.Clear();
    EXPECT_FALSE(Handle(Cut(PeerPlayerUnitCommand(UnitOf(13, {23})), 1)));
    EXPECT_EQ(Refusals(), 1u);
    EXPECT_EQ(Held(Lobby()), held);
    EXPECT_EQ(Lobby().units[2]->GetName(), "Unit13");
    EXPECT_FALSE(Lobby().units[2]->GetStats()->HasPerk(23));
}

TEST_F(AccountHandlers, AnUpdatedUnitBeforeAnyPlayerDataIsNotOwn)
{
    // With no player data the slots are empty. Id 0 must not be taken to mean such an empty slot.
    EXPECT_FALSE(Handle(PeerPlayerUnitCommand(UnitOf(0))));
    EXPECT_FALSE(Lobby().units[0]);
}

// Names of a ranking's entries, "..." for a gap.
std::vector<std::string> Names(const IntrusivePtr<PlayerList>& list)
{
    std::vector<std::string> names;
    // A null list gives no names, and a null entry inside a list stands for the gap between the
    // leaders and the player.
    for (int32_t index = 0; list && index < list->GetCount(); ++index)
        names.push_back(list->GetAt(index) ? list->GetAt(index)->name : "...");
    return names;
}

PeerRankPages PagesOf(int32_t ownByExperience, int32_t ownByRank)
{
    PeerRankPages pages;
    pages.byExperience.entries = {PeerPlayerInfo::Named("Ann"), PeerPlayerInfo::Named("Bob")};
    pages.byRank.entries = {PeerPlayerInfo::Named("Cid"), PeerPlayerInfo::Named("Dan")};
    pages.updateTime = int64_t(ManualClock::kDefaultFileTime) - 3000;
    pages.ownByExperience = ownByExperience;
    pages.ownByRank = ownByRank;
    return pages;
}

// The player is added after a gap when the own position lies beyond 100. Position 5 therefore
// leaves the first list at its two names, while 120 adds the gap and "Me" to the second. The name
// comes from the profile in the lobby, so the player stats have to be handled first.
TEST_F(AccountHandlers, ARankPageEndsWithTheOwnEntryAfterAGapBeyondTheFirstHundred)
{
    ASSERT_TRUE(Handle(PeerPlayerStatsCommand(StatsOf(5))));
    gui->openScreens.insert("LocationScreen");
    gui->steps.clear();
    // The server's clock runs 1000 steps ahead: the page is 4000 steps old.
    game.SetServerTime(new ServerTime(int64_t(ManualClock::kDefaultFileTime) + 1000));
    // Cleared beforehand, so that the true expected below is the handler's doing.
    for (GameClient::RankTableIndex index : {GameClient::PlayersByExperience, GameClient::PlayersByRank})
        game.GetRankTable(index).needsRefresh = false;
    ASSERT_TRUE(Handle(PeerPlayerRankPageCommand(PagesOf(5, 120))));

    const RankTable& byExperience = game.GetRankTable(GameClient::PlayersByExperience);
    const RankTable& byRank = game.GetRankTable(GameClient::PlayersByRank);
    EXPECT_EQ(Names(byExperience.entries), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(Names(byRank.entries), (std::vector<std::string>{"Cid", "Dan", "...", "Me"}));
    EXPECT_EQ(byExperience.ownPosition, 5);
    EXPECT_EQ(byRank.ownPosition, 120);
    for (const RankTable* table : {&byExperience, &byRank}) {
        EXPECT_TRUE(table->needsRefresh);
        // The time is moved to the local clock. The page was stamped 3000 steps before local now,
        // and the server's clock leads by 1000, so 3000 + 1000 = 4000 steps are taken off.
        EXPECT_EQ(table->updateTime, int64_t(ManualClock::kDefaultFileTime) - 4000);
    }
    EXPECT_EQ(gui->steps, std::vector<std::string>{"ShowRankPage"});
}

TEST_F(AccountHandlers, ARankPageWithoutTheOwnProfileHasNoOwnEntry)
{
    ASSERT_TRUE(Handle(PeerPlayerRankPageCommand(PagesOf(100, 100))));
    EXPECT_EQ(Names(game.GetRankTable(GameClient::PlayersByExperience).entries),
              (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(Names(game.GetRankTable(GameClient::PlayersByRank).entries), (std::vector<std::string>{"Cid", "Dan"}));
    EXPECT_EQ(game.GetRankTable(GameClient::PlayersByRank).updateTime, int64_t(ManualClock::kDefaultFileTime) - 3000)
        << "the local clock stands in for the server's";
}

TEST_F(AccountHandlers, ARankPageNeverUpdatedKeepsTheTimeZero)
{
    // However far apart the clocks, 0 stays "never" rather than a date centuries back.
    game.SetServerTime(new ServerTime(int64_t(ManualClock::kDefaultFileTime) + 1000));
    PeerRankPages pages = PagesOf(1, 2);
    // If 0 were shifted like an ordinary time, the server's lead of 1000 steps would turn it into
    // -1000.
    pages.updateTime = 0;
    ASSERT_TRUE(Handle(PeerPlayerRankPageCommand(pages)));
    for (GameClient::RankTableIndex index : {GameClient::PlayersByExperience, GameClient::PlayersByRank})
        EXPECT_EQ(game.GetRankTable(index).updateTime, 0) << index;
}

TEST_F(AccountHandlers, ABrokenRankPageKeepsTheTables)
{
    ASSERT_TRUE(Handle(PeerPlayerRankPageCommand(PagesOf(1, 2))));
    PeerRankPages inflated = PagesOf(3, 4);
    // Just one of the two rankings is damaged here, yet neither table may change: positions 1 and
    // 2 have to survive, not 3 and 4.
    inflated.byRank.count = 30000;
    const PeerCommand cases[] = {Cut(PeerPlayerRankPageCommand(PagesOf(3, 4)), 1), PeerPlayerRankPageCommand(inflated)};
    for (const PeerCommand& command : cases) {
        log.Clear();
        EXPECT_FALSE(Handle(command));
        EXPECT_EQ(Refusals(), 1u);
        EXPECT_EQ(game.GetRankTable(GameClient::PlayersByExperience).ownPosition, 1);
        EXPECT_EQ(game.GetRankTable(GameClient::PlayersByRank).ownPosition, 2);
        EXPECT_EQ(Names(game.GetRankTable(GameClient::PlayersByRank).entries),
                  (std::vector<std::string>{"Cid", "Dan"}));
    }
}

} // namespace
