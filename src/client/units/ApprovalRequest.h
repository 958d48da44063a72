#pragma once

#include <cstdint>
#include <string>

#include "core/RefCounted.h"
#include "core/util/file/BaseFile.h"

// Another player asks the player to accept something (a friend list, clan or
// trade invitation, a change of clan leader) and waits for a yes or no.
class ApprovalRequest : public RefCounted {
public:
    // The kinds, as the approval screen names them.
    enum Kind : int32_t {
        FriendListInvite = 0,
        ClanInvite = 1,
        TradeInvite = 2,
        ClanLeaderChange = 3,
    };

    // Takes the next running number of the process (1 for the first), a
    // timeout of 60000 ms, and the system timer's time as its creation.
    ApprovalRequest(int64_t id, int64_t value, int32_t kind);

    // int32 number, int64 id, string text, int32 kind, int32 timeout. False,
    // logged once, with the request unchanged, when the message is cut short.
    bool Read(BaseFile& file);
    // A trade invitation, which the approval queue puts at the back.
    bool IsKind2() const { return kind == TradeInvite; }
    // Once the system timer is past creation + timeout.
    bool IsExpired() const;
    // Once the time (system timer milliseconds) is past creation + timeout.
    bool IsExpiredAt(int64_t now) const { return now > created + int64_t(timeout); }

    int32_t number;
    int64_t id; // the other party
    std::string text;
    int32_t kind;
    int32_t timeout = 60000; // milliseconds
    int64_t value;           // kept with the request, never on the wire
    int64_t created;         // system timer milliseconds
};
