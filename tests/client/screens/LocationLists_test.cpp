/*
 * Checks the lobby screen's player lists and game list against a client that records the commands
 * sent to it. A test puts player lists on the client and games into the screen's own store, opens
 * the lobby through the fixture, then selects rows, clicks widgets or calls the handlers directly.
 * What it looks at afterwards is the selection, the state of the buttons and tabs, and the
 * commands that went out. Refresh and UpdateGameList carry changed data into the rows, so a test
 * that leaves them out is checking rows that lag behind the data on purpose.
 */
#include "client/screens/lobby/LocationScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/items/FormatLocalText.h"
#include "client/protocol/UserConfig.h"
#include "client/screens/lobby/LocationListRow.h"
#include "client/units/ClanTable.h"
#include "client/units/GameTexts.h"
#include "core/FormatText.h"
#include "core/util/file/MemoryFile.h"
#include "demo/DemoScreens.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"
#include "gui/ScreenFixture.h"
#include "net/CommandFields.h"
#include "peer/PeerPayload.h"

namespace {

const std::string kListWorlds = "tests/client/fixtures/locations/worlds.xml";

// One player for ListOfEntries. The tests below show what the status changes: a player with 1 can
// be whispered to but gets no trade button, and the first friend with 4 after friends with 0 gets
// the dotted line.
struct ListEntry {
    std::string name;
    int32_t status;
};

// Keeps the order given, which matters because a row's value is the player's position in this
// list. With no entries it returns an empty list, not null; the tests use that to let everybody
// leave a list.
IntrusivePtr<LocationPlayerList> ListOfEntries(const std::vector<ListEntry>& entries)
{
    IntrusivePtr<LocationPlayerList> list(new LocationPlayerList());
    for (const ListEntry& entry : entries) {
        IntrusivePtr<PlayerInfo> player(new PlayerInfo());
        player->name = entry.name;
        player->status = entry.status;
        list->Add(player);
    }
    return list;
}

// The creator is the same for all games built here, and the test of ignored hosts relies on it by
// putting "Host" on the ignored list. The title matters only to a test that formats a game's line.
IntrusivePtr<GameInfo> Game(uint64_t id, bool started, const std::string& title = "game")
{
    IntrusivePtr<GameInfo> game(new GameInfo());
    game->gameId = id;
    game->entryFlag = started ? 1 : 0;
    game->creator = "Host";
    game->name = title;
    return game;
}

// The lobby on its layout over the demo's recording client, with settings,
// worlds and seeds of the test's own; the own player "Me" stands in area 7.
class LocationLists : public ScreenTest {
protected:
    // The own profile must be in the lobby data before a screen is opened, and SetModerator and
    // several tests write through that same pointer later. The name "Me" is what makes a row in
    // the lists the player's own.
    LocationLists()
    {
        IntrusivePtr<PlayerProfile> profile(new PlayerProfile(0, "Me", 1));
        profile->areaId = 7;
        // Greeted before: no welcome box over the lobby.
        profile->statisticD = 1;
        world.client.GetLobbyData().profile = profile;
    }

    // Lists, settings and profile values set before this call are what the opening Refresh shows.
    // The screen also sees later changes to the settings, since tests flip a flag and merely
    // refresh. Three frames run before the test gets the screen.
    IntrusivePtr<LocationScreen> OpenLobby()
    {
        IntrusivePtr<LocationScreen> screen = new LocationScreen(world.client, locations, settings, seeds);
        screens->AddScreen(screen, 0);
        screen->Refresh(true);
        Frames(3);
        return screen;
    }

    // The lobby with these games listed.
    IntrusivePtr<LocationScreen> OpenLobbyWithGames(const std::vector<IntrusivePtr<GameInfo>>& games)
    {
        IntrusivePtr<LocationScreen> screen = OpenLobby();
        for (const IntrusivePtr<GameInfo>& game : games)
            screen->GetGames().Insert(game);
        // The games went into the store after the lobby was opened, so the rows still have to be
        // brought in line with it. Tests that change the store later do the same.
        screen->UpdateGameList();
        return screen;
    }

    // The values of a list's rows: positions of players, ids of games.
    static std::vector<int64_t> Values(const ListWidget& list)
    {
        // A row's value is not its index. With Bob hidden among Ann, Bob and Cid, the two rows
        // give 0 and 2.
        std::vector<int64_t> values;
        for (int32_t i = 0; i < list.GetItemCount(); ++i)
            values.push_back(list.GetItem(i)->GetValue());
        return values;
    }

    // Chat lines and other commands sent, as "id:recipient|text" or "id:name".
    std::vector<std::string> Sent()
    {
        // Decodes the recorded commands in the order they were sent. An id without a branch here,
        // or a payload whose fields cannot be read, ends up as "id:?", so an unexpected command
        // still shows up in a comparison. An empty recipient leaves nothing before the bar, as in
        // "54:|/whois Bob".
        std::vector<std::string> sent;
        for (const RecordingGameClient::SentCommand& command : world.client.GetSent()) {
            PeerBytes bytes(command.payload.begin(), command.payload.end());
            PeerReader reader(bytes);
            std::string first;
            std::string second;
            if (command.id == 54 && reader.String(first) && reader.String(second))
                sent.push_back("54:" + first + "|" + second);
            else if (command.id == 76 && reader.String(first))
                sent.push_back("76:" + first);
            else if (int64_t id = 0; command.id == 104 && reader.Int(id) && reader.String(second))
                sent.push_back("104:" + std::to_string(id) + "|" + second);
            else
                sent.push_back(std::to_string(command.id) + ":?");
        }
        // Reading empties the record, so the next call returns just what was sent since this one.
        // Calling it twice for the same check would give an empty second answer.
        world.client.ClearSent();
        return sent;
    }

    // Which rows of a list draw the dotted line along their top.
    static std::vector<bool> Lines(const ListWidget& list)
    {
        // Gives one flag per row, found by looking for the line's texture among the children of a
        // freshly built row. A row with two such children would still count once.
        std::vector<bool> lines;
        for (int32_t i = 0; i < list.GetItemCount(); ++i) {
            bool line = false;
            // The row's picture as the list builds it when the row comes into view.
            const IntrusivePtr<SceneNode> row = list.GetItem(i)->BuildNode();
            for (const IntrusivePtr<HierarchyNode>& child : row->GetChildren()->nodes)
                line = line || NodeAs<SceneNode>(child.Get())->GetTextureName() == "/texture/gui/screen/dot.png";
            lines.push_back(line);
        }
        return lines;
    }

    // Overwrites the whole flags value, so other bits are lost as well. Nothing tells the screen
    // about the change: a button whose state was worked out earlier keeps it until something such
    // as a new selection has it worked out again.
    void SetModerator(bool moderator) { world.client.GetLobbyData().profile->flags = moderator ? 0x80 : 0; }

    DemoWorld world{input};
    LocationManager locations{kListWorlds};
    UserSettings settings;
    NewGameSeeds seeds{1};
};

// The selection belongs to the player, not to the row number. Dan starts in row 1, and with Abe
// put before him he must be found again in row 2; keeping the number would select Cid.
TEST_F(LocationLists, AFriendStaysSelectedWhenEveryListIsRefilled)
{
    world.client.SetPlayerList(GameClient::LocationPlayers, ListOfEntries({{"Ann", 0}, {"Bob", 0}}));
    world.client.SetPlayerList(GameClient::Friends, ListOfEntries({{"Cid", 0}, {"Dan", 0}, {"Eve", 4}}));
    IntrusivePtr<LocationScreen> screen = OpenLobby();
    // The friends' list has to be the current one first, because GetSelectedPlayer answers for the
    // list being shown.
    screen->SelectPlayerList(GameClient::Friends);
    ListWidget& friends = *screen->GetPlayerList(GameClient::Friends);
    friends.SetSelection(1);
    ASSERT_EQ(screen->GetSelectedPlayer()->name, "Dan");

    // Somebody comes before Dan, and the other lists are filled after his.
    world.client.SetPlayerList(GameClient::Friends, ListOfEntries({{"Abe", 0}, {"Cid", 0}, {"Dan", 0}, {"Eve", 4}}));
    world.client.SetPlayerList(GameClient::LocationPlayers, ListOfEntries({{"Ann", 0}}));
    screen->Refresh(true);
    EXPECT_EQ(friends.GetSelection(), 2);
    EXPECT_EQ(screen->GetSelectedPlayer()->name, "Dan");

    world.client.SetPlayerList(GameClient::Friends, ListOfEntries({{"Abe", 0}, {"Cid", 0}}));
    screen->Refresh(true);
    // Two rows remain, but neither is Dan's, so the selection is dropped instead of passing to a
    // neighbour.
    EXPECT_EQ(friends.GetSelection(), -1) << "Dan left";
    EXPECT_FALSE(screen->GetSelectedPlayer());
}

TEST_F(LocationLists, IgnoredPlayersHaveNoRowButTheFollowingRowsStillCountThem)
{
    settings.flags[UserSettings::IgnorePlayerList] = 1;
    world.client.SetPlayerList(GameClient::LocationPlayers, ListOfEntries({{"Ann", 0}, {"Bob", 0}, {"Cid", 0}}));
    world.client.SetPlayerList(GameClient::Ignored, ListOfEntries({{"Bob", 0}}));
    IntrusivePtr<LocationScreen> screen = OpenLobby();
    ListWidget& all = *screen->GetPlayerList(GameClient::LocationPlayers);
    // Bob, at position 1, gets no row, and Cid's row 1 keeps the position 2. A row index therefore
    // cannot be used to look up a player directly.
    EXPECT_EQ(Values(all), (std::vector<int64_t>{0, 2}));
    // Row 1 must lead through its value 2 to Cid. Taking the row index as the position would send
    // the trade request to Bob.
    all.SetSelection(1);
    Click(screen->GetComponent("tradebutton"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"76:Cid"});

    // Bob is still on the ignored list; just the setting changed, and the next refresh gives him
    // his row back.
    settings.flags[UserSettings::IgnorePlayerList] = 0;
    screen->Refresh(true);
    EXPECT_EQ(Values(all), (std::vector<int64_t>{0, 1, 2}));
}

TEST_F(LocationLists, TheButtonsFollowTheSelectedPlayer)
{
    world.client.SetPlayerList(GameClient::LocationPlayers, ListOfEntries({{"Ann", 0}, {"Me", 0}, {"Bob", 1}}));
    IntrusivePtr<LocationScreen> screen = OpenLobby();
    ListWidget& all = *screen->GetPlayerList(GameClient::LocationPlayers);
    struct Case {
        int32_t row;
        bool info, whisper, trade;
    };
    // Row -1 is no selection and hides all three buttons. Ann allows everything, the own player in
    // row 1 allows the info alone, and Bob's status 1 takes away the trade.
    const Case cases[] = {{-1, false, false, false}, {0, true, true, true}, {1, true, false, false},
                          {2, true, true, false}};
    for (const Case& c : cases) {
        // The buttons have to follow at once: neither a frame nor a refresh runs between the
        // selection and the checks.
        all.SetSelection(c.row);
        EXPECT_EQ(screen->GetComponent("playerinfobutton")->GetVisibleFlag(), c.info) << c.row;
        EXPECT_EQ(screen->GetComponent("privatesaybutton")->GetVisibleFlag(), c.whisper) << c.row;
        EXPECT_EQ(screen->GetComponent("tradebutton")->GetVisibleFlag(), c.trade) << c.row;
    }
    all.SetSelection(2);
    EXPECT_NE(screen->GetComponent("privatesaybutton")->GetHint().find("Bob"), std::string::npos);
}

TEST_F(LocationLists, AfterATabSwitchThePlayerButtonsFollowTheRowSelectedInTheListShown)
{
    world.client.SetPlayerList(GameClient::LocationPlayers, ListOfEntries({{"Ann", 0}, {"Bob", 0}}));
    world.client.SetPlayerList(GameClient::Friends, ListOfEntries({{"Cid", 0}, {"Dan", 0}}));
    IntrusivePtr<LocationScreen> screen = OpenLobby();
    // A click as the player's hand makes it, through the device.
    const auto click = [this](const IntrusivePtr<GUIComponent>& component) {
        // A failed ASSERT leaves the lambda, not the test, so the later steps still run with the
        // failure already recorded.
        ASSERT_TRUE(component && component->IsVisible());
        const Vector2 at = component->GetHitCentre();
        MoveMouse(at.x, at.y);
        Frames(2);
        // Press and release are parted by frames, so that the screen gets to see the button held
        // before it is let go.
        graphics->Hold(1, true);
        Frames(2);
        graphics->Hold(1, false);
        Frames(2);
    };
    // Gives one digit per button in the order info, whisper, trade, so "110" would mean that trade
    // alone is hidden.
    const auto shown = [&screen]() {
        std::string buttons;
        for (const char* name : {"playerinfobutton", "privatesaybutton", "tradebutton"})
            buttons += screen->GetComponent(name)->IsVisible() ? "1" : "0";
        return buttons;
    };
    click(screen->GetPlayerList(GameClient::LocationPlayers)->GetCell(1));
    ASSERT_EQ(screen->GetSelectedPlayer()->name, "Bob");
    EXPECT_EQ(shown(), "111");

    // The friends' list has no row selected: nothing to act on.
    click(screen->GetComponent("playerlistfriend"));
    ASSERT_EQ(screen->GetCurrentPlayerList(), GameClient::Friends);
    // Bob is still selected in the other list, but the buttons must go by the list now shown.
    // Leaving them visible would let them act on a player out of sight.
    EXPECT_EQ(shown(), "000");
    click(screen->GetPlayerList(GameClient::Friends)->GetCell(0));
    EXPECT_EQ(shown(), "111");
    EXPECT_NE(screen->GetComponent("privatesaybutton")->GetHint().find("Cid"), std::string::npos);

    // Back to everybody, whose list kept Bob selected: the buttons act on him.
    click(screen->GetComponent("playerlistall"));
    EXPECT_EQ(shown(), "111");
    // Cid was named here a moment ago, so the hint has to be written anew on the tab switch and
    // not just when a row is clicked.
    EXPECT_NE(screen->GetComponent("privatesaybutton")->GetHint().find("Bob"), std::string::npos);
    click(screen->GetComponent("tradebutton"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"76:Bob"});
}

TEST_F(LocationLists, ARowActsOnThePlayerItShowsEvenAfterTheListChanged)
{
    world.client.SetPlayerList(GameClient::LocationPlayers, ListOfEntries({{"Ann", 0}, {"Bob", 0}, {"Cid", 0}}));
    IntrusivePtr<LocationScreen> screen = OpenLobby();
    ListWidget& all = *screen->GetPlayerList(GameClient::LocationPlayers);
    all.SetSelection(1);

    // Ann leaves; the rows are not redrawn yet, so Bob's row stays where it was.
    world.client.GetPlayerList(GameClient::LocationPlayers)->RemoveByName("Ann");
    // The list is now Bob, Cid while Bob's row still carries the position 1, where Cid stands. The
    // row has to remember its player, or the request would go to Cid.
    Click(screen->GetComponent("tradebutton"));
    clock.Advance(1000);
    Click(screen->GetComponent("playerinfobutton"));
    Frame(1000);
    // A double click on a row asks the same as the info button, hence the two equal /whois lines
    // expected below.
    LocationScreen::OnPlayerDoubleClick(screen->GetPlayerList(GameClient::LocationPlayers), 1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"76:Bob", "54:|/whois Bob", "54:|/whois Bob"}));

    // Bob leaves too: his row acts on nobody, not on Cid who stands there now.
    world.client.GetPlayerList(GameClient::LocationPlayers)->RemoveByName("Bob");
    Frame(1000);
    // The handlers are called directly, so the result does not depend on whether the buttons are
    // still shown: they have to notice themselves that the row's player has gone.
    screen->OnTradeButton(screen->GetComponent("tradebutton"), 0, 0);
    screen->OnPlayerInfoButton(screen->GetComponent("playerinfobutton"), 0, 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(LocationLists, ARightClickAppendsTheRowsPlayerToTheInput)
{
    world.client.SetPlayerList(GameClient::LocationPlayers, ListOfEntries({{"Ann", 0}, {"Bob", 0}}));
    IntrusivePtr<LocationScreen> screen = OpenLobby();
    IntrusivePtr<GUIComponent> input = screen->GetComponent("inputbox");
    input->SetCaption("hi");
    LocationScreen::OnPlayerRightClick(screen->GetPlayerList(GameClient::LocationPlayers), 1);
    // The name goes straight after the text already there, with a space behind it and none before.
    EXPECT_EQ(input->GetCaption(), "hiBob ");
    LocationScreen::OnPlayerRightClick(screen->GetPlayerList(GameClient::LocationPlayers), 5);
    EXPECT_EQ(input->GetCaption(), "hiBob ") << "no row there";
}

TEST_F(LocationLists, TheFriendTabHintCountsFriendsAgainstTheLimit)
{
    // A friend list limit of 25: the stored value tops the base up.
    PlayerAbilitySet& abilities = *world.client.GetLobbyData().profile->abilities;
    // Builds the stored form that Read expects: a 16-bit 1, the ability's number in one byte and
    // the value in two. The value is the gap to the limit wanted, so with a base of 10 it would be
    // 15. The order and widths of the fields must match Read, and the seek is needed because
    // writing left the position at the end.
    IntrusivePtr<MemoryFile> stored(new MemoryFile);
    WriteField(*stored, uint16_t(1));
    WriteField(*stored, int8_t(PlayerAbilitySet::Friend));
    WriteField(*stored, int16_t(25 - abilities.GetValue(PlayerAbilitySet::Friend)));
    stored->Seek(0, BaseFile::SeekBegin);
    ASSERT_TRUE(abilities.Read(*stored));
    // Settles the limit first; otherwise a failure of the hint below could come from either the
    // stored value or the hint.
    ASSERT_EQ(abilities.GetValue(PlayerAbilitySet::Friend), 25);
    world.client.SetPlayerList(GameClient::Friends, ListOfEntries({{"A", 0}, {"B", 0}, {"C", 4}}));
    IntrusivePtr<LocationScreen> screen = OpenLobby();
    screen->UpdatePlayerListTabs();
    IntrusivePtr<GUIComponent> tab = screen->GetComponent("playerlistfriend");
    EXPECT_TRUE(tab->GetVisibleFlag());
    // The 3 includes C with status 4: the hint counts all friends on the list, whatever their
    // status.
    EXPECT_EQ(tab->GetHint(), FormatText(LanguageManager::Instance()->GetLocalText("Screen.Main.playerlist_friend"), 3, 25));
    EXPECT_TRUE(screen->GetComponent("playerlistall")->GetVisibleFlag());
    // Nobody is ignored, so that tab stays hidden, while the friends alone are enough to bring up
    // the tab for everybody.
    EXPECT_FALSE(screen->GetComponent("playerlistignore")->GetVisibleFlag());
}

TEST_F(LocationLists, ClanMatesShowTheClanTabAndTheClanPageWithTheClansSign)
{
    // The page icons and captions are shared by the whole class, so copies are kept and put back
    // at the end for the tests that follow. The checks in between are EXPECTs, which go on after a
    // failure; an ASSERT would leave the test before the restoring lines.
    const auto icons = LocationScreen::PageIcons();
    const auto captions = LocationScreen::PageCaptions();
    world.client.GetLobbyData().profile->clanId = 12;
    // The clan's name contains markup on purpose, so that the caption check can tell an escaped
    // name from one taken over raw.
    world.client.SetClanBriefList(ClanTableOf(12, "#{afk}Wolves"));
    world.client.SetPlayerList(GameClient::ClanMembers, ListOfEntries({{"Ann", 0}, {"Bob", 4}}));
    world.client.SetPlayerList(GameClient::Friends, ListOfEntries({{"Cid", 0}}));

    IntrusivePtr<LocationScreen> screen = OpenLobby();
    IntrusivePtr<GUIComponent> clanTab = screen->GetComponent("playerlistclan");
    EXPECT_TRUE(clanTab->GetVisibleFlag());
    EXPECT_EQ(clanTab->GetCaption(), "#{clan12}");
    // The friends' tab takes the first step of 31 and the clan tab the second. The empty ignored
    // list takes up no place, or the distance would be 93.
    EXPECT_EQ(clanTab->GetPosition().x, screen->GetComponent("playerlistall")->GetPosition().x + 62.0f)
        << "two tabs of lists with members, 31 apart";
    EXPECT_TRUE(screen->GetPageButton(LocationScreen::kClanPage)->GetVisibleFlag());
    EXPECT_EQ(LocationScreen::PageIcons()[LocationScreen::kClanPage], "#{shield}#{^7}#{clan12}");
    // Escaping makes the "#{afk}" in the name appear as written instead of being taken as markup,
    // as the "#{shield}" of the icon is.
    EXPECT_EQ(LocationScreen::PageCaptions()[LocationScreen::kClanPage], "  " + EscapeMarkup("#{afk}Wolves"));

    // The clan mates go while their list is shown: both clan tabs hide, and
    // the lobby shows everybody again.
    screen->SelectPlayerList(GameClient::ClanMembers);
    // The list shown loses its tab here, so the screen has to change lists by itself; otherwise
    // the player would be left on a list without a tab.
    world.client.SetPlayerList(GameClient::ClanMembers, ListOfEntries({}));
    screen->Refresh(true);
    EXPECT_FALSE(clanTab->GetVisibleFlag());
    EXPECT_FALSE(screen->GetPageButton(LocationScreen::kClanPage)->GetVisibleFlag());
    EXPECT_EQ(screen->GetCurrentPlayerList(), GameClient::LocationPlayers);
    EXPECT_TRUE(screen->GetPlayerList(GameClient::LocationPlayers)->GetComponent()->GetVisibleFlag());

    // Without friends, ignored players and clan mates no tab shows at all.
    world.client.SetPlayerList(GameClient::Friends, ListOfEntries({}));
    screen->Refresh(true);
    EXPECT_FALSE(screen->GetComponent("playerlistall")->GetVisibleFlag());
    LocationScreen::PageIcons() = icons;
    LocationScreen::PageCaptions() = captions;
}

// Game list.

TEST_F(LocationLists, TheSelectionFollowsTheGameAndTheJoinButtonItsState)
{
    // The games go in as 7, 3, 5 and are listed as 5, 7, 3: the waiting ones first by rising id,
    // then the started one. The line belongs to the first started row.
    IntrusivePtr<LocationScreen> screen = OpenLobbyWithGames({Game(7, false), Game(3, true), Game(5, false)});
    GameList& games = screen->GetGames();
    ListWidget& list = *screen->GetGameList();
    EXPECT_EQ(Values(list), (std::vector<int64_t>{5, 7, 3}));
    EXPECT_EQ(Lines(list), (std::vector<bool>{false, false, true})) << "a line above the started game";
    IntrusivePtr<GUIComponent> join = screen->GetComponent("joingamebutton");
    list.SetSelection(1);
    EXPECT_TRUE(join->IsEnabled());

    // Game 6 sorts between 5 and 7, giving 5, 6, 7, 3, so the selected game 7 moves from row 1 to
    // row 2.
    games.Insert(Game(6, false));
    screen->UpdateGameList();
    EXPECT_EQ(list.GetSelection(), 2) << "game 7 moved down a row";
    EXPECT_TRUE(join->IsEnabled());

    // The second game 7 is a new object, so the selection can be carried over by id alone. Its row
    // is now 0, and since the game has started the join button must go off although the selection
    // held.
    games.Clear();
    games.Insert(Game(7, true));
    screen->UpdateGameList();
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_FALSE(join->IsEnabled()) << "started, and nobody's moderator";

    games.Clear();
    games.Insert(Game(5, false));
    screen->UpdateGameList();
    // Row 0 exists but holds game 5. Falling back to it would let the player join a game never
    // chosen.
    EXPECT_EQ(list.GetSelection(), -1);
    EXPECT_FALSE(join->IsEnabled());
}

TEST_F(LocationLists, AClickOnAGameRowSelectsItAndADoubleClickJoins)
{
    IntrusivePtr<LocationScreen> screen = OpenLobbyWithGames({Game(5, false), Game(9, true)});
    ListWidget& list = *screen->GetGameList();
    IntrusivePtr<GUIComponent> join = screen->GetComponent("joingamebutton");
    EXPECT_FALSE(join->IsEnabled());

    Click(list.GetCell(1));
    EXPECT_EQ(list.GetSelection(), 1);
    EXPECT_FALSE(join->IsEnabled()) << "a started game, and nobody's moderator";
    // Two games are listed, so cell 2 is empty, and clicking it also clears the selection made
    // before.
    Click(list.GetCell(2));
    EXPECT_EQ(list.GetSelection(), -1) << "a cell without a game selects nothing";
    EXPECT_FALSE(join->IsEnabled());

    // Time passes so that the next click counts as a first one and does not pair up with those
    // before it.
    Frame(2000);
    Click(list.GetCell(0));
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_TRUE(join->IsEnabled());
    EXPECT_TRUE(Sent().empty()) << "one click only selects";
    // No long frame comes in between this time, so this click and the last make a double click on
    // the same row.
    Click(list.GetCell(0));
    EXPECT_EQ(Sent(), std::vector<std::string>{"104:5|"}) << "a double click joins";

    Frame(2000);
    // The button sends the same command as the double click. Nothing follows the bar because no
    // password was entered.
    Click(join);
    EXPECT_EQ(Sent(), std::vector<std::string>{"104:5|"});
}

TEST_F(LocationLists, FriendsOutOfTheGameArePartedByOneLineAndTheIgnoreListByNone)
{
    world.client.SetPlayerList(GameClient::Friends, ListOfEntries({{"A", 0}, {"B", 0}, {"C", 4}, {"D", 4}}));
    world.client.SetPlayerList(GameClient::Ignored, ListOfEntries({{"E", 0}, {"F", 4}}));
    world.client.SetPlayerList(GameClient::ClanMembers, ListOfEntries({{"G", 4}, {"H", 4}}));
    IntrusivePtr<LocationScreen> screen = OpenLobby();
    // C in row 2 is the first friend with status 4 after some with 0, and D below him gets no
    // second line. The clan mates below all have 4, so there is no change of status to mark.
    EXPECT_EQ(Lines(*screen->GetPlayerList(GameClient::Friends)), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(Lines(*screen->GetPlayerList(GameClient::Ignored)), (std::vector<bool>{false, false}));
    EXPECT_EQ(Lines(*screen->GetPlayerList(GameClient::ClanMembers)), (std::vector<bool>{false, false}));
}

TEST_F(LocationLists, WhenEveryGameHasStartedNoRowCarriesTheLine)
{
    IntrusivePtr<LocationScreen> screen = OpenLobbyWithGames({Game(3, true), Game(4, true)});
    // The line parts started games from waiting ones above them. With no waiting game the first
    // row has nothing to be parted from.
    EXPECT_EQ(Lines(*screen->GetGameList()), (std::vector<bool>{false, false}));
}

TEST_F(LocationLists, JoiningSendsTheWaitingGameWithItsPasswordAndEntersAStartedOneOnlyForModerators)
{
    IntrusivePtr<LocationScreen> screen = OpenLobbyWithGames({Game(5, false), Game(9, true)});
    GameList& games = screen->GetGames();
    ListWidget& list = *screen->GetGameList();
    IntrusivePtr<GUIComponent> join = screen->GetComponent("joingamebutton");

    list.SetSelection(0);
    screen->GetComponent("joingamepassword")->SetCaption("secret");
    LocationScreen::OnJoinGameButton(join, 0, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"104:5|secret"});

    list.SetSelection(1);
    EXPECT_FALSE(join->IsEnabled());
    // A direct call gets past the disabled button, so this checks that the handler itself refuses,
    // not just the widget.
    LocationScreen::OnJoinGameButton(join, 0, 0);
    EXPECT_TRUE(Sent().empty()) << "nobody but a moderator enters a started game";

    SetModerator(true);
    // The join button was worked out before the flag changed. Going through -1 makes selecting row
    // 1 a change of selection again, which updates the button.
    list.SetSelection(-1);
    list.SetSelection(1);
    EXPECT_TRUE(join->IsEnabled());
    // A moderator's entry goes out as a chat command with id 54, not as the join command 104 used
    // for waiting games.
    LocationScreen::OnGameDoubleClick(screen->GetGameList(), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"54:|/entergame 9"});

    // The selected game went meanwhile: nothing to join.
    games.Clear();
    // The rows were not updated, so row 1 is still selected; the handler has to look the game up
    // in the store and stop when it finds none.
    LocationScreen::OnJoinGameButton(join, 0, 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(LocationLists, AModeratorsRightClickPutsTheGamesIdIntoTheInput)
{
    // The id has its top bit set: 2 to the power of 63, plus 5. Row values are signed, so without
    // turning it back to unsigned the input would read -9223372036854775803.
    IntrusivePtr<LocationScreen> screen = OpenLobbyWithGames({Game(0x8000000000000005ull, false)});
    IntrusivePtr<GUIComponent> input = screen->GetComponent("inputbox");
    input->SetCaption("/kick ");

    LocationScreen::OnGameListRightClick(screen->GetGameList(), 0);
    EXPECT_EQ(input->GetCaption(), "/kick ") << "not a moderator";
    SetModerator(true);
    LocationScreen::OnGameListRightClick(screen->GetGameList(), 3);
    EXPECT_EQ(input->GetCaption(), "/kick ") << "no such row";
    LocationScreen::OnGameListRightClick(screen->GetGameList(), 0);
    EXPECT_EQ(input->GetCaption(), "/kick 9223372036854775813 ");
}

TEST_F(LocationLists, IgnoredHostsGamesAreHiddenWhileTheSettingIsOn)
{
    world.client.SetPlayerList(GameClient::Ignored, ListOfEntries({{"Host", 0}}));
    settings.flags[UserSettings::IgnoreGameCreate] = 1;
    IntrusivePtr<LocationScreen> screen = OpenLobbyWithGames({Game(5, false)});
    EXPECT_EQ(screen->GetGameList()->GetItemCount(), 0);
    // Hiding affects the rows alone. The game stays in the store, which is why turning the setting
    // off and updating the list brings it back below without a new Insert.
    EXPECT_TRUE(screen->GetGames().FindGame(5));
    settings.flags[UserSettings::IgnoreGameCreate] = 0;
    screen->UpdateGameList();
    EXPECT_EQ(Values(*screen->GetGameList()), std::vector<int64_t>{5});
}

TEST_F(LocationLists, AWrongGameLineFormatDoesNoHarm)
{
    IntrusivePtr<LocationScreen> screen = OpenLobby();
    screen->GetGames().Insert(Game(5, false, "Duel"));
    LanguageManager* languages = LanguageManager::Instance();
    languages->LoadLanguageFile("tests/client/fixtures/lobby/language/wrongformat.xml");
    // Cleared after the file is loaded, so that whatever is logged by the end comes from
    // formatting the lines.
    log.Clear();
    screen->UpdateGameList();
    const std::string line = screen->FormatGameListLine(*screen->GetGames().FindGame(5), nullptr);
    // The language manager is shared, so the proper texts are loaded again before the checks, and
    // whatever the checks find, later tests do not get the wrong format.
    languages->LoadLanguage(LanguageName(languages->GetCurrentLanguage()));
    EXPECT_EQ(screen->GetGameList()->GetItemCount(), 1);
    EXPECT_EQ(line.substr(0, 3), "%d|") << "a conversion that does not fit stays as written";
    // In printf a %n writes through a pointer argument; here it has to come out as plain text like
    // the other misfits.
    EXPECT_NE(line.find("|%n|"), std::string::npos);
    EXPECT_NE(line.find("|%x"), std::string::npos);
    EXPECT_FALSE(log.Lines().empty()) << "the misfits are logged";
}

// The dotted line that parts a list runs the row's whole width along its
// top edge (the player list's rows and the game list's), not only the
// texture's first dash.
TEST_F(LocationLists, TheSeparatorRunsTheRowsWidthAlongItsTopEdge)
{
    // Bounds are measured from the hot spot. In the first case the line runs from -69 to 152 - 69
    // = 83 and from -8 to -7; in the second from -282.5 to 282.5 and from -9 to -8.
    const struct {
        float width;
        Vector2 hotSpot;
    } cases[] = {{152.0f, Vector2(69.0f, 8.0f)}, {565.0f, Vector2(282.5f, 9.0f)}};
    for (const auto& c : cases) {
        const IntrusivePtr<SceneNode> row = BuildLocationListRow("x", Vector3(), true, c.width, c.hotSpot);
        const SceneNode* line = nullptr;
        for (const IntrusivePtr<HierarchyNode>& child : row->GetChildren()->nodes) {
            const SceneNode* node = NodeAs<SceneNode>(child.Get());
            if (node->GetTextureName() == LocationListLineTexture)
                line = node;
        }
        // Stops here if the row has no line, because the checks below use the pointer.
        ASSERT_NE(line, nullptr) << c.width;
        Vector2 low;
        Vector2 high;
        line->GetBounds(low, high);
        EXPECT_FLOAT_EQ(low.x, -c.hotSpot.x) << c.width;
        EXPECT_FLOAT_EQ(high.x, c.width - c.hotSpot.x) << c.width;
        EXPECT_FLOAT_EQ(low.y, -c.hotSpot.y) << c.width;
        EXPECT_FLOAT_EQ(high.y - low.y, 1.0f) << c.width;
        // The quad keeps the 4 units of the dash while the bounds span the row, so the width comes
        // from scaling the node: 152 / 4 = 38 times in the first case.
        EXPECT_FLOAT_EQ(line->GetQuad().width, 4.0f) << "the texture's solid dash, stretched";
    }
}

} // namespace
