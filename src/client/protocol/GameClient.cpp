/*
 * Runs the client's side of the game server connection as one repeated step. Update is started by
 * Init and stopped by Disconnect; each run handles at most one received command or one slice of a
 * long command, then flushes what was queued for sending. HandleCommand routes a command either to
 * the battle's queue or to the handler stored under its id, and outgoing commands meet in
 * SendCommand. The GUI link and the combat link are replaced by base objects instead of null, so
 * the rest of the code uses them unchecked. Player lists, byte counts and the away and alert
 * states are kept here between steps.
 */
#include "client/protocol/GameClient.h"

#include <utility>

#include "client/protocol/AccountHandlers.h"
#include "client/protocol/CombatHandlers.h"
#include "client/protocol/LobbyHandlers.h"
#include "client/protocol/ShopHandlers.h"
#include "client/protocol/SocialEventMerge.h"
#include "client/items/SkillPreset.h"
#include "client/protocol/PlayerListHandlers.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/WarningTally.h"
#include "core/util/file/MemoryFile.h"
#include "gui/GUIComponent.h"
#include "gui/InputManager.h"
#include "net/ClientSocket.h"
#include "net/Command.h"
#include "net/CommandFields.h"
#include "net/DatagramManager.h"
#include "platform/GraphicsDevice.h"

namespace {

// The counts are 32-bit, as the exit log reports them: they wrap, never
// overflow.
void AddBytes(int32_t& count, long bytes)
{
    // Adding as unsigned makes the wrap well defined: 2147483647 plus 1 becomes -2147483648.
    count = int32_t(uint32_t(count) + uint32_t(bytes));
}

bool IsPlayerListKind(int32_t kind)
{
    // Guards the list arrays, which this value indexes: 0 to 3 pass, while -1 and 4 are refused.
    return kind >= 0 && kind < GameClient::PlayerListKindCount;
}

bool IsCombatCommand(int16_t id)
{
    // Both ends are included. The range matters only during a battle; otherwise these ids go
    // through the handler map like the others.
    return id >= 200 && id <= 225;
}

} // namespace

GameClient::GameClient() : GameClient(*InputManager::Instance()) {}

GameClient::GameClient(InputManager& input) : m_input(input), m_gui(new GuiLink())
{
    // Installs the base link before anything can use it: HandleCommand, Update and GetLobbyData
    // dereference m_combat without a null check.
    SetCombatLink(nullptr);
    // Sent back by the server to the profile choice; nothing to do.
    RegisterHandler(32, [](IntrusivePtr<Command>) { return false; });
    // RegisterHandler overwrites, so if two of these calls named the same id, the later one would
    // win.
    RegisterAccountHandlers(*this);
    RegisterPlayerListHandlers(*this);
    RegisterCombatHandlers(*this);
    RegisterLobbyHandlers(*this);
    RegisterShopHandlers(*this);
}

GameClient::~GameClient()
{
    // The step's callback holds a plain pointer to this client, so the task has to stop before the
    // members go.
    Disconnect();
    // The link is reference counted and may outlive the client; its back pointer must not.
    DetachCombatLink();
}

bool GameClient::Init(const std::string& host, uint16_t port)
{
    DefaultMouseInSound = "/sound/mouseover.ogg";
    DefaultMouseOutSound = "";
    DefaultClickSound = "/sound/mouseclick.ogg";
    // Frees the channel number, which the new connection uses again, and clears the entered flag.
    Disconnect();
    IntrusivePtr<ClientSocket> socket(new ClientSocket(host, port, true));
    socket->SetSendThreshold(SendThreshold);
    // A failure here leaves the client without a socket and without a running step, because
    // Disconnect has already dropped both.
    if (socket->IsClosed())
        return false;
    IntrusivePtr<DatagramChannel> channel = DatagramManager::Instance()->AddChannel(socket, Channel, int32_t(Channel));
    if (channel)
        channel->receiveTimeout = ReceiveTimeout;
    // Set before the task starts: a step that found no socket would report a failed connection.
    m_socket = socket;
    ClientTask::Start(m_task, "GameClient", Interval, [this] { Update(); });
    return true;
}

bool GameClient::ConnectToGameServer()
{
    if (m_login.servers.empty()) {
        LogLine(LogLevel::Error) << "Unknown GameServer ip";
        return false;
    }
    // Only the first server is tried.
    GameServerEntry server = m_login.servers.front();
    uint16_t port = uint16_t(server.port);
    std::string address = server.host + ":" + std::to_string(port);
    LogLine(LogLevel::Hint) << "Connecting to GameServer: " << address;
    if (!Init(server.host, port)) {
        LogLine(LogLevel::Error) << "Cannot connect to GameServer: " << address;
        return false;
    }
    LogLine(LogLevel::Hint) << "Entering to GameServer...";
    // The fields carry no names here, so their order is part of the command: ticket, constant,
    // skill preset version.
    IntrusivePtr<MemoryFile> fields(new MemoryFile(0));
    WriteField(*fields, m_login.ticket);
    WriteField(*fields, EntryConstant);
    WriteField(*fields, SkillPreset::Instance()->GetVersion());
    return SendCommand(new Command(34, fields));
}

void GameClient::Disconnect()
{
    // Stopped first, so that no later step takes the deliberate close for a lost connection.
    ClientTask::Stop(m_task);
    if (IsConnected()) {
        IntrusivePtr<ClientSocket> socket = m_socket;
        // This only queues the command; SendPending has to push it out before the socket closes.
        SendLogout();
        socket->SendPending();
        socket->Close(false);
        DatagramManager::Instance()->CloseChannel(Channel);
    }
    m_entered = false;
    m_socket.Reset();
}

bool GameClient::SendCommand(IntrusivePtr<Command> command)
{
    // Comes before the connection check, so recording works without a server. Recorded commands
    // are not added to the sent bytes.
    if (m_recorder && command) {
        m_recorder(*command);
        return true;
    }
    if (!IsConnected()) {
        LogLine(LogLevel::Warning) << "Cannot send data: game is not connected to server";
        return false;
    }
    if (!command)
        return false;
    IntrusivePtr<Datagram> datagram(new Datagram());
    datagram->payload = PackCommand(command);
    AddBytes(m_sentBytes, datagram->payload->GetSize());
    return DatagramManager::Instance()->SetDatagram(Channel, datagram, DatagramOptionsMessage);
}

bool GameClient::IsConnected() const
{
    // The socket is null after Disconnect, but present and closed when the connection dropped by
    // itself; both count as not connected.
    return m_socket && !m_socket->IsClosed();
}

void GameClient::ContinueCommand(CommandSlice slice)
{
    // Only one command can be in progress, so an older one is completed first. When a running
    // slice calls this, the member has already been emptied and nothing is run twice.
    FinishCommand();
    if (slice && !slice())
        m_commandInProgress = std::move(slice);
}

void GameClient::FinishCommand()
{
    WarningTally tally;
    // Moved out first, so that what a slice calls finds no command in
    // progress; a slice that ends may have handed the rest on to another.
    while (m_commandInProgress) {
        CommandSlice slice = std::move(m_commandInProgress);
        // A moved-from std::function has an unspecified value; the explicit null is what lets the
        // loop end unless a slice hands on another.
        m_commandInProgress = nullptr;
        while (!slice()) {
        }
    }
}

bool GameClient::HandleCommand(IntrusivePtr<Command> command)
{
    if (!command)
        return false;
    // The waiting rest of an earlier command is applied before this one, and before the combat
    // check below, so commands take effect in the order received.
    FinishCommand();
    // A warning per entry of a long list becomes one line with a count.
    WarningTally tally;
    int16_t id = command->GetId();
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    LogLine(LogLevel::Hint) << "----- Command: " << id << ", size: " << (payload ? payload->GetSize() : 0);
    if (m_combat->IsInCombat() && IsCombatCommand(id)) {
        // The battle resumes dispatch once it has dealt with the game's end.
        if (id == GameFinishedCommand)
            SetDispatchPaused(true);
        m_combat->QueueDatagram(command);
        return false;
    }
    auto found = m_handlers.find(id);
    if (found == m_handlers.end()) {
        LogLine(LogLevel::Warning) << "Client: unknown command: " << id;
        return false;
    }
    // A copy: the handler may register another in its place.
    CommandHandler handler = found->second;
    return handler(command);
}

void GameClient::Update()
{
    // One reading serves both checks, so they judge the same moment.
    int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    UpdateWindowAlert(now);
    UpdateAwayStatus(now);
    if (!CheckConnection())
        return;
    if (!m_dispatchPaused)
        DispatchOne();
    // Reached while dispatch is paused too, so time-outs are still checked when no command is
    // taken.
    DatagramManager::Instance()->CheckTimeouts();
    // On a fixed step the game clock moves once for each camera step, so the
    // camera takes the same steps however the frames fell.
    Core::Instance()->GetGameTimer()->Step();
    m_combat->CheckMapCrc();
    // Sends what this step and the screens since the last one have queued.
    if (m_socket)
        m_socket->SendPending();
}

void GameClient::RegisterHandler(int16_t id, CommandHandler handler)
{
    m_handlers[id] = std::move(handler);
}

std::vector<int16_t> GameClient::GetHandlerIds() const
{
    std::vector<int16_t> ids;
    for (const auto& entry : m_handlers)
        ids.push_back(entry.first);
    return ids;
}

void GameClient::RegisterHandlers(std::initializer_list<HandlerEntry> handlers)
{
    RegisterHandlers(handlers.begin(), handlers.size());
}

void GameClient::RegisterHandlers(const HandlerEntry* handlers, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // Copied out of the entry because the lambda outlives the array; an initializer list's
        // storage is gone after the call.
        ClientHandler handler = handlers[i].handler;
        RegisterHandler(handlers[i].id, [this, handler](IntrusivePtr<Command> command) { return handler(*this, command); });
    }
}

void GameClient::SetWindowAlert(bool on)
{
    // Acts only on a change. The value 1 lies so far back that the next step normally flashes at
    // once, while a repeated request leaves the last flash time alone.
    if (on != (m_windowAlertTime > 0))
        m_windowAlertTime = on ? 1 : 0;
}

void GameClient::SendLogout()
{
    if (IsConnected())
        SendCommand(new Command(35));
}

bool GameClient::SendAwayStatus(bool away)
{
    IntrusivePtr<MemoryFile> fields(new MemoryFile(0));
    WriteField(*fields, uint8_t(away ? 1 : 0));
    return SendCommand(new Command(41, fields));
}

void GameClient::SetGuiLink(IntrusivePtr<GuiLink> link)
{
    m_gui = link ? link : IntrusivePtr<GuiLink>(new GuiLink());
}

IntrusivePtr<LocationPlayerList> GameClient::GetPlayerList(int32_t kind) const
{
    return IsPlayerListKind(kind) ? m_playerLists[kind] : IntrusivePtr<LocationPlayerList>();
}

void GameClient::SetPlayerList(int32_t kind, IntrusivePtr<LocationPlayerList> list)
{
    if (IsPlayerListKind(kind))
        m_playerLists[kind] = list;
}

bool GameClient::IsPlayerListChanged(int32_t kind) const
{
    return IsPlayerListKind(kind) && m_playerListChanged[kind];
}

void GameClient::SetPlayerListChanged(int32_t kind, bool changed)
{
    if (IsPlayerListKind(kind))
        m_playerListChanged[kind] = changed;
}

IntrusivePtr<PlayerInfo> GameClient::FindInPlayerList(const std::string& name, int32_t kind) const
{
    IntrusivePtr<LocationPlayerList> list = GetPlayerList(kind);
    return list ? list->FindByName(name) : IntrusivePtr<PlayerInfo>();
}

void GameClient::SetCombatLink(IntrusivePtr<CombatLink> link)
{
    // Detaching comes before attaching, so installing the same link again leaves it pointing to
    // this client.
    DetachCombatLink();
    m_combat = link ? link : IntrusivePtr<CombatLink>(new CombatLink());
    m_combat->m_client = this;
}

void GameClient::DetachCombatLink()
{
    // A link that has since been installed on another client keeps that client's pointer.
    if (m_combat && m_combat->m_client == this)
        m_combat->m_client = nullptr;
}

void GameClient::UpdateWindowAlert(int64_t now)
{
    // The comparison is strict: after a flash at 5000, a step at 6100 still waits and one at 6110
    // flashes.
    if (m_windowAlertTime == 0 || m_windowAlertTime + FlashInterval >= now)
        return;
    GraphicsRef()->FlashWindow();
    m_windowAlertTime = now;
}

void GameClient::UpdateAwayStatus(int64_t now)
{
    Core& core = *Core::Instance();
    int64_t inputIdle = now - m_input.GetLastInputTime();
    int64_t focusIdle = now - core.GetLastActivationChange();
    // Coming back needs an active window plus recent input or a recent activation change. Going
    // away needs input idle beyond 300000 ms, or an inactive window for longer than that.
    if (m_away) {
        // A recent activation is enough to count as back.
        if (core.IsActive() && (inputIdle < AwayTime || focusIdle < AwayTime)) {
            m_away = false;
            // Without this, a player who returns just by activating the window would still have
            // old input, say 400000 ms ago, and the next step would mark him away again.
            m_input.SetLastInputTime(now);
            SendAwayStatus(false);
        }
    } else if (inputIdle > AwayTime || (!core.IsActive() && focusIdle > AwayTime)) {
        m_away = true;
        SendAwayStatus(true);
    }
}

bool GameClient::CheckConnection()
{
    // The report is a box named "PopupScreen": while it is open the loss is
    // not reported again, and commands already received are still handled.
    if (IsConnected() || m_gui->IsScreenOpen("PopupScreen"))
        return true;
    m_combat->Clear();
    m_gui->RemoveAllScreens();
    // Shown after the screens are removed, or it would be removed with them.
    m_gui->ShowMessageBox("Connection failed", true, true);
    return false;
}

void GameClient::DispatchOne()
{
    if (m_commandInProgress) {
        // Moved out while it runs, as in FinishCommand.
        WarningTally tally;
        CommandSlice slice = std::move(m_commandInProgress);
        m_commandInProgress = nullptr;
        if (!slice())
            m_commandInProgress = std::move(slice);
        // A slice uses up this step's turn, so the next received command stays in the channel
        // until the command in progress is done.
        return;
    }
    IntrusivePtr<Datagram> datagram = DatagramManager::Instance()->GetDatagram(Channel);
    if (!datagram)
        return;
    AddBytes(m_receivedBytes, datagram->payload ? datagram->payload->GetSize() : 0);
    HandleCommand(UnpackCommand(datagram->payload));
}

int32_t GameClient::GetPlayerListKind(const std::string& name) const
{
    // Friends are looked up first, so a name on both lists gives 1. A result of 0 means neither
    // list and does not stand for LocationPlayers.
    if (FindInPlayerList(name, Friends))
        return Friends;
    return FindInPlayerList(name, Ignored) ? Ignored : 0;
}

bool GameClient::OnSocialEvent(int32_t kind, IntrusivePtr<LocationPlayerList> received)
{
    SocialEventMerge merge(*this, kind, std::move(received));
    // With no practical limit on the budget, the merge is asked to do its work within this call
    // instead of being spread over steps.
    int64_t budget = INT64_MAX;
    return merge.Begin() && merge.MergeMore(budget);
}

int64_t GameClient::GetServerNow() const
{
    return m_serverTime ? m_serverTime->Now() : int64_t(GetTimeStamp(true));
}

// Adds the distance from the server's present to the local present: with the server at 1000 and
// the local clock at 900, server time 1500 becomes 1400. Before the server's time is known, both
// clocks are the local one and the value stays practically unchanged.
int64_t GameClient::ToLocalTime(int64_t serverTime) const
{
    // Wraps rather than overflows for times far from now.
    return int64_t(GetTimeStamp(true) + (uint64_t(serverTime) - uint64_t(GetServerNow())));
}
