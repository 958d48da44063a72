#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "client/units/ApprovalRequest.h"
#include "core/IntrusivePtr.h"
#include "core/Singleton.h"

class GameClient;

// What the program is doing when the queue may show its next request.
struct ApprovalMoment {
    // The game client holds received commands back (a screen transition).
    bool dispatchPaused = false;
    // An approve screen is open already.
    bool approveScreenOpen = false;
    // The lobby is the one open screen: only then may a trade invitation show.
    bool lobbyAlone = false;
    // The user setting that refuses every request of an ignored player.
    bool refuseIgnored = false;
    // Whether a name is on the ignore list.
    std::function<bool(const std::string& name)> isIgnored;
};

// The answers the client gives by itself, as the approve screen's buttons
// give them: "nobutton" answers kRefuseAnswer, "cancelbutton" kCancelAnswer.
constexpr int32_t kAcceptAnswer = 0;
constexpr int32_t kRefuseAnswer = 1;
constexpr int32_t kCancelAnswer = 2;

// The requests that wait for the player's answer, shown one by one from the
// front. Trade invitations wait behind everything else; other requests go
// before every waiting one. The server may send requests faster than the
// player answers, so the queue is bounded. A request is found by the number
// the server gave it, which its answer names.
class ApprovalQueue : public DirectSingleton<ApprovalQueue> {
public:
    static constexpr size_t MaxRequests = 100;
    // The least time between two sweeps, system timer milliseconds.
    static constexpr int64_t SweepInterval = 1000;

    // What the queue's turn does with its front request.
    enum class Turn {
        Wait,   // nothing now; the request stays
        Answer, // answered at once with kRefuseAnswer, never shown
        Show,   // the approve screen shows it
    };

    ApprovalQueue() = default;
    ApprovalQueue(const ApprovalQueue&) = delete;
    ApprovalQueue& operator=(const ApprovalQueue&) = delete;

    // A trade invitation to the back, any other kind to the front. False
    // when the queue is full: the request is dropped, logged once per spell
    // of dropped requests.
    bool Push(IntrusivePtr<ApprovalRequest> request);
    // The queued request of the server's number; null for none.
    IntrusivePtr<ApprovalRequest> Find(int32_t number) const;
    // Takes the request of that number out and sends the answer; false, with
    // nothing sent, when no such request is queued, else what the sender
    // gives.
    bool Remove(int32_t number, int32_t answer, GameClient& client);
    // Takes the request out without an answer; false when none was queued.
    bool Drop(int32_t number);
    // At most once per SweepInterval after the last sweep: drops every
    // expired request unanswered, the rest keeping their order. Whether it
    // dropped one.
    bool Sweep(int64_t now);
    // Sweeps, then whether any request waits.
    bool SweepAndCheck(int64_t now);
    // The turn of the front request at the moment, after a sweep; nothing
    // is swept while commands are held back or a request is shown. A request
    // of an ignored player (when the setting says so) and one of a kind the
    // client has no question for are answered; a trade invitation waits
    // until the lobby is alone.
    Turn TakeTurn(int64_t now, const ApprovalMoment& moment, IntrusivePtr<ApprovalRequest>& front);

    const std::deque<IntrusivePtr<ApprovalRequest>>& GetRequests() const { return m_requests; }
    size_t GetCount() const { return m_requests.size(); }

private:
    std::deque<IntrusivePtr<ApprovalRequest>> m_requests;
    bool m_overflowLogged = false;
    int64_t m_lastSweep = 0;
};

// Whether the client has a question for the kind of request.
bool IsKnownApprovalKind(int32_t kind);
