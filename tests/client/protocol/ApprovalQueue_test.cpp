/*
 * Checks how a queue of requests awaiting the player's answer orders, limits, expires and hands
 * out its entries. The tests push requests, pass made-up millisecond times into the calls in place
 * of a real clock, and read the outcome from return values, the waiting order and captured log
 * lines. Calls on one queue depend on each other, because whether a sweep runs hangs on the time
 * of the sweep before it. A request carries both the other party's id and the server's number, so
 * there is one helper to read back each.
 */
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

// Trade invitations join at the back and every other kind at the front, so requests that are not
// trades stand newest first, ahead of the trades.
TEST(ApprovalQueue, TradeInvitationsWaitBehindAndOtherKindsGoBeforeEveryWaitingRequest)
{
    struct Case {
        std::vector<int32_t> kinds; // pushed in order; the id is the push's place, from 1
        std::vector<int64_t> waiting;
    };
    // The third row traced: trade 1 gives {1}, leader change 2 goes before it for {2, 1}, trade 3
    // joins the end for {2, 1, 3}, and friend invitation 4 takes the front for {4, 2, 1, 3}.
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

// At MaxRequests a push returns false and leaves the waiting requests alone: the newcomer is lost,
// not the oldest entry.
TEST(ApprovalQueue, AFullQueueDropsNewRequestsAndSaysSoOncePerSpell)
{
    ApprovalQueue queue;
    LogCapture log;
    // The accepted ids run from 0 to MaxRequests - 1, so the negative ids pushed afterwards can't
    // be mistaken for one of them.
    for (size_t i = 0; i < ApprovalQueue::MaxRequests; ++i)
        ASSERT_TRUE(queue.Push(new ApprovalRequest(int64_t(i), 0, ApprovalRequest::TradeInvite)));
    // One refused request of each placement: with room, the friend invitation would take the front
    // and the trade the back. The checks of both ends below would notice either one slipping in.
    EXPECT_FALSE(queue.Push(new ApprovalRequest(-1, 0, ApprovalRequest::FriendListInvite)));
    EXPECT_FALSE(queue.Push(new ApprovalRequest(-2, 0, ApprovalRequest::TradeInvite)));
    EXPECT_EQ(queue.GetCount(), ApprovalQueue::MaxRequests);
    EXPECT_EQ(queue.GetRequests().front()->id, 0);
    EXPECT_EQ(queue.GetRequests().back()->id, int64_t(ApprovalQueue::MaxRequests - 1));
    // Two refusals in a row share a single warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Approval queue full: new requests are dropped"), 1u);
}

namespace {

// A request of the server's number and kind from the named player, made at
// the time with the time-out.
IntrusivePtr<ApprovalRequest> Request(int32_t number, int32_t kind, int64_t created, int32_t timeout = 60000,
                                      const std::string& name = "Ann")
{
    // The constructor's first argument is the other party's id, so id starts out equal to the
    // number. A test that needs the two to differ sets id afterwards.
    IntrusivePtr<ApprovalRequest> request(new ApprovalRequest(number, 0, kind));
    request->number = number;
    // The player's name travels in the text, which is what the ignore check is asked about when
    // the request's turn comes.
    request->text = name;
    request->created = created;
    // A request lives through created + timeout and expires after it: made at 1000 with 500, it is
    // still valid at 1500.
    request->timeout = timeout;
    return request;
}

std::vector<int32_t> Numbers(const ApprovalQueue& queue)
{
    std::vector<int32_t> numbers;
    for (const IntrusivePtr<ApprovalRequest>& request : queue.GetRequests())
        numbers.push_back(request->number);
    return numbers;
}

} // namespace

// The ids and numbers are crossed on purpose, 9 with 5 and 5 with 9, so a lookup that compared ids
// would return the wrong request instead of none.
TEST(ApprovalQueue, RequestsAreFoundAndDroppedByTheServersNumberNotTheOtherPartysId)
{
    ApprovalQueue queue;
    IntrusivePtr<ApprovalRequest> first = Request(9, ApprovalRequest::FriendListInvite, 0);
    first->id = 5;
    IntrusivePtr<ApprovalRequest> second = Request(5, ApprovalRequest::ClanInvite, 0);
    second->id = 9;
    queue.Push(first);
    queue.Push(second);
    EXPECT_EQ(queue.Find(9).Get(), first.Get());
    EXPECT_EQ(queue.Find(5).Get(), second.Get());
    EXPECT_FALSE(queue.Find(7));
    EXPECT_TRUE(queue.Drop(9));
    // The request still waiting has the id 9, so this also fails if Drop matches ids.
    EXPECT_FALSE(queue.Drop(9)) << "gone already";
    EXPECT_EQ(Numbers(queue), std::vector<int32_t>{5});
}

// Sweep returns true when it dropped something. The limits here are 1500, 6000, 1700 and 10000 for
// requests 1 to 4, so expired and live ones alternate and the order of the survivors shows.
TEST(ApprovalQueue, ASweepDropsExpiredRequestsAtMostOncePerSecondKeepingTheOrder)
{
    ApprovalQueue queue;
    queue.Push(Request(1, ApprovalRequest::TradeInvite, 1000, 500));
    queue.Push(Request(2, ApprovalRequest::TradeInvite, 1000, 5000));
    queue.Push(Request(3, ApprovalRequest::TradeInvite, 1000, 700));
    queue.Push(Request(4, ApprovalRequest::TradeInvite, 1000, 9000));
    EXPECT_FALSE(queue.Sweep(1500)) << "1 expires only past 1500";
    // Requests 1 and 3 are past their limits by now, but the sweep at 1500 counts although it
    // dropped nothing, so the next may run from 2500 on.
    EXPECT_FALSE(queue.Sweep(2400)) << "within a second of the last sweep";
    EXPECT_EQ(queue.GetCount(), 4u);
    EXPECT_TRUE(queue.Sweep(2500));
    EXPECT_EQ(Numbers(queue), (std::vector<int32_t>{2, 4}));
    EXPECT_TRUE(queue.Sweep(7000)) << "2 expired past 6000";
    EXPECT_EQ(Numbers(queue), (std::vector<int32_t>{4}));
    // SweepAndCheck tells whether requests still wait, not whether any were dropped. The sweep at
    // 10000 keeps request 4, the call at 10900 comes too early for another, and the one at 11000
    // drops it and leaves the queue empty.
    EXPECT_TRUE(queue.SweepAndCheck(10000)) << "4 expires only past 10000";
    EXPECT_TRUE(queue.SweepAndCheck(10900)) << "no sweep within the second";
    EXPECT_FALSE(queue.SweepAndCheck(11000));
}

// TakeTurn decides about the front request. Paused dispatch or an open approve screen means Wait
// before anything else is considered; a refused ignored player or an unknown kind means Answer; a
// trade invitation also waits until the lobby stands alone; the rest is shown.
TEST(ApprovalQueue, TheTurnWaitsAnswersOrShowsByTheMoment)
{
    struct Case {
        const char* what;
        int32_t kind;
        ApprovalMoment moment;
        ApprovalQueue::Turn turn;
    };
    auto moment = [](bool paused, bool approveOpen, bool lobbyAlone, bool refuseIgnored) {
        ApprovalMoment m;
        m.dispatchPaused = paused;
        m.approveScreenOpen = approveOpen;
        m.lobbyAlone = lobbyAlone;
        m.refuseIgnored = refuseIgnored;
        // "Ann" is the default name in Request, so every row's sender is ignored and refuseIgnored
        // alone decides whether that matters.
        m.isIgnored = [](const std::string& name) { return name == "Ann"; };
        return m;
    };
    using Turn = ApprovalQueue::Turn;
    const Case cases[] = {
        {"a friend invitation anywhere", ApprovalRequest::FriendListInvite, moment(false, false, false, false), Turn::Show},
        {"while commands are held back", ApprovalRequest::FriendListInvite, moment(true, false, true, true), Turn::Wait},
        {"over an open approve screen", ApprovalRequest::ClanInvite, moment(false, true, true, true), Turn::Wait},
        {"an ignored player, refused", ApprovalRequest::ClanInvite, moment(false, false, false, true), Turn::Answer},
        {"an ignored player, shown", ApprovalRequest::ClanInvite, moment(false, false, false, false), Turn::Show},
        {"a trade beside other screens", ApprovalRequest::TradeInvite, moment(false, false, false, false), Turn::Wait},
        {"a trade over the lobby alone", ApprovalRequest::TradeInvite, moment(false, false, true, false), Turn::Show},
        {"an unknown kind", 4, moment(false, false, false, false), Turn::Answer},
        {"a negative kind", -1, moment(false, false, true, false), Turn::Answer},
    };
    for (const Case& row : cases) {
        ApprovalQueue queue;
        queue.Push(Request(3, row.kind, 0));
        IntrusivePtr<ApprovalRequest> front;
        // At time 100 the request, made at 0 with the default time-out of 60000, is far from
        // expiring, so no sweep interferes with the result.
        EXPECT_EQ(queue.TakeTurn(100, row.moment, front), row.turn) << row.what;
        EXPECT_EQ(queue.GetCount(), 1u) << row.what << ": the turn itself takes nothing out";
        if (row.turn != Turn::Wait) {
            // The request is handed out for Show and Answer alike. The -1 turns a null into a
            // failed comparison rather than a crash.
            EXPECT_EQ(front ? front->number : -1, 3) << row.what;
        }
    }
}

// An open approve screen holds back the sweep as well as the turn, so a request can't vanish from
// the queue while its screen is up.
TEST(ApprovalQueue, NothingIsSweptWhileARequestIsShown)
{
    ApprovalQueue queue;
    queue.Push(Request(2, ApprovalRequest::FriendListInvite, 0, 1000));
    ApprovalMoment shown;
    shown.approveScreenOpen = true;
    IntrusivePtr<ApprovalRequest> front;
    EXPECT_EQ(queue.TakeTurn(5000, shown, front), ApprovalQueue::Turn::Wait);
    EXPECT_EQ(queue.GetCount(), 1u) << "its screen answers it";
    // Same time, screen closed: the request, 4000 past its limit, goes at once. The held-back call
    // must not have counted as a sweep, or this one would come within its second. Wait now means
    // an empty queue.
    EXPECT_EQ(queue.TakeTurn(5000, ApprovalMoment(), front), ApprovalQueue::Turn::Wait);
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(ApprovalQueue, AnUnknownKindIsLoggedWhenItsTurnComes)
{
    ApprovalQueue queue;
    queue.Push(Request(8, 12, 0));
    // Capturing starts after the push, so the warning counted below can come from the turn alone.
    LogCapture log;
    IntrusivePtr<ApprovalRequest> front;
    EXPECT_EQ(queue.TakeTurn(0, ApprovalMoment(), front), ApprovalQueue::Turn::Answer);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Approval request 8 of unknown kind 12 refused"), 1u);
}

// Unlike an open approve screen, a lobby that is not alone doesn't stop the sweep: the trade
// invitation waits, but its time runs on.
TEST(ApprovalQueue, AnExpiredTradeInvitationThatWaitedIsSweptWithoutATurn)
{
    ApprovalQueue queue;
    queue.Push(Request(6, ApprovalRequest::TradeInvite, 0, 3000));
    ApprovalMoment battle; // the lobby is not alone
    IntrusivePtr<ApprovalRequest> front;
    EXPECT_EQ(queue.TakeTurn(1000, battle, front), ApprovalQueue::Turn::Wait);
    // This sweep, at exactly the limit, keeps the request and sets the earliest next one to 4000.
    // That is why the request can still be shown at 3500, already 500 late.
    EXPECT_EQ(queue.TakeTurn(3000, battle, front), ApprovalQueue::Turn::Wait);
    EXPECT_EQ(queue.GetCount(), 1u);
    ApprovalMoment lobby;
    lobby.lobbyAlone = true;
    EXPECT_EQ(queue.TakeTurn(3500, lobby, front), ApprovalQueue::Turn::Show) << "no sweep within the second";
    EXPECT_EQ(queue.TakeTurn(4000, lobby, front), ApprovalQueue::Turn::Wait) << "swept: past 3000";
    EXPECT_EQ(queue.GetCount(), 0u);
}
