#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/combat/CombatSession.h"
#include "client/items/NameTables.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffRepository.h"
#include "client/mapview/MapView.h"
#include "client/screens/ScreenGuiLink.h"
#include "demo/DemoBattle.h"
#include "demo/DemoScreens.h"
#include "gui/IconSet.h"
#include "gui/InputManager.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenManager.h"
#include "platform/OpenGLGraphicsDevice.h"
#include "scene/NodeFactory.h"
#include "scene/SceneFixture.h"

namespace {

// A zone as the battle should draw it: a circle of radius cells round a
// cell, squashed to the map's diamonds.
struct ZoneCircle {
    Point16 cell;
    float radius;
};

// The demo battle's aims on the OpenGL device in an offscreen window, with
// the sample pictures, so that a zone picture that draws nothing is seen.
class BattleZonesRender : public testing::Test, protected SceneEnvironment {
protected:
    BattleZonesRender()
    {
        EXPECT_TRUE(m_installed);
        app = std::make_unique<EngineApplication>();
        Core::Instance()->SetCrashHandler(-1);
        input = std::make_unique<InputManager>(*Core::Instance());
        screens = std::make_unique<ScreenManager>(*input);
        world = std::make_unique<DemoWorld>(*input);
        world->client.SetGuiLink(new ScreenGuiLink());
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
    }
    ~BattleZonesRender() override
    {
        screens.reset();
        IntrusivePtr<TaskManager> tasks = Core::Instance()->GetTaskManager();
        tasks->RemoveAll();
        tasks->Update();
        ReleaseDemoBattle(*world);
        world.reset();
        input.reset();
        IconSet::RegistryInstance()->Clear();
        app.reset();
    }

    void Settle(const IntrusivePtr<Screen>& screen)
    {
        int frames = 0;
        do {
            clock.Advance(16);
            Core::Instance()->GetTaskManager()->Update();
        } while ((!screen->IsShown() || screen->HasPicturesPlaying()) && ++frames < 600);
    }

    std::vector<uint32_t> Shoot(const std::string& name)
    {
        const char* folder = std::getenv("TALVIK_BINARY_DIR");
        return DrawFrameToPng(*app, std::string(folder != nullptr ? folder : ".") + "/zone-" + name + ".png");
    }

    // Of 32 rays from the circle's centre, how many meet a changed pixel
    // between the two fractions of the radius.
    static int RaysChanged(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const ZoneCircle& circle,
                           float from, float to)
    {
        const Vector2 centre = MapView::Instance()->CellToScreen(circle.cell, true) + Vector2(400.0f, 300.0f);
        // The view's diamonds: 60 x 30 a cell, a radius of r cells each way.
        const Vector2 half(30.0f * std::sqrt(2.0f) * circle.radius, 15.0f * std::sqrt(2.0f) * circle.radius);
        int changed = 0;
        for (int ray = 0; ray < 32; ++ray) {
            const float angle = float(ray) * 6.2831853f / 32.0f;
            bool differs = false;
            for (float f = from; f <= to && !differs; f += 0.01f) {
                const int x = int(std::lround(centre.x + half.x * f * std::cos(angle)));
                const int y = int(std::lround(centre.y + half.y * f * std::sin(angle)));
                if (x >= 0 && x < 800 && y >= 0 && y < 600)
                    differs = a[size_t(y * 800 + x)] != b[size_t(y * 800 + x)];
            }
            changed += differs ? 1 : 0;
        }
        return changed;
    }

    bool m_installed = GraphicsDevice::Install(std::make_unique<OpenGLGraphicsDevice>());
    NodeFactory factory;
    std::unique_ptr<EngineApplication> app;
    std::unique_ptr<InputManager> input;
    std::unique_ptr<ScreenManager> screens;
    std::unique_ptr<DemoWorld> world;
};

// The rings round a shooter whose target is out of reach, the blast circle
// round the cell a grenade would hit and the optic's sight round the cell
// looked at: each changes the pixels inside its circle and on its edge, and
// leaves those well outside it alone. Without its picture the frame is the
// same inside and out.
TEST_F(BattleZonesRender, EachZoneIsDrawnRoundItsCellAsFarAsItReaches)
{
    ASSERT_TRUE(app->IsStarted()) << app->GetGraphics().GetErrorMessage();
    struct Case {
        const char* name;
        DemoAim aim;
    } cases[] = {{"ring", DemoAim::OutOfReach}, {"blast", DemoAim::Grenade}, {"optic", DemoAim::Optic}};
    for (const Case& c : cases) {
        app->GetGraphics().SetMousePos(400.0f, 300.0f);
        CombatSession& session = *world->session;
        IntrusivePtr<Screen> screen = OpenDemoBattleAim(*world, session, c.aim);
        ASSERT_TRUE(screen) << c.name;
        screens->AddScreen(screen, 0);
        Settle(screen);
        ASSERT_TRUE(session.GetViewZone()) << c.name << ": the aim shows a zone";

        const IntrusivePtr<CombatUnit> shooter = session.FindSelectedUnit();
        const StatBlock* stats = &shooter->GetStats();
        const Point16 hovered = session.GetHoveredCell();
        ZoneCircle circle{hovered, 0.0f};
        if (c.aim == DemoAim::OutOfReach) {
            circle = {shooter->GetCell(), shooter->GetEquippedStuff(1)->GetMaxDistance(stats)};
        } else {
            IntrusivePtr<StuffItem> item = new StuffItem();
            item->SetPrototype(session.GetItemPrototypeId());
            const auto* optic = dynamic_cast<const OpticPrototype*>(item->GetPrototype().Get());
            circle.radius = optic ? optic->GetViewRadius(stats) : item->GetSplashRadius();
        }
        ASSERT_GT(circle.radius, 0.5f) << c.name;

        const std::vector<uint32_t> with = Shoot(c.name);
        // The same frame without the zone: the preview taken away alone.
        session.ShowShotZones(hovered, hovered, nullptr);
        const std::vector<uint32_t> without = Shoot(std::string(c.name) + "-without");
        // A figure standing in the circle may hide a few rays.
        EXPECT_GE(RaysChanged(with, without, circle, 0.85f, 1.02f), 24) << c.name << ": the edge";
        EXPECT_GE(RaysChanged(with, without, circle, 0.3f, 0.5f), 24) << c.name << ": the inside";
        EXPECT_LE(RaysChanged(with, without, circle, 1.2f, 1.5f), 4) << c.name << ": outside";

        screens->RemoveAll();
        clock.Advance(16);
        Core::Instance()->GetTaskManager()->Update();
    }
}

} // namespace
