#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/combat/CombatSession.h"
#include "client/items/StuffKinds.h"
#include "client/mapview/MapView.h"
#include "client/screens/DemoRenderFixture.h"
#include "demo/DemoBattle.h"

namespace {

// A zone as the battle should draw it: a circle of radius cells round a
// cell, squashed to the map's diamonds.
struct ZoneCircle {
    Point16 cell;
    float radius;
};

// The demo battle's aims drawn, so that a zone picture that draws nothing
// is seen.
class BattleZonesRender : public DemoRenderTest {
protected:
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

        const std::vector<uint32_t> with = Shoot(std::string("zone-") + c.name);
        // The same frame without the zone: the preview taken away alone.
        session.ShowShotZones(hovered, hovered, nullptr);
        const std::vector<uint32_t> without = Shoot(std::string("zone-") + c.name + "-without");
        // A figure standing in the circle may hide a few rays.
        EXPECT_GE(RaysChanged(with, without, circle, 0.85f, 1.02f), 24) << c.name << ": the edge";
        EXPECT_GE(RaysChanged(with, without, circle, 0.3f, 0.5f), 24) << c.name << ": the inside";
        EXPECT_LE(RaysChanged(with, without, circle, 1.2f, 1.5f), 4) << c.name << ": outside";

        screens->RemoveAll();
        Frame();
    }
}

} // namespace
