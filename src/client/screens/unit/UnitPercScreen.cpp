/*
 * Lets the player spend and take back skill and perk points of the units, then sends the edit or
 * undoes it. SelectUnit copies the unit's live record into m_savedStats; the buttons change the
 * live record itself, and Refresh computes m_figures from the two and redraws the panels. The OK
 * button leads through a question to SendChanges, while the close button on a changed unit, or a
 * refused send, puts the saved copy back. PendingUnit carries the next step across the question: a
 * position to switch to, or -1 to close. The event handlers are static and look up their screen on
 * each call.
 */
#include "client/screens/unit/UnitPercScreen.h"

#include "client/items/NameTables.h"
#include "client/items/SkillPreset.h"
#include "client/items/StuffRepository.h"
#include "client/protocol/GameClient.h"
#include "client/screens/unit/PercAddScreen.h"
#include "client/units/EquippedStuff.h"
#include "client/units/LevelPoints.h"
#include "core/FormatText.h"
#include "core/util/file/MemoryFile.h"
#include "gui/IconSet.h"
#include "gui/LanguageManager.h"
#include "gui/ListBesideBar.h"
#include "gui/MessageBoxScreen.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"
#include "net/Command.h"
#include "scene/NodeFactory.h"
#include "scene/QuadGeometry.h"
#include "gui/LocalText.h"
#include "client/items/PlayerProfile.h"

namespace {

const char kUnitPercLayout[] = "/gui/unitpercscreen.xml";
const char kEnabledPicture[] = "/gui/component/btn-small-create.xml";
const char kDisabledPicture[] = "/gui/component/btn-small-disable.xml";
const char kSwitchSound[] = "/sound/switchweapon.ogg";
const char kSentSound[] = "/sound/exchange_complete.ogg";
const char kFailedSound[] = "/sound/exchange_failed.ogg";
// Give-back abilities of the player.
const int32_t kBackSkillAbility = 5;
const int32_t kBackPerkAbility = 6;
const uint32_t kWhite = 0xFFFFFFFF;
const uint32_t kBlack = 0xFF000000;
const float kFeatureRowStep = 20.5f;
const float kSkillRowStep = 29.0f;

// For callbacks that arrive without a pointer to this screen. Null when no such screen is open,
// which callers must expect.
UnitPercScreen* OpenScreen()
{
    return dynamic_cast<UnitPercScreen*>(ScreenManager::Instance()->FindScreen(UnitPercScreenName).Get());
}

// A button picture stretched to a square of the size; the node files show
// a 128 x 32 texture.
IntrusivePtr<SceneNode> ButtonPicture(const char* file, int32_t size)
{
    // A picture that cannot be created is replaced by an empty node, so callers can use the result
    // without a test.
    IntrusivePtr<SceneNode> node = NodeFactory::Instance()->CreateNode(file);
    if (!node)
        return new SceneNode();
    node->SetQuad(QuadGeometry(128.0f, 32.0f, float(size), float(size)));
    return node;
}

void ApplyButtonState(const IntrusivePtr<GUIComponent>& button, const ButtonState& state)
{
    // A layout may lack the button; the state is then simply not shown.
    if (!button)
        return;
    button->SetVisible(state.shown);
    button->SetEnabled(state.enabled);
    button->SetHint(state.hint);
}

// The screen has gone: the lobby shows what the edit changed.
void OnScreenClosed(IntrusivePtr<Screen> screen)
{
    if (GameClient* client = GameClient::Instance(); client != nullptr && screen)
        client->GetGuiLink().ShowPlayerStats();
}

} // namespace

// Both singletons are dereferenced here, so the client and the preset must exist before the screen
// is opened this way. The other constructor takes them from its caller.
UnitPercScreen::UnitPercScreen(int32_t unit) : UnitPercScreen(unit, *GameClient::Instance(), *SkillPreset::Instance())
{
}

UnitPercScreen::UnitPercScreen(int32_t unit, GameClient& client, const SkillPreset& preset)
    : m_client(client), m_preset(preset), m_savedStats(new UnitStats(UnitPerks))
{
    // The object then stays without rows and buttons; SelectUnit and Refresh test IsLoaded for
    // this case.
    if (!Load(kUnitPercLayout))
        return;
    const LobbyData& lobby = m_client.GetLobbyData();
    // Without a profile the screen works at level 1, so the point totals still have a level to
    // start from.
    m_level = lobby.profile ? lobby.profile->level : int16_t(1);
    // The language's text is only a format: the checked formatter keeps a
    // wrong conversion from reading what was never passed.
    SetCaptionOf("title", FormatText(LocalText("Screen.Perc.TitleUnit"), int32_t(m_level)), true);

    IntrusivePtr<GUIComponent> statPanel = GetComponent("statpanel");
    // The panel is part of the loop's condition: if it is missing, the row pointers stay null and
    // ShowFeatures skips them.
    for (size_t feature = 0; feature < kFeatureRows && statPanel; ++feature) {
        m_featureRows[feature] = CreateStatRow(statPanel, UnitStatNames[feature]);
        m_featureRows[feature]->SetVisible(false);
    }
    IntrusivePtr<GUIComponent> skillPanel = GetComponent("skillpanel");
    for (size_t skill = 0; skill < kSkillRows && skillPanel; ++skill) {
        // The prefix makes CreateStatRow look up the text under "Stat.skill_" and the skill's
        // name, the same key that BuildLossText uses.
        m_skillRows[skill] = CreateStatRow(skillPanel, std::string("skill_") + SkillNames[skill]);
        BuildSkillButtons(skill);
        m_skillRows[skill]->SetVisible(false);
    }

    if (IntrusivePtr<GUIComponent> listRoom = GetComponent("perklistroom")) {
        // Two rows, so that the information panel under them has room for
        // the longest perk text.
        const ListBesideBar fit = FitBesideBar(float(listRoom->GetWidth()), 3, 0.0f, 0.0f);
        // The fitted width serves as the height too, which makes the cells square.
        m_perkList = new ListWidget(listRoom.Get(), 3, 2, fit.cellWidth, fit.cellWidth);
        m_perkList->SetPosition(fit.x, 0.0f, -2.0f);
        m_perkList->SetColour(0);
        m_perkList->SetAlternateColours(0, 0);
        m_perkList->SetSelectable(true);
        // OnPerkListChange gets only the list and reads the screen back from here, so this must be
        // set before events arrive.
        m_perkList->SetUserData(this);
        m_perkList->SetHandler(kEventChange, &UnitPercScreen::OnPerkListChange);
    }
    m_percInfoPanel = GetComponent("percinfopanel");
    m_okButton = GetComponent("okbutton");
    m_closeButton = GetComponent("closebutton");
    m_addPerkButton = GetComponent("addperkbutton");
    m_delPerkButton = GetComponent("delperkbutton");
    SetHandler("nextunitbutton", kEventClick, &UnitPercScreen::OnNextUnitButton);
    for (const IntrusivePtr<GUIComponent>& button : {m_okButton, m_closeButton, m_addPerkButton, m_delPerkButton}) {
        if (!button)
            continue;
        const std::string& name = button->GetName();
        // The name picks the handler. The loop holds just these four buttons, so the last branch
        // is the one for "delperkbutton".
        button->SetHandler(kEventClick, name == "okbutton"      ? &UnitPercScreen::OnOkButton
                                        : name == "closebutton" ? &UnitPercScreen::OnCloseButton
                                        : name == "addperkbutton" ? &UnitPercScreen::OnAddPerkButton
                                                                  : &UnitPercScreen::OnDelPerkButton);
    }
    // The faces come first, because SelectUnit places the selector by the position of a face
    // button. A negative unit lets SelectUnit choose the position itself.
    BuildFaceButtons();
    SelectUnit(unit);
}

UnitPercScreen::~UnitPercScreen() = default;

int32_t& UnitPercScreen::PendingUnit()
{
    // Static, so that the question's callback can read it without a screen at hand; one value
    // serves the whole program.
    static int32_t pending = -1;
    return pending;
}

IntrusivePtr<GUIComponent> UnitPercScreen::CreateStatRow(const IntrusivePtr<GUIComponent>& panel,
                                                        const std::string& name)
{
    // The row itself is the label of the value, and the name is a second label made as its child.
    // The Show methods therefore position and caption the row alone.
    IntrusivePtr<GUIComponent> row = new GUIComponent(panel.Get(), new SceneNode(), kComponentLabel);
    row->SetCaptionColour(kWhite, false);
    row->SetCaptionShadow(0, kBlack, false);
    row->SetAlignment(kAlignLeft, kAlignCentre);
    row->SetCaption("123%");
    row->SetWidth(120);
    row->SetHeight(10);
    row->SetOffset(-50, 0);
    row->SetCursor(0);
    IntrusivePtr<GUIComponent> title = new GUIComponent(row.Get(), new SceneNode(), kComponentLabel);
    title->SetAlignment(kAlignRight, kAlignCentre);
    title->SetCaptionColour(kWhite, false);
    title->SetCaptionShadow(0, kBlack, false);
    title->SetCaption(LocalText("Stat." + name) + ":");
    title->SetPosition(-5.0f, 0.0f, -0.1f);
    return row;
}

void UnitPercScreen::BuildSkillButtons(size_t skill)
{
    const IntrusivePtr<GUIComponent>& row = m_skillRows[skill];
    IntrusivePtr<GUIComponent> icon = new GUIComponent(row.Get(), new SceneNode(), kComponentLabel);
    icon->SetCaption(std::string("#{s_") + SkillNames[skill] + "}");
    // Left of the longest skill name in either language (171 pixels before
    // the row's value).
    icon->SetPosition(-190.0f, 0.0f, -0.1f);
    // Captures by reference, which is fine because the lambda is used only within this call. Size
    // and offset vary, the rest is common to both buttons.
    const auto makeButton = [&](const char* name, const char* caption, int32_t size, float x, GUIHandler handler) {
        IntrusivePtr<GUIComponent> button =
            new GUIComponent(row.Get(), ButtonPicture(kEnabledPicture, size), kComponentButton);
        button->SetName(name);
        // Enabling and disabling swap the picture through these two actions, so ApplyButtonState
        // only has to set the state. Each action gets a node of its own.
        button->SetEventAction(kEventOnEnable, new EventAction(nullptr, nullptr, ButtonPicture(kEnabledPicture, size)));
        button->SetEventAction(kEventOnDisable,
                               new EventAction(nullptr, nullptr, ButtonPicture(kDisabledPicture, size)));
        button->SetCaption(caption);
        button->SetWidth(size);
        button->SetHeight(size);
        button->SetPosition(x, 0.0f, -0.1f);
        // The tag is how OnIncButton and OnDecButton learn which skill was clicked; the button
        // names are the same in each row.
        button->SetTag(int32_t(skill));
        button->SetHandler(kEventClick, handler);
        button->SetForceHint(true);
        return button;
    };
    makeButton("incbtn", "#{btn_inc}", 24, 45.0f, &UnitPercScreen::OnIncButton)->SetHint(LocalText("Screen.Perc.AddSkill"));
    // Gets no hint here, because DecButtonState supplies one for each case at every refresh.
    makeButton("decbtn", "#{btn_dec}", 25, 75.0f, &UnitPercScreen::OnDecButton);
}

void UnitPercScreen::BuildFaceButtons()
{
    const LobbyData& lobby = m_client.GetLobbyData();
    const bool male = lobby.profile && lobby.profile->male != 0;
    for (int32_t slot = 0; slot < kUnitCount; ++slot) {
        IntrusivePtr<GUIComponent>& button = m_faceButtons[size_t(slot)];
        // The layout counts from 1, the slots from 0: slot 0 is "face1".
        button = GetComponent("face" + std::to_string(slot + 1));
        if (!button)
            continue;
        button->SetHandler(kEventClick, &UnitPercScreen::OnFaceClick);
        const IntrusivePtr<Unit>& unit = lobby.units[slot];
        // An empty position keeps its click handler but gets neither a hint nor a figure.
        if (!unit || !button->GetNode())
            continue;
        button->SetHint(unit->GetName());
        IntrusivePtr<SceneNode> holder(new SceneNode());
        holder->SetPosition(Vector3(0.0f, 25.0f, -1.0f), true);
        IntrusivePtr<UnitFaceManager> figure(new UnitFaceManager(unit->GetFace(), male));
        figure->SetFaceNode(holder);
        // The unit holds only the ids of what it wears; they are gathered here and matched with
        // the items in its container to build the figure.
        int64_t equipped[Unit::EquipSlotCount];
        for (int32_t equip = 0; equip < Unit::EquipSlotCount; ++equip)
            equipped[equip] = int64_t(unit->GetEquippedStuffId(equip));
        figure->Build(BuildEquippedStuffInfo(equipped, lobby.unitContainers[slot].Get()));
        figure->Refresh(true);
        button->GetNode()->AddChild(holder);
        holder->SetLayer(button->GetNode()->GetLayer(), true);
        // Kept in a member, so that the figure lives on after this loop.
        m_faceFigures[size_t(slot)] = figure;
    }
}

UnitStats* UnitPercScreen::GetLiveStats() const
{
    // Null also when nothing is selected or the position is empty. The pointer leads to the
    // lobby's own record, so a change through it is at once a change of the unit, even before
    // anything is sent.
    if (m_selectedUnit < 0 || m_selectedUnit >= kUnitCount)
        return nullptr;
    const IntrusivePtr<Unit>& unit = m_client.GetLobbyData().units[m_selectedUnit];
    return unit ? unit->GetStats().Get() : nullptr;
}

void UnitPercScreen::SelectUnit(int32_t index)
{
    // Choosing the shown unit again does nothing. A negative index is let through on purpose and
    // resolved below.
    if (!IsLoaded() || index >= kUnitCount || (index == m_selectedUnit && index >= 0))
        return;
    // Silent when nothing was selected before, as on opening or in ReloadUnit.
    if (m_selectedUnit >= 0)
        m_client.GetGuiLink().PlaySound(kSwitchSound);
    if (index < 0)
        index = FirstUnitWithPoints(m_client.GetLobbyData().units, m_level);
    m_selectedUnit = index;
    IntrusivePtr<GUIComponent> selector = GetComponent("unitselector");
    const IntrusivePtr<GUIComponent>& face = m_faceButtons[size_t(index)];
    if (selector && face)
        selector->SetPositionVector(face->GetPosition() + Vector3(0.0f, 0.0f, 2.0f));
    // A copy of the contents, not of the pointer: the buttons go on changing the live record while
    // this one must stay as the point of comparison and return.
    if (UnitStats* live = GetLiveStats())
        m_savedStats->Assign(*live);
    else
        m_savedStats = new UnitStats(UnitPerks);
    m_savedStats->Apply(m_savedBlock, m_level);
    Refresh();
}

void UnitPercScreen::ReloadUnit(int32_t index)
{
    if (index != m_selectedUnit)
        return;
    // Clearing the selection gets past the test for the same index in SelectUnit. The saved copy
    // is then taken anew, so whatever the live record now holds counts as unchanged.
    m_selectedUnit = -1;
    SelectUnit(index);
}

bool UnitPercScreen::HasChanges() const
{
    const UnitStats* live = GetLiveStats();
    // Without a live record there is nothing to lose, so callers may switch or close.
    return live != nullptr && HasStatChanges(*live, *m_savedStats);
}

int16_t UnitPercScreen::GetAbility(int32_t type) const
{
    const LobbyData& lobby = m_client.GetLobbyData();
    // A missing profile or ability list reads as 0, which means no give-backs.
    return lobby.profile && lobby.profile->abilities ? lobby.profile->abilities->GetValue(type) : int16_t(0);
}

bool UnitPercScreen::IsPrivileged() const
{
    const LobbyData& lobby = m_client.GetLobbyData();
    return lobby.profile && (lobby.profile->flags & PlayerProfile::PrivilegedFlag) != 0;
}

UnitEdit UnitPercScreen::MakeEdit(const UnitStats& live) const
{
    // The result refers to m_savedStats, the live record and the container without owning them, so
    // it should be used and dropped within one handler. Callers pass the record from GetLiveStats,
    // which is non-null only for a valid position, so the index below is in range.
    return UnitEdit{*m_savedStats,
                    live,
                    m_level,
                    GetAbility(kBackSkillAbility),
                    GetAbility(kBackPerkAbility),
                    m_client.GetLobbyData().unitContainers[m_selectedUnit].Get(),
                    IsPrivileged()};
}

void UnitPercScreen::SetCaptionOf(const std::string& name, const std::string& text, bool shown)
{
    // A component missing from the layout is passed over.
    if (IntrusivePtr<GUIComponent> component = GetComponent(name)) {
        component->SetVisible(shown);
        component->SetCaption(text);
    }
}

void UnitPercScreen::Refresh()
{
    const UnitStats* live = GetLiveStats();
    if (!IsLoaded() || live == nullptr)
        return;
    const UnitEdit edit = MakeEdit(*live);
    // Has to come first: the figures, the skill buttons, the add button and the check of the
    // remove button all read m_figures.
    m_figures = ComputeEditFigures(edit);
    ShowFigures(edit);
    // A fresh block for each pass, which is set against m_savedBlock to colour what the edit
    // raised or lowered.
    StatBlock liveBlock;
    live->Apply(liveBlock, m_level);
    ShowFeatures(liveBlock);
    ShowSkills(edit, liveBlock);
    FillPerkList(*live);
    if (m_addPerkButton)
        m_addPerkButton->SetVisible(CanOfferPerks(edit, m_figures));
    const bool changed = HasChanges();
    if (m_okButton)
        m_okButton->SetVisible(changed);
    // The caption follows what OnCloseButton will do: undo while there are changes, close
    // otherwise.
    if (m_closeButton)
        m_closeButton->SetCaption(LocalText(changed ? "cancel" : "close"));
    // Comes last, because it reads the selection of the list that FillPerkList has just rebuilt.
    CheckPerkRemoval();
}

void UnitPercScreen::ShowFigures(const UnitEdit& edit)
{
    const FigureCaption backSkill = BackSkillCaption(edit, m_figures);
    const FigureCaption backPerk = BackPerkCaption(edit, m_figures);
    SetCaptionOf("freeskillbackvalue", backSkill.text, backSkill.shown);
    SetCaptionOf("freeperkbackvalue", backPerk.text, backPerk.shown);
    SetCaptionOf("freeskillvalue", std::to_string(m_figures.freeSkillPoints), true);
    SetCaptionOf("freefeaturevalue", FreePerkCaption(m_figures), true);
}

void UnitPercScreen::ShowFeatures(const StatBlock& live)
{
    // Counts visible rows, not features, so hidden ones leave no gap. The second visible row
    // stands at 1 * 20.5 + 25 = 45.5, whichever feature it holds.
    int32_t shown = 0;
    for (size_t feature = 0; feature < kFeatureRows; ++feature) {
        const IntrusivePtr<GUIComponent>& row = m_featureRows[feature];
        if (!row)
            continue;
        const float value = live.features[feature];
        const std::string text = FeatureValueText(feature, value);
        // An empty text means a value of 0 or a feature that units do not show; such a row is
        // hidden and takes no place.
        row->SetVisible(!text.empty());
        row->SetPosition(70.0f, float(shown) * kFeatureRowStep + 25.0f, -2.0f);
        if (text.empty())
            continue;
        row->SetCaption(ChangeColourPrefix(m_savedBlock.features[feature], value) + text);
        ++shown;
    }
}

void UnitPercScreen::ShowSkills(const UnitEdit& edit, const StatBlock& live)
{
    int32_t shown = 0;
    for (size_t skill = 0; skill < kSkillRows; ++skill) {
        const IntrusivePtr<GUIComponent>& row = m_skillRows[skill];
        if (!row)
            continue;
        // The row shows the value after Apply, while the button states below work on the plain
        // records in the edit.
        const int16_t value = live.skills[skill];
        row->SetCaption(ChangeColourPrefix(m_savedBlock.skills[skill], value) + std::to_string(value));
        row->SetHint(edit.privileged ? m_preset.BuildSkillText(int32_t(skill), &live, false)
                                     : m_preset.BuildSkillText(int32_t(skill), nullptr, true));
        ApplyButtonState(row->FindComponent("incbtn"), IncButtonState(edit, m_figures, int32_t(skill), m_preset));
        ApplyButtonState(row->FindComponent("decbtn"), DecButtonState(edit, m_figures, int32_t(skill)));
        // A skill below 0 is hidden and the next rows close up; a skill at 0 stays, so that it can
        // be raised. The third visible row stands at 2 * 29 + 27 = 85.
        row->SetVisible(value >= 0);
        if (value < 0)
            continue;
        row->SetPosition(20.0f, float(shown) * kSkillRowStep + 27.0f, -2.0f);
        ++shown;
    }
}

void UnitPercScreen::FillPerkList(const UnitStats& live)
{
    if (!m_perkList)
        return;
    ListWidget& list = *m_perkList;
    // Clearing the list would lose the scroll position and the selection, so both are noted here
    // and set again once the items are back. The selection is an index: after a removal it can
    // point at a different perk.
    const int32_t top = list.GetTopIndex();
    const int32_t selection = list.GetSelection();
    list.SuspendLayout();
    list.Clear();
    std::vector<UnitStats::PerkEntry> entries;
    live.GetSortedPerks(entries);
    StuffRepository& repository = *StuffRepository::Instance();
    for (const UnitStats::PerkEntry& entry : entries) {
        IntrusivePtr<Perk> perk = repository.FindPerk(live.GetKind(), entry.id);
        // A perk without a prototype is left out of the list, though it stays in the record and
        // still counts.
        if (!perk)
            continue;
        IntrusivePtr<SceneNode> item(new SceneNode());
        // Without an icon the entry still appears, with its tier text and hint.
        if (IntrusivePtr<Icon> icon = IconSet::RegistryInstance()->Find(perk->GetIcon())) {
            if (IntrusivePtr<SceneNode> picture = icon->CreateNode()) {
                picture->SetPosition(Vector3(-1.0f, -1.0f, -1.0f), true);
                item->AddChild(picture);
            }
        }
        std::string prefix;
        // Perks added in this edit stand out by colour, implant perks in a different one from the
        // rest. Perks already in the saved record get no prefix.
        if (!m_savedStats->HasPerk(uint16_t(entry.id)))
            prefix = perk->IsImplantant() ? "#{!0xFFFFAA77}" : "#{!0xFF22FF22}";
        // Tier 1 shows no number; a perk at tier 3 shows 3.
        const std::string label = prefix + (entry.tier > 1 ? std::to_string(entry.tier) : std::string());
        IntrusivePtr<SceneNode> text(new SceneNode());
        if (LayoutRichText(label, text, 0, kWhite, 0, kBlack)) {
            text->SetPosition(Vector3(20.0f, 15.0f, -2.0f), true);
            item->AddChild(text);
        }
        const std::string hint = m_savedStats->BuildPerkText(uint16_t(entry.id), m_level, true, true);
        // The perk's id travels in the item, where SelectedPerk finds it; the index in the list
        // says nothing about the perk.
        list.AddItem(new ListItemData(item, hint, entry.id));
    }
    list.SetTopIndex(top);
    list.SetSelection(selection);
    list.Refresh();
}

int32_t UnitPercScreen::SelectedPerk() const
{
    if (!m_perkList)
        return -1;
    IntrusivePtr<ListItemData> item = m_perkList->GetItem(m_perkList->GetSelection());
    // The step through an unsigned type keeps large ids positive: a stored -25536 comes back as
    // 40000. That leaves -1 free to mean no selection.
    return item ? int32_t(uint16_t(item->valueLow)) : -1;
}

void UnitPercScreen::ShowPerkInfo(uint16_t perk)
{
    const UnitStats* live = GetLiveStats();
    IntrusivePtr<Perk> prototype = StuffRepository::Instance()->FindPerk(UnitPerks, int16_t(perk));
    // If any of the three is missing the panel stays as it was, which is hidden when the call
    // comes from OnPerkListChange.
    if (!m_percInfoPanel || !live || !prototype)
        return;
    m_percInfoPanel->SetVisible(true);
    m_percInfoPanel->SetCaption(prototype->GetLocalName());
    if (IntrusivePtr<GUIComponent> icon = m_percInfoPanel->FindComponent("icon"))
        icon->SetCaption(prototype->GetIconMarkup(false));
    if (IntrusivePtr<GUIComponent> description = m_percInfoPanel->FindComponent("description"))
        description->SetCaption(live->BuildPerkText(perk, m_level, true, false));
}

void UnitPercScreen::CheckPerkRemoval()
{
    const UnitStats* live = GetLiveStats();
    if (!m_delPerkButton || !live)
        return;
    // Hidden first, so that an empty selection leaves no button behind from the perk selected
    // before.
    m_delPerkButton->SetVisible(false);
    const int32_t perk = SelectedPerk();
    if (perk < 0)
        return;
    ApplyButtonState(m_delPerkButton, PerkRemovalState(MakeEdit(*live), m_figures, uint16_t(perk)));
}

bool UnitPercScreen::RequestUnit(int32_t index)
{
    // False means the unit is already shown. True means the request was taken up, though the
    // switch may still wait for the player's answer.
    if (index == m_selectedUnit)
        return false;
    if (HasChanges()) {
        // Set before the question opens, because OnChangeConfirmed reads it to know where to go.
        PendingUnit() = index;
        AskChangeUnit();
    } else {
        SelectUnit(index);
    }
    return true;
}

void UnitPercScreen::Revert()
{
    UnitStats* live = GetLiveStats();
    if (!live || !HasChanges())
        return;
    m_client.GetGuiLink().PlaySound(kFailedSound);
    // The live record belongs to the lobby, so this also undoes the edit there. The saved copy
    // stays valid and the unit stays selected.
    live->Assign(*m_savedStats);
    Refresh();
}

bool UnitPercScreen::SendChanges()
{
    UnitStats* live = GetLiveStats();
    if (!live || !HasChanges())
        return false;
    const UnitEdit edit = MakeEdit(*live);
    // Computed anew from the records as they are now, so the check and the give-backs charged
    // below rest on the same numbers.
    const EditFigures figures = ComputeEditFigures(edit);
    if (!IsEditSendable(edit, figures)) {
        Revert();
        return false;
    }
    IntrusivePtr<MemoryFile> payload(new MemoryFile());
    // The unit is known to exist, since GetLiveStats returned its record above.
    WriteUnitStatsPayload(*m_client.GetLobbyData().units[m_selectedUnit], *payload);
    // The give-backs are spent only by an edit that went out: a dropped one
    // is reverted and keeps them.
    if (!m_client.SendCommand(new Command(kUnitStatsCommand, payload))) {
        Revert();
        return false;
    }
    if (const IntrusivePtr<PlayerProfile>& profile = m_client.GetLobbyData().profile; profile && profile->abilities) {
        // The count includes implant perks taken back, which ComputeEditFigures has added in.
        // Points that were both added and removed within this edit are not in it, as the counters
        // compare the two records.
        profile->abilities->Consume(kBackPerkAbility, figures.counts.perksRemoved);
        profile->abilities->Consume(kBackSkillAbility, figures.counts.skillPointsRemoved);
    }
    m_client.GetGuiLink().PlaySound(kSentSound);
    // The saved copy is not renewed here. The caller goes on to close the screen or to select
    // another unit, and that selection takes a new copy.
    return true;
}

void UnitPercScreen::AddPerk(uint16_t perk)
{
    // The rules are checked again here with the figures of the last refresh, whatever the other
    // screen offered. Refresh follows even when the perk was refused.
    if (UnitStats* live = GetLiveStats())
        AddPerkIfAllowed(*live, perk, m_level, m_figures.freePerkPoints);
    Refresh();
}

void UnitPercScreen::AskChangeUnit()
{
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxConfirm, "");
    // The counts come from the last refresh, so each change must be followed by one before this is
    // called. PendingUnit must be set by then too, as both callers do.
    box->SetText(BuildChangeQuestion(m_figures), 1, 0);
    box->SetYesCallback(&UnitPercScreen::OnChangeConfirmed);
    ScreenManager::Instance()->AddScreen(box, 0);
}

void UnitPercScreen::OnCloseButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    UnitPercScreen* screen = ScreenOf<UnitPercScreen>(component);
    if (!screen)
        return;
    // On a changed unit the first press only undoes the edit and keeps the screen open; a second
    // press then closes it.
    if (screen->HasChanges())
        screen->Revert();
    else
        screen->Close(&OnScreenClosed);
}

void UnitPercScreen::OnOkButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    UnitPercScreen* screen = ScreenOf<UnitPercScreen>(component);
    if (!screen)
        return;
    if (screen->HasChanges()) {
        // No position to go to: once the answer is yes, OnChangeConfirmed sends the edit and
        // closes.
        PendingUnit() = -1;
        screen->AskChangeUnit();
    } else {
        screen->Close(&OnScreenClosed);
    }
}

void UnitPercScreen::OnNextUnitButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    // Wraps round after the last position: with three units, 2 leads to 0. No selection counts as
    // position 0, so the next one is 1.
    if (UnitPercScreen* screen = ScreenOf<UnitPercScreen>(component))
        screen->RequestUnit((std::max(screen->m_selectedUnit, 0) + 1) % kUnitCount);
}

void UnitPercScreen::OnFaceClick(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    UnitPercScreen* screen = ScreenOf<UnitPercScreen>(component);
    // The tag comes from the layout: only the three positions switch.
    if (screen && component->GetTag() >= 0 && component->GetTag() < kUnitCount)
        screen->RequestUnit(component->GetTag());
}

void UnitPercScreen::OnIncButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    UnitPercScreen* screen = ScreenOf<UnitPercScreen>(component);
    UnitStats* live = screen ? screen->GetLiveStats() : nullptr;
    if (!live)
        return;
    // The tag is the skill's index set in BuildSkillButtons. The screen is redrawn whether or not
    // the point was given.
    RaiseSkill(*live, screen->m_figures, component->GetTag());
    screen->Refresh();
}

void UnitPercScreen::OnDecButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    UnitPercScreen* screen = ScreenOf<UnitPercScreen>(component);
    UnitStats* live = screen ? screen->GetLiveStats() : nullptr;
    // Redraws only when LowerSkill returns true; a lowering that would cost other skills or perks
    // leaves the screen as it is.
    if (live && LowerSkill(*live, screen->MakeEdit(*live), screen->m_figures, component->GetTag()))
        screen->Refresh();
}

void UnitPercScreen::OnAddPerkButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    UnitPercScreen* screen = ScreenOf<UnitPercScreen>(component);
    UnitStats* live = screen ? screen->GetLiveStats() : nullptr;
    if (!live)
        return;
    const LobbyData& lobby = screen->m_client.GetLobbyData();
    // These perks are passed on separately because an implant perk can be taken without a free
    // point.
    const std::set<uint16_t> implants =
        CollectImplantPerks(*live, lobby.unitContainers[screen->m_selectedUnit].Get());
    // From the live record alone: a perk given back in this edit is not
    // counted here.
    const int16_t freePoints = int16_t(SumPercPointsToLevel(screen->m_level) - live->CountPerks());
    IntrusivePtr<PercAddScreen> add =
        new PercAddScreen(live, screen->m_level, freePoints, implants, screen->IsPrivileged());
    // The choice comes back through a static callback that looks the screen up again, so it need
    // not still be open by then.
    add->SetPerkCallback(&UnitPercScreen::OnPerkChosen);
    ScreenManager::Instance()->AddScreen(add, 0);
}

void UnitPercScreen::OnDelPerkButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    UnitPercScreen* screen = ScreenOf<UnitPercScreen>(component);
    UnitStats* live = screen ? screen->GetLiveStats() : nullptr;
    const int32_t perk = screen ? screen->SelectedPerk() : -1;
    // The index is tested before the cast, or -1 would turn into perk 65535.
    if (live && perk >= 0 && RemovePerkIfAlone(*live, uint16_t(perk)))
        screen->Refresh();
}

void UnitPercScreen::OnPerkListChange(IntrusivePtr<ListWidget> list, int32_t)
{
    // The constructor stored the screen as the list's user data, which is why the unchecked cast
    // gives the right type.
    UnitPercScreen* screen = list ? static_cast<UnitPercScreen*>(list->GetUserData()) : nullptr;
    if (!screen)
        return;
    // Hidden first, so that a cleared selection does not leave the text of the former perk
    // standing.
    if (screen->m_percInfoPanel)
        screen->m_percInfoPanel->SetVisible(false);
    const int32_t perk = screen->SelectedPerk();
    if (perk >= 0)
        screen->ShowPerkInfo(uint16_t(perk));
    screen->CheckPerkRemoval();
}

void UnitPercScreen::OnPerkChosen(uint16_t perk)
{
    // If the screen has gone in the meantime, the choice is dropped.
    if (UnitPercScreen* screen = OpenScreen())
        screen->AddPerk(perk);
}

void UnitPercScreen::OnChangeConfirmed(IntrusivePtr<Screen>)
{
    UnitPercScreen* screen = OpenScreen();
    if (!screen)
        return;
    if (screen->m_selectedUnit >= 0) {
        // The result is not needed: a refused edit has already been reverted, so the screen moves
        // on in either case. Sending must come before SelectUnit, which changes the selected
        // position and overwrites the saved copy.
        screen->SendChanges();
        screen->m_client.GetGuiLink().PlaySound(kSwitchSound);
    }
    // After the OK button this is -1 and the screen closes. After a request for another unit, say
    // 2, that unit is selected.
    if (PendingUnit() < 0)
        screen->Close(&OnScreenClosed);
    else
        screen->SelectUnit(PendingUnit());
}
