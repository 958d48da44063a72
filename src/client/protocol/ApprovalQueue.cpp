#include "client/protocol/ApprovalQueue.h"

#include "core/Log.h"

bool ApprovalQueue::Push(IntrusivePtr<ApprovalRequest> request)
{
    if (m_requests.size() >= MaxRequests) {
        if (!m_overflowLogged)
            LogLine(LogLevel::Warning) << "Approval queue full: new requests are dropped";
        m_overflowLogged = true;
        return false;
    }
    m_overflowLogged = false;
    if (request->IsKind2())
        m_requests.push_back(request);
    else
        m_requests.push_front(request);
    return true;
}
