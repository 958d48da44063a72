/*
 * Lets the player move items between one unit and a second side, which is another unit, the
 * storage or a given container. SetSides has to run after construction; it picks units and
 * containers, computes stats and weight limits, and draws both panels. List and button handlers
 * find their screen, change the containers through the move functions and then refresh. The
 * containers are the lobby's own objects unless one is passed in, so moves take effect locally at
 * once, and OnRemove tells the server once at the end. Press memory and hint flags are static and
 * so shared between screens.
 */
#include "client/screens/unit/ChangeStuffScreen.h"

#include <cmath>
#include <string>

#include "client/combat/CombatSession.h"
#include "client/items/ItemHints.h"
#include "client/items/NameTables.h"
#include "client/items/StuffPrototype.h"
#include "client/protocol/GameClient.h"
#include "client/screens/EffectHelper.h"
#include "client/screens/StuffListLooks.h"
#include "client/screens/unit/BattleUnitPanel.h"
#include "client/units/EquippedStuff.h"
#include "client/units/UnitHintHeader.h"
#include "core/Log.h"
#include "gui/GameMouse.h"
#include "gui/LanguageManager.h"
#include "gui/ListBesideBar.h"
#include "gui/LocalText.h"
#include "gui/ListDefaults.h"
#include "gui/MessageBoxScreen.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"
#include "scene/NodeFactory.h"

namespace {

const char* const kChangeStuffLayout = "/gui/changestuffscreen.xml";
// Indexed by equipment slot, in the order FindEquipSlot reports them.
const char* const kSlotStuffObjects[Unit::EquipSlotCount] = {
    "/object/slotstuff-armor.xml", "/object/slotstuff-weapon1.xml", "/object/slotstuff-weapon2.xml"};
const char* const kCursorArrowDrag = "/object/cursor/arrowdrag.xml";
const char* const kCursorArrowDisabled = "/object/cursor/arrowdisabled.xml";
const char* const kListFrames[ChangeStuffScreen::kSideCount] = {"leftframe", "rightframe"};
const char* const kMoveButtons[ChangeStuffScreen::kSideCount] = {"moveleft", "moveright"};
const char* const kOverweightMarks[ChangeStuffScreen::kSideCount] = {"leftoverweight", "rightoverweight"};
const char* const kWeightValues[ChangeStuffScreen::kSideCount] = {"leftweightvalue", "rightweightvalue"};
const char* const kCountValues[ChangeStuffScreen::kSideCount] = {"leftcountvalue", "rightcountvalue"};
const char* const kPackButtons[ChangeStuffScreen::kSideCount] = {"packammoleft", "packammoright"};
const int32_t kListColumns = 2;
const int32_t kListRows = 6;
// A figure and its shadow are about 80 pixels tall, 65 of them above the
// feet: at 0.7, feet below the centre, they fit a 64-pixel icon's frame.
const Vector3 kFigurePosition(0.0f, 17.0f, -1.0f);
const float kFigureScale = 0.7f;
const Vector3 kOpenHintPosition(-50.0f, -200.0f, 0.0f);
const Vector3 kCloseHintPosition(70.0f, 263.0f, 0.0f);

IntrusivePtr<GUIComponent> IconOfSlot(const Screen& screen, int32_t slot)
{
    // Layout names count from one, so slot 0 is "icon1".
    return screen.GetComponent("icon" + std::to_string(slot + 1));
}

// Rounds half up so the limit can be compared with whole weights: 12.5 gives 13 and 12.4 gives 12.
int32_t RoundedWeight(const StatBlock& block)
{
    return int32_t(std::floor(block.features[FeatureMaxStuffWeight] + 0.5f));
}

// The slot -1, which stands for the storage or a given container, is no unit slot and fails here.
bool IsSlot(int32_t slot)
{
    return slot >= 0 && slot < LobbyData::UnitCount;
}

// The tag of a side's button, or -1 when it names no side.
int32_t SideOfTag(const GUIComponent& component)
{
    const int32_t side = component.GetTag();
    return side >= 0 && side < ChangeStuffScreen::kSideCount ? side : -1;
}

} // namespace

// Both are -1 while no press is remembered; OnListRelease compares against them to tell a click
// from a drag.
int32_t ChangeStuffScreen::s_pressList = -1;
int32_t ChangeStuffScreen::s_pressPosition = -1;
bool ChangeStuffScreen::s_hintPending = false;
bool ChangeStuffScreen::s_hintShown = false;
int32_t ChangeStuffScreen::s_previousMouseX = 0;
int32_t ChangeStuffScreen::s_previousMouseY = 0;

// Only binds the layout's components and builds empty lists; no side is shown before SetSides. If
// the layout fails to load, the members stay unset, SetSides returns at once and OnRemove finds no
// containers to report.
ChangeStuffScreen::ChangeStuffScreen(bool unitSwitching, GameClient& client, CombatSession& session)
    : m_client(client), m_session(&session), m_unitSwitching(unitSwitching)
{
    if (!Load(kChangeStuffLayout))
        return;
    if (const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile)
        m_playerLevel = profile->level;
    SetHandler("nextunitbutton", kEventClick, &ChangeStuffScreen::OnNextUnitButton);
    for (int32_t side = 0; side < kSideCount; ++side) {
        m_moveButtons[side] = Keep(kMoveButtons[side]);
        BindClick(kMoveButtons[side], &ChangeStuffScreen::OnMoveButton);
        m_weightValues[side] = Keep(kWeightValues[side]);
        m_overweightMarks[side] = Keep(kOverweightMarks[side]);
        m_countValues[side] = Keep(kCountValues[side]);
        m_packButtons[side] = Keep(kPackButtons[side]);
        BindClick(kPackButtons[side], &ChangeStuffScreen::OnPackAmmoButton);
    }
    m_unitSelector = Keep("unitselector");
    SetHandler("okbutton", kEventClick, &ChangeStuffScreen::OnOkButton);
    SetHandler("sortbuttonleft", kEventClick, &ChangeStuffScreen::OnSortButton);
    SetHandler("sortbuttonright", kEventClick, &ChangeStuffScreen::OnSortButton);
    m_dropButton = Keep("dropbutton");
    // Bound to the release rather than a click, which suits a drag that began with a press on a
    // list.
    SetHandler("dropbutton", kEventMouseLeftReleased, &ChangeStuffScreen::OnDropButton);
    if (m_dropButton) {
        // SetDraggedStuff enables the button while an item is held; in battle it stays hidden and
        // disabled, and DropHeldStuff refuses as well.
        m_dropButton->SetEnabled(false);
        m_dropButton->SetVisible(!InBattle());
    }
    UseStuffListLooks();
    m_rightIcon = Keep("righticon");
    for (int32_t side = 0; side < kSideCount; ++side)
        m_lists[side] = BuildList(kListFrames[side]);
}

ChangeStuffScreen::~ChangeStuffScreen()
{
    // The drag picture is handed to the engine directly and is no part of this screen's
    // components, so it has to be taken away explicitly.
    SetDraggedStuff(nullptr);
}

// Reports the result of the whole visit. In battle the contents of both containers are sent; in
// the lobby a transfer is sent only when m_changed is set. A held item still lies in its container
// at this point, so closing during a drag reports it where it was picked up.
void ChangeStuffScreen::OnRemove()
{
    SetDraggedStuff(nullptr);
    if (!m_requestsSent) {
        // Set before sending, so a second removal sends nothing.
        m_requestsSent = true;
        m_session->SetBusyFor(kCloseBusyTime);
        // A screen that never showed sides has nothing to tell.
        const bool shown = m_containers[0] && m_containers[1];
        if (shown && InBattle()) {
            // The server decides on both sides, changed or not.
            m_client.SendStuffExchange(int64_t(m_units[0]->GetUnitId()), *m_containers[0], *m_containers[1]);
            ShowSelectedUnitAgain(*m_session);
        } else if (shown && m_changed) {
            m_client.SendStuffTransfer();
        }
    }
    Screen::OnRemove();
}

bool ChangeStuffScreen::InBattle() const
{
    return m_session->IsInCombat();
}

IntrusivePtr<GUIComponent> ChangeStuffScreen::Keep(const char* name)
{
    IntrusivePtr<GUIComponent> component = GetComponent(name);
    if (!component)
        LogLine(LogLevel::Warning) << "ChangeStuffScreen: no component " << name;
    return component;
}

IntrusivePtr<ListWidget> ChangeStuffScreen::BuildList(const char* frame)
{
    IntrusivePtr<GUIComponent> parent = Keep(frame);
    if (!parent)
        return nullptr;
    // The frame is a plain fill: cells and bar may reach its edges.
    const ListBesideBar fit = FitBesideBar(float(parent->GetWidth()), kListColumns, 0.0f, 0.0f);
    IntrusivePtr<ListWidget> list = new ListWidget(parent.Get(), kListColumns, kListRows, fit.cellWidth, kStuffCellHeight);
    list->SetPosition(fit.x, -5.0f, -50.0f);
    list->SetHandler(kEventRightClick, &ChangeStuffScreen::OnListRightClick);
    list->SetHandler(kEventMouseLeftPressed, &ChangeStuffScreen::OnListPress);
    list->SetHandler(kEventMouseLeftReleased, &ChangeStuffScreen::OnListRelease);
    // ScreenOfList gets back to this screen through the user data, since the list handlers are
    // static.
    list->SetUserData(this);
    return list;
}

IntrusivePtr<Unit> ChangeStuffScreen::SlotUnit(int32_t slot) const
{
    return IsSlot(slot) ? m_client.GetLobbyData().units[slot] : nullptr;
}

// Slot -1 gives the storage. The lobby's own container is returned, not a copy, so moves made on
// it are seen by the rest of the lobby at once.
IntrusivePtr<GameContainer> ChangeStuffScreen::SlotContainer(int32_t slot) const
{
    LobbyData& lobby = m_client.GetLobbyData();
    if (slot == -1)
        return lobby.storage;
    return IsSlot(slot) ? lobby.unitContainers[slot] : nullptr;
}

void ChangeStuffScreen::PlaySound(const char* name)
{
    m_client.GetGuiLink().PlaySound(name);
}

// Shows a new pair of sides and may be called again on an open screen, as SwitchUnit does. All
// checks come before the first member changes, so a refused pair leaves the old sides in place.
// Another slot of -1 means a container without a unit; a container passed in takes precedence over
// the one of the slot.
void ChangeStuffScreen::SetSides(int32_t own, int32_t other, const IntrusivePtr<GameContainer>& container)
{
    if (!IsLoaded())
        return;
    // Undoes the drag cursor and hint that OnIconMouseIn may have left behind.
    if (GameMouse* mouse = GameMouse::Current()) {
        mouse->SetCursor(GameMouse::kArrow, "");
        mouse->ShowHint("");
    }
    const IntrusivePtr<GameContainer> otherContainer = container ? container : SlotContainer(other);
    const IntrusivePtr<Unit> ownUnit = SlotUnit(own);
    const IntrusivePtr<GameContainer> ownContainer = SlotContainer(own);
    if (!ownUnit || !ownContainer || !otherContainer || own == other || (other != -1 && !SlotUnit(other))) {
        LogLine(LogLevel::Warning) << "ChangeStuffScreen: no exchange between unit slots " << own << " and "
                                   << other;
        return;
    }
    // An item held from the sides shown so far lies in a container that
    // is no longer shown.
    m_held.Clear();
    SetDraggedStuff(nullptr);
    // A container side has no figure and no weight limit; both are set again further down when the
    // other side is a unit.
    m_figures[1] = nullptr;
    for (IntrusivePtr<SceneNode>& node : m_figureNodes)
        DropFigureNode(node);
    m_weightLimits[1] = 0;

    m_ownSlot = own;
    m_otherSlot = other;
    m_units[0] = ownUnit;
    m_units[1] = SlotUnit(other);
    m_containers[0] = ownContainer;
    m_containers[1] = otherContainer;
    BuildSlotIcons();
    if (m_unitSelector)
        m_unitSelector->SetVisible(m_unitSwitching);
    if (m_containerPicture) {
        m_containerPicture->Expire(true);
        m_containerPicture = nullptr;
    }
    // Needs m_units and comes before the weight limits, which are read from these blocks.
    BuildStatBlocks();

    if (!m_units[1]) {
        if (InBattle()) {
            m_session->ClearItemMarkers();
            const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
            // The opening hint is meant for a profile with no experience yet, and only while it
            // has not been shown since the last ResetContainerHint.
            s_hintPending = !s_hintShown && profile && profile->experience == 0;
            const IntrusivePtr<LevelMap>& level = m_session->GetLevel();
            // In battle the container shares its id with an item on the map, whose first element
            // supplies the picture.
            IntrusivePtr<MapItem> item = level ? level->FindItemById(otherContainer->GetId()) : nullptr;
            if (item && !item->GetElementNodes().empty() && item->GetElementNodes().front())
                m_containerPicture =
                    static_cast<SceneNode*>(item->GetElementNodes().front()->DeepClone(false).Get());
        }
        if (m_rightIcon) {
            if (m_containerPicture && m_rightIcon->GetNode()) {
                m_containerPicture->SetPosition(Vector3(0.0f, 0.0f, -2.0f), true);
                m_rightIcon->GetNode()->AddChild(m_containerPicture);
                m_rightIcon->GetNode()->SetLayer(m_rightIcon->GetNode()->GetLayer(), true);
            }
            m_rightIcon->SetHint(LocalText("Screen.ChangeStuff.container"));
        }
    } else {
        if (m_rightIcon)
            m_rightIcon->SetHint(BuildUnitHintHeader(*m_units[1], m_playerLevel, true));
        m_figures[1] = new UnitFaceManager(m_units[1]->GetFace(), IsMale());
        // Only a unit side gets a limit. For a container, m_stats[1] holds the own unit's values,
        // but the limit stays 0, which ShowWeight takes as unlimited.
        m_weightLimits[1] = RoundedWeight(m_stats[1]);
    }
    m_weightLimits[0] = RoundedWeight(m_stats[0]);
    m_figures[0] = new UnitFaceManager(m_units[0]->GetFace(), IsMale());
    // A container side gets zeros, which FindEquipSlot never matches, so none of its entries
    // carries a slot marker.
    for (int32_t side = 0; side < kSideCount; ++side) {
        for (int32_t slot = 0; slot < Unit::EquipSlotCount; ++slot)
            m_equippedIds[side][slot] = m_units[side] ? int64_t(m_units[side]->GetEquippedStuffId(slot)) : 0;
    }
    RefreshBoth();
}

bool ChangeStuffScreen::IsMale() const
{
    const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile;
    return !profile || profile->male != 0;
}

// Rebuilds the row of unit icons for the current m_ownSlot. With unit switching every present icon
// is visible and the selector sits at the own one; without it only the own icon shows, moved to
// the first place. With own slot 2, for example, the third icon takes the first icon's position.
void ChangeStuffScreen::BuildSlotIcons()
{
    Vector3 firstIconPosition;
    for (int32_t slot = 0; slot < LobbyData::UnitCount; ++slot) {
        IntrusivePtr<GUIComponent> icon = IconOfSlot(*this, slot);
        if (!icon)
            continue;
        // Slot 0 comes first in the loop, so its position is known before a later icon is moved
        // there.
        if (slot == 0)
            firstIconPosition = icon->GetPosition();
        icon->SetHandler(kEventClick, &ChangeStuffScreen::OnIconClick);
        icon->SetHandler(kEventMouseIn, &ChangeStuffScreen::OnIconMouseIn);
        icon->SetHandler(kEventMouseOut, &ChangeStuffScreen::OnIconMouseOut);
        // The method runs again on every change of sides, so the figure of the previous run has to
        // go first.
        DropFigureNode(m_slotFigureNodes[slot]);
        const IntrusivePtr<Unit> unit = SlotUnit(slot);
        if (unit) {
            icon->SetHint(BuildUnitHintHeader(*unit, m_playerLevel, true));
            // The own unit's figure is drawn with its panel.
            if (slot != m_ownSlot) {
                UnitFaceManager figure(unit->GetFace(), IsMale());
                int64_t ids[Unit::EquipSlotCount];
                for (int32_t index = 0; index < Unit::EquipSlotCount; ++index)
                    ids[index] = int64_t(unit->GetEquippedStuffId(index));
                m_slotFigureNodes[slot] = DrawFigure(figure, ids, SlotContainer(slot).Get(), icon);
            }
        }
        if (slot == m_ownSlot) {
            m_ownIcon = icon;
            if (!m_unitSwitching)
                icon->SetPosition(firstIconPosition.x, firstIconPosition.y, firstIconPosition.z);
            icon->SetVisible(true);
            if (m_unitSelector) {
                const Vector3 at = icon->GetPosition();
                // The offset in z keeps the selector at a different depth from the icon it marks.
                m_unitSelector->SetPosition(at.x, at.y, at.z + 2.0f);
            }
        } else {
            icon->SetVisible(m_unitSwitching);
        }
    }
}

void ChangeStuffScreen::BuildStatBlocks()
{
    // Resetting first means that a unit missing from the combat list ends up with default values,
    // not those of the sides shown before.
    for (StatBlock& block : m_stats)
        block = StatBlock();
    for (int32_t side = 0; side < kSideCount; ++side) {
        // A container side takes the own unit's values.
        const IntrusivePtr<Unit>& unit = m_units[side] ? m_units[side] : m_units[0];
        if (InBattle()) {
            const IntrusivePtr<CombatUnitList>& units = m_session->GetUnits();
            // In battle the combat unit's current stats count; in the lobby they are worked out
            // from the unit's own stats and the player's level.
            if (IntrusivePtr<CombatUnit> combatUnit = units ? units->FindUnit(unit->GetUnitId()) : nullptr)
                m_stats[side] = combatUnit->GetStats();
        } else if (unit->GetStats()) {
            unit->GetStats()->Apply(m_stats[side], m_playerLevel);
        }
    }
}

// Builds a figure wearing the items with the given ids, looked up in the container, and hangs it
// on the icon. The caller keeps the returned node and must pass it to DropFigureNode before
// drawing a replacement, or the old figure would remain on the icon.
IntrusivePtr<SceneNode> ChangeStuffScreen::DrawFigure(UnitFaceManager& figure, const int64_t (&ids)[3],
                                                      const GameContainer* container,
                                                      const IntrusivePtr<GUIComponent>& icon)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    node->SetPosition(kFigurePosition, true);
    node->SetScaleUniform(kFigureScale);
    figure.SetFaceNode(node);
    figure.Build(BuildEquippedStuffInfo(ids, container));
    figure.Refresh(true);
    if (icon && icon->GetNode()) {
        icon->GetNode()->AddChild(node);
        // Setting the icon's layer again after adding the child brings the new figure into that
        // layer.
        icon->GetNode()->SetLayer(icon->GetNode()->GetLayer(), true);
    }
    return node;
}

// Detaches the node from its icon and the engine and clears the caller's reference. A null node is
// accepted, so callers can use it before the first drawing too.
void ChangeStuffScreen::DropFigureNode(IntrusivePtr<SceneNode>& node)
{
    if (!node)
        return;
    if (HierarchyNode* parent = node->GetParent())
        parent->RemoveChild(node, true);
    EngineApplication::Instance()->RemoveNode(node, true, true, false);
    node->Expire(true);
    node = nullptr;
}

void ChangeStuffScreen::RefreshBoth()
{
    RefreshPanel(0);
    RefreshPanel(1);
}

// Rebuilds one list from its container, then its weight, count and the figures. It does not look
// at m_held, so a held item would reappear in the list; callers therefore end the hold before
// refreshing.
void ChangeStuffScreen::RefreshPanel(int32_t side)
{
    if (side < 0 || side >= kSideCount || !m_containers[side])
        return;
    const GameContainer& container = *m_containers[side];
    if (ListWidget* list = m_lists[side].Get()) {
        // Clearing the list would lose the scroll position, so it is saved here and restored after
        // the entries are back.
        const int32_t top = list->GetTopIndex();
        list->SuspendLayout();
        list->Clear();
        for (const IntrusivePtr<StuffItem>& item : container.GetItems()) {
            const StatBlock* block = &m_stats[side];
            IntrusivePtr<SceneNode> picture = item->GetKind() == StuffWeapon
                                                  ? CreateItemIcon(*item, &container, block, m_playerLevel)
                                                  : item->BuildView(block, m_playerLevel, true);
            const int32_t slot = FindSlotIndex(item->GetId(), side);
            if (picture && slot >= 0) {
                // The marker's file places it on the picture.
                if (IntrusivePtr<SceneNode> marker = NodeFactory::Instance()->CreateNode(kSlotStuffObjects[slot]))
                    picture->AddChild(marker);
            }
            const std::string hint = BuildStuffHint(*item, block, nullptr, m_playerLevel, &container, true, false);
            list->AddItem(ListItemData::WithValue(picture, hint, item->GetId()));
        }
        list->SetTopIndex(top);
        list->Refresh();
    }
    ShowWeight(side, container.GetTotalWeight());
    ShowCount(side);
    // Figures take their equipment from the containers, whose contents may have changed.
    RedrawFigures();
    if (s_hintPending)
        ShowContainerHint();
}

// Shows the total and, when there is a limit, the limit behind it. Only a total above the limit
// counts as overweight: with a limit of 40, 40 shows as "40/40" without the mark and 41 as "41/40"
// with it. A limit of 0 shows the bare total and is never exceeded.
void ChangeStuffScreen::ShowWeight(int32_t side, int32_t total)
{
    const int32_t limit = m_weightLimits[side];
    const bool over = limit != 0 && total > limit;
    IntrusivePtr<GUIComponent>& mark = m_overweightMarks[side];
    IntrusivePtr<GUIComponent>& value = m_weightValues[side];
    // The mark's visibility serves as the memory of the last state, so it must be read before it
    // is set. The highlight then plays when the state changes rather than on every refresh.
    const bool wasOver = mark && mark->IsVisible();
    if (mark)
        mark->SetVisible(over);
    if (!value)
        return;
    if (over != wasOver) {
        value->PlayEventAction(over ? "highlight" : "unhighlight");
        value->SetHint(over ? LocalText("hint.overweighthint") : std::string());
    }
    value->SetCaptionColour(kPlainColour, false);
    value->SetCaption(limit != 0 ? std::to_string(total) + "/" + std::to_string(limit) : std::to_string(total));
}

void ChangeStuffScreen::ShowCount(int32_t side)
{
    IntrusivePtr<GUIComponent>& value = m_countValues[side];
    if (!value)
        return;
    ::ShowCount(*value, *m_containers[side]);
}

// Draws both sides anew whichever panel was refreshed; a side without a figure, such as a
// container, just loses its old node.
void ChangeStuffScreen::RedrawFigures()
{
    const IntrusivePtr<GUIComponent> icons[kSideCount] = {m_ownIcon, m_rightIcon};
    for (int32_t side = 0; side < kSideCount; ++side) {
        DropFigureNode(m_figureNodes[side]);
        if (m_figures[side])
            m_figureNodes[side] =
                DrawFigure(*m_figures[side], m_equippedIds[side], m_containers[side].Get(), icons[side]);
    }
}

// Runs on panel refreshes while s_hintPending is set. The first run creates the opening hint; once
// the container is empty, that hint expires, the closing hint takes its place and the pending flag
// goes off, which ends the sequence. A container that is empty from the start goes through both
// steps in one call.
void ChangeStuffScreen::ShowContainerHint()
{
    if (!m_containerHint) {
        m_containerHint = EffectHelper::Instance()->CreateAnimatedQuad(LocalText("gamehint.containeropen"),
                                                                       EffectHelper::kAbove, true);
        m_containerHint->SetLayer(GetLayer() + 1, true);
        m_containerHint->SetPosition(kOpenHintPosition, true);
        if (m_lists[1] && m_lists[1]->GetComponent()) {
            if (GUIComponent* frame = m_lists[1]->GetComponent()->GetParent())
                if (frame->GetNode())
                    frame->GetNode()->AddChild(m_containerHint);
        }
        // Keeps SetSides from asking for the hint again with a later container.
        s_hintShown = true;
    }
    if (m_containers[1] && m_containers[1]->GetCount() == 0) {
        m_containerHint->Expire(true);
        s_hintPending = false;
        IntrusivePtr<SceneNode> closeHint = EffectHelper::Instance()->CreateAnimatedQuad(
            LocalText("gamehint.containerclose"), EffectHelper::kRight, true);
        closeHint->SetLayer(GetLayer() + 1, true);
        closeHint->SetPosition(kCloseHintPosition, true);
        if (GetRoot() && GetRoot()->GetNode())
            GetRoot()->GetNode()->AddChild(closeHint);
    }
}

// Makes the hint available again; SetSides still decides whether the profile qualifies.
void ChangeStuffScreen::ResetContainerHint()
{
    s_hintPending = false;
    s_hintShown = false;
}

int32_t ChangeStuffScreen::FindSlotIndex(int64_t stuffId, int32_t side) const
{
    if (side < 0 || side >= kSideCount)
        return -1;
    return FindEquipSlot(m_equippedIds[side], stuffId);
}

// Replaces the picture on the mouse, with null meaning none. It changes neither m_held nor the
// containers, so callers settle those themselves.
void ChangeStuffScreen::SetDraggedStuff(const IntrusivePtr<StuffItem>& item)
{
    if (m_dragPicture) {
        // The put sound belongs to an existing picture going away without a successor, so repeated
        // calls with null, as from OnRemove and then the destructor, stay silent.
        if (!item)
            PlaySound("/sound/stuffput.ogg");
        EngineApplication::Instance()->RemoveNode(m_dragPicture, true, true, false);
        m_dragPicture->Expire(true);
        m_dragPicture = nullptr;
    }
    if (item) {
        m_dragPicture = item->BuildView(nullptr, m_playerLevel, false);
        if (m_dragPicture) {
            m_dragPicture->SetLayer(kDragLayer, true);
            // Starts at the last pointer position stored by HandleInput, which moves the picture
            // from then on.
            m_dragPicture->SetPosition(Vector3(float(m_mouseX), float(m_mouseY), 0.0f), true);
            EngineApplication::Instance()->AddNode(m_dragPicture, true, true);
        }
        PlaySound("/sound/stuffget.ogg");
    }
    if (m_dropButton)
        m_dropButton->SetEnabled(item && !InBattle());
}

// Ends the hold without moving anything. The item never left its container, so refreshing that
// side brings its entry back.
void ChangeStuffScreen::CancelDrag()
{
    if (!m_held.IsHeld())
        return;
    // Clear resets the side to -1, so it is saved for the refresh.
    const int32_t side = m_held.side;
    m_held.Clear();
    RefreshPanel(side);
    SetDraggedStuff(nullptr);
}

// Turns the result of ClickExchangeCell into what the player sees; the containers have already
// changed when it returns.
void ChangeStuffScreen::OnCellClick(int32_t side, int32_t position)
{
    switch (ClickExchangeCell(m_containers, m_held, side, position)) {
    case CellClick::PickedUp:
        if (m_lists[side])
            m_lists[side]->RemoveItem(position);
        SetDraggedStuff(m_held.item);
        break;
    case CellClick::Put:
    case CellClick::Swapped:
        SetChanged();
        SetDraggedStuff(nullptr);
        RefreshBoth();
        break;
    case CellClick::Nothing:
        // A hold that ended without a put shows its entry again.
        if (!m_held.IsHeld() && m_dragPicture) {
            SetDraggedStuff(nullptr);
            RefreshBoth();
        }
        break;
    }
}

// A held item blocks the move, so a right click during a drag leaves it to HandleInput to cancel
// the hold.
void ChangeStuffScreen::OnCellRightClick(int32_t side, int32_t position)
{
    if (!RightClickExchangeCell(m_containers, m_held, side, position))
        return;
    SetChanged();
    PlaySound("/sound/stuffput.ogg");
    RefreshBoth();
}

void ChangeStuffScreen::MoveAll(int32_t side)
{
    if (side < 0 || side >= kSideCount || !m_containers[0] || !m_containers[1])
        return;
    // Ending the hold first matters because the transfer would move the held item too and leave
    // m_held pointing at the wrong side.
    CancelDrag();
    if (MoveAllStuff(*m_containers[side], *m_containers[1 - side]))
        SetChanged();
    RefreshBoth();
}

// Removes the held item from its container for good. Nothing is sent here; the change reaches the
// server with the transfer when the screen closes. Without a held item the call does nothing,
// which covers a hold that ended before the question was answered.
void ChangeStuffScreen::DropHeldStuff()
{
    if (!m_held.IsHeld() || InBattle())
        return;
    PlaySound("/sound/stuffdropped.ogg");
    SetChanged();
    const int32_t side = m_held.side;
    m_containers[side]->RemoveStuff(m_held.item->GetId());
    m_held.Clear();
    SetDraggedStuff(nullptr);
    RefreshPanel(side);
}

void ChangeStuffScreen::SwitchUnit(int32_t slot)
{
    if (InBattle() || !m_unitSwitching || slot == m_ownSlot || !IsSlot(slot))
        return;
    m_held.Clear();
    SetDraggedStuff(nullptr);
    // With slot -1 the shown container is passed on, because it may be one given to SetSides and
    // not the storage that SlotContainer would return.
    SetSides(slot, m_otherSlot, m_otherSlot == -1 ? m_containers[1] : nullptr);
    PlaySound("/sound/switchweapon.ogg");
}

void ChangeStuffScreen::HandleInput()
{
    Screen::HandleInput();
    m_mouseX = GetPointerX();
    m_mouseY = GetPointerY();
    const bool moved = m_mouseX != s_previousMouseX || m_mouseY != s_previousMouseY;
    s_previousMouseX = m_mouseX;
    s_previousMouseY = m_mouseY;
    const bool rightDown = IsRightDown();
    // Reacts to the right button going up, not to it being down, so one press cancels once.
    if (m_rightWasDown && !rightDown && m_held.IsHeld())
        CancelDrag();
    m_rightWasDown = rightDown;
    if (moved && m_dragPicture)
        m_dragPicture->SetPosition(Vector3(float(m_mouseX), float(m_mouseY), 0.0f), true);
}

void ChangeStuffScreen::ForgetPress()
{
    s_pressList = -1;
    s_pressPosition = -1;
}

// Finds the screen through the list's user data and the side by comparing list pointers. The
// result is null, with side -1, when the list is not one of the screen's two.
ChangeStuffScreen* ChangeStuffScreen::ScreenOfList(const IntrusivePtr<ListWidget>& list, int32_t& side)
{
    ChangeStuffScreen* screen = list ? static_cast<ChangeStuffScreen*>(list->GetUserData()) : nullptr;
    side = -1;
    if (screen == nullptr)
        return nullptr;
    for (int32_t index = 0; index < kSideCount; ++index) {
        if (screen->m_lists[index] == list)
            side = index;
    }
    return side >= 0 ? screen : nullptr;
}

// The press already acts as a click, picking up or putting down, and remembers where it happened
// for the release that follows.
void ChangeStuffScreen::OnListPress(IntrusivePtr<ListWidget> list, int32_t index)
{
    int32_t side = -1;
    if (ChangeStuffScreen* screen = ScreenOfList(list, side)) {
        s_pressList = side;
        s_pressPosition = index;
        screen->OnCellClick(side, index);
    }
}

void ChangeStuffScreen::OnListRelease(IntrusivePtr<ListWidget> list, int32_t index)
{
    int32_t side = -1;
    if (ChangeStuffScreen* screen = ScreenOfList(list, side)) {
        // A release on the pressed entry is the end of a simple click and does nothing more, so
        // the item stays on the mouse. A release elsewhere finishes a drag: pressed at side 0
        // position 3 and released at side 1 position 2, the item is put down there.
        if (side != s_pressList || index != s_pressPosition)
            screen->OnCellClick(side, index);
    }
    ForgetPress();
}

void ChangeStuffScreen::OnListRightClick(IntrusivePtr<ListWidget> list, int32_t index)
{
    int32_t side = -1;
    if (ChangeStuffScreen* screen = ScreenOfList(list, side))
        screen->OnCellRightClick(side, index);
    ForgetPress();
}

void ChangeStuffScreen::OnOkButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ChangeStuffScreen* screen = ScreenOf<ChangeStuffScreen>(component))
        screen->Close(nullptr);
}

void ChangeStuffScreen::OnMoveButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    ChangeStuffScreen* screen = ScreenOf<ChangeStuffScreen>(component);
    // The tag names the side that is emptied into the other one.
    const int32_t side = component ? SideOfTag(*component) : -1;
    if (screen != nullptr && side >= 0)
        screen->MoveAll(side);
}

// Shared start of the sort and pack handlers. It ends any hold, because both operations can
// reorder entries or merge items and make the held index or id stale.
ChangeStuffScreen* ChangeStuffScreen::ScreenOfSideButton(const IntrusivePtr<GUIComponent>& component, int32_t& side)
{
    ChangeStuffScreen* screen = ScreenOf<ChangeStuffScreen>(component);
    side = component ? SideOfTag(*component) : -1;
    if (screen == nullptr || side < 0 || !screen->m_containers[side])
        return nullptr;
    screen->CancelDrag();
    return screen;
}

void ChangeStuffScreen::OnSortButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    int32_t side = -1;
    ChangeStuffScreen* screen = ScreenOfSideButton(component, side);
    if (screen == nullptr)
        return;
    // Sorting counts as a change even if the order was already right, while packing counts only
    // when MergeStacks reports one.
    screen->SetChanged();
    screen->m_containers[side]->Sort();
    screen->RefreshBoth();
}

void ChangeStuffScreen::OnPackAmmoButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    int32_t side = -1;
    ChangeStuffScreen* screen = ScreenOfSideButton(component, side);
    if (screen == nullptr)
        return;
    if (screen->m_containers[side]->MergeStacks(0))
        screen->SetChanged();
    screen->RefreshPanel(side);
}

void ChangeStuffScreen::OnDropButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    ChangeStuffScreen* screen = ScreenOf<ChangeStuffScreen>(component);
    if (screen == nullptr || screen->InBattle())
        return;
    // The item stays held while the question is open; only the yes callback removes it.
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxConfirm, "");
    box->SetText(LocalText("Screen.Inventory.DropQuery"), 1, 0);
    box->SetYesCallback(&ChangeStuffScreen::OnDropConfirmed);
    ScreenManager::Instance()->AddScreen(box, 0);
}

void ChangeStuffScreen::OnDropConfirmed(IntrusivePtr<Screen>)
{
    // The callback receives the message box, so the exchange screen is looked up by name and may
    // be gone by then.
    IntrusivePtr<ScreenBase> open = ScreenManager::Instance()->FindScreen(ChangeStuffScreenName);
    if (ChangeStuffScreen* screen = dynamic_cast<ChangeStuffScreen*>(open.Get()))
        screen->DropHeldStuff();
}

void ChangeStuffScreen::OnNextUnitButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ChangeStuffScreen* screen = ScreenOf<ChangeStuffScreen>(component))
        screen->SwitchUnit((screen->m_ownSlot + 1) % LobbyData::UnitCount);
}

// Without a held item a click switches to that unit; with one it hands the item to the unit's
// container, which neither list may be showing. In battle it goes to SwitchUnit, which refuses.
void ChangeStuffScreen::OnIconClick(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    ChangeStuffScreen* screen = ScreenOf<ChangeStuffScreen>(component);
    if (screen == nullptr)
        return;
    const int32_t slot = component->GetTag();
    if (screen->InBattle() || !screen->m_held.IsHeld()) {
        screen->SwitchUnit(slot);
        return;
    }
    const IntrusivePtr<GameContainer> target = screen->SlotContainer(slot);
    ExchangeHeld& held = screen->m_held;
    // All conditions are checked before the item is removed, so a full target leaves it on the
    // mouse.
    if (!IsSlot(slot) || !target || !target->HasRoom() || !screen->m_containers[held.side])
        return;
    screen->SetChanged();
    screen->m_containers[held.side]->RemoveStuff(held.item->GetId());
    target->AddStuff(held.item, -1);
    held.Clear();
    screen->SetDraggedStuff(nullptr);
    screen->RefreshBoth();
}

void ChangeStuffScreen::OnIconMouseIn(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    ChangeStuffScreen* screen = ScreenOf<ChangeStuffScreen>(component);
    GameMouse* mouse = GameMouse::Current();
    if (screen == nullptr || mouse == nullptr || screen->InBattle() || !screen->m_held.IsHeld())
        return;
    const int32_t slot = component->GetTag();
    if (slot == screen->m_ownSlot)
        return;
    const IntrusivePtr<GameContainer> target = screen->SlotContainer(slot);
    // The same room test as in OnIconClick, so the cursor tells beforehand whether a click there
    // would take the item.
    const bool room = IsSlot(slot) && target && target->HasRoom();
    if (IntrusivePtr<SceneNode> cursor =
            NodeFactory::Instance()->CreateNode(room ? kCursorArrowDrag : kCursorArrowDisabled))
        mouse->SetCursorNode(cursor);
    if (!room)
        mouse->ShowHint(LocalText("Screen.ChangeStuff.movestufferror"));
}

// Resets cursor and hint without asking whether they were changed, which is harmless when nothing
// was held.
void ChangeStuffScreen::OnIconMouseOut(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    if (GameMouse* mouse = GameMouse::Current()) {
        mouse->SetCursor(GameMouse::kArrow, "");
        mouse->ShowHint("");
    }
}
