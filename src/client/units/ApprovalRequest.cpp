/*
 * Numbers and time-stamps a request when it is made, fills it from a message through ReadWhole,
 * and measures its expiry on the same system timer.
 */
#include "client/units/ApprovalRequest.h"

#include "core/Core.h"
#include "net/RecordReader.h"

namespace {

int32_t g_nextNumber = 1;

int64_t SystemTime()
{
    return Core::Instance()->GetSystemTimer()->GetTime();
}

} // namespace

ApprovalRequest::ApprovalRequest(int64_t id_, int64_t value_, int32_t kind_)
    : number(g_nextNumber++), id(id_), kind(kind_), value(value_), created(SystemTime())
{
}

bool ApprovalRequest::Read(BaseFile& file)
{
    return ReadWhole(*this, file, "ApprovalRequest", [](RecordReader& reader, ApprovalRequest& next) {
        // The value and the creation time are not in the message, so a timeout read here counts
        // from construction.
        reader.Read(next.number);
        reader.Read(next.id);
        reader.ReadText(next.text);
        reader.Read(next.kind);
        reader.Read(next.timeout);
    });
}

bool ApprovalRequest::IsExpired() const
{
    return IsExpiredAt(SystemTime());
}
