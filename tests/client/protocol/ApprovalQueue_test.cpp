#include "client/protocol/ApprovalQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"

namespace {

// The other parties' ids, front first.
std::vector<int64_t> Waiting(const ApprovalQueue& queue)
{
    std::vector<int64_t> ids;
    for (const IntrusivePtr<ApprovalRequest>& request : queue.GetRequests())
        ids.push_back(request->id);
    return ids;
}

} // namespace

TEST(ApprovalQueue, TradeInvitationsWaitBehindAndOtherKindsGoBeforeEveryWaitingRequest)
{
    struct Case {
        std::vector<int32_t> kinds; // pushed in order; the id is the push's place, from 1
        std::vector<int64_t> waiting;
    };
    const Case cases[] = {
        {{ApprovalRequest::TradeInvite, ApprovalRequest::TradeInvite}, {1, 2}},
        {{ApprovalRequest::FriendListInvite, ApprovalRequest::ClanInvite}, {2, 1}},
        {{ApprovalRequest::TradeInvite, ApprovalRequest::ClanLeaderChange, ApprovalRequest::TradeInvite,
          ApprovalRequest::FriendListInvite},
         {4, 2, 1, 3}},
        // A kind the server may send beyond the four is no trade invitation.
        {{ApprovalRequest::TradeInvite, 7, -1}, {3, 2, 1}},
    };
    for (const Case& row : cases) {
        ApprovalQueue queue;
        int64_t id = 0;
        for (int32_t kind : row.kinds)
            EXPECT_TRUE(queue.Push(new ApprovalRequest(++id, 0, kind)));
        EXPECT_EQ(Waiting(queue), row.waiting);
    }
}

TEST(ApprovalQueue, AFullQueueDropsNewRequestsAndSaysSoOncePerSpell)
{
    ApprovalQueue queue;
    LogCapture log;
    for (size_t i = 0; i < ApprovalQueue::MaxRequests; ++i)
        ASSERT_TRUE(queue.Push(new ApprovalRequest(int64_t(i), 0, ApprovalRequest::TradeInvite)));
    EXPECT_FALSE(queue.Push(new ApprovalRequest(-1, 0, ApprovalRequest::FriendListInvite)));
    EXPECT_FALSE(queue.Push(new ApprovalRequest(-2, 0, ApprovalRequest::TradeInvite)));
    EXPECT_EQ(queue.GetCount(), ApprovalQueue::MaxRequests);
    EXPECT_EQ(queue.GetRequests().front()->id, 0);
    EXPECT_EQ(queue.GetRequests().back()->id, int64_t(ApprovalQueue::MaxRequests - 1));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Approval queue full: new requests are dropped"), 1u);
}
