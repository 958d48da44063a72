/*
 * Keeps a unit's appearance per face slot, moves it to and from the wire, and decides which
 * element a slot shows. Read and Write must keep the same field order: base ids, overlay ids, then
 * expiry times. GetSlotElement and PutElement ask UnitFaceRepository what kind of element an id
 * names, so their answers depend on its catalogue.
 */
#include "client/units/UnitFace.h"

#include <limits>

#include "client/units/UnitFaceRepository.h"
#include "core/util/file/BaseFile.h"
#include "net/CommandFields.h"

namespace {

// time + days, saturated: a data file's lifetime may be any 32-bit number.
int64_t AddDays(int64_t time, int32_t days)
{
    int64_t ticks = 0;
    int64_t sum = 0;
    // About 10.7 million days of ticks fill a signed 64-bit number. The sum can overflow only in
    // the direction of days, so the sign of days picks the end of the range.
    if (__builtin_mul_overflow(int64_t(days), UnitFace::TicksPerDay, &ticks) ||
        __builtin_add_overflow(time, ticks, &sum))
        return days < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return sum;
}

} // namespace

bool UnitFace::Read(BaseFile& file)
{
    UnitFace read;
    bool whole = true;
    // Once whole is false, && skips the remaining reads.
    for (int32_t& id : read.base)
        whole = whole && ReadField(file, id);
    for (int32_t& id : read.overlay)
        whole = whole && ReadField(file, id);
    for (int64_t& time : read.expiry)
        whole = whole && ReadField(file, time);
    if (whole)
        *this = read;
    return whole;
}

void UnitFace::Write(BaseFile& file) const
{
    for (int32_t id : base)
        WriteField(file, id);
    for (int32_t id : overlay)
        WriteField(file, id);
    for (int64_t time : expiry)
        WriteField(file, time);
}

bool UnitFace::UsesElement(int32_t id) const
{
    if (id == 0)
        return false;
    for (int32_t slot = 0; slot < FaceSlotCount; ++slot) {
        if (base[slot] == id || overlay[slot] == id)
            return true;
    }
    return false;
}

int32_t UnitFace::GetSlotElement(int32_t slot) const
{
    if (slot < 0 || slot >= FaceSlotCount)
        return 0;
    if (overlay[slot] != 0) {
        IntrusivePtr<UnitFaceElement> element = UnitFaceRepository::Instance()->Find(overlay[slot]);
        if (element && !element->IsRemover())
            return overlay[slot];
    }
    return base[slot];
}

bool UnitFace::PutElement(int32_t id, int64_t time)
{
    if (id == 0)
        return false;
    IntrusivePtr<UnitFaceElement> element = UnitFaceRepository::Instance()->Find(id);
    if (!element)
        return false;
    const int32_t slot = element->GetCategory();
    if (slot < 0 || slot >= FaceSlotCount)
        return false;
    // A permanent element leaves the overlay as it is, so a timed one shown there still covers it.
    if (element->GetLifetime() != 0) {
        overlay[slot] = id;
        expiry[slot] = AddDays(time, element->GetLifetime());
    } else {
        base[slot] = id;
    }
    return true;
}
