/*
 * Drives the main menu through clicks and frames, then checks what comes out of it: messages
 * recorded by the demo client, pages the desktop was asked to open, log entries and the stack of
 * open screens. The fixture owns the client and the recorders and clears the shared squad list and
 * quit flag after each test. Tests that need an account call Enter before OpenMenu, since the
 * entry reply brings the account record. The closing test needs no fixture and checks the welcome
 * text's formatting directly.
 */
#include "client/screens/lobby/MainMenuScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/protocol/AccountHandlers.h"
#include "client/protocol/ClientLoopback.h"
#include "client/screens/lobby/MakeTeamScreen.h"
#include "core/Config.h"
#include "core/util/file/BaseFile.h"
#include "demo/DemoScreens.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "client/units/FaceFixtures.h"
#include "gui/ScreenFixture.h"
#include "peer/PeerLogin.h"
#include "support/RecordingDesktop.h"

namespace {

// The main menu on the demo's recording client (named "Haldor"), whose
// screen link is the recording one; strings travel with 16-bit lengths, as
// start-up sets.
class MainMenu : public ScreenTest {
protected:
    MainMenu()
    {
        world.client.SetGuiLink(gui);
    }
    ~MainMenu() override
    {
        // Both are globals that outlive the fixture. A squad left here would change what play does
        // in the next test: with none it opens team creation, with one or two it sends a message.
        AccountProfiles.clear();
        QuitRequested = false;
        // Team creation draws its figures from the program's face elements:
        // their pictures go with this test's graphics device.
        screens->RemoveAll();
        Frame();
        UseFaceFolder(UnitFaceRepository::Instance()->GetFolder());
    }

    // Runs twenty frames before returning, so callers click on a menu that has already been
    // updated. Whatever a test wants the menu to start from, such as flags, squads or settings, is
    // put in place before this call.
    IntrusivePtr<MainMenuScreen> OpenMenu()
    {
        IntrusivePtr<MainMenuScreen> menu = new MainMenuScreen(world.client, Config::Instance()->GetSettings());
        screens->AddScreen(menu, 0);
        Frames(20);
        return menu;
    }

    // The entry reply (command 34) as the server sends it, with the login's
    // account record.
    void Enter(const PeerLogin& login)
    {
        // A failed ASSERT leaves only this helper: the calling test carries on, with dispatch in
        // whatever state it was.
        ASSERT_TRUE(world.client.Receive(34, PeerEntryReply(login).payload));
        // Starts the test with dispatch running, so a pause seen after a click comes from that
        // click.
        world.client.SetDispatchPaused(false);
    }

    std::string Caption(const IntrusivePtr<MainMenuScreen>& menu, const char* name)
    {
        return menu->GetComponent(name)->GetCaption();
    }

    // Gives an empty name when no screen is open, so FramesUntil can poll it between two screens
    // without touching a null pointer.
    std::string TopName() const
    {
        IntrusivePtr<ScreenBase> top = screens->GetTopScreen();
        return top ? top->GetName() : "";
    }

    // The box on top; null when another screen is.
    IntrusivePtr<MessageBoxScreen> TopBox() const
    {
        IntrusivePtr<ScreenBase> top = screens->GetTopScreen();
        // dynamic_cast gives null both for another kind of screen and for a null top, so one test
        // of the result covers both.
        return IntrusivePtr<MessageBoxScreen>(dynamic_cast<MessageBoxScreen*>(top.Get()));
    }

    // Checks before each frame and once more after the last, so a condition that already holds
    // costs no frame and one met by the final frame still counts. A condition that never comes
    // true ends in false after limit frames instead of hanging.
    bool FramesUntil(const std::function<bool()>& done, int limit = 200)
    {
        for (int frame = 0; frame < limit; ++frame) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }

    static std::string Local(const char* key) { return LanguageManager::Instance()->GetLocalText(key); }

    DemoWorld world{input};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
    RecordingDesktop desktop;
};

TEST_F(MainMenu, TheAccountsFlagsDecidePlayChargeAndTheLockText)
{
    // Searching for an empty text succeeds at position 0 of any string, so without this check
    // every welcome below would count as locked.
    ASSERT_FALSE(Local("msg.exit_locked").empty());
    struct Case {
        uint8_t playLocked;
        uint8_t shopEnabled;
    };
    // All four combinations of the two flags, so a button that followed the other one's flag would
    // fail in the mixed rounds.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{1, 0}, Case{0, 0}}) {
        PeerLogin login;
        login.playLocked = c.playLocked;
        login.shopEnabled = c.shopEnabled;
        Enter(login);
        // Replaces the previous round's entry, so there is exactly one squad each time and an
        // unlocked play sends one message.
        AccountProfiles.assign(1, new PlayerProfile(7, "Squad", 1));
        IntrusivePtr<MainMenuScreen> menu = OpenMenu();
        // to_string widens the byte to a number; streamed directly, it would print as a character.
        const std::string label = "locked " + std::to_string(c.playLocked) + ", shop " + std::to_string(c.shopEnabled);
        ASSERT_TRUE(menu->IsLoaded()) << label;
        EXPECT_EQ(menu->GetName(), MainMenuScreenName);
        EXPECT_EQ(menu->GetComponent("playbutton")->IsEnabled(), c.playLocked == 0) << label;
        EXPECT_EQ(menu->GetComponent("chargebutton")->IsEnabled(), c.shopEnabled != 0) << label;
        const std::string welcome = Caption(menu, "welcometext");
        EXPECT_NE(welcome.find(DemoWorld::CannedAccountName), std::string::npos) << welcome;
        EXPECT_EQ(welcome.find(Local("msg.exit_locked")) != std::string::npos, c.playLocked != 0) << welcome;

        Click(menu->GetComponent("playbutton"));
        EXPECT_EQ(world.client.GetSent().size(), c.playLocked == 0 ? 1u : 0u) << "a locked play sends nothing; " << label;
        world.client.ClearSent();
        screens->RemoveAll();
        Frames(2);
    }
}

TEST_F(MainMenu, TheVersionShowsTheBuildTextAndAHoveredButtonKeepsItsWidth)
{
    IntrusivePtr<MainMenuScreen> menu = OpenMenu();
    EXPECT_EQ(Caption(menu, "version"), "(build Oct 27 2008 13:38:54)");

    IntrusivePtr<GUIComponent> play = menu->GetComponent("playbutton");
    const float width = play->GetNode()->GetQuad().boundWidth;
    EXPECT_FLOAT_EQ(width, 160.0f);
    MoveMouse(play->GetWorldPosition().x, play->GetWorldPosition().y);
    Frames(3);
    // Without this, the width check below could pass simply because the pointer missed the button.
    ASSERT_TRUE(play->IsHovered());
    EXPECT_FLOAT_EQ(play->GetNode()->GetQuad().boundWidth, width) << "under the mouse";
    MoveMouse(0.0f, 290.0f);
    Frames(3);
    EXPECT_FALSE(play->IsHovered());
    EXPECT_FLOAT_EQ(play->GetNode()->GetQuad().boundWidth, width) << "after the mouse left";
}

TEST_F(MainMenu, PlayWithoutSquadsOpensTeamCreationBehindATransition)
{
    Enter(PeerLogin());
    IntrusivePtr<MainMenuScreen> menu = OpenMenu();
    Click(menu->GetComponent("playbutton"));
    EXPECT_TRUE(world.client.IsDispatchPaused()) << "held while the transition runs";
    // Pressed again while the transition is running; the screen count below shows that no second
    // team creation was queued.
    Click(menu->GetComponent("playbutton"));
    ASSERT_TRUE(FramesUntil([&] { return TopName() == MakeTeamScreenName; }));
    // Runs on past the first sight of team creation, so the transition can finish and a second
    // screen would have time to appear.
    Frames(80);
    EXPECT_FALSE(IsOpen(menu.Get())) << "the transition took the menu away";
    EXPECT_EQ(screens->GetScreenCount(), 1) << "one team creation, though play was pressed twice";
    EXPECT_FALSE(world.client.IsDispatchPaused());
    EXPECT_TRUE(world.client.GetSent().empty());
}

TEST_F(MainMenu, PlayWithTwoSquadsSelectsTheFirstOnce)
{
    Enter(PeerLogin());
    AccountProfiles = {new PlayerProfile(0, "First", 1), new PlayerProfile(0, "Second", 1)};
    // Eight different bytes make the order visible: the payload must be 8, 7, 6 down to 1, lowest
    // byte first. The second squad's id would begin with 9 instead.
    AccountProfiles[0]->playerId = 0x0102030405060708;
    AccountProfiles[1]->playerId = 9;
    IntrusivePtr<MainMenuScreen> menu = OpenMenu();
    // Paused by hand, so the check below proves that play itself resumes dispatch.
    world.client.SetDispatchPaused(true);
    Click(menu->GetComponent("playbutton"));
    Click(menu->GetComponent("playbutton"));
    ASSERT_EQ(world.client.GetSent().size(), 1u);
    EXPECT_EQ(world.client.GetSent()[0].id, 32);
    EXPECT_EQ(world.client.GetSent()[0].payload, (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_FALSE(world.client.IsDispatchPaused()) << "the server's answer may come in";
    EXPECT_FALSE(menu->GetComponent("playbutton")->IsEnabled());
    EXPECT_TRUE(gui->steps.empty());
}

TEST_F(MainMenu, QuitEndsTheProgramOnTheNextUpdateOnlyAfterYes)
{
    IntrusivePtr<MainMenuScreen> menu = OpenMenu();
    // No account is entered here, so the button's state is remembered rather than assumed and
    // compared after the box closes.
    const bool playEnabled = menu->GetComponent("playbutton")->IsEnabled();

    Click(menu->GetComponent("quitbutton"));
    ASSERT_TRUE(TopBox());
    EXPECT_EQ(TopBox()->GetComponent("messagetext")->GetCaption(), Local("Screen.Main.quitquestion"));
    Click(TopBox()->GetComponent("nobutton"));
    ASSERT_TRUE(FramesUntil([&] { return TopName() == MainMenuScreenName; }));
    // Gives a quit wrongly started by the no button time to show itself.
    Frames(20);
    EXPECT_FALSE(QuitRequested);
    EXPECT_FALSE(log.Has(LogLevel::Hint, "Core shutdown"));
    EXPECT_EQ(screens->GetScreenCount(), 1);
    EXPECT_EQ(menu->GetComponent("playbutton")->IsEnabled(), playEnabled) << "the menu as it was";

    Click(menu->GetComponent("quitbutton"));
    ASSERT_TRUE(TopBox());
    Click(TopBox()->GetComponent("yesbutton"));
    EXPECT_FALSE(log.Has(LogLevel::Hint, "Core shutdown")) << "not before the box has gone";
    // The wait may stop at either of two points: the flag is raised but not yet acted on, or the
    // update has already consumed it and logged the shutdown. In the first case one more frame
    // must finish the job; both paths then meet the same final checks.
    ASSERT_TRUE(FramesUntil([&] { return QuitRequested || log.Has(LogLevel::Hint, "Core shutdown"); }));
    if (QuitRequested) {
        EXPECT_FALSE(log.Has(LogLevel::Hint, "Core shutdown"));
        Frame();
    }
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Core shutdown"));
    EXPECT_EQ(Core::Instance()->GetExitCode(), 0);
    EXPECT_FALSE(QuitRequested) << "taken by the update that ended the program";
}

TEST_F(MainMenu, MoreOpensTheHomeLinkAndOnlyAWebAddress)
{
    struct Case {
        const char* link;
        bool opened;
    };
    for (const Case& c : {Case{"https://www.talvik.example/", true}, Case{"http://home.example/a?b=c", true},
                          Case{"file:///etc/passwd", false}, Case{"xterm -e sh", false}, Case{"", false}}) {
        // Log and page list are emptied each round, so a warning or page from an earlier link
        // can't satisfy this one.
        log.Clear();
        desktop.pages.clear();
        Config::Instance()->GetSettings().homeLink = c.link;
        IntrusivePtr<MainMenuScreen> menu = OpenMenu();
        Click(menu->GetComponent("morebutton"));
        // The page must equal the link character for character, query included; a refused link
        // must leave the list empty.
        EXPECT_EQ(desktop.pages, c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{}) << c.link;
        EXPECT_EQ(log.Has(LogLevel::Warning, "Cannot open the home page: not a web address"), !c.opened) << c.link;
        screens->RemoveAll();
        Frames(2);
    }
}

TEST_F(MainMenu, ChargeOpensTheChargePageWithLoginAndHashEncodedAndNeverLogsIt)
{
    world.client.SetAccountName("Ann Lee&Co");
    PeerLogin login;
    login.hash = "a b&c=d";
    Enter(login);
    IntrusivePtr<MainMenuScreen> menu = OpenMenu();
    Click(menu->GetComponent("chargebutton"));
    // Space becomes %20, & becomes %26 and = becomes %3D. Left raw, the & in "a b&c=d" would end
    // the hash at "a b" and start a parameter named c.
    const std::string page = "https://www.talvik.example/shop/charge.php?login=Ann%20Lee%26Co&hash=a%20b%26c%3Dd";
    EXPECT_EQ(desktop.pages, std::vector<std::string>{page});
    // Looks for the hash both as given and as encoded, since logging the finished address would
    // reveal only the second form.
    for (const std::string& message : log.Messages()) {
        EXPECT_EQ(message.find("a b&c"), std::string::npos) << message;
        EXPECT_EQ(message.find("a%20b"), std::string::npos) << message;
    }
}

TEST_F(MainMenu, OptionsOpenOnTopOfTheMenuWithoutATransition)
{
    IntrusivePtr<MainMenuScreen> menu = OpenMenu();
    Click(menu->GetComponent("optionsbutton"));
    EXPECT_EQ(TopName(), OptionsScreenName) << "at once";
    EXPECT_TRUE(IsOpen(menu.Get()));
    EXPECT_EQ(screens->GetScreenCount(), 2);
}

TEST_F(MainMenu, ShowMainMenuOpensTheMenuBehindATransitionAndResumesDispatch)
{
    ShowMainMenu();
    EXPECT_TRUE(world.client.IsDispatchPaused());
    ASSERT_TRUE(FramesUntil([&] { return TopName() == MainMenuScreenName; }));
    // Checked with no further frames: dispatch must be running again by the time the menu is on
    // top.
    EXPECT_FALSE(world.client.IsDispatchPaused());
}

TEST(MainMenuWelcome, AnyFormatOrNameGivesATextAndNoFault)
{
    const std::string longName(300, 'n');
    struct Case {
        const char* what;
        std::string format;
        std::string name;
        std::string lock;
        std::string expected;
    };
    // The first conversion takes the name and the second the lock text, but only %s is replaced.
    // In "Level %d of %s" the %d uses up the name's turn and stays as written, so %s gets the lock
    // text, not Ann. Later conversions are copied unchanged. Inserted text is not scanned again,
    // so "100%d" survives, while a # in the name becomes "##{<0}" so that the mark-up after it
    // shows as plain text.
    const Case cases[] = {
        {"plain", "Welcome, %s!%s", "Ann", "", "Welcome, Ann!"},
        {"locked", "Welcome, %s! %s", "Ann", "Locked.", "Welcome, Ann! Locked."},
        {"a number where the name goes", "Level %d of %s", "Ann", "", "Level %d of "},
        {"a third conversion", "%s%s%s", "Ann", "x", "Annx%s"},
        {"a conversion never executed", "%s%n", "Ann", "", "Ann%n"},
        {"a 300-character name", "<%s>%s", longName, "", "<" + longName + ">"},
        {"mark-up in the name", "%s%s", "#{!0xFFFF0000}red", "", "##{<0}{!0xFFFF0000}red"},
        {"a percent sign in the name", "%s%s", "100%d", "", "100%d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainMenuWelcomeText(c.format, c.name, c.lock), c.expected) << c.what;
}

} // namespace
