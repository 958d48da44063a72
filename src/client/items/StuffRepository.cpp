/*
 * Loads item prototypes, perks and player abilities from XML folders when they are first needed,
 * and finds them by id. The loading lookups go through an Ensure method, which fills its list if
 * that is empty and no load of it is running; the Load methods then list the files, parse them and
 * append the entries. A prototype's constructor may call back into the lookups while a load runs,
 * as the implant does for its perk, so the loading flags and the folder order matter.
 */
#include "client/items/StuffRepository.h"

#include <list>

#include "client/items/ArmorPrototype.h"
#include "client/items/NameTables.h"
#include "client/items/StuffKinds.h"
#include "client/items/StuffUpgrade.h"
#include "client/items/TrapPrototype.h"
#include "client/items/WeaponPrototype.h"
#include "core/Log.h"
#include "core/WarningTally.h"
#include "core/util/file/Directory.h"
#include "core/util/xml/XMLLoader.h"

namespace {

// Gives the constructors of the different kinds one common signature, so that a StuffFolder row
// can hold them as a plain function pointer.
template <class Kind>
IntrusivePtr<StuffPrototype> MakeStuff(const XMLElement& element, const std::string& path)
{
    return new Kind(&element, path);
}

// Sets a flag for the time of a load.
class LoadingFlag {
public:
    explicit LoadingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    // Clearing in the destructor resets the flag on every way out of the load, exceptions
    // included; a flag left set would block later loads of that list.
    ~LoadingFlag() { m_flag = false; }
    // A copy would clear the flag when it is destroyed, while the load is still running.
    LoadingFlag(const LoadingFlag&) = delete;
    LoadingFlag& operator=(const LoadingFlag&) = delete;

private:
    bool& m_flag;
};

// Every ".xml" file below the folder, sub-folders included, in listing order.
std::list<std::string> ListPrototypeFiles(const std::string& folder)
{
    std::list<std::string> paths;
    ListFiles(folder, ".xml", paths, true);
    return paths;
}

// The document element of a parsed file, or null for a file without one.
IntrusivePtr<XMLElement> LoadDocument(const std::string& path, std::string& root)
{
    IntrusivePtr<XMLElement> holder = XMLLoader(path).Execute(true, false, 0);
    // The loader returns a holder whose first child is the document element, so a holder without
    // children means there is nothing to read. In that case root is left untouched.
    if (!holder || holder->GetChildren().empty()) {
        return nullptr;
    }
    root = holder->GetChildren().front().first;
    return holder->GetChildren().front().second;
}

// Walks the list from the front, so of two records with the same id the one loaded first is found.
// The records must not be null, as they are dereferenced unchecked; an id that is not there gives
// null.
template <class Record>
IntrusivePtr<Record> FindById(const std::vector<IntrusivePtr<Record>>& records, int16_t id)
{
    for (const IntrusivePtr<Record>& record : records) {
        if (record->GetId() == id) {
            return record;
        }
    }
    return nullptr;
}

} // namespace

// One stuff sub-folder: the kind read from it and how it reports entries.
struct StuffRepository::StuffFolder {
    // Carries its own leading slash, as it is appended directly to "/stuff".
    const char* name;
    IntrusivePtr<StuffPrototype> (*make)(const XMLElement&, const std::string&);
    // Whether a file may hold several entries under a "group" root; without it such a file is
    // passed over silently.
    bool acceptsGroup;
    // The start of the warning line; the file's path follows directly, hence the space at the end.
    const char* corruptText;
    // Invalid entries inside a group go without a line.
    bool quietGroup;
    // A file that does not parse is reported.
    bool reportsInvalidFile;
};

StuffRepository::StuffRepository() : m_folder(PrototypeFolder)
{
    LogLine(LogLevel::Hint) << "StuffRepository created";
}

void StuffRepository::SetFolder(const std::string& folder)
{
    m_folder = folder;
    // Emptying the lists is what makes the next lookups load from the new folder, since the Ensure
    // methods take an empty list as not loaded. Prototypes handed out earlier live on through
    // their holders' own references.
    m_stuff.clear();
    m_abilities.clear();
    m_unitPerks.clear();
    m_clanPerks.clear();
}

// The unit perks come before the stuff, so implants find them in place; otherwise the first
// implant would start the perk load in the middle of the stuff load.
void StuffRepository::LoadAll()
{
    EnsurePerks(UnitPerks);
    EnsurePerks(ClanPerks);
    EnsureAbilities();
    EnsureStuff();
}

void StuffRepository::EnsureStuff()
{
    // The list is still empty when the first files are read, so without the flag a lookup made by
    // a constructor would start the same load again, without end. With it, such a lookup searches
    // what has been added so far. A load that adds nothing leaves the list empty, and the next
    // call tries again.
    if (m_stuff.empty() && !m_loadingStuff) {
        LoadingFlag loading(m_loadingStuff);
        LoadStuffPrototypes();
    }
}

void StuffRepository::EnsureAbilities()
{
    if (m_abilities.empty() && !m_loadingAbilities) {
        LoadingFlag loading(m_loadingAbilities);
        LoadPlayerAbilities();
    }
}

void StuffRepository::EnsurePerks(int32_t kind)
{
    // Takes any kind but UnitPerks for the clan list and uses kind as an index into
    // m_loadingPerks, so callers must have checked it.
    PerkList& list = kind == UnitPerks ? m_unitPerks : m_clanPerks;
    if (list.empty() && !m_loadingPerks[kind]) {
        LoadingFlag loading(m_loadingPerks[kind]);
        LoadPerks(list, m_folder + (kind == UnitPerks ? UnitPerkFolder : ClanPerkFolder));
    }
}

IntrusivePtr<StuffPrototype> StuffRepository::FindStuffPrototype(int16_t id)
{
    EnsureStuff();
    IntrusivePtr<StuffPrototype> found = FindById(m_stuff, id);
    if (!found) {
        // The cast shows a negative id as its unsigned 16-bit number: -1 is printed as 65535.
        WarningTally::Warn("Stuff not found. id: ", std::to_string(uint16_t(id)));
    }
    return found;
}

// Neither loads nor warns, so null can also mean that the stuff has not been loaded yet.
IntrusivePtr<StuffPrototype> StuffRepository::FindLoadedStuff(int16_t id) const
{
    return FindById(m_stuff, id);
}

IntrusivePtr<PlayerAbility> StuffRepository::FindPlayerAbility(int16_t id)
{
    EnsureAbilities();
    IntrusivePtr<PlayerAbility> found = FindById(m_abilities, id);
    if (!found) {
        WarningTally::Warn("PlayerAbility not found: ", std::to_string(uint16_t(id)));
    }
    return found;
}

IntrusivePtr<Perk> StuffRepository::FindPerk(int32_t kind, int16_t id)
{
    // Protects the index in EnsurePerks and ensures that GetPerkList below does not return null,
    // which would be dereferenced.
    if (kind != UnitPerks && kind != ClanPerks) {
        return nullptr;
    }
    EnsurePerks(kind);
    IntrusivePtr<Perk> found = FindById(*GetPerkList(kind), id);
    if (!found) {
        WarningTally::Warn(kind == UnitPerks ? "Unit Perk not found: " : "Clan Perk not found: ",
                           std::to_string(uint16_t(id)));
    }
    return found;
}

const StuffRepository::PerkList* StuffRepository::GetPerkList(int32_t kind) const
{
    switch (kind) {
    case UnitPerks: return &m_unitPerks;
    case ClanPerks: return &m_clanPerks;
    default: return nullptr;
    }
}

// Unlike GetPerkList it loads an empty list first. The pointer refers to the member list itself,
// so a later SetFolder empties what the caller sees.
const StuffRepository::PerkList* StuffRepository::LoadPerkList(int32_t kind)
{
    if (kind != UnitPerks && kind != ClanPerks) {
        return nullptr;
    }
    EnsurePerks(kind);
    return GetPerkList(kind);
}

std::vector<int16_t> StuffRepository::GetPrototypeIdsOfKind(int32_t kind)
{
    EnsureStuff();
    std::vector<int16_t> ids;
    for (const IntrusivePtr<StuffPrototype>& prototype : m_stuff) {
        if (prototype->GetKind() == kind) {
            ids.push_back(prototype->GetId());
        }
    }
    return ids;
}

// Collects the weapons of the type and also the upgrades whose free prototype is such a weapon. It
// starts from the list as it stands, so an empty m_stuff gives an empty result.
std::vector<int16_t> StuffRepository::GetPrototypeIdsForWeaponType(int32_t type)
{
    const auto isWeaponOfType = [type](const StuffPrototype* prototype) {
        // The null test covers a failed lookup of a free prototype, and the kind test must come
        // before the cast, which is only valid for a weapon.
        return prototype != nullptr && prototype->GetKind() == StuffWeapon &&
               static_cast<const WeaponPrototype*>(prototype)->GetWeaponType() == type;
    };
    std::vector<int16_t> ids;
    // A copy: a lookup below could load the list while it is walked.
    const std::vector<IntrusivePtr<StuffPrototype>> stuff = m_stuff;
    for (const IntrusivePtr<StuffPrototype>& prototype : stuff) {
        if (isWeaponOfType(prototype.Get())) {
            ids.push_back(prototype->GetId());
        } else if (prototype->GetKind() == StuffUpgradeKind) {
            const int16_t free = static_cast<const StuffUpgrade*>(prototype.Get())->GetFreeProtoId();
            // An upgrade with id 40 whose free prototype 12 is a weapon of this type adds 40, not
            // 12; the weapon adds itself on its own turn. A free id of 0 means none and is not
            // looked up, which avoids a warning.
            if (free != 0 && isWeaponOfType(FindStuffPrototype(free).Get())) {
                ids.push_back(prototype->GetId());
            }
        }
    }
    return ids;
}

void StuffRepository::LoadStuffPrototypes()
{
    // Weapons come before traps, which fire them.
    static const StuffFolder folders[] = {
        {"/upgrade", MakeStuff<StuffUpgrade>, true, "StuffUpgrade prototype corrupt: ", true, false},
        {"/weapon", MakeStuff<WeaponPrototype>, true, "Weapon prototype corrupt: ", false, true},
        {"/supply", MakeStuff<SupplyPrototype>, true, "Supply prototype corrupt: ", false, false},
        {"/armor", MakeStuff<ArmorPrototype>, true, "Armor prototype corrupt: ", false, false},
        {"/optic", MakeStuff<OpticPrototype>, false, "Optic prototype corrupt: ", false, false},
        {"/trap", MakeStuff<TrapPrototype>, true, "Trap prototype corrupt: ", false, false},
        {"/implantant", MakeStuff<ImplantantPrototype>, false, "Implantant prototype corrupt: ", false, false},
        {"/medkit", MakeStuff<MedkitPrototype>, true, "Medkit prototype corrupt: ", false, false},
        {"/silencer", MakeStuff<SilencerPrototype>, false, "Silencer prototype corrupt: ", false, false},
        {"/laserpointer", MakeStuff<LaserPointerPrototype>, false, "Laser pointer prototype corrupt: ", false,
         false},
        {"/note", MakeStuff<NotePrototype>, false, "Note prototype corrupt: ", false, false},
    };
    for (const StuffFolder& folder : folders) {
        LoadStuffFolder(folder);
    }
    LogLine(LogLevel::Hint) << "Stuff prototypes loaded: " << m_stuff.size();
}

void StuffRepository::LoadStuffFolder(const StuffFolder& folder)
{
    // For the weapon row the path is m_folder followed by "/stuff/weapon".
    for (const std::string& path : ListPrototypeFiles(m_folder + "/stuff" + folder.name)) {
        std::string root;
        IntrusivePtr<XMLElement> document = LoadDocument(path, root);
        if (!document) {
            if (folder.reportsInvalidFile) {
                LogLine(LogLevel::Warning) << "Invalid stuff file: " << path;
            }
        } else if (root == "stuff") {
            AddStuff(folder, *document, path, false);
        } else if (root == "group" && folder.acceptsGroup) {
            // Children with another name are skipped without a line, and so are whole documents
            // whose root is neither "stuff" nor an accepted "group".
            for (const XMLElement::Child& child : document->GetChildren()) {
                if (child.first == "stuff") {
                    AddStuff(folder, *child.second, path, true);
                }
            }
        }
    }
}

void StuffRepository::AddStuff(const StuffFolder& folder, const XMLElement& element, const std::string& path,
                               bool inGroup)
{
    IntrusivePtr<StuffPrototype> prototype = folder.make(element, path);
    // The id stays 0 when the element names none, so such an entry is dropped here and released
    // with the local pointer. Negative ids are kept.
    if (prototype->GetId() != 0) {
        m_stuff.push_back(prototype);
    } else if (!(inGroup && folder.quietGroup)) {
        // Only an upgrade inside a group is dropped without this line, as its row alone sets
        // quietGroup; an upgrade in a file of its own is still reported.
        LogLine(LogLevel::Warning) << folder.corruptText << path;
    }
}

void StuffRepository::LoadPerks(PerkList& list, const std::string& folder)
{
    for (const std::string& path : ListPrototypeFiles(folder)) {
        std::string root;
        IntrusivePtr<XMLElement> document = LoadDocument(path, root);
        if (!document) {
            LogLine(LogLevel::Warning) << "Empty Perk file: " << path;
        } else if (root == "perc") {
            list.push_back(new Perk(document.Get()));
        } else if (root == "group") {
            for (const XMLElement::Child& child : document->GetChildren()) {
                if (child.first != "perc") {
                    continue;
                }
                // Held by a counted pointer from the start, so a perk rejected below is freed at
                // the end of the pass.
                IntrusivePtr<Perk> perk(new Perk(child.second.Get()));
                if (perk->GetId() != 0) {
                    list.push_back(perk);
                } else {
                    LogLine(LogLevel::Warning) << "Invalid Perk prototype in file: " << path;
                }
            }
        }
    }
    LogLine(LogLevel::Hint) << "Perk loaded: " << list.size();
}

void StuffRepository::LoadPlayerAbilities()
{
    size_t loaded = 0;
    for (const std::string& path : ListPrototypeFiles(m_folder + "/playerability")) {
        // The ability reads its file itself, so LoadDocument is not used here; one that reports
        // itself invalid is skipped without a line.
        IntrusivePtr<PlayerAbility> ability(new PlayerAbility(path));
        if (!ability->IsValid()) {
            continue;
        }
        // Here only negative ids are rejected, so 0 is a usable ability id, unlike for stuff,
        // where 0 marks an invalid entry.
        if (ability->GetId() < 0) {
            LogLine(LogLevel::Warning) << "PlayerAbility prototype corrupt: " << path;
            continue;
        }
        m_abilities.push_back(ability);
        ++loaded;
    }
    LogLine(LogLevel::Hint) << "Player Ability loaded: " << loaded;
}
