/*
 * Draws what an EquipDesk holds: the items in the three slots, the carried item's picture under
 * the mouse and the entries of item lists. The desk is only read here; a screen changes it first
 * and then calls in to have the change shown. SetCarried leaves a mark for each slot, and ShowSlot
 * reads that mark for the hint of an empty slot, so a changed carry has to be shown before the
 * slots are redrawn. The carried picture hangs in the engine application instead of the screen's
 * tree, so the panel has to take it out itself.
 */
#include "client/screens/unit/EquipPanel.h"

#include "client/items/ItemHints.h"
#include "client/protocol/GuiLink.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/Screen.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"
#include "scene/NodeFactory.h"

namespace {

// The index in these three tables is the slot number used everywhere: 0 is the armour, 1 and 2 are
// the weapons. EmptySlotHint relies on that order too.
const char* const kSlotNames[kEquipSlotCount] = {"armorslot", "weaponslot1", "weaponslot2"};
const char* const kFrameNames[kEquipSlotCount] = {"armorframe", "weaponframe1", "weaponframe2"};
const char* const kPlaceholderNames[kEquipSlotCount] = {"armorsloticon", "weaponslot1icon", "weaponslot2icon"};
const char* const kSoundGet = "/sound/stuffget.ogg";

// Returns null after the warning. The constructor stores that null, and each later use tests for
// it, so a layout without one of the parts still works with the others.
IntrusivePtr<GUIComponent> FindPart(Screen& screen, const char* name)
{
    IntrusivePtr<GUIComponent> component = screen.GetRoot() ? screen.GetRoot()->FindComponent(name) : nullptr;
    if (!component)
        LogLine(LogLevel::Warning) << "Equipment: no component " << name;
    return component;
}

void PlayOn(const IntrusivePtr<GUIComponent>& component, const char* action)
{
    if (component)
        component->PlayEventAction(action);
}

// The slot hint of an empty storage slot: why it is locked, or what it takes.
std::string EmptySlotHint(int32_t slot, SlotMark mark)
{
    const LanguageManager& language = *LanguageManager::Instance();
    // The lock comes before the kind of slot: a locked weapon slot explains the lock and does not
    // say what it takes.
    if (mark == SlotMark::Lock)
        return language.GetLocalText("Screen.Inventory.SlotError");
    return language.GetLocalText(slot == 0 ? "Screen.Inventory.slothint_armor" : "Screen.Inventory.slothint_weapon");
}

} // namespace

EquipPanel::EquipPanel(Screen& screen, EquipMode mode, GuiLink& gui) : m_screen(screen), m_mode(mode), m_gui(gui)
{
    if (!screen.GetRoot())
        return;
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        m_slots[slot] = FindPart(screen, kSlotNames[slot]);
        m_frames[slot] = FindPart(screen, kFrameNames[slot]);
        m_placeholders[slot] = FindPart(screen, kPlaceholderNames[slot]);
    }
}

EquipPanel::~EquipPanel()
{
    RemoveCarriedPicture();
}

IntrusivePtr<SceneNode> EquipPanel::BuildItemPicture(const EquipDesk& desk, const StuffItem& item,
                                                     const GameContainer& container)
{
    if (item.GetKind() == StuffWeapon)
        return CreateItemIcon(item, &container, &desk.stats, desk.level);
    return item.BuildView(&desk.stats, desk.level, true);
}

IntrusivePtr<ListItemData> EquipPanel::BuildEntry(const EquipDesk& desk, const StuffItem& item,
                                                  const GameContainer& container, int32_t wornSlot)
{
    IntrusivePtr<SceneNode> picture = BuildItemPicture(desk, item, container);
    // The range test also guards the lookup in SlotStuffObjects. The picture is dimmed before the
    // marker becomes its child, so the marker keeps its own colour.
    if (picture && wornSlot >= 0 && wornSlot < kEquipSlotCount) {
        picture->SetColourTree(kWornEntryColour, true);
        if (IntrusivePtr<SceneNode> marker = NodeFactory::Instance()->CreateNode(SlotStuffObjects[wornSlot]))
            picture->AddChild(marker);
    }
    const std::string hint = BuildStuffHint(item, &desk.stats, nullptr, desk.level, &container, true, false);
    // The entry carries the item's id as its value, and it is made even when no picture could be
    // built.
    return ListItemData::WithValue(picture, hint, item.GetId());
}

bool EquipPanel::ShowSlot(const EquipDesk& desk, int32_t slot, const IntrusivePtr<StuffItem>& item, bool quiet,
                          bool readOnly)
{
    if (slot < 0 || slot >= kEquipSlotCount)
        return false;
    // Every refusal happens before the first change to the slot, so a false return leaves the old
    // picture, hint and placeholder standing. Clearing with a null item skips the checks.
    if (item) {
        const SlotCheck check = CheckSlot(desk, slot, item.Get());
        if (check == SlotCheck::WrongKind)
            return false;
        if (check == SlotCheck::Requirements) {
            if (!quiet) {
                const std::string text = BuildRequirementError(*item, &desk.stats, desk.level, nullptr, false);
                ScreenManager::Instance()->AddScreen(new MessageBoxScreen(2, text), 0);
            }
            return false;
        }
    }
    const IntrusivePtr<GUIComponent>& component = m_slots[slot];
    if (component) {
        // The old picture goes first; otherwise each redraw would stack another one on the slot.
        if (const IntrusivePtr<SceneNode>& node = component->GetNode())
            node->RemoveAllChildren();
        component->SetHint(std::string());
    }
    if (item && component && component->GetNode()) {
        // The item is drawn against the container of side 0, which must be set whenever an item is
        // passed.
        IntrusivePtr<SceneNode> picture = BuildItemPicture(desk, *item, *desk.sides[0]);
        if (picture) {
            picture->SetLayer(m_screen.GetLayer(), true);
            // The small negative depth puts the item just in front of the slot's own picture.
            picture->SetPosition(Vector3(0.0f, 0.0f, -0.1f), true);
            picture->SetAlpha(readOnly ? uint8_t(kDisabledAlpha) : uint8_t(255));
            component->GetNode()->AddChild(picture);
        }
        component->SetHint(BuildStuffHint(*item, &desk.stats, nullptr, desk.level, desk.sides[0].Get(), true, false));
    } else if (!item && component && m_mode == EquipMode::Storage) {
        // Only the storage explains its empty slots. The mark is the one left by the last
        // SetCarried, so the text follows the item being carried.
        component->SetHint(EmptySlotHint(slot, m_marks[slot]));
    }
    if (m_placeholders[slot])
        m_placeholders[slot]->SetVisible(!item);
    return true;
}

void EquipPanel::SetCarried(const EquipDesk& desk)
{
    // The put sound needs a picture that was on show and nothing carried now. Going straight from
    // one carried item to another plays only the get sound at the end.
    if (m_carriedPicture && !desk.carried)
        m_gui.PlaySound(kSoundPut);
    RemoveCarriedPicture();
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        m_marks[slot] = SlotMark::None;
        // Frames are set back to their normal look before new marks are played, since a slot
        // highlighted for the last item may not take the next one. Disabled frames are left alone.
        if (m_frames[slot] && m_frames[slot]->IsEnabled()) {
            m_frames[slot]->PlayEventAction("onenable");
            PlayOn(m_placeholders[slot], "create");
        }
    }
    if (!desk.carried)
        return;
    m_carriedPicture = desk.carried->BuildView(&desk.stats, desk.level, false);
    if (m_carriedPicture) {
        // One layer above the screen, so the picture is not hidden by the screen's own parts. It
        // starts at the last position MoveCarried stored, because that method does nothing until
        // the mouse moves again.
        m_carriedPicture->SetLayer(m_screen.GetLayer() + 1, true);
        m_carriedPicture->SetPosition(Vector3(float(m_mouseX), float(m_mouseY), 0.0f), true);
        EngineApplication::Instance()->AddNode(m_carriedPicture, true, true);
    }
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        const SlotMark mark = MarkSlot(desk, slot);
        m_marks[slot] = mark;
        if (mark == SlotMark::Highlight) {
            PlayOn(m_frames[slot], "highlight");
            PlayOn(m_placeholders[slot], "highlight");
        } else if (mark == SlotMark::Lock) {
            PlayOn(m_frames[slot], "lock");
            PlayOn(m_placeholders[slot], "white");
        } else if (mark == SlotMark::Disable) {
            PlayOn(m_frames[slot], "ondisable");
        }
    }
    m_gui.PlaySound(kSoundGet);
}

void EquipPanel::MoveCarried(int32_t x, int32_t y)
{
    // The position is stored even with nothing carried, so that SetCarried knows where to place
    // the next picture.
    if (x == m_mouseX && y == m_mouseY)
        return;
    m_mouseX = x;
    m_mouseY = y;
    if (m_carriedPicture)
        m_carriedPicture->SetPosition(Vector3(float(x), float(y), 0.0f), true);
}

void EquipPanel::RemoveCarriedPicture()
{
    // Does nothing without a picture, so SetCarried and the destructor can both call it without
    // asking first.
    if (!m_carriedPicture)
        return;
    EngineApplication::Instance()->RemoveNode(m_carriedPicture, true, true, false);
    m_carriedPicture = nullptr;
}
