/*
 * Builds a level from its settings and a single random source. GenerateMap starts with a grid of
 * plain terrain, lays the background, places the fixed compounds, which may paint ground, marks
 * the road margins, and then tries the remaining compounds against an occupancy grid. The items of
 * both kinds of compound go through AddItems, which puts them on the level and collects the
 * records. Since all steps share the source, adding, dropping or reordering a draw changes what
 * follows and the check word taken at the end.
 */
#include "client/levelgen/LevelGenerator.h"

#include <cmath>

#include "client/mapview/MapView.h"
#include "client/items/NameTables.h"
#include "client/levelgen/GeneratorDraws.h"
#include "core/Log.h"
#include "scene/NodeFactory.h"

namespace {

// Terrain this close to a road becomes roadside.
const int32_t RoadMargin = 2;
// The background's pictures lie just above the ground itself.
const float GroundElementDepth = -1.0f;

// Moves a coordinate by up to dispersion either way: one draw.
int16_t Disperse(Random& random, int16_t coordinate, int16_t dispersion)
{
    const double draw = random.NextFloat();
    // The shift runs from 0 to twice the dispersion. With dispersion 3, draws of 0, 0.5 and 0.99
    // give shifts of 0, 3 and 6, which move the coordinate by +3, 0 and -3.
    const int16_t shift = int16_t(int32_t(std::floor(draw * (2 * dispersion) + 0.5)));
    return int16_t(coordinate + (dispersion - shift));
}

// Places the items on the level and records those of a kind.
void AddItems(LevelMap& level, const PtrList<MapItem>& items, PtrList<MapItemRecord>& records)
{
    for (const IntrusivePtr<MapItem>& item : items) {
        level.AddItem(item, 0);
        if (item->GetType() != MapItemPlain) {
            records.push_back(IntrusivePtr<MapItemRecord>(
                new MapItemRecord(item->GetType(), item->GetState(), item->GetCell(), 0, 0)));
        }
    }
}

void PlaceFixedCompound(const FixedCompound& fixed, Random& random, LevelMap& level, PtrList<MapItemRecord>& records)
{
    // A failed chance costs one draw and nothing more. Otherwise the order is fixed: dispersion of
    // x, then of y, then the choice of compound, then its objects.
    if (!ChanceTest(random, fixed.chance)) {
        return;
    }
    Point16 position = fixed.position;
    // A negative x asks for the middle of the level, whatever y says: 65 by 40 cells gives (32,
    // 20).
    if (position.x < 0) {
        position = Point16(int16_t(level.GetWidth() / 2), int16_t(level.GetHeight() / 2));
    }
    // Without dispersion the two draws are not made at all.
    if (fixed.dispersion > 0) {
        position.x = Disperse(random, position.x, fixed.dispersion);
        position.y = Disperse(random, position.y, fixed.dispersion);
    }
    const GroundCompound& ground =
        *fixed.groundCompounds[DrawModulo(random, int32_t(fixed.groundCompounds.size()))];
    PtrList<MapItem> items;
    ground.Place(position, random, level.GetGroundGrid(), items);
    AddItems(level, items, records);
}

// Terrain within two cells of a road becomes roadside; new roadside does
// not spread further.
void MarkRoadMargins(Matrix& ground)
{
    for (int32_t x = 0; x < ground.GetWidth(); ++x) {
        for (int32_t y = 0; y < ground.GetHeight(); ++y) {
            if (ground.At(x, y) != CellRoad) {
                continue;
            }
            for (int32_t i = x - RoadMargin; i <= x + RoadMargin; ++i) {
                for (int32_t j = y - RoadMargin; j <= y + RoadMargin; ++j) {
                    // The grid changes while it is being scanned. Replacing terrain alone keeps
                    // roads and other painted ground intact: a road at (10, 10) affects terrain
                    // from 8 to 12 on both axes.
                    if (ground.IsValidIndex(i, j) && ground.At(i, j) == CellTerrain) {
                        ground.At(i, j) = CellRoadside;
                    }
                }
            }
        }
    }
}

} // namespace

void RenderLevelBackground(const LevelBackground& background, Random& random, const Matrix& ground)
{
    // This returns before the first draw and before the map view is touched.
    if (background.ground.empty()) {
        LogLine(LogLevel::Error) << "Level background node is not specified";
        return;
    }
    const int16_t width = int16_t(ground.GetWidth());
    const int16_t height = int16_t(ground.GetHeight());
    MapView& view = *MapView::Instance();
    view.SetSize(width, height);
    NodeFactory& factory = *NodeFactory::Instance();
    IntrusivePtr<SceneNode> groundNode = factory.CreateNode(background.ground);
    for (const GroundElement& element : background.elements) {
        // DrawModulo divides by the width and height, so an empty grid must be caught first. An
        // element with a count of 0 passes without a warning, as its loop makes no draws.
        if (element.maxCount > 0 && (width <= 0 || height <= 0)) {
            LogLine(LogLevel::Warning) << "Level background: no cells for " << element.node;
            continue;
        }
        for (int32_t n = 0; n < element.maxCount; ++n) {
            // y is drawn before x; swapping the two would put the same draws in other cells.
            const int16_t y = int16_t(DrawModulo(random, height));
            const int16_t x = int16_t(DrawModulo(random, width));
            // Without a ground the draws still count: the check word needs them.
            IntrusivePtr<SceneNode> node = groundNode ? factory.CreateNode(element.node) : nullptr;
            if (node) {
                const Vector2 position = view.CellToScreen(Point16(x, y), false);
                node->SetPosition(Vector3(position.x, position.y, GroundElementDepth), true);
                groundNode->AddChild(node);
            }
        }
    }
    // The ground goes to the view with its pictures already attached; it may be null when the node
    // could not be created.
    view.SetMapSize(width, height, groundNode);
}

IntrusivePtr<LevelMap> GenerateMap(const MapSetting& setting, Random& random, PtrList<MapItemRecord>& records)
{
    IntrusivePtr<LevelMap> level(new LevelMap(setting.GetWidth(), setting.GetHeight()));
    Matrix& ground = level->GetGroundGrid();
    ground.Fill(CellTerrain);

    if (setting.GetBackground()) {
        RenderLevelBackground(*setting.GetBackground(), random, ground);
    } else {
        // Without a background the view still gets the level's size, with a null ground, so
        // compounds lay no pictures unless the view supplies a ground of its own.
        MapView::Instance()->SetMapSize(setting.GetWidth(), setting.GetHeight(), IntrusivePtr<SceneNode>());
    }
    records.clear();

    for (const FixedCompound& fixed : setting.GetFixedCompounds()) {
        PlaceFixedCompound(fixed, random, *level, records);
    }
    // This has to follow the fixed compounds, whose strips may paint roads, and precede the
    // compounds below, which receive the grid with its margins.
    MarkRoadMargins(ground);

    for (const CompoundEntry& entry : setting.GetCompounds()) {
        // maxCount limits the tries, not the successes: each try makes its own chance draw, and a
        // failed one moves on to the next.
        for (int32_t n = 0; n < entry.maxCount; ++n) {
            if (!ChanceTest(random, entry.chance)) {
                continue;
            }
            // The grid is fetched again for each try that passes, because an earlier try may have
            // added items to the level.
            IntrusivePtr<Matrix> occupancy = level->GetOccupancyGrid(1);
            PtrList<MapItem> items;
            if (entry.compound->Place(*occupancy, ground, random, items, *level)) {
                AddItems(*level, items, records);
            }
        }
    }

    level->SetGenerating(false);
    // Taken after the last draw, so that it reflects the whole sequence; a draw made later would
    // not be covered.
    level->SetCheckWord(int32_t(random.GetSeed()));
    return level;
}
