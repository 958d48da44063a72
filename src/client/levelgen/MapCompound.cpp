/*
 * Reads a compound of map objects from its XML description and places it on a level that is being
 * generated. Place takes either the chain path or the group path. The group path draws one object
 * per group, merges their codes into a footprint, then tries random origins until the footprint,
 * the ground and the avoid rules all agree. Every draw comes from the shared random source, so the
 * number and order of draws must stay as they are or the same seed yields another level.
 */
#include "client/levelgen/MapCompound.h"

#include <algorithm>

#include "client/levelgen/GeneratorDraws.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "client/levelgen/PrototypeReader.h"
#include "core/Log.h"

namespace {

// Each attempt draws a y and an x, so changing this limit also changes what later draws return
// whenever a compound runs out of attempts.
const int32_t MaxPlacementAttempts = 100;
// Levels keep this many cells between a free compound and their far edges.
const int32_t PlacementMargin = 3;
// Avoid rules apply only from this distance up.
const float MinAvoidDistance = 0.5f;
// The object that fills the empty cells of a compound that allows no
// interception.
const char* const NoGenObjectName = "no_gen";

bool Contains(const std::vector<int32_t>& kinds, int32_t kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The pieces are taken as a reference to the whole array, so only an array of exactly
// WallPieceCount entries is accepted.
void ReadChain(const XMLElement& chain, int32_t& maxSegmentCount, bool& enableDisruptions,
               IntrusivePtr<MapObjectProto> (&pieces)[WallPieceCount])
{
    ReadChildren(chain, [&](const std::string& name, const IntrusivePtr<XMLElement>& value) {
        if (name == "maxsegmentcount") {
            maxSegmentCount = ReadInteger(*value);
        } else if (name == "enabledisruptions") {
            enableDisruptions = ReadBoolean(*value);
        } else {
            const int32_t piece = FindName(WallPieceNames, name);
            // Unknown element names give a negative index and are ignored; an empty text leaves
            // that piece as it was.
            if (piece >= 0 && !value->GetText().empty()) {
                pieces[piece] = MapPrototypeRepository::Instance()->FindMapObjectProto(value->GetText());
            }
        }
    });
}

} // namespace

MapCompound::MapCompound(const std::string& path)
{
    ReadPrototype(path, "mapcompound", "Invalid map compound: ",
                  [this](const std::string& name, const IntrusivePtr<XMLElement>& value) {
                      if (name == "name") {
                          m_name = value->GetText();
                      } else if (name == "group") {
                          MapObjectGroup::ReadInto(*value, m_groups);
                      } else if (name == "replaceground") {
                          m_replaceGround = ReadCellKind(*value, m_replaceGround);
                      } else if (name == "avoiddistance") {
                          m_avoidDistance = ReadFloat(*value);
                      } else if (name == "enableinterception") {
                          m_enableInterception = ReadBoolean(*value);
                      } else if (name == "avoidground" || name == "needground") {
                          const int32_t kind = ReadCellKind(*value, -1);
                          // Negative kinds are dropped, so an unusable entry never enters the
                          // lists. That matters for m_needGround, where a single entry already
                          // turns "any ground" into a restriction.
                          if (kind >= 0) {
                              (name == "avoidground" ? m_avoidGround : m_needGround).push_back(kind);
                          }
                      } else if (name == "avoidmapobject") {
                          AddAvoidedObject(value->GetText());
                      } else if (name == "chain") {
                          ReadChain(*value, m_maxSegmentCount, m_enableDisruptions, m_wallPieces);
                      }
                  });
}

void MapCompound::AddAvoidedObject(const std::string& name)
{
    IntrusivePtr<MapObjectProto> prototype = MapPrototypeRepository::Instance()->FindMapObjectProto(name);
    // Names are resolved once, at load. Unknown ones are logged and left out, so the list holds no
    // null pointers.
    if (prototype) {
        m_avoidObjects.push_back(prototype);
    } else {
        LogLine(LogLevel::Warning) << "Unknown MapObject: " << name;
    }
}

// An empty list accepts any ground, whereas an empty avoid list in AvoidsGround rejects none.
bool MapCompound::NeedsGround(int32_t kind) const
{
    return m_needGround.empty() || Contains(m_needGround, kind);
}

bool MapCompound::AvoidsGround(int32_t kind) const
{
    return Contains(m_avoidGround, kind);
}

// Compares by address, so it relies on items sharing the very prototype objects the repository
// handed out here.
bool MapCompound::IsAvoidedObject(const MapObjectProto* prototype) const
{
    return std::any_of(m_avoidObjects.begin(), m_avoidObjects.end(),
                       [prototype](const IntrusivePtr<MapObjectProto>& avoided) { return avoided.Get() == prototype; });
}

bool MapCompound::Place(const Matrix& occupancy, Matrix& ground, Random& random, PtrList<MapItem>& out,
                        const LevelMap& level) const
{
    if (IsChain()) {
        return PlaceCompoundChain(occupancy, ground, random, out);
    }
    return PlaceCompounds(occupancy, ground, random, out, level);
}

bool MapCompound::KeepsAvoidDistance(const Point16& centre, const Matrix& ground, const LevelMap& level) const
{
    // Written as a negation so that a NaN distance also counts as no rule.
    if (!(m_avoidDistance > MinAvoidDistance)) {
        return true;
    }
    // Scans the whole ground grid, hence the test for an empty list first.
    if (!m_avoidGround.empty()) {
        for (int32_t x = 0; x < ground.GetWidth(); ++x) {
            for (int32_t y = 0; y < ground.GetHeight(); ++y) {
                const Point16 cell{int16_t(x), int16_t(y)};
                // Ground at exactly the avoid distance is accepted, while ItemsNear below includes
                // its boundary: with distance 3, avoided ground 3.0 away passes and an avoided
                // item 3.0 away refuses the spot.
                if (AvoidsGround(ground.AtPoint(cell)) && (centre - cell).Length() < m_avoidDistance) {
                    return false;
                }
            }
        }
    }
    if (!m_avoidObjects.empty()) {
        for (const IntrusivePtr<MapItem>& item : level.ItemsNear(centre, m_avoidDistance)) {
            if (IsAvoidedObject(item->GetPrototype().Get())) {
                return false;
            }
        }
    }
    return true;
}

bool MapCompound::PlaceCompounds(const Matrix& occupancy, Matrix& ground, Random& random, PtrList<MapItem>& out,
                                 const LevelMap& level) const
{
    out.clear();
    int16_t sizeX = 0;
    int16_t sizeY = 0;
    for (const MapObjectGroup& group : m_groups) {
        // All groups draw before anything can fail, so a compound that turns out not to fit has
        // still used these draws. A group that yields nothing adds no item.
        IntrusivePtr<MapObjectProto> prototype = group.Draw(random);
        if (!prototype) {
            continue;
        }
        // The box runs from (0,0) to the farthest edge: offset 2 and width 3 need a size of 5.
        sizeX = std::max(sizeX, int16_t(group.GetOffset().x + prototype->GetWidth()));
        sizeY = std::max(sizeY, int16_t(group.GetOffset().y + prototype->GetHeight()));
        // The item's cell is its offset within the compound until the final loop adds the origin.
        out.push_back(IntrusivePtr<MapItem>(new MapItem(group.GetOffset(), prototype)));
    }
    if (out.empty()) {
        return false;
    }

    // The strongest code of the compound's own objects on each of its cells.
    Matrix footprint(sizeX, sizeY);
    for (const IntrusivePtr<MapItem>& item : out) {
        const Matrix& codes = item->GetCellCodes();
        for (int32_t i = 0; i < codes.GetWidth(); ++i) {
            for (int32_t j = 0; j < codes.GetHeight(); ++j) {
                const int32_t code = codes.At(i, j);
                int32_t& cell = footprint.At(item->GetCell().x + i, item->GetCell().y + j);
                // Like the level's own grid, a -1 replaces any code, and a later object's code of
                // 0 or more replaces the -1.
                if (cell < code || code == -1) {
                    cell = code;
                }
            }
        }
    }

    const int16_t width = int16_t(occupancy.GetWidth());
    const int16_t height = int16_t(occupancy.GetHeight());
    // With height 40 and sizeY 5 the range is 32. A draw of 31 gives y = 32, the compound ends at
    // row 36 and rows 37 to 39 remain free.
    const int32_t rangeY = height - sizeY - PlacementMargin;
    const int32_t rangeX = width - sizeX - PlacementMargin;
    // Tested before the attempts, because DrawModulo needs a positive range.
    if (rangeX <= 0 || rangeY <= 0) {
        LogLine(LogLevel::Warning) << "Map compound " << m_name << " (" << sizeX << " x " << sizeY
                                   << ") does not fit a level of " << width << " x " << height;
        out.clear();
        return false;
    }
    const Point16 half(int16_t(sizeX / 2), int16_t(sizeY / 2));

    for (int32_t attempt = 0; attempt < MaxPlacementAttempts; ++attempt) {
        // y is drawn before x; swapping the two lines would move compounds for the same seed.
        const int16_t y = int16_t(DrawModulo(random, rangeY) + 1);
        const int16_t x = int16_t(DrawModulo(random, rangeX) + 1);
        const Point16 origin(x, y);
        bool fits = true;
        for (int32_t i = 0; i < sizeX && fits; ++i) {
            for (int32_t j = 0; j < sizeY && fits; ++j) {
                const Point16 cell = origin + Point16(int16_t(i), int16_t(j));
                // Cells with footprint 0 may overlap taken cells and any ground. A -1 is not 0, so
                // it demands a free cell of needed ground just like an obstacle.
                fits = footprint.At(i, j) == 0 || (occupancy.AtPoint(cell) == 0 && NeedsGround(ground.AtPoint(cell)));
            }
        }
        // The costly distance check runs only for spots that fit, and measures from the middle of
        // the box.
        if (!fits || !KeepsAvoidDistance(origin + half, ground, level)) {
            continue;
        }

        if (m_replaceGround != -1) {
            // Fills the whole box, including cells the objects leave empty. It must precede the
            // marking of doors and containers below, which it would otherwise overwrite.
            ground.FillRect(origin.x, origin.y, origin.x + sizeX - 1, origin.y + sizeY - 1, m_replaceGround);
        }
        if (!m_enableInterception) {
            // Without this object the loop below ends at once and the gaps stay open.
            IntrusivePtr<MapObjectProto> filler = MapPrototypeRepository::Instance()->FindMapObjectProto(NoGenObjectName);
            for (int32_t i = 0; i < sizeX && filler; ++i) {
                for (int32_t j = 0; j < sizeY; ++j) {
                    const Point16 cell{int16_t(i), int16_t(j)};
                    if (footprint.AtPoint(cell) == 0 && occupancy.AtPoint(origin + cell) == 0) {
                        // Fillers get compound-relative cells too, so they have to be added before
                        // the loop that shifts all items by the origin.
                        out.push_back(IntrusivePtr<MapItem>(new MapItem(cell, filler)));
                    }
                }
            }
        }
        for (const IntrusivePtr<MapItem>& item : out) {
            item->SetCell(item->GetCell() + origin);
            if (item->GetType() == MapItemDoor || item->GetType() == MapItemContainer) {
                // Read after SetCell, so this is the map cell. Only the item's own cell is marked,
                // not its full footprint.
                ground.AtPoint(item->GetCell()) = CellContainer;
            }
        }
        return true;
    }
    // The ground is still untouched here, as it is written only once a spot is accepted; the
    // draws, however, are spent.
    out.clear();
    return false;
}
