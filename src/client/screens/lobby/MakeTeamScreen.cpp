/*
 * Walks the player through building a squad one unit at a time and sends it once the last unit is
 * confirmed. The constructor loads the layout, adds a row for each switcher with choices and
 * starts unit 0. Switcher clicks and random draws change m_switcherIndex, and ApplySwitchers
 * carries those indices into the current unit's face, the labels and the figure. SubmitTeam checks
 * and stores the name, then either advances m_currentUnit and calls BeginUnit or sends m_team. The
 * static click handlers first look up the screen that owns the clicked component.
 */
#include "client/screens/lobby/MakeTeamScreen.h"

#include <cstdlib>
#include <memory>

#include "client/items/NameTables.h"
#include "client/protocol/AccountHandlers.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/WordFilter.h"
#include "client/screens/ScreenTransitions.h"
#include "core/Log.h"
#include "client/units/UnitFaceRepository.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenManager.h"
#include "scene/NodeFactory.h"
#include "scene/QuadGeometry.h"
#include "scene/SpriteNode.h"

namespace {

const char kMakeTeamLayout[] = "/gui/maketeamscreen.xml";
const float kRowHeight = 35.0f;
const float kArrowDistance = 110.0f;
const char kArrowPicture[] = "/gui/component/btn-small-create.xml";
const char kArrowHoverPicture[] = "/gui/component/btn-small-mousein.xml";
const int32_t kArrowWidth = 50;
const int32_t kArrowHeight = 25;
// Where the marker stands from the label of the unit being edited.
const Vector3 kMarkerOffset(-90.0f, 40.0f, -1.0f);
const uint32_t kValueColour = 0xffffff00;
const uint32_t kNameColour = 0xffffffff;
const uint32_t kShadowColour = 0xff000000;

// Callers choose the base: the layout's units count from 1 ("unit1" for unit 0), while the
// switcher parts made here count from 0 ("switchvalue0").
std::string Numbered(const char* name, int32_t number)
{
    return name + std::to_string(number);
}

// Falls back to an empty node when the file gives none, so that ArrowPicture can set a quad on the
// result without a null check.
IntrusivePtr<SceneNode> Picture(const char* file)
{
    IntrusivePtr<SceneNode> node = NodeFactory::Instance()->CreateNode(file);
    return node ? node : IntrusivePtr<SceneNode>(new SceneNode());
}

// A switcher arrow's picture, stretched over the arrow's size.
IntrusivePtr<SceneNode> ArrowPicture(const char* file)
{
    IntrusivePtr<SceneNode> node = Picture(file);
    node->SetQuad(QuadGeometry(128.0f, 32.0f, float(kArrowWidth), float(kArrowHeight)));
    return node;
}

void ShowInfoBox(const std::string& key)
{
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInfo, "");
    box->SetText(LocalText(key), 1, 0);
    ScreenManager::Instance()->AddScreen(box, 0);
}

} // namespace

MakeTeamScreen::MakeTeamScreen(bool male)
    : MakeTeamScreen(male, *UnitFaceRepository::Instance(), NamePresetFile(male ? 1 : 2), DrawForTeam)
{
}

// The repository is kept as a reference and read again at each ApplySwitchers, so it must outlive
// the screen. The draw serves both looks and names, in that order for each unit.
MakeTeamScreen::MakeTeamScreen(bool male, UnitFaceRepository& faces, const std::string& presetFile, RandomDraw draw)
    : m_faces(faces), m_draw(std::move(draw)), m_gender(male ? 1 : 2)
{
    // Without its layout the screen stays bare: no presets, switcher values, rows or handlers, and
    // no unit is begun.
    if (!Load(kMakeTeamLayout))
        return;
    // The result is not needed: a failed load leaves the list empty, the name box then starts
    // empty and the player types a name.
    LoadNamePresets(presetFile, m_namePresets);
    // Filled but hidden: the squad's name is the account's, which SubmitTeam asks the client for
    // again instead of reading this box.
    if (IntrusivePtr<GUIComponent> teamName = GetComponent("teamname")) {
        teamName->allowedChars = NameAlphabet;
        teamName->SetCaption(GameClient::Instance()->GetAccountName());
        teamName->SetVisible(false);
    }
    m_unitNameEdit = GetComponent("editunitname");
    if (m_unitNameEdit)
        m_unitNameEdit->allowedChars = NameAlphabet;
    // A missing component leaves a null node here; ApplySwitchers then still fills the face and
    // just draws no figure.
    for (int32_t unit = 0; unit < GameTeam::UnitCount; ++unit) {
        if (IntrusivePtr<GUIComponent> face = GetComponent(Numbered("unitface", unit + 1)))
            m_faceNodes[size_t(unit)] = face->GetNode();
    }
    // Both pictures must exist before the rows are added, because AddStepButton hands them to the
    // mouse actions of its buttons, which share them.
    m_arrowNormal = ArrowPicture(kArrowPicture);
    m_arrowHover = ArrowPicture(kArrowHoverPicture);

    m_switcherValues = BuildSwitcherValues(m_faces, m_gender);
    int32_t row = 0;
    // The row advances only for a switcher that has choices, so an empty one leaves no gap. With
    // no trousers, boots (switcher 5) take row 4 and stand at 35 * 4 = 140 instead of 175.
    for (int32_t s = 0; s < FaceSwitcherCount; ++s) {
        if (!m_switcherValues[size_t(s)].empty())
            AddSwitcherRow(s, row++);
    }
    m_arrowMarker = GetComponent("arrow");
    SetHandler("okbutton", kEventClick, &MakeTeamScreen::OnOkButton);
    SetHandler("exitbutton", kEventClick, &MakeTeamScreen::OnExitButton);
    SetHandler("randomnamebutton", kEventClick, &MakeTeamScreen::OnRandomName);
    SetHandler("randomfacebutton", kEventClick, &MakeTeamScreen::OnRandomFace);
    // Comes last because it moves the marker and writes into the name box and labels gathered
    // above.
    BeginUnit();
}

// The switcher number names the parts and fills the tags, while the row sets only the height; the
// two differ once an earlier switcher has no choices.
void MakeTeamScreen::AddSwitcherRow(int32_t switcher, int32_t row)
{
    IntrusivePtr<GUIComponent> root = GetComponent("switchroot");
    if (!root)
        return;
    IntrusivePtr<GUIComponent> value = new GUIComponent(root.Get(), nullptr, kComponentLabel);
    value->SetName(Numbered("switchvalue", switcher));
    value->SetWidth(160);
    value->SetHeight(24);
    value->SetFontIndex(1);
    value->SetPosition(20.0f, kRowHeight * float(row), -0.5f);
    value->SetCaptionColour(kValueColour, false);
    value->SetCaptionShadow(0, kShadowColour, false);
    // Stays null for a switcher without a row, which is how ApplySwitchers knows to skip it.
    m_switcherLabels[size_t(switcher)] = value;

    AddStepButton(value, switcher, false);
    AddStepButton(value, switcher, true);

    IntrusivePtr<GUIComponent> name = new GUIComponent(value.Get(), nullptr, kComponentLabel);
    name->SetName(Numbered("switchname", switcher));
    name->SetWidth(140);
    name->SetHeight(24);
    name->SetFontIndex(1);
    name->SetAlignment(kAlignRight, kAlignCentre);
    // Right-aligned on its place, so its text ends left of the left arrow.
    name->SetPosition(-150.0f, 0.0f, -1.0f);
    name->SetCaptionColour(kNameColour, false);
    name->SetCaptionShadow(0, kShadowColour, false);
    name->SetCaption(LocalText(Numbered("Screen.MakeTeam.switcher", switcher)));
}

IntrusivePtr<GUIComponent> MakeTeamScreen::AddStepButton(const IntrusivePtr<GUIComponent>& label, int32_t switcher,
                                                        bool right)
{
    IntrusivePtr<GUIComponent> button = new GUIComponent(label.Get(), ArrowPicture(kArrowPicture), kComponentButton);
    button->SetName(Numbered(right ? "switchright" : "switchleft", switcher));
    button->SetPosition(right ? kArrowDistance : -kArrowDistance, 0.0f, -0.5f);
    button->SetWidth(kArrowWidth);
    button->SetHeight(kArrowHeight);
    button->SetCaption(right ? "#{btn_arrow_r}" : "#{btn_arrow_l}");
    // One is added so that switcher 0 still has a sign to tell its two arrows apart: hair gets -1
    // and 1, boots -6 and 6. StepSwitcher takes the one off again.
    button->SetTag(right ? switcher + 1 : -(switcher + 1));
    button->SetEventAction(kEventMouseIn, new EventAction(nullptr, nullptr, m_arrowHover));
    button->SetEventAction(kEventMouseOut, new EventAction(nullptr, nullptr, m_arrowNormal));
    button->SetHandler(kEventClick, &MakeTeamScreen::OnSwitchButton);
    return button;
}

void MakeTeamScreen::BeginUnit()
{
    m_switcherIndex.fill(0);
    if (m_unitNameEdit)
        m_unitNameEdit->SetCaption("");
    IntrusivePtr<GUIComponent> unit = GetComponent(Numbered("unit", m_currentUnit + 1));
    if (m_arrowMarker && unit)
        m_arrowMarker->SetPositionVector(unit->GetPosition() + kMarkerOffset);
    // The face is reset and validated before the switchers write to it. ApplySwitchers puts in
    // each row's first choice; RandomizeFace then overwrites these, and where a drawn element
    // cannot be put in, the first one stays.
    m_team.faces[m_currentUnit] = UnitFace();
    m_team.ValidateUnitFace(m_currentUnit, m_gender == 1);
    ApplySwitchers();
    RandomizeFace();
    PickRandomName();
}

// Applies all rows again even when one index changed, since the hair element is the style plus the
// colour's offset: style 21 with offset 2 asks for element 23. A new hair colour thus reaches the
// face through the hair row.
void MakeTeamScreen::ApplySwitchers()
{
    UnitFace& face = m_team.faces[m_currentUnit];
    for (int32_t s = 0; s < FaceSwitcherCount; ++s) {
        const IntrusivePtr<GUIComponent>& label = m_switcherLabels[size_t(s)];
        if (!label)
            continue;
        // The colour has no element of its own, so just its caption is set, counted from 1: index
        // 0 shows as 1.
        if (s == HairColorSwitcher) {
            label->SetCaption(LocalText("Screen.MakeTeam.haircolor") + std::to_string(m_switcherIndex[s] + 1));
            continue;
        }
        // An id the catalogue does not know leaves the face and the label.
        IntrusivePtr<UnitFaceElement> element = m_faces.Find(SwitcherElement(m_switcherValues, m_switcherIndex, s));
        // The label changes only if the face took the element, so the two stay in step.
        if (element && face.PutElement(element->GetId(), 0))
            label->SetCaption(element->BuildText());
    }
    // The unit's figure is drawn afresh; the units before keep theirs.
    const IntrusivePtr<SceneNode>& node = m_faceNodes[size_t(m_currentUnit)];
    if (!node)
        return;
    m_figure = new UnitFaceManager(face, m_gender == 1);
    m_figure->SetFaceNode(node);
    m_figure->Refresh(true);
}

// Undoes the tag's coding: -6 and 6 both mean switcher 5, and the sign is left to
// StepSwitcherIndex. Tag 0 gives -1 and tag 7 gives 6, both out of range and ignored.
void MakeTeamScreen::StepSwitcher(int32_t tag)
{
    const int32_t s = std::abs(tag) - 1;
    if (s < 0 || s >= FaceSwitcherCount || m_switcherValues[size_t(s)].empty())
        return;
    m_switcherIndex[size_t(s)] =
        StepSwitcherIndex(m_switcherIndex[size_t(s)], int32_t(m_switcherValues[size_t(s)].size()), tag);
    ApplySwitchers();
}

// Draws once for each switcher, even one without choices, so a fixed sequence lines up with the
// switcher numbers whatever the catalogue offers.
void MakeTeamScreen::RandomizeFace()
{
    for (int32_t s = 0; s < FaceSwitcherCount; ++s) {
        const size_t size = m_switcherValues[size_t(s)].size();
        const int32_t drawn = m_draw();
        // The size is tested first because a remainder by zero is undefined. A draw of 7 over
        // three choices gives 1; a negative draw gives the first choice.
        m_switcherIndex[size_t(s)] = size == 0 || drawn < 0 ? 0 : int32_t(size_t(drawn) % size);
    }
    ApplySwitchers();
}

void MakeTeamScreen::PickRandomName()
{
    if (m_unitNameEdit) {
        // The leading :: is needed, as the plain name would find this member function. m_team
        // carries the names confirmed earlier, so they are not offered again.
        const std::string name = ::PickRandomName(m_namePresets, m_team, m_currentUnit, m_draw);
        m_unitNameEdit->SetCaption(name);
        // The player goes on typing after the offered name, not in front of it; laid out again
        // so that the caret is drawn there too.
        m_unitNameEdit->MoveCursor(10000);
        m_unitNameEdit->SetCaption(name);
    }
}

// Changes nothing until both checks pass, so a refused name leaves the player on the same unit
// with the text still in the box. Without a name box the name is empty and is refused.
void MakeTeamScreen::SubmitTeam()
{
    const std::string name = m_unitNameEdit ? m_unitNameEdit->GetCaption() : "";
    // The comparison covers the current slot too. Once the last unit is stored, its own name
    // counts as taken, so a second ok with the same text shows the error instead of sending again.
    if (!IsNameAcceptable(name, m_team, m_currentUnit)) {
        ShowInfoBox("Screen.MakeTeam.nexterror");
        return;
    }
    if (WordFilter::Instance()->IsBadText(name)) {
        ShowInfoBox("Screen.MakeTeam.badnameerr");
        return;
    }
    m_team.unitNames[m_currentUnit] = name;
    // Tells a player driving the screen from outside (scripts/screenshots)
    // that the confirmation was taken.
    LogLine(LogLevel::Hint) << "Squad unit " << m_currentUnit + 1 << " of " << GameTeam::UnitCount << " confirmed";
    if (IntrusivePtr<GUIComponent> unit = GetComponent(Numbered("unit", m_currentUnit + 1)))
        unit->SetCaption(name);
    // Units 0 and 1 lead on to the next one; for unit 2 the test is 3 < 3, which fails, and the
    // squad is sent.
    if (m_currentUnit + 1 < GameTeam::UnitCount) {
        ++m_currentUnit;
        BeginUnit();
        return;
    }
    GameClient* client = GameClient::Instance();
    m_team.name = client->GetAccountName();
    // Set before the squad is sent, so that it is in place by the time an answer can arrive.
    PendingTeamName = m_team.name;
    client->SendMakeTeam(m_team);
}

void MakeTeamScreen::OnOkButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (MakeTeamScreen* screen = ScreenOf<MakeTeamScreen>(component))
        screen->SubmitTeam();
}

// Nothing is sent on this way out; units confirmed so far exist only in m_team.
void MakeTeamScreen::OnExitButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ScreenOf<MakeTeamScreen>(component) != nullptr)
        GameClient::Instance()->GetGuiLink().ShowMainMenu();
}

void MakeTeamScreen::OnRandomName(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (MakeTeamScreen* screen = ScreenOf<MakeTeamScreen>(component))
        screen->PickRandomName();
}

void MakeTeamScreen::OnRandomFace(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (MakeTeamScreen* screen = ScreenOf<MakeTeamScreen>(component))
        screen->RandomizeFace();
}

// One handler serves all the arrows; the tag says which switcher and which way.
void MakeTeamScreen::OnSwitchButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (MakeTeamScreen* screen = ScreenOf<MakeTeamScreen>(component))
        screen->StepSwitcher(component->GetTag());
}

void ShowMakeTeam()
{
    ShowBehindTransition(std::make_unique<OpenMakeTeamAction>());
}

// Any non-zero first value of the account pair counts as male.
void OpenMakeTeamAction::Run()
{
    AddScreenAndResume(new MakeTeamScreen(GameClient::Instance()->GetAccount().first != 0));
}
