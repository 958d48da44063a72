#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/levelgen/GroundCompound.h"
#include "client/levelgen/MapCompound.h"
#include "client/levelgen/MapObjectProto.h"
#include "client/levelgen/MapSetting.h"
#include "core/IntrusivePtr.h"
#include "core/Singleton.h"

// Owns the map prototypes: objects, compounds, ground compounds and
// settings, each kind read from its own folder below the prototype folder
// the first time a lookup finds that kind empty. Lookups are exact and take
// the first match in loading order.
class MapPrototypeRepository : public Singleton<MapPrototypeRepository> {
public:
    // Loads every kind that is still empty: objects, compounds, ground
    // compounds, settings.
    void LoadMapPrototypes();

    IntrusivePtr<MapObjectProto> FindMapObjectProto(const std::string& name);
    IntrusivePtr<MapCompound> FindMapCompound(const std::string& name);
    IntrusivePtr<GroundCompound> FindGroundCompound(const std::string& name);
    IntrusivePtr<MapSetting> FindMapSetting(int16_t id);

    // Reads from another prototype folder from now on, forgetting what was
    // loaded (tests and tools use their own data sets).
    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_folder; }

    size_t GetObjectCount() const { return m_objects.size(); }
    size_t GetCompoundCount() const { return m_compounds.size(); }
    size_t GetGroundCompoundCount() const { return m_groundCompounds.size(); }
    size_t GetSettingCount() const { return m_settings.size(); }

private:
    friend class Singleton<MapPrototypeRepository>;
    MapPrototypeRepository();
    ~MapPrototypeRepository() = default;

    void LoadObjects();
    void LoadCompounds();
    void LoadGroundCompounds();
    void LoadSettings();

    std::string m_folder;
    std::vector<IntrusivePtr<MapObjectProto>> m_objects;
    std::vector<IntrusivePtr<MapCompound>> m_compounds;
    std::vector<IntrusivePtr<MapSetting>> m_settings;
    std::vector<IntrusivePtr<GroundCompound>> m_groundCompounds;
};
