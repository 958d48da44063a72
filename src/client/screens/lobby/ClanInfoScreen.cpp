/*
 * Shows a clan's card: its information text, its member list and the buttons for the selected
 * member. The constructor binds the layout and builds an empty list; ShowClan then fills both and
 * works out the viewer's rights, and a change of selection runs UpdateButtons. A command passes
 * from AskClanCommand, which stores the button's tag and opens a confirm box, to SendClanCommand,
 * which finds the open card again and sends the line for the member selected at that moment.
 */
#include "client/screens/lobby/ClanInfoScreen.h"

#include "client/items/NameTables.h"
#include "client/items/PlayerProfile.h"
#include "client/protocol/ChatCommands.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/LobbyTextSources.h"
#include "client/screens/lobby/ClanCardRules.h"
#include "client/screens/lobby/ClanFeatureRows.h"
#include "client/screens/lobby/LocationListRow.h"
#include "client/units/LocationPlayerList.h"
#include "client/units/PlayerTexts.h"
#include "core/FormatText.h"
#include "gui/LanguageManager.h"
#include "gui/ListBesideBar.h"
#include "gui/ListDefaults.h"
#include "gui/MessageBoxScreen.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"

namespace {

constexpr uint8_t kModeratorBit = 0x80;
const Vector3 kMemberTextPosition(-70.0f, -8.0f, -0.2f);

} // namespace

// The tag of the command button clicked last, -1 before the first click. It is kept outside the
// screen because the box's yes callback is handed neither the button nor its tag; a new click
// overwrites it.
int32_t& ClanInfoScreen::PendingClanCommand()
{
    static int32_t pending = -1;
    return pending;
}

ClanInfoScreen::ClanInfoScreen()
{
    if (!Load("/gui/claninfoscreen.xml"))
        return;
    const char* const commands[] = {"clandelbtn", "clanleaderbtn"};
    // The position in the array becomes the tag: 0 removes the member, 1 hands over the
    // leadership. ClanCardQuestionKey and ClanCardRequestLine rely on these numbers, so the order
    // of the names matters. Both buttons stay hidden until UpdateButtons allows them.
    for (int32_t tag = 0; tag < 2; ++tag) {
        if (IntrusivePtr<GUIComponent> button = GetComponent(commands[tag])) {
            button->SetVisible(false);
            button->SetTag(tag);
            button->SetHandler(kEventClick, &ClanInfoScreen::AskClanCommand);
        }
    }
    SetHandler("playerinfobtn", kEventClick, &ClanInfoScreen::OnPlayerInfoButton);
    SetHandler("okbutton", kEventClick, &ClanInfoScreen::OnOkButton);
    if (IntrusivePtr<GUIComponent> mates = GetComponent("clanmates")) {
        // Cell width and x follow from the width of the layout's component. Without that component
        // m_memberList stays null, which ShowClan and GetSelectedMember check for.
        const ListBesideBar fit = FitBesideBar(float(mates->GetWidth()), 1, kListTextMargin);
        m_memberList = new ListWidget(mates.Get(), 1, 11, fit.cellWidth, 18.0f);
        m_memberList->SetPosition(fit.x, -3.0f, -1.0f);
        // The list's handlers receive the list, not the screen, and find the screen through this
        // pointer. They cast it back without a check, so nothing but a ClanInfoScreen may be
        // stored here.
        m_memberList->SetUserData(this);
        m_memberList->SetColour(0);
        m_memberList->SetAlternateColours(0, 0);
        m_memberList->SetItemCursor(0, 0);
        m_memberList->SetSelectable(true);
        m_memberList->SetHandler(kEventDoubleClick, &ClanInfoScreen::OnMemberDoubleClick);
        m_memberList->SetHandler(kEventChange, &ClanInfoScreen::OnMemberSelected);
    }
}

ClanInfoScreen::~ClanInfoScreen() = default;

void ClanInfoScreen::ShowClan(IntrusivePtr<ClanRecord> clan, IntrusivePtr<PlayerList> members)
{
    if (!clan || !members)
        return;
    m_clan = clan;
    m_members = members;
    GameClient& client = *GameClient::Instance();
    std::string icon;
    std::string name;
    // The id is looked up as unsigned 16 bits, so -1 would become 65535. A clan the table does not
    // know leaves the title unchanged.
    if (MakePlayerTextSources(client).findClan(uint16_t(clan->id), icon, name)) {
        if (IntrusivePtr<GUIComponent> title = GetComponent("title"))
            title->SetCaption(icon + " " + EscapeMarkup(name));
    }
    const PlayerProfile* own = client.GetLobbyData().profile.Get();
    m_isModerator = own != nullptr && (own->flags & kModeratorBit) != 0;
    // A clan id of 0 is ruled out, so a viewer whose own id is 0 never counts as a member. Without
    // a profile all three rights are false.
    m_isOwnClan = own != nullptr && own->clanId != 0 && own->clanId == clan->id;
    m_isLeader = own != nullptr && (own->flags & PlayerProfile::ClanLeaderFlag) != 0;

    // The second and third parts are either empty or start with their own line break, so they can
    // be appended without a separator.
    const std::string text = BuildClanInformation(*clan, *members) + BuildClanFeatureRows(clan->stats) +
                             BuildControlledLocations(LocationManager::Instance()->CollectAreas(), clan->id);
    if (IntrusivePtr<GUIComponent> features = GetComponent("clanfeatures"))
        features->SetCaption(text);

    // For the viewer's own clan the card's members also replace the client's clan member list. It
    // is cleared first, so players no longer among the members disappear from it, and then marked
    // as changed.
    if (m_isOwnClan) {
        if (IntrusivePtr<LocationPlayerList> mates = client.GetPlayerList(GameClient::ClanMembers)) {
            mates->Clear();
            for (int32_t index = 0; index < members->GetCount(); ++index) {
                if (IntrusivePtr<PlayerInfo> member = members->GetAt(index))
                    mates->Add(member);
            }
            client.SetPlayerListChanged(GameClient::ClanMembers, true);
        }
    }
    if (!m_memberList)
        return;
    const PlayerTextSources sources = MakePlayerTextSources(client);
    m_memberList->SuspendLayout();
    m_memberList->Clear();
    for (int32_t index = 0; index < members->GetCount(); ++index) {
        IntrusivePtr<PlayerInfo> member = members->GetAt(index);
        if (!member)
            continue;
        IntrusivePtr<SceneNode> row =
            BuildLocationListRow(ClanMemberRowText(*member), kMemberTextPosition, false, 0.0f, Vector2());
        // The item keeps the member's index in m_members, not its row number, because null entries
        // get no row. With members at 0 and 2 and null at 1, the second row carries 2, and
        // GetSelectedMember reads that index back.
        m_memberList->AddItem(new ListItemData(row, BuildPlayerHint(*member, sources), index, 0));
    }
    m_memberList->SetTopIndex(0);
    m_memberList->SetSelection(0);
    m_memberList->Refresh();
    // Called directly, so the buttons fit the new list whether or not setting the selection raises
    // a change event.
    UpdateButtons();
}

IntrusivePtr<PlayerInfo> ClanInfoScreen::GetSelectedMember() const
{
    if (!m_memberList || !m_members)
        return nullptr;
    IntrusivePtr<ListItemData> item = m_memberList->GetItem(m_memberList->GetSelection());
    return item ? m_members->GetAt(item->valueLow) : nullptr;
}

void ClanInfoScreen::SetButtonVisible(const char* name, bool visible)
{
    if (IntrusivePtr<GUIComponent> button = GetComponent(name))
        button->SetVisible(visible);
}

void ClanInfoScreen::UpdateButtons()
{
    // All three are hidden first, so the early return without a selected member leaves none
    // showing.
    SetButtonVisible("clandelbtn", false);
    SetButtonVisible("clanleaderbtn", false);
    SetButtonVisible("playerinfobtn", false);
    IntrusivePtr<PlayerInfo> member = GetSelectedMember();
    if (!member)
        return;
    SetButtonVisible("playerinfobtn", true);
    // The leader flag alone says only that the viewer leads some clan. A leader of clan 5 who
    // looks at clan 7 has m_isLeader true but m_isOwnClan false, and gets no commands unless he is
    // a moderator.
    const bool commands = ShowsClanMemberCommands(*member, m_isLeader && m_isOwnClan, m_isModerator);
    SetButtonVisible("clandelbtn", commands);
    SetButtonVisible("clanleaderbtn", commands);
}

// Null when no such screen is open. The raw pointer holds no reference, so use it at once and do
// not store it.
ClanInfoScreen* ClanInfoScreen::FindOpen()
{
    return dynamic_cast<ClanInfoScreen*>(ScreenManager::Instance()->FindScreen(ClanInfoScreenName).Get());
}

void ClanInfoScreen::OnPlayerInfoButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    ClanInfoScreen* screen = ScreenOf<ClanInfoScreen>(component);
    IntrusivePtr<PlayerInfo> member = screen ? screen->GetSelectedMember() : nullptr;
    if (!member)
        return;
    // The card closes only when the request was sent; otherwise it stays open for another try.
    if (GameClient::Instance()->SendWhois(member->name))
        screen->Close(nullptr);
}

void ClanInfoScreen::AskClanCommand(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    ClanInfoScreen* screen = ScreenOf<ClanInfoScreen>(component);
    const int32_t tag = component->GetTag();
    PendingClanCommand() = tag;
    const char* key = ClanCardQuestionKey(tag);
    IntrusivePtr<PlayerInfo> member = screen ? screen->GetSelectedMember() : nullptr;
    if (key == nullptr || !member)
        return;
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxConfirm, "");
    box->SetText(FormatText(LanguageManager::Instance()->GetLocalText(key), EscapeMarkup(member->name)), 1, 0);
    box->SetYesCallback(&ClanInfoScreen::SendClanCommand);
    ScreenManager::Instance()->AddScreen(box, 0);
}

void ClanInfoScreen::SendClanCommand(IntrusivePtr<Screen>)
{
    ClanInfoScreen* screen = FindOpen();
    IntrusivePtr<PlayerInfo> member = screen ? screen->GetSelectedMember() : nullptr;
    // The card may have closed, or the selection gone, while the box was open; then nothing is
    // sent.
    if (!member)
        return;
    bool refused = false;
    // The line carries the plain name; escaping is for captions such as the question's. The
    // pending tag picks the command, and an unsuccessful send leaves the card open.
    if (GameClient::Instance()->SendChat(ChatToEverybody, ClanCardRequestLine(PendingClanCommand(), member->name),
                                         refused))
        screen->Close(nullptr);
}

void ClanInfoScreen::OnOkButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ClanInfoScreen* screen = ScreenOf<ClanInfoScreen>(component))
        screen->Close(nullptr);
}

void ClanInfoScreen::OnMemberDoubleClick(IntrusivePtr<ListWidget> list, int32_t)
{
    ClanInfoScreen* screen = static_cast<ClanInfoScreen*>(list->GetUserData());
    if (screen == nullptr)
        return;
    // Goes through the button's own click, so a double click and the button share
    // OnPlayerInfoButton.
    if (IntrusivePtr<GUIComponent> button = screen->GetComponent("playerinfobtn"))
        button->Click(true);
}

void ClanInfoScreen::OnMemberSelected(IntrusivePtr<ListWidget> list, int32_t)
{
    if (ClanInfoScreen* screen = static_cast<ClanInfoScreen*>(list->GetUserData()))
        screen->UpdateButtons();
}
