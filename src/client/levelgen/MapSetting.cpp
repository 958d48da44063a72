#include "client/levelgen/MapSetting.h"

#include "client/items/NameTables.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "client/levelgen/PrototypeReader.h"
#include "core/Log.h"

namespace {

LevelBackground ReadBackground(const XMLElement& element)
{
    LevelBackground background;
    background.ground = DefaultGroundObject;
    for (const XMLElement::Child& child : element.GetChildren()) {
        if (child.first == "ground") {
            background.ground = child.second->GetText();
        } else if (child.first == "groundelement") {
            GroundElement ground;
            for (const XMLElement::Child& field : child.second->GetChildren()) {
                if (field.first == "node") {
                    ground.node = field.second->GetText();
                } else if (field.first == "maxcount") {
                    ground.maxCount = ReadInt32(*field.second);
                }
            }
            if (ground.node.empty()) {
                LogLine(LogLevel::Warning) << "Empty ground element found";
            } else {
                background.elements.push_back(ground);
            }
        }
    }
    return background;
}

// The compound is looked up once its last name is known; the entry is kept
// only with a compound and a chance above 0.
std::optional<CompoundEntry> ReadCompoundEntry(const XMLElement& element)
{
    CompoundEntry entry;
    std::string name;
    for (const XMLElement::Child& child : element.GetChildren()) {
        if (child.first == "name") {
            name = child.second->GetText();
        } else if (child.first == "chance") {
            entry.chance = ReadFloat(*child.second);
        } else if (child.first == "maxcount") {
            entry.maxCount = ReadInt32(*child.second);
        }
    }
    entry.compound = MapPrototypeRepository::Instance()->FindMapCompound(name);
    if (!entry.compound || !(entry.chance > 0.0f)) {
        return std::nullopt;
    }
    return entry;
}

FixedCompound ReadFixedCompound(const XMLElement& element)
{
    FixedCompound fixed;
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& name = child.first;
        const XMLElement& value = *child.second;
        if (name == "chance") {
            fixed.chance = ReadFloat(value);
        } else if (name == "x") {
            fixed.position.x = ReadInt16(value);
        } else if (name == "y") {
            fixed.position.y = ReadInt16(value);
        } else if (name == "dispersion") {
            fixed.dispersion = ReadInt16(value);
        } else if (name == "groundcompound") {
            IntrusivePtr<GroundCompound> ground = MapPrototypeRepository::Instance()->FindGroundCompound(value.GetText());
            if (ground) {
                fixed.groundCompounds.push_back(ground);
            }
        }
    }
    return fixed;
}

} // namespace

MapSetting::MapSetting(const std::string& path)
{
    IntrusivePtr<XMLElement> document = LoadPrototypeDocument(path, "mapsetting", "Invalid map setting: ");
    if (!document) {
        return;
    }
    for (const XMLElement::Child& child : document->GetChildren()) {
        const std::string& name = child.first;
        const XMLElement& value = *child.second;
        if (name == "id") {
            m_id = ReadInt16(value);
        } else if (name == "stuffpreset") {
            m_stuffPreset = value.GetText();
        } else if (name == "width") {
            m_width = ReadInt16(value);
        } else if (name == "height") {
            m_height = ReadInt16(value);
        } else if (name == "background") {
            m_background = ReadBackground(value);
        } else if (name == "compound") {
            std::optional<CompoundEntry> entry = ReadCompoundEntry(value);
            if (entry) {
                m_compounds.push_back(*entry);
            }
        } else if (name == "fixedcompound") {
            FixedCompound fixed = ReadFixedCompound(value);
            if (fixed.groundCompounds.empty()) {
                LogLine(LogLevel::Warning) << "Invalid FixedCompound in file " << path;
            } else {
                m_fixedCompounds.push_back(fixed);
            }
        }
    }
}
