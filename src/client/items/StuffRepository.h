#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/items/Perk.h"
#include "client/items/PlayerAbility.h"
#include "client/items/StuffPrototype.h"
#include "core/IntrusivePtr.h"
#include "core/Singleton.h"

// The perk families: unit perks and clan perks.
enum PerkKind : int32_t { UnitPerks = 0, ClanPerks = 1 };

// Owns the stuff prototypes of every kind, the player abilities and the unit
// and clan perks. Each list is read from its folder below the prototype
// folder the first time a lookup finds it empty, and kept; a folder that
// yields nothing is read again at the next lookup. Lookups take the first
// match in loading order.
class StuffRepository : public Singleton<StuffRepository> {
public:
    using PerkList = std::vector<IntrusivePtr<Perk>>;

    // Loads every list that is still empty: unit perks, clan perks, player
    // abilities, stuff.
    void LoadAll();

    // A warning and null for an id nothing carries.
    IntrusivePtr<StuffPrototype> FindStuffPrototype(int16_t id);
    IntrusivePtr<PlayerAbility> FindPlayerAbility(int16_t id);
    // Null at once, quietly, for a kind other than unit or clan perks.
    IntrusivePtr<Perk> FindPerk(int32_t kind, int16_t id);
    // The stuff prototype of the id among those loaded so far, or null;
    // never loads and never logs. Prototypes that refer to others resolve
    // them with it while the list is being built.
    IntrusivePtr<StuffPrototype> FindLoadedStuff(int16_t id) const;

    // Null for a kind other than unit or clan perks; does not load.
    const PerkList* GetPerkList(int32_t kind) const;
    // The same, loading the list when it is still empty.
    const PerkList* LoadPerkList(int32_t kind);
    // Loads the stuff list when it is empty.
    std::vector<int16_t> GetPrototypeIdsOfKind(int32_t kind);
    // The weapons of the type, and the upgrades that carry one built in;
    // does not load the stuff list.
    std::vector<int16_t> GetPrototypeIdsForWeaponType(int32_t type);

    const std::vector<IntrusivePtr<StuffPrototype>>& GetStuff() const { return m_stuff; }
    const std::vector<IntrusivePtr<PlayerAbility>>& GetAbilities() const { return m_abilities; }

    // Reads from another prototype folder from now on, forgetting what was
    // loaded (tests and tools use their own data sets).
    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_folder; }

private:
    friend class Singleton<StuffRepository>;
    StuffRepository();
    ~StuffRepository() = default;

    struct StuffFolder;

    void EnsureStuff();
    void EnsureAbilities();
    void EnsurePerks(int32_t kind);
    void LoadStuffPrototypes();
    void LoadStuffFolder(const StuffFolder& folder);
    void AddStuff(const StuffFolder& folder, const XMLElement& element, const std::string& path, bool inGroup);
    void LoadPerks(PerkList& list, const std::string& folder);
    void LoadPlayerAbilities();

    std::string m_folder;
    std::vector<IntrusivePtr<StuffPrototype>> m_stuff;
    std::vector<IntrusivePtr<PlayerAbility>> m_abilities;
    PerkList m_unitPerks;
    PerkList m_clanPerks;
    // Set while a list is being read, so that a lookup made by the entries
    // being read never starts reading it again.
    bool m_loadingStuff = false;
    bool m_loadingAbilities = false;
    bool m_loadingPerks[2] = {false, false};
};
