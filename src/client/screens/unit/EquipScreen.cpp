/*
 * Runs what the unit inventory and the unit storage have in common, with an EquipDesk as the state
 * both work on. Mouse events on lists and slots become a target code and an index, the move
 * functions change the desk, and Show turns their MoveOutcome into sounds, boxes and redraws.
 * Refresh rebuilds the lists, slots, captions and the current unit's figure from the desk. A
 * change of unit first ends the carry, then applies the changes and only then selects, because
 * selecting overwrites the worn ids in the desk. Questions are answered later through static
 * callbacks, which look the open screen up again.
 */
#include "client/screens/unit/EquipScreen.h"

#include "client/items/ItemHints.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/LobbyData.h"
#include "client/screens/StuffListLooks.h"
#include "client/units/EquippedStuff.h"
#include "client/units/UnitHintHeader.h"
#include "core/Log.h"
#include "gui/GameMouse.h"
#include "gui/InputManager.h"
#include "gui/KeyCodes.h"
#include "gui/KeyboardListener.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "gui/ListBesideBar.h"
#include "gui/ListDefaults.h"
#include "gui/MessageBoxScreen.h"
#include "gui/MouseListener.h"
#include "gui/ScreenManager.h"
#include "scene/NodeFactory.h"

namespace {

const char* const kScreenNames[2] = {"UnitInventoryScreen", "UnitStorageScreen"};
const char* const kListNames[2] = {"inventory", "storage"};
// The row is the mode as ModeIndex gives it, the column the side. An empty name means that the
// mode has no such side: the inventory has only side 0, so the constructor makes no second list
// for it.
const char* const kWeightNames[2][2] = {{"weightvalue", ""}, {"inventoryweightvalue", "storageweightvalue"}};
const char* const kCountNames[2][2] = {{"countvalue", ""}, {"inventorycountvalue", "storagecountvalue"}};
const char* const kGraveObject = "/object/grave.xml";
const char* const kSoundSwitch = "/sound/switchweapon.ogg";
const char* const kSoundUpgrade = "/sound/upgradestuff.ogg";
constexpr uint32_t kCaptionColour = 0xFFFFFFFF;

int32_t ModeIndex(EquipMode mode)
{
    return mode == EquipMode::Storage ? 1 : 0;
}

// Answers false while there is no input manager or no keyboard, so the constructor can call it at
// any time.
bool IsKeyDown(int32_t key)
{
    InputManager* input = ScreenManager::Instance()->GetInput();
    return input != nullptr && input->GetKeyboard() && input->GetKeyboard()->GetKeyState(key);
}

EquipScreen* ScreenOfList(const IntrusivePtr<ListWidget>& list)
{
    // The constructor stores the screen as the list's user data. The cast is unchecked, so these
    // handlers may only be set on lists whose user data is an EquipScreen.
    return list ? static_cast<EquipScreen*>(list->GetUserData()) : nullptr;
}

// The upgrade question: which target and upgrade it asked about, by id, so
// the yes finds both again and never works on a copy that has gone.
struct UpgradeQuestion {
    int64_t targetId = 0;
    int64_t upgradeId = 0;
};
// There is one pair for both screens, and each new question overwrites it. It lives outside the
// screen because the yes callback is handed nothing but the box.
UpgradeQuestion g_upgradeQuestion;

} // namespace

// The toggle key starts from the state the key has now, so a key still held down from opening the
// screen is already known before the first Step in HandleInput.
EquipScreen::EquipScreen(EquipMode mode, GameClient& client, const char* layout, PressMemory& pressMemory)
    : m_mode(mode), m_client(client), m_pressMemory(pressMemory), m_toggleKey(IsKeyDown(KEY_I))
{
    m_desk.mode = mode;
    // Without a layout m_panel stays null. Refresh, HandleInput, Show, ShowCarried and
    // BindStuffHandlers test for that and do nothing.
    if (!Load(layout))
        return;
    m_panel.reset(new EquipPanel(*this, mode, client.GetGuiLink()));
    SetHandler("nextunitbutton", kEventClick, &EquipScreen::OnNextUnitButton);
    SetHandler("closebutton", kEventClick, &EquipScreen::OnCloseButton);
    // The second close button is optional; a layout that has one gets the same handler on it.
    if (IntrusivePtr<GUIComponent> second = GetRoot()->FindComponent("closebutton2"))
        second->SetHandler(kEventClick, &EquipScreen::OnCloseButton);
    m_selector = GetComponent("unitselector");
    m_status = GetComponent("status");
    m_dropButton = GetComponent("dropbutton");
    // The button listens for the release instead of a click, so an item dragged here with the
    // mouse button held down counts although the press happened elsewhere.
    if (m_dropButton)
        m_dropButton->SetHandler(kEventMouseLeftReleased, &EquipScreen::OnDropButton);
    const int32_t modeIndex = ModeIndex(mode);
    UseStuffListLooks();
    for (int32_t side = 0; side < 2; ++side) {
        if (*kWeightNames[modeIndex][side] == '\0')
            continue;
        m_weightCaptions[side] = GetComponent(kWeightNames[modeIndex][side]);
        m_countCaptions[side] = GetComponent(kCountNames[modeIndex][side]);
        if (IntrusivePtr<GUIComponent> holder = GetComponent(kListNames[side])) {
            // The two columns share the holder's width with the scroll bar
            // at their right, so that the bar stands inside the holder's
            // frame: beside full-width columns it covered the next frame's
            // edge or hung out of the window.
            const ListBesideBar fit = FitBesideBar(float(holder->GetWidth()), 2, 0.0f, 0.0f);
            m_lists[side] = new ListWidget(holder.Get(), 2, 6, fit.cellWidth, 65.0f);
            // In front of the holder's frame: its see-through middle lay over
            // the entries and dimmed them all, a white medkit as if unusable.
            m_lists[side]->SetPosition(fit.x, 0.0f, -1.0f);
            // ScreenOfList finds its way back from a list to this screen through this pointer.
            m_lists[side]->SetUserData(this);
        }
    }
    for (int32_t i = 0; i < kEquipSlotCount; ++i) {
        m_icons[i] = GetComponent("icon" + std::to_string(i + 1));
        if (!m_icons[i])
            continue;
        // The components are named from 1 and the units counted from 0: "icon1" gets tag 0 and
        // stands for lobby.units[0]. The icon handlers read the unit from this tag.
        m_icons[i]->SetTag(i);
        // In the storage an item can be dropped on a unit, so its icons listen for the release,
        // while the inventory's take a plain click.
        m_icons[i]->SetHandler(mode == EquipMode::Storage ? kEventMouseLeftReleased : kEventClick,
                               &EquipScreen::OnUnitIcon);
        m_icons[i]->SetHandler(kEventMouseIn, &EquipScreen::OnUnitIconOver);
        m_icons[i]->SetHandler(kEventMouseOut, &EquipScreen::OnUnitIconOut);
    }
}

EquipScreen::~EquipScreen() = default;

LobbyData& EquipScreen::Lobby() const
{
    return m_client.GetLobbyData();
}

bool EquipScreen::IsInBattle() const
{
    return m_client.GetCombatLink().IsInCombat();
}

EquipScreen* EquipScreen::FindOpen(EquipMode mode)
{
    ScreenManager* screens = ScreenManager::Instance();
    // Null also when the screen found under that name is not an EquipScreen, so callers have to
    // test the result.
    if (screens == nullptr)
        return nullptr;
    return dynamic_cast<EquipScreen*>(screens->FindScreen(kScreenNames[ModeIndex(mode)]).Get());
}

void EquipScreen::BindSideButton(const char* name, int32_t side, GUIHandler handler)
{
    if (IntrusivePtr<GUIComponent> button = GetComponent(name)) {
        // The side travels in the tag; OnSortButton and OnPackAmmoButton read it back to know
        // which container to work on.
        button->SetTag(side);
        button->SetHandler(kEventClick, handler);
    }
}

void EquipScreen::BuildUnitIcons(const bool (&alive)[kEquipSlotCount])
{
    LobbyData& lobby = Lobby();
    const bool male = lobby.profile && lobby.profile->male != 0;
    for (int32_t i = 0; i < kEquipSlotCount; ++i) {
        // Stored before the icon and the unit are tested, because BeginSelection and RefreshFigure
        // read it for every unit, even one without an icon.
        m_alive[i] = alive[i];
        const IntrusivePtr<GUIComponent>& icon = m_icons[i];
        const IntrusivePtr<Unit>& unit = lobby.units[i];
        if (!icon || !unit)
            continue;
        icon->SetHint(BuildUnitHintHeader(*unit, m_desk.level, true));
        if (!icon->GetNode())
            continue;
        // Only the inventory shows a grave. It leaves m_figures empty for that unit; the storage
        // builds a figure for a dead unit as well and tints it below.
        if (!alive[i] && m_mode == EquipMode::Inventory) {
            m_figureNodes[i] = NodeFactory::Instance()->CreateNode(kGraveObject);
            if (m_figureNodes[i])
                m_figureNodes[i]->SetPosition(Vector3(0.0f, 28.0f, 0.0f), true);
        } else {
            m_figureNodes[i] = new SceneNode();
            m_figureNodes[i]->SetPosition(Vector3(0.0f, 25.0f, -1.0f), true);
            m_figures[i] = new UnitFaceManager(unit->GetFace(), male);
            m_figures[i]->SetFaceNode(m_figureNodes[i]);
            // The ids come from the unit here, since the desk holds only those of the selected
            // unit. RefreshFigure later uses the desk's.
            int64_t ids[kEquipSlotCount] = {};
            for (int32_t slot = 0; slot < kEquipSlotCount; ++slot)
                ids[slot] = int64_t(unit->GetEquippedStuffId(slot));
            m_figures[i]->Build(BuildEquippedStuffInfo(ids, lobby.unitContainers[i].Get()));
            m_figures[i]->Refresh(false);
            if (!alive[i])
                m_figureNodes[i]->SetColourTree(kDeadFigureColour, true);
        }
        if (m_figureNodes[i]) {
            icon->GetNode()->AddChild(m_figureNodes[i]);
            // The drawn layer of the icon's picture: the component's own
            // layer is unset (-1) unless its layout names one.
            m_figureNodes[i]->SetLayer(icon->GetNode()->GetLayer(), true);
        }
    }
}

void EquipScreen::RefreshFigure()
{
    // A dead unit keeps the grave or the tinted figure it was given at the start. The test for a
    // negative m_current has to come first, as it guards the array lookups.
    if (m_current < 0 || !m_alive[m_current] || !m_figures[m_current] || !m_desk.sides[0])
        return;
    int64_t ids[kEquipSlotCount] = {};
    // Taken from the desk and not from the unit, so the figure shows a change of equipment before
    // ApplyChanges has run.
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot)
        ids[slot] = int64_t(m_desk.ids[slot]);
    m_figures[m_current]->Build(BuildEquippedStuffInfo(ids, m_desk.sides[0].Get()));
    m_figures[m_current]->Refresh(false);
}

// The position must be a valid unit index, as it is used unchecked below. m_desk.stats must
// already be those of the new unit, because the weight limit is taken from them at the end.
void EquipScreen::BeginSelection(int32_t position)
{
    if (GameMouse* mouse = GameMouse::Current()) {
        mouse->SetCursor(0, "");
        mouse->ShowHint("");
    }
    // Silent when the same unit is chosen again or when no unit was selected before.
    if (m_current >= 0 && m_current < kEquipSlotCount && m_current != position)
        m_client.GetGuiLink().PlaySound(kSoundSwitch);
    m_current = position;
    for (int32_t i = 0; i < kEquipSlotCount; ++i) {
        // The selected unit's icon is switched off, and in the inventory those of dead units too.
        // With unit 0 selected and unit 1 dead, the inventory leaves only icon 2 enabled, the
        // storage icons 1 and 2.
        if (m_icons[i])
            m_icons[i]->SetEnabled(i != position && (m_mode == EquipMode::Storage || m_alive[i]));
    }
    // The greater depth puts the selector behind the icon it marks.
    if (m_selector && m_icons[position])
        m_selector->SetPositionVector(m_icons[position]->GetPosition() + Vector3(0.0f, 0.0f, 2.0f));
    const IntrusivePtr<Unit>& unit = Lobby().units[position];
    // An id of 0 stands for an empty slot, and a missing unit wears nothing.
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot)
        m_desk.ids[slot] = unit ? unit->GetEquippedStuffId(slot) : 0;
    // Rounds to the nearest whole number: 42.4 gives 42 and 42.5 gives 43. A result of 0 means no
    // limit in Refresh.
    m_maxWeight = int32_t(m_desk.stats.features[0] + 0.5f);
}

// With bind false the same events get a null handler, so slots and lists no longer react to the
// mouse.
void EquipScreen::BindStuffHandlers(bool bind)
{
    if (!m_panel)
        return;
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        const IntrusivePtr<GUIComponent>& component = m_panel->GetSlot(slot);
        if (!component)
            continue;
        component->SetHandler(kEventMouseLeftPressed, bind ? &EquipScreen::OnSlotPress : nullptr);
        component->SetHandler(kEventMouseLeftReleased, bind ? &EquipScreen::OnSlotRelease : nullptr);
        component->SetHandler(kEventRightClick, bind ? &EquipScreen::OnSlotRightClick : nullptr);
    }
    for (const IntrusivePtr<ListWidget>& list : m_lists) {
        if (!list)
            continue;
        list->SetHandler(kEventMouseLeftPressed, bind ? &EquipScreen::OnListPress : nullptr);
        list->SetHandler(kEventMouseLeftReleased, bind ? &EquipScreen::OnListRelease : nullptr);
        list->SetHandler(kEventRightClick, bind ? &EquipScreen::OnListRightClick : nullptr);
    }
}

void EquipScreen::Refresh()
{
    if (!m_panel || !m_desk.sides[0])
        return;
    // The worn slots must be settled first, because FindWornSlot below decides by them which
    // entries are dimmed and which slots are filled.
    ResolveWornSlots(m_desk);
    BeginRefresh();
    const bool readOnly = !m_editable;
    // All slots are emptied first and filled again only when the loop below meets their item in
    // side 0. A slot whose item is being carried therefore stays empty.
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot)
        m_panel->ShowSlot(m_desk, slot, nullptr, true, readOnly);
    int32_t weight = 0;
    for (int32_t side = 0; side < 2; ++side) {
        const IntrusivePtr<GameContainer>& container = m_desk.sides[side];
        const IntrusivePtr<ListWidget>& list = m_lists[side];
        if (!list || !container)
            continue;
        // The scroll position is kept across the rebuild; without it the list would lose the
        // player's place after each move.
        const int32_t top = list->GetTopIndex();
        list->SuspendLayout();
        list->Clear();
        for (const IntrusivePtr<StuffItem>& item : container->GetItems()) {
            // The carried item may still lie in its container. It is shown at the mouse instead,
            // so it gets neither an entry nor a slot.
            if (item == m_desk.carried)
                continue;
            // Only side 0 belongs to the unit, so nothing on side 1 can count as worn.
            const int32_t worn = side == 0 ? m_desk.FindWornSlot(item->GetId()) : -1;
            if (worn >= 0)
                m_panel->ShowSlot(m_desk, worn, item, true, readOnly);
            const IntrusivePtr<ListItemData> entry = EquipPanel::BuildEntry(m_desk, *item, *container, worn);
            MarkEntry(*item, *entry);
            list->AddItem(entry);
        }
        list->SetTopIndex(top);
        list->Refresh();
        // The weight is the container's own total and not a sum over the entries, so an item
        // skipped above still counts while the container holds it.
        const int32_t sideWeight = container->GetTotalWeight();
        if (side == 0)
            weight = sideWeight;
        if (const IntrusivePtr<GUIComponent>& caption = m_weightCaptions[side]) {
            std::string text = std::to_string(sideWeight);
            // Side 0 shows the limit as well, such as "120/150"; the other side, or a limit of 0,
            // shows the bare weight.
            if (side == 0 && m_maxWeight != 0)
                text += "/" + std::to_string(m_maxWeight);
            caption->SetCaptionColour(kCaptionColour, false);
            caption->SetCaption(text);
        }
        if (const IntrusivePtr<GUIComponent>& caption = m_countCaptions[side])
            ShowCount(*caption, *container);
    }
    // Exactly at the limit is still allowed: with a limit of 150, a weight of 150 passes and 151
    // is overloaded.
    const bool overloaded = m_maxWeight != 0 && weight > m_maxWeight;
    // The old state is compared with the new one, so m_lastOverloaded may only be updated
    // afterwards. The hint is changed together with the action and stays as it is when there is
    // none.
    if (const char* action = OverloadAction(m_lastOverloaded, overloaded)) {
        if (m_weightCaptions[0]) {
            m_weightCaptions[0]->PlayEventAction(action);
            m_weightCaptions[0]->SetHint(overloaded ? LocalText("hint.overweighthint") : std::string());
        }
    }
    m_lastOverloaded = overloaded;
    if (m_status)
        m_status->SetCaption(StatusText(overloaded));
    RefreshFigure();
}

std::string EquipScreen::StatusText(bool overloaded) const
{
    return overloaded ? LocalText("Screen.Inventory.Overloaded") + "\n\n" : std::string();
}

int32_t EquipScreen::NextUnit() const
{
    // Goes round the three units: 0, 1, 2 and back to 0. With no unit selected, -1 leads to unit
    // 0.
    return (m_current + 1) % kEquipSlotCount;
}

void EquipScreen::HandleInput()
{
    // A handler run by the base class may close this screen and release the last other reference
    // to it. This one keeps the object alive until the method ends.
    IntrusivePtr<Screen> self(this);
    Screen::HandleInput();
    if (m_closing || !m_panel)
        return;
    InputManager& input = *ScreenManager::Instance()->GetInput();
    // Mouse positions count from the top left of an 800 by 600 screen, the picture's from the
    // middle: 500, 250 becomes 100, -50.
    m_panel->MoveCarried(input.GetMouseX() - 400, input.GetMouseY() - 300);
    const bool rightDown = input.GetMouse() && input.GetMouse()->IsRightDown();
    // Letting go of the right button puts the carried item back. Comparing with the last pass
    // makes this happen once per click and not on every pass.
    if (m_previousRightDown && !rightDown && m_desk.IsCarrying()) {
        CancelCarry(m_desk);
        ShowCarried();
        Refresh();
    }
    m_previousRightDown = rightDown;
    if (m_toggleKey.Step(input.GetKeyboard() && input.GetKeyboard()->GetKeyState(KEY_I))) {
        // Set before closing, so that a further pass of HandleInput stops at the test above.
        m_closing = true;
        Close(nullptr);
    }
}

void EquipScreen::Show(const MoveOutcome& outcome)
{
    if (!m_panel)
        return;
    // The carry is shown before the refresh at the end, because the empty slots take their hints
    // from the marks that SetCarried leaves.
    if (outcome.carryChanged)
        ShowCarried();
    if (!outcome.sound.empty())
        m_client.GetGuiLink().PlaySound(outcome.sound);
    switch (outcome.box) {
    case MoveOutcome::Box::Requirements:
        ScreenManager::Instance()->AddScreen(
            new MessageBoxScreen(2,
                                 BuildRequirementError(*outcome.boxItem, &m_desk.stats, m_desk.level, nullptr, false)),
            0);
        break;
    case MoveOutcome::Box::UpgradeQuery:
        // Both ids are noted before the question opens. The box item is the one to be upgraded,
        // the carried item is the upgrade, and 0 stands for nothing carried.
        g_upgradeQuestion = UpgradeQuestion{outcome.boxItem->GetId(), m_desk.carried ? m_desk.carried->GetId() : 0};
        AskQuestion("Screen.Inventory.UpgradeQuery", &EquipScreen::OnUpgradeConfirmed);
        break;
    case MoveOutcome::Box::UpgradeError:
        m_client.GetGuiLink().ShowMessageBox(LocalText("Screen.Inventory.UpgradeError"), false, false);
        break;
    case MoveOutcome::Box::None:
        break;
    }
    if (outcome.refresh)
        Refresh();
}

void EquipScreen::AskQuestion(const std::string& key, ScreenCallback yes)
{
    // Returns at once with the box open; the answer arrives later through the callback. Only yes
    // gets one here, so anything that depends on the answer belongs in that callback.
    IntrusivePtr<MessageBoxScreen> box(new MessageBoxScreen(kMessageBoxConfirm, ""));
    box->SetText(LocalText(key), 1, 0);
    box->SetYesCallback(yes);
    ScreenManager::Instance()->AddScreen(box, 0);
}

void EquipScreen::EndCarryShown()
{
    // Only the carried picture and the marks are updated here. A caller that stays on the same
    // unit has to refresh the lists itself.
    if (EndCarry(m_desk))
        ShowCarried();
}

void EquipScreen::ShowCarried()
{
    if (!m_panel)
        return;
    m_panel->SetCarried(m_desk);
    // Every change of the carry, whatever ended or began it, decides the
    // inventory's drop button; the storage's is always there.
    if (m_mode == EquipMode::Inventory && m_dropButton)
        m_dropButton->SetEnabled(m_desk.IsCarrying() && m_editable);
}

// A press and the release that follows share m_pressMemory, which is how ReleaseAt can tell what
// the press began. The target is a list's code or a slot's tag.
void EquipScreen::PressTarget(int32_t target, int32_t index)
{
    Show(PressAt(m_desk, m_pressMemory, target, index, PlacedOnSlotFlag()));
}

void EquipScreen::ReleaseTarget(int32_t target, int32_t index)
{
    Show(ReleaseAt(m_desk, m_pressMemory, target, index, PlacedOnSlotFlag()));
}

void EquipScreen::RightClickTarget(int32_t target, int32_t index)
{
    // The left press is forgotten even if nothing else happens, so a later release cannot be
    // paired with it. While an item is carried the right button means cancel, which HandleInput
    // does when the button comes up.
    m_pressMemory = ResetPressMemory(m_mode);
    if (m_desk.IsCarrying())
        return;
    Show(m_mode == EquipMode::Storage ? QuickTransfer(m_desk, target, index) : QuickEquip(m_desk, target, index));
}

namespace {

// The target code of a list: the inventory's one list is -1, the storage's
// lists are their sides.
bool ListTarget(const IntrusivePtr<ListWidget>& list, EquipScreen*& screen, int32_t& target)
{
    screen = ScreenOfList(list);
    if (screen == nullptr)
        return false;
    for (int32_t side = 0; side < 2; ++side) {
        // The side is found by comparing the list with the screen's own. A list that is neither of
        // them gives false, and the handler does nothing.
        if (screen->GetList(side) == list) {
            target = screen->GetDesk().mode == EquipMode::Storage ? side : kInventoryListTarget;
            return true;
        }
    }
    return false;
}

} // namespace

void EquipScreen::OnListPress(IntrusivePtr<ListWidget> list, int32_t index)
{
    EquipScreen* screen = nullptr;
    int32_t target = 0;
    if (ListTarget(list, screen, target))
        screen->PressTarget(target, index);
}

void EquipScreen::OnListRelease(IntrusivePtr<ListWidget> list, int32_t index)
{
    EquipScreen* screen = nullptr;
    int32_t target = 0;
    if (ListTarget(list, screen, target))
        screen->ReleaseTarget(target, index);
}

void EquipScreen::OnListRightClick(IntrusivePtr<ListWidget> list, int32_t index)
{
    EquipScreen* screen = nullptr;
    int32_t target = 0;
    if (ListTarget(list, screen, target))
        screen->RightClickTarget(target, index);
}

void EquipScreen::OnSlotPress(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (EquipScreen* screen = ScreenOf<EquipScreen>(component))
        screen->PressTarget(component->GetTag(), 0);
}

void EquipScreen::OnSlotRelease(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (EquipScreen* screen = ScreenOf<EquipScreen>(component))
        screen->ReleaseTarget(component->GetTag(), 0);
}

void EquipScreen::OnSlotRightClick(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (EquipScreen* screen = ScreenOf<EquipScreen>(component))
        screen->RightClickTarget(component->GetTag(), 0);
}

void EquipScreen::OnCloseButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (EquipScreen* screen = ScreenOf<EquipScreen>(component))
        screen->Close(nullptr);
}

void EquipScreen::OnSortButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (EquipScreen* screen = ScreenOf<EquipScreen>(component))
        screen->Show(SortSide(screen->m_desk, component->GetTag()));
}

void EquipScreen::OnPackAmmoButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (EquipScreen* screen = ScreenOf<EquipScreen>(component))
        screen->Show(PackSide(screen->m_desk, component->GetTag()));
}

void EquipScreen::OnUnitIconOver(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    EquipScreen* screen = ScreenOf<EquipScreen>(component);
    GameMouse* mouse = GameMouse::Current();
    const int32_t unit = component ? component->GetTag() : -1;
    // Only a carried item over another unit changes the cursor. The range test has to stand before
    // the lookup in unitContainers, and a missing component arrives here as -1.
    if (screen == nullptr || mouse == nullptr || !screen->m_desk.IsCarrying() || unit == screen->m_current ||
        unit < 0 || unit >= kEquipSlotCount)
        return;
    const IntrusivePtr<GameContainer>& other = screen->Lobby().unitContainers[unit];
    const bool inBattle = screen->IsInBattle();
    // A battle rules the transfer out before the room is even looked at, which is why the hint
    // below has a text of its own for that case.
    const bool room = !inBattle && other && other->HasRoom();
    mouse->SetCursorNode(NodeFactory::Instance()->CreateNode(room ? CursorObjectArrowDrag : CursorObjectArrowDisabled));
    if (!room)
        mouse->ShowHint(
            LocalText(inBattle ? "Screen.ChangeStuff.movestufferror2" : "Screen.ChangeStuff.movestufferror"));
}

void EquipScreen::OnUnitIconOut(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    // Reset without asking whether an item is carried, since the carry may have ended while the
    // mouse was over the icon.
    if (GameMouse* mouse = GameMouse::Current()) {
        mouse->SetCursor(0, "");
        mouse->ShowHint("");
    }
}

void EquipScreen::OnUnitIcon(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (EquipScreen* screen = ScreenOf<EquipScreen>(component))
        screen->ClickUnit(component->GetTag());
}

void EquipScreen::OnNextUnitButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    EquipScreen* screen = ScreenOf<EquipScreen>(component);
    if (screen == nullptr)
        return;
    // The order matters: the carry ends before the changes are applied, and they are applied while
    // the desk still holds the old unit's ids. SelectUnit comes last.
    screen->EndCarryShown();
    screen->ApplyChanges(false);
    screen->SelectUnit(screen->NextUnit());
}

void EquipScreen::OnDropButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (EquipScreen* screen = ScreenOf<EquipScreen>(component))
        screen->Drop();
}

void EquipScreen::OnUpgradeConfirmed(IntrusivePtr<Screen>)
{
    // The screen may have closed or been replaced while the question was open, so it is searched
    // for again, and without one the answer has no effect.
    EquipScreen* screen = FindOpen(EquipMode::Inventory);
    if (screen == nullptr)
        screen = FindOpen(EquipMode::Storage);
    if (screen == nullptr)
        return;
    // False means that the upgrade was not installed; then no sound is played and nothing is
    // redrawn.
    if (!InstallUpgrade(screen->m_desk, g_upgradeQuestion.targetId, g_upgradeQuestion.upgradeId))
        return;
    screen->m_client.GetGuiLink().PlaySound(kSoundUpgrade);
    // The upgrade was the item being carried, so the picture at the mouse and the marks are
    // brought up to date before the lists and slots.
    screen->ShowCarried();
    screen->Refresh();
}

void EquipScreen::OnDropConfirmed(IntrusivePtr<Screen>)
{
    EquipScreen* screen = FindOpen(EquipMode::Storage);
    if (screen == nullptr)
        screen = FindOpen(EquipMode::Inventory);
    if (screen == nullptr)
        return;
    // What goes is decided when the answer arrives: the carried item if there is one, otherwise
    // everything DropAll covers, and that only in the storage. The inventory never reaches
    // DropAll.
    if (screen->m_desk.IsCarrying() || screen->m_mode == EquipMode::Inventory)
        screen->Show(DropCarried(screen->m_desk));
    else
        screen->Show(DropAll(screen->m_desk));
}
