#include "client/screens/ScreenGuiLink.h"

#include <gtest/gtest.h>

#include "gui/ScreenFixture.h"

namespace {

class ScreenLink : public ScreenTest {};

} // namespace

TEST_F(ScreenLink, TheTopScreensNameIsTheLatestOpenScreens)
{
    IntrusivePtr<ScreenGuiLink> link(new ScreenGuiLink());
    EXPECT_EQ(link->GetTopScreenName(), "");
    Open("tests/client/fixtures/intro/first.xml");
    EXPECT_EQ(link->GetTopScreenName(), "IntroScreen");
    link->ShowMessageBox("Over the intro", false, false);
    Frame();
    EXPECT_EQ(link->GetTopScreenName(), "PopupScreen");
}
