/*
 * Loads location files from fixtures and checks the worlds, areas and settings that come out,
 * together with the messages logged on the way. The fixture tests share one file but build a fresh
 * manager for each test, so counts written in one do not reach the next. The last two tests cover
 * files that fail to load and the sample data behind the singleton, whose settings must exist
 * among the map prototypes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/levelgen/LocationManager.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "core/LogLevel.h"
#include "support/LogCapture.h"

namespace {

const std::string Fixtures = "tests/client/fixtures/locations/";

// Keeps the order and any duplicates, so comparing the result also checks the sequence in which
// areas are returned.
std::vector<uint16_t> IdsOf(const LocationAreas& areas)
{
    std::vector<uint16_t> ids;
    for (const IntrusivePtr<LocationArea>& area : areas)
        ids.push_back(area->id);
    return ids;
}

std::vector<int16_t> IdsOf(const LocationWorlds& worlds)
{
    std::vector<int16_t> ids;
    for (const IntrusivePtr<LocationWorld>& world : worlds)
        ids.push_back(world->id);
    return ids;
}

class LocationFile : public ::testing::Test {
protected:
    // Must be declared before the manager: members are built in declaration order, and the manager
    // loads its file in its constructor. With the order swapped, the loading messages would be
    // gone before the capture began.
    LogCapture log;
    LocationManager manager{Fixtures + "worlds.xml"};
};

} // namespace

TEST_F(LocationFile, ReadsWorldsInFileOrderAndLogsWhatItLoaded)
{
    // World 0 comes after 3, which shows that the worlds are not sorted by id.
    EXPECT_EQ(IdsOf(manager.GetWorlds()), (std::vector<int16_t>{1, 2, 3, 0}));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "LocationManager: worlds loaded: 4"));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "World #2: area loaded: 1"));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "World #3: area loaded: 0"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid or empty LocationWorld found"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid or empty ScreenZone found"), 1u);
}

TEST_F(LocationFile, AnAreaWithoutSettingsIsDroppedAndNotCounted)
{
    EXPECT_EQ(IdsOf(manager.FindWorld(1)->areas), (std::vector<uint16_t>{7, 8, 10}));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "World #1: area loaded: 3"));
    // Area 9 has no setting, area 11 only an empty one, the last no children.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Empty area found. World #1"), 3u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid or empty LocationSetting found"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid or empty LocationArea found"), 1u);
    EXPECT_EQ(manager.FindArea(9), nullptr);
    // Area 10 is kept because one usable setting is enough.
    EXPECT_EQ(manager.FindArea(10)->settings.size(), 1u);
}

TEST_F(LocationFile, AreaValuesAndTheirDefaults)
{
    IntrusivePtr<LocationArea> given = manager.FindWorld(1)->FindArea(7);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->requiredLevelMin, 5);
    EXPECT_EQ(given->requiredLevelMax, 30);
    EXPECT_FLOAT_EQ(given->expFactor, 1.25f);
    EXPECT_EQ(given->rankBonus, 1500);
    EXPECT_EQ(given->hintReference, "location.area11");
    EXPECT_EQ(given->maxPlayersInGame, 6);
    EXPECT_EQ(given->maxTeamsInGame, 3);
    EXPECT_EQ(given->music, "/sound/menumusic.xml");
    ASSERT_EQ(given->settings.size(), 2u);
    EXPECT_EQ(given->settings[1].gameType, 1);
    EXPECT_EQ(given->settings[1].settingId, 13);

    IntrusivePtr<LocationArea> plain = manager.FindArea(8);
    ASSERT_NE(plain, nullptr);
    // Area 8 shows the values that apply when the file gives none: levels up to 10000, a factor of
    // 1, ten players in five teams and a rank bonus of 1000.
    EXPECT_EQ(plain->requiredLevelMax, 10000);
    EXPECT_FLOAT_EQ(plain->expFactor, 1.0f);
    EXPECT_EQ(plain->maxPlayersInGame, 10);
    EXPECT_EQ(plain->maxTeamsInGame, 5);
    EXPECT_EQ(plain->rankBonus, 1000);
    EXPECT_EQ(plain->hintReference, "");
    EXPECT_EQ(plain->onlineCount, 0);
    EXPECT_EQ(plain->controllingClan, 0);
}

TEST_F(LocationFile, ScreenZonesTakeTheLastValueOfEachChild)
{
    const ScreenZone& zone = manager.FindWorld(1)->zone;
    EXPECT_EQ(zone.buttonBounds.x, 120.0f);
    EXPECT_EQ(zone.buttonBounds.y, 40.0f);
    EXPECT_EQ(zone.buttonOffset.y, 2.0f);
    EXPECT_EQ(zone.position.x, -30.0f); // the later position gave only x
    EXPECT_EQ(zone.position.y, 4.0f);
    EXPECT_EQ(zone.textureOffset.x, 5.0f);
    EXPECT_EQ(zone.textureSize.y, 8.0f);
    EXPECT_EQ(zone.textureBounds.x, 9.0f);
    EXPECT_EQ(zone.childTextureBg, "bg.png");
    EXPECT_EQ(zone.childTextureZone, "zone.png");
    // The manager has a zone of its own, separate from the zones of its worlds.
    EXPECT_EQ(manager.GetZone().position.y, -20.0f);
    EXPECT_EQ(manager.GetZone().childTextureBg, "/texture/gui/panel.png");
}

TEST_F(LocationFile, WorldsOpenFromTheLowestLevelOfTheirAreas)
{
    EXPECT_EQ(manager.FindWorld(1)->GetMinRequiredLevel(), 3);
    // World 3 has no areas to take a minimum from, so it reports the highest level. That is why it
    // is missing at level 99 below and appears at 100.
    EXPECT_EQ(manager.FindWorld(3)->GetMinRequiredLevel(), LocationWorld::kHighestRequiredLevel);
    EXPECT_EQ(IdsOf(manager.GetAvailableWorlds(0)), (std::vector<int16_t>{}));
    EXPECT_EQ(IdsOf(manager.GetAvailableWorlds(3)), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(IdsOf(manager.GetAvailableWorlds(99)), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(IdsOf(manager.GetAvailableWorlds(100)), (std::vector<int16_t>{1, 2, 3, 0}));
    // World 1 requires 5, 3 and 4: level 4 reaches the last two of them.
    EXPECT_EQ(IdsOf(manager.GetNewAreas(4)), (std::vector<uint16_t>{8, 10, 7}));
    // Area 7 occurs in two worlds with different requirements. World 1 asks level 5 for it, so the
    // 7 found here at level 2, like the one at the end of the previous list, belongs to world 2.
    EXPECT_EQ(IdsOf(manager.GetNewAreas(2)), (std::vector<uint16_t>{7}));
}

TEST_F(LocationFile, LookupsTakeTheFirstWorld)
{
    // Id 7 is used in worlds 1 and 2. The lookups stop at the first match in file order, while
    // CollectAreas keeps both, hence the second 7 at the end of its list.
    EXPECT_EQ(manager.FindArea(7), manager.FindWorld(1)->areas[0]);
    EXPECT_EQ(manager.FindWorldOfArea(7), manager.FindWorld(1));
    EXPECT_EQ(manager.FindWorldOfArea(12), nullptr);
    EXPECT_EQ(manager.FindWorld(4), nullptr);
    EXPECT_EQ(IdsOf(manager.CollectAreas()), (std::vector<uint16_t>{7, 8, 10, 7}));
}

TEST_F(LocationFile, GameTypesOfAnAreaAreASet)
{
    // The set starts with foreign values to show that collecting replaces its contents instead of
    // adding to them. Area 7 has two settings, which end up as the single entry 1.
    std::set<int32_t> types = {5, 6};
    manager.FindArea(7)->CollectGameTypes(types);
    EXPECT_EQ(types, (std::set<int32_t>{1}));
}

TEST_F(LocationFile, ServerCountsAreSummedAndCleared)
{
    // The indexes count the areas that were kept, so 0 and 2 in world 1 are areas 7 and 10. World
    // 1 sums to 4 + 5 = 9, and the 6 of world 2 brings the total to 15.
    manager.FindWorld(1)->areas[0]->onlineCount = 4;
    manager.FindWorld(1)->areas[2]->onlineCount = 5;
    manager.FindWorld(2)->areas[0]->onlineCount = 6;
    manager.FindWorld(2)->areas[0]->controllingClan = 12;
    EXPECT_EQ(manager.FindWorld(1)->SumAreaCount(), 9);
    EXPECT_EQ(manager.SumWorldCounts(), 15);
    manager.ClearWorldInfo();
    EXPECT_EQ(manager.SumWorldCounts(), 0);
    EXPECT_EQ(manager.FindWorld(2)->areas[0]->controllingClan, 0);
}

TEST(LocationManager, ABadFileLeavesNoWorlds)
{
    // A wrong root, an empty file and a missing one end alike: one error names the path, and
    // lookups on the manager find nothing. Level 100, which opens all worlds of the good file,
    // yields no areas here.
    for (const std::string file : {"otherroot.xml", "empty.xml", "missing.xml"}) {
        LogCapture log;
        LocationManager manager(Fixtures + file);
        EXPECT_TRUE(manager.GetWorlds().empty()) << file;
        EXPECT_TRUE(log.Has(LogLevel::Error, "Locations data is corrupt: " + Fixtures + file)) << file;
        EXPECT_EQ(manager.FindArea(7), nullptr);
        EXPECT_TRUE(manager.GetNewAreas(100).empty());
    }
    // Loading again replaces what was there.
    LocationManager manager(Fixtures + "worlds.xml");
    // A failed load also drops the worlds read before, so no stale data remains.
    manager.LoadLocations(Fixtures + "missing.xml");
    EXPECT_TRUE(manager.GetWorlds().empty());
}

TEST(LocationManager, TheSampleAreasNameExistingMapSettings)
{
    LogCapture log;
    // The repository is a singleton, and FindMapSetting below searches it, so its folder is set
    // before the first lookup.
    MapPrototypeRepository::Instance()->SetFolder(PrototypeFolder);
    LocationManager* manager = LocationManager::Instance();
    // Two worlds open at the demo squad's level, the third still locked.
    EXPECT_EQ(manager->GetWorlds().size(), 3u);
    EXPECT_EQ(manager->GetAvailableWorlds(3).size(), 2u);
    std::set<int32_t> allTypes;
    std::set<uint16_t> settings;
    for (const IntrusivePtr<LocationArea>& area : manager->CollectAreas()) {
        EXPECT_LE(area->requiredLevelMin, area->requiredLevelMax) << area->id;
        EXPECT_FALSE(area->hintReference.empty()) << area->id;
        for (const LocationSetting& setting : area->settings) {
            // The lookup takes a signed 16-bit id while the area stores an unsigned one, hence the
            // cast. The sample ids 1 to 3 fit both.
            EXPECT_NE(MapPrototypeRepository::Instance()->FindMapSetting(int16_t(setting.settingId)), nullptr)
                << "area " << area->id << " setting " << setting.settingId;
            allTypes.insert(setting.gameType);
            settings.insert(setting.settingId);
        }
    }
    EXPECT_EQ(allTypes, (std::set<int32_t>{0, 1}));
    EXPECT_EQ(settings, (std::set<uint16_t>{1, 2, 3}));
    // Levels compare by number, with more serious ones higher, so a single warning or error in the
    // captured log fails the test.
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_LT(line.level, LogLevel::Warning.GetValue()) << line.message;
}
