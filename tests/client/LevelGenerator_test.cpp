#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "MapFixtures.h"
#include "client/mapview/MapView.h"
#include "client/levelgen/GroundCompound.h"
#include "client/levelgen/LevelGenerator.h"
#include "core/Log.h"
#include "support/LogCapture.h"

namespace {

struct Generated {
    IntrusivePtr<LevelMap> level;
    PtrList<MapItemRecord> records;
    Random random;
};

// Generates a setting of the fixtures from a seed, with the repository
// freshly loaded.
Generated Generate(int16_t settingId, uint32_t seed)
{
    Generated generated;
    IntrusivePtr<MapSetting> setting = UseMapFixtures().FindMapSetting(settingId);
    EXPECT_NE(setting, nullptr) << settingId;
    if (setting) {
        generated.random.Seed(seed);
        generated.level = GenerateMap(*setting, generated.random, generated.records);
    }
    return generated;
}

std::string ItemsOf(const LevelMap& level)
{
    std::string text;
    for (const IntrusivePtr<MapItem>& item : level.GetItems()) {
        text += (text.empty() ? "" : " ") + item->GetPrototype()->GetName() + "(" + std::to_string(item->GetCell().x) +
                "," + std::to_string(item->GetCell().y) + ")";
    }
    return text;
}

std::string RecordsOf(const PtrList<MapItemRecord>& records)
{
    std::string text;
    for (const IntrusivePtr<MapItemRecord>& record : records) {
        text += (text.empty() ? "" : " ") + std::to_string(record->kind) + "(" + std::to_string(record->cell.x) + "," +
                std::to_string(record->cell.y) + ")";
    }
    return text;
}

std::vector<int32_t> GroundKinds(const LevelMap& level)
{
    std::vector<int32_t> counts(7, 0);
    const Matrix& ground = level.GetGroundGrid();
    for (int32_t y = 0; y < ground.GetHeight(); ++y) {
        for (int32_t x = 0; x < ground.GetWidth(); ++x) {
            ++counts.at(size_t(ground.At(x, y)));
        }
    }
    return counts;
}

// The generator lays the ground out on the map view, so it needs the scene.
class LevelGenerator : public MapSceneTest {};

// Expected results from the separate model (tests/client/model/
// levelgen_model.py, "--cpp"), checked by hand where short:
//
// Setting 104 (20 x 10, one free crate), seed 1. The states after each draw
// are 2745024, 3357800067, 415139642, 3884216597, 3403800452, and the draws
// N = state ^ (state >> 15) are 2744979, 3357697732, 415151687, 3884301853,
// 3403696711.
//   1. F = 744979e-6 <= 1: the entry's chance passes.
//   2. F = |-937269564| mod 1e6 = 269564e-6 <= 1: the group's chance passes.
//   3. N mod 1 = 0: the crate. The box is 1 x 1: ry = 10 - 1 - 3 = 6,
//      rx = 20 - 1 - 3 = 16.
//   4. y = 3884301853 mod 6 + 1 = 1 + 1 = 2.
//   5. x = 3403696711 mod 16 + 1 = 7 + 1 = 8.
// The crate stands at (8, 2); the check word is 3403800452 = -891166844.
// Setting 102 (a fixed crate spot at (5, 4)), seed 1: the chance (F =
// 0.744979), the ground compound (N mod 1), the group's chance (F =
// 0.151687) and its variant: four draws, check word 3884216597 =
// -410750699. Setting 103 (an entry of chance 1e-7 three times), seed 1:
// three chance draws, all above 1e-7, check word 415139642.
const struct {
    int16_t setting;
    uint32_t seed;
    int32_t checkWord;
    int32_t draws;
    const char* items;
    const char* records;
    std::vector<int32_t> groundKinds;
} Cases[] = {
    // No compounds: no draws, the check word is the seed.
    {101, 1u, 1, 0, "", "", {200, 0, 0, 0, 0, 0, 0}},
    {101, 12345u, 12345, 0, "", "", {200, 0, 0, 0, 0, 0, 0}},
    // One fixed compound: four draws.
    {102, 1u, -410750699, 4, "crate(5,4)", "", {200, 0, 0, 0, 0, 0, 0}},
    {102, 12345u, 1449997005, 4, "crate(5,4)", "", {200, 0, 0, 0, 0, 0, 0}},
    // Entries whose chance fails: one draw each, nothing placed.
    {103, 1u, 415139642, 3, "", "", {200, 0, 0, 0, 0, 0, 0}},
    // A free compound on an empty map: five draws, the cell from the last two.
    {104, 1u, -891166844, 5, "crate(8,2)", "", {200, 0, 0, 0, 0, 0, 0}},
    {104, 12345u, -1765508516, 5, "crate(5,2)", "", {200, 0, 0, 0, 0, 0, 0}},
    {104, 12648430u, -1440352883, 5, "crate(7,3)", "", {200, 0, 0, 0, 0, 0, 0}},
    // A chain: walking back over itself straightens to one cell (seed 1).
    {105, 1u, 255755822, 23, "", "", {423, 0, 0, 0, 9, 0, 0}},
    {105, 12345u, -753650098, 31,
     "corner-right(13,12) wall-v(13,7) wall-v(13,9) wall-h(11,12) wall-h(9,12)", "", {390, 0, 0, 0, 42, 0, 0}},
    // Dispersion 2 round the centre (10, 5).
    {106, 1u, 1030492215, 6, "crate(11,6)", "", {231, 0, 0, 0, 0, 0, 0}},
    {106, 12345u, -613572689, 6, "crate(8,3)", "", {231, 0, 0, 0, 0, 0, 0}},
    {106, 12648430u, -141217252, 6, "crate(8,5)", "", {231, 0, 0, 0, 0, 0, 0}},
    // Background elements: two draws each.
    {107, 1u, 1030492215, 6, "", "", {108, 0, 0, 0, 0, 0, 0}},
    // Chains on a level three cells high: starts drawn at y = 3 lie off the
    // grid and are refused.
    {109, 1u, -71738836, 109, "wall-h(12,2) wall-h(10,2) wall-h(8,2)", "", {38, 0, 0, 0, 22, 0, 0}},
    {109, 12648430u, 1033745779, 91, "wall-h(9,2) wall-h(11,2)", "", {44, 0, 0, 0, 16, 0, 0}},
    // Everything together: roads and their margins, doors and containers,
    // interception fillers, avoid rules, a chain.
    {110, 1u, 1467105343, 110,
     "crate(9,7) door(7,7) door(20,17) crate(5,18) chest(7,19) no_gen(5,19) no_gen(6,18) no_gen(6,19) no_gen(7,18) "
     "crate(2,13) chest(4,14) no_gen(2,14) no_gen(3,13) no_gen(3,14) no_gen(4,13) crate(15,13) crate(18,13) "
     "pillar(22,1) pillar(19,6) flat(14,11) corner-bottom(11,11) corner-top(26,11) wall-v(11,4) wall-v(11,6) "
     "wall-v(11,8) wall-h(12,11) wall-h(15,11) wall-h(17,11) wall-h(19,11) wall-h(21,11) wall-h(23,11) "
     "wall-v(26,12) wall-v(26,14)",
     "1(7,7) 1(20,17) 2(7,19) 2(4,14)", {531, 10, 12, 72, 93, 2, 0}},
    {110, 12345u, 991632374, 71,
     "pillar(8,6) crate(21,15) door(19,15) crate(13,6) chest(15,7) no_gen(13,7) no_gen(14,6) no_gen(14,7) "
     "no_gen(15,6) crate(1,18) chest(3,19) no_gen(1,19) no_gen(2,18) no_gen(2,19) no_gen(3,18) chest(9,1) "
     "pillar(6,19) pillar(12,18) flat(19,18)",
     "1(19,15) 2(15,7) 2(3,19) 2(9,1)", {632, 10, 7, 48, 12, 2, 9}},
    {110, 12648430u, 2074041286, 88,
     "chest(9,7) door(7,7) crate(13,14) chest(15,15) no_gen(13,15) no_gen(14,14) no_gen(14,15) no_gen(15,14) "
     "crate(10,8) chest(12,9) no_gen(10,9) no_gen(11,8) no_gen(11,9) no_gen(12,8) chest(2,3) chest(16,14) "
     "crate(23,4) pillar(7,18) pillar(22,15) flat(3,7) corner-bottom(11,19) wall-v(11,16) wall-h(12,19) "
     "wall-h(14,19) wall-h(16,19)",
     "2(9,7) 1(7,7) 2(15,15) 2(12,9) 2(2,3) 2(16,14)", {616, 10, 7, 44, 39, 4, 0}},
    // Bad data (see BadDataIsLoggedAndSkipped).
    {108, 1u, 1836493905, 2000016, "oddity(2,1) crate(9,4)", "7(2,1)", {192, 0, 0, 0, 0, 0, 0}},
    {111, 1u, -544181717, 10, "crate(1,3) door(-1,3)", "1(-1,3)", {0, 0, 0, 0, 0, 0, 0}},
};

TEST_F(LevelGenerator, MatchesTheModelDrawForDraw)
{
    for (const auto& c : Cases) {
        LogCapture log;
        Generated generated = Generate(c.setting, c.seed);
        ASSERT_NE(generated.level, nullptr);
        const std::string name = std::to_string(c.setting) + " seed " + std::to_string(c.seed);
        EXPECT_EQ(generated.level->GetCheckWord(), c.checkWord) << name;
        EXPECT_EQ(generated.random.GetDrawCount(), c.draws) << name;
        EXPECT_EQ(ItemsOf(*generated.level), c.items) << name;
        EXPECT_EQ(RecordsOf(generated.records), c.records) << name;
        EXPECT_EQ(GroundKinds(*generated.level), c.groundKinds) << name;
        EXPECT_FALSE(generated.level->IsGenerating());
        for (const LogCapture::Line& line : log.Lines()) {
            EXPECT_EQ(line.message.find("Matrix: access"), std::string::npos) << name << ": " << line.message;
        }
    }
}

TEST_F(LevelGenerator, RecordsDescribeTypedItems)
{
    Generated generated = Generate(110, 1u);
    ASSERT_EQ(generated.records.size(), 4u);
    for (const IntrusivePtr<MapItemRecord>& record : generated.records) {
        EXPECT_EQ(record->state, 0);
        EXPECT_EQ(record->id, 0);
        EXPECT_EQ(record->extra, 0);
        IntrusivePtr<MapItem> item = generated.level->FindItemAtCell(record->cell, record->kind, false);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->IsPlaced());
        // A free compound's containers mark their own cell; the doors of the
        // crossings stand beside the road.
        EXPECT_EQ(generated.level->GetGroundGrid().AtPoint(record->cell),
                  record->kind == MapItemContainer ? CellContainer : CellRoadside);
    }
    // Generation ended: the fillers that only guard generation block nothing.
    EXPECT_EQ(generated.level->GetCellValue(Point16(5, 19)), 0);
    EXPECT_EQ(generated.level->GetCellValue(Point16(7, 19)), 2);
}

// The node's children, ordered by their position.
std::vector<SceneNode*> SortedChildren(const SceneNode& node)
{
    std::vector<SceneNode*> children;
    for (const IntrusivePtr<HierarchyNode>& child : node.SnapshotChildren()) {
        children.push_back(NodeAs<SceneNode>(child.Get()));
    }
    std::sort(children.begin(), children.end(), [](const SceneNode* a, const SceneNode* b) {
        return std::make_pair(a->GetPosition().x, a->GetPosition().y) <
               std::make_pair(b->GetPosition().x, b->GetPosition().y);
    });
    return children;
}

TEST_F(LevelGenerator, LaysOutTheGroundOnTheMapView)
{
    Generate(107, 1u);
    EXPECT_EQ(view.GetWidth(), 12);
    EXPECT_EQ(view.GetHeight(), 9);
    ASSERT_NE(view.GetMapLayer(), nullptr);
    EXPECT_TRUE(IsDrawn(view.GetMapLayer()));
    const IntrusivePtr<SceneNode>& ground = view.GetGroundNode();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetParent(), view.GetMapLayer().Get());
    EXPECT_EQ(ground->GetLayer(), 0);

    // The file's own child and the elements drawn at (4, 6), (1, 2), then
    // (7, 4), all on the ground's layer.
    const std::vector<SceneNode*> children = SortedChildren(*ground);
    ASSERT_EQ(children.size(), 4u);
    const struct {
        Point16 cell;
        float width;
    } elements[] = {{Point16(1, 2), 8.0f}, {Point16(4, 6), 8.0f}, {Point16(7, 4), 6.0f}};
    std::vector<const SceneNode*> placed;
    for (const SceneNode* child : children) {
        EXPECT_EQ(child->GetLayer(), 0);
        if (child->GetQuad().width > 0.0f) {
            placed.push_back(child);
        }
    }
    ASSERT_EQ(placed.size(), 3u);
    for (const auto& element : elements) {
        const Vector2 centre = view.CellToScreen(element.cell, false);
        const auto at = std::find_if(placed.begin(), placed.end(), [&](const SceneNode* node) {
            return node->GetPosition().x == centre.x && node->GetPosition().y == centre.y;
        });
        ASSERT_NE(at, placed.end()) << element.cell.x << "," << element.cell.y;
        EXPECT_FLOAT_EQ((*at)->GetPosition().z, -1.0f);
        EXPECT_FLOAT_EQ((*at)->GetQuad().width, element.width);
    }

    // Without a background nothing lies below; a ground compound's picture
    // goes below the ground only when there is one.
    Generate(110, 1u);
    EXPECT_EQ(view.GetWidth(), 30);
    EXPECT_EQ(view.GetGroundNode(), nullptr);
    ASSERT_NE(view.GetOverlayNode(), nullptr);
    EXPECT_EQ(view.GetOverlayNode()->GetLayer(), 2);
    EXPECT_FLOAT_EQ(view.GetOverlayNode()->GetPosition().z, 1.0f);
}

TEST_F(LevelGenerator, GroundCompoundsLayTheirPictureOnTheGround)
{
    UseMapFixtures();
    const GroundCompound crossing("tests/client/fixtures/maps/mapgroundcompound/crossing.xml");
    ASSERT_TRUE(crossing.IsValid());
    Matrix grid(12, 9);
    grid.Fill(CellTerrain);
    PtrList<MapItem> items;
    Random random;

    // No ground, no picture.
    view.SetMapSize(12, 9, nullptr);
    crossing.Place(Point16(4, 5), random, grid, items);

    view.SetMapSize(12, 9, MakeNode());
    crossing.Place(Point16(4, 5), random, grid, items);
    const NodeList pictures = view.GetGroundNode()->SnapshotChildren();
    ASSERT_EQ(pictures.size(), 1u);
    const SceneNode& picture = *NodeAs<SceneNode>(pictures[0].Get());
    // At the cell, whatever the file's own position, on the ground's layer.
    const Vector2 centre = view.CellToScreen(Point16(4, 5), false);
    EXPECT_FLOAT_EQ(picture.GetPosition().x, centre.x);
    EXPECT_FLOAT_EQ(picture.GetPosition().y, centre.y);
    EXPECT_FLOAT_EQ(picture.GetPosition().z, -2.1f);
    EXPECT_EQ(picture.GetLayer(), 0);
    EXPECT_FLOAT_EQ(picture.GetQuad().width, 60.0f);
}

// The draws of the background decide the check word; a ground that cannot
// be read still makes all of them, drawing nothing.
TEST_F(LevelGenerator, AMissingGroundFileStillDraws)
{
    LevelBackground background;
    background.ground = "tests/client/fixtures/nodes/missing.xml";
    background.elements = {{"tests/client/fixtures/nodes/stone.xml", 3}};
    Random random;
    random.Seed(9);
    Matrix grid(6, 4);
    RenderLevelBackground(background, random, grid);
    EXPECT_EQ(random.GetDrawCount(), 6);
    EXPECT_EQ(view.GetWidth(), 6);
    EXPECT_EQ(view.GetHeight(), 4);
    EXPECT_EQ(view.GetGroundNode(), nullptr);
    ASSERT_NE(view.GetOverlayNode(), nullptr);
    EXPECT_EQ(view.GetMapLayer()->SnapshotChildren().size(), 1u);
}

TEST_F(LevelGenerator, AnEmptyGroundNodeDrawsNothing)
{
    IntrusivePtr<MapSetting> setting = UseMapFixtures().FindMapSetting(-2);
    ASSERT_NE(setting, nullptr);
    LogCapture log;
    Random random;
    random.Seed(5);
    Matrix ground(4, 4);
    RenderLevelBackground(*setting->GetBackground(), random, ground);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Level background node is not specified"));
    EXPECT_EQ(random.GetDrawCount(), 0);
}

TEST_F(LevelGenerator, BadDataIsLoggedAndSkipped)
{
    LogCapture log;
    Generate(108, 1u);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Map compound giant (41 x 1) does not fit a level of 16 x 12"));
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "Chain compound thin-fence cannot be laid on a level of 16 x 12 with walls of length 0"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Chain compound fence-on-checkpoints: no start cell found in 1000000 attempts"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid MapItemState: 0"));

    log.Clear();
    Generate(111, 1u);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Level background: no cells for /object/levelgen/stone.xml"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Map compound lone-crate (1 x 1) does not fit a level of 0 x 5"));
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "Chain compound fence cannot be laid on a level of 0 x 5 with walls of length 2"));
}

} // namespace
