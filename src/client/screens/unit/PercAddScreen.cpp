/*
 * Runs the dialog in which a player picks one perk for a stats record. The constructor loads the
 * layout, creates the list and binds the buttons, then Fill turns the entries from
 * BuildPerkEntries into rows that carry their perk id. From then on the list's selection is the
 * shared state: OnListChange reads it to fill the information panel and to enable the OK button,
 * and AcceptSelection reads it again to pass the id to m_callback. The handlers are static, so
 * each first finds its screen from the component or from the list's user data.
 */
#include "client/screens/unit/PercAddScreen.h"

#include <cstdio>

#include "client/items/StuffRepository.h"
#include "client/items/WrapTextToWidth.h"
#include "client/protocol/GameClient.h"
#include "client/screens/lobby/LocationListRow.h"
#include "client/screens/unit/PercAddRules.h"
#include "core/FormatText.h"
#include "gui/IconSet.h"
#include "gui/LanguageManager.h"
#include "gui/ListBesideBar.h"
#include "gui/LocalText.h"
#include "client/items/PlayerProfile.h"

namespace {

const char kPercAddLayout[] = "/gui/percaddscreen.xml";
// Every required level is reached.
const int16_t kAnyLevel = 1000;
// The same two values as in PerkEntryColour, so that a perk's name has one colour in the list and
// in the panel; change them together.
const uint32_t kImplantColour = 0xFFFFAA77;
const uint32_t kPerkColour = 0xFFFF8822;
// The information panel's texts start under the icon and keep this apart.
const float kTextsTop = -72.0f;
const float kTextGap = 4.0f;

// Gives the colour prefix for a row's text: 0xFFFF8822 becomes #{!0xFFFF8822}, 14 characters,
// which fits the buffer with its terminator.
std::string ColourMark(uint32_t colour)
{
    char mark[24];
    std::snprintf(mark, sizeof(mark), "#{!0x%08X}", unsigned(colour));
    return mark;
}

bool IsOwnPlayerPrivileged()
{
    const IntrusivePtr<PlayerProfile>& profile = GameClient::Instance()->GetLobbyData().profile;
    // Without a profile the player counts as not privileged.
    return profile && (profile->flags & PlayerProfile::PrivilegedFlag) != 0;
}

// Sets the text and hides its heading when the text is empty, so no heading stands alone.
// StackTexts relies on this to skip both.
void ShowText(const IntrusivePtr<GUIComponent>& panel, const char* name, const char* title, const std::string& text)
{
    if (!panel)
        return;
    if (IntrusivePtr<GUIComponent> component = panel->FindComponent(name))
        component->SetCaption(text);
    if (IntrusivePtr<GUIComponent> heading = panel->FindComponent(title))
        heading->SetVisible(!text.empty());
}

// The panel's texts one under the other, each as tall as its wrapped lines,
// from under the icon down: a long description pushes the effects and the
// requirements down rather than running into them.
void StackTexts(const GUIComponent& panel)
{
    // The array order is the order on screen, each heading directly before its text.
    const char* const texts[] = {"description", "action", "actiontext", "required", "requiredtext"};
    float top = kTextsTop;
    for (const char* name : texts) {
        IntrusivePtr<GUIComponent> text = panel.FindComponent(name);
        // A skipped text does not advance top, so the next one closes the gap.
        if (!text || !text->GetVisibleFlag() || text->GetCaption().empty())
            continue;
        const Vector3 at = text->GetPosition();
        text->SetPosition(at.x, top, at.z);
        // A description 40 high at -72 puts the next text at -28.
        top += text->GetCaptionHeight() + kTextGap;
    }
}

} // namespace

PercAddScreen::PercAddScreen(const IntrusivePtr<UnitStats>& stats, int16_t level, int16_t freePerkPoints,
                             const std::set<uint16_t>& implantPerks)
    : PercAddScreen(stats, level, freePerkPoints, implantPerks, IsOwnPlayerPrivileged())
{
}

// A null record is replaced by a new one of kind UnitPerks, so the other methods can dereference
// m_perkStats unchecked.
PercAddScreen::PercAddScreen(const IntrusivePtr<UnitStats>& stats, int16_t level, int16_t freePerkPoints,
                             const std::set<uint16_t>& implantPerks, bool privileged)
    : m_perkStats(stats ? stats : IntrusivePtr<UnitStats>(new UnitStats(UnitPerks))),
      m_level(level),
      m_freePerkPoints(freePerkPoints)
{
    // After a failed load the list, panel and button members stay null, which is why the methods
    // below test them before use.
    if (!Load(kPercAddLayout))
        return;
    const char* titleKey = m_perkStats->GetKind() == ClanPerks ? "Screen.Perc.TitleClan" : "Screen.Perc.TitleUnit";
    if (IntrusivePtr<GUIComponent> title = GetComponent("title"))
        title->SetCaption(FormatText(LocalText(titleKey), int32_t(m_level)));
    m_listRoom = GetComponent("perklistroom");
    if (m_listRoom) {
        const ListBesideBar fit = FitBesideBar(float(m_listRoom->GetWidth()), 1, 0.0f, 4.0f);
        m_perkList = new ListWidget(m_listRoom.Get(), 1, 7, fit.cellWidth, 64.0f);
        m_perkList->SetPosition(fit.x, 0.0f, -2.0f);
        m_perkList->SetSelectable(true);
        // OnListChange gets only the list, so the list must carry the pointer back to this screen.
        m_perkList->SetUserData(this);
        m_perkList->SetHandler(kEventChange, &PercAddScreen::OnListChange);
        m_perkList->SetAlternateColours(0, 0);
        m_perkList->SetColour(0);
    }
    m_closeButton = GetComponent("closebutton");
    m_okButton = GetComponent("okbutton");
    if (m_closeButton)
        m_closeButton->SetHandler(kEventClick, &PercAddScreen::OnCloseButton);
    if (m_okButton)
        m_okButton->SetHandler(kEventClick, &PercAddScreen::OnOkButton);
    // Both buttons share one handler, which tells them apart by their tag.
    SetHandler("upbutton", kEventClick, &PercAddScreen::OnScrollButton);
    SetHandler("downbutton", kEventClick, &PercAddScreen::OnScrollButton);
    m_percInfoPanel = GetComponent("percinfopanel");
    // This comes last because Fill ends in OnListChange, which needs the panel and the OK button
    // to be set already. The raised level only widens the offer: for a privileged player at level
    // 5, candidates are gathered for level 1000 but still judged at 5.
    Fill(privileged ? kAnyLevel : m_level, implantPerks);
}

void PercAddScreen::Fill(int16_t candidateLevel, const std::set<uint16_t>& implantPerks)
{
    if (!m_perkList)
        return;
    const std::vector<PerkEntry> entries =
        BuildPerkEntries(*m_perkStats, m_level, candidateLevel, m_freePerkPoints, implantPerks);
    const std::vector<bool> separators = CategorySeparators(entries);
    m_perkList->SuspendLayout();
    for (size_t index = 0; index < entries.size(); ++index) {
        const Perk& perk = *entries[index].perk;
        IntrusivePtr<SceneNode> row = BuildLocationListRow(ColourMark(PerkEntryColour(entries[index])) +
                                                               perk.GetLocalName(),
                                                           Vector3(-60.0f, -10.0f, -1.0f), separators[index], 270.0f,
                                                           Vector2(130.0f, 33.0f));
        // A perk without an icon keeps its row, with the text alone.
        if (IntrusivePtr<Icon> icon = IconSet::RegistryInstance()->Find(perk.GetIcon())) {
            if (IntrusivePtr<SceneNode> picture = icon->CreateNode()) {
                picture->SetPosition(Vector3(-95.0f, 0.0f, -1.0f), true);
                row->AddChild(picture);
            }
        }
        const std::string hint =
            m_perkStats->BuildPerkText(uint16_t(perk.GetId()), m_level, m_freePerkPoints > 0, true);
        // The id stored here is what SelectedPerk reads back, so rows need no link to the entries,
        // which end with this method.
        m_perkList->AddItem(new ListItemData(row, hint, perk.GetId()));
    }
    m_perkList->SetSelection(0);
    m_perkList->SetTopIndex(0);
    m_perkList->Refresh();
    // Called directly so that the panel and the OK button match the first row from the start; with
    // no rows it hides the panel and disables the button.
    OnListChange(m_perkList, 0);
}

int32_t PercAddScreen::SelectedPerk() const
{
    if (!m_perkList)
        return -1;
    IntrusivePtr<ListItemData> item = m_perkList->GetItem(m_perkList->GetSelection());
    // Going through uint16_t keeps an id above 32767 positive, so that -1 can only mean no
    // selection: a stored -5536 comes back as 60000.
    return item ? int32_t(uint16_t(item->valueLow)) : -1;
}

bool PercAddScreen::IsTakeable(uint16_t perk) const
{
    IntrusivePtr<Perk> prototype = StuffRepository::Instance()->FindPerk(m_perkStats->GetKind(), int16_t(perk));
    // The same rule that set the entry's selectable flag, so the OK button agrees with the row's
    // colour.
    return prototype && IsPerkSelectable(*m_perkStats, *prototype, m_level, m_freePerkPoints);
}

// Passes the selected id to m_callback and leaves closing to the caller. It returns false without
// a call when no row is selected, no callback is set or CanTakePerk refuses the perk at m_level.
bool PercAddScreen::AcceptSelection()
{
    const int32_t perk = SelectedPerk();
    if (perk < 0 || m_callback == nullptr || !m_perkStats->CanTakePerk(int16_t(perk), m_level, false))
        return false;
    m_callback(uint16_t(perk));
    return true;
}

void PercAddScreen::FillItem(uint16_t perk)
{
    IntrusivePtr<Perk> prototype = StuffRepository::Instance()->FindPerk(m_perkStats->GetKind(), int16_t(perk));
    if (!m_percInfoPanel || !prototype)
        return;
    m_percInfoPanel->SetVisible(true);
    if (IntrusivePtr<GUIComponent> icon = m_percInfoPanel->FindComponent("icon"))
        icon->SetCaption(prototype->GetIconMarkup(false));
    if (IntrusivePtr<GUIComponent> name = m_percInfoPanel->FindComponent("name")) {
        // The colour tells only the perk's sort; unlike in the list, a perk that cannot be taken
        // is not greyed here.
        name->SetCaptionColour(prototype->IsImplantant() ? kImplantColour : kPerkColour, true);
        name->SetCaption(prototype->GetLocalName());
    }
    if (IntrusivePtr<GUIComponent> description = m_percInfoPanel->FindComponent("description"))
        description->SetCaption(prototype->GetLocalDescription());
    ShowText(m_percInfoPanel, "actiontext", "action", m_perkStats->GetPerkEffectText(perk));
    ShowText(m_percInfoPanel, "requiredtext", "required",
             m_perkStats->BuildMissingRequirementsText(perk, m_level, m_freePerkPoints > 0));
    // Must follow all the captions and heading changes above, since the positions depend on the
    // caption heights and on what is visible.
    StackTexts(*m_percInfoPanel);
}

void PercAddScreen::OnCloseButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (PercAddScreen* screen = ScreenOf<PercAddScreen>(component))
        screen->Close(nullptr);
}

void PercAddScreen::OnOkButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (PercAddScreen* screen = ScreenOf<PercAddScreen>(component)) {
        // Runs before Close, while the list still holds the selection.
        screen->AcceptSelection();
        screen->Close(nullptr);
    }
}

void PercAddScreen::OnScrollButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PercAddScreen* screen = ScreenOf<PercAddScreen>(component);
    // An empty list stops here, because StepListSelection would return row 0, which does not
    // exist.
    if (!screen || !screen->m_perkList || screen->m_perkList->GetItemCount() == 0)
        return;
    ListWidget& list = *screen->m_perkList;
    // A tag of 0 steps up, any other tag steps down.
    const ListPosition position = StepListSelection(list.GetItemCount(), list.GetSelection(), list.GetTopIndex(),
                                                    list.GetCellCount(), component->GetTag() != 0 ? 1 : -1);
    list.SetSelection(position.selection);
    list.SetTopIndex(position.top);
}

void PercAddScreen::OnListChange(IntrusivePtr<ListWidget> list, int32_t)
{
    PercAddScreen* screen = list ? static_cast<PercAddScreen*>(list->GetUserData()) : nullptr;
    if (!screen)
        return;
    // Panel and button are reset first, so that the return for no selection leaves nothing of the
    // previous perk showing or enabled.
    if (screen->m_percInfoPanel)
        screen->m_percInfoPanel->SetVisible(false);
    if (screen->m_okButton)
        screen->m_okButton->SetEnabled(false);
    const int32_t perk = screen->SelectedPerk();
    if (perk < 0)
        return;
    screen->FillItem(uint16_t(perk));
    if (screen->m_okButton)
        screen->m_okButton->SetEnabled(screen->IsTakeable(uint16_t(perk)));
}
