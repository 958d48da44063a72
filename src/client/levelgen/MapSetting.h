#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/levelgen/GroundCompound.h"
#include "client/levelgen/MapCompound.h"
#include "core/IntrusivePtr.h"
#include "core/Vector.h"
#include "core/util/xml/XMLElement.h"

// A node file scattered over the level's ground up to maxCount times.
struct GroundElement {
    std::string node;
    int32_t maxCount = 0;
};

// The level's ground picture and what is scattered on it.
struct LevelBackground {
    std::string ground;
    std::vector<GroundElement> elements;
};

// A free or chain compound the generator tries maxCount times, each time
// with the chance.
struct CompoundEntry {
    IntrusivePtr<MapCompound> compound;
    float chance = 1.0f;
    int32_t maxCount = 1;
};

// One of several ground compounds put at a fixed place (x < 0: the level's
// centre), moved by up to dispersion cells each way.
struct FixedCompound {
    float chance = 1.0f;
    Point16 position = Point16(-1, -1);
    int16_t dispersion = 0;
    std::vector<IntrusivePtr<GroundCompound>> groundCompounds;
};

// Everything the generator needs to make one kind of battle level. Read
// from a file whose root is mapsetting.
class MapSetting : public RefCounted {
public:
    explicit MapSetting(const std::string& path);

    // A setting with id 0 is not kept.
    bool IsValid() const { return m_id != 0; }
    int16_t GetId() const { return m_id; }
    // Kept with the setting; the generator does not use it.
    const std::string& GetStuffPreset() const { return m_stuffPreset; }
    int16_t GetWidth() const { return m_width; }
    int16_t GetHeight() const { return m_height; }
    const std::optional<LevelBackground>& GetBackground() const { return m_background; }
    const std::vector<CompoundEntry>& GetCompounds() const { return m_compounds; }
    const std::vector<FixedCompound>& GetFixedCompounds() const { return m_fixedCompounds; }

private:
    // Keeps a fixed compound that has a ground compound.
    void AddFixedCompound(const FixedCompound& fixed, const std::string& path);

    int16_t m_id = 0;
    std::string m_stuffPreset;
    int16_t m_width = 50;
    int16_t m_height = 50;
    std::optional<LevelBackground> m_background;
    std::vector<CompoundEntry> m_compounds;
    std::vector<FixedCompound> m_fixedCompounds;
};
