/*
 * Loads the sample prototypes, generates maps from them and compares the results with fixed
 * numbers. UseSampleData points the one shared repository at the sample folder, and each test
 * calls it for itself, so none depends on the folder another one left. A LogCapture collects
 * messages during the work, and WarningsIn then shows whether there was any complaint. Each
 * generated map starts from a newly seeded Random, which makes it repeatable.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "MapFixtures.h"
#include "client/items/NameTables.h"
#include "client/levelgen/LevelGenerator.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "core/Log.h"
#include "core/util/file/Directory.h"
#include "support/LogCapture.h"

namespace {

MapPrototypeRepository& UseSampleData()
{
    MapPrototypeRepository::Instance()->SetFolder(PrototypeFolder);
    return *MapPrototypeRepository::Instance();
}

// Counts warnings and everything more severe, so an error fails the tests too.
size_t WarningsIn(const LogCapture& log)
{
    size_t warnings = 0;
    for (const LogCapture::Line& line : log.Lines()) {
        warnings += line.level >= LogLevel::Warning.GetValue() ? 1 : 0;
    }
    return warnings;
}

TEST(SampleMaps, LoadWithoutComplaint)
{
    LogCapture log;
    MapPrototypeRepository& repository = UseSampleData();
    repository.LoadMapPrototypes();
    EXPECT_EQ(repository.GetObjectCount(), 20u);
    EXPECT_EQ(repository.GetCompoundCount(), 6u);
    EXPECT_EQ(repository.GetGroundCompoundCount(), 5u);
    EXPECT_EQ(repository.GetSettingCount(), 3u);
    EXPECT_EQ(WarningsIn(log), 0u);
    EXPECT_NE(repository.FindMapObjectProto("no_gen"), nullptr);
    EXPECT_NE(repository.FindMapObjectProto(BagObjectName), nullptr);
}

// Generation shows the ground and the items, so it needs the scene.
class SampleMapScene : public MapSceneTest {};

// From the separate model (tests/client/model/levelgen_model.py run on
// data/prototype).
TEST_F(SampleMapScene, GenerateAsTheModelDoes)
{
    // The ground kinds of a row add up to the cells of the map: 2500 for setting 1, and 5120 for
    // setting 3 with either seed. The draw count also catches a generator that reaches the same
    // map with more or fewer random draws.
    const struct {
        int16_t setting;
        uint32_t seed;
        int32_t checkWord;
        int32_t draws;
        size_t items;
        size_t records;
        std::vector<int32_t> groundKinds;
    } cases[] = {
        {1, 7u, -166405202, 257, 49, 3, {2109, 29, 140, 168, 51, 3, 0}},
        {2, 7u, 2080997188, 303, 81, 13, {2031, 56, 312, 396, 246, 6, 25}},
        {3, 7u, 1562595398, 537, 116, 23, {3703, 118, 420, 493, 348, 13, 25}},
        {3, 2024u, 3395496, 448, 75, 22, {3849, 113, 423, 492, 204, 14, 25}},
    };
    for (const auto& c : cases) {
        LogCapture log;
        IntrusivePtr<MapSetting> setting = UseSampleData().FindMapSetting(c.setting);
        ASSERT_NE(setting, nullptr);
        Random random;
        random.Seed(c.seed);
        PtrList<MapItemRecord> records;
        IntrusivePtr<LevelMap> level = GenerateMap(*setting, random, records);
        EXPECT_EQ(level->GetCheckWord(), c.checkWord) << c.setting;
        EXPECT_EQ(random.GetDrawCount(), c.draws) << c.setting;
        EXPECT_EQ(level->GetItems().size(), c.items) << c.setting;
        EXPECT_EQ(records.size(), c.records) << c.setting;
        std::vector<int32_t> kinds(7, 0);
        for (int32_t y = 0; y < level->GetHeight(); ++y) {
            for (int32_t x = 0; x < level->GetWidth(); ++x) {
                // A kind outside 0 to 6 makes at throw, a negative one too, as it turns into a
                // huge index; the test then fails instead of writing past the counters.
                ++kinds.at(size_t(level->GetGroundGrid().At(x, y)));
            }
        }
        EXPECT_EQ(kinds, c.groundKinds) << c.setting;
        // Every item shows the pictures of its first state.
        for (const IntrusivePtr<MapItem>& item : level->GetItems()) {
            size_t pictures = 0;
            for (const MapElement& element : item->GetPrototype()->GetElements()) {
                // An element may have no picture in its first state, so only those with a node
                // count.
                pictures += element.GetState(0).node ? 1 : 0;
            }
            EXPECT_EQ(item->GetElementNodes().size(), pictures) << item->GetPrototype()->GetName();
        }
        EXPECT_NE(view.GetGroundNode(), nullptr);
        EXPECT_EQ(WarningsIn(log), 0u) << c.setting;
    }
}

// Every picture the sample prototypes name loads: each state of each object,
// and each ground compound's picture.
TEST_F(SampleMapScene, EveryPictureLoads)
{
    // The ground compounds look their objects up.
    UseSampleData().LoadMapPrototypes();
    // Begins after the load above, so only warnings from the work below are counted.
    LogCapture log;
    size_t pictures = 0;
    std::list<std::string> files;
    ListFiles(std::string(PrototypeFolder) + "/mapobject", ".xml", files, true);
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        const MapObjectProto object(file);
        for (const IntrusivePtr<SceneNode>& node : {object.CloneCoverNode(), object.CloneGroundNode()}) {
            pictures += node ? 1 : 0;
        }
        for (const MapElement& element : object.GetElements()) {
            for (int32_t state = 0; state < element.GetStateCount(); ++state) {
                pictures += object.CloneElementNode(element, state) ? 1 : 0;
            }
        }
    }
    // Emptied so that the map objects are not read again as ground compounds.
    files.clear();
    ListFiles(std::string(PrototypeFolder) + "/mapgroundcompound", ".xml", files, true);
    // The plain ground node gives the compounds a parent for their pictures, which are counted
    // below as its children.
    view.SetMapSize(20, 20, MakeNode());
    Matrix ground(20, 20);
    for (const std::string& file : files) {
        Random random;
        PtrList<MapItem> items;
        GroundCompound(file).Place(Point16(10, 10), random, ground, items);
    }
    pictures += view.GetGroundNode()->SnapshotChildren().size();
    // Cover and ground pictures, one for each element state that has one, and those of the ground
    // compounds; a picture that fails to load lowers the sum.
    EXPECT_EQ(pictures, 32u);
    EXPECT_EQ(WarningsIn(log), 0u);
}

} // namespace
