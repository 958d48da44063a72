#include "peer/PeerLogin.h"
#include "peer/PeerPayload.h"

#include <gtest/gtest.h>

// Known answers written out byte by byte, so that the scripted servers are
// checked against the protocol and not against the client.

TEST(PeerLogin, TheAcceptingReplyCarriesTheTicketAndOneGameServer)
{
    PeerLogin login;
    PeerBytes expected = {0x00};
    expected.insert(expected.end(), login.ticket.begin(), login.ticket.end());
    PeerBytes rest = {0x01, 0x00,                                             // one server
                      0x09, 0x00, '1', '2', '7', '.', '0', '.', '0', '.', '1', // host
                      0x34, 0x12,                                             // port 0x1234
                      0xFF, 0x00,                                             // int8 -1, int8 0
                      0x00, 0x00,                                             // empty text
                      0x00};                                                  // flag 0: no value
    expected.insert(expected.end(), rest.begin(), rest.end());
    PeerCommand reply = PeerLoginReply(login, 0x1234);
    EXPECT_EQ(reply.id, 7);
    EXPECT_EQ(reply.payload, expected);
    EXPECT_EQ(PeerLoginRefusal(9).payload, PeerBytes{9});
}

TEST(PeerLogin, TheEntryReplyCarriesTheAccountAndTheServerTime)
{
    PeerLogin login;
    login.cash = 0x0102;
    login.hash = "h";
    login.serverTime = 0x0A0B;
    PeerBytes expected = {0x01,                                           // ok
                          0x00, 0x02, 0x01, 0, 0, 0, 0, 0, 0,             // byte, int64 cash
                          0x01, 0x00, 0x00, 0x01,                         // shop enabled, two bytes, shop access
                          0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 'h', 0x00, 0x00, // affiliate, ref, hash, text
                          0x0B, 0x0A, 0, 0, 0, 0, 0, 0};                  // int64 server time
    EXPECT_EQ(PeerEntryReply(login).payload, expected);
    EXPECT_EQ(PeerEntryRefusal().payload, PeerBytes{0});
}

TEST(PeerLogin, RequestsAreReadExactlyAndAcceptedByAccountAndSecret)
{
    const std::string secret = "5F4DCC3B5AA765D61D8327DEB882CF99";
    PeerBytes payload = PeerWriter().String("ann").String(secret).Int(uint8_t(1)).String("").String("").Get();
    PeerLoginRequest request;
    ASSERT_TRUE(request.Read(payload));
    EXPECT_EQ(request.account, "ann");
    EXPECT_EQ(request.secret, secret);

    PeerLogin anyone;
    EXPECT_TRUE(PeerAccepts(anyone, request));
    PeerLogin other;
    other.account = "bob";
    EXPECT_FALSE(PeerAccepts(other, request));
    request.secret = "5f4dcc3b5aa765d61d8327deb882cf99"; // a digest in lower case is not the secret
    EXPECT_FALSE(PeerAccepts(anyone, request));

    payload.push_back(0);
    EXPECT_FALSE(request.Read(payload));
    PeerEntryRequest entry;
    EXPECT_FALSE(entry.Read(PeerBytes(17 + 4, 0)));
    EXPECT_TRUE(entry.Read(PeerBytes(17 + 8, 0)));
}
