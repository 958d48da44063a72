/*
 * Shows another player's card, or the viewer's own, and sends the requests made from it.
 * ShowPlayer has to run first, since it fills m_card, which the handlers read, and sets the
 * visibility and tags of the list buttons. A request takes two steps: the click opens a message
 * box, and the box's yes callback sends the command. The callback receives only the box, so it
 * finds the card again through FindOpen and reads the chosen request or unit from a static value.
 * The card closes once the command has been sent and otherwise stays open.
 */
#include "client/screens/lobby/PlayerInfoScreen.h"

#include <string>

#include "client/items/NameTables.h"
#include "client/protocol/ChatCommands.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/LobbyTextSources.h"
#include "client/protocol/WordFilter.h"
#include "client/screens/MessageBoxes.h"
#include "client/screens/lobby/PlayerCardRules.h"
#include "client/units/PlayerRank.h"
#include "core/FormatText.h"
#include "core/TextUtil.h"
#include "gui/ListDefaults.h"
#include "gui/LanguageManager.h"
#include "gui/LocalText.h"
#include "gui/MessageBoxScreen.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"

namespace {

const char* const kListButtons[] = {"friendbtn", "ignorebtn", "clanbtn", "clanleaderbtn"};
const char* const kGreyStatistics = "#{!0xFF999999}";
// The statshidding ability falls by this much when the player shows his
// statistics again.
const int16_t kUnhideCost = 1000;

// May be null before the server has sent the profile. The raw pointer holds no reference, so fetch
// it anew for each use instead of keeping it.
const PlayerProfile* OwnProfile()
{
    return GameClient::Instance()->GetLobbyData().profile.Get();
}

// A confirmation box with the question; its yes runs the callback.
void AskQuestion(const std::string& question, ScreenCallback yes)
{
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxConfirm, "");
    box->SetText(question, 1, 0);
    box->SetYesCallback(yes);
    ScreenManager::Instance()->AddScreen(box, 0);
}

// Returns whether the line was sent, which the caller uses to decide on closing the card; the
// separate refused flag is dropped.
bool SendLine(const std::string& line)
{
    bool refused = false;
    return GameClient::Instance()->SendChat(ChatToEverybody, line, refused);
}

// Exactly one of the "+" and "-" children is made visible, following state.adds. The tag set here
// is what OnListButton later reads to pick the request, so it must belong to the same state as the
// hint.
void SetListButton(const IntrusivePtr<GUIComponent>& button, const PlayerCardListButton& state)
{
    if (button == nullptr)
        return;
    button->SetTag(state.tag);
    button->SetHint(LocalText(state.hintKey));
    if (IntrusivePtr<GUIComponent> plus = button->FindComponent("+"))
        plus->SetVisible(state.adds);
    if (IntrusivePtr<GUIComponent> minus = button->FindComponent("-"))
        minus->SetVisible(!state.adds);
    button->SetVisible(state.visible);
}

} // namespace

// Carries the clicked tag from OnListButton to SendListCommand. It is one value for the whole
// program, returned by reference so that both can use it. The initial -1 lies outside the request
// table and yields an empty line.
int32_t& PlayerInfoScreen::PendingListCommand()
{
    static int32_t pending = -1;
    return pending;
}

// Carries the unit index, 0 to 2, from AskRenameUnit to RenameUnit while the input box is open.
int32_t& PlayerInfoScreen::PendingRenameUnit()
{
    static int32_t pending = 0;
    return pending;
}

PlayerInfoScreen::PlayerInfoScreen()
{
    if (!Load("/gui/playerinfoscreen.xml"))
        return;
    for (const char* name : kListButtons) {
        if (IntrusivePtr<GUIComponent> button = GetComponent(name)) {
            // The list buttons stay hidden until ShowPlayer has worked out whether the viewer may
            // use them.
            button->SetVisible(false);
            button->SetHandler(kEventClick, &PlayerInfoScreen::OnListButton);
        }
    }
    SetHandler("okbutton", kEventClick, &PlayerInfoScreen::OnOkButton);
    SetHandler("claninfobtn", kEventClick, &PlayerInfoScreen::OnClanInfoButton);
    SetHandler("unhidestatsbtn", kEventClick, &PlayerInfoScreen::AskUnhideStats);
    SetHandler("dropquitstatbtn", kEventClick, &PlayerInfoScreen::AskDropQuitStat);
    for (int32_t unit = 0; unit < PlayerCard::UnitCount; ++unit) {
        // The layout counts panels from 1, so unit 0 lives in "unitpanel1".
        IntrusivePtr<GUIComponent> panel = GetComponent("unitpanel" + std::to_string(unit + 1));
        // The button is looked up inside its panel because the same name is used in each of them.
        // A missing panel or button is skipped.
        if (IntrusivePtr<GUIComponent> rename = panel ? panel->FindComponent("renamebtn") : nullptr)
            rename->SetHandler(kEventClick, &PlayerInfoScreen::AskRenameUnit);
    }
}

PlayerInfoScreen::~PlayerInfoScreen() = default;

// A component the layout lacks is passed over silently, here and in SetVisibleOf, so a misspelt
// name shows up only as an unchanged card.
void PlayerInfoScreen::SetCaptionOf(const char* name, const std::string& text)
{
    if (IntrusivePtr<GUIComponent> component = GetComponent(name))
        component->SetCaption(text);
}

void PlayerInfoScreen::SetVisibleOf(const char* name, bool visible)
{
    if (IntrusivePtr<GUIComponent> component = GetComponent(name))
        component->SetVisible(visible);
}

// The card's profile must not be null, nor the unit of a panel the layout has, since both are
// dereferenced. It can be called again with another card, because the captions and buttons are set
// anew, apart from the statistics and clan captions, which are written only under a condition.
void PlayerInfoScreen::ShowPlayer(const PlayerCard& card)
{
    // The screen fills a profile object of its own, so the handlers keep working on the player who
    // was shown even if the caller's profile changes later.
    m_card.profile = new PlayerProfile(0, "", 1);
    m_card.profile->Assign(*card.profile);
    for (int32_t unit = 0; unit < PlayerCard::UnitCount; ++unit) {
        m_card.units[unit] = card.units[unit];
        m_card.equipped[unit] = card.equipped[unit];
    }
    m_card.last = card.last;
    const PlayerProfile& shown = *m_card.profile;
    // A last value of 0 stands for an off-line player throughout the card.
    const bool online = m_card.last != 0;
    GameClient& client = *GameClient::Instance();
    const PlayerProfile* own = OwnProfile();
    // Friends and ignored players are looked up by name, not by player id.
    const PlayerCardFlags flags =
        ComputePlayerCardFlags(own, shown, bool(client.FindInPlayerList(shown.name, GameClient::Friends)),
                               bool(client.FindInPlayerList(shown.name, GameClient::Ignored)));
    const PlayerCardControls controls = ComputePlayerCardControls(flags, own, shown, online);

    // Names are escaped wherever they are displayed, so markup characters in them appear as text.
    // The commands sent further down use the plain name.
    SetCaptionOf("title", EscapeMarkup(shown.name));
    const int8_t rank = ComputeRatingRank(shown, nullptr);
    SetCaptionOf("playerrankvalue", FormatRankIcon(rank) + " " + FormatRankStage(rank));
    SetVisibleOf("playerclan", shown.clanId > 0);
    std::string clanIcon;
    std::string clanName;
    // The sign is tested before the cast, as a negative id would become a large positive one. The
    // caption is written only when the clan is found.
    if (shown.clanId > 0 && MakePlayerTextSources(client).findClan(uint16_t(shown.clanId), clanIcon, clanName))
        SetCaptionOf("playerclanvalue", clanIcon + " " + EscapeMarkup(clanName));
    SetCaptionOf("playerlevelvalue", std::to_string(shown.level));
    SetCaptionOf("playerexpvalue", std::to_string(shown.experience));
    SetVisibleOf("donatermark", controls.donatorMark);
    ShowStatistics(shown, controls.statisticsShown, flags.statsHidden);
    SetVisibleOf("unhidestatsbtn", controls.unhideStatsButton);

    const uint32_t quit = uint32_t(shown.gamesQuit);
    // Computed once and used for both the text and the visibility, so the two cannot disagree.
    const int64_t percentage = QuitPercentage(quit, uint32_t(shown.gamesLost));
    if (IntrusivePtr<GUIComponent> quitLine = GetComponent("gamequit")) {
        if (IntrusivePtr<GUIComponent> value = quitLine->FindComponent("gamequitvalue"))
            value->SetCaption(QuitLineText(flags.isPrivileged, quit, percentage));
        quitLine->SetVisible(IsQuitLineShown(flags.isPrivileged, quit, percentage));
    }
    if (IntrusivePtr<GUIComponent> drop = GetComponent("dropquitstatbtn")) {
        drop->SetVisible(controls.dropQuitStatButton);
        drop->SetEnabled(controls.dropQuitStatEnabled);
    }
    // The lambda holds the client by reference, which is fine because BuildPlayerStatusText calls
    // it only while it runs and does not keep it.
    SetCaptionOf("status", BuildPlayerStatusText(shown, online, flags.isPrivileged, client.GetServerNow(),
                                                  [&client](int64_t serverTime) {
                                                      return FormatDateTime(uint64_t(client.ToLocalTime(serverTime)));
                                                  }));
    ShowUnits(shown, controls.renameButtons);
    SetListButton(GetComponent("friendbtn"), controls.friendButton);
    SetListButton(GetComponent("ignorebtn"), controls.ignoreButton);
    SetListButton(GetComponent("clanbtn"), controls.clanButton);
    if (IntrusivePtr<GUIComponent> leader = GetComponent("clanleaderbtn")) {
        // Tag 7 is the last row of the request table, the handing over of clan leadership. This
        // button has only one meaning, so its hint and children are not switched as SetListButton
        // would do.
        leader->SetTag(7);
        leader->SetVisible(controls.clanLeaderButton);
    }
}

void PlayerInfoScreen::ShowStatistics(const PlayerProfile& shown, bool shownToViewer, bool hidden)
{
    // Returns without clearing anything, so the captions already there stay.
    if (!shownToViewer)
        return;
    // Hidden statistics that this viewer may still see get the grey markup in front: 12 wins
    // become "#{!0xFF999999}12". For the paired values it stands once, before the first number.
    const std::string prefix = hidden ? kGreyStatistics : "";
    SetCaptionOf("gamewinsvalue", prefix + std::to_string(shown.gamesWon));
    SetCaptionOf("gamelostvalue", prefix + std::to_string(shown.gamesLost));
    SetCaptionOf("unitkilledlostvalue",
                 prefix + std::to_string(shown.unitsKilled) + " / " + std::to_string(shown.unitsLost));
    SetCaptionOf("damagetakengivenvalue",
                 prefix + std::to_string(shown.damageTaken) + " / " + std::to_string(shown.damageGiven));
}

// Reads the units and equipment from m_card, so ShowPlayer must have stored them before the call.
void PlayerInfoScreen::ShowUnits(const PlayerProfile& shown, bool renamable)
{
    for (int32_t unit = 0; unit < PlayerCard::UnitCount; ++unit) {
        IntrusivePtr<GUIComponent> panel = GetComponent("unitpanel" + std::to_string(unit + 1));
        if (panel == nullptr)
            continue;
        if (IntrusivePtr<GUIComponent> rename = panel->FindComponent("renamebtn"))
            rename->SetVisible(renamable);
        const Unit& record = *m_card.units[unit];
        if (IntrusivePtr<GUIComponent> name = panel->FindComponent("unitname"))
            name->SetCaption(EscapeMarkup(record.GetName()));
        IntrusivePtr<GUIComponent> face = panel->FindComponent("unitface");
        // Without a picture node only the figure is left out; the name and the rename button are
        // already set by then.
        if (face == nullptr || face->GetNode() == nullptr)
            continue;
        // The figure is drawn by the face's own picture node, as on the units page.
        face->GetNode()->RemoveAllChildren();
        // The manager is kept in m_figures beyond this loop, and showing another player replaces
        // it. It needs its face node before Build puts the equipment on.
        m_figures[unit] = new UnitFaceManager(record.GetFace(), shown.male != 0);
        m_figures[unit]->SetFaceNode(face->GetNode());
        m_figures[unit]->Build(m_card.equipped[unit]);
        m_figures[unit]->Refresh(true);
    }
}

// Null when no such screen is open or when the one found has another type. The pointer holds no
// reference, so the callbacks look the card up each time; it may have gone while the box was open.
PlayerInfoScreen* PlayerInfoScreen::FindOpen()
{
    return dynamic_cast<PlayerInfoScreen*>(ScreenManager::Instance()->FindScreen(PlayerInfoScreenName).Get());
}

void PlayerInfoScreen::OnListButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PlayerInfoScreen* screen = ScreenOf<PlayerInfoScreen>(component);
    const int32_t tag = component->GetTag();
    // Stored before the box opens, since SendListCommand learns the request from nowhere else. A
    // tag without a question returns below and opens no box.
    PendingListCommand() = tag;
    const char* key = PlayerCardQuestionKey(tag);
    if (screen == nullptr || key == nullptr)
        return;
    const std::string question = LocalText(key);
    // Leaving the own clan names nobody.
    AskQuestion(tag == 6 ? FormatText(question) : FormatText(question, EscapeMarkup(screen->m_card.profile->name)),
                &PlayerInfoScreen::SendListCommand);
}

void PlayerInfoScreen::SendListCommand(IntrusivePtr<Screen>)
{
    PlayerInfoScreen* screen = FindOpen();
    if (screen == nullptr)
        return;
    const PlayerProfile* own = OwnProfile();
    // Without the own profile the clan id goes in as 0, for which an invitation gives an empty
    // line. If sending fails, the card stays open and the player can try again.
    if (SendLine(PlayerCardRequestLine(PendingListCommand(), screen->m_card.profile->name, own ? own->clanId : 0)))
        screen->Close(nullptr);
}

// The displayed question carries the escaped name, whereas SendDropQuitStat sends the plain one
// from the same profile.
void PlayerInfoScreen::AskDropQuitStat(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PlayerInfoScreen* screen = ScreenOf<PlayerInfoScreen>(component);
    if (screen != nullptr)
        AskQuestion(FormatText(LocalText("msg.dropquitstat_ask"), EscapeMarkup(screen->m_card.profile->name)),
                    &PlayerInfoScreen::SendDropQuitStat);
}

void PlayerInfoScreen::SendDropQuitStat(IntrusivePtr<Screen>)
{
    PlayerInfoScreen* screen = FindOpen();
    if (screen == nullptr)
        return;
    if (GameClient::Instance()->SendChatCommand(ChatCommand::DropQuitStat, screen->m_card.profile->name))
        screen->Close(nullptr);
}

void PlayerInfoScreen::AskUnhideStats(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (ScreenOf<PlayerInfoScreen>(component) != nullptr)
        AskQuestion(FormatText(LocalText("msg.unhidestat_ask")), &PlayerInfoScreen::SendUnhideStats);
}

void PlayerInfoScreen::SendUnhideStats(IntrusivePtr<Screen>)
{
    PlayerInfoScreen* screen = FindOpen();
    if (screen == nullptr)
        return;
    GameClient& client = *GameClient::Instance();
    // Sending comes first, so a command that could not be sent leaves the ability untouched and
    // the card open.
    if (!client.SendChatCommand(ChatCommand::UnhideStats))
        return;
    IntrusivePtr<PlayerProfile> own = client.GetLobbyData().profile;
    const int32_t type = FindName(PlayerAbilityTypeNames, "statshidding");
    // Lowers the ability in the lobby's own profile, from which the flags of the next card are
    // computed. The copy in m_card is not changed, which does not matter as the card closes right
    // after.
    if (own && own->abilities && type >= 0)
        own->abilities->Consume(type, kUnhideCost);
    screen->Close(nullptr);
}

void PlayerInfoScreen::AskRenameUnit(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PlayerInfoScreen* screen = ScreenOf<PlayerInfoScreen>(component);
    if (screen == nullptr)
        return;
    // The clamped index is used both for the name the box starts with and, through
    // PendingRenameUnit, for the command, so the two refer to the same unit.
    const int32_t unit = RenameUnitIndex(component->GetTag());
    PendingRenameUnit() = unit;
    IntrusivePtr<MessageBoxScreen> box =
        new MessageBoxScreen(kMessageBoxInput, screen->m_card.units[unit]->GetName());
    box->SetText(LocalText("Screen.MakeTeam.unitname"), 1, 0);
    box->SetYesCaption(LocalText("gui.ok"));
    box->SetNoCaption(LocalText("gui.cancel"));
    box->SetYesCallback(&PlayerInfoScreen::RenameUnit);
    ScreenManager::Instance()->AddScreen(box, 0);
}

// Receives the input box that was confirmed. Each refusal below shows a message and leaves the
// card open without sending anything.
void PlayerInfoScreen::RenameUnit(IntrusivePtr<Screen> box)
{
    PlayerInfoScreen* screen = FindOpen();
    MessageBoxScreen* input = dynamic_cast<MessageBoxScreen*>(box.Get());
    if (screen == nullptr || input == nullptr)
        return;
    // The reference points into the box, which the box parameter keeps alive until the function
    // ends.
    const std::string& name = input->GetResult();
    // Tested before the name rules, so a name that fails both gets the message about bad words.
    if (WordFilter::Instance()->IsBadText(name)) {
        ShowMessageBox(LocalText("Screen.MakeTeam.badnameerr"), false, false);
        return;
    }
    // The renamed unit's present name is included, so confirming the box unchanged is refused, and
    // so is a change of case alone, such as "Anna" to "ANNA". IsNewUnitNameAcceptable takes an
    // array of exactly three, so another UnitCount would not compile.
    const std::string current[PlayerCard::UnitCount] = {screen->m_card.units[0]->GetName(),
                                                        screen->m_card.units[1]->GetName(),
                                                        screen->m_card.units[2]->GetName()};
    if (!IsNewUnitNameAcceptable(name, current)) {
        ShowMessageBox(LocalText("Screen.MakeTeam.nexterror"), false, false);
        return;
    }
    // The command counts units from 1, so index 0 is sent as 1 and index 2 as 3.
    if (GameClient::Instance()->SendChatCommand(ChatCommand::RenameUnit, screen->m_card.profile->name,
                                                PendingRenameUnit() + 1, name))
        screen->Close(nullptr);
}

void PlayerInfoScreen::OnClanInfoButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PlayerInfoScreen* screen = ScreenOf<PlayerInfoScreen>(component);
    if (screen == nullptr)
        return;
    // Without a clan there is nothing to ask.
    const int16_t clanId = screen->m_card.profile->clanId;
    // The request is skipped when there is no clan, and the card just closes. With a clan it
    // closes only if the request was sent.
    if (clanId <= 0 || GameClient::Instance()->SendClanInfo(uint16_t(clanId)))
        screen->Close(nullptr);
}

void PlayerInfoScreen::OnOkButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (PlayerInfoScreen* screen = ScreenOf<PlayerInfoScreen>(component))
        screen->Close(nullptr);
}
