/*
 * Builds canned lobby data for a three-unit squad and opens the skills and perk-choice screens on
 * it in several states. FillSquad must run before a screen is made, because the screens get only a
 * slot number or that squad's stats. The skills variants go through OpenCannedSkills, except the
 * hint one, which fills the squad itself to add a perk first. The perk-choice variants reuse
 * OpenDemoPercAdd, apart from the one laid over the skills screen. The variants then select a row,
 * open a panel or place the pointer.
 */
#include "demo/DemoUnitPerc.h"

#include "client/items/GameContainer.h"
#include "client/items/PlayerAbilitySet.h"
#include "client/items/StuffItem.h"
#include "client/screens/unit/PercAddScreen.h"
#include "client/screens/unit/UnitPercRules.h"
#include "client/screens/unit/UnitPercScreen.h"
#include "client/units/LevelPoints.h"
#include "core/util/file/MemoryFile.h"
#include "demo/DemoScreens.h"
#include "gui/ListWidget.h"
#include "gui/ScreenManager.h"
#include "net/CommandFields.h"

namespace {

const int16_t kUnitPercLevel = 9;
// The sample data's eye implant and the perks it and the skills unlock.
const uint16_t kEyeImplant = 70;
const int32_t kBackSkillAbility = 5;
const size_t kPistol = 1;
const size_t kMedikit = 11;
const uint16_t kGrenadierPerk = 11;

IntrusivePtr<Unit> CannedUnit(uint64_t id, std::initializer_list<std::pair<size_t, int16_t>> skills,
                              std::initializer_list<uint16_t> perks)
{
    IntrusivePtr<Unit> unit(new Unit(1, id));
    UnitStats& stats = *unit->GetStats();
    stats.RemovePerk(0);
    for (const auto& skill : skills)
        stats.SetSkill(skill.first, skill.second);
    for (uint16_t perk : perks)
        stats.AddPerk(perk);
    return unit;
}

IntrusivePtr<GameContainer> Carrying(std::initializer_list<uint16_t> prototypes)
{
    IntrusivePtr<GameContainer> container(new GameContainer(0, 20));
    // Numbering restarts at 500 on each call, so ids are unique within one container only: the
    // first and third units' implants both get 500.
    int64_t id = 500;
    for (uint16_t prototype : prototypes) {
        IntrusivePtr<StuffItem> item(new StuffItem());
        item->SetPrototype(prototype);
        item->SetId(id++);
        container->AddStuff(item, -1);
    }
    return container;
}

// Replaces the profile and the first three units and containers, so each demo starts from the same
// squad whatever an earlier one changed.
void FillSquad(DemoWorld& world)
{
    LobbyData& lobby = world.client.GetLobbyData();
    lobby.profile = new PlayerProfile(0, DemoWorld::CannedAccountName, 1);
    lobby.profile->level = kUnitPercLevel;
    // Two skill points may be given back.
    MemoryFile abilities;
    // The field widths and their order must match what Read takes: a 16-bit 1, the ability as 8
    // bits, then its value 2 as 16 bits.
    WriteField(abilities, uint16_t(1));
    WriteField(abilities, int8_t(kBackSkillAbility));
    WriteField(abilities, int16_t(2));
    // Writing leaves the position at the end; Read has to start from the first field.
    abilities.Seek(0, BaseFile::SeekBegin);
    lobby.profile->abilities->Read(abilities);

    lobby.units[0] = CannedUnit(101, {{kPistol, 8}, {kMedikit, 4}}, {7, 8, 5});
    lobby.units[1] = CannedUnit(102, {{0, 16}}, {1, 2});
    lobby.units[2] = CannedUnit(103, {{kMedikit, 6}, {kPistol, 10}}, {4, 7, 8});
    lobby.unitContainers[0] = Carrying({kEyeImplant});
    lobby.unitContainers[1] = Carrying({});
    lobby.unitContainers[2] = Carrying({kEyeImplant});
}

IntrusivePtr<UnitPercScreen> OpenCannedSkills(DemoWorld& world)
{
    FillSquad(world);
    IntrusivePtr<UnitPercScreen> screen(new UnitPercScreen(0));
    // Without live stats the screen is returned with no skill raised. The raise changes the stats
    // directly, so Refresh follows to bring the screen up to date.
    if (UnitStats* live = screen->GetLiveStats()) {
        RaiseSkill(*live, screen->GetFigures(), int32_t(kPistol));
        screen->Refresh();
    }
    return screen;
}

} // namespace

IntrusivePtr<Screen> OpenDemoUnitPerc(DemoWorld& world)
{
    return OpenCannedSkills(world);
}

IntrusivePtr<Screen> OpenDemoUnitPercPerkInfo(DemoWorld& world)
{
    IntrusivePtr<UnitPercScreen> screen = OpenCannedSkills(world);
    // As a click on the perk's icon selects it.
    if (const IntrusivePtr<ListWidget>& list = screen->GetPerkList()) {
        // An empty list gives -1 here, and then no panel is opened.
        const int32_t last = list->GetItemCount() - 1;
        if (last >= 0) {
            list->SetSelection(last);
            UnitPercScreen::OnPerkListChange(list, last);
        }
    }
    return screen;
}

IntrusivePtr<Screen> OpenDemoPercAddOverSkills(DemoWorld& world)
{
    // This call also fills the lobby, so it must come before the reads of units[0] below. Only the
    // skills screen is added here; the choice is returned to the caller.
    ScreenManager::Instance()->AddScreen(OpenDemoUnitPerc(world), 0);
    LobbyData& lobby = world.client.GetLobbyData();
    const IntrusivePtr<UnitStats>& stats = lobby.units[0]->GetStats();
    // What the levels up to 9 grant, less the perks the unit already holds.
    const int16_t freePoints = int16_t(SumPercPointsToLevel(kUnitPercLevel) - stats->CountPerks());
    return new PercAddScreen(stats, kUnitPercLevel, freePoints,
                             CollectImplantPerks(*stats, lobby.unitContainers[0].Get()));
}

IntrusivePtr<Screen> OpenDemoPercAdd(DemoWorld& world)
{
    FillSquad(world);
    LobbyData& lobby = world.client.GetLobbyData();
    const IntrusivePtr<UnitStats>& stats = lobby.units[1]->GetStats();
    const int16_t freePoints = int16_t(SumPercPointsToLevel(kUnitPercLevel) - stats->CountPerks());
    return new PercAddScreen(stats, kUnitPercLevel, freePoints,
                             CollectImplantPerks(*stats, lobby.unitContainers[0].Get()));
}

IntrusivePtr<Screen> OpenDemoUnitPercGrenadier(DemoWorld& world)
{
    IntrusivePtr<UnitPercScreen> screen = OpenCannedSkills(world);
    // Opened by perk id, not by list row: the first unit is given perks 7, 8 and 5, so its list
    // need not have a row for 11.
    screen->ShowPerkInfo(kGrenadierPerk);
    return screen;
}

IntrusivePtr<Screen> OpenDemoPercAddGrenadier(DemoWorld& world)
{
    IntrusivePtr<Screen> opened = OpenDemoPercAdd(world);
    // The cast is unchecked and holds only while OpenDemoPercAdd returns a PercAddScreen.
    PercAddScreen& screen = static_cast<PercAddScreen&>(*opened);
    if (const IntrusivePtr<ListWidget>& list = screen.GetPerkList()) {
        for (int32_t row = 0; row < list->GetItemCount(); ++row) {
            // Rows carry their perk id in valueLow. If none matches, the selection stays as it
            // was.
            if (list->GetItem(row)->valueLow == kGrenadierPerk) {
                list->SetSelection(row);
                break;
            }
        }
    }
    return opened;
}

namespace {

// The pointer on the perk's row of the list, the list scrolled to it.
void PointerOverPerk(const IntrusivePtr<ListWidget>& list, uint16_t perk)
{
    if (!list)
        return;
    for (int32_t row = 0; row < list->GetItemCount(); ++row) {
        if (list->GetItem(row)->valueLow != perk)
            continue;
        // Only visible rows have a cell. With top row 4 and six cells, rows 4 to 9 show; row 12
        // makes the list scroll. The top index is read again below, so the cell number fits
        // wherever the list ended up.
        if (row < list->GetTopIndex() || row >= list->GetTopIndex() + list->GetCellCount())
            list->SetTopIndex(row);
        PointerOver(*list->GetCell(row - list->GetTopIndex()));
        return;
    }
}

} // namespace

IntrusivePtr<Screen> OpenDemoUnitPercGrenadierHint(DemoWorld& world)
{
    FillSquad(world);
    // Added before the screen is built, since no Refresh follows and the list must already have
    // the row to point at.
    world.client.GetLobbyData().units[0]->GetStats()->AddPerk(kGrenadierPerk);
    IntrusivePtr<UnitPercScreen> screen(new UnitPercScreen(0));
    PointerOverPerk(screen->GetPerkList(), kGrenadierPerk);
    return screen;
}

IntrusivePtr<Screen> OpenDemoPercAddGrenadierHint(DemoWorld& world)
{
    IntrusivePtr<Screen> opened = OpenDemoPercAdd(world);
    PointerOverPerk(static_cast<PercAddScreen&>(*opened).GetPerkList(), kGrenadierPerk);
    return opened;
}

