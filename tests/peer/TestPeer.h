#pragma once

#include "peer/PeerFraming.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A scripted server on 127.0.0.1 for tests and the demo. It accepts any
// number of connections (numbered 0, 1, ... in the order they arrive), cuts
// datagrams from what they send with its own framing code, records every
// command, and answers by rules. It never blocks and has no thread: the test
// calls Poll (or PollUntil) between the client's own steps.
//
// Malformed input from a client is recorded and closes that connection.
// Bad frames can be sent on purpose with SendRaw.
class TestPeer
{
public:
    // A rule's action: it may send, send raw bytes or close the connection.
    using Rule = std::function<void(TestPeer& peer, int connection, const PeerCommand& command)>;
    using Trace = std::function<void(const std::string& line)>;
    // Milliseconds of some steady clock.
    using Clock = std::function<int64_t()>;

    struct Received
    {
        int connection = 0;
        PeerCommand command;
    };

    TestPeer();
    ~TestPeer();
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    // Listens on 127.0.0.1 at a port the system picks; false with GetError set.
    bool Listen();
    uint16_t GetPort() const { return port; }
    const std::string& GetError() const { return error; }

    // "On command id, send these" (to the connection the command came from),
    // or "on command id, run this". Several rules for one id run in the order
    // they were given; commands without a rule are only recorded.
    void On(int16_t id, std::vector<PeerCommand> replies);
    void On(int16_t id, Rule rule);

    // Accepts waiting connections, reads, cuts and answers every whole
    // datagram, and pushes out what is still queued for sending.
    void Poll();
    // Polls until done returns true (checked after each poll) or timeoutMs
    // of real time have passed; sleeps 1 ms between rounds.
    bool PollUntil(const std::function<bool()>& done, int timeoutMs = 2000);
    void RunFor(int ms);

    void Send(int connection, const PeerCommand& command, uint8_t options = DatagramOptionsMessage);
    void SendKeepAlive(int connection);
    void SendRaw(int connection, const PeerBytes& bytes);
    // Sends what is queued, then closes: the client sees an orderly close.
    void Close(int connection);

    int GetConnectionCount() const { return static_cast<int>(connections.size()); }
    bool IsOpen(int connection) const;
    const std::vector<Received>& GetReceived() const { return received; }
    // The received commands of that id, in order.
    std::vector<PeerCommand> GetReceived(int16_t id) const;
    int GetKeepAliveCount(int connection) const;
    // Why the connection's input was refused; empty when it never was.
    std::string GetMalformed(int connection) const;
    void SetTrace(Trace trace) { this->trace = std::move(trace); }
    // A line of a rule's own in the trace, beside the peer's.
    void Note(const std::string& line) const { Log(line); }

    // A game server keeps a quiet connection alive: once a connection has
    // sent nothing for that long, the next poll sends it a keep-alive, so
    // a client idle on a screen is not cut off by its receive time-out.
    // 0, the default, sends none. The clock is real time unless given.
    void SetKeepAliveInterval(int64_t milliseconds, Clock clock = {});

    // A scripted server's own moves: the action runs on the first poll at
    // which that many milliseconds of the peer's clock have passed, before
    // that poll's input is answered; actions due at once run in the order
    // they were given. An action for a connection closed meanwhile is
    // dropped.
    using Later = std::function<void(TestPeer& peer, int connection)>;
    void After(int connection, int64_t milliseconds, Later action);
    // The clock of keep-alives and later actions; real time unless given.
    void SetClock(Clock clock) { this->clock = std::move(clock); }

private:
    struct Pending
    {
        int64_t due = 0;
        int connection = 0;
        Later action;
    };

    struct Connection
    {
        int handle = -1;
        PeerBytes inbox;
        PeerBytes outbox;
        int keepAlives = 0;
        int64_t lastSend = 0;
        std::string malformed;
    };

    Connection* Find(int connection);
    void Accept();
    void Read(int index);
    void Cut(int index);
    void Flush(Connection& connection);
    void Drop(int index, const std::string& why);
    void Log(const std::string& line) const;
    void KeepAlive(int index);
    void RunDue();
    int64_t Now() const;

    int listener = -1;
    uint16_t port = 0;
    std::string error;
    std::vector<Connection> connections;
    std::vector<Received> received;
    std::map<int16_t, std::vector<Rule>> rules;
    Trace trace;
    int64_t keepAliveInterval = 0;
    Clock clock;
    std::vector<Pending> pending;
};
