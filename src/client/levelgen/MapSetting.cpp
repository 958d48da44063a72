/*
 * Turns a level's XML description into a MapSetting. The constructor passes each nested element to
 * a reader function that returns a plain struct, and stores the result if it is usable. Compound
 * names are resolved to prototypes through MapPrototypeRepository while the file is being read, so
 * the finished setting holds pointers and needs no later lookup. Parts that cannot be used are
 * left out one by one, and the rest of the setting is still kept.
 */
#include "client/levelgen/MapSetting.h"

#include "client/items/NameTables.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "client/levelgen/PrototypeReader.h"
#include "core/Log.h"

namespace {

GroundElement ReadGroundElement(const XMLElement& element)
{
    // Without a maxcount child the count stays 0.
    GroundElement ground;
    ReadChildren(element, [&ground](const std::string& name, const IntrusivePtr<XMLElement>& value) {
        if (name == "node") {
            ground.node = value->GetText();
        } else if (name == "maxcount") {
            ground.maxCount = ReadInteger(*value);
        }
    });
    return ground;
}

LevelBackground ReadBackground(const XMLElement& element)
{
    LevelBackground background;
    // Set before the children are read, so a ground child overrides it and a background without
    // one keeps the default.
    background.ground = DefaultGroundObject;
    ReadChildren(element, [&background](const std::string& name, const IntrusivePtr<XMLElement>& value) {
        if (name == "ground") {
            background.ground = value->GetText();
        } else if (name == "groundelement") {
            GroundElement ground = ReadGroundElement(*value);
            // An element without a node file has nothing to place, so it is dropped here and the
            // others stay.
            if (ground.node.empty()) {
                LogLine(LogLevel::Warning) << "Empty ground element found";
            } else {
                background.elements.push_back(ground);
            }
        }
    });
    return background;
}

// The compound is looked up once its last name is known; the entry is kept
// only with a compound and a chance above 0.
std::optional<CompoundEntry> ReadCompoundEntry(const XMLElement& element)
{
    CompoundEntry entry;
    std::string compound;
    ReadChildren(element, [&](const std::string& name, const IntrusivePtr<XMLElement>& value) {
        if (name == "name") {
            compound = value->GetText();
        } else if (name == "chance") {
            entry.chance = ReadFloat(*value);
        } else if (name == "maxcount") {
            entry.maxCount = ReadInteger(*value);
        }
    });
    // The lookup waits until all children are read, because name may stand after chance or
    // maxcount. It may load the compound prototypes if none are loaded yet.
    entry.compound = MapPrototypeRepository::Instance()->FindMapCompound(compound);
    // Written as a negated comparison so that a NaN chance is refused along with 0 and negative
    // values. An entry without a chance child keeps 1.0 and passes.
    if (!entry.compound || !(entry.chance > 0.0f)) {
        return std::nullopt;
    }
    return entry;
}

FixedCompound ReadFixedCompound(const XMLElement& element)
{
    // Without x and y the position stays (-1, -1), which stands for the level's centre.
    FixedCompound fixed;
    ReadChildren(element, [&fixed](const std::string& name, const IntrusivePtr<XMLElement>& value) {
        if (name == "chance") {
            fixed.chance = ReadFloat(*value);
        } else if (name == "x") {
            fixed.position.x = ReadInt16(*value);
        } else if (name == "y") {
            fixed.position.y = ReadInt16(*value);
        } else if (name == "dispersion") {
            fixed.dispersion = ReadInt16(*value);
        } else if (name == "groundcompound") {
            IntrusivePtr<GroundCompound> ground =
                MapPrototypeRepository::Instance()->FindGroundCompound(value->GetText());
            // Unknown names are skipped, so the list holds no null pointers. With three names of
            // which one is unknown, two remain and the compound is still usable.
            if (ground) {
                fixed.groundCompounds.push_back(ground);
            }
        }
    });
    return fixed;
}

} // namespace

MapSetting::MapSetting(const std::string& path)
{
    // Fields the file does not give keep their defaults: a 50 x 50 level, no background, and id 0,
    // which makes IsValid false and the repository drop the setting.
    ReadPrototype(path, "mapsetting", "Invalid map setting: ",
                  [this, &path](const std::string& name, const IntrusivePtr<XMLElement>& value) {
                      if (name == "id") {
                          m_id = ReadInt16(*value);
                      } else if (name == "stuffpreset") {
                          m_stuffPreset = value->GetText();
                      } else if (name == "width") {
                          m_width = ReadInt16(*value);
                      } else if (name == "height") {
                          m_height = ReadInt16(*value);
                      } else if (name == "background") {
                          // A second background element replaces the first as a whole; their
                          // ground elements are not merged.
                          m_background = ReadBackground(*value);
                      } else if (name == "compound") {
                          std::optional<CompoundEntry> entry = ReadCompoundEntry(*value);
                          if (entry) {
                              m_compounds.push_back(*entry);
                          }
                      } else if (name == "fixedcompound") {
                          AddFixedCompound(ReadFixedCompound(*value), path);
                      }
                  });
}

void MapSetting::AddFixedCompound(const FixedCompound& fixed, const std::string& path)
{
    // Reached when no groundcompound child was given or none of the names was found. The chance is
    // not checked here, unlike that of a compound entry.
    if (fixed.groundCompounds.empty()) {
        LogLine(LogLevel::Warning) << "Invalid FixedCompound in file " << path;
        return;
    }
    m_fixedCompounds.push_back(fixed);
}
