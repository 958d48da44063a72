#pragma once

#include <cstddef>
#include <deque>

#include "client/units/ApprovalRequest.h"
#include "core/IntrusivePtr.h"
#include "core/Singleton.h"

// The requests that wait for the player's answer, shown one by one from the
// front. Trade invitations wait behind everything else; other requests go
// before every waiting one. The server may send requests faster than the
// player answers, so the queue is bounded.
class ApprovalQueue : public DirectSingleton<ApprovalQueue> {
public:
    static constexpr size_t MaxRequests = 100;

    ApprovalQueue() = default;
    ApprovalQueue(const ApprovalQueue&) = delete;
    ApprovalQueue& operator=(const ApprovalQueue&) = delete;

    // A trade invitation to the back, any other kind to the front. False
    // when the queue is full: the request is dropped, logged once per spell
    // of dropped requests.
    bool Push(IntrusivePtr<ApprovalRequest> request);

    const std::deque<IntrusivePtr<ApprovalRequest>>& GetRequests() const { return m_requests; }
    size_t GetCount() const { return m_requests.size(); }

private:
    std::deque<IntrusivePtr<ApprovalRequest>> m_requests;
    bool m_overflowLogged = false;
};
