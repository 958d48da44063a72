/*
 * Loads the fixture prototypes through the shared repository and checks what survives: counts,
 * dropped entries, defaults and the warnings for each. A lookup by name or id loads what it needs
 * from the current folder and returns null with a warning when nothing matches. The repository is
 * a single instance that outlives each test, so a test that checks loading messages starts its
 * LogCapture first and then calls UseMapFixtures, which empties the repository and makes the files
 * load again.
 */
#include <gtest/gtest.h>

#include <string>

#include "MapFixtures.h"
#include "core/Log.h"
#include "support/LogCapture.h"

namespace {

// Safe to build during static initialisation, since MapFixtureFolder is a constant pointer to a
// literal and is set before such strings are constructed. The warnings name files by this same
// prefix.
const std::string Objects = std::string(MapFixtureFolder) + "/mapobject";

TEST(MapPrototypes, FoldersLoadOnceWithTheirCounts)
{
    LogCapture log;
    MapPrototypeRepository& repository = UseMapFixtures();
    repository.LoadMapPrototypes();
    EXPECT_EQ(repository.GetObjectCount(), 18u);
    EXPECT_EQ(repository.GetCompoundCount(), 11u);
    EXPECT_EQ(repository.GetGroundCompoundCount(), 3u);
    EXPECT_EQ(repository.GetSettingCount(), 12u);
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Map object prototypes loaded: 18"));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Map compound prototypes loaded: 11"));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Map groundcompound prototypes loaded: 3"));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Map settings loaded: 12"));
    // A wrong root is reported twice, once as an invalid prototype and once when the file is given
    // up as corrupt. Neither file stops the rest of the folder from loading.
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid object prototype: " + Objects + "/odd/wrong-root.xml"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Map object prototype corrupt: " + Objects + "/odd/wrong-root.xml"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Map object prototype corrupt: " + Objects + "/odd/nameless.xml"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Map settings corrupt: " + std::string(MapFixtureFolder) +
                                               "/mapsetting/odd/no-id.xml"));

    // Clears the messages of the first load, so that an empty log speaks for the second call
    // alone.
    log.Clear();
    repository.LoadMapPrototypes();
    EXPECT_TRUE(log.Messages().empty()) << "nothing is loaded twice";
}

TEST(MapPrototypes, ObjectsAndTheirElements)
{
    LogCapture log;
    MapPrototypeRepository& repository = UseMapFixtures();
    // The first of two objects of one name wins.
    IntrusivePtr<MapObjectProto> crate = repository.FindMapObjectProto("crate");
    ASSERT_NE(crate, nullptr);
    // The obstacle type tells the two crates apart: 2 belongs to the one that is kept.
    EXPECT_EQ(crate->GetElements().front().GetState(0).obstacleType, 2);

    // An element at x = -1 is dropped and does not widen the object; one
    // at (2, 0) gives width 3; a fourth state is ignored.
    IntrusivePtr<MapObjectProto> gapped = repository.FindMapObjectProto("gapped");
    ASSERT_NE(gapped, nullptr);
    EXPECT_EQ(gapped->GetWidth(), 3);
    EXPECT_EQ(gapped->GetHeight(), 1);
    ASSERT_EQ(gapped->GetElements().size(), 2u);
    EXPECT_EQ(gapped->GetElements()[0].GetStateCount(), 3);
    EXPECT_EQ(gapped->GetElements()[0].GetState(2).obstacleType, 3);
    // An element without states is still kept in the list, so the state count has to be checked
    // before GetState is called on it.
    EXPECT_EQ(gapped->GetElements()[1].GetStateCount(), 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning, Objects + "/odd/gapped.xml: invalid element position: (-1, 0)"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "MapElement: state missed"));

    IntrusivePtr<MapObjectProto> door = repository.FindMapObjectProto("door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetElements()[0].GetState(1).zoneOffset, Point16(1, -1));

    // Names are matched with their case: "crate" exists, "Crate" gives null and a warning.
    EXPECT_EQ(repository.FindMapObjectProto("Crate"), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Object prototype not found: Crate"));
}

// The kind fixes how many states an object accepts, counted from 0. With 3 states the chest takes
// 0, 1 and 2 and refuses -1 and 3. The oddity has none, so even state 0 is refused, which is why
// an item made from it reports state -1.
TEST(MapPrototypes, StatesByKind)
{
    const struct {
        const char* name;
        int32_t states;
    } cases[] = {{"crate", 1}, {"door", 2}, {"chest", 3}, {"oddity", 0}};
    for (const auto& c : cases) {
        IntrusivePtr<MapObjectProto> object = FixtureObject(c.name);
        ASSERT_NE(object, nullptr) << c.name;
        for (int32_t state = -1; state <= 3; ++state) {
            EXPECT_EQ(object->IsValidState(state), state >= 0 && state < c.states) << c.name << " " << state;
        }
    }
}

TEST(MapPrototypes, CompoundsKeepOnlyUsableGroupsAndKnownNames)
{
    LogCapture log;
    // The switch empties the repository, so the warnings about dropped groups and names are logged
    // again here, whichever test ran before.
    MapPrototypeRepository& repository = UseMapFixtures();
    // yard: a group of an unknown object and one of chance 0 are dropped.
    IntrusivePtr<MapCompound> yard = repository.FindMapCompound("yard");
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(yard->GetGroups().size(), 2u);
    EXPECT_EQ(yard->GetReplaceGround(), CellInhouse);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Object prototype not found: missing-thing"));

    IntrusivePtr<MapCompound> pillar = repository.FindMapCompound("lonely-pillar");
    ASSERT_NE(pillar, nullptr);
    EXPECT_EQ(pillar->GetReplaceGround(), -1) << "\"paved\" names no cell kind";
    EXPECT_TRUE(pillar->NeedsGround(CellTerrain));
    EXPECT_FALSE(pillar->NeedsGround(CellRoad));
    // The argument is a raw pointer; the temporary IntrusivePtr holds the prototype until the call
    // has returned.
    EXPECT_TRUE(pillar->IsAvoidedObject(repository.FindMapObjectProto("crate").Get()));
    EXPECT_FALSE(pillar->IsAvoidedObject(repository.FindMapObjectProto("chest").Get()));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Unknown MapObject: ghost"));

    IntrusivePtr<MapCompound> road = repository.FindMapCompound("crate-near-road");
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->AvoidsGround(CellRoad));
    EXPECT_FALSE(road->AvoidsGround(CellTerrain));
    // The two ground lists default in opposite ways: with no list of needed kinds every kind will
    // do, while an avoided kind has to be named.
    EXPECT_TRUE(road->NeedsGround(CellWall)) << "no needground list: every kind";

    IntrusivePtr<MapCompound> fence = repository.FindMapCompound("fence");
    ASSERT_NE(fence, nullptr);
    EXPECT_TRUE(fence->IsChain());
    EXPECT_FALSE(fence->AreDisruptionsEnabled());
    // The yard is the contrast to the fence: no chain, and disruptions enabled.
    EXPECT_FALSE(yard->IsChain());
    EXPECT_TRUE(yard->AreDisruptionsEnabled());

    IntrusivePtr<GroundCompound> crossing = repository.FindGroundCompound("crossing");
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->GetGroups().size(), 2u);
    EXPECT_EQ(repository.FindGroundCompound("nowhere"), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "GroundCompound prototype not found: nowhere"));
}

TEST(MapPrototypes, SettingsAndTheirDefaults)
{
    LogCapture log;
    MapPrototypeRepository& repository = UseMapFixtures();
    IntrusivePtr<MapSetting> defaults = repository.FindMapSetting(-2);
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->GetWidth(), 50);
    EXPECT_EQ(defaults->GetHeight(), 50);
    // Chance 0 and an unknown compound are dropped; the third entry stays.
    ASSERT_EQ(defaults->GetCompounds().size(), 1u);
    // The surviving entry is now at index 0, so an index into this list is not the entry's place
    // in the file.
    EXPECT_EQ(defaults->GetCompounds()[0].maxCount, 2);
    EXPECT_FLOAT_EQ(defaults->GetCompounds()[0].chance, 1.0f);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Compound prototype not found: no-such-compound"));
    EXPECT_TRUE(defaults->GetFixedCompounds().empty());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid FixedCompound in file " + std::string(MapFixtureFolder) +
                                               "/mapsetting/odd/defaults.xml"));
    ASSERT_TRUE(defaults->GetBackground().has_value());
    EXPECT_EQ(defaults->GetBackground()->ground, "");

    IntrusivePtr<MapSetting> town = repository.FindMapSetting(110);
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->GetStuffPreset(), "town-stuff");
    ASSERT_EQ(town->GetFixedCompounds().size(), 2u);
    const FixedCompound& second = town->GetFixedCompounds()[1];
    EXPECT_FLOAT_EQ(second.chance, 0.5f);
    EXPECT_EQ(second.position, Point16(20, 15));
    EXPECT_EQ(second.dispersion, 1);
    EXPECT_EQ(town->GetFixedCompounds()[0].groundCompounds.size(), 2u);
    // The background is optional and the town has none, so has_value must be checked before it is
    // dereferenced.
    EXPECT_FALSE(town->GetBackground().has_value());

    IntrusivePtr<MapSetting> dispersion = repository.FindMapSetting(106);
    ASSERT_NE(dispersion, nullptr);
    // A fixed position can read (-1, -1), which is no cell of the map, so it must not be used as
    // an index unchecked.
    EXPECT_EQ(dispersion->GetFixedCompounds()[0].position, Point16(-1, -1));

    IntrusivePtr<MapSetting> background = repository.FindMapSetting(107);
    ASSERT_NE(background, nullptr);
    ASSERT_TRUE(background->GetBackground().has_value());
    EXPECT_EQ(background->GetBackground()->ground, "tests/client/fixtures/nodes/ground.xml");
    ASSERT_EQ(background->GetBackground()->elements.size(), 2u);
    EXPECT_EQ(background->GetBackground()->elements[1].node, "tests/client/fixtures/nodes/grass.xml");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Empty ground element found"));
    // A background without a ground of its own lies on concrete.
    IntrusivePtr<MapSetting> narrow = repository.FindMapSetting(111);
    ASSERT_NE(narrow, nullptr);
    ASSERT_TRUE(narrow->GetBackground().has_value());
    EXPECT_EQ(narrow->GetBackground()->ground, "/object/levelgen/ground-concrete.xml");

    EXPECT_EQ(repository.FindMapSetting(-3), nullptr);
    // The id is reported as an unsigned 16-bit number: 65536 - 3 = 65533.
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Setting not found: 65533"));
}

TEST(MapPrototypes, AFolderWithoutRecordsIsListedAgain)
{
    MapPrototypeRepository& repository = *MapPrototypeRepository::Instance();
    // Leaves the shared repository on a folder without records. Later tests recover because the
    // helpers in MapFixtures.h set the folder again, UseMapFixtures each time and the others when
    // it differs from theirs.
    repository.SetFolder("tests/client/fixtures/no-such-folder");
    LogCapture log;
    EXPECT_EQ(repository.FindMapCompound("fence"), nullptr);
    EXPECT_EQ(repository.FindMapCompound("fence"), nullptr);
    // An empty result does not count as loaded, so each of the two lookups lists the folder and
    // logs its own count of 0. A folder that gave records is not read again, as the first test
    // shows.
    EXPECT_EQ(log.Count(LogLevel::Hint, "Map compound prototypes loaded: 0"), 2u);
}

} // namespace
