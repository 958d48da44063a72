/*
 * Reads the lobby's worlds, areas and settings from an XML file into a tree of shared objects and
 * answers queries on it by linear scans in file order. Loading descends through one reader per
 * level, each of which warns about an element without children and leaves its defaults in place.
 * Afterwards the queries pass from the manager through the worlds to the areas; online counts are
 * summed up along that path and cleared down it.
 */
#include "client/levelgen/LocationManager.h"

#include <algorithm>

#include "client/items/NameTables.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/xml/XMLLoader.h"

namespace {

// Returns true when the caller should stop. Only child elements count, so an element holding
// nothing but text is reported as empty too.
bool WarnIfEmpty(const XMLElement& element, const char* kind)
{
    if (!element.GetChildren().empty())
        return false;
    LogLine(LogLevel::Warning) << "Invalid or empty " << kind << " found";
    return true;
}

// Integer texts kept as floats.
void ReadVector(const XMLElement& element, Vector2& vector)
{
    // A coordinate that is absent keeps the value the vector had before.
    for (const XMLElement::Child& child : element.GetChildren()) {
        if (child.first == "x")
            vector.x = float(StringToLong(child.second->GetText()));
        else if (child.first == "y")
            vector.y = float(StringToLong(child.second->GetText()));
    }
}

void ReadZone(const XMLElement& element, ScreenZone& zone)
{
    if (WarnIfEmpty(element, "ScreenZone"))
        return;
    // Ties each element name to the member it fills; a further vector needs only another row here.
    const std::pair<const char*, Vector2 ScreenZone::*> vectors[] = {
        {"buttonbounds", &ScreenZone::buttonBounds},   {"buttonoffset", &ScreenZone::buttonOffset},
        {"textureoffset", &ScreenZone::textureOffset}, {"texturesize", &ScreenZone::textureSize},
        {"texturebounds", &ScreenZone::textureBounds}, {"position", &ScreenZone::position}};
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& text = child.second->GetText();
        if (child.first == "child_texture_bg")
            zone.childTextureBg = text;
        else if (child.first == "child_texture_zone")
            zone.childTextureZone = text;
        // child.first is a string, so this compares characters although name is a plain pointer.
        for (const auto& [name, member] : vectors)
            if (child.first == name)
                ReadVector(*child.second, zone.*member);
    }
}

// An empty setting adds nothing, which can leave the area without settings and make ReadWorld drop
// it.
void ReadSetting(const XMLElement& element, LocationArea& area)
{
    if (WarnIfEmpty(element, "LocationSetting"))
        return;
    LocationSetting setting;
    for (const XMLElement::Child& child : element.GetChildren()) {
        // A missing game type or setting id stays 0 and the setting is still added. The id is cut
        // to 16 bits: 65537 would become 1.
        if (child.first == "gametype")
            setting.gameType = StringToLong(child.second->GetText());
        else if (child.first == "settingid")
            setting.settingId = uint16_t(StringToLong(child.second->GetText()));
    }
    area.settings.push_back(setting);
}

// Never returns null: an empty element yields an area with default values and no settings, which
// ReadWorld then leaves out.
IntrusivePtr<LocationArea> ReadArea(const XMLElement& element)
{
    IntrusivePtr<LocationArea> area(new LocationArea);
    if (WarnIfEmpty(element, "LocationArea"))
        return area;
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& name = child.first;
        const std::string& text = child.second->GetText();
        // When an element is repeated, the last one wins, except that settings accumulate. The
        // player and team limits are cut to 8 bits, so 300 would become 44.
        if (name == "id")
            area->id = uint16_t(StringToLong(text));
        else if (name == "requiredlevel_min")
            area->requiredLevelMin = StringToInt16(text);
        else if (name == "requiredlevel_max")
            area->requiredLevelMax = StringToInt16(text);
        else if (name == "expfactor")
            area->expFactor = StringToFloat(text);
        else if (name == "rankbonus")
            area->rankBonus = StringToLong(text);
        else if (name == "hintreference")
            area->hintReference = text;
        else if (name == "max_players_in_game")
            area->maxPlayersInGame = uint8_t(StringToLong(text));
        else if (name == "max_teams_in_game")
            area->maxTeamsInGame = uint8_t(StringToLong(text));
        else if (name == "music")
            area->music = text;
        else if (name == "screenzone")
            ReadZone(*child.second, area->zone);
        else if (name == "setting")
            ReadSetting(*child.second, *area);
    }
    return area;
}

IntrusivePtr<LocationWorld> ReadWorld(const XMLElement& element)
{
    IntrusivePtr<LocationWorld> world(new LocationWorld);
    if (WarnIfEmpty(element, "LocationWorld"))
        return world;
    for (const XMLElement::Child& child : element.GetChildren()) {
        if (child.first == "id") {
            // The log lines below name the world by this id, so it should precede the areas in the
            // file; until it is read they show 0.
            world->id = StringToInt16(child.second->GetText());
        } else if (child.first == "hintreference") {
            world->hintReference = child.second->GetText();
        } else if (child.first == "screenzone") {
            ReadZone(*child.second, world->zone);
        } else if (child.first == "area") {
            IntrusivePtr<LocationArea> area = ReadArea(*child.second);
            // An area offers its games through its settings: without one
            // nobody could play there.
            if (area->settings.empty())
                LogLine(LogLevel::Warning) << "Empty area found. World #" << world->id;
            else
                world->areas.push_back(area);
        }
    }
    LogLine(LogLevel::Hint) << "World #" << world->id << ": area loaded: " << world->areas.size();
    // A world left without areas is still returned and listed; it then counts as requiring
    // kHighestRequiredLevel.
    return world;
}

} // namespace

void LocationArea::CollectGameTypes(std::set<int32_t>& gameTypes) const
{
    gameTypes.clear();
    // Several settings may share a game type; the set keeps it once.
    for (const LocationSetting& setting : settings)
        gameTypes.insert(setting.gameType);
}

IntrusivePtr<LocationArea> LocationWorld::FindArea(uint16_t areaId) const
{
    for (const IntrusivePtr<LocationArea>& area : areas)
        if (area->id == areaId)
            return area;
    return nullptr;
}

int16_t LocationWorld::GetMinRequiredLevel() const
{
    // Starting at the cap both limits the result and covers a world without areas. Areas from 5
    // and 120 give 5; a single area from 120 gives 100, so the world opens before its area does.
    int16_t lowest = kHighestRequiredLevel;
    for (const IntrusivePtr<LocationArea>& area : areas)
        lowest = std::min(lowest, area->requiredLevelMin);
    return lowest;
}

// Resets only what the server reports; the values read from the file stay.
void LocationWorld::ClearAreaInfo()
{
    for (const IntrusivePtr<LocationArea>& area : areas) {
        area->onlineCount = 0;
        area->controllingClan = 0;
    }
}

int32_t LocationWorld::SumAreaCount() const
{
    // Summed in 32 bits, as the 16-bit counts of several areas together may exceed 32767.
    int32_t sum = 0;
    for (const IntrusivePtr<LocationArea>& area : areas)
        sum += area->onlineCount;
    return sum;
}

LocationManager::LocationManager() : LocationManager(LocationsFile) {}

LocationManager::LocationManager(const std::string& path)
{
    LoadLocations(path);
}

void LocationManager::LoadLocations(const std::string& path)
{
    // Cleared before reading, so a failed load leaves no worlds rather than the old ones. The
    // manager's own zone is not reset and keeps its values unless the file sets them.
    m_worlds.clear();
    IntrusivePtr<XMLElement> root = XMLLoader(path).Execute(true, false, 0);
    // The loader's root is a wrapper whose first child must be the locations element. The tests
    // run from null to empty to name, as each relies on the one before.
    if (!root || root->GetChildren().empty() || root->GetChildren().front().first != "locations") {
        LogLine(LogLevel::Error) << "Locations data is corrupt: " << path;
        return;
    }
    for (const XMLElement::Child& child : root->GetChildren().front().second->GetChildren()) {
        if (child.first == "screenzone")
            ReadZone(*child.second, m_zone);
        else if (child.first == "world")
            m_worlds.push_back(ReadWorld(*child.second));
    }
    LogLine(LogLevel::Hint) << "LocationManager: worlds loaded: " << m_worlds.size();
}

IntrusivePtr<LocationWorld> LocationManager::FindWorld(int16_t worldId) const
{
    for (const IntrusivePtr<LocationWorld>& world : m_worlds)
        if (world->id == worldId)
            return world;
    return nullptr;
}

// Searches the areas twice, once to find the world and once inside it. Both scans take the first
// match, so an id used in two worlds resolves to the earlier world.
IntrusivePtr<LocationArea> LocationManager::FindArea(uint16_t areaId) const
{
    IntrusivePtr<LocationWorld> world = FindWorldOfArea(areaId);
    return world ? world->FindArea(areaId) : nullptr;
}

IntrusivePtr<LocationWorld> LocationManager::FindWorldOfArea(uint16_t areaId) const
{
    for (const IntrusivePtr<LocationWorld>& world : m_worlds)
        if (world->FindArea(areaId))
            return world;
    return nullptr;
}

void LocationManager::ClearWorldInfo()
{
    for (const IntrusivePtr<LocationWorld>& world : m_worlds)
        world->ClearAreaInfo();
}

int32_t LocationManager::SumWorldCounts() const
{
    int32_t sum = 0;
    for (const IntrusivePtr<LocationWorld>& world : m_worlds)
        sum += world->SumAreaCount();
    return sum;
}

// Copies pointers, not areas: later changes to the online counts show through the returned list.
LocationAreas LocationManager::CollectAreas() const
{
    LocationAreas all;
    for (const IntrusivePtr<LocationWorld>& world : m_worlds)
        all.insert(all.end(), world->areas.begin(), world->areas.end());
    return all;
}

// Callers may find areas in an open world that are still closed: at level 7 a world with areas
// from 5 and 10 is returned whole.
LocationWorlds LocationManager::GetAvailableWorlds(int32_t level) const
{
    LocationWorlds open;
    for (const IntrusivePtr<LocationWorld>& world : m_worlds)
        if (world->GetMinRequiredLevel() <= level)
            open.push_back(world);
    return open;
}

LocationAreas LocationManager::GetNewAreas(int32_t level) const
{
    LocationAreas reached;
    // Filtering by world first loses no area, because a world's minimum is never above that of any
    // of its areas.
    for (const IntrusivePtr<LocationWorld>& world : GetAvailableWorlds(level))
        for (const IntrusivePtr<LocationArea>& area : world->areas)
            if (area->requiredLevelMin <= level)
                reached.push_back(area);
    return reached;
}
