/*
 * Feeds the client with commands about locations, players, clan rank pages and social events, and
 * checks the lists and messages that result. A command goes in through Handle, whose result tells
 * whether it was taken; the effects are then read from the four player lists and their change
 * flags, the lobby's own profile and clan, the chat and the recorded screen steps. State builds up
 * within a test, so flags, steps and log are cleared before the command that is checked. Two tests
 * near the end drive SocialEventMerge directly, slice by slice.
 */
#include "client/protocol/PlayerListHandlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/protocol/HandlerFixture.h"
#include "client/protocol/SocialEventMerge.h"
#include "core/ServerTime.h"
#include "gui/LanguageManager.h"

namespace {

using Lines = std::vector<std::string>;

// The names of a list in its order; "none" for no list.
std::vector<std::string> Names(const IntrusivePtr<LocationPlayerList>& list)
{
    // A missing list must differ from an empty one, which gives no names at all.
    if (!list)
        return {"none"};
    std::vector<std::string> names;
    for (int32_t index = 0; index < list->GetCount(); ++index)
        names.push_back(list->GetAt(index)->name);
    return names;
}

class PlayerListHandlers : public HandlerTest {
protected:
    // Called right before the command under test, because the commands and lists that set the
    // scene raise flags too.
    void ClearFlags()
    {
        for (int32_t kind = 0; kind < GameClient::PlayerListKindCount; ++kind)
            game.SetPlayerListChanged(kind, false);
    }
    // The position is the list kind: 0 for the players of the location, 1 for friends, 2 for the
    // ignore list and 3 for clan members.
    std::vector<bool> Flags() const
    {
        std::vector<bool> flags;
        for (int32_t kind = 0; kind < GameClient::PlayerListKindCount; ++kind)
            flags.push_back(game.IsPlayerListChanged(kind));
        return flags;
    }
    // The own player "Me" of clan 9, a member of the clan record.
    void GiveOwnProfile()
    {
        // Entries named "Me" now count as the own player, and what they carry is copied into this
        // profile. The clan id matches the record made below.
        Lobby().profile = new PlayerProfile(0, "Me", 1);
        Lobby().profile->clanId = 9;
        Lobby().clan = new ClanRecord(9, "Owls");
    }
    void SetSetting(UserSettings::Flag flag, bool on) { config.GetSettings().flags[flag] = on ? 1 : 0; }
};

TEST_F(PlayerListHandlers, EnteringALocationReplacesItsPlayersAndOpensTheScreen)
{
    GiveOwnProfile();
    game.SetPlayerList(GameClient::LocationPlayers, new LocationPlayerList);
    ClearFlags();
    // After the name, Player takes level, status, area and game. Status 4 means offline, which
    // puts Ann last although her name sorts first: a list holds online players before offline
    // ones, each group by name.
    EXPECT_TRUE(Handle(PeerLocationInfoCommand(12, ListOf({Player("Zed"), Player("Ann", 5, 4), Player("Bob")}))));
    EXPECT_EQ(Names(game.GetPlayerList(GameClient::LocationPlayers)), (std::vector<std::string>{"Bob", "Zed", "Ann"}));
    EXPECT_EQ(Flags(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(Lobby().profile->areaId, 12);
    EXPECT_EQ(gui->steps, std::vector<std::string>{"OpenLocationScreen"});
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Location info received"));

    gui->openScreens.insert("LocationScreen");
    gui->steps.clear();
    EXPECT_TRUE(Handle(PeerLocationInfoCommand(11, ListOf({Player("Cid")}))));
    // Zed, Ann and Bob are gone: a location command replaces the list and does not merge into it.
    EXPECT_EQ(Names(game.GetPlayerList(GameClient::LocationPlayers)), std::vector<std::string>{"Cid"});
    EXPECT_TRUE(gui->steps.empty()) << "the open screen is not opened again";
}

TEST_F(PlayerListHandlers, ALocationWithBytesLeftKeepsItsPlayersButOpensNothing)
{
    ClearFlags();
    // The extra byte is noticed only after the players were read and stored. The list and its flag
    // have therefore changed, while the hint and the screen, which come after that check, are left
    // out.
    EXPECT_FALSE(Handle(Padded(PeerLocationInfoCommand(12, ListOf({Player("Zed")})), 1)));
    EXPECT_EQ(Names(game.GetPlayerList(GameClient::LocationPlayers)), std::vector<std::string>{"Zed"});
    EXPECT_TRUE(game.IsPlayerListChanged(GameClient::LocationPlayers));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "---->>>  Stream has unprocessed data: 1"));
    EXPECT_TRUE(gui->steps.empty());
    EXPECT_FALSE(log.Has(LogLevel::Hint, "Location info received"));
}

TEST_F(PlayerListHandlers, BrokenCommandsLeaveTheLocationAsItWas)
{
    ASSERT_TRUE(Handle(PeerLocationInfoCommand(12, ListOf({Player("Old")}))));
    PeerLocationPlayerList inflated = ListOf({Player("Zed")});
    // A count set by hand is sent instead of the real number of entries: 30000 are announced and
    // one follows.
    inflated.count = 30000;
    // Padded entering and leaving commands change nothing, unlike a padded location command, which
    // keeps its players and is tested above for that reason.
    const PeerCommand cases[] = {
        Cut(PeerLocationInfoCommand(12, ListOf({Player("Zed"), Player("Ann")})), 1),
        PeerLocationInfoCommand(12, inflated),
        Cut(PeerPlayerEnteredCommand(Player("Zed")), 1),
        Padded(PeerPlayerEnteredCommand(Player("Zed")), 1),
        Cut(PeerPlayerLeftCommand("Old"), 1),
        Padded(PeerPlayerLeftCommand("Old"), 1),
    };
    for (const PeerCommand& command : cases) {
        SCOPED_TRACE(command.id);
        ClearFlags();
        gui->steps.clear();
        log.Clear();
        EXPECT_FALSE(Handle(command));
        EXPECT_EQ(Names(game.GetPlayerList(GameClient::LocationPlayers)), std::vector<std::string>{"Old"});
        EXPECT_EQ(Flags(), (std::vector<bool>{false, false, false, false}));
        EXPECT_TRUE(gui->steps.empty());
        // Each broken command is reported exactly once.
        EXPECT_EQ(Refusals(), 1u) << testing::PrintToString(log.Messages());
    }
}

TEST_F(PlayerListHandlers, PlayersEnterAndLeaveOneByOne)
{
    GiveOwnProfile();
    // Without a location list yet, the first player makes one.
    ClearFlags();
    EXPECT_TRUE(Handle(PeerPlayerEnteredCommand(Player("Zed"))));
    EXPECT_TRUE(Handle(PeerPlayerEnteredCommand(Player("Ann"))));
    PeerPlayerInfo me = Player("Me");
    me.silencedUntil = 123456789;
    EXPECT_TRUE(Handle(PeerPlayerEnteredCommand(me)));
    EXPECT_EQ(Lobby().profile->silencedUntil, 123456789) << "the own entry tells the own silence";
    // The same name again replaces the entry and moves it to its place.
    EXPECT_TRUE(Handle(PeerPlayerEnteredCommand(Player("Ann", 5, 4))));
    // Before the last command the order was Ann, Me, Zed. Ann's new entry is offline, so she moves
    // behind the online players and is not listed twice.
    EXPECT_EQ(Names(game.GetPlayerList(GameClient::LocationPlayers)), (std::vector<std::string>{"Me", "Zed", "Ann"}));
    EXPECT_TRUE(game.IsPlayerListChanged(GameClient::LocationPlayers));

    ClearFlags();
    EXPECT_TRUE(Handle(PeerPlayerLeftCommand("Zed")));
    // Nobody of that name is listed by now; a leave for an unlisted player still counts as handled
    // and changes nothing.
    EXPECT_TRUE(Handle(PeerPlayerLeftCommand("zed")));
    EXPECT_EQ(Names(game.GetPlayerList(GameClient::LocationPlayers)), (std::vector<std::string>{"Me", "Ann"}));
    EXPECT_TRUE(game.IsPlayerListChanged(GameClient::LocationPlayers));
}

TEST_F(PlayerListHandlers, APlayerLeavingWithoutAListChangesNothing)
{
    ClearFlags();
    // Unlike an entering player, a leaving one does not make a list, and the command still counts
    // as handled.
    EXPECT_TRUE(Handle(PeerPlayerLeftCommand("Zed")));
    EXPECT_FALSE(game.GetPlayerList(GameClient::LocationPlayers));
    EXPECT_FALSE(game.IsPlayerListChanged(GameClient::LocationPlayers));
}

PeerClanBriefList ClansOf(std::vector<std::string> names)
{
    PeerClanBriefList clans;
    // Ids are given from 1 in the order of the names, so Find(2) returns the second clan.
    int16_t id = 1;
    for (const std::string& name : names) {
        PeerClanBrief clan;
        clan.id = id++;
        clan.name = name;
        clans.entries.push_back(clan);
    }
    return clans;
}

TEST_F(PlayerListHandlers, AClanRankPageNeverUpdatedKeepsTheTimeZero)
{
    game.SetServerTime(new ServerTime(int64_t(ManualClock::kDefaultFileTime) + 1000));
    ASSERT_TRUE(Handle(PeerClanRankPageCommand(ClansOf({"Owls"}), 0)));
    // Zero stands for "never" and must skip the conversion to local time, which would turn it into
    // -1000 with this clock.
    EXPECT_EQ(game.GetRankTable(GameClient::ClansByRank).updateTime, 0);
}

TEST_F(PlayerListHandlers, AClanRankPageRefillsTheClanListInPlace)
{
    const int64_t now = int64_t(ManualClock::kDefaultFileTime);
    game.SetServerTime(new ServerTime(now + 1000));
    gui->openScreens.insert("LocationScreen");
    ASSERT_TRUE(Handle(PeerClanRankPageCommand(ClansOf({"Owls", "Foxes"}), now)));
    IntrusivePtr<ClanBriefList> clans = game.GetClanBriefList();
    ASSERT_TRUE(clans);
    EXPECT_EQ(clans->Find(2)->name, "Foxes");
    const RankTable& table = game.GetRankTable(GameClient::ClansByRank);
    // The server clock is 1000 ahead of the local one, so a server time of now is now - 1000 in
    // local time.
    EXPECT_EQ(table.updateTime, now - 1000);
    EXPECT_TRUE(table.needsRefresh);
    EXPECT_EQ(gui->steps, (std::vector<std::string>{"ShowClanInfo", "ShowRankPage"}));

    gui->steps.clear();
    combat->inCombat = true;
    // Reset so that the second page has to raise it itself; the reference taken above still sees
    // the change.
    game.GetRankTable(GameClient::ClansByRank).needsRefresh = false;
    ASSERT_TRUE(Handle(PeerClanRankPageCommand(ClansOf({"Bears"}), now)));
    // Whoever holds the list sees the new clans without fetching it again. It also means that old
    // entries have to go: Foxes, id 2, must not remain beside Bears.
    EXPECT_EQ(game.GetClanBriefList(), clans) << "the same list, refilled";
    EXPECT_EQ(clans->GetEntries().size(), 1u);
    EXPECT_EQ(clans->Find(1)->name, "Bears");
    EXPECT_TRUE(table.needsRefresh);
    EXPECT_TRUE(gui->steps.empty()) << "no redraw in a battle";
}

TEST_F(PlayerListHandlers, ABrokenClanRankPageKeepsTheClans)
{
    ASSERT_TRUE(Handle(PeerClanRankPageCommand(ClansOf({"Owls"}), 5)));
    game.GetRankTable(GameClient::ClansByRank).needsRefresh = false;
    PeerClanBriefList inflated = ClansOf({"Bears"});
    inflated.count = 30000;
    for (const PeerCommand& command :
         {Cut(PeerClanRankPageCommand(ClansOf({"Bears"}), 5), 1), PeerClanRankPageCommand(inflated, 5)}) {
        log.Clear();
        EXPECT_FALSE(Handle(command));
        // As the list is refilled in place, a page has to be read whole before the old entries are
        // touched.
        EXPECT_EQ(game.GetClanBriefList()->Find(1)->name, "Owls");
        EXPECT_FALSE(game.GetRankTable(GameClient::ClansByRank).needsRefresh);
        EXPECT_EQ(Refusals(), 1u) << testing::PrintToString(log.Messages());
    }
}

TEST_F(PlayerListHandlers, TheFirstListOfAKindIsTakenSilently)
{
    ClearFlags();
    // With no list to compare with, the batch becomes the list as it is. Even level 0, which
    // removes a player from an existing list, keeps Zed here.
    EXPECT_TRUE(Handle(PeerSocialEventCommand(1, ListOf({Player("Zed", 0), Player("Ann", 3, 4)}))));
    EXPECT_EQ(Names(game.GetPlayerList(GameClient::Friends)), (std::vector<std::string>{"Zed", "Ann"}));
    EXPECT_TRUE(TakeChat().empty());
    // Only the flag of the kind itself is raised; a merge into an existing list also raises that
    // of the location players.
    EXPECT_EQ(Flags(), (std::vector<bool>{false, true, false, false}));
    // Friends give their kind, 1; a name on no list gives 0.
    EXPECT_EQ(game.GetPlayerListKind("Zed"), 1);
    EXPECT_EQ(game.GetPlayerListKind("Bob"), 0);
}

TEST_F(PlayerListHandlers, FriendsTellWhereTheyWentOneLineAndALevelLine)
{
    // Each case sends the friend as before, then as now, with the notifications in off switched
    // off, and compares the chat with lines.
    struct Case {
        const char* name;
        PeerPlayerInfo before;
        PeerPlayerInfo now;
        std::vector<UserSettings::Flag> off;
        // A line is a text key with its arguments after bars. A # inside an argument is written as
        // ##{<0}, so "#{afk}" becomes "##{<0}{afk}" and is not read as mark-up.
        Lines lines;
    };
    const std::string crossroads = LanguageManager::Instance()->GetLocalText("location.area12");
    // An empty text would leave the expected area lines without a name.
    ASSERT_FALSE(crossroads.empty());
    // At most one line tells where a friend went, and a level line can follow it. The checks form
    // a chain of online status, area and game, and the first that applies ends it. With the online
    // status switched off, the turn passes to the area. A move from area 11 to the unknown area 99
    // ends the chain without a line, so the game Duel is not told either.
    const Case cases[] = {
        {"went offline", Player("Ann", 5, 0), Player("Ann", 5, 4), {}, {"$msg.event_offline|Ann"}},
        {"offline again", Player("Ann", 5, 4, 11), Player("Ann", 5, 4, 12), {}, {"$msg.event_offline|Ann"}},
        {"came online", Player("Ann", 5, 4), Player("Ann", 5, 0), {}, {"$msg.event_online|Ann"}},
        {"offline, not told: the area is", Player("Ann", 5, 0, 11), Player("Ann", 5, 4, 12),
         {UserSettings::NotifyFriendOnlineStatus}, {"$msg.event_location|Ann|" + crossroads}},
        {"another area and a level", Player("Ann", 5, 0, 11), Player("Ann", 6, 0, 12), {},
         {"$msg.event_location|Ann|" + crossroads, "$msg.event_levelup|Ann|6"}},
        {"an unknown area ends the chain", Player("Ann", 5, 0, 11), Player("Ann", 5, 0, 99, "Duel"), {}, {}},
        {"no area", Player("Ann", 5, 0, 11), Player("Ann", 5, 0, -1), {}, {}},
        {"into a game", Player("Ann", 5, 0, 11), Player("Ann", 5, 0, 11, "Duel"), {}, {"$msg.event_ingame|Ann|Duel"}},
        {"out of a game", Player("Ann", 5, 0, 11, "Duel"), Player("Ann", 5, 0, 11), {},
         {"$msg.event_outgame|Ann|Duel"}},
        {"mark-up in a name and a game shows as typed", Player("#{afk}", 5, 0, 11), Player("#{afk}", 5, 0, 11, "#[x]"),
         {}, {"$msg.event_ingame|##{<0}{afk}|##{<0}[x]"}},
        {"games not told", Player("Ann", 5, 0, 11, "Duel"), Player("Ann", 5, 0, 11),
         {UserSettings::NotifyFriendCombatStatus}, {}},
        {"down to level 1", Player("Ann", 5), Player("Ann", 1), {}, {}},
        {"levels not told", Player("Ann", 5), Player("Ann", 6), {UserSettings::NotifyFriendLevelUp}, {}},
        {"nothing told",
         Player("Ann", 5, 4, 11),
         Player("Ann", 6, 0, 12, "Duel"),
         {UserSettings::NotifyFriendOnlineStatus, UserSettings::NotifyFriendChangeLocation,
          UserSettings::NotifyFriendCombatStatus, UserSettings::NotifyFriendLevelUp},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings back the defaults, or the settings switched off for one case would stay off in
        // the next.
        config.GetSettings() = UserSettings();
        for (UserSettings::Flag flag : c.off)
            SetSetting(flag, false);
        // Without a list the first event is taken silently, so the chat below holds only what the
        // second one tells.
        game.SetPlayerList(GameClient::Friends, nullptr);
        ASSERT_TRUE(Handle(PeerSocialEventCommand(1, ListOf({c.before, Player("Bob")}))));
        ASSERT_TRUE(Handle(PeerSocialEventCommand(1, ListOf({c.now}))));
        EXPECT_EQ(TakeChat(), c.lines);
        // What is not told is still stored. Bob, absent from the second event, has to stay: an
        // event brings changes to a list, not the whole list.
        IntrusivePtr<PlayerInfo> entry = game.FindInPlayerList(c.now.name, GameClient::Friends);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->level, c.now.level);
        EXPECT_EQ(entry->status, c.now.status);
        EXPECT_TRUE(game.FindInPlayerList("Bob", GameClient::Friends));
    }
}

TEST_F(PlayerListHandlers, ListsTellWhoWasAddedAndRemoved)
{
    struct Case {
        uint8_t kind;
        Lines lines;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"$msg.friendlist_del|Ann", "$msg.friendlist_add|Cid", "$msg.friendlist_add|Dan"}},
        {2, {"$msg.ignorelist_del|Ann", "$msg.ignorelist_add|Cid", "$msg.ignorelist_add|Dan"}},
        {3, {"$msg.event_clan_leave|Ann", "$msg.event_clan_join|Cid", "$msg.event_clan_join|Dan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        ASSERT_TRUE(Handle(PeerSocialEventCommand(c.kind, ListOf({Player("Ann"), Player("Bob")}))));
        ClearFlags();
        // Level 0 removes a listed player and adds one who is not listed; the
        // batch is taken in its list's order: online first, then by name.
        ASSERT_TRUE(Handle(PeerSocialEventCommand(c.kind, ListOf({Player("Dan", 0, 4), Player("Ann", 0), Player("Cid")}))));
        // In list order the batch is Ann, Cid, Dan. Ann is listed and goes, Cid is new, and Dan
        // comes last because he is offline.
        EXPECT_EQ(TakeChat(), c.lines);
        EXPECT_EQ(Names(game.GetPlayerList(c.kind)), (std::vector<std::string>{"Bob", "Cid", "Dan"}));
        std::vector<bool> flags(GameClient::PlayerListKindCount, false);
        // A merge into any kind also marks the location players as changed; for kind 0 both are
        // the same flag.
        flags[0] = flags[c.kind] = true;
        EXPECT_EQ(Flags(), flags);
    }
    // Bob is on all four lists by now and the friends list wins. Ann was removed from each of them
    // and gives 0.
    EXPECT_EQ(game.GetPlayerListKind("Bob"), 1);
    EXPECT_EQ(game.GetPlayerListKind("Ann"), 0);
}

TEST_F(PlayerListHandlers, TheClanTellsOfANewLeader)
{
    PeerPlayerInfo leader = Player("Ann");
    // Flag 4 marks the clan's leader.
    leader.flags = 4;
    ASSERT_TRUE(Handle(PeerSocialEventCommand(3, ListOf({Player("Ann"), Player("Bob")}))));
    ASSERT_TRUE(Handle(PeerSocialEventCommand(3, ListOf({leader, Player("Bob", 9)}))));
    // Sending the same leader again tells nothing, since only the change from unset to set counts.
    // Bob's rise to level 9 stays silent too: levels are told for friends, not for the clan.
    ASSERT_TRUE(Handle(PeerSocialEventCommand(3, ListOf({leader}))));
    EXPECT_EQ(TakeChat(), Lines{"$msg.event_clan_leader|Ann"});
    // Other lists tell nothing of leaders.
    ASSERT_TRUE(Handle(PeerSocialEventCommand(2, ListOf({Player("Ann")}))));
    ASSERT_TRUE(Handle(PeerSocialEventCommand(2, ListOf({leader}))));
    EXPECT_TRUE(TakeChat().empty());
}

TEST_F(PlayerListHandlers, LeavingTheOwnClanDropsTheClanListAfterTheBatch)
{
    GiveOwnProfile();
    ASSERT_TRUE(Handle(PeerSocialEventCommand(3, ListOf({Player("Me"), Player("Ann")}))));
    ASSERT_TRUE(Handle(PeerSocialEventCommand(3, ListOf({Player("Me", 0), Player("Bob")}))));
    // The own player's leaving does not cut the batch short: Bob, who sorts before "Me", is still
    // merged and told, and the list is dropped when the batch is through.
    EXPECT_EQ(TakeChat(), (Lines{"$msg.event_clan_join|Bob", "$msg.event_clan_leave|Me"}));
    EXPECT_FALSE(game.GetPlayerList(GameClient::ClanMembers));
}

TEST_F(PlayerListHandlers, TheOwnEntryCarriesTheOwnClanAndFlags)
{
    GiveOwnProfile();
    PeerPlayerInfo me = Player("Me");
    // The same clan id as in the profile, so the clan record stays.
    me.clanId = 9;
    me.flags = 4;
    ASSERT_TRUE(Handle(PeerSocialEventCommand(0, ListOf({me}))));
    EXPECT_EQ(Lobby().profile->flags, 4);
    EXPECT_TRUE(Lobby().clan);

    // An own entry with clan id 0 means that the player has no clan, and the clan record goes
    // together with the id.
    me.clanId = 0;
    me.flags = 0;
    // Dropped at once, whatever list tells it.
    ASSERT_TRUE(Handle(PeerSocialEventCommand(1, ListOf({me}))));
    EXPECT_EQ(Lobby().profile->clanId, 0);
    EXPECT_EQ(Lobby().profile->flags, 0);
    EXPECT_FALSE(Lobby().clan);
}

TEST_F(PlayerListHandlers, AKindAbove3TouchesNothing)
{
    GiveOwnProfile();
    ASSERT_TRUE(Handle(PeerSocialEventCommand(1, ListOf({Player("Ann")}))));
    PeerPlayerInfo me = Player("Me");
    // The valid kinds end at 3. The value 255 also covers a signed reading, in which it would be
    // -1 and pass a check against the upper bound alone.
    for (uint8_t kind : {4, 7, 255}) {
        SCOPED_TRACE(int(kind));
        ClearFlags();
        log.Clear();
        EXPECT_FALSE(Handle(PeerSocialEventCommand(kind, ListOf({me, Player("Ann", 0), Player("Zed")}))));
        EXPECT_EQ(Flags(), (std::vector<bool>{false, false, false, false}));
        // A merge would have removed Ann, sent with level 0, and added Zed.
        EXPECT_EQ(Names(game.GetPlayerList(GameClient::Friends)), std::vector<std::string>{"Ann"});
        EXPECT_EQ(Lobby().profile->clanId, 9);
        EXPECT_TRUE(Lobby().clan);
        EXPECT_TRUE(TakeChat().empty());
        EXPECT_EQ(Refusals(), 1u);
    }
    EXPECT_EQ(combat->clears, 0) << "a social event never ends a battle";
}

// A list of players made here, each a name, a level and a place.
IntrusivePtr<LocationPlayerList> MadeList(const std::vector<PeerPlayerInfo>& players)
{
    IntrusivePtr<LocationPlayerList> list(new LocationPlayerList);
    for (const PeerPlayerInfo& player : players) {
        IntrusivePtr<PlayerInfo> entry(new PlayerInfo);
        entry->name = player.name;
        entry->level = player.level;
        entry->status = player.status;
        // The order given by a test is not kept, as the list sorts its entries.
        list->Add(entry);
    }
    return list;
}

TEST_F(PlayerListHandlers, AMergeInSlicesEndsAsOneMergeWithItsLinesInTheEntriesOrder)
{
    ASSERT_TRUE(game.OnSocialEvent(GameClient::Friends, MadeList({Player("Ann"), Player("Bob"), Player("Cid")})));
    SocialEventMerge merge(game, GameClient::Friends,
                           MadeList({Player("Ann", 5, 4), Player("Dan"), Player("Bob", 0), Player("Cid", 7)}));
    // Begin comes once, before the first MergeMore.
    ASSERT_TRUE(merge.Begin());
    // The received list is in its own order: Bob (removed), Cid, Dan, Ann.
    Lines told;
    int32_t slices = 0;
    for (bool done = false; !done; ++slices) {
        // MergeMore takes the budget by reference and lowers it, so each slice needs a fresh one.
        // With 1, a slice ends after a single entry.
        int64_t budget = 1;
        done = merge.MergeMore(budget);
        const Lines taken = TakeChat();
        told.insert(told.end(), taken.begin(), taken.end());
        // Ends the loop if the merge never reports that it is done; four passes are expected,
        // counted 0 to 3 here.
        ASSERT_LE(slices, 4);
    }
    // Four entries take four slices: the call that merges the last entry already returns true, and
    // no empty call follows.
    EXPECT_EQ(slices, 4) << "one entry a slice while the kept list is short";
    EXPECT_EQ(told, (Lines{"$msg.friendlist_del|Bob", "$msg.event_levelup|Cid|7", "$msg.friendlist_add|Dan",
                           "$msg.event_offline|Ann"}));
    EXPECT_EQ(Names(game.GetPlayerList(GameClient::Friends)), (std::vector<std::string>{"Cid", "Dan", "Ann"}));
}

TEST_F(PlayerListHandlers, AnEntryMergedIntoALongListTakesMoreOfTheBudget)
{
    std::vector<PeerPlayerInfo> kept;
    // One entry short of twice kListedPerBudget, so that adding "a1" reaches the point where the
    // cost rises.
    for (int32_t i = 0; i < 2 * SocialEventMerge::kListedPerBudget - 1; ++i)
        kept.push_back(Player("k" + std::to_string(i)));
    ASSERT_TRUE(game.OnSocialEvent(GameClient::Friends, MadeList(kept)));
    SocialEventMerge merge(game, GameClient::Friends, MadeList({Player("a1"), Player("a2"), Player("a3")}));
    ASSERT_TRUE(merge.Begin());
    // The first entry costs 2, the next ones 3, once the list holds twice
    // kListedPerBudget.
    int64_t budget = 5;
    // An entry costs 1 plus the whole multiples of kListedPerBudget in the list: 2 for "a1", then
    // 3 for "a2". That uses up the 5, and at 0 no further entry is begun.
    EXPECT_FALSE(merge.MergeMore(budget));
    EXPECT_EQ(budget, 0);
    EXPECT_TRUE(game.FindInPlayerList("a2", GameClient::Friends));
    EXPECT_FALSE(game.FindInPlayerList("a3", GameClient::Friends));
    budget = 1;
    EXPECT_TRUE(merge.MergeMore(budget));
    // The 1 left was enough to begin "a3", whose cost of 3 takes the budget to -2, so callers must
    // expect a negative rest.
    EXPECT_EQ(budget, -2) << "the last entry is merged whole";
    EXPECT_EQ(game.GetPlayerList(GameClient::Friends)->GetCount(), int32_t(kept.size()) + 3);
}

TEST_F(PlayerListHandlers, ABrokenBatchChangesNoList)
{
    GiveOwnProfile();
    ASSERT_TRUE(Handle(PeerSocialEventCommand(1, ListOf({Player("Ann")}))));
    // Taken even in part, this batch would remove the own player from the clan and drop the clan
    // record.
    PeerLocationPlayerList inflated = ListOf({Player("Me", 0)});
    inflated.count = 50000;
    // The last case ends right after the kind, before any list.
    const PeerCommand cases[] = {
        Cut(PeerSocialEventCommand(1, ListOf({Player("Ann", 0), Player("Zed")})), 1),
        Padded(PeerSocialEventCommand(1, ListOf({Player("Ann", 0), Player("Zed")})), 3),
        PeerSocialEventCommand(3, inflated),
        PeerCommand{58, {1}},
    };
    for (const PeerCommand& command : cases) {
        ClearFlags();
        log.Clear();
        EXPECT_FALSE(Handle(command));
        EXPECT_EQ(Flags(), (std::vector<bool>{false, false, false, false}));
        // Ann's removal comes first in two of the batches, so they must be checked to their end
        // before the first entry is merged.
        EXPECT_EQ(Names(game.GetPlayerList(GameClient::Friends)), std::vector<std::string>{"Ann"});
        EXPECT_TRUE(Lobby().clan);
        EXPECT_TRUE(TakeChat().empty());
        EXPECT_EQ(Refusals(), 1u) << testing::PrintToString(log.Messages());
    }
    EXPECT_EQ(combat->clears, 0);
}

} // namespace
