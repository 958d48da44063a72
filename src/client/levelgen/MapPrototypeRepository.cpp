/*
 * Loads map prototypes from disk on demand and hands out shared pointers to them. A lookup first
 * fills its list if that is empty, through LoadFolder, which builds one record per file and keeps
 * those that call themselves valid; then it scans the list from the front. Reading a setting calls
 * back into this singleton for compounds and ground compounds, so loading one kind can set off the
 * loading of others.
 */
#include "client/levelgen/MapPrototypeRepository.h"

#include <list>

#include "client/items/NameTables.h"
#include "core/Log.h"
#include "core/WarningTally.h"
#include "core/util/file/Directory.h"

namespace {

// Reads every ".xml" file below folder, sub-folders included, in listing
// order, and keeps the valid records.
template <class Record>
void LoadFolder(const std::string& folder, std::vector<IntrusivePtr<Record>>& records, const char* corruptText,
                const char* loadedText)
{
    // Records are appended in this order, which decides the winner when two files share a name or
    // id: both are kept, but lookups return the earlier one.
    std::list<std::string> paths;
    ListFiles(folder, ".xml", paths, true);
    int64_t loaded = 0;
    for (const std::string& path : paths) {
        IntrusivePtr<Record> record(new Record(path));
        if (record->IsValid()) {
            records.push_back(record);
            ++loaded;
        } else {
            // The rejected record is freed when its pointer goes out of scope. If no file yields a
            // valid record the list stays empty, and the next lookup reads the folder again.
            LogLine(LogLevel::Warning) << corruptText << path;
        }
    }
    LogLine(LogLevel::Hint) << loadedText << loaded;
}

template <class Record>
IntrusivePtr<Record> FindByName(const std::vector<IntrusivePtr<Record>>& records, const std::string& name,
                                const char* missingText)
{
    for (const IntrusivePtr<Record>& record : records) {
        if (record->GetName() == name) {
            return record;
        }
    }
    // A name that is not found does not cause a reload once the list has records; the caller gets
    // null and must check for it.
    WarningTally::Warn(missingText, name);
    return nullptr;
}

} // namespace

MapPrototypeRepository::MapPrototypeRepository() : m_folder(PrototypeFolder)
{
}

void MapPrototypeRepository::SetFolder(const std::string& folder)
{
    m_folder = folder;
    // Empty lists are what makes the next lookup read from the new folder. Prototypes already
    // handed out live on through their own references.
    m_objects.clear();
    m_compounds.clear();
    m_settings.clear();
    m_groundCompounds.clear();
}

void MapPrototypeRepository::LoadMapPrototypes()
{
    if (m_objects.empty()) {
        LoadObjects();
    }
    if (m_compounds.empty()) {
        LoadCompounds();
    }
    if (m_groundCompounds.empty()) {
        LoadGroundCompounds();
    }
    // Settings come last because their constructor looks up compounds and ground compounds, which
    // the steps above have loaded by then. A lookup made earlier would load them itself, as
    // FindMapSetting relies on.
    if (m_settings.empty()) {
        LoadSettings();
    }
}

void MapPrototypeRepository::LoadObjects()
{
    LoadFolder(m_folder + "/mapobject", m_objects, "Map object prototype corrupt: ", "Map object prototypes loaded: ");
}

void MapPrototypeRepository::LoadCompounds()
{
    LoadFolder(m_folder + "/mapcompound", m_compounds, "Map compound prototype corrupt: ",
               "Map compound prototypes loaded: ");
}

void MapPrototypeRepository::LoadGroundCompounds()
{
    LoadFolder(m_folder + "/mapgroundcompound", m_groundCompounds, "Map groundcompound prototype corrupt: ",
               "Map groundcompound prototypes loaded: ");
}

void MapPrototypeRepository::LoadSettings()
{
    LoadFolder(m_folder + "/mapsetting", m_settings, "Map settings corrupt: ", "Map settings loaded: ");
}

IntrusivePtr<MapObjectProto> MapPrototypeRepository::FindMapObjectProto(const std::string& name)
{
    if (m_objects.empty()) {
        LoadObjects();
    }
    return FindByName(m_objects, name, "Object prototype not found: ");
}

IntrusivePtr<MapCompound> MapPrototypeRepository::FindMapCompound(const std::string& name)
{
    if (m_compounds.empty()) {
        LoadCompounds();
    }
    return FindByName(m_compounds, name, "Compound prototype not found: ");
}

IntrusivePtr<GroundCompound> MapPrototypeRepository::FindGroundCompound(const std::string& name)
{
    if (m_groundCompounds.empty()) {
        LoadGroundCompounds();
    }
    return FindByName(m_groundCompounds, name, "GroundCompound prototype not found: ");
}

IntrusivePtr<MapSetting> MapPrototypeRepository::FindMapSetting(int16_t id)
{
    if (m_settings.empty()) {
        LoadSettings();
    }
    // Settings are matched by id and not by name, so FindByName does not serve here.
    for (const IntrusivePtr<MapSetting>& setting : m_settings) {
        if (setting->GetId() == id) {
            return setting;
        }
    }
    // The id is shown unsigned: -1 appears as 65535.
    LogLine(LogLevel::Warning) << "Setting not found: " << uint16_t(id);
    return nullptr;
}
