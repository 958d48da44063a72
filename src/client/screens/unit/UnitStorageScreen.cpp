/*
 * Lets the player move stuff between a unit's container and the storage in the lobby. Selecting a
 * unit puts its container on side 0 of the desk and the storage on side 1, and the buttons and
 * moves then work on those two sides. ApplyChanges turns the desk's state into a stuff transfer
 * for the selected unit, so it has to run before another unit is selected and before the screen
 * goes away.
 */
#include "client/screens/unit/UnitStorageScreen.h"

#include "client/protocol/ChatLog.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/LobbyData.h"
#include "core/Log.h"
#include "gui/GameMouse.h"
#include "gui/ScreenManager.h"

namespace {

const char* const kStorageLayout = "/gui/unitstoragescreen.xml";
// Players with these profile flags see each storage send in the chat.
constexpr uint8_t kStorageSendFlags = 0x80;

} // namespace

PressMemory& UnitStorageScreen::Presses()
{
    // Set up on the first call only, then shared by later openings of the screen.
    static PressMemory memory = ResetPressMemory(EquipMode::Storage);
    return memory;
}

UnitStorageScreen::UnitStorageScreen(int32_t position) : UnitStorageScreen(*GameClient::Instance(), position) {}

UnitStorageScreen::UnitStorageScreen(GameClient& client, int32_t position)
    : EquipScreen(EquipMode::Storage, client, kStorageLayout, Presses())
{
    if (!IsLoaded())
        return;
    // The side numbers match m_desk.sides: 0 is the unit's container, 1 the storage.
    const struct {
        const char* name;
        int32_t side;
        GUIHandler handler;
    } buttons[] = {
        {"inventorysortbutton", 0, &EquipScreen::OnSortButton},
        {"storagesortbutton", 1, &EquipScreen::OnSortButton},
        {"inventorypackammo", 0, &EquipScreen::OnPackAmmoButton},
        {"storagepackammo", 1, &EquipScreen::OnPackAmmoButton},
    };
    for (const auto& button : buttons)
        BindSideButton(button.name, button.side, button.handler);
    SetHandler("moveright", kEventClick, &UnitStorageScreen::OnMoveRightButton);
    if (m_dropButton)
        m_dropButton->SetEnabled(true);
    // Must come before SelectUnit, which applies the unit's statistics at this level.
    if (const IntrusivePtr<PlayerProfile>& profile = Lobby().profile)
        m_desk.level = profile->level;
    // Outside a battle every unit stands; a unit that fell in one keeps a
    // see-through figure.
    const bool alive[kEquipSlotCount] = {true, true, true};
    BuildUnitIcons(alive);
    SelectUnit(position);
}

// Checks everything before touching the carry or the desk, so a false return leaves the earlier
// selection as it was.
bool UnitStorageScreen::SelectUnit(int32_t position)
{
    if (position < 0 || position >= kEquipSlotCount)
        return false;
    LobbyData& lobby = Lobby();
    const IntrusivePtr<Unit> unit = lobby.units[position];
    const IntrusivePtr<GameContainer> container = lobby.unitContainers[position];
    if (!unit || !container || !lobby.storage) {
        LogLine(LogLevel::Error) << "Inventory: invalid unit or unitcontainer";
        return false;
    }
    EndCarryShown();
    // Starts from a fresh block; otherwise the bonuses of the previous unit and the clan would
    // pile up with each selection.
    m_desk.stats = StatBlock();
    if (unit->GetStats())
        unit->GetStats()->Apply(m_desk.stats, m_desk.level);
    if (lobby.clan)
        m_desk.stats.Add(lobby.clan->stats);
    BeginSelection(position);
    m_desk.sides[0] = container;
    m_desk.sides[1] = lobby.storage;
    BindStuffHandlers(true);
    Refresh();
    return true;
}

// False also when there was nothing to transfer, not just when the send failed.
bool UnitStorageScreen::ApplyChanges(bool sendNow)
{
    if (m_current < 0 || !m_desk.sides[0])
        return false;
    const IntrusivePtr<Unit> unit = Lobby().units[m_current];
    if (!unit || ApplyStorageChanges(m_desk, *unit, sendNow) != ApplySend::StuffTransfer)
        return false;
    const IntrusivePtr<PlayerProfile>& profile = Lobby().profile;
    if (profile && profile->flags == kStorageSendFlags)
        ChatLog::AddSystemLine("$Screen.Inventory.StorageSend");
    return m_client.SendStuffTransfer();
}

// While carrying outside a battle, a click on another unit hands the stuff over without switching:
// with unit 0 shown, clicking 2 fills container 2 and unit 0 stays selected. Other clicks select
// the unit, even the one already shown.
void UnitStorageScreen::ClickUnit(int32_t position)
{
    if (position < 0 || position >= kEquipSlotCount)
        return;
    if (IsInBattle() || !m_desk.IsCarrying() || position == m_current) {
        EndCarryShown();
        // Works on the old unit and sides, so it must precede SelectUnit, which replaces them.
        ApplyChanges(false);
        SelectUnit(position);
        return;
    }
    const IntrusivePtr<GameContainer> other = Lobby().unitContainers[position];
    if (!other)
        return;
    const MoveOutcome outcome = GiveCarried(m_desk, *other);
    Show(outcome);
    if (outcome.refresh) {
        if (GameMouse* mouse = GameMouse::Current())
            mouse->SetCursor(1, "");
    }
}

void UnitStorageScreen::Drop()
{
    // With nothing carried the question covers the whole container, so an empty one asks nothing.
    if (IsInBattle() || (!m_desk.IsCarrying() && (!m_desk.sides[0] || m_desk.sides[0]->GetCount() == 0)))
        return;
    AskQuestion(m_desk.IsCarrying() ? "Screen.Inventory.DropQuery" : "Screen.Inventory.DropQueryAll",
                &EquipScreen::OnDropConfirmed);
}

void UnitStorageScreen::OnMoveRightButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (UnitStorageScreen* screen = ScreenOf<UnitStorageScreen>(component))
        screen->Show(MoveAll(screen->m_desk, component->GetTag()));
}

void UnitStorageScreen::OnRemove()
{
    // The carry ends first, then the changes go with sendNow set, while the desk is still bound.
    EndCarryShown();
    ApplyChanges(true);
    EquipScreen::OnRemove();
}

void OpenUnitStorage()
{
    ScreenManager::Instance()->AddScreen(new UnitStorageScreen(0), 0);
}
