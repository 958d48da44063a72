/*
 * Drives the whole lobby screen through clicks, held keys, received commands and simulated frames,
 * then checks what it shows, sends and stores. The Lobby fixture supplies a recording client, a
 * profile, settings and the shared chat log; tests change these, run frames and read the widgets
 * or the recorded commands. A screen from Open has no page or player list until a frame runs its
 * first update, so tests that need a running lobby start with OpenRunning, which also drops
 * whatever that update sent. The chat log and the welcome flag outlive a lobby and are cleared
 * between tests.
 */
#include "client/screens/lobby/LocationScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "client/items/NameTables.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/UserConfig.h"
#include "client/protocol/WordFilter.h"
#include "client/protocol/ClientLoopback.h"
#include "client/screens/SentChat.h"
#include "client/units/ClanBrief.h"
#include "client/units/LocationPlayerList.h"
#include "core/TextUtil.h"
#include "core/util/file/BaseFile.h"
#include "demo/DemoScreens.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenFixture.h"
#include "peer/PeerAccountCommands.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerLobbyRecords.h"
#include "peer/PeerPayload.h"
#include "support/MemoryBytes.h"
#include "support/RecordingDesktop.h"
#include "support/WithoutLayouts.h"

namespace {

const char kLocations[] = "tests/client/fixtures/lobby/locations.xml";
// Windows virtual keys.
const int kReturnKey = 13;
const int kShiftKey = 16;
const int kControlKey = 17;

// What a chat row draws, left to right: the fixture font's characters, '*'
// for an icon.
std::string LobbyRowDrawn(const GUIComponent& row)
{
    std::string drawn;
    const IntrusivePtr<SceneNode>& caption = row.GetCaptionNode();
    if (!caption || !caption->GetChildren())
        return drawn;
    for (const IntrusivePtr<HierarchyNode>& line : caption->GetChildren()->nodes)
        drawn += Characters(Drawn(IntrusivePtr<SceneNode>(NodeAs<SceneNode>(line.Get()))));
    return drawn;
}

// Counts all descendants but not the node itself: a node with two children, one of which has a
// child of its own, gives 3.
size_t LobbyNodesBelow(const HierarchyNode& node)
{
    size_t count = 0;
    if (node.GetChildren()) {
        for (const IntrusivePtr<HierarchyNode>& child : node.GetChildren()->nodes)
            count += 1 + LobbyNodesBelow(*child);
    }
    return count;
}

IntrusivePtr<PlayerInfo> Player(const std::string& name, int32_t status = StatusInLocation)
{
    IntrusivePtr<PlayerInfo> player(new PlayerInfo());
    player->name = name;
    player->status = status;
    return player;
}

// The lobby over the fixture locations with the demo's recording client
// (named "Haldor", level 3, in area 21 with both game types), a screen link
// that records its steps, a chat log and settings of the test's own;
// strings travel with 16-bit lengths, as start-up sets.
class Lobby : public ScreenTest {
protected:
    Lobby()
    {
        // WelcomeShown and the chat log outlive a lobby, so both are cleared here; otherwise an
        // earlier test could hold back the welcome box or feed its lines into this one.
        LocationScreen::WelcomeShown() = false;
        TakeChatLines();
        world.client.SetGuiLink(gui);
        profile->level = 3;
        profile->areaId = 21;
        // A counted welcome keeps the welcome box away, and a lastShownLevel equal to the
        // profile's level keeps the level-up screen away, so a test that wants either changes
        // these values first.
        profile->statisticD = 1;
        world.client.GetLobbyData().profile = profile;
        world.client.GetLobbyData().lastShownLevel = 3;
        SetPlayers(GameClient::LocationPlayers, {"Haldor", "Ann", "Orm"});
    }
    ~Lobby() override
    {
        LocationScreen::WelcomeShown() = false;
        // The Control and Shift tests end with their key still down, and a failed ASSERT can leave
        // others held.
        for (int key : {kReturnKey, kShiftKey, kControlKey})
            graphics->Hold(key, false);
    }

    // Stores a new list without raising its changed flag. An open lobby in the same area keeps its
    // old rows until SetPlayerListChanged is called as well.
    void SetPlayers(int32_t kind, std::initializer_list<const char*> names)
    {
        IntrusivePtr<LocationPlayerList> players(new LocationPlayerList());
        for (const char* name : names)
            players->Add(Player(name));
        world.client.SetPlayerList(kind, players);
    }

    // Opened as the transition's step opens it; the first update has not run.
    IntrusivePtr<LocationScreen> Open()
    {
        IntrusivePtr<LocationScreen> screen = new LocationScreen(world.client, locations, settings, seeds);
        screens->AddScreen(screen, 0);
        screen->Refresh(true);
        return screen;
    }
    // Opened and through its first update, with nothing sent yet.
    IntrusivePtr<LocationScreen> OpenRunning()
    {
        IntrusivePtr<LocationScreen> screen = Open();
        Frame();
        // The first update may already have sent commands. Dropping them lets a test compare
        // SentIds or SentChat with an exact list.
        world.client.ClearSent();
        return screen;
    }

    // The row of the player in the location's list (which keeps its own order).
    int32_t RowOf(const std::string& name) const
    {
        // An index in the list equals a row number only while no ignored player is left out above
        // it. A name not in the list gives -1, the value for no selection.
        IntrusivePtr<LocationPlayerList> players = world.client.GetPlayerList(GameClient::LocationPlayers);
        for (int32_t row = 0; row < players->GetCount(); ++row) {
            if (players->GetAt(row)->name == name)
                return row;
        }
        return -1;
    }

    std::string BoxText() const
    {
        // Reads as empty when the top screen is not a message box, so comparing with an empty
        // string checks that no box is on top.
        MessageBoxScreen* box = dynamic_cast<MessageBoxScreen*>(screens->GetTopScreen().Get());
        return box != nullptr ? box->GetComponent("messagetext")->GetCaption() : "";
    }
    int32_t CountScreens(const std::string& name) const
    {
        int32_t count = 0;
        for (const IntrusivePtr<ScreenBase>& open : screens->GetScreens())
            count += open->GetName() == name ? 1 : 0;
        return count;
    }
    // The ids of the commands sent so far.
    std::vector<int16_t> SentIds() const
    {
        std::vector<int16_t> ids;
        for (const RecordingGameClient::SentCommand& sent : world.client.GetSent())
            ids.push_back(sent.id);
        return ids;
    }
    // Recipient and text of each chat line sent.
    std::vector<std::pair<std::string, std::string>> SentChat() const { return SentChatLines(world.client); }
    // The chat log's lines, oldest first; the log is empty afterwards.
    std::vector<std::string> TakeChatLines()
    {
        std::vector<std::string> lines;
        while (chat.GetCount() != 0) {
            if (IntrusivePtr<ChatMessage> message = chat.PopMessage())
                lines.push_back(message->text);
        }
        return lines;
    }

    static std::string Local(const std::string& key) { return LanguageManager::Instance()->GetLocalText(key); }

    LocationManager locations{kLocations};
    UserSettings settings;
    // The fixed start value lets a test repeat the sequence and foretell the seed that a new game
    // sends.
    NewGameSeeds seeds{5};
    WordFilter filter{"tests/client/fixtures/wordfilter/phrases.xml"};
    DemoWorld world{input};
    ChatLog& chat = *ChatLog::Instance();
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    IntrusivePtr<PlayerProfile> profile{new PlayerProfile(0, DemoWorld::CannedAccountName, 1)};
};

// Tabs.

TEST_F(Lobby, TheLocationAndRatingTabsFollowTheLevelAndTheTabsLineUp)
{
    struct Case {
        int16_t level;
        bool rating;
        bool location;
        int32_t visible;
    };
    // Level 2 adds the location tab and level 3 the rating tab to the three that show at level 1,
    // which makes 3, 4 and 5 visible tabs.
    for (const Case c : {Case{1, false, false, 3}, Case{2, false, true, 4}, Case{3, true, true, 5}}) {
        profile->level = c.level;
        IntrusivePtr<LocationScreen> screen = Open();
        Frame();
        EXPECT_EQ(screen->GetPageButton(LocationScreen::kRatingPage)->GetVisibleFlag(), c.rating) << c.level;
        EXPECT_EQ(screen->GetPageButton(LocationScreen::kLocationPage)->GetVisibleFlag(), c.location) << c.level;
        // The clan tab waits for the clan mates.
        EXPECT_FALSE(screen->GetPageButton(LocationScreen::kClanPage)->GetVisibleFlag()) << c.level;
        // From -400: the selected tab 168 wide, every other visible one 54.
        float right = -400.0f;
        for (int32_t page = 0; page < LocationScreen::kPageCount; ++page) {
            const IntrusivePtr<GUIComponent>& tab = screen->GetPageButton(page);
            if (!tab->GetVisibleFlag())
                continue;
            const float width = page == 0 ? 168.0f : 54.0f;
            EXPECT_FLOAT_EQ(tab->GetPosition().x, right + width / 2.0f) << c.level << ", tab " << page;
            EXPECT_EQ(tab->IsEnabled(), page != 0) << c.level << ", tab " << page;
            right += width;
        }
        // The line stands at the right end of the row: with 3 visible tabs 2 * 54 - 232 = -124,
        // where -232 is the end of the selected tab alone (-400 + 168).
        EXPECT_FLOAT_EQ(screen->GetComponent("hline")->GetPosition().x, float(c.visible - 1) * 54.0f - 232.0f)
            << c.level;
        EXPECT_EQ(screen->GetPageButton(0)->GetCaption(), "#{btn_find}" + Local("Screen.Main.JoinGame"));
        EXPECT_EQ(screen->GetPageButton(1)->GetCaption(), "#{btn_attack}");
        screens->RemoveAll();
        Frame();
    }
}

TEST_F(Lobby, ATabShowsOnlyItsPageAndAHiddenCurrentTabGivesWayToTheFirstVisible)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    Click(screen->GetPageButton(LocationScreen::kNewGamePage));
    EXPECT_EQ(screen->GetCurrentPage(), LocationScreen::kNewGamePage);
    for (int32_t page = 0; page < LocationScreen::kPageCount; ++page) {
        const std::string name = screen->GetPageButton(page)->GetName();
        // The vector is indexed by page number, so its names must stay in the order of the page
        // constants.
        EXPECT_EQ(screen->GetComponent(std::vector<std::string>{"gamelistpage", "newgamepage", "unitspage", "clanpage",
                                                                "ratingpage", "locationpage"}[size_t(page)])
                      ->GetVisibleFlag(),
                  page == LocationScreen::kNewGamePage)
            << page;
    }

    const IntrusivePtr<GUIComponent>& clanTab = screen->GetPageButton(LocationScreen::kClanPage);
    // The clan tab is hidden in this fixture and is shown by hand so that its page can be
    // selected. Hiding it again leaves the current page without a tab, and LayoutPageTabs then has
    // to move to the first visible one.
    clanTab->SetVisible(true);
    screen->SelectPage(LocationScreen::kClanPage);
    EXPECT_EQ(screen->GetCurrentPage(), LocationScreen::kClanPage);
    clanTab->SetVisible(false);
    screen->LayoutPageTabs();
    EXPECT_EQ(screen->GetCurrentPage(), LocationScreen::kGameListPage);
    EXPECT_TRUE(screen->GetComponent("gamelistpage")->GetVisibleFlag());
    EXPECT_FALSE(screen->GetComponent("clanpage")->GetVisibleFlag());
}

// First update.

TEST_F(Lobby, TheFirstUpdateResumesTheDispatchAndSelectsTheFirstPageAndList)
{
    world.client.SetDispatchPaused(true);
    IntrusivePtr<LocationScreen> screen = Open();
    // Opening alone picks neither a page nor a list and leaves the dispatch paused; all three
    // change in the first update, so commands held back are let through once the screen is
    // running.
    EXPECT_EQ(screen->GetCurrentPage(), -1);
    EXPECT_EQ(screen->GetCurrentPlayerList(), -1);
    EXPECT_TRUE(world.client.IsDispatchPaused());
    Frame();
    EXPECT_FALSE(world.client.IsDispatchPaused());
    EXPECT_EQ(screen->GetCurrentPage(), LocationScreen::kGameListPage);
    EXPECT_EQ(screen->GetCurrentPlayerList(), GameClient::LocationPlayers);
}

TEST_F(Lobby, ALobbyWithoutItsLayoutStillLetsTheHeldCommandsThrough)
{
    world.client.SetDispatchPaused(true);
    IntrusivePtr<LocationScreen> screen;
    {
        // Layouts are missing only while the constructor runs, which leaves a screen that is not
        // loaded. Its update must still resume the dispatch, or the held commands would wait for
        // good.
        WithoutLayouts missing;
        screen = new LocationScreen(world.client, locations, settings, seeds);
    }
    EXPECT_FALSE(screen->IsLoaded());
    screens->AddScreen(screen, 0);
    screen->Refresh(true);
    Frame();
    EXPECT_FALSE(world.client.IsDispatchPaused());
}

// Behind its frame the frame's fill would dim every line to half its colour.
TEST_F(Lobby, TheChatLinesStandNoFurtherBackThanTheirFrame)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    Frame();
    IntrusivePtr<GUIComponent> frame = screen->GetComponent("chatroot");
    ASSERT_TRUE(frame && screen->GetChatList());
    EXPECT_LE(screen->GetChatList()->GetComponent()->GetNode()->GetWorldPosition().z,
              frame->GetNode()->GetWorldPosition().z);
}

TEST_F(Lobby, TypingGoesToTheChatLineAndThePasswordShowsAsStars)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    IntrusivePtr<GUIComponent> input = screen->GetComponent("inputbox");
    IntrusivePtr<GUIComponent> password = screen->GetComponent("joingamepassword");
    EXPECT_TRUE(input->IsFocused());
    EXPECT_FALSE(password->IsFocused());
    for (char c : std::string("hi"))
        screen->DispatchInput(-390, -290, 0, 0, c, 0, false, false);
    EXPECT_EQ(input->GetCaption(), "hi");
    EXPECT_EQ(password->GetCaption(), "");

    // A click brings the caret into the password box; what is typed there
    // shows as stars and never leaves by the clipboard.
    Click(password);
    EXPECT_TRUE(password->IsFocused());
    // The pointer position is the same as for the letters above, so it is the focus that decides
    // which box takes the typing.
    for (char c : std::string("sesame"))
        screen->DispatchInput(-390, -290, 0, 0, c, 0, false, false);
    // The caption keeps the text as typed; masking affects GetShownCaption, which gives one star
    // for each of the six letters.
    EXPECT_EQ(password->GetCaption(), "sesame");
    EXPECT_TRUE(password->IsMasked());
    EXPECT_EQ(password->GetShownCaption(), "******");
    EXPECT_EQ(input->GetShownCaption(), "hi");
}

TEST_F(Lobby, QuitAsksItsQuestion)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    Click(screen->GetComponent("quitbutton"));
    Frames(3);
    EXPECT_EQ(BoxText(), Local("Screen.Main.quitquestion"));
    // BoxText is empty without a box, so this keeps the comparison above from passing on two empty
    // strings.
    EXPECT_FALSE(BoxText().empty());
}

TEST_F(Lobby, BackInTheSameAreaTheLobbyShowsTheGamesAndChatItHeld)
{
    IntrusivePtr<LocationScreen> first = OpenRunning();
    IntrusivePtr<GameInfo> game(new GameInfo());
    game->gameId = 7;
    game->creator = "Ann";
    game->name = "Crossroads";
    first->GetGames().Insert(game);
    first->UpdateGameList();
    // An update shows one message, so anything the opening queued has to go first for Ann's line
    // to be the one shown in the next frame.
    TakeChatLines();
    chat.Add(ChatMessage("Ann", "", "anyone for a fight?"));
    Frame();
    const std::vector<std::string> shown = {first->GetChatList()->GetLine(0)};
    ASSERT_EQ(first->GetChatList()->GetLineCount(), 1);
    // The shop takes the lobby's place, and the server's location brings a
    // new one.
    screens->RemoveAll();
    Frame();
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Lobby leaves with 1 games and 1 chat lines"));

    IntrusivePtr<LocationScreen> back = OpenRunning();
    EXPECT_EQ(back->GetGameList()->GetItemCount(), 1);
    EXPECT_EQ(back->GetGames().FindGame(7), game);
    ASSERT_EQ(back->GetChatList()->GetLineCount(), 1);
    // The whole shown line is compared, so it must come back unchanged, time stamp and all.
    EXPECT_EQ(back->GetChatList()->GetLine(0), shown[0]);
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Lobby opens with 1 games and 1 chat lines"));
    EXPECT_TRUE(TakeChatLines().empty()) << "no second top-clan line";

    // A lobby of another area starts empty.
    screens->RemoveAll();
    Frame();
    profile->areaId = 22;
    IntrusivePtr<LocationScreen> elsewhere = OpenRunning();
    EXPECT_EQ(elsewhere->GetGameList()->GetItemCount(), 0);
    EXPECT_EQ(elsewhere->GetChatList()->GetLineCount(), 0);
}

TEST_F(Lobby, TheWelcomeBoxShowsOnceARunAndItsUpdateTakesNoChatLineAndNoLevelUp)
{
    // A profile without a counted welcome calls for the box, and level 5 against the stored 3
    // calls for a level-up. The update that opens the box leaves both the level-up and Ann's line
    // waiting, so lastShownLevel stays 3.
    profile->statisticD = 0;
    profile->level = 5;
    chat.Add(ChatMessage("Ann", "", "hello"));
    IntrusivePtr<LocationScreen> screen = Open();
    Frame();
    EXPECT_EQ(BoxText(), Local("gamehint.welcome"));
    EXPECT_EQ(chat.GetCount(), 1u);
    EXPECT_EQ(CountScreens("LevelupScreen"), 0);
    EXPECT_EQ(world.client.GetLobbyData().lastShownLevel, 3);
    EXPECT_EQ(screen->GetChatList()->GetLineCount(), 0);

    screens->RemoveAll();
    Frame();
    // statisticD is still 0, so what holds the second box back is that one was already shown in
    // this run. The level goes back to 3, which rules out a level-up as well.
    profile->level = 3;
    Open();
    Frame();
    EXPECT_EQ(CountScreens(PopupScreenName), 0);
}

TEST_F(Lobby, NoWelcomeBoxOnceTheProfileCountedAWelcome)
{
    profile->statisticD = 1;
    Open();
    Frame();
    EXPECT_EQ(CountScreens(PopupScreenName), 0);
}

TEST_F(Lobby, ARiseOverLevelsOpensOneLevelUpAndStoresTheLevel)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    // Two levels at once still give one screen. The stored level becomes 5, so the second frame
    // finds no further rise.
    profile->level = 5;
    Frame();
    Frame();
    EXPECT_EQ(CountScreens("LevelupScreen"), 1);
    EXPECT_EQ(world.client.GetLobbyData().lastShownLevel, 5);
}

TEST_F(Lobby, NoLevelUpWhileNoLevelWasStored)
{
    // A stored level of 0 means that none is known yet: the rise from 3 to 5 opens nothing and
    // does not fill the value in.
    world.client.GetLobbyData().lastShownLevel = 0;
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    profile->level = 5;
    Frames(3);
    EXPECT_EQ(CountScreens("LevelupScreen"), 0);
    EXPECT_EQ(world.client.GetLobbyData().lastShownLevel, 0);
}

TEST_F(Lobby, ABoxOnAPageLeftTakesNoKeysAndTheChatLineTakesThemBack)
{
    struct Case {
        const char* page;
        const char* box;
    };
    for (const Case c : {Case{"ratingbutton", "searcheditbox"}, Case{"creategamebutton", "gamenameeditbox"}}) {
        IntrusivePtr<LocationScreen> screen = OpenRunning();
        IntrusivePtr<GUIComponent> box = screen->GetComponent(c.box);
        // Inside this loop `chat` is the input widget and hides the fixture's chat log of the same
        // name.
        IntrusivePtr<GUIComponent> chat = screen->GetComponent("inputbox");
        // The game name box opens with the title from the settings, so it is emptied for the typed
        // text to be compared alone.
        box->SetCaption("");
        Click(screen->GetComponent(c.page));
        Click(box);
        ASSERT_TRUE(box->IsFocused()) << c.box;
        for (char typed : std::string("Or"))
            screen->DispatchInput(-390, -290, 0, 0, typed, 0, false, false);
        // Leaving the page must take the focus off its box. If the box kept it, the greeting would
        // end up behind "Or" there, and Enter would find the chat line empty.
        Click(screen->GetComponent("findgamebutton"));
        for (char typed : std::string("hello there"))
            screen->DispatchInput(-390, -290, 0, 0, typed, 0, false, false);
        EXPECT_TRUE(chat->IsFocused()) << c.box;
        graphics->Hold(kReturnKey, true);
        Frame();
        graphics->Hold(kReturnKey, false);
        Frame();
        EXPECT_EQ(SentChat(), (std::vector<std::pair<std::string, std::string>>{{"", "hello there"}})) << c.box;
        EXPECT_EQ(chat->GetCaption(), "") << c.box;

        Click(screen->GetComponent(c.page));
        EXPECT_EQ(box->GetCaption(), "Or") << c.box;
        screens->RemoveAll();
        // The long step lets the anti-flood interval run out, since the next case sends the same
        // words again.
        Frame(3000);
        world.client.ClearSent();
    }
}

// Chat input.
// Chat input.

TEST_F(Lobby, HoldingEnterSendsTheLineOnce)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    IntrusivePtr<GUIComponent> box = screen->GetComponent("inputbox");
    // Eight steps of 400 hold the key for 3200. Sending hangs on the press and not on the key
    // being down, so the refilled box goes out once; the frame after the release lets the next
    // press count.
    graphics->Hold(kReturnKey, true);
    // Long enough for the anti-flood interval to pass many times over; the
    // box is filled again before every step.
    for (int step = 0; step < 8; ++step) {
        box->SetCaption("hello all");
        Frame(400);
    }
    graphics->Hold(kReturnKey, false);
    Frame();
    EXPECT_EQ(SentChat(), (std::vector<std::pair<std::string, std::string>>{{"", "hello all"}}));

    box->SetCaption("again");
    graphics->Hold(kReturnKey, true);
    Frame();
    EXPECT_EQ(SentChat().size(), 2u);
    EXPECT_EQ(box->GetCaption(), "");
}

TEST_F(Lobby, ControlSendsTheLineToTheSelectedPlayer)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    screen->GetPlayerList(GameClient::LocationPlayers)->SetSelection(RowOf("Ann"));
    screen->UpdatePlayerButtons();
    screen->GetComponent("inputbox")->SetCaption("psst");
    // The key counts at the moment of the click: it turns a line for everybody, recorded with an
    // empty recipient, into one for the selected Ann.
    graphics->Hold(kControlKey, true);
    screen->GetComponent("saybutton")->Click(true);
    EXPECT_EQ(SentChat(), (std::vector<std::pair<std::string, std::string>>{{"Ann", "psst"}}));
    EXPECT_EQ(screen->GetComponent("inputbox")->GetCaption(), "");
}

TEST_F(Lobby, ShiftRepliesToTheLastPrivateSender)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    IntrusivePtr<GUIComponent> box = screen->GetComponent("inputbox");
    // Tove is not among the location's players; the reply goes by the remembered name and needs no
    // selected row.
    chat.SetLastPrivateSender("Tove");
    box->SetCaption("on my way");
    graphics->Hold(kShiftKey, true);
    screen->GetComponent("saybutton")->Click(true);
    EXPECT_EQ(SentChat(), (std::vector<std::pair<std::string, std::string>>{{"Tove", "on my way"}}));
    EXPECT_EQ(box->GetCaption(), "");
}

TEST_F(Lobby, AReplyWithNobodyToReplyToSendsNothingAndKeepsTheBox)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    IntrusivePtr<GUIComponent> box = screen->GetComponent("inputbox");
    // The chat log is shared by the tests, so a sender remembered from another one is removed. The
    // typed /r asks for a reply just as Shift does; with no name to send to, the player gets a
    // notice in the chat log and keeps the text.
    chat.SetLastPrivateSender("");
    box->SetCaption("/r anyone?");
    screen->GetComponent("saybutton")->Click(true);
    EXPECT_TRUE(SentChat().empty());
    EXPECT_EQ(box->GetCaption(), "/r anyone?");
    EXPECT_EQ(TakeChatLines(), std::vector<std::string>{"$msg.noonetoreply"});
}

TEST_F(Lobby, AWhisperSendsTheTextPartOfTheTypedLine)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    // Orm is selected while the line names Ann. The button's target wins, and "/w Ann " is cut off
    // so that just the text part is sent.
    screen->GetPlayerList(GameClient::LocationPlayers)->SetSelection(RowOf("Orm"));
    screen->UpdatePlayerButtons();
    screen->GetComponent("inputbox")->SetCaption("/w Ann meet at the depot");
    screen->GetComponent("privatesaybutton")->Click(true);
    EXPECT_EQ(SentChat(), (std::vector<std::pair<std::string, std::string>>{{"Orm", "meet at the depot"}}));
}

TEST_F(Lobby, EachUpdateShowsOneChatMessage)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    chat.Add(ChatMessage("Ann", "", "first line"));
    chat.Add(ChatMessage("Orm", "", "second line"));
    Frame();
    ASSERT_GE(screen->GetChatList()->GetLineCount(), 1);
    EXPECT_EQ(chat.GetCount(), 1u);
    const int32_t shown = screen->GetChatList()->GetLineCount();
    EXPECT_NE(screen->GetChatList()->GetLine(shown - 1).find("first line"), std::string::npos);
    Frame();
    EXPECT_EQ(chat.GetCount(), 0u);
    EXPECT_NE(screen->GetChatList()->GetLine(screen->GetChatList()->GetLineCount() - 1).find("second line"),
              std::string::npos);
}

// A server's chat line (no sender) keeps its mark-up, so 8 KB of tags from
// the command's bytes reach the font: every known icon is drawn, every other
// tag shows as its characters, and the whole line gives one warning line
// however many rows it fills and however often they are laid out. (A
// player's line is escaped, and its words longer than 25 bytes are cut:
// such a line of tags never reaches the font as tags.)
TEST_F(Lobby, AServersChatLineOfNestedIconTagsDrawsItsIconsAndWarnsOnce)
{
    struct Case {
        const char* name;
        std::string unit; // repeated to 8 KB
        bool icons;       // the rows draw icons
        // Bounds on the number of new rows. For the nested tags, 8192 characters of 8 pixels are
        // 65536 wide, which over 540 needs at least 121 rows; the upper bound allows 8192 / 50 + 2
        // = 165.
        size_t fewestRows;
        size_t mostRows;
    };
    // Rows of the chat's width: a line of tags and letters wraps into rows
    // of 8-pixel characters; one long word of marks stays whole on a row of
    // its own after the time stamp's (whose seconds may go down a row).
    const Case cases[] = {
        {"nested tags", "#{a#{star}}", true, 8192 * 8 / 540, 8192 / 50 + 2},
        {"tags never closed", "#{", false, 2, 3},
    };
    for (const Case& c : cases) {
        // The lobby before held the last case's rows.
        world.client.GetLobbyData().heldChatLines.clear();
        IntrusivePtr<LocationScreen> screen = OpenRunning();
        AddIcon("star", 16.0f, 16.0f);
        TakeChatLines();
        // Whole units are added while they fit: 744 of the 11-character unit make 8184 bytes, and
        // 4096 of the two-character one make exactly 8192.
        std::string hostile;
        while (hostile.size() + c.unit.size() <= 8192)
            hostile += c.unit;
        const IntrusivePtr<TextList>& list = screen->GetChatList();
        const int32_t before = list->GetLineCount();
        log.Clear();
        // The line goes in as the bytes of a received command. An empty sender makes it a server's
        // line, whose tags are not escaped.
        ASSERT_TRUE(world.client.Receive(54, PeerChatMessageCommand("", "", hostile).payload)) << c.name;
        Frame();
        ASSERT_EQ(chat.GetCount(), 0u) << c.name;

        const size_t rows = size_t(list->GetLineCount() - before);
        EXPECT_GE(rows, c.fewestRows) << c.name;
        EXPECT_LE(rows, c.mostRows) << c.name;
        size_t icons = 0;
        size_t drawnRows = 0;
        for (int32_t row = 0; row < list->GetRowCount(); ++row) {
            // The list shows a window of its lines, so a widget row is mapped to a line by the top
            // index; lines older than this case and rows past the end are passed over.
            const int32_t index = list->GetTopIndex() + row;
            if (index < before || index >= list->GetLineCount())
                continue;
            std::string expected = list->GetLine(index);
            // The outer tag "#{a#{star}" names no icon and stays as characters, while the inner
            // one is drawn, so each unit is expected as "#{a*}".
            ReplaceAll(expected, "#{star}", "*");
            const std::string drawn = LobbyRowDrawn(*list->GetRow(row));
            EXPECT_EQ(drawn, expected) << c.name << ", row " << row;
            // A glyph and its shadow for each character at most.
            EXPECT_LE(LobbyNodesBelow(*list->GetRow(row)->GetCaptionNode()), 2 * (expected.size() + 1)) << c.name;
            icons += size_t(std::count(drawn.begin(), drawn.end(), '*'));
            ++drawnRows;
        }
        EXPECT_GT(drawnRows, 0u) << c.name;
        EXPECT_EQ(icons > 0, c.icons) << c.name;

        std::vector<std::string> warnings;
        size_t bytes = 0;
        for (const LogCapture::Line& line : log.Lines()) {
            // Lines of every level are added up, so a log that repeated the text at a lower level
            // would break the 4096 limit below.
            bytes += line.formatted.size();
            if (line.level == LogLevel::Warning.GetValue())
                warnings.push_back(line.message);
        }
        ASSERT_EQ(warnings.size(), 1u) << c.name << ": " << testing::PrintToString(warnings);
        // An ID ends at the first closing brace, giving a#{star for the nested tags. Without one
        // it runs to the end of the line: 8192 - 2 = 8190 bytes, of which the warning quotes 64.
        const std::string first = c.icons ? "Invalid Icon ID:a#{star and " : "Invalid Icon ID:" + hostile.substr(2, 64) +
                                                                                 "... (8190 bytes) and ";
        EXPECT_EQ(warnings[0].rfind(first, 0), 0u) << c.name << ": " << warnings[0];
        EXPECT_LT(warnings[0].size(), 200u) << c.name;
        EXPECT_LT(bytes, 4096u) << c.name;
        screens->RemoveAll();
        Frame();
    }
}

TEST_F(Lobby, AWhisperWithoutASelectedPlayerSendsNothing)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    screen->GetComponent("inputbox")->SetCaption("psst");
    screen->GetComponent("privatesaybutton")->Click(true);
    EXPECT_TRUE(SentChat().empty());
    EXPECT_EQ(screen->GetComponent("inputbox")->GetCaption(), "psst");
}

TEST_F(Lobby, ARefusedLineStaysAndAFilteredOneGoes)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    IntrusivePtr<GUIComponent> box = screen->GetComponent("inputbox");
    box->SetCaption(std::string(251, 'a'));
    screen->GetComponent("saybutton")->Click(true);
    EXPECT_EQ(box->GetCaption(), std::string(251, 'a'));

    // The phrase list of the fixture catches this line. Unlike the refused one above it is taken
    // out of the box, and a notice goes into the chat log.
    box->SetCaption("a blorp here");
    screen->GetComponent("saybutton")->Click(true);
    EXPECT_EQ(box->GetCaption(), "");
    EXPECT_TRUE(SentChat().empty());
    EXPECT_EQ(TakeChatLines(), std::vector<std::string>{"$msg.antibrutal"});
}

// Shop.

TEST_F(Lobby, TheShopButtonExplainsADisabledOrLockedShopOrAsksForTheShop)
{
    struct Case {
        uint8_t enabled;
        uint8_t access;
        const char* box;
        std::vector<int16_t> sent;
    };
    // The disabled state outranks the access: with both at 0 the box says disabled, not locked.
    // With both at 1 the click sends command 38 and opens no shop by itself.
    const Case cases[] = {
        {0, 1, "Screen.Main.ShopDisabled", {}},
        {0, 0, "Screen.Main.ShopDisabled", {}},
        {1, 0, "Screen.Main.ShopLocked", {}},
        {1, 1, nullptr, {38}},
    };
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    for (const Case& c : cases) {
        world.client.GetAccount().shopEnabled = c.enabled;
        world.client.GetAccount().shopAccess = c.access;
        screen->GetComponent("shopbutton")->Click(true);
        EXPECT_EQ(BoxText(), c.box ? Local(c.box) : "") << int(c.enabled) << int(c.access);
        EXPECT_EQ(SentIds(), c.sent) << int(c.enabled) << int(c.access);
        EXPECT_EQ(CountScreens("ShopScreen"), 0);
        world.client.ClearSent();
        while (CountScreens(PopupScreenName) != 0) {
            screens->RemoveScreen(screens->GetTopScreen());
            Frame();
        }
    }
}

// Refresh.

TEST_F(Lobby, AListChangedSoonAfterItsRedrawIsRedrawnOnceOnTheFirstStepAfterTheInterval)
{
    IntrusivePtr<LocationScreen> screen = Open();
    // Refresh(true) in Open has just drawn the lists, so the interval is measured from here;
    // OpenRunning would put a frame in between.
    const int64_t drawn = Core::Instance()->GetSystemTimer()->GetTime();
    Frame();
    const IntrusivePtr<ListWidget>& rows = screen->GetPlayerList(GameClient::LocationPlayers);
    ASSERT_EQ(rows->GetItemCount(), 3);

    SetPlayers(GameClient::LocationPlayers, {"Haldor", "Ann", "Orm", "Tove"});
    world.client.SetPlayerListChanged(GameClient::LocationPlayers, true);
    // Passes go on while the next step still ends within the interval. Drawn at 0 with an interval
    // of 1000, say, the last pass would end at 1000 at the latest and the step after the loop
    // beyond it. Flagging a change in each pass shows that new changes do not push the redraw
    // back.
    while (Core::Instance()->GetSystemTimer()->GetTime() + 100 <= drawn + LocationScreen::kListRefreshInterval) {
        Frame(100);
        ASSERT_EQ(rows->GetItemCount(), 3);
        SetPlayers(GameClient::LocationPlayers, {"Haldor", "Ann", "Orm", "Tove", "Sigvar"});
        world.client.SetPlayerListChanged(GameClient::LocationPlayers, true);
    }
    Frame(100);
    EXPECT_EQ(rows->GetItemCount(), 5);
    // The redraw clears the flag; the list set next without a flag is therefore left undrawn,
    // however long the step.
    EXPECT_FALSE(world.client.IsPlayerListChanged(GameClient::LocationPlayers));

    // Unchanged lists are left alone.
    SetPlayers(GameClient::LocationPlayers, {"Haldor"});
    Frame(3000);
    EXPECT_EQ(rows->GetItemCount(), 5);
    // After a longer pause a change shows at the next step.
    world.client.SetPlayerListChanged(GameClient::LocationPlayers, true);
    Frame();
    EXPECT_EQ(rows->GetItemCount(), 1);
}

TEST_F(Lobby, ANewAreaClearsTheChatAndQueuesItsTopClanOnce)
{
    PeerClanBriefList clans;
    clans.entries = {{40, 1, "Ravens"}};
    world.client.SetClanBriefList(new ClanBriefList(*FileOf(PeerEncode(clans))));
    locations.FindArea(22)->controllingClan = 40;
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    EXPECT_EQ(screen->GetShownAreaId(), 21);
    EXPECT_TRUE(TakeChatLines().empty());
    screen->GetChatList()->AddLine("an old line");

    profile->areaId = 22;
    screen->Refresh(false);
    EXPECT_EQ(screen->GetShownAreaId(), 22);
    EXPECT_EQ(screen->GetChatList()->GetLineCount(), 0);
    // The queued text is a message key with its arguments split by bars: the area's name, then the
    // clan's icon tag and name.
    EXPECT_EQ(TakeChatLines(),
              std::vector<std::string>{"$msg.location_top_clan|" + Local("location.area12") + "|#{clan40} Ravens"});

    screen->GetChatList()->AddLine("a new line");
    // Even a forced refresh in the same area neither clears the chat nor queues the clan line
    // again.
    screen->Refresh(true);
    EXPECT_EQ(screen->GetChatList()->GetLineCount(), 1);
    EXPECT_TRUE(TakeChatLines().empty());
}

TEST_F(Lobby, AnotherAreaStartsTheKeptScreenOverAsANewLobbyWouldBe)
{
    // At level 1 the location and rating tabs and the world button are hidden, which gives the
    // move something to reveal.
    profile->level = 1;
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    IntrusivePtr<ListWidget> players = screen->GetPlayerList(GameClient::LocationPlayers);
    players->SetSelection(RowOf("Ann"));
    screen->UpdatePlayerButtons();
    ASSERT_TRUE(screen->GetComponent("playerinfobutton")->GetVisibleFlag());
    ASSERT_FALSE(screen->GetPageButton(LocationScreen::kRatingPage)->GetVisibleFlag());
    ASSERT_FALSE(screen->GetComponent("changeworldbtn")->GetVisibleFlag());

    // Levelled up in a battle elsewhere, the player comes into area 22.
    profile->level = 5;
    profile->areaId = 22;
    screen->Refresh(false);
    // Ann is still in the same list, so her row would have stayed valid: it is the change of area
    // that drops the selection.
    EXPECT_EQ(players->GetSelection(), -1);
    EXPECT_FALSE(screen->GetComponent("playerinfobutton")->GetVisibleFlag());
    EXPECT_TRUE(screen->GetPageButton(LocationScreen::kLocationPage)->GetVisibleFlag());
    EXPECT_TRUE(screen->GetPageButton(LocationScreen::kRatingPage)->GetVisibleFlag());
    EXPECT_TRUE(screen->GetComponent("changeworldbtn")->GetVisibleFlag()) << "the second world opens at 5";

    players->SetSelection(RowOf("Ann"));
    screen->Refresh(false);
    EXPECT_EQ(players->GetSelection(), RowOf("Ann")) << "the same area keeps what the player picked";
}

// Under a question box the lobby's input step waits, yet a new area's
// title, list and fresh chat come before its first line, which stays once
// the box is gone.
TEST_F(Lobby, ANewAreaUnderAQuestionStartsBeforeItsLinesAndKeepsThem)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    screen->GetChatList()->AddLine("a line of the old area");
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxConfirm, "Orm asks");
    screens->AddScreen(box, 0);
    Frames(3);
    ASSERT_EQ(screens->GetTopScreen().Get(), box.Get());

    PeerLocationPlayerList players;
    for (const char* name : {"Haldor", "Hild"})
        players.entries.push_back(PeerPlayerInfo::Named(name));
    // The area arrives before its first chat line. Had the new area's start waited for the box to
    // close, it would have wiped Hild's line along with the old ones.
    ASSERT_TRUE(world.client.Receive(51, PeerLocationInfoCommand(22, players).payload));
    ASSERT_TRUE(world.client.Receive(54, PeerChatMessageCommand("Hild", "", "Depot sweep, anyone?").payload));
    Frames(3);
    const auto shows = [&](const std::string& words) {
        for (int32_t line = 0; line < screen->GetChatList()->GetLineCount(); ++line)
            if (screen->GetChatList()->GetLine(line).find(words) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_EQ(screen->GetShownAreaId(), 22);
    EXPECT_EQ(screen->GetComponent("areatitle")->GetCaption(), Local("location.area12"));
    EXPECT_EQ(screen->GetPlayerList(GameClient::LocationPlayers)->GetItemCount(), 2);
    EXPECT_FALSE(shows("old area"));
    EXPECT_TRUE(shows("Depot sweep"));

    // Once on top again the lobby must not start the area over, since that would clear the chat a
    // second time.
    screens->RemoveScreen(box);
    Frames(3);
    ASSERT_EQ(screens->GetTopScreen().Get(), screen.Get());
    EXPECT_TRUE(shows("Depot sweep")) << "the line stays once the lobby takes input again";
}

TEST_F(Lobby, AnUnknownAreaChangesNothingShown)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    screen->GetChatList()->AddLine("a line");
    // The fixture's locations hold no area 99. Unlike the move to 22, this clears nothing, as
    // there is no area to start.
    profile->areaId = 99;
    screen->Refresh(false);
    EXPECT_EQ(screen->GetCurrentArea(), nullptr);
    EXPECT_EQ(screen->GetChatList()->GetLineCount(), 1);
}

// New game.

TEST_F(Lobby, TheFormStartsFromTheSettingsAndTheAreaOffersItsGameTypes)
{
    settings.gameTitle = "Dawn";
    // The saved type 0 is not on offer in area 22, so the form falls back on type 1.
    settings.gameType = 0;
    settings.timeout = 90;
    profile->areaId = 22;
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    EXPECT_EQ(screen->GetComponent("gamenameeditbox")->GetCaption(), "Dawn");
    EXPECT_EQ(screen->GetNewGame().turnTime, 90);
    EXPECT_FALSE(screen->GetGameTypeButton(0)->GetVisibleFlag());
    EXPECT_TRUE(screen->GetGameTypeButton(1)->GetVisibleFlag());
    // Area 22 offers only type 1.
    EXPECT_EQ(screen->GetNewGame().gameType, 1);
    EXPECT_EQ(screen->GetGameTypeButton(1)->GetPosition().x, -140.0f);
}

TEST_F(Lobby, AGameTypeButtonTakesTheTypeAtOnceAndMovesTheMarkerAndTheHint)
{
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    Click(screen->GetPageButton(LocationScreen::kNewGamePage));
    ASSERT_TRUE(screen->GetGameTypeButton(0)->GetVisibleFlag());
    ASSERT_TRUE(screen->GetGameTypeButton(1)->GetVisibleFlag());
    EXPECT_FALSE(screen->GetGameTypeButton(0)->IsEnabled());

    Click(screen->GetGameTypeButton(1));
    EXPECT_EQ(settings.gameType, 1);
    EXPECT_EQ(screen->GetNewGame().gameType, 1);
    EXPECT_FALSE(screen->GetGameTypeButton(1)->IsEnabled());
    EXPECT_TRUE(screen->GetGameTypeButton(0)->IsEnabled());
    const Vector3 button = screen->GetGameTypeButton(1)->GetPosition();
    const Vector3 marker = screen->GetComponent("gametypeswitch")->GetPosition();
    EXPECT_FLOAT_EQ(marker.x, button.x);
    EXPECT_FLOAT_EQ(marker.y, button.y);
    // The type's text, broken into lines that fit the hint's width.
    const IntrusivePtr<GUIComponent> hint = screen->GetComponent("gametypehint");
    std::string joined;
    const IntrusivePtr<Font> font = LanguageManager::Instance()->GetFontOrFirst(hint->GetFontIndex());
    // The breaks are line feeds put into the caption. Joining the lines without anything in
    // between must give back the text, so wrapping may neither drop nor add any other character.
    std::istringstream lines(hint->GetCaption());
    int32_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_LE(font->GetTextWidth(line), float(hint->GetWidth())) << line;
        joined += line;
    }
    EXPECT_GT(count, 1) << "the sample text is wider than the hint";
    EXPECT_EQ(joined, Local("Screen.NewGame.GameTypeHint1"));
    EXPECT_TRUE(SentIds().empty());
}

TEST_F(Lobby, ANameIsRefusedWhenEmptyOrFiltered)
{
    struct Case {
        const char* name;
        const char* box;
    };
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    screen->SelectPage(LocationScreen::kNewGamePage);
    // Blanks are trimmed before the check, so three spaces count as no name.
    for (const Case& c : {Case{"   ", "Screen.Main.gamenamerequire"}, Case{"", "Screen.Main.gamenamerequire"},
                          Case{" the blorp game ", "Screen.Main.gamenamereinvalid"}}) {
        screen->GetComponent("gamenameeditbox")->SetCaption(c.name);
        screen->GetComponent("newgamebutton")->Click(true);
        EXPECT_EQ(BoxText(), Local(c.box)) << '"' << c.name << '"';
        EXPECT_TRUE(SentIds().empty()) << '"' << c.name << '"';
        // A refused name must leave the settings as they were, which here means their default
        // title.
        EXPECT_EQ(settings.gameTitle, UserSettings().gameTitle) << '"' << c.name << '"';
        screens->RemoveScreen(screens->GetTopScreen());
        Frame();
    }
}

TEST_F(Lobby, ANewGameStoresTheSettingsAndSendsTheWholeRecord)
{
    // Set before the lobby opens, because the form takes its turn time from the settings then.
    settings.timeout = 75;
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    screen->SelectPage(LocationScreen::kNewGamePage);
    Click(screen->GetGameTypeButton(1));
    screen->GetComponent("gamenameeditbox")->SetCaption("  Dawn  raid  ");
    screen->GetComponent("passwordeditbox")->SetCaption(" pw ");
    // Changed behind the form's back: the record and the stored settings must follow the type
    // picked on the form, not this value.
    settings.gameType = 0;
    screen->GetComponent("newgamebutton")->Click(true);

    EXPECT_EQ(settings.gameTitle, "Dawn  raid");
    EXPECT_EQ(settings.gameType, 1);
    EXPECT_EQ(settings.timeout, 75);
    EXPECT_EQ(screen->GetComponent("gamenameeditbox")->GetCaption(), "  Dawn  raid  ");
    ASSERT_EQ(SentIds(), std::vector<int16_t>{101});
    // A second sequence from the fixture's start value 5 yields the same first number; this holds
    // as long as nothing else draws from the seeds before the game is created.
    const uint32_t seed = NewGameSeeds(5).Next();
    // Numbers travel lowest byte first, so 75 is 75, 0. Strings carry a 16-bit length ahead of
    // their characters: 10 for the trimmed name with its two inner spaces, and 4 for the password,
    // whose outer blanks are kept.
    const std::vector<uint8_t> expected = {
        0, 0, 0, 0, 0, 0, 0, 0,                    // game id: the server's to give
        0,                                         // not started
        0,                                         // kind
        1,                                         // game type
        2,                                         // teams
        75, 0,                                     // turn time
        0, 0,                                      // no creator
        10, 0, 'D', 'a', 'w', 'n', ' ', ' ', 'r', 'a', 'i', 'd', // the trimmed name
        0,                                         // list value
        0xFF, 0xFF,                                // extra value -1
        4, 0, ' ', 'p', 'w', ' ',                  // the password as typed
        1, 0,                                      // map setting 1
        uint8_t(seed), uint8_t(seed >> 8), uint8_t(seed >> 16), uint8_t(seed >> 24),
    };
    EXPECT_EQ(world.client.GetSent()[0].payload, expected);
}

// Clan creation.

TEST_F(Lobby, TheClanFormOpensInTheBrowserWithItsFieldsEncodedAndTheHashUnlogged)
{
    RecordingDesktop desktop;
    // The name and hash hold characters with a meaning of their own in a query: an unencoded &
    // would end the login field, and a + could be read as a space.
    world.client.SetAccountName("Hal dor&x");
    world.client.GetAccount().hash = "a+b/c=";
    PeerAbilitySet abilities;
    // The founding ability brings up the button; it is given through the encoded form that the
    // profile reads.
    abilities.entries = {{int8_t(LocationScreen::kClanFoundingAbility), 1}};
    ASSERT_TRUE(profile->abilities->Read(*FileOf(PeerEncode(abilities))));
    IntrusivePtr<LocationScreen> screen = OpenRunning();
    ASSERT_TRUE(screen->GetComponent("createclanbutton")->GetVisibleFlag());
    log.Clear();
    screen->GetComponent("createclanbutton")->Click(true);
    ASSERT_EQ(desktop.pages.size(), 1u);
    const std::string& page = desktop.pages[0];
    EXPECT_NE(page.find("/features/clan/createform.php?login=Hal%20dor%26x&hash=a%2Bb%2Fc%3D"), std::string::npos)
        << page;
    EXPECT_EQ(page.rfind("http", 0), 0u) << page;
    for (const std::string& line : log.Messages())
        EXPECT_EQ(line.find("a+b/c="), std::string::npos) << line;
}

// Demo.

TEST_F(Lobby, TheDemoLobbyShowsItsCannedPlayersAndGames)
{
    const DemoScreen* entry = FindDemoScreen(LocationScreenName);
    ASSERT_NE(entry, nullptr);
    IntrusivePtr<Screen> screen = entry->open(world);
    LocationScreen* lobby = dynamic_cast<LocationScreen*>(screen.Get());
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->GetGames().GetCount(), 3u);
    EXPECT_EQ(lobby->GetGameList()->GetItemCount(), 3);
    // The ignored player is left out, as the settings start.
    EXPECT_EQ(lobby->GetPlayerList(GameClient::LocationPlayers)->GetItemCount(), 4);
    EXPECT_EQ(lobby->GetPlayerList(GameClient::Friends)->GetItemCount(), 2);
}

} // namespace
