#include "client/screens/DemoRenderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/screens/ScreenGuiLink.h"
#include "core/CodePage.h"
#include "gui/IconSet.h"
#include "gui/InputManager.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenManager.h"
#include "platform/OpenGLGraphicsDevice.h"
#include "scene/NodeFactory.h"
#include "scene/SceneFixture.h"

namespace {

// Every demo screen, each shot as "screen-<name>.png".
class DemoScreensRender : public DemoRenderTest {};

TEST_F(DemoScreensRender, EveryScreenIsShotOnceItsPicturesHavePlayedAndNoneIsBlank)
{
    ASSERT_TRUE(app->IsStarted()) << app->GetGraphics().GetErrorMessage();
    // What the view shows without a screen; a battle map's own corner may
    // be the same grass as its middle, so a screen is compared with this.
    Frame();
    const uint32_t background = Shoot("screen-background")[0];
    for (const DemoScreen& entry : DemoScreens()) {
        // In the middle, where no screen scrolls or hovers anything.
        app->GetGraphics().SetMousePos(400.0f, 300.0f);
        IntrusivePtr<Screen> screen = entry.open(*world);
        screens->AddScreen(screen, 0);
        // The game-finish screen types its rows in for about ten seconds.
        const int kMostFrames = 1200;
        int frames = 0;
        do {
            Frame();
        } while ((!screen->IsShown() || screen->HasPicturesPlaying()) && ++frames < kMostFrames);
        EXPECT_LT(frames, kMostFrames) << entry.name << " never settled";
        const std::vector<uint32_t> shot = Shoot("screen-" + entry.name);
        // A screen shows a panel, captions and buttons: many colours, and
        // the middle of the view is no longer the cleared background.
        std::set<uint32_t> colours(shot.begin(), shot.end());
        EXPECT_GT(colours.size(), 50u) << entry.name;
        size_t covered = 0;
        for (int y = 250; y < 350; ++y) {
            for (int x = 350; x < 450; ++x)
                covered += shot[size_t(y * 800 + x)] != background ? 1 : 0;
        }
        EXPECT_GT(covered, 5000u) << entry.name;
        screens->RemoveAll();
        Frame();
    }
}

} // namespace
