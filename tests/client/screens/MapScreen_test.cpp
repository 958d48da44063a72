/*
 * Checks the world map screen: which worlds a player's level opens, what each world's button
 * shows, and which area is sent on Ok. The player's level and area are set in the profile that the
 * client's lobby data shares, and the screen is built afterwards from the client and the
 * locations. A click selects a world and with it an area, Ok may send that area as command 51, and
 * Cancel sends nothing. Most tests use small fixture worlds, while two run over the sample data to
 * check that its worlds can be clicked and its pictures are drawn.
 */
#include "client/screens/lobby/MapScreen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "client/levelgen/LocationManager.h"
#include "core/FormatText.h"
#include "demo/DemoScreens.h"
#include "gui/LanguageManager.h"
#include "gui/ScreenFixture.h"
#include "platform/ImageCodec.h"
#include "scene/QuadGeometry.h"
#include "scene/SceneNode.h"

namespace {

const char kWorlds[] = "tests/client/fixtures/lobby/worlds.xml";

// The world map over the fixture worlds for a player of a level in an area,
// with the demo's recording client.
class WorldMap : public ScreenTest {
protected:
    // The client shares this profile object, so what OpenAt writes to it later reaches the screen
    // without another assignment.
    WorldMap() { world.client.GetLobbyData().profile = profile; }

    IntrusivePtr<MapScreen> OpenAt(int16_t level, int16_t areaId)
    {
        // Level and area have to be set before the screen is constructed, because it is built from
        // the client that holds the profile.
        profile->level = level;
        profile->areaId = areaId;
        IntrusivePtr<MapScreen> screen = new MapScreen(world.client, locations);
        screens->AddScreen(screen, 0);
        // Past the panel's opening pictures, which hold input back.
        Frames(30);
        return screen;
    }
    IntrusivePtr<GUIComponent> ButtonOf(const MapScreen& screen, int16_t worldId) const
    {
        // A button's tag is its world's id. The result is null for an id without a button, and the
        // tests use it unchecked, so they must ask for worlds that the locations contain.
        for (const IntrusivePtr<GUIComponent>& button : screen.GetWorldButtons())
            if (button->GetTag() == worldId)
                return button;
        return nullptr;
    }
    // The areas asked for with command 51.
    std::vector<int16_t> Entered() const
    {
        std::vector<int16_t> areas;
        for (const RecordingGameClient::SentCommand& sent : world.client.GetSent()) {
            // The payload is a 16-bit number with the low byte first: area 31 is 31, 0, and the
            // bytes 44, 1 would be 44 + 256 = 300. Other commands are passed over.
            if (sent.id == 51 && sent.payload.size() == 2)
                areas.push_back(int16_t(sent.payload[0] | sent.payload[1] << 8));
        }
        return areas;
    }
    static std::string Local(const std::string& key) { return LanguageManager::Instance()->GetLocalText(key); }

    LocationManager locations{kWorlds};
    DemoWorld world{input};
    IntrusivePtr<PlayerProfile> profile{new PlayerProfile(0, DemoWorld::CannedAccountName, 1)};
};

TEST_F(WorldMap, ALockedWorldIsDarkDisabledAndSaysTheLevelThatOpensIt)
{
    // Level 4 is one short of the 5 that opens world 2, so this sits right at the border. Area 21
    // lies in world 1.
    IntrusivePtr<MapScreen> screen = OpenAt(4, 21);
    ASSERT_EQ(screen->GetWorldButtons().size(), 4u);
    const IntrusivePtr<GUIComponent> locked = ButtonOf(*screen, 2);
    EXPECT_FALSE(locked->IsEnabled());
    EXPECT_EQ(locked->GetNode()->GetQuad().colours[0], 0xAA000000u);
    EXPECT_EQ(locked->GetHint(), Local("location.world2") + "\n" + FormatText(Local("Screen.Map.locked"), 5));
    EXPECT_TRUE(locked->IsForceHint());
    const IntrusivePtr<GUIComponent> open = ButtonOf(*screen, 1);
    EXPECT_TRUE(open->IsEnabled());
    EXPECT_EQ(open->GetNode()->GetQuad().colours[0], 0x00FFFFFFu);
    EXPECT_EQ(open->GetHint(), Local("location.world1"));
    // A lock over each locked world, this one among them, drawn with the map
    // in the top of the world's picture, clear of its name in the middle.
    const IntrusivePtr<SceneNode> root = screen->GetComponent("worldroot")->GetNode();
    ASSERT_TRUE(root && root->GetChildren());
    // Counted from the buttons rather than written as a number, so the test asks for one lock per
    // locked world, including the one that is locked because it has no areas.
    size_t lockedWorlds = 0;
    for (const IntrusivePtr<GUIComponent>& button : screen->GetWorldButtons())
        lockedWorlds += button->IsEnabled() ? 0 : 1;
    size_t locks = 0;
    bool overThisOne = false;
    for (const IntrusivePtr<HierarchyNode>& child : root->GetChildren()->nodes) {
        // The map's root also holds nodes of other kinds. The cast gives null for those, and the
        // texture name picks the locks out of the rest.
        const SceneNode* node = NodeAs<SceneNode>(child.Get());
        if (node == nullptr || node->GetTextureName() != "/texture/gui/icon/lock.png")
            continue;
        ++locks;
        // y grows downwards, so subtracting 28 puts the lock above the middle of the picture.
        overThisOne = overThisOne || (node->GetPosition().x == locked->GetPosition().x &&
                                      node->GetPosition().y == locked->GetPosition().y - 28.0f);
        EXPECT_GE(node->GetLayer(), root->GetLayer());
    }
    EXPECT_EQ(locks, lockedWorlds);
    EXPECT_TRUE(overThisOne);
    // A click on the locked world changes nothing.
    Click(locked);
    // World 1 and area 21 are what the screen opened with.
    EXPECT_EQ(screen->GetSelectedWorld(), 1);
    EXPECT_EQ(screen->GetChosenArea(), 21);
}

TEST_F(WorldMap, EachWorldShowsItsNameAndAPictureNoLargerThanItsCell)
{
    IntrusivePtr<MapScreen> screen = OpenAt(4, 21);
    // At level 4 one of the two is open and the other locked, so both kinds are covered.
    for (int16_t world : {1, 2}) {
        const IntrusivePtr<GUIComponent> button = ButtonOf(*screen, world);
        EXPECT_EQ(button->GetCaption(), Local("location.world" + std::to_string(world))) << world;
        EXPECT_FLOAT_EQ(button->GetNode()->GetQuad().boundWidth, 85.0f) << world;
        EXPECT_FLOAT_EQ(button->GetNode()->GetQuad().boundHeight, 85.0f) << world;
    }
}

// The players' count stands centred under the name, on the world's picture,
// however long the count's text.
TEST_F(WorldMap, EachWorldsPlayersCountIsCentredOnItsPicture)
{
    IntrusivePtr<MapScreen> screen = OpenAt(4, 21);
    const IntrusivePtr<SceneNode> root = screen->GetComponent("worldroot")->GetNode();
    ASSERT_TRUE(root && root->GetChildren());
    for (int16_t world : {1, 2}) {
        const Vector3 at = ButtonOf(*screen, world)->GetPosition();
        int counts = 0;
        for (const IntrusivePtr<HierarchyNode>& child : root->GetChildren()->nodes) {
            const SpriteNode* node = NodeAs<SpriteNode>(child.Get());
            // The text is found by its place alone, 20 below the middle of the world's picture.
            if (node == nullptr || node->GetPosition().y != at.y + 20.0f)
                continue;
            Vector2 low;
            Vector2 high;
            node->GetBounds(low, high);
            if (high.x - low.x < 20.0f) // the lock, not a text
                continue;
            ++counts;
            // The bounds are relative to the node, whose position need not be the text's middle.
            // With a node at 100 and bounds from 0 to 40, the centre is 120.
            const float centre = node->GetPosition().x + (low.x + high.x) / 2.0f;
            EXPECT_NEAR(centre, at.x, 1.0f) << world;
            EXPECT_LT(high.x - low.x, 85.0f) << world << ": the count fits on the picture";
        }
        // Without this the test would pass when no count was found at all, since the checks above
        // sit inside the loop.
        EXPECT_EQ(counts, 1) << world;
    }
}

// A world takes the pointer on its picture, its name and its players' count.
TEST_F(WorldMap, TheSampleWorldsTakeClicksOnTheirPictureNameAndPlayersCount)
{
    const LocationManager sample{"data/preset/locations.xml"};
    // Each world is tested by first selecting another one, which takes at least two.
    ASSERT_GE(sample.GetWorlds().size(), 2u);
    profile->level = 100;
    // The player stands in the first world's first area, so that world must have one.
    profile->areaId = int16_t(sample.GetWorlds()[0]->areas.front()->id);
    IntrusivePtr<MapScreen> screen = new MapScreen(world.client, sample);
    screens->AddScreen(screen, 0);
    Frames(30);
    const std::vector<IntrusivePtr<GUIComponent>>& buttons = screen->GetWorldButtons();
    ASSERT_EQ(buttons.size(), sample.GetWorlds().size());
    struct Spot {
        const char* name;
        float dy;
    };
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The next world in the list, and the first one after the last.
        const IntrusivePtr<GUIComponent>& other = buttons[(i + 1) % buttons.size()];
        for (const Spot spot : {Spot{"picture's top", -35.0f}, Spot{"name", 0.0f}, Spot{"players' count", 20.0f}}) {
            // Selecting another world first makes sure that the following click has to change the
            // selection; otherwise a click that did nothing could still pass.
            Click(other);
            ASSERT_EQ(screen->GetSelectedWorld(), other->GetTag());
            // The pointer works in screen coordinates, so this takes the world position and not
            // the one relative to the map's root.
            const Vector3 at = buttons[i]->GetWorldPosition();
            MoveMouse(at.x, at.y + spot.dy);
            Frame();
            // Click takes a component, not a spot on it, so the press and the release are sent by
            // hand at the same point.
            screen->DispatchInput(int32_t(at.x), int32_t(at.y + spot.dy), 0, 0, 0, 0, true, false);
            screen->DispatchInput(int32_t(at.x), int32_t(at.y + spot.dy), 0, 0, 0, 0, false, false);
            EXPECT_EQ(screen->GetSelectedWorld(), buttons[i]->GetTag()) << "world " << i << ", " << spot.name;
        }
    }
}

// The pixels of a sample picture (a path of the data folder), width first.
struct SamplePicture {
    // Row after row: the pixel at x, y is at y * width + x, with its opacity in the top byte.
    std::vector<uint32_t> argb;
    int width = 0;
    int height = 0;
};

SamplePicture ReadSamplePicture(const std::string& path)
{
    // The path brings its own leading slash, so nothing is put between it and the folder.
    std::ifstream file("data" + path, std::ios::binary);
    // The extra brackets around the first argument are needed: without them the line would declare
    // a function instead of a vector.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SamplePicture picture;
    std::string error;
    EXPECT_TRUE(DecodeImage(bytes, picture.argb, picture.width, picture.height, error)) << path << ": " << error;
    return picture;
}

// How many pixels of the cell are more opaque than not.
int OpaquePixels(const SamplePicture& picture, const Vector2& offset, const Vector2& size)
{
    int opaque = 0;
    // Cells that reach past the right or lower edge are cut off there, so they count fewer pixels
    // instead of reading beyond the picture. The offset itself must not be negative.
    for (int y = int(offset.y); y < int(offset.y + size.y) && y < picture.height; ++y)
        for (int x = int(offset.x); x < int(offset.x + size.x) && x < picture.width; ++x)
            opaque += (picture.argb[size_t(y) * size_t(picture.width) + size_t(x)] >> 24) > 0x80 ? 1 : 0;
    return opaque;
}

// Every world's button and every area's button of the sample shows a
// picture: the cell of the sheet it points at is not left transparent.
TEST(SampleZones, EveryWorldAndAreaPointsAtADrawnCell)
{
    const LocationManager sample{"data/preset/locations.xml"};
    // Several cells share a sheet, so each picture is decoded once. References into a std::map
    // stay valid while more sheets are added.
    std::map<std::string, SamplePicture> sheets;
    // The return type is spelled out because a lambda would otherwise return a copy of the whole
    // picture at each call.
    const auto sheet = [&sheets](const std::string& path) -> const SamplePicture& {
        if (sheets.count(path) == 0)
            sheets[path] = ReadSamplePicture(path);
        return sheets[path];
    };
    const float worldCell = 85.0f;
    ASSERT_FALSE(sample.GetZone().childTextureZone.empty());
    for (const IntrusivePtr<LocationWorld>& world : sample.GetWorlds()) {
        // A world's cell lies in the sheet named by the whole map's zone. It has 85 * 85 = 7225
        // pixels, so more than 100 opaque ones rule out an empty cell or a few stray dots.
        EXPECT_GT(OpaquePixels(sheet(sample.GetZone().childTextureZone), world->zone.textureOffset,
                               Vector2(worldCell, worldCell)),
                  100)
            << "world " << world->id;
        // An area's cell lies in the sheet named by its world's zone and, unlike the worlds'
        // cells, has its own size in the data.
        for (const IntrusivePtr<LocationArea>& area : world->areas)
            EXPECT_GT(OpaquePixels(sheet(world->zone.childTextureZone), area->zone.textureOffset, area->zone.textureSize),
                      100)
                << "area " << area->id;
    }
}

TEST_F(WorldMap, PickingAWorldChoosesItsFirstAreaAndTheOwnWorldTheOwnArea)
{
    // Level 6 opens world 2 as well, and area 22 is in world 1 without being its first, so keeping
    // the own area can be told from falling back to the first.
    IntrusivePtr<MapScreen> screen = OpenAt(6, 22);
    EXPECT_EQ(screen->GetCurrentWorld(), 1);
    EXPECT_EQ(screen->GetChosenArea(), 22);
    Click(ButtonOf(*screen, 2));
    EXPECT_EQ(screen->GetChosenArea(), 31);
    EXPECT_EQ(screen->GetWorldSelector()->GetPosition().x, ButtonOf(*screen, 2)->GetPosition().x);
    // Back to the own world: the own area again, not the world's first.
    Click(ButtonOf(*screen, 1));
    EXPECT_EQ(screen->GetChosenArea(), 22);
}

TEST_F(WorldMap, CancelNeverSendsWhateverWasPicked)
{
    IntrusivePtr<MapScreen> screen = OpenAt(6, 22);
    // Another world is picked first, so there is a changed area that Ok would have sent.
    Click(ButtonOf(*screen, 2));
    Click(screen->GetComponent("cancelbutton"));
    Frames(20);
    EXPECT_TRUE(Entered().empty());
    EXPECT_FALSE(IsOpen(screen.Get()));
}

TEST_F(WorldMap, OkSendsOnlyForAnotherArea)
{
    IntrusivePtr<MapScreen> own = OpenAt(6, 22);
    Click(own->GetComponent("okbutton"));
    Frames(20);
    EXPECT_TRUE(Entered().empty()) << "the own world keeps the own area";
    EXPECT_FALSE(IsOpen(own.Get()));

    // The first screen has closed, so a new one is needed for the second half.
    IntrusivePtr<MapScreen> other = OpenAt(6, 22);
    Click(ButtonOf(*other, 2));
    Click(other->GetComponent("okbutton"));
    Frames(20);
    // The client keeps every command of the test, so this single area also confirms that the first
    // Ok sent nothing.
    EXPECT_EQ(Entered(), std::vector<int16_t>{31});
    EXPECT_FALSE(IsOpen(other.Get()));
}

TEST_F(WorldMap, AWorldWithoutAreasStaysLockedEvenAtTheTopLevel)
{
    IntrusivePtr<MapScreen> screen = OpenAt(100, 21);
    const IntrusivePtr<GUIComponent> empty = ButtonOf(*screen, 3);
    EXPECT_FALSE(empty->IsEnabled());
    // Called directly, as the disabled button would not pass a click on. The selection must refuse
    // the world by itself.
    screen->SelectWorld(3);
    EXPECT_EQ(screen->GetSelectedWorld(), 1);
    EXPECT_EQ(screen->GetChosenArea(), 21);
    Click(screen->GetComponent("okbutton"));
    EXPECT_TRUE(Entered().empty());
}

TEST_F(WorldMap, AnAreaInNoWorldShowsNoSelectorAndOkSendsNothing)
{
    // No world contains area 77, so there is no own world and nothing for the selector to stand
    // on.
    IntrusivePtr<MapScreen> screen = OpenAt(10, 77);
    EXPECT_EQ(screen->GetCurrentWorld(), -1);
    EXPECT_FALSE(screen->GetWorldSelector()->GetVisibleFlag());
    // World 2 is open at level 10, and with a known own area this same pick followed by Ok sends
    // area 31.
    Click(ButtonOf(*screen, 2));
    Click(screen->GetComponent("okbutton"));
    EXPECT_TRUE(Entered().empty());
}

} // namespace
