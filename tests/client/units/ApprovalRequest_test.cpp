/*
 * Checks how an approval request is filled from wire bytes, how requests are numbered, and when
 * they expire. Describe puts a request into one line of text, so that a refused read can be shown
 * to have changed nothing. Time comes from a manual clock that reaches the requests through Core's
 * system timer.
 */
#include "client/units/ApprovalRequest.h"

#include <gtest/gtest.h>

#include <sstream>

#include "client/WireBytes.h"
#include "core/Core.h"
#include "support/ManualClock.h"

namespace {

std::string Describe(const ApprovalRequest& r)
{
    std::ostringstream text;
    text << r.number << ' ' << r.id << " '" << r.text << "' " << r.kind << ' ' << r.timeout << ' ' << r.value << ' '
         << r.created;
    return text.str();
}

class ApprovalRequestTest : public WireTest {
protected:
    void Step(int64_t milliseconds)
    {
        // The clock has to move first, since Update is what brings the new time to the system
        // timer.
        clock.Advance(milliseconds);
        Core::Instance()->GetSystemTimer()->Update();
    }

    ManualClock clock;
};

TEST_F(ApprovalRequestTest, ReadsNumberIdTextKindTimeoutInThatOrder)
{
    ApprovalRequest request(0, 0, -1);
    // The payload carries no value, so 42 has to survive the read.
    request.value = 42;
    std::vector<uint8_t> bytes =
        WireBytes().Int(int32_t(17)).Int(int64_t(0x0102030405060708)).Text("Ann").Int(int32_t(2)).Int(int32_t(30000)).Bytes();
    ASSERT_TRUE(request.Read(*PayloadOf(bytes)));
    EXPECT_EQ(request.number, 17);
    EXPECT_EQ(request.id, 0x0102030405060708);
    EXPECT_EQ(request.text, "Ann");
    EXPECT_EQ(request.kind, 2);
    EXPECT_EQ(request.timeout, 30000);
    EXPECT_EQ(request.value, 42);

    ApprovalRequest other(0, 0, -1);
    ExpectEveryCutRefused(
        WireBytes().Int(int32_t(18)).Int(int64_t(9)).Text("Bob").Int(int32_t(1)).Int(int32_t(5)).Bytes(),
        [&](BaseFile& file) { return request.Read(file); }, [&] { return Describe(request); });
}

TEST_F(ApprovalRequestTest, NumbersRunAndDefaultsHold)
{
    ApprovalRequest first(7, 8, 3);
    ApprovalRequest second(0, 0, -1);
    // The number is no constructor argument, so the test compares two neighbours instead of
    // expecting a fixed start.
    EXPECT_EQ(second.number, first.number + 1);
    EXPECT_EQ(first.id, 7);
    EXPECT_EQ(first.value, 8);
    EXPECT_EQ(first.kind, 3);
    EXPECT_EQ(first.timeout, 60000);
    EXPECT_EQ(first.text, "");
    for (int32_t kind : {0, 1, 3, -1}) {
        first.kind = kind;
        EXPECT_FALSE(first.IsKind2()) << kind;
    }
    first.kind = 2;
    EXPECT_TRUE(first.IsKind2());
}

TEST_F(ApprovalRequestTest, ExpiresOnlyAfterItsTimeout)
{
    Step(5);
    ApprovalRequest request(0, 0, -1);
    EXPECT_EQ(request.created, Core::Instance()->GetSystemTimer()->GetTime());
    // Expiry needs an age greater than the timeout, not equal to it: with 0 the request holds at
    // age 0 and is expired 1 ms later.
    request.timeout = 0;
    EXPECT_FALSE(request.IsExpired());
    Step(1);
    EXPECT_TRUE(request.IsExpired());

    ApprovalRequest waiting(0, 0, 2);
    // The same edge at the default timeout: alive at 60000 ms, expired at 60001.
    Step(60000);
    EXPECT_FALSE(waiting.IsExpired());
    Step(1);
    EXPECT_TRUE(waiting.IsExpired());
}

} // namespace
