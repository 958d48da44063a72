#pragma once

#include <cstdint>
#include <string>

#include "client/protocol/ClientTask.h"
#include "core/IntrusivePtr.h"
#include "core/Singleton.h"

class ClientSocket;
class Command;
class GameClient;
class SocketClient;

// The short-lived connection to the authorization server: it connects on its
// first send, sends the log-in command 7, looks for the reply once a second,
// closes the connection as soon as any reply arrives and stores the ticket
// and the game servers of a successful reply in the game client's login
// record. Nothing retries.
//
// The connection is datagram channel 2; every datagram leaves at once. The
// client polls its socket itself, in its own step, so that a reply that the
// server sent right before closing is taken before the close is noticed.
class AutorizationClient : public Singleton<AutorizationClient> {
public:
    static constexpr int64_t Channel = 2;
    static constexpr int64_t Interval = 1000;
    static constexpr uint16_t DefaultPort = 12101;

    // The program's one client fills GameClient::Instance's login record;
    // tests build their own around a game client of their own.
    AutorizationClient();
    explicit AutorizationClient(GameClient& client);
    ~AutorizationClient();
    AutorizationClient(const AutorizationClient&) = delete;
    AutorizationClient& operator=(const AutorizationClient&) = delete;

    // The password's digest as the server expects it: 32 upper-case
    // hexadecimal digits of its MD5.
    static std::string MakeSecret(const std::string& password);

    // Start-up sets the server from the command line.
    void SetServer(const std::string& host, uint16_t port);
    // True when connected already; a failed connection is logged and shuts
    // the client down.
    bool Connect();
    void Disconnect();
    // Connects first when needed.
    bool SendCommand(IntrusivePtr<Command> command);
    // Sends command 7 with the account name and the secret (MakeSecret).
    bool Login(const std::string& account, const std::string& secret);
    // The step, every 1000 ms: takes in what arrived and handles one reply.
    void Update();
    // Closes the connection whatever the command. A failed log-in shows its
    // error code and relaunches the loader when the box is closed; a reply
    // that cannot be read whole counts as a failed log-in.
    bool HandleCommand(IntrusivePtr<Command> command);

private:
    GameClient& m_client;
    std::string m_host = "127.0.0.1";
    uint16_t m_port = DefaultPort;
    IntrusivePtr<ClientSocket> m_socket;
    // Released before the socket it polls.
    IntrusivePtr<SocketClient> m_poll;
    IntrusivePtr<ClientTask> m_task;
};
