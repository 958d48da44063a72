/*
 * Runs a game client against a test peer over a loopback connection and checks what the client's
 * model, chat and recording screens hold after the lobby commands arrive. A test queues commands
 * with peer.Send, steps the client with StepUntil until a condition holds, and then compares the
 * results. The last command sent usually serves as the end marker, because commands are applied in
 * the order sent. Lists longer than one slice show that the work is spread over steps while later
 * commands wait. The two demo server tests turn this round: the client sends requests and a
 * scripted peer answers them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "client/protocol/AccountHandlers.h"
#include "client/protocol/ClientLoopback.h"
#include "client/protocol/HandlerFixture.h"
#include "client/protocol/LobbyHandlers.h"
#include "client/units/GameTeam.h"
#include "net/CommandFields.h"
#include "peer/PeerDemoLobby.h"
#include "support/TempFolder.h"

namespace {

// The game server's opening of the lobby, sent over the loopback connection
// to a game client with recording screens.
class LobbyOpening : public ClientLoopback {
protected:
    // The tests address connection 0 directly, so the peer must have counted the client's
    // connection before the first peer.Send; the wait here sees to that.
    void SetUp() override
    {
        ClientLoopback::SetUp();
        ASSERT_TRUE(game->Init("127.0.0.1", peer.GetPort()));
        ASSERT_TRUE(peer.PollUntil([&] { return peer.GetConnectionCount() == 1; }));
    }
    // Both names are globals that outlive the fixture. A pending team name left behind would make
    // a later test's profile list choose a squad, and old profiles would spoil its counts.
    void TearDown() override
    {
        PendingTeamName.clear();
        AccountProfiles.clear();
        ClientLoopback::TearDown();
    }

    // Must stay declared before config: members are built in declaration order, and config's
    // initializer reads folder.Path().
    TempFolder folder;
    UserConfig config{folder.Path() + "/"};
    ChatLog chat;
};

// Seven commands go out together. The clan page is the last of them, so once the clan list exists
// the six before it have been applied and the whole model can be checked in one go.
TEST_F(LobbyOpening, TheModelHoldsWhatThePeerSent)
{
    PeerRankPages pages;
    pages.byExperience.entries = {Player("Ann"), Player("Bob")};
    pages.byRank.entries = {Player("Cid")};
    pages.ownByExperience = 0;
    // Position 250 lies far beyond the single entry sent by rank. The client then adds a gap and
    // the own entry, giving 1 + 2 = 3 entries with "Me" at index 2.
    pages.ownByRank = 250;
    PeerClanBriefList clans;
    // Entry 0 keeps its defaults, so that Find(7) has to look by id and cannot succeed by taking
    // the first line.
    clans.entries.resize(2);
    clans.entries[1].id = 7;
    clans.entries[1].name = "Owls";

    peer.Send(0, PeerPlayerStatsCommand(StatsOf(4)));
    peer.Send(0, PeerLocationInfoCommand(12, ListOf({Player("Me"), Player("Zed")})));
    // The first argument picks the list: 1 is friends, 2 is ignored players and 3 is clan members,
    // as the lookups below show.
    peer.Send(0, PeerSocialEventCommand(1, ListOf({Player("Ann", 3, 4)})));
    peer.Send(0, PeerSocialEventCommand(2, ListOf({Player("Troll")})));
    peer.Send(0, PeerSocialEventCommand(3, ListOf({Player("Me"), Player("Bob")})));
    peer.Send(0, PeerPlayerRankPageCommand(pages));
    peer.Send(0, PeerClanRankPageCommand(clans, 0));
    ASSERT_TRUE(StepUntil([&] { return bool(game->GetClanBriefList()); }));

    const LobbyData& lobby = game->GetLobbyData();
    ASSERT_TRUE(lobby.profile);
    EXPECT_EQ(lobby.profile->name, "Me");
    EXPECT_EQ(lobby.profile->areaId, 12);
    EXPECT_EQ(lobby.lastShownLevel, 4);
    EXPECT_EQ(lobby.unitContainers[2]->GetId(), 43);
    EXPECT_EQ(game->GetPlayerList(GameClient::LocationPlayers)->GetCount(), 2);
    EXPECT_TRUE(game->FindInPlayerList("Ann", GameClient::Friends));
    // The kind is the same 2 that the social event carried for the ignored players.
    EXPECT_EQ(game->GetPlayerListKind("Troll"), 2);
    EXPECT_TRUE(game->FindInPlayerList("Bob", GameClient::ClanMembers));
    const RankTable& byRank = game->GetRankTable(GameClient::PlayersByRank);
    ASSERT_TRUE(byRank.entries);
    EXPECT_EQ(byRank.entries->GetCount(), 3) << "Cid, the gap and the own entry";
    EXPECT_EQ(byRank.entries->GetAt(2)->name, "Me");
    EXPECT_EQ(byRank.ownPosition, 250);
    EXPECT_EQ(game->GetClanBriefList()->Find(7)->name, "Owls");
    EXPECT_EQ(gui->steps, std::vector<std::string>{"OpenLocationScreen"});
    EXPECT_EQ(chat.GetCount(), 0u) << "first lists are taken silently";
}

// The names and levels of a table's entries.
std::vector<std::pair<std::string, int32_t>> Entries(const IntrusivePtr<PlayerList>& list)
{
    std::vector<std::pair<std::string, int32_t>> entries;
    // A null list gives an empty vector, so a missing table shows up as a failed comparison and
    // not as a null dereference.
    for (int32_t index = 0; list && index < list->GetCount(); ++index)
        entries.push_back({list->GetAt(index)->name, list->GetAt(index)->level});
    return entries;
}

// Brings the sent list into the same shape as the client's, so that one EXPECT_EQ compares length,
// order, names and levels.
std::vector<std::pair<std::string, int32_t>> Entries(const PeerPlayerList& list)
{
    std::vector<std::pair<std::string, int32_t>> entries;
    for (const PeerPlayerInfo& entry : list.entries)
        entries.push_back({entry.name, entry.level});
    return entries;
}

// Waits twice. The first wait stops while a page command is half done, when neither its table nor
// anything sent after it may be visible. The second waits for "Ann", who was sent last and so can
// only appear when both pages are complete.
TEST_F(LobbyOpening, TheLongestListsAreTakenOverStepsAndWhatCameAfterThemWaitsItsTurn)
{
    // More than two slices per table; the entries repeat every 7, so that a
    // slice taken twice or left out changes what the table holds.
    const int32_t count = 2 * int32_t(GameClient::kEntriesPerSlice) + 3;
    PeerRankPages pages;
    PeerClanBriefList clans;
    for (int32_t i = 0; i < count; ++i) {
        PeerPlayerInfo player = Player("p" + std::to_string(i % 7), uint8_t(1 + i % 7));
        pages.byExperience.entries.push_back(player);
        // Levels run from 20 to 26 by rank and from 1 to 7 by experience, so tables swapped or
        // mixed with each other would not match.
        player.level = uint8_t(20 + i % 7);
        pages.byRank.entries.push_back(player);
        PeerClanBrief clan;
        clan.id = int16_t(1 + i % 7);
        clan.name = "clan" + std::to_string(i % 7);
        clans.entries.push_back(clan);
    }
    pages.ownByExperience = 3;
    // Position 4 lies inside the list sent, so no gap or own entry is added and the table can be
    // compared with the sent entries as it is.
    pages.ownByRank = 4;
    // With the location screen recorded as open, finished pages are shown and leave steps to
    // check; in the test above, where it was not, the pages left none.
    gui->openScreens.insert("LocationScreen");
    peer.Send(0, PeerPlayerRankPageCommand(pages));
    peer.Send(0, PeerClanRankPageCommand(clans, 0));
    peer.Send(0, PeerSocialEventCommand(1, ListOf({Player("Ann", 3, 4)})));

    ASSERT_TRUE(StepUntil([&] { return game->IsCommandInProgress(); }));
    EXPECT_FALSE(game->GetRankTable(GameClient::PlayersByRank).entries) << "a table is taken whole or not at all";
    EXPECT_FALSE(game->GetClanBriefList());
    EXPECT_FALSE(game->FindInPlayerList("Ann", GameClient::Friends)) << "the friend list waits its turn";
    EXPECT_TRUE(gui->steps.empty());

    ASSERT_TRUE(StepUntil([&] { return game->FindInPlayerList("Ann", GameClient::Friends) != nullptr; }));
    EXPECT_FALSE(game->IsCommandInProgress());
    EXPECT_EQ(Entries(game->GetRankTable(GameClient::PlayersByExperience).entries), Entries(pages.byExperience));
    EXPECT_EQ(Entries(game->GetRankTable(GameClient::PlayersByRank).entries), Entries(pages.byRank));
    EXPECT_EQ(game->GetRankTable(GameClient::PlayersByRank).ownPosition, 4);
    ASSERT_TRUE(game->GetClanBriefList());
    const std::vector<IntrusivePtr<ClanBrief>>& shown = game->GetClanBriefList()->GetEntries();
    ASSERT_EQ(shown.size(), size_t(count));
    for (int32_t i = 0; i < count; ++i)
        ASSERT_EQ(shown[size_t(i)]->name, clans.entries[size_t(i)].name) << i;
    // Guards the begin() + 3 below, which would run past the end of a shorter vector. Steps after
    // the third are not compared.
    ASSERT_GE(gui->steps.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(gui->steps.begin(), gui->steps.begin() + 3),
              (std::vector<std::string>{"ShowRankPage", "ShowClanInfo", "ShowRankPage"}))
        << "the rank page, then the clans, each once whole";
}

// Games and friends enough for three steps each; a friend's name repeats
// every 7 entries, at a level that grows with the entries before it.
PeerGameList ManyGames()
{
    PeerGameList games;
    // Asks for the list to take the place of the games already shown; 0 asks for a merge instead.
    games.replace = 1;
    for (int32_t i = 0; i < 2 * int32_t(kGamesPerSlice) + 3; ++i) {
        PeerListedGame listed;
        // Ids are unique while names repeat every 7, so every entry is a game of its own and a
        // wrong order shows in the ids.
        listed.game.gameId = uint64_t(1000 + i);
        listed.game.creator = "host";
        listed.game.name = "game " + std::to_string(i % 7);
        games.games.push_back(listed);
    }
    return games;
}

// The level is 1 + i / slice: 1 throughout the first slice, 2 in the second and 3 for the last
// three entries. After a merge by name, the level tells which of the repeated entries won.
PeerLocationPlayerList ManyFriends()
{
    PeerLocationPlayerList friends;
    for (int32_t i = 0; i < 2 * int32_t(GameClient::kEntriesPerSlice) + 3; ++i)
        friends.entries.push_back(Player("p" + std::to_string(i % 7), uint8_t(1 + i / GameClient::kEntriesPerSlice)));
    return friends;
}

// The names and levels of a location list.
std::vector<std::pair<std::string, int32_t>> Entries(const IntrusivePtr<LocationPlayerList>& list)
{
    std::vector<std::pair<std::string, int32_t>> entries;
    for (int32_t index = 0; list && index < list->GetCount(); ++index)
        entries.push_back({list->GetAt(index)->name, list->GetAt(index)->level});
    return entries;
}

// The final state cannot show that work was spread over steps, so the StepUntil condition also
// acts as a probe: it looks at the model between steps and sets a flag for each half-done state it
// meets.
TEST_F(LobbyOpening, GameAndFriendListsAreTakenOverStepsAndWhatCameAfterThemWaitsItsTurn)
{
    gui->openScreens.insert("LocationScreen");
    const PeerGameList games = ManyGames();
    const PeerLocationPlayerList friends = ManyFriends();
    // "Ann" is a friend before the long list comes and is not in it, so she must still be there
    // after the merge.
    peer.Send(0, PeerSocialEventCommand(1, ListOf({Player("Ann", 3)})));
    peer.Send(0, PeerGameListCommand(games));
    peer.Send(0, PeerSocialEventCommand(1, friends));
    peer.Send(0, PeerSocialEventCommand(2, ListOf({Player("Zed")})));

    bool gamesInPart = false;
    bool friendsReadInPart = false;
    bool friendsMergedInPart = false;
    ASSERT_TRUE(StepUntil([&] {
        const size_t listed = gui->GetLobbyGames().GetCount();
        const IntrusivePtr<PlayerInfo> first = game->FindInPlayerList("p0", GameClient::Friends);
        // Half-done states count only while a command is in progress. A partial list seen at any
        // other time would mean that the client had let go of a command too early.
        if (game->IsCommandInProgress()) {
            gamesInPart = gamesInPart || (listed > 0 && listed < games.games.size());
            friendsReadInPart = friendsReadInPart || (listed == games.games.size() && !first);
            // The received friends are merged in their order, p6 last.
            friendsMergedInPart = friendsMergedInPart || (first && !game->FindInPlayerList("p6", GameClient::Friends));
        }
        // "Zed" belongs to the last command sent, so finding him ignored means that the three
        // commands before it are done.
        return game->FindInPlayerList("Zed", GameClient::Ignored) != nullptr;
    }));
    EXPECT_TRUE(gamesInPart);
    EXPECT_TRUE(friendsReadInPart) << "the friends are read over steps before any is merged";
    EXPECT_TRUE(friendsMergedInPart);

    // Everything before the ignored player's list was through when it came.
    std::vector<std::string> shown;
    for (const IntrusivePtr<GameInfo>& listed : gui->GetLobbyGames().GetGames())
        shown.push_back(std::to_string(listed->gameId) + " " + listed->name);
    ASSERT_EQ(shown.size(), games.games.size());
    for (size_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], std::to_string(games.games[i].game.gameId) + " " + games.games[i].game.name) << i;
    // The games went in over several steps, yet the rows are redrawn a single time for the whole
    // list.
    EXPECT_EQ(std::count(gui->steps.begin(), gui->steps.end(), "UpdateGameList"), 1);
    // Each name at the level of its last entry, the new ones after Ann in
    // name order.
    std::vector<std::pair<std::string, int32_t>> expected = {{"Ann", 3}};
    for (int32_t name = 0; name < 7; ++name) {
        // Walks back from the end to the last entry with this name. With 23 entries the walk
        // starts at 22: p1 takes 22 since 22 % 7 is 1, p0 takes 21, and p6 goes back to 20. It
        // needs at least 7 entries to find every name.
        int32_t last = int32_t(friends.entries.size()) - 1;
        while (last % 7 != name)
            --last;
        expected.push_back({"p" + std::to_string(name), friends.entries[size_t(last)].level});
    }
    EXPECT_EQ(Entries(game->GetPlayerList(GameClient::Friends)), expected);
    EXPECT_FALSE(game->IsCommandInProgress());
}

// What one step of a long game list does: at most a slice of games applied,
// and the rows rebuilt once, in a step that applies none.
TEST_F(LobbyOpening, ALongGameListAppliesASliceAStepAndRebuildsItsRowsInAStepOfTheirOwn)
{
    gui->openScreens.insert("LocationScreen");
    const PeerGameList listed = ManyGames();
    PeerGameList merged = ManyGames();
    merged.replace = 0;
    // Moves the ids past those of the first list: with n games it holds 1000 to 999 + n, and this
    // one starts at 1000 + n. No id matches, so the merge has to add every game and end at 2n.
    for (PeerListedGame& game : merged.games)
        game.game.gameId += merged.games.size();
    const struct {
        const char* name;
        PeerGameList list;
        size_t listedAfter;
    } cases[] = {{"replace", listed, listed.games.size()}, {"merge", merged, 2 * listed.games.size()}};
    // The order of the rows matters: the merge adds to the games that the replace row left on the
    // screen.
    for (const auto& row : cases) {
        // Only this row's redraws may be counted, so the steps of the row before are dropped.
        gui->steps.clear();
        peer.Send(0, PeerGameListCommand(row.list));
        size_t before = gui->GetLobbyGames().GetCount();
        size_t mostInAStep = 0;
        int32_t rebuilds = 0;
        int32_t rebuildsWithGames = 0;
        ASSERT_TRUE(StepUntil([&] {
            const size_t count = gui->GetLobbyGames().GetCount();
            // The count may also fall, as when a list is replaced. The difference is taken from
            // the larger side because size_t would wrap below zero.
            const size_t applied = count > before ? count - before : before - count;
            mostInAStep = std::max(mostInAStep, applied);
            const int32_t shown = int32_t(std::count(gui->steps.begin(), gui->steps.end(), "UpdateGameList"));
            // shown is the total so far and rebuilds the total at the last look, so a higher value
            // means a redraw in between. If the game count changed in the same interval, games and
            // redraw shared a step.
            if (shown > rebuilds && applied > 0)
                ++rebuildsWithGames;
            rebuilds = shown;
            before = count;
            // The count alone would end the wait too early: all games are in before the step that
            // rebuilds the rows.
            return count == row.listedAfter && !game->IsCommandInProgress();
        })) << row.name;
        // Without this the upper limit below could pass on a run where no games were seen
        // arriving.
        EXPECT_GT(mostInAStep, 0u) << row.name;
        EXPECT_LE(mostInAStep, size_t(kGamesPerSlice)) << row.name;
        EXPECT_EQ(rebuilds, 1) << row.name;
        EXPECT_EQ(rebuildsWithGames, 0) << row.name << ": the rows were rebuilt in a step that applied games";
    }
}

// The two lists fail differently. Games are applied slice by slice as they are read, so those
// before the cut stay. Friends are read completely before the first is merged, so one broken entry
// at the end leaves the friend list untouched.
TEST_F(LobbyOpening, ListsCutShortInALaterStepLeaveTheFriendsAsTheyWereAndTheGamesBeforeTheCut)
{
    gui->openScreens.insert("LocationScreen");
    const PeerGameList games = ManyGames();
    // Encoded whole and shortened afterwards, so the list still announces every game while its
    // last one is incomplete.
    PeerCommand gamesCut = PeerGameListCommand(games);
    // The last game's password byte is missing.
    gamesCut.payload.pop_back();
    PeerCommand friendsCut = PeerSocialEventCommand(1, ManyFriends());
    friendsCut.payload.pop_back();
    peer.Send(0, PeerSocialEventCommand(1, ListOf({Player("Ann", 3)})));
    peer.Send(0, gamesCut);
    peer.Send(0, friendsCut);
    peer.Send(0, PeerSocialEventCommand(2, ListOf({Player("Zed")})));

    bool inProgress = false;
    // "Zed" arriving also shows that a command which fails halfway is given up and does not block
    // those behind it.
    ASSERT_TRUE(StepUntil([&] {
        inProgress = inProgress || game->IsCommandInProgress();
        return game->FindInPlayerList("Zed", GameClient::Ignored) != nullptr;
    }));
    // Proves that the cut was met in a later step; a list rejected at once would never have been
    // in progress.
    EXPECT_TRUE(inProgress);
    // Only the cut game is lost; the others were complete when they were read.
    EXPECT_EQ(gui->GetLobbyGames().GetCount(), games.games.size() - 1);
    EXPECT_TRUE(gui->steps.empty()) << "a list cut short is not redrawn";
    EXPECT_EQ(Entries(game->GetPlayerList(GameClient::Friends)),
              (std::vector<std::pair<std::string, int32_t>>{{"Ann", 3}}));
}

TEST_F(LobbyOpening, TheNewSquadOfAProfileListIsChosenAtOnce)
{
    // The client looks for this name in the next profile list and answers a match with a
    // selection, where it would otherwise show the main menu.
    PendingTeamName = "New";
    // Ids 7 and 9 share the pending name, so the answer tells which of the two was taken.
    peer.Send(0, PeerProfileListCommand({{1, "Alpha", 3}, {7, "New", 1}, {9, "New", 2}}));
    // Command 32 is the selection. Its payload is the squad's id in eight bytes, lowest first, so
    // id 9 is a 9 followed by seven zeros.
    ASSERT_TRUE(StepUntil([&] { return !peer.GetReceived(32).empty(); }));
    // The last squad of that name.
    EXPECT_EQ(peer.GetReceived(32)[0].payload, (PeerBytes{9, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(AccountProfiles.size(), 3u);
    EXPECT_TRUE(gui->steps.empty());
}

TEST_F(LobbyOpening, TheDemoServerListsEachNewSquadUnderItsNameAndPassesOverACutOne)
{
    ScriptMakeTeam(peer);
    GameTeam team;
    team.name = "Ann";
    // A make-team request of only two bytes, too short to hold a team. It goes out first, so the
    // peer has to get past it to answer "Ann".
    IntrusivePtr<MemoryFile> cut(new MemoryFile(0));
    WriteField(*cut, int16_t(3));
    ASSERT_TRUE(game->SendCommand(new Command(30, cut)));
    ASSERT_TRUE(game->SendMakeTeam(team));
    ASSERT_TRUE(StepUntil([&] { return !gui->steps.empty(); }));
    ASSERT_EQ(AccountProfiles.size(), 1u);
    EXPECT_EQ(AccountProfiles[0]->name, "Ann");
    // The cut request used up no id: "Ann" gets the first one although her request was the second
    // to arrive.
    EXPECT_EQ(AccountProfiles[0]->playerId, PeerFirstSquadId);

    team.name = "Bob";
    ASSERT_TRUE(game->SendMakeTeam(team));
    ASSERT_TRUE(StepUntil([&] { return gui->steps.size() == 2; }));
    // Each answer lists only the new squad and replaces the profiles held before, so the count
    // stays at 1.
    ASSERT_EQ(AccountProfiles.size(), 1u);
    EXPECT_EQ(AccountProfiles[0]->name, "Bob");
    EXPECT_EQ(AccountProfiles[0]->playerId, PeerFirstSquadId + 1);
    // The cut request, "Ann" and "Bob" all reached the peer, though only two were answered.
    EXPECT_EQ(peer.GetReceived(30).size(), 3u);
    EXPECT_EQ(gui->steps, (std::vector<std::string>{"ShowMainMenu", "ShowMainMenu"})) << "the cut one got no list";
}

TEST_F(LobbyOpening, TheDemoServerAnswersASelectionWithTheSquadItMadeOrTheCannedOne)
{
    // The lobby script is given what ScriptMakeTeam returns, which lets a selection be answered
    // with a squad made earlier.
    ScriptDemoLobby(peer, ScriptMakeTeam(peer));
    GameTeam team;
    for (const char* name : {"Ann", "Bob"}) {
        team.name = name;
        ASSERT_TRUE(game->SendMakeTeam(team));
    }
    // Both squads must be made before the first selection. Ids follow the order of the requests:
    // "Ann" gets the first and "Bob" the one after.
    ASSERT_TRUE(StepUntil([&] { return gui->steps.size() == 2; }));

    struct Case
    {
        int64_t selected;
        std::string name;
    };
    // "Bob" is chosen before "Ann" so that the answer has to follow the id and not the order of
    // making. The last two ids belong to no squad made here, one of them just past "Bob", and get
    // the canned squad.
    const Case cases[] = {{PeerFirstSquadId + 1, "Bob"},
                          {PeerFirstSquadId, "Ann"},
                          {PeerFirstSquadId + 2, PeerDemoSquadName},
                          {42, PeerDemoSquadName}};
    for (const Case& test : cases) {
        ASSERT_TRUE(game->SendSelectProfile(test.selected));
        ASSERT_TRUE(StepUntil([&] {
            // What the lobby's first update does: the location's arrival
            // holds the dispatch back until then.
            game->SetDispatchPaused(false);
            const LobbyData& lobby = game->GetLobbyData();
            // From the second case on, a profile from the case before is still there, so its mere
            // presence proves nothing and the id has to match.
            return lobby.profile && lobby.profile->playerId == test.selected;
        })) << test.selected;
        EXPECT_EQ(game->GetLobbyData().profile->name, test.name) << test.selected;
        EXPECT_EQ(game->GetLobbyData().profile->level, PeerDemoLevel) << test.selected;
        // The list of players can arrive after the profile, so it needs a wait of its own, and the
        // dispatch has to be released here as well.
        ASSERT_TRUE(StepUntil([&] {
            game->SetDispatchPaused(false);
            return bool(game->FindInPlayerList(test.name, GameClient::LocationPlayers));
        })) << "the squad stands among the location's players: " << test.name;
    }
    EXPECT_EQ(peer.GetReceived(32).size(), 4u);
}

} // namespace
