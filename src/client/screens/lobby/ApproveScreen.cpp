/*
 * Turns queued yes-or-no requests from other players into a question on screen and carries the
 * answer back to the queue. InstallApprovalHook hangs ShowNextApproval on the chat log; each call
 * asks the queue whether to wait, to answer at once or to open an ApproveScreen for the front
 * request. A click on a button ends in OnApproveAnswer, which removes the request by its number
 * and closes the screen. Update sends an expired request down the same path by clicking the cancel
 * button.
 */
#include "client/screens/lobby/ApproveScreen.h"

#include "client/items/NameTables.h"
#include "client/protocol/ApprovalQueue.h"
#include "client/protocol/ChatLog.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/LobbyTextSources.h"
#include "client/protocol/UserConfig.h"
#include "core/Core.h"
#include "core/FormatText.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/RichText.h"
#include "gui/ScreenManager.h"

namespace {

const char* const kApproveButtons[] = {"yesbutton", "nobutton", "cancelbutton"};

int64_t SystemNow()
{
    return Core::Instance()->GetSystemTimer()->GetTime();
}

const char* QuestionKey(int32_t kind)
{
    // A kind without a question gives null here, which BuildApprovalMessage turns into an empty
    // text.
    switch (kind) {
    case ApprovalRequest::FriendListInvite: return "msg.friendlist_invite";
    case ApprovalRequest::ClanInvite: return "msg.clan_invite";
    case ApprovalRequest::TradeInvite: return "msg.trade_invite";
    case ApprovalRequest::ClanLeaderChange: return "msg.clanleader_change";
    default: return nullptr;
    }
}

} // namespace

std::string BuildApprovalMessage(const ApprovalRequest& request, const std::string& clanPart)
{
    const char* key = QuestionKey(request.kind);
    if (key == nullptr)
        return std::string();
    const std::string format = LanguageManager::Instance()->GetLocalText(key);
    // The text is a name that another player chose, so its markup is escaped before it goes into a
    // caption.
    const std::string name = EscapeMarkup(request.text);
    // Only the two clan texts take a second argument; for the other kinds clanPart is ignored.
    if (request.kind == ApprovalRequest::ClanInvite || request.kind == ApprovalRequest::ClanLeaderChange)
        return FormatText(format, name, clanPart);
    return FormatText(format, name);
}

std::string ApprovalClanPart(const GameClient& client, const std::string& name)
{
    IntrusivePtr<PlayerInfo> player = client.FindInPlayerList(name, GameClient::LocationPlayers);
    if (!player)
        return std::string();
    std::string icon;
    std::string clanName;
    if (!MakePlayerTextSources(client).findClan(player->clanId, icon, clanName))
        return std::string();
    // The icon is markup itself and must stay unescaped to be drawn; only the clan's name is
    // escaped.
    return icon + " " + EscapeMarkup(clanName);
}

ApproveScreen::ApproveScreen(IntrusivePtr<ApprovalRequest> request, const std::string& layout) : m_request(request)
{
    // Without its layout the screen has no button to answer or close it:
    // the opener drops the request, and the clock never stopped.
    if (!Load(layout))
        return;
    // The hold is taken only once the layout has loaded, and m_holdsClock records it. The
    // destructor therefore never releases a hold this screen did not take, which matters because
    // message boxes share it.
    MessageBoxScreen::HoldGameClock();
    m_holdsClock = true;
    GameClient& client = *GameClient::Instance();
    client.GetGuiLink().PlaySound("/sound/invite.ogg");
    if (!Core::Instance()->IsActive())
        client.SetWindowAlert(true);
    SetMessage(BuildApprovalMessage(*m_request, ApprovalClanPart(client, m_request->text)));
    for (const char* button : kApproveButtons)
        SetHandler(button, kEventClick, &ApproveScreen::OnApproveAnswer);
}

ApproveScreen::~ApproveScreen()
{
    if (m_holdsClock)
        MessageBoxScreen::ReleaseGameClock();
}

void ApproveScreen::SetMessage(const std::string& text)
{
    IntrusivePtr<GUIComponent> label = GetComponent("messagetext");
    if (label == nullptr)
        return;
    label->SetFontIndex(1);
    label->SetCaptionShadow(0, 0xFF000000, false);
    label->SetCaption(text);
}

void ApproveScreen::Update()
{
    // The base update may remove the screen and drop the manager's handle.
    IntrusivePtr<ApproveScreen> self(this);
    Screen::Update();
    if (m_expiryHandled || !m_request->IsExpiredAt(SystemNow()))
        return;
    // Set before the click, so later updates do not click again, even when the layout has no
    // cancel button.
    m_expiryHandled = true;
    if (IntrusivePtr<GUIComponent> cancel = GetComponent("cancelbutton"))
        cancel->Click(true);
}

void ApproveScreen::OnApproveAnswer(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    ApproveScreen* screen = ScreenOf<ApproveScreen>(component);
    if (screen == nullptr)
        return;
    // The clicked button's tag is the answer. The request's number is read from the screen, so
    // this comes before Close, after which nothing of the screen is used.
    ApprovalQueue::Instance()->Remove(screen->m_request->number, component->GetTag(), *GameClient::Instance());
    screen->Close(nullptr);
}

namespace {

// Exactly one screen is open, and it is the lobby.
bool IsLobbyAlone(const ScreenManager& screens)
{
    return screens.GetScreens().size() == 1 && screens.GetTopScreen() &&
           screens.GetTopScreen()->GetName() == LocationScreenName;
}

} // namespace

bool ShowNextApproval(const std::string& layout)
{
    ScreenManager& screens = *ScreenManager::Instance();
    GameClient& client = *GameClient::Instance();
    ApprovalQueue& queue = *ApprovalQueue::Instance();
    // Most polls find nothing to do: they need neither the screens nor the
    // player's settings.
    if (queue.GetCount() == 0)
        return false;
    // The queue decides from this snapshot of the client and the screens. The ignore check is a
    // callback, so the player list is searched only when the queue asks about a name.
    ApprovalMoment moment;
    moment.dispatchPaused = client.IsDispatchPaused();
    moment.approveScreenOpen = bool(screens.FindScreen(ApproveScreenName));
    moment.lobbyAlone = IsLobbyAlone(screens);
    moment.refuseIgnored = UserConfig::Instance()->GetSettings().IsOn(UserSettings::IgnoreRequest);
    moment.isIgnored = [&client](const std::string& name) {
        return bool(client.FindInPlayerList(name, GameClient::Ignored));
    };
    IntrusivePtr<ApprovalRequest> front;
    switch (queue.TakeTurn(SystemNow(), moment, front)) {
    case ApprovalQueue::Turn::Wait:
        return false;
    case ApprovalQueue::Turn::Answer:
        // The request is refused without opening a screen, and the result of the removal becomes
        // the result of the turn.
        return queue.Remove(front->number, kRefuseAnswer, client);
    case ApprovalQueue::Turn::Show:
        break;
    }
    IntrusivePtr<ApproveScreen> screen = new ApproveScreen(front, layout);
    // The constructor cannot report a failed layout, so it is checked here before the screen
    // reaches the manager. Drop takes just the number, with no answer to pass on.
    if (!screen->IsLoaded()) {
        LogLine(LogLevel::Warning) << "Approval request " << front->number << " dropped: no approve screen";
        queue.Drop(front->number);
        return false;
    }
    screens.AddScreen(screen, 0);
    return true;
}

void InstallApprovalHook(ChatLog& chat)
{
    chat.SetApprovalHook([] { ShowNextApproval(); });
}
