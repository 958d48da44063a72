/*
 * Orders the requests that wait for the player's answer and decides what happens to the front one.
 * TakeTurn only looks: whatever it returns, the request stays queued until Remove, Drop or a later
 * sweep takes it out. Push may put a newer request before one already shown, so answers find
 * theirs by number, not by position.
 */
#include "client/protocol/ApprovalQueue.h"

#include <algorithm>

#include "client/protocol/GameClient.h"
#include "core/Log.h"

bool IsKnownApprovalKind(int32_t kind)
{
    // Relies on the known kinds lying without gaps between these two; TakeTurn has a kind outside
    // them refused.
    return kind >= ApprovalRequest::FriendListInvite && kind <= ApprovalRequest::ClanLeaderChange;
}

bool ApprovalQueue::Push(IntrusivePtr<ApprovalRequest> request)
{
    if (m_requests.size() >= MaxRequests) {
        if (!m_overflowLogged)
            LogLine(LogLevel::Warning) << "Approval queue full: new requests are dropped";
        m_overflowLogged = true;
        return false;
    }
    // A push that gets through ends the spell, so the next time the queue is full is logged again.
    m_overflowLogged = false;
    // The newest of the other kinds comes first: pushing A, trade T, then B leaves B, A, T.
    if (request->IsKind2())
        m_requests.push_back(request);
    else
        m_requests.push_front(request);
    return true;
}

IntrusivePtr<ApprovalRequest> ApprovalQueue::Find(int32_t number) const
{
    for (const IntrusivePtr<ApprovalRequest>& request : m_requests) {
        if (request->number == number)
            return request;
    }
    return IntrusivePtr<ApprovalRequest>();
}

bool ApprovalQueue::Drop(int32_t number)
{
    auto found = std::find_if(m_requests.begin(), m_requests.end(),
                              [number](const IntrusivePtr<ApprovalRequest>& request) { return request->number == number; });
    if (found == m_requests.end())
        return false;
    m_requests.erase(found);
    return true;
}

bool ApprovalQueue::Remove(int32_t number, int32_t answer, GameClient& client)
{
    if (!Drop(number))
        return false;
    // The request has left the queue by now, so a failed send does not bring it back.
    return client.SendApprovalAnswer(number, answer);
}

bool ApprovalQueue::Sweep(int64_t now)
{
    // After a sweep at 5000, a call at 5999 does nothing and one at 6000 sweeps. False can
    // therefore also mean "too early", with expired requests still queued.
    if (now < m_lastSweep + SweepInterval)
        return false;
    m_lastSweep = now;
    const size_t before = m_requests.size();
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(),
                                    [now](const IntrusivePtr<ApprovalRequest>& request) {
                                        return request->IsExpiredAt(now);
                                    }),
                     m_requests.end());
    return m_requests.size() < before;
}

bool ApprovalQueue::SweepAndCheck(int64_t now)
{
    Sweep(now);
    return !m_requests.empty();
}

ApprovalQueue::Turn ApprovalQueue::TakeTurn(int64_t now, const ApprovalMoment& moment,
                                            IntrusivePtr<ApprovalRequest>& front)
{
    front = IntrusivePtr<ApprovalRequest>();
    // No sweep while a request is shown: it would drop the shown request
    // before its screen answers it with the cancel button.
    if (moment.dispatchPaused || moment.approveScreenOpen || !SweepAndCheck(now))
        return Turn::Wait;
    front = m_requests.front();
    // The function is tested before the call because calling an empty std::function throws.
    if (moment.refuseIgnored && moment.isIgnored && moment.isIgnored(front->text))
        return Turn::Answer;
    if (!IsKnownApprovalKind(front->kind)) {
        LogLine(LogLevel::Warning) << "Approval request " << front->number << " of unknown kind " << front->kind
                                   << " refused";
        return Turn::Answer;
    }
    // A waiting trade invitation holds up only other trade invitations, since Push puts the rest
    // before it.
    if (front->IsKind2() && !moment.lobbyAlone)
        return Turn::Wait;
    return Turn::Show;
}
