#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/items/GameContainer.h"
#include "client/items/ItemFixtures.h"
#include "client/items/StuffItem.h"
#include "gui/IconSet.h"
#include "gui/LanguageManager.h"
#include "platform/OpenGLGraphicsDevice.h"
#include "scene/NodeFactory.h"
#include "scene/SceneFixture.h"

namespace {

const uint32_t kBackground = 0xFFD0D0D0;

// The icons of the fixture items on the OpenGL device in an offscreen
// 800 x 600 window, with the sample fonts for their counts.
class ItemIconRenderTest : public testing::Test, protected SceneEnvironment {
protected:
    ItemIconRenderTest()
    {
        EXPECT_TRUE(m_installed);
        app = std::make_unique<EngineApplication>();
        Core::Instance()->SetCrashHandler(-1);
        // A light band behind the row, so that the black counts show.
        IntrusivePtr<SceneNode> band = MakeQuadNode(800.0f, 160.0f, kBackground);
        band->SetPositionXYZ(0.0f, 0.0f, 10.0f);
        app->AddNode(band, true, true);
    }
    ~ItemIconRenderTest() override
    {
        // The language's icons hold textures of this device.
        IconSet::RegistryInstance()->Clear();
        app.reset();
    }

    // Puts the icon at the centre of the slot of the row.
    void Show(const IntrusivePtr<SceneNode>& icon, int32_t slot)
    {
        ASSERT_TRUE(icon) << "slot " << slot;
        icon->SetPositionXYZ(SlotX(slot), 0.0f, 0.0f);
        app->AddNode(icon, true, true);
        icon->UpdateWorldTransform();
    }

    static float SlotX(int32_t slot) { return -330.0f + 110.0f * float(slot); }

    // Pixels of a box of the slot, in the icon's frame, that pass the test.
    template <class Test>
    static int Count(const std::vector<uint32_t>& frame, int32_t slot, int left, int top, int right, int bottom,
                     Test test)
    {
        int count = 0;
        const int centre = int(SlotX(slot)) + 400;
        for (int y = 300 + top; y < 300 + bottom; ++y) {
            for (int x = centre + left; x < centre + right; ++x)
                count += test(frame[size_t(y * 800 + x)] & 0xFFFFFF) ? 1 : 0;
        }
        return count;
    }
    static bool Background(uint32_t p) { return p == (kBackground & 0xFFFFFF); }
    static int Drawn(const std::vector<uint32_t>& frame, int32_t slot)
    {
        return Count(frame, slot, -50, -40, 50, 40, [](uint32_t p) { return !Background(p); });
    }
    static int Reddish(const std::vector<uint32_t>& frame, int32_t slot)
    {
        return Count(frame, slot, -50, -40, 50, 40, [](uint32_t p) {
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            return r > 0x60 && r > 2 * g && r > 2 * b;
        });
    }
    // Near-black pixels: the counts' text.
    static int Dark(const std::vector<uint32_t>& frame, int32_t slot, int left, int top, int right, int bottom)
    {
        return Count(frame, slot, left, top, right, bottom, [](uint32_t p) {
            return ((p >> 16) & 0xFF) < 0x30 && ((p >> 8) & 0xFF) < 0x30 && (p & 0xFF) < 0x30;
        });
    }

    bool m_installed = GraphicsDevice::Install(std::make_unique<OpenGLGraphicsDevice>());
    NodeFactory factory;
    std::unique_ptr<EngineApplication> app;
    ItemPrototypes prototypes;
};

// The row of the closing note: plain, worn, unusable, modified, a stack with
// its count, a weapon with its ammunition count, one whose ammunition is
// missing.
TEST_F(ItemIconRenderTest, RowOfIcons)
{
    ASSERT_TRUE(app->IsStarted()) << app->GetGraphics().GetErrorMessage();
    ASSERT_NE(LanguageManager::Instance()->GetFontOrFirst(0), nullptr);
    StatBlock unit;
    unit.skills[1] = 40;

    Show(MakeItem(100)->BuildView(&unit, 10, true), 0);
    IntrusivePtr<StuffItem> worn = MakeItem(100);
    worn->SetAttrition(3);
    Show(worn->BuildView(&unit, 10, true), 1);
    Show(MakeItem(200)->BuildView(&unit, 1, true), 2); // needs level 5
    Show(MakeItem(100, 1, {ModSacred, ModGodly})->BuildView(&unit, 10, true), 3);
    IntrusivePtr<StuffItem> stack = MakeItem(300);
    stack->SetCount(2);
    Show(stack->BuildView(&unit, 10, true), 4);

    IntrusivePtr<GameContainer> pouch(new GameContainer(1, 10));
    IntrusivePtr<StuffItem> bullets = MakeItem(400, 2);
    bullets->SetCount(25);
    pouch->AddStuff(bullets, -1);
    Show(CreateItemIcon(*MakeItem(200), pouch.Get(), &unit, 10), 5);
    IntrusivePtr<GameContainer> empty(new GameContainer(3, 10));
    Show(CreateItemIcon(*MakeItem(200), empty.Get(), &unit, 10), 6);
    EXPECT_EQ(CreateItemIcon(*MakeItem(100), pouch.Get(), &unit, 10), nullptr) << "armour has no weapon icon";

    const char* build = std::getenv("TALVIK_BINARY_DIR");
    const std::string png = std::string(build ? build : ".") + "/item_icons_render.png";
    const std::vector<uint32_t> frame = DrawFrameToPng(*app, png);
    for (int32_t slot = 0; slot < 7; ++slot)
        EXPECT_GT(Drawn(frame, slot), 200) << "slot " << slot;
    EXPECT_GT(Reddish(frame, 1), Reddish(frame, 0) + 200) << "the worn vest is tinted";
    EXPECT_GT(Reddish(frame, 2), 100) << "the red cross over the unusable pistol";
    EXPECT_GT(Count(frame, 3, -32, -20, -12, 0, [](uint32_t p) { return ((p >> 16) & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) < 0x40; }), 5)
        << "the modified vest carries its orange star";
    EXPECT_GT(Dark(frame, 4, 10, 0, 34, 24), 5) << "the stack's count";
    EXPECT_EQ(Dark(frame, 0, 10, 0, 34, 24), 0) << "a single item shows none";
    EXPECT_GT(Dark(frame, 5, 44, 10, 65, 34), 5) << "the ammunition's count";
    EXPECT_EQ(Dark(frame, 6, 44, 10, 65, 34), 0) << "missing ammunition shows no number";
    EXPECT_GT(Count(frame, 6, 35, 5, 65, 30, [](uint32_t p) { return !Background(p); }), 10)
        << "but its dimmed picture";
}

} // namespace
