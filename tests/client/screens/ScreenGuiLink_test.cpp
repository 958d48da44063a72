/*
 * Drives the screen link against a live screen manager and checks what its boxes do when a button
 * is clicked. Each test opens a box through the link, runs a frame so the box is there, clicks,
 * and then looks at three records: the web pages opened, the programs started and the log. Nothing
 * leaves the test process, because pages and programs are only recorded.
 */
#include "client/screens/ScreenGuiLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/protocol/GameClient.h"
#include "client/screens/RecordedStarts.h"
#include "core/Startup.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenFixture.h"

namespace {

const char kScreen[] = "tests/client/fixtures/intro/first.xml";

// The program's screen link over a screen manager of the test's own, with
// the game client the box's actions reach; programs and web pages are
// recorded instead of started.
class ScreenGuiLinkTest : public ScreenTest {
protected:
    ScreenGuiLinkTest()
    {
        game.SetAccountName("Ann");
        game.GetAccount().hash = "f00d";
    }

    // Gives null both when no screen of that name is open and when the one found is not a message
    // box, so callers need a single check.
    IntrusivePtr<MessageBoxScreen> Box() const
    {
        IntrusivePtr<ScreenBase> box = screens->FindScreen("PopupScreen");
        return IntrusivePtr<MessageBoxScreen>(dynamic_cast<MessageBoxScreen*>(box.Get()));
    }
    // Clicks the box's button and runs frames until the box has gone.
    void Press(const char* button)
    {
        ASSERT_TRUE(Box());
        Box()->GetComponent(button)->Click(true);
        // Closing takes some frames. The limit of 100 makes a box that stays open fail the check
        // below instead of hanging the test.
        for (int i = 0; i < 100 && Box(); ++i)
            Frame(50);
        EXPECT_FALSE(Box());
    }

    GameClient game{input};
    ScreenGuiLink link;
    RecordedStarts starts;
    const std::vector<std::string>& started = RecordedStarts::Programs();
};

TEST_F(ScreenGuiLinkTest, TheTopScreenIsTheLastOneOpened)
{
    EXPECT_EQ(link.GetTopScreenName(), "");
    IntrusivePtr<Screen> first = Open(kScreen);
    link.ShowMessageBox("Note", false, false);
    EXPECT_EQ(link.GetTopScreenName(), "PopupScreen");
    EXPECT_NE(first->GetName(), "PopupScreen");
}

TEST_F(ScreenGuiLinkTest, AQuestionBoxsYesOpensTheLiftBanPage)
{
    // The two buttons get different actions, so the records show which of them ran: yes gives a
    // page and no program, no the reverse.
    link.ShowQuestionBox("Banned", GuiLink::BoxAction::OpenLiftBanPage, GuiLink::BoxAction::Relaunch);
    Frame(50);
    ASSERT_TRUE(Box());
    EXPECT_EQ(Box()->GetComponent("messagetext")->GetCaption(), "Banned");
    Press("yesbutton");
    EXPECT_EQ(desktop.pages, std::vector<std::string>{"https://www.talvik.example/shop/liftban.php?login=Ann&hash=f00d"});
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Core shutdown"));
    EXPECT_TRUE(started.empty());
}

TEST_F(ScreenGuiLinkTest, AQuestionBoxsNoStartsTheLoaderAgain)
{
    link.ShowQuestionBox("Banned", GuiLink::BoxAction::OpenLiftBanPage, GuiLink::BoxAction::Relaunch);
    Frame(50);
    Press("nobutton");
    EXPECT_TRUE(desktop.pages.empty());
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Core shutdown"));
    EXPECT_EQ(started, std::vector<std::string>{GetProgramFolder() + "/talvik.exe"});
}

TEST_F(ScreenGuiLinkTest, AButtonThatDoesNothingOnlyClosesTheBox)
{
    link.ShowQuestionBox("Sure?", GuiLink::BoxAction::Nothing, GuiLink::BoxAction::Nothing);
    Frame(50);
    Press("yesbutton");
    EXPECT_TRUE(desktop.pages.empty());
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(log.Has(LogLevel::Hint, "Core shutdown"));
}

} // namespace
