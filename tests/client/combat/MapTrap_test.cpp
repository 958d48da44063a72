/*
 * Puts a trap's picture through its life on the battle map and reads the result from its root
 * scene node. A first on-map cell handed to Update places the node and starts a fade-in, further
 * on-map cells leave it where it stands, and an off-map cell starts a fade-out and logs a hint.
 * The tests look at the node's last animation key rather than at drawn frames, so a fade can be
 * checked as soon as it starts. View, game timer and log come from the fixture, which sets the map
 * size before a trap is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../MapFixtures.h"
#include "client/combat/MapTrap.h"

namespace {

const char* const MinePicture = "tests/client/fixtures/combat/mine.xml";

class MapTrapTest : public MapSceneTest {
protected:
    void SetUp() override
    {
        MapSceneTest::SetUp();
        view.SetMapSize(20, 20, nullptr);
    }

    // A node without a child list gives an empty vector. The vector holds counted references, so
    // the children outlive a change to the node's list while a test looks at them.
    static std::vector<IntrusivePtr<SceneNode>> Children(const SceneNode& node)
    {
        std::vector<IntrusivePtr<SceneNode>> children;
        if (node.GetChildren()) {
            for (const IntrusivePtr<HierarchyNode>& child : node.GetChildren()->nodes) {
                children.push_back(NodeAs<SceneNode>(child));
            }
        }
        return children;
    }

    // The colour of the root's last key and its time from now; (0, 0)
    // without keys.
    static std::pair<int64_t, uint32_t> LastKey(const SceneNode& node)
    {
        if (node.GetKeys().empty()) {
            return {0, 0};
        }
        // The pair holds the time first, then the colour. A fade that has just begun reads its
        // full length, and the same key reads 1000 less once the game timer has moved on by 1000.
        const AnimationKey& key = *node.GetKeys().back();
        return {key.GetTime() - node.Now(), key.GetColour()};
    }

    bool OnMapLayer(const SceneNode& node) const
    {
        const std::vector<IntrusivePtr<SceneNode>> onMap = Children(*view.GetMapLayer());
        // Compared by address, so another node that merely looks the same does not count.
        return std::any_of(onMap.begin(), onMap.end(), [&node](const IntrusivePtr<SceneNode>& child) {
            return child.Get() == &node;
        });
    }
};

} // namespace

TEST_F(MapTrapTest, ThePictureStandsOnARingTintedByItsOwner)
{
    const struct {
        bool enemy;
        uint32_t ring;
    } cases[] = {{true, MapTrap::EnemyRingColour}, {false, MapTrap::OwnRingColour}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enemy);
        IntrusivePtr<MapTrap> trap(new MapTrap(MinePicture, c.enemy));
        const SceneNode& root = *trap->GetRoot();
        EXPECT_TRUE(OnMapLayer(root));
        // Until the first Update the cell lies off the map, which is why the first real cell
        // counts as an arrival.
        EXPECT_EQ(trap->GetCell(), Point16(-1, -1000));
        EXPECT_EQ(root.GetLayer(), 3);
        EXPECT_EQ(root.GetTimer(), Core::Instance()->GetGameTimer());
        const std::vector<IntrusivePtr<SceneNode>> children = Children(root);
        ASSERT_EQ(children.size(), 2u);
        // The two children are told apart by quad width, 24 for the picture and 64 for the ring,
        // so their order in the list does not matter.
        const auto picture = std::find_if(children.begin(), children.end(), [](const IntrusivePtr<SceneNode>& node) {
            return node->GetQuad().width == 24.0f;
        });
        const auto ring = std::find_if(children.begin(), children.end(), [](const IntrusivePtr<SceneNode>& node) {
            return node->GetQuad().width == 64.0f;
        });
        ASSERT_NE(picture, children.end());
        ASSERT_NE(ring, children.end());
        for (uint32_t colour : (*ring)->GetQuad().colours) {
            EXPECT_EQ(colour, c.ring);
        }
        EXPECT_FLOAT_EQ((*ring)->GetPosition().z, 0.2f);
        EXPECT_EQ((*ring)->GetLayer(), 3);
        EXPECT_EQ((*picture)->GetLayer(), 3);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MapTrapTest, TheFirstCellOnTheMapPlacesItAndLaterOnesLeaveItThere)
{
    IntrusivePtr<MapTrap> trap(new MapTrap(MinePicture, true));
    SceneNode& root = *trap->GetRoot();
    const Point16 first(4, 6);
    trap->Update(first);
    const Vector2 place = view.CellToScreen(first, false);
    EXPECT_FLOAT_EQ(root.GetPosition().x, place.x);
    EXPECT_FLOAT_EQ(root.GetPosition().y, place.y);
    // Depth is the negated screen y: a trap further down the screen gets a smaller z.
    EXPECT_FLOAT_EQ(root.GetPosition().z, -place.y);
    EXPECT_EQ(LastKey(root), (std::pair<int64_t, uint32_t>(MapTrap::FadeMs, 0xFFFFFFFF)));
    EXPECT_EQ(trap->GetCell(), first);

    // If the second Update began a new fade, the last key would again lie FadeMs ahead instead of
    // 1000 less.
    AdvanceGameTime(1000);
    trap->Update(Point16(9, 2));
    EXPECT_EQ(trap->GetCell(), Point16(9, 2));
    EXPECT_FLOAT_EQ(root.GetPosition().x, place.x);
    EXPECT_FLOAT_EQ(root.GetPosition().y, place.y);
    EXPECT_EQ(LastKey(root).first, MapTrap::FadeMs - 1000);
}

TEST_F(MapTrapTest, LeavingTheMapFadesOutOnceWithAHint)
{
    IntrusivePtr<MapTrap> trap(new MapTrap(MinePicture, false));
    trap->Update(Point16(3, 3));
    // Drops whatever was logged so far, since the messages are compared below as a complete list.
    log.Clear();
    trap->Update(Point16(-1, -1));
    EXPECT_EQ(LastKey(*trap->GetRoot()), (std::pair<int64_t, uint32_t>(MapTrap::FadeMs, 0x00FFFFFF)));
    // A single key means the fade-out has replaced the fade-in instead of queuing behind it.
    EXPECT_EQ(trap->GetRoot()->GetKeys().size(), 1u);
    trap->Update(Point16(-1, -1));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Trap disappear"});
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Trap disappear"));

    // Back on the map it fades in at its new cell.
    trap->Update(Point16(7, 1));
    // The move from (3, 3) to (7, 1) takes effect here because the trap was off the map in
    // between.
    const Vector2 place = view.CellToScreen(Point16(7, 1), false);
    EXPECT_FLOAT_EQ(trap->GetRoot()->GetPosition().x, place.x);
    EXPECT_EQ(LastKey(*trap->GetRoot()).second, 0xFFFFFFFFu);
}

TEST_F(MapTrapTest, ThePictureLeavesTheMapWithItsObject)
{
    IntrusivePtr<MapTrap> trap(new MapTrap(MinePicture, true));
    // This reference keeps the node readable after the trap has been destroyed.
    IntrusivePtr<SceneNode> root = trap->GetRoot();
    trap->Update(Point16(2, 2));
    EXPECT_TRUE(root->IsAlive());
    trap = nullptr;
    EXPECT_FALSE(root->IsAlive());
}
