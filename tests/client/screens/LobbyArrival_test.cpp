#include <gtest/gtest.h>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/UserConfig.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/screens/lobby/LocationScreen.h"
#include "demo/DemoScreens.h"
#include "gui/ScreenFixture.h"
#include "peer/PeerDemoLobby.h"
#include "support/TempFolder.h"

namespace {

// The demo server's answer to a squad's selection, handed to the client one
// command at a time as its dispatch would: commands wait while the dispatch
// is paused.
class LobbyArrival : public ScreenTest {
protected:
    LobbyArrival() : stuffFolder(StuffRepository::Instance()->GetFolder()), shortStrings(ShortStringLengths)
    {
        ShortStringLengths = true;
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
        world.client.SetGuiLink(new ScreenGuiLink());
        LocationScreen::WelcomeShown() = false;
    }
    ~LobbyArrival() override
    {
        StuffRepository::Instance()->SetFolder(stuffFolder);
        ShortStringLengths = shortStrings;
    }

    // Hands over the next waiting reply unless the dispatch is paused.
    void DispatchOne()
    {
        if (next < replies.size() && !world.client.IsDispatchPaused()) {
            EXPECT_TRUE(world.client.Receive(replies[next].id, replies[next].payload)) << replies[next].id;
            ++next;
        }
    }

    LocationScreen* Lobby() const
    {
        return dynamic_cast<LocationScreen*>(screens->FindScreen(LocationScreenName).Get());
    }

    std::string stuffFolder;
    bool shortStrings;
    TempFolder folder;
    UserConfig config{folder.Path() + "/"};
    DemoWorld world{input};
    std::vector<PeerCommand> replies = PeerDemoLobbyReplies();
    size_t next = 0;
};

TEST_F(LobbyArrival, TheLocationOpensBehindATransitionThenTheWaitingGamesAndChatArrive)
{
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_EQ(replies[2].id, 51);
    // The squad, the world and the location.
    for (int step = 0; step < 3; ++step)
        DispatchOne();
    ASSERT_NE(world.client.GetLobbyData().profile, nullptr);
    EXPECT_EQ(world.client.GetLobbyData().profile->level, PeerDemoLevel);
    EXPECT_TRUE(world.client.IsDispatchPaused());
    EXPECT_EQ(Lobby(), nullptr);

    // The games wait until the lobby's first update resumes the dispatch.
    bool resumedWithoutLobby = false;
    for (int frame = 0; frame < 200 && next < replies.size(); ++frame) {
        DispatchOne();
        Frame(20);
        resumedWithoutLobby = resumedWithoutLobby || (!world.client.IsDispatchPaused() && Lobby() == nullptr);
    }
    EXPECT_FALSE(resumedWithoutLobby);
    // The transition's fade ends.
    for (int frame = 0; frame < 40; ++frame)
        Frame(20);
    LocationScreen* lobby = Lobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(screens->GetTopScreen()->GetName(), LocationScreenName);
    EXPECT_FALSE(world.client.IsDispatchPaused());
    EXPECT_EQ(next, replies.size());
    EXPECT_EQ(lobby->GetShownAreaId(), PeerDemoArea);
    EXPECT_EQ(lobby->GetGameList()->GetItemCount(), 3);
    EXPECT_EQ(lobby->GetPlayerList(GameClient::LocationPlayers)->GetItemCount(), 4);
    bool chatLine = false;
    for (int32_t line = 0; line < lobby->GetChatList()->GetLineCount(); ++line)
        chatLine = chatLine || lobby->GetChatList()->GetLine(line).find("team fight") != std::string::npos;
    EXPECT_TRUE(chatLine);
}

} // namespace
