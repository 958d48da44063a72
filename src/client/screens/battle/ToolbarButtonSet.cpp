/*
 * Shows the battle's action panel from a fixed pool of buttons, made once in the constructor and
 * refilled for each unit. SetControl registers the named controls around the toolbar; SetUnit then
 * clears what the last unit left there, fills the weapon slots and has ShowActions pass the
 * results of BuildToolbarActions to AddButton one by one. m_buttonCount is the boundary they
 * share: records and count labels below it belong to the current unit, those above it may be left
 * from an earlier one. Controls may be absent, so the code checks for null before using them.
 */
#include "client/screens/battle/ToolbarButtonSet.h"

#include <algorithm>

#include "client/combat/CombatUnit.h"
#include "client/items/ItemHints.h"
#include "client/screens/EffectHelper.h"
#include "client/screens/lobby/LobbyWidgets.h"
#include "core/Log.h"
#include "gui/GameMouse.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"
#include "scene/EngineApplication.h"
#include "sound/SoundRepository.h"
#include "gui/LocalText.h"

namespace {

const char* const kMouseOverSound = "/sound/mouseover.ogg";
const char* const kNormalPicture = "/gui/component/btn-toolbar-create.xml";
const char* const kDisabledPicture = "/gui/component/btn-toolbar-disable.xml";
const char* const kHoveredPicture = "/gui/component/btn-toolbar-mousein.xml";
const char* const kTreatsMateMark = "/object/status/special_mode.xml";

const float kFirstButtonX = 210.0f;
const float kButtonStep = 42.0f;
const float kButtonY = 5.0f;
// Our 800-pixel view holds 18 buttons in a row; the rest stand in a row
// above, a button's height and a gap higher, filled from the right end
// leftwards so that they keep clear of the message log's corner.
const int32_t kButtonsPerRow = 18;
// The buttons are 66 high, so 70 leaves a gap of 4 between the rows, the same as between columns
// 42 apart and 38 wide.
const float kRowStep = 70.0f;
const float kButtonDepth = -0.5f;
const int32_t kButtonWidth = 38;
const int32_t kButtonHeight = 66;

const Vector3 kIconPosition(0.0f, -10.0f, -0.1f);
const float kItemIconScale = 0.5f;
const Vector3 kCountPosition(16.0f, -9.0f, -10.1f);
const Vector3 kCostPosition(0.0f, 9.0f, -10.0f);
const uint32_t kLabelColour = 0xFFFFFFFF;
const uint32_t kLabelShadow = 0xFF000000;

const float kSecondHintDepth = -1.0f;
const int32_t kSecondHintLayer = 8;
const int32_t kInventoryHintLayer = 10;

// Gives null for a missing control, which lets the helpers below skip it quietly.
IntrusivePtr<SceneNode> PictureOf(const IntrusivePtr<GUIComponent>& control)
{
    return control ? control->GetNode() : nullptr;
}

void ClearPicture(const IntrusivePtr<GUIComponent>& control)
{
    if (const IntrusivePtr<SceneNode> picture = PictureOf(control))
        picture->RemoveAllChildren();
}

// A child of the picture, on its draw layer.
void AddToPicture(const IntrusivePtr<GUIComponent>& control, const IntrusivePtr<SceneNode>& node,
                  const Vector3& position)
{
    const IntrusivePtr<SceneNode> picture = PictureOf(control);
    if (!picture || !node)
        return;
    node->SetPosition(position, true);
    picture->AddChild(node);
    node->SetLayer(picture->GetLayer(), true);
}

// A label over a button's icon, its point at the position.
IntrusivePtr<SceneNode> ButtonLabel(const std::string& text, const Vector3& position, int32_t horizontal)
{
    IntrusivePtr<SceneNode> label = new SceneNode();
    LayoutRichText(text, label, 0, kLabelColour, 0, kLabelShadow);
    // The aligned position takes only x and y, so the depth has to be set here first.
    label->SetPosition(position, true);
    label->SetAlignedPosition(Vector2(position.x, position.y), horizontal, -1);
    return label;
}

} // namespace

const std::vector<std::string>& ToolbarButtonSet::ControlNames()
{
    // The only names SetControl accepts. A new control has to be listed here before it can be
    // registered.
    static const std::vector<std::string> names = {
        "value_ap",        "value_ap_counter", "weaponslot1",      "weaponslot2", "weaponslot2hint", "endbutton",
        "inventorybutton", "swapweaponbutton", "secondweaponicon", "inputbox",    "cinema",
    };
    return names;
}

ToolbarButtonSet::ToolbarButtonSet(const IntrusivePtr<GUIComponent>& toolbar, GUIHandler clickHandler,
                                   GUIHandler moveHandler)
    : m_toolbar(toolbar)
{
    // Without a toolbar the button arrays stay null, which is why AddButton and ShowActions test
    // each button before using it.
    if (!m_toolbar)
        return;
    const IntrusivePtr<BaseSound> mouseOver = SoundRepository::Instance()->GetSound(kMouseOverSound);
    for (int32_t i = 0; i < kToolbarButtonCount; ++i) {
        const IntrusivePtr<SceneNode> normal = LobbyPicture(kNormalPicture);
        // One action serves both enabling and the mouse leaving, so either brings back the same
        // normal picture.
        const IntrusivePtr<EventAction> showNormal = new EventAction(nullptr, nullptr, normal);
        IntrusivePtr<GUIComponent> button = new GUIComponent(m_toolbar.Get(), normal, kComponentButton);
        button->SetEventAction(kEventOnEnable, showNormal);
        button->SetEventAction(kEventOnDisable, new EventAction(nullptr, nullptr, LobbyPicture(kDisabledPicture)));
        button->SetEventAction(kEventMouseIn, new EventAction(mouseOver, nullptr, LobbyPicture(kHoveredPicture)));
        button->SetEventAction(kEventMouseOut, showNormal);
        const int32_t row = i / kButtonsPerRow;
        // Index 17 is the last of the lower row, at column 17. Index 18 begins the upper row at
        // column 17 again, x 924 and y -65, and index 19 follows to its left at x 882.
        const int32_t column = row == 0 ? i % kButtonsPerRow : kButtonsPerRow - 1 - i % kButtonsPerRow;
        button->SetPosition(kFirstButtonX + kButtonStep * float(column), kButtonY - kRowStep * float(row),
                            kButtonDepth);
        button->SetWidth(kButtonWidth);
        button->SetHeight(kButtonHeight);
        // All buttons share the same two handlers, so the tag is what tells a handler which index
        // was meant.
        button->SetTag(i);
        button->SetVisible(false);
        button->SetForceHint(true);
        button->SetHandler(kEventClick, clickHandler);
        button->SetHandler(kEventMouseMove, moveHandler);
        // The icon and labels hang on a child without size, so AddButton can empty it without
        // touching the button's own picture.
        IntrusivePtr<GUIComponent> holder = new GUIComponent(button.Get(), nullptr, kComponentLabel);
        holder->SetWidth(0);
        holder->SetHeight(0);
        m_buttons[size_t(i)] = button;
        m_iconHolders[size_t(i)] = holder;
    }
}

ToolbarButtonSet::~ToolbarButtonSet()
{
    // Both nodes are expired explicitly. The inventory hint was added to the engine application,
    // not to the toolbar, so it doesn't go away with the toolbar.
    SetMinimapPicture(nullptr);
    ExpireInventoryHint();
}

bool ToolbarButtonSet::SetControl(const std::string& name, const IntrusivePtr<GUIComponent>& control)
{
    const std::vector<std::string>& names = ControlNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        LogLine(LogLevel::Warning) << "Toolbar has no control named " << name;
        return false;
    }
    // Registering a name again replaces its control. A null control is kept too, and GetControl
    // then answers as if the name had never been set.
    for (auto& kept : m_controls) {
        if (kept.first == name) {
            kept.second = control;
            return true;
        }
    }
    m_controls.emplace_back(name, control);
    return true;
}

IntrusivePtr<GUIComponent> ToolbarButtonSet::GetControl(const std::string& name) const
{
    for (const auto& kept : m_controls) {
        if (kept.first == name)
            return kept.second;
    }
    return nullptr;
}

void ToolbarButtonSet::SetMinimapPicture(const IntrusivePtr<SceneNode>& picture)
{
    // Setting the same picture again must not expire it, or the set would go on holding an expired
    // node. Null just drops the current one.
    if (m_minimapPicture && m_minimapPicture != picture)
        m_minimapPicture->Expire(true);
    m_minimapPicture = picture;
}

IntrusivePtr<GUIComponent> ToolbarButtonSet::GetButton(int32_t index) const
{
    return index >= 0 && index < kToolbarButtonCount ? m_buttons[size_t(index)] : nullptr;
}

IntrusivePtr<GUIComponent> ToolbarButtonSet::GetIconHolder(int32_t index) const
{
    return index >= 0 && index < kToolbarButtonCount ? m_iconHolders[size_t(index)] : nullptr;
}

ToolbarActionRecord ToolbarButtonSet::GetAction(int32_t index) const
{
    // The limit is m_buttonCount, not the size of the pool, so a hidden button gives an empty
    // record instead of an earlier unit's action.
    return index >= 0 && index < m_buttonCount ? m_actions[size_t(index)] : ToolbarActionRecord();
}

std::string ToolbarButtonSet::GetCountLabel(int32_t index) const
{
    return index >= 0 && index < m_buttonCount ? m_countLabels[size_t(index)] : std::string();
}

// Shared by all sets and kept until the program ends, so a toolbar built for a later battle
// doesn't repeat the hint. It returns a reference so that ShowInventoryHint can set it.
bool& ToolbarButtonSet::InventoryHintShown()
{
    static bool shown = false;
    return shown;
}

void ToolbarButtonSet::ExpireInventoryHint()
{
    if (m_inventoryHint)
        m_inventoryHint->Expire(true);
    m_inventoryHint = nullptr;
}

bool ToolbarButtonSet::SetUnit(const CombatUnit* unit, const ToolbarContext& context)
{
    // The pointer may still carry the hint of a button or slot that is about to change.
    if (GameMouse* mouse = GameMouse::Current())
        mouse->ShowHint("");
    const bool shown = unit && unit->IsAlive() && unit->GetRemovalTime() == 0;
    if (m_toolbar)
        m_toolbar->SetVisible(shown);
    // The toolbar is only the buttons' anchor: the points, the weapon slots
    // and Swap stand beside it and would go on showing the last unit.
    ClearWeaponSlots();
    // With no unit to show, the remaining traces are cleared too. A cost of 0 leaves the plain
    // Swap hint, and the null unit makes ShowActions hide the buttons and set m_buttonCount to 0.
    if (!shown) {
        ClearPoints();
        SetSwapHint(0);
        ShowActions(nullptr, context);
        return false;
    }
    SetSwapHint(unit->GetActionCost(CombatUnit::ActionSwitchWeapon));
    if (const IntrusivePtr<GUIComponent> end = GetControl("endbutton"))
        end->SetVisible(context.ownTurn);
    ShowWeaponSlots(*unit, context.level);
    ShowInventoryHint(*unit, context);
    ShowActions(unit, context);
    return true;
}

void ToolbarButtonSet::SetSwapHint(int16_t cost)
{
    const IntrusivePtr<GUIComponent> swap = GetControl("swapweaponbutton");
    if (!swap)
        return;
    std::string hint = LocalText("Screen.Game.changeHint");
    // A cost of 2 appends " (2 AP #{ap})".
    if (cost != 0)
        hint += " (" + std::to_string(cost) + " AP #{ap})";
    swap->SetHint(hint);
}

void ToolbarButtonSet::ClearPoints()
{
    for (const char* name : {"value_ap", "value_ap_counter"})
        if (const IntrusivePtr<GUIComponent> control = GetControl(name))
            control->SetCaption("");
}

void ToolbarButtonSet::ClearWeaponSlots()
{
    for (const char* name : {"weaponslot1", "weaponslot2", "weaponslot2hint", "secondweaponicon"})
        ClearPicture(GetControl(name));
    // Only the first slot has its hint set as text. The second weapon's hint is a node inside
    // "weaponslot2hint", already removed with that picture's children.
    if (const IntrusivePtr<GUIComponent> first = GetControl("weaponslot1"))
        first->SetHint("");
}

void ToolbarButtonSet::ShowWeaponSlots(const CombatUnit& unit, int16_t level)
{
    const IntrusivePtr<GUIComponent> first = GetControl("weaponslot1");
    const IntrusivePtr<GUIComponent> second = GetControl("weaponslot2");
    const IntrusivePtr<GUIComponent> secondHint = GetControl("weaponslot2hint");
    const IntrusivePtr<GUIComponent> secondIcon = GetControl("secondweaponicon");
    const GameContainer* inventory = unit.GetContainer().Get();
    const StatBlock* stats = &unit.GetStats();
    const Vector3 slotPlace(0.0f, 0.0f, -0.1f);
    if (const IntrusivePtr<StuffItem> weapon = unit.GetEquippedStuff(1)) {
        if (first)
            first->SetHint(BuildStuffHint(*weapon, stats, nullptr, level, inventory, true, false));
        AddToPicture(first, CreateItemIcon(*weapon, inventory, stats, level), slotPlace);
    }
    const IntrusivePtr<StuffItem> weapon = unit.GetEquippedStuff(2);
    // Nothing more is needed without a second weapon, as SetUnit has already emptied its pictures.
    if (!weapon)
        return;
    AddToPicture(second, CreateItemIcon(*weapon, inventory, stats, level), slotPlace);
    if (const IntrusivePtr<SceneNode> picture = PictureOf(secondHint)) {
        Vector2 size;
        IntrusivePtr<SceneNode> hint = BuildRichTextNode(
            BuildStuffHint(*weapon, stats, nullptr, level, inventory, true, false), size, false);
        const Vector3 at = hint->GetPosition();
        // y grows downward, so taking off the height lifts the hint until its lower edge lies
        // where its top was: a hint 80 high at y 0 moves to -80.
        hint->SetPosition(Vector3(at.x, at.y - size.y, kSecondHintDepth), true);
        picture->AddChild(hint);
        hint->SetLayer(kSecondHintLayer, true);
    }
    AddToPicture(secondIcon, weapon->BuildView(stats, level, true), slotPlace);
}

void ToolbarButtonSet::ShowInventoryHint(const CombatUnit& unit, const ToolbarContext& context)
{
    // A unit without a container counts as carrying 0 items, too few for WantsInventoryHint.
    const int32_t items = unit.GetContainer() ? unit.GetContainer()->GetCount() : 0;
    if (m_inventoryHint ||
        !WantsInventoryHint(InventoryHintShown(), context.experience, items,
                            unit.GetActionPoints(CombatUnit::PointsCommon)))
        return;
    const IntrusivePtr<GUIComponent> button = GetControl("inventorybutton");
    if (!button)
        return;
    // Set only once the button is known to exist, so a missing button doesn't use up the single
    // showing.
    InventoryHintShown() = true;
    m_inventoryHint = EffectHelper::Instance()->CreateAnimatedQuad(LocalText("gamehint.inventoryuse"), 2, true);
    m_inventoryHint->SetLayer(kInventoryHintLayer, true);
    // The node goes to the engine application and not under the button, so it needs the button's
    // world position.
    m_inventoryHint->SetPosition(button->GetWorldPosition(), true);
    EngineApplication::Instance()->AddNode(m_inventoryHint, true, true);
}

void ToolbarButtonSet::ShowActions(const CombatUnit* unit, const ToolbarContext& context)
{
    // Only the buttons of the last fill can be visible, so hiding up to the old count is enough.
    // This has to come before the count is reset.
    for (int32_t i = 0; i < m_buttonCount; ++i) {
        if (m_buttons[size_t(i)])
            m_buttons[size_t(i)]->SetVisible(false);
    }
    m_buttonCount = 0;
    if (!unit)
        return;
    // ToolbarUnit holds plain pointers, so these two references keep the weapons alive until the
    // buttons are built.
    const IntrusivePtr<StuffItem> first = unit->GetEquippedStuff(1);
    const IntrusivePtr<StuffItem> second = unit->GetEquippedStuff(2);
    ToolbarUnit facts;
    facts.firstWeapon = first.Get();
    facts.secondWeapon = second.Get();
    facts.inventory = unit->GetContainer().Get();
    facts.stats = &unit->GetStats();
    facts.level = context.level;
    facts.commonPoints = unit->GetActionPoints(CombatUnit::PointsCommon);
    facts.mateBeside = context.mateBeside;
    for (const ToolbarAction& action : BuildToolbarActions(facts))
        AddButton(action, facts.stats, context.level);
}

void ToolbarButtonSet::AddButton(const ToolbarAction& action, const StatBlock* stats, int16_t level)
{
    const int32_t n = m_buttonCount;
    // Buttons are filled from the left without gaps; the next free index is the current count.
    if (n >= kToolbarButtonCount || !m_buttons[size_t(n)])
        return;
    const IntrusivePtr<GUIComponent>& button = m_buttons[size_t(n)];
    const IntrusivePtr<SceneNode> holder = PictureOf(m_iconHolders[size_t(n)]);
    m_actions[size_t(n)] = ToolbarActionRecord();
    m_countLabels[size_t(n)] = ToolbarCountLabel(action.count);
    if (holder)
        holder->RemoveAllChildren();
    IntrusivePtr<SceneNode> icon;
    // A named icon file wins; else a carried item shows its own view at half size. An upgrade
    // without an icon file gets no picture, only its labels and hint.
    if (!action.icon.empty()) {
        icon = LobbyPicture(action.icon);
    } else if (action.item && !action.upgrade) {
        icon = action.item->BuildView(stats, level, false);
        if (icon) {
            icon->SetScaleUniform(kItemIconScale);
            if (action.treatsMate)
                icon->AddChild(LobbyPicture(kTreatsMateMark));
        }
    }
    if (holder) {
        if (icon) {
            icon->SetPosition(kIconPosition, true);
            holder->AddChild(icon);
        }
        const std::string& count = m_countLabels[size_t(n)];
        if (!count.empty())
            holder->AddChild(ButtonLabel(count, kCountPosition, kAlignRight));
        const std::string cost = ToolbarCostLabel(action.cost);
        if (!cost.empty())
            holder->AddChild(ButtonLabel(cost, kCostPosition, kAlignCentre));
        // Setting the holder's own layer again passes it on to the children just added, so it must
        // follow them.
        holder->SetLayer(holder->GetLayer(), true);
    }
    button->SetEnabled(action.enabled);
    button->SetVisible(true);
    // The key goes with the place, not the action: the third button is F3 whatever it holds, so an
    // item's key can change when something before it appears or goes.
    button->SetHotkey(ToolbarHotkey(n));
    button->SetHint(action.hint);
    m_actions[size_t(n)] = action.record;
    // Raised last, so that GetAction and GetCountLabel reach the entry only when it is complete.
    ++m_buttonCount;
}
