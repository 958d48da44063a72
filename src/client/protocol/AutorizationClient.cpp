/*
 * Carries one log-in exchange from the packed request to the stored reply. Login packs the fields,
 * SendCommand connects when needed and hands the datagram to the channel, and Connect starts the
 * task that calls Update. Update passes the first datagram to HandleCommand, which ends the
 * connection before it looks at the content, so another log-in has to connect anew.
 */
#include "client/protocol/AutorizationClient.h"

#include "client/protocol/GameClient.h"
#include "client/protocol/UserAccount.h"
#include "client/protocol/UserConfig.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/Md5.h"
#include "core/TextUtil.h"
#include "core/util/file/MemoryFile.h"
#include "net/ClientSocket.h"
#include "net/Command.h"
#include "net/CommandFields.h"
#include "net/DatagramManager.h"
#include "net/SocketClient.h"

namespace {

// The ticket is the key to the game server: the log shows only enough of it
// to tell two apart.
std::string MaskTicket(const ComplexObjectID& ticket)
{
    // An empty ticket is printed whole, so that the log tells it from a shortened one.
    if (ticket.IsEmpty())
        return ticket.ToString();
    return ticket.ToString().substr(0, 8) + "-...";
}

} // namespace

AutorizationClient::AutorizationClient() : AutorizationClient(*GameClient::Instance()) {}

AutorizationClient::AutorizationClient(GameClient& client) : m_client(client) {}

AutorizationClient::~AutorizationClient()
{
    // The task's function holds a pointer to this object, so the task must be stopped before the
    // object goes.
    Disconnect();
}

std::string AutorizationClient::MakeSecret(const std::string& password)
{
    return ToUpper(Md5().GetHash(password));
}

void AutorizationClient::SetServer(const std::string& host, uint16_t port)
{
    m_host = host;
    m_port = port;
}

bool AutorizationClient::Connect()
{
    if (m_socket && !m_socket->IsClosed())
        return true;
    // The old poll was built on the raw pointer of the old socket, so it goes before that socket
    // is replaced.
    m_poll.Reset();
    m_socket = new ClientSocket(m_host, m_port, false);
    // A failed connection shows as a socket that is closed right after its construction. Dropping
    // it leaves m_socket null, which the other methods check for.
    if (m_socket->IsClosed()) {
        m_socket.Reset();
        LogLine(LogLevel::Error) << "Cannot connect to AutorizationServer. Host: " << m_host << ":" << m_port;
        Core::Instance()->Shutdown(0);
        return false;
    }
    m_poll = new SocketClient(m_socket.Get());
    DatagramManager::Instance()->AddChannel(m_socket, Channel, int32_t(Channel));
    ClientTask::Start(m_task, "AutorizationClient", Interval, [this] { Update(); });
    return true;
}

void AutorizationClient::Disconnect()
{
    // Stopped even when the socket is closed already, as after a close by the server. A second
    // Disconnect, such as the destructor's after a reply, finds the socket closed and skips the
    // rest.
    ClientTask::Stop(m_task);
    if (m_socket && !m_socket->IsClosed()) {
        // What is still queued goes out before the close, which would otherwise lose it.
        m_socket->SendPending();
        m_socket->Close(false);
        DatagramManager::Instance()->CloseChannel(Channel);
    }
}

bool AutorizationClient::SendCommand(IntrusivePtr<Command> command)
{
    if ((!m_socket || m_socket->IsClosed()) && !Connect())
        return false;
    if (!command)
        return false;
    IntrusivePtr<Datagram> datagram(new Datagram());
    datagram->payload = PackCommand(command);
    return DatagramManager::Instance()->SetDatagram(Channel, datagram, DatagramOptionsMessage);
}

bool AutorizationClient::Login(const std::string& account, const std::string& secret)
{
    // Set before anything is sent, so the name is remembered even when the log-in fails.
    UserConfig::Instance()->GetSettings().lastUserName = account;
    IntrusivePtr<MemoryFile> fields(new MemoryFile(0));
    WriteString(*fields, account);
    WriteString(*fields, secret);
    WriteField(*fields, uint8_t(1));
    WriteString(*fields, "");
    WriteString(*fields, "");
    return SendCommand(new Command(7, fields));
}

void AutorizationClient::Update()
{
    if (!m_socket || m_socket->IsClosed())
        return;
    // Takes in what is pending; a close by the server shows only once
    // nothing is.
    m_poll->Update();
    IntrusivePtr<Datagram> datagram = DatagramManager::Instance()->GetDatagram(Channel);
    // One datagram a step is enough, because handling it closes the connection. HandleCommand also
    // stops the very task this step runs in.
    if (datagram)
        HandleCommand(UnpackCommand(datagram->payload));
}

bool AutorizationClient::HandleCommand(IntrusivePtr<Command> command)
{
    Disconnect();
    if (!command)
        return false;
    if (command->GetId() != 7) {
        LogLine(LogLevel::Warning) << "AutorizationClient: unprocessed command: " << command->GetId();
        return false;
    }
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    uint8_t error = 0;
    UserAccountHolder reply;
    // The order matters: the server list is read only after error code 0, so a refusal needs no
    // more than its first byte. Reading goes into a local record, so a malformed reply leaves the
    // login record as it was.
    if (!payload || !ReadField(*payload, error) || (error == 0 && !reply.ReadGameServerList(*payload))) {
        m_client.GetGuiLink().ShowMessageBox("Authorization failed: malformed reply", true, true);
        return false;
    }
    if (error != 0) {
        m_client.GetGuiLink().ShowMessageBox("Authorization failed. ErrCode: " + std::to_string(unsigned(error)),
                                             true, true);
        // True means that the reply was understood, not that the player is logged in.
        return true;
    }
    m_client.GetLoginRecord() = reply;
    LogLine(LogLevel::Hint) << "Authorization success. TicketID: " << MaskTicket(reply.ticket);
    return true;
}
