#include <gtest/gtest.h>

#include <vector>

#include "client/items/NameTables.h"
#include "client/levelgen/LevelGenerator.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "core/Log.h"
#include "support/LogCapture.h"

namespace {

MapPrototypeRepository& UseSampleData()
{
    MapPrototypeRepository::Instance()->SetFolder(PrototypeFolder);
    return *MapPrototypeRepository::Instance();
}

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

// From the separate model (tests/client/model/levelgen_model.py run on
// data/prototype).
TEST(SampleMaps, GenerateAsTheModelDoes)
{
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
                ++kinds.at(size_t(level->GetGroundGrid().At(x, y)));
            }
        }
        EXPECT_EQ(kinds, c.groundKinds) << c.setting;
        EXPECT_EQ(WarningsIn(log), 0u) << c.setting;
    }
}

} // namespace
