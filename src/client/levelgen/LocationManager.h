#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/Singleton.h"
#include "core/Vector.h"

class XMLElement;

// Where the lobby places a world's or an area's button and its pictures.
struct ScreenZone {
    Vector2 buttonBounds;
    Vector2 buttonOffset;
    Vector2 position;
    Vector2 textureOffset;
    Vector2 textureSize;
    Vector2 textureBounds;
    std::string childTextureBg;
    std::string childTextureZone;
};

// A game type an area offers and the map setting its battles use.
struct LocationSetting {
    int32_t gameType = 0;
    uint16_t settingId = 0;
};

// An area (location) of a world that players enter from a required level on.
struct LocationArea : public RefCounted {
    // Empties the set and puts in the game type of every setting.
    void CollectGameTypes(std::set<int32_t>& gameTypes) const;

    uint16_t id = 0;
    int16_t requiredLevelMin = 0;
    int16_t requiredLevelMax = 10000;
    std::string hintReference;
    float expFactor = 1.0f;
    uint8_t maxPlayersInGame = 10;
    uint8_t maxTeamsInGame = 5;
    int32_t rankBonus = 1000;
    std::vector<LocationSetting> settings;
    ScreenZone zone;
    std::string music;
    // Set by the server's world information, never by the file.
    int16_t onlineCount = 0;
    int16_t controllingClan = 0;
};

using LocationAreas = std::vector<IntrusivePtr<LocationArea>>;

struct LocationWorld : public RefCounted {
    // A world is open from the lowest level its areas require, and never
    // asks more than this.
    static constexpr int16_t kHighestRequiredLevel = 100;

    // The first area of the world with that id, or null.
    IntrusivePtr<LocationArea> FindArea(uint16_t areaId) const;
    int16_t GetMinRequiredLevel() const;
    void ClearAreaInfo();
    int32_t SumAreaCount() const;

    int16_t id = 0;
    LocationAreas areas;
    std::string hintReference;
    ScreenZone zone;
};

using LocationWorlds = std::vector<IntrusivePtr<LocationWorld>>;

// The worlds and areas of the lobby, read once from the locations file.
// Only the areas' online counts and controlling clans change afterwards.
class LocationManager : public Singleton<LocationManager> {
public:
    // The program's one manager reads the sample data; tests read their own.
    LocationManager();
    explicit LocationManager(const std::string& path);

    // Replaces the worlds with those of the file; a missing or corrupt file
    // leaves none.
    void LoadLocations(const std::string& path);

    IntrusivePtr<LocationWorld> FindWorld(int16_t worldId) const;
    // The first area with that id over all worlds in order, or null.
    IntrusivePtr<LocationArea> FindArea(uint16_t areaId) const;
    IntrusivePtr<LocationWorld> FindWorldOfArea(uint16_t areaId) const;
    // The server's world information starts from nothing each time.
    void ClearWorldInfo();
    int32_t SumWorldCounts() const;
    LocationAreas CollectAreas() const;
    // The worlds open at that level, in order.
    LocationWorlds GetAvailableWorlds(int32_t level) const;
    // The areas of the open worlds that the level reaches, in order.
    LocationAreas GetNewAreas(int32_t level) const;

    const ScreenZone& GetZone() const { return m_zone; }
    const LocationWorlds& GetWorlds() const { return m_worlds; }

private:
    ScreenZone m_zone;
    LocationWorlds m_worlds;
};
