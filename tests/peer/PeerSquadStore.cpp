#include "peer/PeerSquadStore.h"

#include "peer/PeerAccounts.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerDemoRules.h"
#include "peer/PeerAccountCommands.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerRecordFields.h"
#include "peer/TestPeer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

constexpr size_t kSquadUnits = 3;

// Every container of the squad: the storage first, then the units' in order.
template <class Stats>
auto Containers(Stats& stats)
{
    std::array<decltype(&stats.storage), kSquadUnits + 1> all{&stats.storage};
    for (size_t unit = 0; unit < kSquadUnits; ++unit)
        all[unit + 1] = &stats.containers[unit];
    return all;
}

// The squad's stuff by id, as the server knows it.
std::map<int64_t, PeerStuffItem> KeptStuff(const PeerPlayerStats& stats)
{
    std::map<int64_t, PeerStuffItem> kept;
    for (const PeerContainer* container : Containers(stats))
        for (const PeerStuffItem& item : container->items)
            kept[item.id] = item;
    return kept;
}

// A weapon's upgrade slot that the client filled: the weapon, the slot and
// what it holds now.
struct Installed
{
    int64_t weapon = 0;
    uint16_t weaponPrototype = 0;
    int32_t slot = 0;
    uint16_t upgrade = 0;
};

// Takes the client's upgrade ids of a weapon where it only filled empty
// slots; the installations are to be paid for (see PayInstallations).
std::string TakeUpgrades(PeerStuffItem& item, const std::array<uint16_t, PeerStuffItem::kUpgradeSlots>& client,
                         std::vector<Installed>& installed)
{
    for (size_t slot = 0; slot < client.size(); ++slot)
    {
        if (client[slot] == item.upgradeIds[slot])
            continue;
        if (item.upgradeIds[slot] != 0)
            return "stuff " + std::to_string(item.id) + " loses its upgrade " + std::to_string(slot);
        installed.push_back({item.id, item.prototypeId, int32_t(slot), client[slot]});
        item.upgradeIds[slot] = client[slot];
    }
    return "";
}

// Each upgrade the client installed is an upgrade item of the squad that
// fits the weapon and went into it: placed nowhere else, so used up rather
// than thrown away.
std::string PayInstallations(const std::vector<Installed>& installed, const std::map<int64_t, PeerStuffItem>& kept,
                             const std::map<int64_t, bool>& placed)
{
    std::map<int64_t, bool> used;
    for (const Installed& install : installed)
    {
        const auto pays = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) {
            const PeerStuffItem& upgrade = entry.second;
            const PeerDemoInstall fit = PeerDemoInstallOf(upgrade.prototypeId, install.weaponPrototype);
            return upgrade.kind == PeerUpgrade && placed.count(upgrade.id) == 0 && !used[upgrade.id] &&
                   fit.slot == install.slot && fit.installed == install.upgrade;
        });
        if (pays == kept.end())
            return "stuff " + std::to_string(install.weapon) + " gets upgrade " + std::to_string(install.upgrade) +
                   " from no upgrade of the squad";
        used[pays->first] = true;
    }
    return "";
}

// Replaces each container's items by the kept records of the ids the client
// placed there, with the counts and the installed upgrades it gives them;
// refused when the client placed an id twice, one the squad does not own,
// more of a prototype than the squad had (stacks may be packed or thrown
// away, never made), or an upgrade the squad did not give up for it.
std::string Rebuild(PeerPlayerStats& moved, const std::map<int64_t, PeerStuffItem>& kept)
{
    std::map<uint16_t, int64_t> before;
    for (const auto& [id, item] : kept)
        before[item.prototypeId] += item.count;
    std::map<uint16_t, int64_t> after;
    std::map<int64_t, bool> placed;
    std::vector<Installed> installed;
    for (PeerContainer* container : Containers(moved))
    {
        if (container->items.size() > size_t(std::max<int16_t>(container->capacity, 0)))
            return "container " + std::to_string(container->id) + " holds more than its places";
        for (PeerStuffItem& item : container->items)
        {
            const auto own = kept.find(item.id);
            if (own == kept.end() || placed[item.id])
                return "stuff " + std::to_string(item.id) + " is not the squad's to place";
            placed[item.id] = true;
            if (item.count < 1)
                return "stuff " + std::to_string(item.id) + " has no pieces";
            const int16_t count = item.count;
            const auto upgrades = item.upgradeIds;
            item = own->second;
            item.count = count;
            const std::string refusal = TakeUpgrades(item, upgrades, installed);
            if (!refusal.empty())
                return refusal;
            after[item.prototypeId] += count;
        }
    }
    for (const auto& [prototype, count] : after)
        if (count > before[prototype])
            return "more pieces of stuff " + std::to_string(prototype) + " than the squad had";
    return PayInstallations(installed, kept, placed);
}

bool SameContainer(const PeerContainer& a, const PeerContainer& b)
{
    return a.id == b.id && a.capacity == b.capacity;
}

} // namespace

PeerSquadStore::PeerSquadStore(std::shared_ptr<const PeerAccounts> accounts) : accounts(std::move(accounts)) {}

PeerDemoCustomer& PeerSquadStore::Select(int connection, int64_t id, const MakeSquad& make)
{
    const auto key = std::make_pair(accounts->AccountOf(connection), id);
    selected[connection] = key;
    const auto found = squads.find(key);
    if (found != squads.end())
        return found->second;
    PeerDemoCustomer& customer = squads[key];
    customer.stats = make();
    customer.cash = PeerDemoCash;
    return customer;
}

PeerDemoCustomer* PeerSquadStore::Selected(int connection)
{
    const auto key = selected.find(connection);
    if (key == selected.end())
        return nullptr;
    const auto found = squads.find(key->second);
    return found != squads.end() ? &found->second : nullptr;
}

std::string PeerSquadStore::Transfer(int connection, const PeerBytes& payload)
{
    PeerDemoCustomer* customer = Selected(connection);
    if (!customer)
        return "no squad selected";
    const std::map<int64_t, PeerStuffItem> kept = KeptStuff(customer->stats);
    // The client writes each item's tail by its prototype's kind: the kinds
    // of the squad's own stuff frame them, and anything else is not its own.
    const PeerKindOf kindOf = [&kept](uint16_t prototypeId) {
        for (const auto& [id, item] : kept)
            if (item.prototypeId == prototypeId)
                return item.kind;
        return int32_t(-1);
    };
    PeerPlayerStats moved = customer->stats;
    PeerReader reader(payload);
    if (!moved.storage.Read(reader, kindOf))
        return "the storage does not read";
    for (size_t unit = 0; unit < kSquadUnits; ++unit)
        if (!PeerReadAll(reader, moved.units[unit].equippedIds) || !moved.containers[unit].Read(reader, kindOf))
            return "unit " + std::to_string(unit) + " does not read";
    if (reader.Left() != 0)
        return std::to_string(reader.Left()) + " bytes beyond the squad";
    const auto before = Containers(customer->stats);
    const auto after = Containers(moved);
    for (size_t index = 0; index < before.size(); ++index)
        if (!SameContainer(*before[index], *after[index]))
            return "container " + std::to_string(after[index]->id) + " is not the squad's";
    const std::string refusal = Rebuild(moved, kept);
    if (!refusal.empty())
        return refusal;
    for (size_t unit = 0; unit < kSquadUnits; ++unit)
    {
        const std::vector<PeerStuffItem>& items = moved.containers[unit].items;
        for (uint64_t id : moved.units[unit].equippedIds)
            if (id != 0 && std::none_of(items.begin(), items.end(),
                                        [id](const PeerStuffItem& item) { return uint64_t(item.id) == id; }))
                return "unit " + std::to_string(unit) + " equips stuff " + std::to_string(id) + " it does not carry";
    }
    customer->stats = moved;
    return "";
}

std::string PeerSquadStore::StoreUnitStats(int connection, const PeerBytes& payload, PeerUnit& unit)
{
    PeerDemoCustomer* customer = Selected(connection);
    if (!customer)
        return "no squad selected";
    PeerReader reader(payload);
    int64_t unitId = 0;
    PeerUnitStats stats;
    if (!reader.Int(unitId) || !stats.Read(reader) || reader.Left() != 0)
        return "the unit's stats do not read";
    for (PeerUnit& own : customer->stats.units)
    {
        if (int64_t(own.unitId) != unitId)
            continue;
        unit = own;
        // Points spent are counted at the squad's level as the server keeps
        // it, whatever level the client shows.
        int32_t spent = 0;
        for (int16_t skill : stats.skills)
            spent += std::max<int32_t>(skill, 0);
        const int32_t points = DemoSkillPointsToLevel(customer->stats.profile.level);
        if (spent > points)
            return "unit " + std::to_string(unitId) + " spends " + std::to_string(spent) + " skill points of " +
                   std::to_string(points) + " at level " + std::to_string(customer->stats.profile.level);
        stats.count.reset();
        own.stats = stats;
        unit = own;
        return "";
    }
    return "unit " + std::to_string(unitId) + " is not the squad's";
}

bool PeerSquadStore::KeepFought(int connection, const PeerPlayerStats& squad)
{
    const auto found = squads.find(std::make_pair(accounts->AccountOf(connection), squad.profile.playerId));
    if (found == squads.end())
        return false;
    found->second.stats = squad;
    return true;
}

PeerBytes PeerStuffTransfer(const PeerPlayerStats& stats)
{
    PeerWriter writer;
    stats.storage.Write(writer);
    for (size_t unit = 0; unit < kSquadUnits; ++unit)
    {
        PeerWriteAll(writer, stats.units[unit].equippedIds);
        stats.containers[unit].Write(writer);
    }
    return writer.Get();
}

void ScriptSquadStore(TestPeer& peer, std::shared_ptr<PeerSquadStore> store)
{
    peer.On(57, [store](TestPeer& server, int connection, const PeerCommand& command) {
        const std::string refusal = store->Transfer(connection, command.payload);
        if (refusal.empty())
            return;
        server.Note("squad: stuff transfer refused: " + refusal);
        // The player hears of it, and the client shows the stuff as the
        // server keeps it again, so the next move starts from there.
        server.Send(connection, PeerChatMessageCommand("", "", PeerStuffRefusedLine));
        if (const PeerDemoCustomer* squad = store->Selected(connection))
            server.Send(connection, PeerPlayerStatsCommand(squad->stats));
    });
    peer.On(37, [store](TestPeer& server, int connection, const PeerCommand& command) {
        // No unit until the store finds one of the squad.
        PeerUnit unit;
        unit.unitId = 0;
        const std::string refusal = store->StoreUnitStats(connection, command.payload, unit);
        if (refusal.empty())
            return server.Send(connection, PeerPlayerUnitCommand(unit));
        server.Note("squad: unit stats refused: " + refusal);
        // A unit of the squad comes back as the server keeps it, with a
        // word why, so the screens show its points again.
        if (unit.unitId == 0)
            return;
        server.Send(connection, PeerChatMessageCommand("", "", PeerSkillsRefusedLine));
        server.Send(connection, PeerPlayerUnitCommand(unit));
    });
}
