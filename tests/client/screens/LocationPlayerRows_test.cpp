/*
 * Checks how player lists held by the game client become lobby rows: who is left out, which mark
 * and separator line a row carries, and which list position it points back to. The row tests store
 * lists in the shared `game` object and pass a list kind to BuildPlayerRows, so a list set earlier
 * in a test still counts in later calls until it is replaced. The selection, row lookup and button
 * rules are called directly with plain values.
 */
#include "client/screens/lobby/LocationPlayerRows.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "client/protocol/HandlerFixture.h"
#include "core/FormatText.h"

namespace {

struct Entry {
    std::string name;
    int32_t status;
};

IntrusivePtr<PlayerInfo> Info(const std::string& name, int32_t status = StatusInLocation)
{
    IntrusivePtr<PlayerInfo> player(new PlayerInfo());
    player->name = name;
    player->status = status;
    return player;
}

// The entries in these tests run alphabetically with statuses that do not fall, so the expected
// positions hold whether or not the list sorts what it is given.
IntrusivePtr<LocationPlayerList> ListOf(const std::vector<Entry>& entries)
{
    IntrusivePtr<LocationPlayerList> list(new LocationPlayerList());
    for (const Entry& entry : entries)
        list->Add(Info(entry.name, entry.status));
    return list;
}

std::vector<std::string> Names(const std::vector<PlayerRow>& rows)
{
    std::vector<std::string> names;
    for (const PlayerRow& row : rows)
        names.push_back(row.player->name);
    return names;
}

class LocationPlayerRows : public HandlerTest {};

TEST_F(LocationPlayerRows, IgnoredPlayersLeaveTheLocationListYetStillCountInTheRowsPositions)
{
    game.SetPlayerList(GameClient::LocationPlayers, ListOf({{"Ann", 0}, {"Bob", 0}, {"Cid", 0}, {"Dan", 0}}));
    // Bob here is a separate object with another status than the Bob in the location, so a match
    // can rest on the name alone.
    game.SetPlayerList(GameClient::Ignored, ListOf({{"Bob", 4}}));
    game.SetPlayerList(GameClient::Friends, ListOf({{"Dan", 0}}));

    std::vector<PlayerRow> hidden = BuildPlayerRows(game, GameClient::LocationPlayers, true);
    EXPECT_EQ(Names(hidden), (std::vector<std::string>{"Ann", "Cid", "Dan"}));
    ASSERT_EQ(hidden.size(), 3u);
    // A position is the index in the unfiltered list: Cid is row 1 once Bob is hidden but still
    // entry 2, so a row can be looked up with GetAt.
    EXPECT_EQ(hidden[1].position, 2) << "Cid stands third in the client's list";
    EXPECT_EQ(hidden[2].position, 3);
    EXPECT_EQ(game.GetPlayerList(GameClient::LocationPlayers)->GetAt(hidden[2].position)->name, "Dan");
    EXPECT_EQ(hidden[2].mark, 1) << "a friend";

    std::vector<PlayerRow> shown = BuildPlayerRows(game, GameClient::LocationPlayers, false);
    EXPECT_EQ(Names(shown), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dan"}));
    EXPECT_EQ(shown[1].mark, 2) << "ignored, and marked so";

    // A hidden player neither takes the line nor lets it sit above the first row shown.
    game.SetPlayerList(GameClient::LocationPlayers, ListOf({{"Bob", 0}, {"Eve", 1}, {"Fay", 1}}));
    // Bob is still on the ignored list set above. Were he counted, his status 0 would put him in
    // the upper part and Eve, with status 1, would carry the line.
    std::vector<PlayerRow> lower = BuildPlayerRows(game, GameClient::LocationPlayers, true);
    ASSERT_EQ(Names(lower), (std::vector<std::string>{"Eve", "Fay"}));
    EXPECT_FALSE(lower[0].separatorLine);
    EXPECT_FALSE(lower[1].separatorLine);

    // Only the location list hides anybody, and only it marks.
    std::vector<PlayerRow> ignored = BuildPlayerRows(game, GameClient::Ignored, true);
    EXPECT_EQ(Names(ignored), std::vector<std::string>{"Bob"});
    EXPECT_EQ(ignored[0].mark, 0);
}

TEST_F(LocationPlayerRows, APlayerOnBothListsIsHiddenAsIgnoredAndMarkedAsAFriend)
{
    game.SetPlayerList(GameClient::LocationPlayers, ListOf({{"Ann", 0}, {"Bob", 0}}));
    game.SetPlayerList(GameClient::Ignored, ListOf({{"Bob", 0}}));
    game.SetPlayerList(GameClient::Friends, ListOf({{"Bob", 0}}));
    EXPECT_EQ(Names(BuildPlayerRows(game, GameClient::LocationPlayers, true)), std::vector<std::string>{"Ann"});
    std::vector<PlayerRow> shown = BuildPlayerRows(game, GameClient::LocationPlayers, false);
    ASSERT_EQ(shown.size(), 2u);
    // Marking and hiding rank the lists differently: the friend list wins the mark, while being
    // ignored is enough to be hidden.
    EXPECT_EQ(shown[1].mark, GameClient::Friends);
    EXPECT_EQ(shown[1].mark, game.GetPlayerListKind("Bob"));
}

TEST_F(LocationPlayerRows, TheLowerPartIsMarkedOnceAboveItsFirstRowButNeverAtTheTop)
{
    struct Case {
        int32_t kind;
        std::vector<Entry> entries;
        std::vector<bool> lines;
    };
    // The status that starts the lower part depends on the list. Friends with 1 and clan members
    // with 3 still belong to the upper part and 4 is in the lower one, while in the location 1 is
    // already lower: statuses 0, 1, 2 put the line above B and not again above C. A list that is
    // lower from its first row gets no line, and the ignored list has none.
    const Case cases[] = {
        {GameClient::Friends, {{"A", 0}, {"B", 0}, {"C", 4}, {"D", 4}}, {false, false, true, false}},
        {GameClient::Friends, {{"A", 4}, {"B", 4}}, {false, false}},
        {GameClient::Friends, {{"A", 1}, {"B", 4}}, {false, true}},
        {GameClient::ClanMembers, {{"A", 0}, {"B", 3}, {"C", 4}}, {false, false, true}},
        {GameClient::LocationPlayers, {{"A", 0}, {"B", 1}, {"C", 2}}, {false, true, false}},
        {GameClient::LocationPlayers, {{"A", 2}, {"B", 4}}, {false, false}},
        {GameClient::Ignored, {{"A", 0}, {"B", 4}}, {false, false}},
    };
    // Lists stay in `game` between passes, so the Ignored case has to come last: it ignores A and
    // B, and a location case after it would lose those rows.
    for (const Case& c : cases) {
        game.SetPlayerList(c.kind, ListOf(c.entries));
        std::vector<PlayerRow> rows = BuildPlayerRows(game, c.kind, true);
        std::vector<bool> lines;
        for (const PlayerRow& row : rows)
            lines.push_back(row.separatorLine);
        EXPECT_EQ(lines, c.lines) << "list " << c.kind << " of " << c.entries.size();
    }
}

TEST_F(LocationPlayerRows, AListNotSentYetHasNoRows)
{
    EXPECT_TRUE(BuildPlayerRows(game, GameClient::Friends, true).empty());
    EXPECT_TRUE(BuildPlayerRows(game, 7, true).empty());
}

TEST(LocationPlayerRowRules, TheSelectionFollowsTheNameAcrossARefill)
{
    const std::vector<std::string> before = {"Ann", "Bob", "Cid"};
    EXPECT_EQ(FollowSelectedName(before, 1, {"Aby", "Ann", "Bob", "Cid"}), 2);
    EXPECT_EQ(FollowSelectedName(before, 1, {"Ann", "Cid"}), -1) << "Bob left";
    EXPECT_EQ(FollowSelectedName(before, -1, before), -1);
    EXPECT_EQ(FollowSelectedName(before, 3, before), -1) << "a selection past the rows";
}

TEST(LocationPlayerRowRules, ARowFindsThePlayerItShowsNotWhoeverTookItsPlace)
{
    IntrusivePtr<LocationPlayerList> list = ListOf({{"Ann", 0}, {"Bob", 0}, {"Cid", 0}});
    EXPECT_EQ(FindRowPlayer(list.Get(), 1, "Bob")->name, "Bob");

    // The name decides, not the row number: with Ann gone, index 1 holds Cid and Bob is found at
    // 0.
    list->RemoveByName("Ann");
    ASSERT_EQ(list->GetAt(1)->name, "Cid");
    EXPECT_EQ(FindRowPlayer(list.Get(), 1, "Bob")->name, "Bob") << "moved up a place";

    list->RemoveByName("Bob");
    EXPECT_FALSE(FindRowPlayer(list.Get(), 1, "Bob")) << "gone: Cid stands there now";
    EXPECT_FALSE(FindRowPlayer(list.Get(), 9, "Bob"));
    EXPECT_FALSE(FindRowPlayer(nullptr, 0, "Cid"));
}

TEST(LocationPlayerRowRules, PlayerButtonsFollowTheSelectedRow)
{
    struct Case {
        bool selected;
        IntrusivePtr<PlayerInfo> player;
        bool info, whisper, trade;
    };
    // Info needs just a selected row, even when its player was not found. Whisper also needs a
    // player other than oneself, here "Me", and trade needs that player to be in StatusInLocation
    // as well.
    const Case cases[] = {
        {false, nullptr, false, false, false},
        {true, nullptr, true, false, false},
        {true, Info("Me"), true, false, false},
        {true, Info("Ann", StatusInLocation), true, true, true},
        {true, Info("Ann", StatusInCombat), true, true, false},
        {true, Info("Ann", StatusInTrade), true, true, false},
        {true, Info("Ann", StatusOffline), true, true, false},
    };
    for (const Case& c : cases) {
        const PlayerButtonStates states = DecidePlayerButtons(c.selected, c.player.Get(), "Me");
        const std::string what = c.player ? c.player->name + " " + std::to_string(c.player->status) : "none";
        EXPECT_EQ(states.info, c.info) << what;
        EXPECT_EQ(states.whisper, c.whisper) << what;
        EXPECT_EQ(states.trade, c.trade) << what;
    }
}

TEST_F(LocationPlayerRows, TabHintsFillCountAndLimit)
{
    const std::string friends = BuildPlayerTabHint(GameClient::Friends, 3, 25, true);
    EXPECT_EQ(friends, FormatText(LanguageManager::Instance()->GetLocalText("Screen.Main.playerlist_friend"), 3, 25));
    EXPECT_NE(friends.find('3'), std::string::npos);
    EXPECT_NE(friends.find("25"), std::string::npos);
    const std::string clan = LanguageManager::Instance()->GetLocalText("Screen.Main.playerlist_clan");
    EXPECT_FALSE(clan.empty());
    // The clan hint is the text with the numbers appended, whereas the friend text is a format
    // that takes them in. With limit 0 and the last argument false the bare text comes back.
    EXPECT_EQ(BuildPlayerTabHint(GameClient::ClanMembers, 4, 10, true), clan + " (4/10)");
    EXPECT_EQ(BuildPlayerTabHint(GameClient::ClanMembers, 4, 0, false), clan);
}

} // namespace
